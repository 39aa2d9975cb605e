// Timelines and timeline actions from scripts: frames held in order, animation ranges both ways,
// the play forms, and the callbacks into script while the action runs on a node.

testCase("an action timeline made by create or new starts with the engine's defaults", function () {
    [ccs.ActionTimeline.create(), new ccs.ActionTimeline()].forEach(function (action, i) {
        assert(action instanceof cc.Action, "an action (" + i + ")");
        assertEq([action.getTimeSpeed(), action.isPlaying(), action.getTimelines(), action.init()], [1, false, [], true],
                 "defaults (" + i + ")");
    });
    assertEq([ccs.ActionTimelineData.create(7).getActionTag(), new ccs.ActionTimelineData().getActionTag()], [7, 0],
             "the data's action tag");
    assertEq(error(function () { ccs.ActionTimelineData.create(); }),
             "js_engine_studio_ActionTimelineData_create : wrong number of arguments");
    test.captureLog();
    assertEq(error(function () { ccs.ActionTimelineData.create("x"); }),
             "js_engine_studio_ActionTimelineData_create : Error processing arguments");
    test.takeLog();
});

testCase("animation ranges go in and out as plain objects; the first of a name stays", function () {
    var action = ccs.ActionTimeline.create();
    action.addAnimationInfo({name: "walk", startIndex: 0, endIndex: 10});
    action.addAnimationInfo({name: "walk", startIndex: 4, endIndex: 6});
    assertEq(action.isAnimationInfoExists("walk"), true, "stored");
    var info = action.getAnimationInfo("walk");
    assertEq(info, {name: "walk", startIndex: 0, endIndex: 10}, "the first record of the name");
    assert(info !== action.getAnimationInfo("walk"), "each read is a new object");
    test.captureLog();
    [{name: "run", startIndex: 0}, {name: "run", startIndex: NaN, endIndex: 3}, "run", null].forEach(function (bad) {
        assertEq(error(function () { action.addAnimationInfo(bad); }),
                 "js_engine_studio_ActionTimeline_addAnimationInfo : Error processing arguments", JSON.stringify(bad));
    });
    assertEq(error(function () { action.isAnimationInfoExists(); }),
             "js_engine_studio_ActionTimeline_IsAnimationInfoExists : wrong number of arguments: 0, was expecting 1");
    test.takeLog();
    assertEq(action.isAnimationInfoExists("run"), false, "a refused record is not stored");
    action.removeAnimationInfo("walk");
    assertEq(action.isAnimationInfoExists("walk"), false, "removed");
});

testCase("gotoFrameAndPlay reaches its four forms; anything else is a wrong count", function () {
    var action = ccs.ActionTimeline.create();
    action.setDuration(40);
    [[[0], [0, 40, 0]], [[2, false], [2, 40, 2]], [[1, 30, true], [1, 30, 1]], [[0, 30, 10, true], [0, 30, 10]]]
        .forEach(function (row) {
            action.gotoFrameAndPlay.apply(action, row[0]);
            assertEq([action.getStartFrame(), action.getEndFrame(), action.getCurrentFrame()], row[1],
                     "gotoFrameAndPlay(" + row[0] + ")");
            assertEq(action.isPlaying(), true, "playing after (" + row[0] + ")");
        });
    action.setCurrentFrame(35);
    assertEq(action.getCurrentFrame(), 10, "outside the played range the current frame stays");
    [[], [0, 1, 2, true, 5], [NaN]].forEach(function (args) {
        assertEq(error(function () { action.gotoFrameAndPlay.apply(action, args); }),
                 "js_engine_studio_ActionTimeline_gotoFrameAndPlay : wrong number of arguments", JSON.stringify(args));
    });
    test.captureLog();
    assertEq(error(function () { action.setTimeSpeed(NaN); }),
             "js_engine_studio_ActionTimeline_setTimeSpeed : Error processing arguments");
    assertEq(error(function () { action.play({}, true); }),
             "js_engine_studio_ActionTimeline_play : Error processing arguments");
    assertEq(error(function () { action.addTimeline(3); }),
             "js_engine_studio_ActionTimeline_addTimeline : Error processing arguments");
    assertEq(error(function () { action.addTimeline({}); }), "Invalid Native Object");
    test.takeLog();
    assertEq(action.getTimeSpeed(), 1, "nothing changed");
});

