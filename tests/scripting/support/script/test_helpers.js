// The test-only helpers of the script tier, run after the shipped boot script (which gives the
// natives the script side of their references): the assert helpers every case file uses,
//
//   testCase("name", function () { assertEq(actual, expected, "what"); });
//
// where a failing case is reported with the file and line of the failing assertion (or of the
// exception it threw) and the run goes on with the next case; fixture(path), the full path of a
// file of the shared fixture folder (tests/fixtures); tempDir(), the folder test.writeFile writes
// into; uninitialisedSprite(); runningScene() and stagedNode(scene), which set up what most
// cases act on: a running scene and nodes in it; error(fn), the message of what fn throws;
// nearPixel(pixel, rgb), a read-back pixel checked against a colour; stepUntil(done, awaited), frames
// until work off the main thread has come back; and for the action cases play(node, action,
// seconds, frames), advance(seconds, frames), delay(t), duration(action) and blankFrame(x); for
// the soak cases churn(what, cycles, frames, make).
function AssertionError(message, where) {
    this.message = message;
    this.where = where;
}

// The first stack frame outside this file: the line of the assertion that failed.
function __testCallerLocation() {
    var lines = String(new Error().stack).split("\n");
    for (var i = 0; i < lines.length; i++) {
        var match = /@(.*):(\d+):\d+$/.exec(lines[i]);
        if (match && !/test_helpers\.js$/.test(match[1]))
            return {file: match[1], line: Number(match[2])};
    }
    return {file: "?", line: 0};
}

function __testShow(value) {
    if (typeof value === "string")
        return JSON.stringify(value);
    if (typeof value === "number" && value === 0 && 1 / value < 0)
        return "-0";
    try {
        var text = JSON.stringify(value);
        if (text !== undefined && typeof value === "object")
            return text;
    } catch (e) {
    }
    return String(value);
}

function fail(message) {
    throw new AssertionError(message, __testCallerLocation());
}

function assert(condition, message) {
    if (!condition)
        fail(message || "assertion failed");
}

// Same value (NaN equals NaN, 0 and -0 differ); arrays and plain objects compare by content.
function __testSame(actual, expected) {
    if (Object.is(actual, expected))
        return true;
    if (actual && expected && typeof actual === "object" && typeof expected === "object" &&
        Object.getPrototypeOf(actual) === Object.getPrototypeOf(expected) &&
        (Array.isArray(expected) || Object.getPrototypeOf(expected) === Object.prototype)) {
        var keys = Object.keys(expected);
        if (keys.length !== Object.keys(actual).length)
            return false;
        return keys.every(function (k) { return __testSame(actual[k], expected[k]); });
    }
    return false;
}

function assertEq(actual, expected, message) {
    if (!__testSame(actual, expected))
        fail((message ? message + ": " : "") + "expected " + __testShow(expected) + ", got " + __testShow(actual));
}

function assertNear(actual, expected, tolerance, message) {
    if (!(Math.abs(actual - expected) <= tolerance))
        fail((message ? message + ": " : "") + "expected " + expected + " +/- " + tolerance + ", got " + actual);
}

// Calls fn, which must throw; with expectedMessage, the error's message must be exactly it.
// Returns the error.
function assertThrows(fn, expectedMessage, message) {
    try {
        fn();
    } catch (e) {
        if (e instanceof AssertionError)
            throw e;
        if (expectedMessage !== undefined && String(e && e.message) !== expectedMessage)
            fail((message ? message + ": " : "") + "expected the error " + __testShow(expectedMessage) + ", got " +
                 __testShow(String(e && e.message)));
        return e;
    }
    fail((message ? message + ": " : "") + "expected an exception");
}

// The message of the exception fn must throw, for comparing with the native's report.
function error(fn) {
    return String(assertThrows(fn).message);
}

// The red, green and blue of a pixel read back from the view (test.readPixel), each within 2 of
// rgb's.
function nearPixel(pixel, rgb, what) {
    for (var i = 0; i < 3; i++) {
        if (Math.abs(pixel[i] - rgb[i]) > 2)
            fail((what || "pixel") + ": expected " + JSON.stringify(rgb) + ", got " + JSON.stringify(pixel));
    }
}

function testCase(name, body) {
    try {
        body();
        test.pass(name);
    } catch (e) {
        var where = e instanceof AssertionError ? e.where
                                                : {file: (e && e.fileName) || "?", line: (e && e.lineNumber) || 0};
        var text = e instanceof AssertionError ? e.message : String(e && e.name ? e.name + ": " + e.message : e);
        test.fail(where.file, where.line, name, text);
    }
}

