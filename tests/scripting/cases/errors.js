// Errors at the script boundary: an exception thrown by a script called from native code is
// logged with its file and line and the frame goes on; a native that fails leaves an error the
// calling script can catch.

var thisFile = new Error().fileName;

var scene = runningScene();

function logHas(log, text) {
    assert(log.indexOf(text) >= 0, "the log should contain " + JSON.stringify(text) + " but is:\n" + log);
}

testCase("an exception in a schedule callback is logged with file and line; the frame goes on", function () {
    var thrower = new cc.Node();
    var counter = new cc.Node();
    scene.addChild(thrower);
    scene.addChild(counter);
    var calls = 0;
    var line = new Error().lineNumber + 1;
    thrower.schedule(function () { throw new Error("boom in a schedule"); });
    counter.schedule(function () { calls++; });
    test.captureLog();
    test.step(3);
    var log = test.takeLog();
    logHas(log, thisFile + ":" + line + ":Error: boom in a schedule");
    // A timer's first frame only starts its clock.
    assertEq(log.split("boom in a schedule").length - 1, 2, "thrown in each frame");
    assertEq(calls, 2, "the other callback ran in the same frames");
    thrower.removeFromParent();
    counter.removeFromParent();
});

testCase("an exception in a touch handler is logged and the next listener still gets the touch", function () {
    var first = cc.EventListenerTouchOneByOne.create();
    var second = cc.EventListenerTouchOneByOne.create();
    var secondBegan = 0;
    var line = new Error().lineNumber + 1;
    first.onTouchBegan = function () { throw new TypeError("bad touch handler"); };
    second.onTouchBegan = function () { secondBegan++; return true; };
    test.addListener(first, 1);
    test.addListener(second, 2);
    test.captureLog();
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, 5, 5);
    test.touch(cc.EventTouch.EventCode.ENDED, 1, 5, 5);
    var log = test.takeLog();
    logHas(log, thisFile + ":" + line + ":TypeError: bad touch handler");
    assertEq(secondBegan, 1);
    test.removeListener(first);
    test.removeListener(second);
});

testCase("an exception in an onEnter override is logged; the node still enters natively", function () {
    var node = new cc.Node();
    var line = new Error().lineNumber + 1;
    node.onEnter = function () { throw new Error("enter failed"); };
    test.captureLog();
    scene.addChild(node);
    var log = test.takeLog();
    logHas(log, thisFile + ":" + line + ":Error: enter failed");
    assertEq(node.isRunning(), true);
    assertEq(node.nativeEnterCount(), 1);
    node.removeFromParent();
});

testCase("natives that refuse leave an error the script catches", function () {
    var cases = [
        [function () { __getOS(1); }, "Invalid number of arguments in __getOS"],
        [function () { __getPlatform("x"); }, "Invalid number of arguments in __getPlatform"],
        [function () { __getVersion(1, 2); }, "Invalid number of arguments in __getVersion"],
        [function () { __cleanScript(); }, "Invalid number of arguments in JSB_cleanScript"],
        [function () { __cleanScript(1); }, "Error js file in clean script"],
        [function () { __restartVM(1); }, "wrong number of arguments: 1, was expecting 0"],
        [function () { executeScript("returns_value.js", "debug"); }, "Invalid global object: debug"],
        [function () { cc.EventListenerMouse.create(1); }, "wrong number of arguments: 1, was expecting 0"],
        [function () { cc.registerTargetedDelegate(1, true); }, "wrong number of arguments: 2, was expecting 3"],
        [function () { cc.ComponentJS.create("a.js", "b.js"); }, "js_engine_ComponentJS_create : wrong number of arguments"],
        [function () { cc.Node.prototype.onEnter.call({}); }, "js_engine_Node_onEnter : Invalid Native Object"],
        [function () { test.scheduler().unschedule(1); }, "wrong number of arguments: 1, was expecting 2"],
    ];
    cases.forEach(function (c) {
        var caught = assertThrows(c[0], c[1]);
        assert(caught instanceof Error, "an Error object for " + c[1]);
    });
    // The script that caught them goes on normally.
    assertEq(__getOS(), "iOS");
});

testCase("a refusing native logs the failure line with its source file and function", function () {
    test.captureLog();
    try {
        cc.Node.prototype.cleanup.call(5);
    } catch (e) {
    }
    var log = test.takeLog();
    logHas(log, "jsb: ERROR: File ScriptingCoreEvents: Line: ");
    logHas(log, "Function: js_engine_Node_cleanup\njs_engine_Node_cleanup : Invalid Native Object");
});

testCase("require: the file's own exception reaches the caller; missing files fail catchably", function () {
    var e = assertThrows(function () { require("throws.js"); }, "thrown by the fixture");
    assertEq(fixtureThrowsRan, true);
    assert(/throws\.js$/.test(e.fileName), "the error comes from the fixture: " + e.fileName);
    assertThrows(function () { require("no_such_file.js"); }, "Error running script: no_such_file.js");
    test.captureLog();
    assertThrows(function () { require("syntax_error.js"); }, "Error running script: syntax_error.js");
    logHas(test.takeLog(), "syntax_error.js:2:SyntaxError:");
});

testCase("log writes its argument as text, format characters included", function () {
    test.captureLog();
    log("100% sure: %s %d \u00e9");
    log();
    logHas(test.takeLog(), "100% sure: %s %d \u00e9\n");
});
