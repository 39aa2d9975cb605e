// Skeleton nodes from scripts: construction and refusals, nodes without a skeleton, the runtime's
// records as fresh plain objects (bones with their parent chains, slots, attachments, track
// entries during a mix), track control with its index checks, the listeners in the order the
// animation state reports, a start listener that takes the entry being started, an end listener
// that takes its node away, what they hold across compacting collections, and the pixels of a
// playing skeleton.

var JSON_FILE = fixture("skeleton/hero.json"), ATLAS = fixture("skeleton/hero.atlas");

// Page textures are made with the view's GL context.
test.openGLView();

function hero() {
    return sp.SkeletonAnimation.create(JSON_FILE, ATLAS);
}

testCase("constructors and create: the file forms, NaN scales and other counts refused", function () {
    assertEq(new sp.Skeleton().getSkeleton(), null, "a node without files has no skeleton");
    assertEq(new sp.SkeletonAnimation().getState(), null, "nor an animation state");
    assertEq(new sp.Skeleton(JSON_FILE, ATLAS).getSkeleton().boneCount, 6, "two files");
    assertEq(new sp.SkeletonAnimation(JSON_FILE, ATLAS, 2).getState().trackCount, 0, "and a scale");
    assert(sp.SkeletonAnimation.create(JSON_FILE, ATLAS, 0.5) instanceof sp.SkeletonAnimation, "create");
    [[function () { new sp.Skeleton(JSON_FILE); }, "js_engine_skeleton_SkeletonRenderer_constructor"],
     [function () { new sp.SkeletonAnimation(JSON_FILE, ATLAS, NaN); }, "js_engine_skeleton_SkeletonAnimation_constructor"],
     [function () { sp.Skeleton.create(JSON_FILE, ATLAS, NaN); }, "js_engine_skeleton_SkeletonRenderer_createWithFile"],
     [function () { sp.SkeletonAnimation.create(JSON_FILE); }, "js_engine_skeleton_SkeletonAnimation_createWithFile"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1] + " : wrong number of arguments");
    });
    test.captureLog();
    assertEq(sp.Skeleton.create(JSON_FILE, "missing.atlas"), null, "files that do not read");
    test.takeLog();
    assertEq([typeof sp.SkeletonAnimation.extend, typeof sp.Skeleton.extend], ["function", "undefined"]);
    var Sub = sp.SkeletonAnimation.extend({ctor: function () { this._super(JSON_FILE, ATLAS); }});
    assertEq(new Sub().getSkeleton().slotCount, 6, "a subclass's ctor loads the files");
});

testCase("the natives over records without a script form always refuse", function () {
    var node = hero();
    test.captureLog();
    [["setTrackStartListener", [null, function () {}]], ["setTrackEndListener", [null, function () {}]],
     ["setTrackCompleteListener", [null, function () {}]], ["setTrackEventListener", [null, function () {}]],
     ["onTrackEntryEvent", [0, 0, null, 0]], ["onAnimationStateEvent", [0, 0, null, 0]]].forEach(function (c) {
        assertEq(error(function () { node[c[0]].apply(node, c[1]); }),
                 "js_engine_skeleton_SkeletonAnimation_" + c[0] + " : Error processing arguments", c[0]);
    });
    assertEq(error(function () { node.initWithData(null); }),
             "js_engine_skeleton_SkeletonRenderer_initWithData : Error processing arguments");
    assertEq(error(function () { node.initWithData(); }),
             "js_engine_skeleton_SkeletonRenderer_initWithData : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { node.setTrackEndListener(null); }),
             "js_engine_skeleton_SkeletonAnimation_setTrackEndListener : wrong number of arguments: 1, was expecting 2");
    var Sub = sp.SkeletonAnimation.extend({ctor: function () { this._super(JSON_FILE, ATLAS, NaN); }});
    assertEq(error(function () { new Sub(); }), "js_engine_skeleton_SkeletonAnimation_ctor : wrong number of arguments");
    test.takeLog();
});

