// A restart of the script runtime with the generated bindings: the register functions run again
// for the new global context, and what the first run left with the engine (a function queued on
// the scheduler, listeners with script callbacks, script subclasses in the running scene, a parsed
// property file) neither runs into the old context nor outlives it; the namespace functions and the
// classes written by hand are there again too. This file runs twice.

if (test.startCount() === 1) {
    test.expectStarts(2);
    testCase("the first run leaves callbacks, subclasses and files with the engine, then restarts", function () {
        test.mark("refs", test.liveRefs());
        test.mark("pClampLength", cc.pClamp.length);
        var scene = cc.Scene.create();
        test.runScene(scene);
        test.step(1);
        var Mover = cc.Node.extend({ctor: function () { this._super(); this.moved = 0; },
                                    update: function () { this.moved++; }});
        var mover = new Mover();
        scene.addChild(mover);
        mover.setOnExitCallback(function () { firstRunExits = (typeof firstRunExits === "number" ? firstRunExits : 0) + 1; });
        cc.Director.getInstance().getEventDispatcher().addCustomListener("after_restart", function () {
            firstRunHeard = true;
        });
        test.writeFile("restart/state.material", "material m\n{\n    a = 1\n}\n");
        keepProperties = cc.Properties.createNonRefCounted("restart/state.material");
        assert(keepProperties instanceof cc.Properties);
        // Runs at the end of the next scheduler update, which comes after the restart.
        cc.Director.getInstance().getScheduler().performFunctionInMainThread(function () {
            lateFunctionRan = true;
        });
        // The runtime closes the store, so the next run opens its file anew: with the file gone,
        // it starts from an empty one instead of reading the first run's pairs from the old one.
        var files = cc.FileUtils.getInstance();
        sys.localStorage.setItem("run", "first");
        assertEq(files.removeFile(files.getWritablePath() + "jsb.sqlite"), true);
        assertEq(__restartVM(), undefined);
    });
    test.runFrames(2);
} else {
    testCase("the classes are registered again and answer as before", function () {
        assertEq(test.startCount(), 2);
        assertEq(typeof keepProperties, "undefined", "script state of the first run");
        var node = new cc.Node();
        node.setTag(5);
        assertEq(node.getTag(), 5);
        assertEq(cc.Node.prototype._className, "Node");
        assert(cc.Node.extend === cc.Class.extend, "the extend snippets ran again");
        assertEq(Object.getPrototypeOf(cc.Scene.prototype), cc.Node.prototype);
        assertEq(error(function () { cc.Node.prototype.getTag(); }), "js_engine_Node_getTag : Invalid Native Object");
    });
    testCase("nothing of the first run calls into the new context or is left", function () {
        test.step(2);
        assertEq(typeof lateFunctionRan, "undefined", "the function queued before the restart did not run here");
        assertEq(typeof firstRunExits, "undefined");
        cc.Director.getInstance().getEventDispatcher().dispatchEvent(new cc.EventCustom("after_restart"));
        assertEq(typeof firstRunHeard, "undefined", "the first run's listener is gone");
        test.step(1);
        forceGC();
        assertEq(test.liveRefs(), test.marked("refs"), "engine objects");
    });
    testCase("the store was closed with the first run and opened again", function () {
        var files = cc.FileUtils.getInstance();
        assertEq(files.isFileExist(files.getWritablePath() + "jsb.sqlite"), true);
        assertEq(sys.localStorage.getItem("run"), null);
    });
    testCase("the API is the same after a restart", function () {
        assertEq(cc.pClamp.length, test.marked("pClampLength"));
        assertEq(cc.pAdd({x: 1, y: 2}, {x: 3, y: 4}), {x: 4, y: 6});
        assertEq(typeof cc.math.quatMultiply, "function");
        assertEq(typeof jsb.PolygonInfo, "function");
        assertEq(typeof cc.Sequence.create, "function");
        assertEq(new jsb.PolygonInfo().getVertCount(), 0);
        var node = new cc.Node();
        node.setPosition(2, 3);
        assertEq(node.getPosition(), {x: 2, y: 3});
    });
}
