// The shape of every native of the binding tables, driven by the manifest the generator writes
// next to the bindings (one entry per native of every table): an unbound this-object, a wrong
// argument count and arguments that do not convert each give their exact message as a catchable
// error, and the functions carry their declared lengths. A hand-written native that a table names
// is checked for its place and length, and that an unbound this-object ends it catchably (its
// texts are its own; its area's case checks them). Also the prototypes and constructors of every
// class, and that the manifest lists every native function they carry.
//
// The natives are reached through the functions the tables registered (kept by the runner before
// any script may define a name again).

require("jsb_opengl_auto_manifest.js");
// Every module's manifest of classes; the gl functions have one of their own.
var manifests = bindingManifests();

function valueOf(expression) {
    return Function("return " + expression)();
}

function generated(owner, name) {
    var own = __generatedFunctions.get(owner);
    return own ? own[name] : undefined;
}

function messageOf(fn) {
    try {
        fn();
    } catch (e) {
        return String(e && e.message);
    }
    return "(no error)";
}

function undefinedArgs(count) {
    var list = [];
    for (var i = 0; i < count; i++)
        list.push(undefined);
    return list;
}

// Every failure of a class's natives in one list, so that one run names them all.
function checkNatives(natives) {
    var failures = [];
    var samples = {};
    var stranger = new test.TestObject(1);
    natives.forEach(function (n) {
        function expect(what, actual, expected) {
            if (actual !== expected)
                failures.push(n.native + " (" + what + "): expected " + JSON.stringify(expected) + ", got " +
                              JSON.stringify(actual));
        }
        var owner = n.owner === null ? undefined : valueOf(n.owner);
        var fn = owner && generated(owner, n.name);
        if (typeof fn !== "function") {
            failures.push(n.native + ": no function " + n.name + " on " + n.owner);
            return;
        }
        expect("length", fn.length, n.arity);
        if (n.manual) {
            // Only a native that leaves no exception pending ends the whole file here.
            if (!n.isStatic)
                [{}, owner, 5].forEach(function (self) { messageOf(function () { fn.call(self); }); });
            return;
        }
        // Undefined for every argument fails a conversion; a converter that raises its own error
        // first (a font definition) keeps that one, and only its being catchable is told.
        function expectBad(self) {
            var message = messageOf(function () { fn.apply(self, undefinedArgs(n.bad)); });
            if (n.badKind === "any") {
                if (message === "(no error)")
                    failures.push(n.native + " (bad arguments): no error");
                return;
            }
            expect("bad arguments", message,
                   n.badKind === "args" ? n.native + " : Error processing arguments" : plainCount);
        }
        var plainCount = n.native + " : wrong number of arguments";
        var wrongCount = n.counts[n.counts.length - 1] + 1;
        var countText = n.plain ? plainCount
                                : plainCount + ": " + wrongCount + ", was expecting " + n.required;
        if (n.isStatic) {
            expect("wrong count", messageOf(function () { fn.apply(owner, undefinedArgs(wrongCount)); }), countText);
            if (n.bad !== null)
                expectBad(owner);
            return;
        }
        var invalid = n.native + " : Invalid Native Object";
        expect("plain this", messageOf(function () { fn.call({}); }), invalid);
        expect("prototype as this", messageOf(function () { fn.call(owner); }), invalid);
        expect("number as this", messageOf(function () { fn.call(5); }), invalid);
        expect("object of another class as this", messageOf(function () { fn.call(stranger); }), invalid);
        if (n.sample === null)
            return;
        if (!(n.sample in samples)) {
            try {
                samples[n.sample] = valueOf(n.sample);
            } catch (e) {
                samples[n.sample] = null;
                failures.push(n.className + ": the sample " + n.sample + " threw " + e);
            }
        }
        var self = samples[n.sample];
        if (!self)
            return;
        expect("wrong count", messageOf(function () { fn.apply(self, undefinedArgs(wrongCount)); }), countText);
        if (n.required > 0 && n.counts.indexOf(n.required - 1) < 0) {
            var fewer = n.plain ? plainCount
                                : plainCount + ": " + (n.required - 1) + ", was expecting " + n.required;
            expect("too few", messageOf(function () { fn.apply(self, undefinedArgs(n.required - 1)); }), fewer);
        }
        if (n.bad !== null)
            expectBad(self);
    });
    return failures;
}