// `scene` (a new cc.Scene when none is given) made the running one and stepped one frame, so that
// what is added to it enters a running tree.
function runningScene(scene) {
    scene = scene || new cc.Scene();
    test.runScene(scene);
    test.step(1);
    return scene;
}

// A sprite as its native constructor leaves it, before the boot script's _ctor initialises it.
function uninitialisedSprite() {
    Object.defineProperty(cc.Sprite.prototype, "_ctor", {value: function () {}, writable: true, configurable: true});
    try {
        return new cc.Sprite();
    } finally {
        delete cc.Sprite.prototype._ctor;
    }
}

// Steps frames until done() holds, for work of the engine's worker threads (background loads),
// the web view's process or a sound's end: how many frames that takes depends on how busy the
// machine is. Past the safety net (test.safetyNetSeconds() of wall-clock time) it fails the case,
// naming `awaited` and what seen() shows when given.
function stepUntil(done, awaited, seen) {
    var seconds = test.safetyNetSeconds();
    var deadline = Date.now() + seconds * 1000;
    while (!done()) {
        if (Date.now() > deadline)
            fail("awaited " + awaited + " for " + seconds + " s" + (seen ? "; seen: " + seen() : ""));
        test.step(1);
    }
}

// A new node added to `scene`.
function stagedNode(scene) {
    var node = new cc.Node();
    scene.addChild(node);
    return node;
}

var __testFixtures = new Error().fileName.replace(/scripting\/support\/script\/test_helpers\.js$/, "fixtures/");

// The full path of `path` in the shared fixture folder.
function fixture(path) {
    return __testFixtures + path;
}

// The folder (with its trailing slash) that test.writeFile writes into.
function tempDir() {
    return test.writeFile("temp_dir_probe.txt", "").replace(/temp_dir_probe\.txt$/, "");
}

// Runs the action on the node and moves the action's clock on by `seconds` in `frames` frames (the
// first frame of an action only starts its clock).
function play(node, action, seconds, frames) {
    node.runAction(action);
    test.step(1);
    advance(seconds, frames);
    return action;
}

// Moves the clock of the running actions on by `seconds`, in `frames` equal frames (one if not given).
function advance(seconds, frames) {
    frames = frames || 1;
    test.step(frames, seconds / frames);
}

// An 8 x 8 sprite frame at (x, 0) with no texture: enough for what only holds frames.
function blankFrame(x) {
    return cc.SpriteFrame.createWithTexture(null, {x: x, y: 0, width: 8, height: 8});
}

// A cc.DelayTime of t seconds: the plainest action to build composites from.
function delay(t) {
    return cc.DelayTime.create(t);
}

// An action's duration through the base class's native, which answers for whatever action the
// object is bound to (the chaining natives rebind an object to the action that wraps it).
function duration(action) {
    return cc.FiniteTimeAction.prototype.getDuration.call(action);
}

// What changed between two censuses (test.census()), one "name before -> after" each; the count of
// frames in flight is not a count of objects and is left out.
function censusChanges(before, after) {
    var names = Object.keys(before).concat(Object.keys(after).filter(function (name) {
        return !(name in before);
    }));
    return names.sort().filter(function (name) {
        return name !== "frames in flight" && (before[name] || 0) !== (after[name] || 0);
    }).map(function (name) {
        return name + " " + (before[name] || 0) + " -> " + (after[name] || 0);
    });
}

// A cp space with a floor and `count` balls standing 20 apart on it (every third one sunk into it),
// every fourth one held to the floor by a spring: {space, floor, pairs}, a pair {body, shape} and
// its spring if it has one.
function cpField(count) {
    var space = new cp.Space();
    space.setGravity({x: 0, y: -100});
    var ground = space.getStaticBody();
    var floor = space.addShape(new cp.SegmentShape(ground, {x: -10, y: 0}, {x: 20 * count + 10, y: 0}, 0));
    var pairs = [];
    for (var i = 0; i < count; i++) {
        var body = space.addBody(new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0})));
        body.setPosition({x: 20 * i, y: 4 + (i % 3)});
        var pair = {body: body, shape: space.addShape(new cp.CircleShape(body, 5, {x: 0, y: 0}))};
        if (i % 4 === 0)
            pair.spring = space.addConstraint(
                new cp.DampedSpring(body, ground, {x: 0, y: 0}, {x: 20 * i, y: 0}, 5, 10, 1));
        pairs.push(pair);
    }
    return {space: space, floor: floor, pairs: pairs};
}

