// The script-API sweep of one target: every native of one class of the binding tables (or every
// function of gl or of cp's namespace) called with hostile arguments, on the prototype, on an
// object made by `new` without init, on a created object and on a dead one. A call may throw;
// the process must neither crash nor hang nor draw a sanitizer report. run_sweep.py runs one
// process per target and tells those apart; it reads the note this file writes before every call
// (test.note), which names the call that was running when the process died.
//
//   test.arguments(): [target, seed, fraction]
//     target    "<module>/<Class>" of a manifest ("engine/Node", "engine_ui/Button",
//               "chipmunk/Body"), "chipmunk/" for cp's functions, "opengl/" for gl's,
//               "manual/<name>" for a hand-written class of sweep_hand_written.js
//     seed      the seed of the sample
//     fraction  the share of the argument table called ("1" for all of it)
//
// What is not called, and why, is in sweep_exclusions.js.

require("sweep_exclusions.js");
require("sweep_hand_written.js");

var sweepModules = ["engine", "engine_ui", "engine_studio", "engine_builder", "engine_skeleton",
                    "engine_experimental_video", "engine_experimental_webView", "engine_extension",
                    "engine_audioengine", "engine_3d", "engine_navmesh", "engine_physics3d",
                    "engine_3d_extension", "chipmunk", "opengl"];
sweepModules.forEach(function (m) { require("jsb_" + m + "_auto_manifest.js"); });

var sweepArgs = test.arguments();
var sweepTarget = sweepArgs[0];
var sweepFraction = Number(sweepArgs[2]);

// A fixed-seed sample (mulberry32): the same tables and seed call the same lists.
var sweepState = (Number(sweepArgs[1]) >>> 0) || 1;
function sweepPick() {
    if (sweepFraction >= 1)
        return true;
    sweepState = (sweepState + 0x6D2B79F5) >>> 0;
    var t = sweepState;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296 < sweepFraction;
}

function sweepValueOf(expression) {
    return Function("return " + expression)();
}

function sweepAttempt(fn) {
    try {
        return fn();
    } catch (e) {
        return undefined;
    }
}

// Whether the exclusion list names the function (or its class, or its name in every class), alone
// or on the receiver given ("cc.Node.* on an object made by new").
function sweepExcluded(where, receiver) {
    var name = where.slice(where.lastIndexOf(".") + 1);
    var keys = [where, where.slice(0, where.lastIndexOf(".")) + ".*", "*." + name];
    return keys.some(function (key) {
        return key in sweepExclusions || (receiver !== undefined && (key + " on " + receiver) in sweepExclusions);
    });
}

// ---- The hostile values -------------------------------------------------------------------------

var sweepScene = runningScene();

function sweepThrower() {
    throw new Error("sweep: a hostile value's hook threw");
}

function sweepThrowingGetters() {
    var o = {};
    ["x", "y", "z", "w", "width", "height", "r", "g", "b", "a", "src", "dst", "length", "0", "name",
     "origin", "direction", "center", "type", "file"].forEach(function (key) {
        Object.defineProperty(o, key, {get: sweepThrower, enumerable: true});
    });
    return o;
}

function sweepThrowingProxy() {
    var handler = {};
    ["get", "set", "has", "ownKeys", "getOwnPropertyDescriptor", "defineProperty", "deleteProperty",
     "getPrototypeOf", "apply", "construct"].forEach(function (trap) { handler[trap] = sweepThrower; });
    return new Proxy(function () {}, handler);
}

// A script object whose native object the engine let go: a cache's singleton after destroyInstance.
function sweepDeadObject() {
    var cache = cc.AnimationCache.getInstance();
    cc.AnimationCache.destroyInstance();
    return cache;
}