manifests.forEach(function (manifest) {
    var ns = manifest.namespace;
    var byClass = {};
    manifest.natives.forEach(function (n) {
        (byClass[n.className] = byClass[n.className] || []).push(n);
    });

    Object.keys(byClass).sort().forEach(function (className) {
        testCase("natives of " + ns + "." + className, function () {
            test.captureLog();
            var failures = checkNatives(byClass[className]);
            test.takeLog();
            if (failures.length)
                fail(failures.length + " fault(s):\n    " + failures.join("\n    "));
        });
    });

    testCase("every generated prototype of " + ns + " carries _className, __nativeObj and __is_ref, and chains to its parent", function () {
        var failures = [];
        manifest.classes.forEach(function (c) {
            var proto = valueOf(c.prototype);
            function expect(what, actual, expected) {
                if (actual !== expected)
                    failures.push(ns + "." + c.className + " (" + c.native + ") " + what + ": expected " +
                                  JSON.stringify(expected) + ", got " + JSON.stringify(actual));
            }
            expect("own _className", Object.prototype.hasOwnProperty.call(proto, "_className"), true);
            expect("_className", proto._className, c.classNameValue);
            expect("__nativeObj", proto.__nativeObj, true);
            expect("__is_ref", proto.__is_ref, c.isRef);
            var parent = c.parent === null ? Object.prototype : valueOf(c.parent);
            expect("parent prototype", Object.getPrototypeOf(proto) === parent, true);
            if (c.prototype === ns + "." + c.className + ".prototype") {
                var ctor = valueOf(ns + "." + c.className);
                expect("extend", ctor.extend === cc.Class.extend, c.extend);
                var handWrittenCtor = manifest.natives.some(function (n) {
                    return n.className === c.className && !n.isStatic && n.name === "ctor";
                });
                expect("ctor", typeof generated(proto, "ctor"), c.ctor || handWrittenCtor ? "function" : "undefined");
            }
        });
        if (failures.length)
            fail(failures.length + " fault(s):\n    " + failures.join("\n    "));
    });

    testCase("every record field of " + ns + " refuses an object without a native record and keeps what it is given", function () {
        var failures = [];
        // A value each kind stores as it is, and reads back the same.
        var probes = {float: 0.5, int: 3, uint: 4000000000, double: 0.25, bool: true, string: "probe",
                      string_vector: ["a"], Vec2_vector: [{x: 1, y: 2}], vector: [], map: {}};
        manifest.classes.forEach(function (c) {
            if (!c.fields.length)
                return;
            var proto = valueOf(c.prototype);
            var sample = c.sample === null ? null : valueOf(c.sample);
            c.fields.forEach(function (f) {
                var where = ns + "." + c.className + "." + f.name;
                // Module-named fields speak as the class's other natives do.
                var missing = f.moduleNamed ? " : Invalid Native Object" : " : Invalid native object.";
                var got = messageOf(function () { return proto[f.name]; });
                if (got !== f.getter + missing)
                    failures.push(where + " (get on the prototype): " + got);
                got = messageOf(function () { proto[f.name] = probes[f.kind]; });
                if (got !== f.setter + missing)
                    failures.push(where + " (set on the prototype): " + got);
                if (!sample)
                    return;
                sample[f.name] = probes[f.kind];
                if (JSON.stringify(sample[f.name]) !== JSON.stringify(probes[f.kind]))
                    failures.push(where + ": stored " + JSON.stringify(probes[f.kind]) + ", read " +
                                  JSON.stringify(sample[f.name]));
            });
        });
        if (failures.length)
            fail(failures.length + " fault(s):\n    " + failures.join("\n    "));
    });

    testCase("every constructor of " + ns + " answers new as its kind says", function () {
        var failures = [];
        test.captureLog();
        manifest.classes.forEach(function (c) {
            if (c.prototype !== ns + "." + c.className + ".prototype")
                return;
            var Ctor = valueOf(ns + "." + c.className);
            var made;
            var message = messageOf(function () { made = new Ctor(); });
            if (c.constructor === "silent" && message !== "")
                failures.push(ns + "." + c.className + ": the silent constructor gave " + JSON.stringify(message));
            if (c.constructor === "unavailable" &&
                message !== "Constructor for the requested class is not available, please refer to the API reference.")
                failures.push(ns + "." + c.className + ": the unavailable constructor gave " + JSON.stringify(message));
            if (c.constructor === "native" && message === "(no error)" && !(made instanceof Ctor))
                failures.push(ns + "." + c.className + ": new made no instance of the class");
        });
        test.takeLog();
        if (failures.length)
            fail(failures.length + " fault(s):\n    " + failures.join("\n    "));
    });

    testCase("the manifest lists every native function on every prototype and constructor of " + ns, function () {
        var listed = new Map();
        function list(owner, name) {
            if (!listed.has(owner))
                listed.set(owner, new Set());
            listed.get(owner).add(name);
        }
        // A prototype chain reaches into the modules below (a widget's into cc's node classes).
        manifests.forEach(function (m) {
            m.natives.forEach(function (n) {
                if (n.owner !== null)
                    list(valueOf(n.owner), n.name);
            });
            m.classes.forEach(function (c) {
                if (c.ctor)
                    list(valueOf(c.prototype), "ctor");
            });
        });
        // The class the gl module registers by hand.
        jsbManifest_opengl.classNatives.forEach(function (n) { list(valueOf(n.owner), n.name); });
        var isNative = /\{\s*\[native code\]\s*\}\s*$/;
        var failures = [];
        var seen = new Set();
        function walk(owner, label) {
            if (!owner || seen.has(owner))
                return;
            seen.add(owner);
            Object.getOwnPropertyNames(owner).forEach(function (name) {
                var d = Object.getOwnPropertyDescriptor(owner, name);
                if (name === "constructor" || !d || typeof d.value !== "function" ||
                    !isNative.test(Function.prototype.toString.call(d.value)))
                    return;
                if (!(listed.has(owner) && listed.get(owner).has(name)))
                    failures.push(label + "." + name);
            });
        }
        var space = valueOf(ns);
        // jsb also holds classes written by hand (jsb.PolygonInfo): only its table classes are walked.
        var tabled = new Set();
        manifests.forEach(function (m) {
            m.classes.forEach(function (c) { tabled.add(valueOf(c.prototype)); });
        });
        Object.getOwnPropertyNames(space).forEach(function (key) {
            var d = Object.getOwnPropertyDescriptor(space, key);
            var ctor = d && d.value;
            if (typeof ctor !== "function" || !ctor.prototype)
                return;
            if (ns === "jsb" && !tabled.has(ctor.prototype))
                return;
            walk(ctor, ns + "." + key);
            var label = ns + "." + key + ".prototype";
            for (var p = ctor.prototype; p && p !== Object.prototype; p = Object.getPrototypeOf(p)) {
                walk(p, label);
                var c = Object.getOwnPropertyDescriptor(p, "constructor");
                if (c && typeof c.value === "function")
                    walk(c.value, label + ".constructor");
                label = "Object.getPrototypeOf(" + label + ")";
            }
        });
        assert(seen.size > manifest.classes.length, "the walk reached the classes of " + ns);
        if (failures.length)
            fail(failures.length + " native(s) the manifest does not list:\n    " + failures.join("\n    "));
    });

});

