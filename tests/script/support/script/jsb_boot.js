// The start-up script of the script tier. It gives the natives what the game's own boot script
// gives them (jsb.registerNativeRef and kin: the script side of the references that keep
// script values alive for native holders), and the assert helpers every case file uses:
//
//   testCase("name", function () { assertEq(actual, expected, "what"); });
//
// A failing case is reported with the file and line of the failing assertion (or of the
// exception it threw) and the run goes on with the next case. runningScene() and stagedNode(scene)
// set up what most cases act on: a running scene and nodes in it.
var jsb = jsb || {};

(function () {
    // Each owner keeps its targets in a hidden array; one registration, one entry.
    function refsOf(owner, create) {
        if (owner === null || (typeof owner !== "object" && typeof owner !== "function"))
            return null;
        if (!Object.prototype.hasOwnProperty.call(owner, "__nativeRefs")) {
            if (!create)
                return null;
            Object.defineProperty(owner, "__nativeRefs", {value: [], enumerable: false, writable: true});
        }
        return owner.__nativeRefs;
    }
    jsb.registerNativeRef = function (owner, target) {
        var refs = refsOf(owner, true);
        if (refs && target !== undefined && target !== null)
            refs.push(target);
    };
    jsb.unregisterNativeRef = function (owner, target) {
        var refs = refsOf(owner, false);
        if (!refs)
            return;
        var index = refs.indexOf(target);
        if (index >= 0)
            refs.splice(index, 1);
    };
    jsb.unregisterAllNativeRefs = function (owner) {
        var refs = refsOf(owner, false);
        if (refs)
            refs.length = 0;
    };
    jsb.nativeRefCount = function (owner, target) {
        var refs = refsOf(owner, false) || [];
        return refs.filter(function (t) { return target === undefined || t === target; }).length;
    };
})();

function AssertionError(message, where) {
    this.message = message;
    this.where = where;
}

// The first stack frame outside this file: the line of the assertion that failed.
function __testCallerLocation() {
    var lines = String(new Error().stack).split("\n");
    for (var i = 0; i < lines.length; i++) {
        var match = /@(.*):(\d+):\d+$/.exec(lines[i]);
        if (match && !/jsb_boot\.js$/.test(match[1]))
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

// A new scene made the running one and stepped one frame, so that what is added to it enters a
// running tree.
function runningScene() {
    var scene = new cc.Scene();
    test.runScene(scene);
    test.step(1);
    return scene;
}

// A new node added to `scene`.
function stagedNode(scene) {
    var node = new cc.Node();
    scene.addChild(node);
    return node;
}