testCase("a node without a skeleton refuses what needs one and answers the rest", function () {
    var empty = new sp.SkeletonAnimation();
    [["setToSetupPose", []], ["updateWorldTransform", []], ["setSkin", ["alt"]], ["setAttachment", ["red", "red"]],
     ["drawSkeleton", [{}, 0]]].forEach(function (c) {
        var native = "js_engine_skeleton_SkeletonRenderer_" + c[0];
        assertEq(error(function () { empty[c[0]].apply(empty, c[1]); }), native + " : the native object is not initialised",
                 c[0]);
    });
    assertEq([empty.findBone("body"), empty.findSlot("red"), empty.getAttachment("red", "red"), empty.getCurrent()],
             [null, null, null, null], "lookups find nothing");
    test.captureLog();
    assertEq(empty.setAnimation(0, "walk", true), null, "no animation to set");
    test.takeLog();
    empty.setTimeScale(2);
    empty.update(0.5);
    empty.clearTracks();
    assertEq(empty.getTimeScale(), 2, "settings and steps work");
});

testCase("bones, slots and attachments as fresh objects", function () {
    var node = hero();
    var skeleton = node.getSkeleton();
    assertEq([skeleton.boneCount, skeleton.slotCount, skeleton.flipX], [6, 6, 0], "the skeleton's counts");
    var lower = node.findBone("lower");
    var chain = [];
    for (var bone = lower; bone; bone = bone.parent)
        chain.push(bone.data.name);
    assertEq(chain, ["lower", "upper", "body", "root"], "the chain up to the root");
    assertEq(node.findBone("root").parent, undefined, "the root has no parent");
    assertEq(lower.data.parent.name, "upper", "definitions chain too");
    assertEq(Object.keys(lower).slice(0, 3), ["data", "parent", "x"], "in table order");
    var again = node.findBone("lower");
    assert(again !== lower, "a new object on every call");
    assertEq(JSON.stringify(again), JSON.stringify(lower), "with equal values");
    lower.x = 1000;
    assertEq(node.findBone("lower").x, again.x, "a snapshot: writing it changes nothing");
    assertEq(node.findBone("nobody"), null);

    var slot = node.findSlot("green");
    assertEq([slot.data.name, slot.attachment.name, slot.bone.data.name, slot.data.boneData.name],
             ["green", "green", "body", "body"]);
    assert(node.setAttachment("green", ""), "cleared");
    var bare = node.findSlot("green");
    assertEq([bare.attachment, bare.data.attachmentName], [null, "green"], "no attachment shown, the setup one kept");
    assertEq(node.getAttachment("red", "red").name, "red");
    assertEq(node.getAttachment("red", "nothing"), null);
    assertEq(error(function () { node.getAttachment("red"); }), "wrong number of arguments: 1, was expecting 2");
    node.setDebugSolots(true);
    node.setDebugBones(false);
    assertEq([node.getDebugSlotsEnabled(), node.getDebugBonesEnabled()], [true, false], "the short-named switches");
});

