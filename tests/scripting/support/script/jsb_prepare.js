// The preparation script of the script tier: runs before any module registers its classes.
// It makes `cc` itself, which the default classes must leave in place, and a minimal cc.Class
// whose `extend` the bound classes take as their own (the game's start-up scripts bring the full
// one): `Base.extend(props)` makes a constructor whose instances run `ctor` with the constructor's
// arguments, and an overriding method reaches the one it overrides through `this._super`.
var __jsbPrepared = true;
var cc = {fromPrepare: true};

(function () {
    var usesSuper = /\b_super\b/;

    function wrap(name, method, base) {
        return function () {
            var saved = this._super;
            this._super = base;
            try {
                return method.apply(this, arguments);
            } finally {
                this._super = saved;
            }
        };
    }

    cc.Class = function () {};
    cc.Class.extend = function (props) {
        var Base = this;
        var proto = Object.create(Base.prototype);
        Object.keys(props || {}).forEach(function (name) {
            var value = props[name];
            var base = Base.prototype[name];
            if (typeof value === "function" && typeof base === "function" && usesSuper.test(String(value)))
                value = wrap(name, value, base);
            proto[name] = value;
        });
        function Class() {
            if (typeof this.ctor === "function")
                this.ctor.apply(this, arguments);
        }
        Class.prototype = proto;
        Object.defineProperty(proto, "constructor", {value: Class, writable: true, configurable: true});
        Class.extend = cc.Class.extend;
        return Class;
    };
})();
