// The script half of the bound classes: what the binding tables give every module besides its
// natives. The runtime builds this into the engine and evaluates it once per context, before the
// first module registers (it is no start-up script: a game cannot replace it). It gives back the
// function each module's register function calls, once its classes are registered, with the
// module's data, which the generator writes from its tables:
//
//   {"made": [[root, class, counts], ...],    the classes whose new makes their create's object
//    "eases": [[descriptor, param], ...],     the ease descriptors, in kind order
//    "shortcuts": [[name, class], ...],       cc.moveTo for cc.MoveTo.create
//    "namespace": "cc"}
//
// Classes are named by their script paths ("cc.Node"), read when the module's data is given.
// adopt(object, made, className, arguments) and keep(prototype, ctor) are the runtime's
// (jsb_bind_script_half), and global the context's global.
(function (adopt, keep, global) {
    "use strict";
    function named(path) {
        return path.split(".").reduce(function (object, name) { return object[name]; }, global);
    }
    // The native class an object is of (not a script subclass's): the first prototype up its
    // chain whose constructor is a native function; tables' classes and hand-written ones alike.
    var native = new WeakMap();
    function isNative(p) {
        var known = native.get(p);
        if (known === undefined) {
            var own = Object.getOwnPropertyDescriptor(p, "constructor");
            known = !!own && typeof own.value === "function" && own.value.prototype === p &&
                    /\[native code\]\s*\}$/.test(Function.prototype.toString.call(own.value));
            native.set(p, known);
        }
        return known;
    }
    function nativePrototype(object) {
        for (var p = Object.getPrototypeOf(object); p !== null; p = Object.getPrototypeOf(p)) {
            if (isNative(p))
                return p;
        }
        return null;
    }
    // What a root's _ctor runs for each class below it, by the class's prototype (the boot script
    // gives its own for some classes). Each class's entry is kept on its prototype too, under a
    // key no game sees, for the _ctor to find without a lookup by the prototype.
    // set(p, make, native) with native true says that make does with new's arguments what the
    // class's constructor native can do itself (the boot script's own forms of an init native):
    // the runtime is told that ctor, found by an object of p, runs it, and told again when p is
    // given anything else, so that the native runs its own only while ctor runs that make.
    var madeEntry = Symbol("made");
    function madeTable(ctor) {
        var byPrototype = new Map();
        var kept = new Set();
        return {
            get: function (p) { return byPrototype.get(p); },
            set: function (p, make, native) {
                byPrototype.set(p, make);
                Object.defineProperty(p, madeEntry, {value: {proto: p, table: this, make: make}, configurable: true});
                if (native === true) {
                    kept.add(p);
                    keep(p, ctor);
                } else if (kept.delete(p)) {
                    keep(p, null);
                }
                return this;
            },
        };
    }
    // One _ctor on each root class serves the classes below it (and their script subclasses): it
    // runs what made() gave the object's bound class, and leaves a class without a create be.
    function ctorsBelow(root) {
        var own = Object.getOwnPropertyDescriptor(root.prototype, "_ctor");
        if (own && typeof own.value === "function" && own.value.madeByClass)
            return own.value.madeByClass;
        var madeByClass;
        var ctor = function () {
            // An object of a class with a create nearly always has that class's prototype as its
            // own: its entry, kept on the prototype, answers without the walk and the maps' lookups
            // (a map keyed by an object makes the engine give the object an id of its own).
            var entry = this[madeEntry];
            var make = entry !== undefined && entry.table === madeByClass &&
                       Object.getPrototypeOf(this) === entry.proto
                ? entry.make : madeByClass.get(nativePrototype(this));
            if (make)
                make.apply(this, arguments);
        };
        madeByClass = madeTable(ctor);
        Object.defineProperty(ctor, "madeByClass", {value: madeByClass});
        Object.defineProperty(root.prototype, "_ctor", {value: ctor, writable: true, configurable: true});
        return madeByClass;
    }
    // new X(args) makes the object X.create(args) makes: the object of new takes that one over
    // (a create that makes nothing leaves it as it is, with a log line naming the arguments).
    // counts: the argument counts the create takes (null: a hand-written create's, any but none).
    // Without arguments a create that needs some leaves the object for an init to follow; a
    // create that takes none makes it whatever new was given (a subclass's own arguments).
    function made(root, cls, name, counts) {
        ctorsBelow(root).set(cls.prototype, function () {
            var args = arguments;
            if (counts === null ? args.length === 0 : counts.indexOf(args.length) < 0) {
                if (counts !== null && counts.length === 1 && counts[0] === 0)
                    args = [];
                else if (args.length === 0)
                    return;
            }
            adopt(this, cls.create.apply(cls, args), name, args);
        });
    }
    // The descriptor action.easing(...) takes, by the ease's parameter; its tag is the ease's kind.
    var describers = {
        none: function (tag) { return function () { return {tag: tag}; }; },
        rate: function (tag) { return function (rate) { return {tag: tag, param: rate}; }; },
        period: function (tag) {
            return function (period) { return {tag: tag, param: period === undefined ? NaN : period}; };
        },
        bezier: function (tag) {
            return function (p0, p1, p2, p3) { return {tag: tag, param: p0, param2: p1, param3: p2, param4: p3}; };
        },
    };
    // cc.moveTo(...) is cc.MoveTo.create(...).
    function shortcut(ns, name, className) {
        var cls = ns[className];
        ns[name] = function () { return cls.create.apply(cls, arguments); };
    }
    return function (half) {
        half.made.forEach(function (row) {
            made(named(row[0]), named(row[1]), row[1], row[2]);
        });
        var ns = named(half.namespace);
        half.eases.forEach(function (row, kind) {
            ns[row[0]] = describers[row[1]](kind);
        });
        half.shortcuts.forEach(function (row) {
            shortcut(ns, row[0], row[1]);
        });
    };
})