var sweepHostile = (function () {
    var huge = "x".repeat(1 << 20);
    // An array of the longest length, holding nothing. Its text is short: joining 2^32-1 empty
    // elements, as a number conversion would, only costs time.
    var sparse = [];
    sparse.length = 4294967295;
    sparse.toString = function () { return "sparse"; };
    var list = [
        ["undefined", undefined], ["null", null], ["NaN", NaN], ["Infinity", Infinity],
        ["-Infinity", -Infinity], ["-0", -0], ["-1", -1], ["2^31", 2147483648], ["-2^31-1", -2147483649],
        ["2^53", 9007199254740992], ["1e308", 1e308], ["true", true],
        ["a string of 2^20 x", huge], ["\"\"", ""], ["\"a\\0b\"", "a\0b"], ["\"-1e309\"", "-1e309"],
        ["{}", {}], ["[]", []], ["[1, \"a\", null]", [1, "a", null]], ["an array of length 2^32-1", sparse],
        ["a function", function () {}], ["a function that throws", sweepThrower],
        ["an object whose getters throw", sweepThrowingGetters()],
        ["an object whose valueOf and toString throw", {valueOf: sweepThrower, toString: sweepThrower}],
        ["a proxy whose traps throw", sweepThrowingProxy()],
        ["a Symbol", Symbol("sweep")], ["a Float32Array", new Float32Array(4)],
        ["a cc.Node", new cc.Node()], ["a cc.DelayTime", cc.DelayTime.create(1)],
        ["a test.TestObject", new test.TestObject(1)], ["a dead cc.AnimationCache", sweepDeadObject()],
        ["a proxy of a cc.Sprite", new Proxy(new cc.Sprite(), {})],
    ];
    if (typeof BigInt === "function")
        list.push(["a BigInt", BigInt(1)]);
    return list.map(function (e) { return {label: e[0], value: e[1]}; });
})();

// ---- Values that convert ------------------------------------------------------------------------

// The class path of every bound native class ("engine::Node" -> "cc.Node"), for object arguments.
var sweepPaths = {};
sweepModules.forEach(function (m) {
    var manifest = globalThis["jsbManifest_" + m];
    (manifest.classes || []).forEach(function (c) {
        if (c.native && c.prototype)
            sweepPaths[c.native] = {path: c.prototype.replace(/\.prototype$/, ""), sample: c.sample};
    });
});

var sweepGoodObjects = {};
function sweepGoodObject(native) {
    if (native in sweepGoodObjects)
        return sweepGoodObjects[native];
    var made = null;
    var known = sweepPaths[native];
    if (known) {
        made = sweepAttempt(function () { return sweepValueOf(known.sample || "new " + known.path + "()"); }) || null;
    }
    sweepGoodObjects[native] = {label: "a " + (known ? known.path : native), value: made};
    return sweepGoodObjects[native];
}

