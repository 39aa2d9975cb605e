// __restartVM: the director restarts at its next pass and its restart event resets the script
// runtime; the start-up sequence then runs again (jsb_prepare.js, the register functions, the
// boot script, this file), with no script state and no native object of the first run left.
// This file therefore runs twice: test.startCount() tells which run it is.

var componentEvents = [];

if (test.startCount() === 1) {
    test.expectStarts(2);
    testCase("a restart is requested by __restartVM and carried out after it returns", function () {
        test.mark("refs", test.liveRefs());
        test.mark("proxies", test.proxyCount());
        test.mark("roots", test.rootCount());
        firstRunGlobal = "from the first run";

        // One of everything that holds native objects or script values.
        var scene = new cc.Scene();
        test.runScene(scene);
        test.step(1);
        var node = new cc.Node();
        scene.addChild(node);
        node.schedule(function () {});
        node.update = function () {};
        node.scheduleUpdate();
        node.addComponent(cc.ComponentJS.create("component_basic.js"));
        var hooked = new test.TestObject(1);
        hooked.retain();
        hooked._hook = new jsb.FinalizeHook(hooked);
        test.unroot(hooked);
        keepHooked = hooked;
        var listener = cc.EventListenerTouchOneByOne.create();
        listener.onTouchBegan = function () { return true; };
        test.addListener(listener, 1);
        cc.registerTargetedDelegate(1, true, {onTouchBegan: function () {}});
        cc.registerStandardDelegate(node);
        test.scheduler().schedule(function () {}, {}, 0, 4294967294, 0, false, "k");
        test.scheduler().scheduleCallbackForTarget({}, function () {}, 0);
        test.scheduler().scheduleUpdateForTarget({update: function () {}}, 0, false);

        assertEq(__restartVM(), undefined);
        assertEq(firstRunGlobal, "from the first run", "nothing happens inside the call");
    });
    test.runFrames(2);
} else {
    testCase("the start-up sequence ran again", function () {
        assertEq(test.startCount(), 2);
        assertEq(typeof firstRunGlobal, "undefined", "script state of the first run");
        assertEq(typeof keepHooked, "undefined");
        assertEq(typeof cc.Class.extend, "function", "jsb_prepare.js ran");
        assertEq(typeof jsb.registerNativeRef, "function", "the boot script ran");
        assertEq(typeof __restartVM, "function", "registerDefaultClasses ran");
        assertEq(typeof cc.Node, "function", "the module register functions ran");
    });
    testCase("nothing of the first run is left", function () {
        test.step(1);
        forceGC();
        assertEq(test.TestObject.live(), 0, "the object kept by its finalize hook was released");
        assertEq(test.proxyCount(), test.marked("proxies"), "proxy records");
        assertEq(test.rootCount(), test.marked("roots"), "held script values");
        assertEq(test.liveRefs(), test.marked("refs"), "engine objects");
    });
}