var manifest = jsbManifest_engine;
testCase("the manifest covers the core classes this file is about", function () {
    var names = manifest.classes.map(function (c) { return c.className; });
    ["Node", "NodeRGBA", "Texture2D", "Touch", "Event", "EventTouch", "Component", "ComponentContainer",
     "Director", "Scene", "GLView", "Scheduler", "AsyncTaskPool", "Image", "GLProgramState", "Configuration",
     "Properties", "FileUtils", "EventDispatcher", "EventListener", "EventListenerCustom", "EventCustom",
     "EventMouse"].forEach(function (name) {
        assert(names.indexOf(name) >= 0, "cc." + name + " is in the manifest");
    });
});

manifests.forEach(function (manifest) {
    var ns = manifest.namespace;
    testCase("every class of " + ns + " with a ctor native: a script subclass made with extend gets a native object of its class", function () {
        var failures = [];
        test.captureLog();
        manifest.classes.forEach(function (c) {
            if (!c.ctor || c.prototype !== ns + "." + c.className + ".prototype")
                return;
            var Base = valueOf(ns + "." + c.className);
            var probe = manifest.natives.filter(function (n) {
                return n.className === c.className && !n.isStatic && !n.manual;
            })[0];
            if (c.constructorArgs > 0) {
                // Its ctor reads the native constructor's arguments: a subclass passing none is
                // refused with the argument failure.
                var Refused = Base.extend({ctor: function () { this._super(); }});
                var refusal = messageOf(function () { new Refused(); });
                var prefix = probe.native.slice(0, probe.native.indexOf("_" + c.className + "_") + c.className.length + 2);
                if (refusal !== prefix + "ctor : Error processing arguments")
                    failures.push(ns + "." + c.className + ": a ctor without its arguments gave " + refusal);
                return;
            }
            try {
                var Sub = Base.extend({ctor: function () { this._super(); this.mine = c.className; }});
                var made = new Sub();
                if (!(made instanceof Base) || made.mine !== c.className || made._className !== c.classNameValue)
                    failures.push(ns + "." + c.className + ": the subclass instance is not one of the class");
                test.compactGC();
                if (probe) {
                    var fn = generated(valueOf(probe.owner), probe.name);
                    var count = probe.counts[probe.counts.length - 1] + 1;
                    var message = messageOf(function () { fn.apply(made, undefinedArgs(count)); });
                    if (message === probe.native + " : Invalid Native Object")
                        failures.push(ns + "." + c.className + ": the subclass instance has no native object");
                }
            } catch (e) {
                failures.push(ns + "." + c.className + ": " + e);
            }
        });
        test.takeLog();
        if (failures.length)
            fail(failures.length + " fault(s):\n    " + failures.join("\n    "));
    });
});