// An argument of the kind that converts, so that the hostile value at another place is the one
// the native meets.
function sweepGood(kind) {
    var words = kind.split(" ");
    if (words[0] === "nonnull")
        words.shift();
    if (words[0] === "out")
        words.shift();
    var k = words[0];
    var simple = {
        int: 1, uint: 1, ushort: 1, uint16: 1, ubyte: 1, ssize: 1, long: 1, ulong: 1, float: 1, number: 1,
        double: 1, enum: 0, bool: true, string: "sweep", cstring: "sweep", Value: 1,
        Vec2: {x: 1, y: 1}, point: {x: 1, y: 1}, Vec3: {x: 1, y: 1, z: 1}, Vec4: {x: 1, y: 1, z: 1, w: 1},
        Quaternion: {x: 0, y: 0, z: 0, w: 1}, Size: {width: 1, height: 1},
        Rect: {x: 0, y: 0, width: 1, height: 1}, Color3B: {r: 1, g: 1, b: 1},
        Color4B: {r: 1, g: 1, b: 1, a: 1}, Color4B_opaque: {r: 1, g: 1, b: 1}, Color4F: {r: 1, g: 1, b: 1, a: 1},
        BlendFunc: {src: 1, dst: 0}, Mat4: [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
        AffineTransform: {a: 1, b: 0, c: 0, d: 1, tx: 0, ty: 0}, FontDefinition: {fontName: "Arial", fontSize: 12},
        Acceleration: {x: 0, y: 0, z: 0, timestamp: 0}, ValueMap: {}, ValueVector: [], ValueMapIntKey: {},
        string_vector: ["sweep"], int_vector: [1], float_vector: [1], Vec2_vector: [{x: 1, y: 1}],
        string_map: {}, vector: [], AnimationInfo: {name: "sweep", startIndex: 0, endIndex: 1},
        Ray: {origin: {x: 0, y: 0, z: 0}, direction: {x: 0, y: 0, z: 1}},
        // cp's kinds
        flag: 1, collisiontype: 1, bodytype: 0, vector: {x: 1, y: 1}, box: {l: 0, b: 0, r: 1, t: 1},
        filter: {group: 0, categories: 1, mask: 1}, transform: {a: 1, b: 0, c: 0, d: 1, tx: 0, ty: 0},
    };
    if (k === "function")
        return {label: "a function", value: function () {}};
    if (k === "object" || k === "checked" || k === "opaque")
        return sweepGoodObject(words[1]);
    if (k in simple)
        return {label: JSON.stringify(simple[k]), value: simple[k]};
    return {label: "undefined", value: undefined};
}

// ---- Calls --------------------------------------------------------------------------------------

var sweepCalls = 0;

// Every argument list of one native: for each form (distinct kinds once), each hostile value at
// each place with converting values around it (`good(kind)`, sweepGood unless given); then no
// arguments, and one hostile value in every place and one more. `visit(args, labels)` gets each
// list the sample picks.
function sweepLists(forms, visit, good) {
    var seen = {};
    var goods = forms.map(function (kinds) { return kinds.map(good || sweepGood); });
    var longest = 0;
    forms.forEach(function (kinds, f) {
        longest = Math.max(longest, kinds.length);
        var key = kinds.join(",");
        if (key in seen)
            return;
        seen[key] = true;
        for (var p = 0; p < kinds.length; p++) {
            sweepHostile.forEach(function (h) {
                if (!sweepPick())
                    return;
                var args = goods[f].map(function (g) { return g.value; });
                var labels = goods[f].map(function (g) { return g.label; });
                args[p] = h.value;
                labels[p] = h.label;
                visit(args, labels);
            });
        }
    });
    if (sweepPick())
        visit([], []);
    sweepHostile.forEach(function (h) {
        if (!sweepPick())
            return;
        var args = [], labels = [];
        for (var i = 0; i <= longest; i++) {
            args.push(h.value);
            labels.push(h.label);
        }
        visit(args, labels);
    });
}

function sweepCall(where, receiver, fn, self, args, labels) {
    test.note(where + " on " + receiver + "(" + labels.join(", ") + ")");
    sweepCalls++;
    try {
        return fn.apply(self, args);
    } catch (e) {
        return undefined;
    }
}

function sweepConstruct(where, Ctor, args, labels) {
    test.note(where + "(" + labels.join(", ") + ")");
    sweepCalls++;
    try {
        return Reflect.construct(Ctor, args);
    } catch (e) {
        return undefined;
    }
}

// Between functions: the frame runs what the calls scheduled; after a receiver's functions (with
// `collect`) a compacting collection moves what they left behind.
function sweepSettle(where, collect) {
    test.note(where + ": the frame" + (collect ? " and the collection" : "") + " after it");
    test.step(1);
    if (collect)
        test.compactGC();
    test.takeLog();
}

// ---- A class of the tables ----------------------------------------------------------------------

function sweepNative(owner, name) {
    var own = __generatedFunctions.get(owner);
    var fn = own && own[name];
    return typeof fn === "function" ? fn : owner[name];
}

// The forms of a hand-written native, whose kinds the table does not say: as many places as its
// length (one at least), each of any kind.
function sweepFormsOf(n) {
    if (n.forms && n.forms.length)
        return n.forms;
    var kinds = [];
    for (var i = 0; i < Math.max(n.arity, 1); i++)
        kinds.push("any");
    return [kinds];
}

// Teardown a game may do to an object of its own (the object's functions of these names, its
// class's or inherited): what the object meets afterwards is "dead".
var sweepTeardown = ["stopAllActions", "removeAllChildren", "removeAllComponents", "onExit", "cleanup",
                     "removeFromParent", "destroy", "purge", "clear", "unload", "stop", "close", "end"];

function sweepClass(ns, c, natives) {
    var label = ns + "." + c.className;
    var isOwnPath = c.prototype === label + ".prototype";
    var proto = sweepValueOf(c.prototype);
    var Ctor = isOwnPath ? sweepValueOf(label) : null;
    var statics = natives.filter(function (n) { return n.isStatic; });
    var methods = natives.filter(function (n) { return !n.isStatic; });

    function staticCreate() {
        var create = statics.filter(function (n) { return n.name === "create" && n.counts.indexOf(0) >= 0; })[0];
        if (!create || sweepExcluded(label + ".create"))
            return undefined;
        return sweepNative(sweepValueOf(create.owner), "create").call(sweepValueOf(create.owner));
    }
    function stage(o) {
        if (o instanceof cc.Node && !(o instanceof cc.Scene))
            sweepAttempt(function () { sweepScene.addChild(o); });
        return o;
    }
    function created() {
        return stage(c.sample ? sweepValueOf(c.sample) : staticCreate());
    }
    function dead() {
        var o = sweepAttempt(created) || (Ctor && sweepAttempt(function () { return new Ctor(); }));
        if (!o)
            return undefined;
        test.note(label + ": making a dead object");
        sweepTeardown.forEach(function (name) {
            if (typeof o[name] === "function" && !sweepExcluded(label + "." + name))
                sweepAttempt(function () { o[name](); });
        });
        statics.forEach(function (n) {
            if (n.name === "destroyInstance" && !sweepExcluded(label + "." + n.name))
                sweepAttempt(function () { sweepNative(sweepValueOf(n.owner), n.name).call(sweepValueOf(n.owner)); });
        });
        sweepSettle(label, true);
        return o;
    }

    // The constructor with hostile arguments, and the objects the methods are called on.
    var receivers = [{label: "the prototype", make: function () { return proto; }}];
    if (Ctor && (c.constructor === "native" || c.constructor === "weak")) {
        if (!sweepExcluded(label + ".new")) {
            var forms = c.constructorForms && c.constructorForms.length ? c.constructorForms : [[]];
            sweepLists(forms, function (args, labels) { sweepConstruct("new " + label, Ctor, args, labels); });
            sweepSettle(label + ".new", true);
        }
        receivers.push({label: "an object made by new", make: function () { return stage(new Ctor()); }});
    }
    receivers.push({label: "a created object", make: created});
    receivers.push({label: "a dead object", make: dead});

    receivers.forEach(function (r) {
        test.note(label + ": making " + r.label);
        var self = sweepAttempt(r.make);
        if (self === undefined || self === null)
            return;
        methods.forEach(function (n) {
            var where = label + "." + n.name;
            if (sweepExcluded(where, r.label))
                return;
            var fn = sweepNative(proto, n.name);
            sweepLists(sweepFormsOf(n), function (args, labels) { sweepCall(where, r.label, fn, self, args, labels); });
            sweepSettle(where);
        });
        sweepSettle(label + " on " + r.label, true);
        c.fields.forEach(function (f) {
            var where = label + "." + f.name + "=";
            if (sweepExcluded(where, r.label))
                return;
            sweepHostile.forEach(function (h) {
                if (!sweepPick())
                    return;
                test.note(where + " on " + r.label + " = " + h.label);
                sweepCalls++;
                sweepAttempt(function () { self[f.name] = h.value; });
            });
        });
    });
    statics.forEach(function (n) {
        var where = label + "." + n.name;
        if (sweepExcluded(where))
            return;
        var owner = sweepValueOf(n.owner);
        var fn = sweepNative(owner, n.name);
        sweepLists(sweepFormsOf(n), function (args, labels) { sweepCall(where, label, fn, owner, args, labels); });
        sweepSettle(where);
    });
}

// ---- gl and cp ----------------------------------------------------------------------------------

function sweepGL() {
    test.openGLView();
    var good = {U: 1, I: 1, F: 1, B: 1, S: "sweep", V: new Uint8Array(16), TF: new Float32Array(16),
                TI: new Int32Array(16), O: 0, X: 0};
    jsbManifest_opengl.functions.forEach(function (f) {
        var where = "gl." + f.name;
        if (sweepExcluded(where))
            return;
        var kinds = f.manual ? sweepFormsOf({arity: f.arity})[0] : f.kinds;
        sweepLists([kinds], function (args, labels) { sweepCall(where, "gl", gl[f.name], gl, args, labels); },
                   function (k) {
                       return k in good ? {label: String(good[k]), value: good[k]} : {label: "undefined", value: undefined};
                   });
        sweepSettle(where);
    });
}

function sweepCP() {
    // Live objects of every kind for the id arguments.
    var space = cp.spaceNew();
    var body = cp.bodyNew(1, 1);
    var shape = cp.circleShapeNew(body, 1, {x: 0, y: 0});
    var constraint = cp.pinJointNew(body, cp.spaceGetStaticBody(space), {x: 0, y: 0}, {x: 0, y: 0});
    var ids = {space: space, body: body, "body?": body, shape: shape, constraint: constraint, arbiter: 0};
    function good(kind) {
        return kind in ids ? {label: "a live " + kind + " id", value: ids[kind]} : sweepGood(kind);
    }
    jsbManifest_chipmunk.functions.forEach(function (f) {
        var where = "cp." + f.name;
        if (sweepExcluded(where))
            return;
        var forms = f.manual ? sweepFormsOf({arity: f.arity}) : [f.kinds];
        sweepLists(forms, function (args, labels) { sweepCall(where, "cp", cp[f.name], cp, args, labels); }, good);
        sweepSettle(where);
    });
}

// A cp class: its constructor, then its methods (the rows named by its prefix, and its
// hand-written ones) on the prototype, on a made object and on a destroyed one.
function sweepCPClass(c) {
    var label = "cp." + c.script;
    var Ctor = cp[c.script];
    var rows = {};
    jsbManifest_chipmunk.functions.forEach(function (f) { rows[f.name] = f; });
    var objects = {space: new cp.Space(), body: new cp.Body(1, 1)};
    objects["body?"] = objects.body;
    function good(kind) {
        return kind in objects ? {label: "a live cp." + kind, value: objects[kind]} : sweepGood(kind);
    }
    var made = [];
    if (!sweepExcluded(label + ".new") && (c.constructors.length || c.constructorNative)) {
        var forms = c.constructors.length ? c.constructors.map(function (name) { return rows[name].kinds; })
                                          : sweepFormsOf({arity: Ctor.length});
        sweepLists(forms, function (args, labels) {
            var o = sweepConstruct("new " + label, Ctor, args, labels);
            if (o && made.length < 2)
                made.push(o);
        }, good);
        sweepSettle(label + ".new");
    }
    var proto = Ctor.prototype;
    var names = Object.getOwnPropertyNames(proto).filter(function (n) {
        return n !== "constructor" && typeof Object.getOwnPropertyDescriptor(proto, n).value === "function";
    });
    var receivers = [{label: "the prototype", self: proto}];
    if (made[0])
        receivers.push({label: "a made object", self: made[0]});
    if (made[1]) {
        sweepAttempt(function () { made[1].destroy(); });
        receivers.push({label: "a destroyed object", self: made[1]});
    }
    receivers.forEach(function (r) {
        names.forEach(function (name) {
            var where = label + "." + name;
            if (sweepExcluded(where, r.label) || name === "destroy")
                return;
            var row = rows[c.prefix + name.charAt(0).toUpperCase() + name.slice(1)];
            var forms = row && !row.manual ? [row.kinds.slice(1)] : sweepFormsOf({arity: proto[name].length});
            var fn = proto[name];
            sweepLists(forms, function (args, labels) { sweepCall(where, r.label, fn, r.self, args, labels); }, good);
            sweepSettle(where);
        });
    });
}

// ---- A hand-written class ------------------------------------------------------------------------

// Its constructor, then its functions and accessors (found on its prototype, or on the object
// where there is no class) on the prototype, an object made by new, a live one and a dead one,
// then the constructor's own functions.
function sweepHandWrittenClass(row) {
    var label = row.value;
    var value = sweepValueOf(row.value);
    var isClass = typeof value === "function";
    var proto = isClass ? value.prototype : value;
    var given = row.arguments || {};
    function formOf(name, length) {
        var args = given[name];
        if (!args) {
            args = [];
            for (var i = 0; i < Math.max(length, 1); i++)
                args.push("sweep");
        }
        return args.map(function (a) { return a === "a function" ? function () {} : a; });
    }
    // An object of the class a call gives (SocketIO.connect's client) is ended with the others:
    // one the script drops unended stays for good, as its class says.
    function call(where, receiver, fn, self, args) {
        sweepLists([args.map(function (a, i) { return i; })],
                   function (list, labels) {
                       var o = sweepCall(where, receiver, fn, self, list, labels);
                       if (o && typeof o === "object" && row.teardown.length && typeof o[row.teardown[0]] === "function")
                           live.push(o);
                   },
                   function (i) { return {label: typeof args[i] === "function" ? "a function" : JSON.stringify(args[i]),
                                          value: args[i]}; });
        sweepSettle(where);
    }
    function members(o) {
        return Object.getOwnPropertyNames(o).filter(function (n) { return n !== "constructor" && n !== "prototype"; })
            .map(function (n) { return {name: n, descriptor: Object.getOwnPropertyDescriptor(o, n)}; });
    }
    var live = [];
    function created() {
        var o = sweepValueOf(row.sample);
        live.push(o);
        return o;
    }
    function dead() {
        var o = created();
        test.note(label + ": making a dead object");
        row.teardown.forEach(function (name) { sweepAttempt(function () { o[name](); }); });
        sweepSettle(label, true);
        return o;
    }
    if (isClass && !sweepExcluded(label + ".new")) {
        var form = formOf("new", value.length);
        sweepLists([form.map(function (a, i) { return i; })], function (args, labels) {
            var o = sweepConstruct("new " + label, value, args, labels);
            if (o && row.teardown.length)
                sweepAttempt(function () { o[row.teardown[0]](); });
        }, function (i) { return {label: JSON.stringify(form[i]), value: form[i]}; });
        sweepSettle(label + ".new", true);
    }
    var receivers = [{label: "the prototype", make: function () { return proto; }}];
    if (isClass)
        receivers.push({label: "an object made by new",
                        make: function () { var o = new value(); live.push(o); return o; }});
    receivers.push({label: "a created object", make: created});
    receivers.push({label: "a dead object", make: dead});
    receivers.forEach(function (r) {
        test.note(label + ": making " + r.label);
        var self = sweepAttempt(r.make);
        if (self === undefined || self === null)
            return;
        members(proto).forEach(function (m) {
            var where = label + "." + m.name;
            if (sweepExcluded(where, r.label))
                return;
            if (typeof m.descriptor.value === "function") {
                call(where, r.label, m.descriptor.value, self, formOf(m.name, m.descriptor.value.length));
                return;
            }
            if (m.descriptor.get) {
                test.note(where + " read on " + r.label);
                sweepCalls++;
                sweepAttempt(function () { return m.descriptor.get.call(self); });
            }
            if (m.descriptor.set && !sweepExcluded(where + "=", r.label)) {
                sweepHostile.forEach(function (h) {
                    if (!sweepPick())
                        return;
                    test.note(where + "= on " + r.label + " = " + h.label);
                    sweepCalls++;
                    sweepAttempt(function () { m.descriptor.set.call(self, h.value); });
                });
                sweepSettle(where + "=");
            }
        });
        sweepSettle(label + " on " + r.label, true);
    });
    if (isClass) {
        members(value).forEach(function (m) {
            var where = label + "." + m.name;
            if (typeof m.descriptor.value !== "function" || sweepExcluded(where))
                return;
            call(where, label, m.descriptor.value, value, formOf(m.name, m.descriptor.value.length));
        });
    }
    // What the calls opened ends before the run does.
    live.forEach(function (o) {
        row.teardown.forEach(function (name) { sweepAttempt(function () { o[name](); }); });
    });
    sweepSettle(label + ": the teardown", true);
}

// ---- The target ---------------------------------------------------------------------------------

testCase("the sweep of " + sweepTarget, function () {
    var slash = sweepTarget.indexOf("/");
    var module = sweepTarget.slice(0, slash);
    var className = sweepTarget.slice(slash + 1);
    test.captureLog();
    if (module === "manual") {
        assert(className in sweepHandWritten, className + " is a hand-written class of the sweep");
        sweepHandWrittenClass(sweepHandWritten[className]);
    } else if (module === "opengl") {
        sweepGL();
    } else if (module === "chipmunk" && className === "") {
        sweepCP();
    } else if (module === "chipmunk") {
        var row = jsbManifest_chipmunk.classes.filter(function (c) { return c.script === className; })[0];
        assert(row, "cp." + className + " is a class of the cp manifest");
        sweepCPClass(row);
    } else {
        var manifest = globalThis["jsbManifest_" + module];
        assert(manifest, module + " is a module with a manifest");
        var c = manifest.classes.filter(function (c) { return c.className === className; })[0];
        assert(c, className + " is a class of " + module);
        sweepClass(manifest.namespace, c, manifest.natives.filter(function (n) { return n.className === className; }));
    }
    test.takeLog();
    // What run_sweep.py reads when the process has ended: the sweep ran to its end.
    test.note("done " + sweepCalls);
});
