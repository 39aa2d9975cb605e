// The first script the runtime runs, before any module registers its classes: it makes the
// namespaces and the class factory, cc.Class.extend, which every class that allows script
// subclasses takes as its own "extend".
//
//   var Layer = cc.Layer.extend({
//       ctor: function (colour) { this._super(); this.colour = colour; },
//       onEnter: function () { this._super(); ... },
//   });
//
// Instances of a class made with extend run "ctor" with the constructor's arguments. Inside a
// method that replaces one of the parent's, this._super calls the parent's. The "ctor" of a class
// that the engine binds is a native one: it ties a new engine object to the instance (and then
// calls the instance's "_ctor", when it has one, with the same arguments), so a subclass's ctor
// calls this._super() before it uses the engine object.
var cc = cc || {};
var jsb = jsb || {};

(function () {
    // Functions whose text names _super are wrapped so that they can reach the parent's method.
    var callsSuper = /\b_super\b/;

    function wrapWithSuper(parentMethod, method) {
        return function () {
            var saved = this._super;
            this._super = parentMethod;
            try {
                return method.apply(this, arguments);
            } finally {
                this._super = saved;
            }
        };
    }

    // Copies the properties of `props` onto `prototype`, accessors as accessors.
    function define(prototype, parentPrototype, props) {
        Object.getOwnPropertyNames(props).forEach(function (name) {
            var descriptor = Object.getOwnPropertyDescriptor(props, name);
            var value = descriptor.value;
            if (typeof value === "function" && typeof parentPrototype[name] === "function" &&
                callsSuper.test(String(value))) {
                descriptor.value = wrapWithSuper(parentPrototype[name], value);
            }
            descriptor.enumerable = false;
            Object.defineProperty(prototype, name, descriptor);
        });
    }

    cc.Class = function () {};

    cc.Class.extend = function (props) {
        var parentPrototype = this.prototype;
        var prototype = Object.create(parentPrototype);
        function Class() {
            if (this.ctor)
                this.ctor.apply(this, arguments);
        }
        Class.prototype = prototype;
        Object.defineProperty(prototype, "constructor", {value: Class, writable: true});
        define(prototype, parentPrototype, props || {});
        Class.extend = cc.Class.extend;
        return Class;
    };
})();