testCase("tracks: entries, the default track, unknown names and refused indexes", function () {
    var node = hero();
    var entry = node.setAnimation(0, "walk", true);
    assertEq(entry.animation.name, "walk");
    assert(entry.animation.timelineCount > 1 && typeof entry.animation.timelines.type === "number",
           "timelines is the first timeline alone");
    assertEq([entry.next, entry.previous], [undefined, undefined], "nothing queued, nothing mixing out");
    assertEq(node.getCurrent().animation.name, "walk", "track 0 by default");
    assertEq(node.getCurrent(3), null, "beyond the track count");
    assertEq(node.addAnimation(1, "idle", false).delay, 0, "three arguments queue with no delay");
    assertEq(node.getState().trackCount, 2, "the track array grew to the index");
    test.captureLog();
    assertEq(node.setAnimation(0, "nope", true), null, "an unknown name");
    assert(String(test.takeLog()).indexOf("Skeleton: Animation not found: nope") >= 0, "is logged");
    test.captureLog();
    [[function () { node.setAnimation(-1, "walk", true); }, "Error processing arguments"],
     [function () { node.addAnimation(1e9, "walk", true, 0); }, "Error processing arguments"],
     [function () { node.setAnimation(2147483647, "walk", true); }, "Error processing arguments"],
     [function () { node.setAnimation(1024, "walk", true); }, "Error processing arguments"],
     [function () { node.getCurrent(-1); }, "Error processing arguments"],
     [function () { node.clearTrack(-1); }, "js_engine_skeleton_SkeletonAnimation_clearTrack : Error processing arguments"],
     [function () { node.clearTrack(0, 1); },
      "js_engine_skeleton_SkeletonAnimation_clearTrack : wrong number of arguments: 2, was expecting 0"],
     [function () { node.setAnimation(0, "walk"); }, "wrong number of arguments: 2, was expecting 3"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
    assertEq(node.getState().trackCount, 2, "no refused index reached the runtime");
    assertEq(node.setAnimation(1023, "idle", false).animation.name, "idle", "the last index taken");
    assertEq(node.getState().trackCount, 1024);
    node.clearTrack();
    assertEq(node.getCurrent(), null, "clearTrack clears track 0 by default");
});

testCase("a mix links the two entries both ways; the conversion stops where the chain turns back", function () {
    var scene = runningScene();
    var node = hero();
    scene.addChild(node);
    node.setMix("walk", "idle", 0.5);
    node.setAnimation(0, "walk", false);
    advance(0.1, 2);
    node.setAnimation(0, "idle", false);
    advance(0.1, 2);
    var current = node.getCurrent();
    assertEq(current.animation.name, "idle");
    assertEq(current.previous.animation.name, "walk", "the entry mixing out");
    assertEq(current.previous.next, undefined, "its link back to the incoming entry is cut");
    assert(current.mixDuration > 0, "mixing");
    scene.removeChild(node);
});

testCase("listeners are called in order, with their node as this, and a throwing one is reported", function () {
    var scene = runningScene();
    var node = hero();
    var calls = [];
    node.setStartListener(function (track) { calls.push(["start", track, this === node]); });
    node.setEndListener(function (track) { calls.push(["end", track]); });
    node.setCompleteListener(function (track, loops) { calls.push(["complete", track, loops]); });
    node.setEventListener(function (track, event) {
        calls.push(["event", track, event.data.name, event.intValue, event.stringValue]);
    });
    scene.addChild(node);
    var duration = node.setAnimation(0, "walk", false).animation.duration;
    node.addAnimation(0, "idle", false, 0);
    advance(duration + 0.5, 40);
    var names = calls.map(function (c) { return c[0]; });
    assertEq(calls[0], ["start", 0, true], "the first track starts first, this is the node");
    assertEq(calls.filter(function (c) { return c[0] === "event"; }).slice(0, 3),
             [["event", 0, "step", 1, "light"], ["event", 0, "step", 3, "heavy"], ["event", 0, "land", 0, null]],
             "keyed events, their values defaulting to the definition's, in time order");
    var complete = names.indexOf("complete"), end = names.indexOf("end"), second = names.indexOf("start", 1);
    assert(complete > 0 && end > complete && second > end, "walk completes and ends before idle starts: " + names);
    assertEq(calls[complete], ["complete", 0, 1], "track index and loop count");

    // Anything but a function clears a listener; a throwing one does not stop the animation.
    [5, null, undefined].forEach(function (value) { node.setStartListener(value); });
    node.setCompleteListener(function () { throw new Error("listener trouble"); });
    calls = [];
    test.captureLog();
    node.setAnimation(0, "idle", true);
    advance(4.5, 40);
    var log = String(test.takeLog());
    assert(log.indexOf("listener trouble") >= 0, "the exception is reported");
    assertEq(calls.filter(function (c) { return c[0] === "start"; }), [], "the start listener is cleared");
    assert(calls.filter(function (c) { return c[0] === "event"; }).length === 0 && node.getCurrent().time > 4,
           "the animation went on");
    scene.removeChild(node);
});

testCase("an end listener that clears or refills the tracks is told once per entry", function () {
    var scene = runningScene();
    var node = hero();
    var ends = [];
    node.setEndListener(function (track) {
        ends.push(track);
        node.clearTracks();
    });
    scene.addChild(node);
    var duration = node.setAnimation(0, "walk", false).animation.duration;
    advance(duration + 0.5, 40);
    assertEq(ends, [0], "the entry that ran out");
    assertEq(node.getCurrent(), null);
    node.setAnimation(0, "idle", true);
    node.setAnimation(1, "walk", true);
    ends = [];
    node.clearTracks();
    assertEq(ends, [0, 1], "each track's entry once");
    node.setEndListener(function () { node.setAnimation(0, "idle", true); });
    node.setAnimation(0, "walk", false);
    advance(duration + 0.5, 40);
    assertEq(node.getCurrent().animation.name, "idle", "what the end listener set plays on");
    scene.removeChild(node);
});

testCase("setAnimation answers null when a start listener took its entry", function () {
    var scene = runningScene();
    var node = hero();
    scene.addChild(node);
    // What the start listener does, and whether the entry is still there to answer.
    [[function () { node.clearTracks(); }, null],
     [function () { node.clearTrack(0); }, null],
     [function () { node.setStartListener(null); node.setAnimation(0, "idle", true); }, null],
     [function () { node.addAnimation(0, "idle", true); }, "walk"],
    ].forEach(function (c, i) {
        node.clearTracks();
        node.setStartListener(c[0]);
        var entry = node.setAnimation(0, "walk", true);
        assertEq(entry && entry.animation.name, c[1], "case " + i);
    });
    node.setStartListener(null);
    scene.removeChild(node);
});

testCase("an end listener may take its node away while the node's tracks are cleared", function () {
    var scene = runningScene();
    var before = scene.getChildrenCount();
    [function (node) { node.clearTracks(); }, function (node) { node.clearTrack(0); }].forEach(function (clear) {
        var node = hero();
        scene.addChild(node);
        test.step(1); // the scene alone holds the node now
        node.setAnimation(0, "walk", true);
        node.setAnimation(1, "idle", true);
        node.setEndListener(function () { node.removeFromParent(); });
        clear(node);
        assertEq(scene.getChildrenCount(), before);
    });
});

testCase("what a listener holds survives compacting collections, and the node still goes", function () {
    var scene = runningScene();
    var node = hero();
    var held = {count: 0, name: "held"};
    node.setCompleteListener(function () { held.count++; });
    held = null;
    scene.addChild(node);
    node.setAnimation(0, "idle", true);
    test.compactGC();
    advance(4.5, 30);
    test.compactGC();
    var seen = 0;
    node.setCompleteListener(function (track, loops) { seen = loops; });
    test.compactGC();
    advance(2.1, 20);
    assert(seen >= 3, "the replacing listener is still called after collections: " + seen);
    // The listener holds the node's script object; the node is still destroyed once removed.
    scene.removeChild(node);
    test.compactGC();
    test.step(1);
    test.captureLog();
    assertEq(error(function () { node.getTimeScale(); }),
             "js_engine_skeleton_SkeletonRenderer_getTimeScale : Invalid Native Object", "the node is gone");
    test.takeLog();
});

testCase("a playing skeleton's pixels move", function () {
    var scene = runningScene();
    var node = hero();
    node.setPosition(240, 160);
    scene.addChild(node);
    node.setAnimation(0, "walk", true);
    function picture() {
        var seen = [];
        for (var x = 160; x <= 320; x += 8)
            for (var y = 80; y <= 240; y += 8)
                seen.push(test.readPixel(x, y).slice(0, 3).join(","));
        return seen;
    }
    test.step(1);
    var before = picture();
    assert(before.some(function (p) { return p !== "0,0,0"; }), "the skeleton is drawn");
    advance(0.6, 6);
    var after = picture();
    assert(before.join(" ") !== after.join(" "), "and moves as it plays");
    scene.removeChild(node);
});