// The soak cases' churn: `cycles` times, make(scene) fills a new scene pushed over the running one,
// `frames` frames run, the function make returned (if any) runs, and the scene is popped and
// dropped. The census after the first cycle (which fills the caches that outlive a scene: textures,
// programs, fonts) is the baseline each later cycle must return to, and the view must never have
// had more than two frames in flight. `newScene` makes the scene when a plain cc.Scene will not do.
function churn(what, cycles, frames, make, newScene) {
    // Twice: what one collection frees may let go of objects only the next one can collect.
    function settle() {
        for (var i = 0; i < 2; i++) {
            test.step(2);
            test.compactGC();
        }
        test.step(2);
    }
    function cycle() {
        var scene = newScene ? newScene() : cc.Scene.create();
        var done = make(scene);
        cc.director.pushScene(scene);
        test.step(frames);
        if (typeof done === "function")
            done();
        cc.director.popScene();
    }
    // The scenes are pushed over a running one: popping the only scene would end the director.
    if (!cc.director.getRunningScene())
        runningScene();
    // Each cycle's scene and objects live in the frame of its own call, which has returned before
    // the collection: a frame the engine compiled may keep a local past its last use.
    cycle();
    settle();
    var baseline = test.census();
    // The soak benchmark (bench/scripting/soak) runs the cases with the argument "memory": what the
    // process gains over the cycles after the first third (the allocators' own warm-up), per 1,000
    // frames, is printed for it.
    var measuring = test.arguments().indexOf("memory") >= 0;
    var resident = 0, firstFrame = 0, fault = null, warmUp = Math.max(2, Math.floor(cycles / 3));
    for (var i = 1; i < cycles; i++) {
        if (measuring && i === warmUp) {
            resident = test.residentBytes();
            firstFrame = cc.director.getTotalFrames();
        }
        cycle();
        settle();
        var now = test.census();
        var changes = censusChanges(baseline, now);
        if (changes.length && !fault)
            fault = what + ": after cycle " + (i + 1) + " of " + cycles + " the census differs from its baseline: " +
                    changes.slice(0, 12).join(", ") + (changes.length > 12 ? ", ..." : "");
        if (now["frames in flight"] > 2 && !fault)
            fault = what + ": " + now["frames in flight"] + " frames were in flight at once";
        // Measuring, the cycles go on to the end so that a leak's cost is measured too.
        if (fault && !measuring)
            fail(fault);
    }
    if (measuring && cycles > warmUp) {
        var gained = (test.residentBytes() - resident) / (cc.director.getTotalFrames() - firstFrame) * 1000;
        cc.log("soak memory: " + what.replace(/ /g, "-") + " " + Math.round(gained) + " " + Math.round(resident));
    }
    if (fault)
        fail(fault);
}

// The manifests the generator writes beside the bindings, one a module of classes: the core,
// extension and .ccbi reader classes on cc, the widgets, the video player and the web view on
// ccui, the studio classes on ccs, the skeleton nodes on sp, the audio engine, the 3D classes,
// navigation, the 3D physics classes and the 3D particle systems on jsb (the gl functions have a
// manifest of their own).
function bindingManifests() {
    ["engine", "engine_ui", "engine_studio", "engine_builder", "engine_skeleton", "engine_experimental_video",
     "engine_experimental_webView", "engine_extension", "engine_audioengine", "engine_3d", "engine_navmesh",
     "engine_physics3d", "engine_3d_extension"].forEach(function (name) {
        require("jsb_" + name + "_auto_manifest.js");
    });
    return [jsbManifest_engine, jsbManifest_engine_ui, jsbManifest_engine_studio,
            jsbManifest_engine_experimental_video, jsbManifest_engine_experimental_webView,
            jsbManifest_engine_extension, jsbManifest_engine_audioengine, jsbManifest_engine_builder,
            jsbManifest_engine_skeleton, jsbManifest_engine_3d, jsbManifest_engine_navmesh,
            jsbManifest_engine_physics3d, jsbManifest_engine_3d_extension];
}

// The core manifest's classes below the native class `native` (itself included), in registration
// order, each with the argument kinds of its create's forms (none without a create): the lists
// of "every transition" and "every ease" the cases try.
function manifestClassesBelow(native) {
    require("jsb_engine_auto_manifest.js");
    var byPrototype = new Map();
    jsbManifest_engine.classes.forEach(function (c) { byPrototype.set(c.prototype, c); });
    var creates = new Map();
    jsbManifest_engine.natives.forEach(function (n) {
        if (n.isStatic && n.name === "create")
            creates.set(n.className, n.forms);
    });
    return jsbManifest_engine.classes.filter(function (c) {
        for (var p = c; p; p = byPrototype.get(p.parent)) {
            if (p.native === native)
                return true;
        }
        return false;
    }).map(function (c) { return {name: c.className, creates: creates.get(c.className) || []}; });
}