testCase("timelines hold their frames in order and hand them their node and action", function () {
    var timeline = ccs.Timeline.create();
    var a = ccs.PositionFrame.create(), b = ccs.EventFrame.create(), c = new ccs.ScaleFrame();
    a.setFrameIndex(0);
    b.setFrameIndex(5);
    c.setFrameIndex(0);
    timeline.addFrame(a);
    timeline.addFrame(b);
    timeline.insertFrame(c, 0);
    var frames = timeline.getFrames();
    assert(frames[0] === c && frames[1] === a && frames[2] === b, "insertFrame at 0 puts the frame first");
    assert(frames[2] instanceof ccs.EventFrame, "each frame as its own kind");
    assert(a.getTimeline() === timeline, "a frame's timeline is the timeline's own script object");
    var node = new cc.Node();
    timeline.setNode(node);
    assert(timeline.getNode() === node && frames.every(function (f) { return f.getNode() === node; }),
           "the node reaches every frame");
    timeline.setActionTag(12);
    var copy = timeline.clone();
    assert(copy !== timeline && copy instanceof ccs.Timeline, "a new timeline");
    assertEq([copy.getActionTag(), copy.getFrames().length], [12, 3], "with the tag and a clone of every frame");
    assert(copy.getFrames()[0] !== c, "the frames are clones");
    timeline.removeFrame(a);
    assertEq(timeline.getFrames().length, 2, "removed");

    var action = ccs.ActionTimeline.create();
    action.addTimeline(timeline);
    action.addTimeline(timeline);
    assert(timeline.getActionTimeline() === action, "the timeline's action is the action's script object");
    assertEq(action.getTimelines().length, 1, "a timeline added twice is listed once");
    test.captureLog();
    assertEq(error(function () { timeline.insertFrame({}, 0); }), "Invalid Native Object");
    assertEq(error(function () { timeline.insertFrame(a, "x"); }),
             "js_engine_studio_Timeline_insertFrame : Error processing arguments");
    assertEq(error(function () { timeline.insertFrame(a); }),
             "js_engine_studio_Timeline_insertFrame : wrong number of arguments: 1, was expecting 2");
    test.takeLog();
});

// An action over one timeline of `duration` frames on a node of a running scene, with an event
// frame "hit" at frame 5.
function runningTimeline(duration) {
    var node = stagedNode(runningScene());
    var action = ccs.ActionTimeline.create();
    var timeline = ccs.Timeline.create();
    action.addTimeline(timeline);
    var event = ccs.EventFrame.create();
    event.setEvent("hit");
    event.setFrameIndex(5);
    timeline.addFrame(event);
    timeline.setNode(node);
    action.setDuration(duration);
    return {node: node, action: action};
}

testCase("the callbacks run with the action as this while it plays, and are replaced and removed", function () {
    var run = runningTimeline(20);
    var action = run.action;
    var calls = [];
    action.setFrameEventCallFunc(function (frame) {
        calls.push(["event", this === action, frame instanceof ccs.EventFrame && frame.getEvent()]);
    });
    action.addFrameEndCallFunc(10, "k", function () { calls.push(["f"]); });
    action.addFrameEndCallFunc(10, "k", function () { calls.push(["g", this === action]); });
    action.addFrameEndCallFunc(10, "k", null);
    action.addFrameEndCallFunc(12, "gone", function () { calls.push(["removed"]); });
    action.removeFrameEndCallFunc(12, "gone");
    action.setLastFrameCallFunc(function () { calls.push(["last"]); });
    action.addAnimationInfo({name: "all", startIndex: 0, endIndex: 20});
    action.setAnimationEndCallFunc("all", function () { calls.push(["end"]); });
    action.setAnimationEndCallFunc("none", function () { calls.push(["never"]); });
    run.node.runAction(action);
    action.gotoFrameAndPlay(0, 20, false);
    test.step(1);
    advance(25 / 60, 25);
    assertEq(calls, [["event", true, "hit"], ["g", true], ["end"], ["last"]], "in the order the frames were reached");

    calls = [];
    action.setFrameEventCallFunc(null);
    action.clearLastFrameCallFunc();
    action.clearFrameEndCallFuncs();
    action.gotoFrameAndPlay(0, 20, false);
    advance(25 / 60, 25);
    assertEq(calls, [], "cleared callbacks run no more");
});

testCase("a throwing callback is reported while the animation goes on", function () {
    var run = runningTimeline(30);
    var action = run.action;
    var ends = [];
    action.setFrameEventCallFunc(function () { throw new Error("frame event failed"); });
    action.addFrameEndCallFunc(20, "after", function () { ends.push(action.getCurrentFrame()); });
    run.node.runAction(action);
    action.gotoFrameAndPlay(0, 30, false);
    test.captureLog();
    test.step(1);
    advance(25 / 60, 25);
    var log = test.takeLog();
    assert(/frame event failed/.test(log), "the error was reported: " + log);
    assertEq(ends, [20], "the frames after it were still played");
    assertEq(action.isPlaying(), true, "still playing");
});