testCase("every function of gl is the manifest's native, with its length, and refuses a wrong count catchably", function () {
    var named = {getTexParameter: "JSB_glGetTexParameterfv: ", _getUniform: "JSB_glGetUniformfv: "};
    var failures = [];
    test.captureLog();
    jsbManifest_opengl.functions.forEach(function (f) {
        var fn = gl[f.name];
        if (typeof fn !== "function" || fn.length !== f.arity ||
            !/\[native code\]/.test(Function.prototype.toString.call(fn))) {
            failures.push(f.name + ": not a native of length " + f.arity);
            return;
        }
        // The hand-written readers take fewer arguments than their lengths; one more than any of
        // them takes is wrong for all.
        var args = [];
        for (var i = 0; i < 10; i++)
            args.push(0);
        var message;
        try {
            fn.apply(gl, args);
            message = "no error";
        } catch (e) {
            message = String(e.message);
        }
        if (message !== (named[f.name] || "") + "Invalid number of arguments")
            failures.push(f.name + ": " + message);
        if (f.required !== null && f.kinds.every(function (k) { return k !== "S"; })) {
            var undef = [];
            for (var j = 0; j < f.required; j++)
                undef.push(undefined);
            var refused = false;
            try {
                fn.apply(gl, undef);
            } catch (e) {
                refused = true;
            }
            if (f.required > 0 && !refused)
                failures.push(f.name + ": undefined arguments were not refused");
        }
    });
    test.takeLog();
    assertEq(failures, [], "every gl function");
});
