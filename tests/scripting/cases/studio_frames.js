// The key frames of editor timelines from scripts: every kind made both ways, its own values
// read back as set, the base natives through the chain, and the conversions that refuse.

// kind: [setter, value, getter, value read back]
var KINDS = {
    VisibleFrame: ["setVisible", false, "isVisible", false],
    TextureFrame: ["setTextureName", "hero.png", "getTextureName", "hero.png"],
    RotationFrame: ["setRotation", 45.5, "getRotation", 45.5],
    SkewFrame: ["setSkewX", 12, "getSkewX", 12],
    RotationSkewFrame: ["setSkewY", -8, "getSkewY", -8],
    PositionFrame: ["setPosition", {x: 3, y: 4}, "getPosition", {x: 3, y: 4}],
    ScaleFrame: ["setScaleX", 1.5, "getScaleX", 1.5],
    AnchorPointFrame: ["setAnchorPoint", {x: 0.25, y: 1}, "getAnchorPoint", {x: 0.25, y: 1}],
    InnerActionFrame: ["setSingleFrameIndex", 6, "getSingleFrameIndex", 6],
    ColorFrame: ["setColor", {r: 10, g: 20, b: 300}, "getColor", {r: 10, g: 20, b: 44}],
    AlphaFrame: ["setAlpha", 300, "getAlpha", 44],
    EventFrame: ["setEvent", "hit", "getEvent", "hit"],
    ZOrderFrame: ["setZOrder", 2.9, "getZOrder", 2],
    BlendFuncFrame: ["setBlendFunc", {src: 1, dst: 771.7}, "getBlendFunc", {src: 1, dst: 771}],
};

testCase("every kind is made by new and by create, on the Frame prototype, and keeps its own values", function () {
    assertEq(Object.keys(KINDS).length, 14, "the kinds");
    Object.keys(KINDS).forEach(function (name) {
        var row = KINDS[name];
        [new ccs[name](), ccs[name].create()].forEach(function (frame, i) {
            var how = name + (i ? " by create" : " by new");
            assert(frame instanceof ccs[name] && frame instanceof ccs.Frame, how + ": class");
            assertEq(frame[row[0]](row[1]), undefined, how + ": " + row[0]);
            assertEq(frame[row[2]](), row[3], how + ": " + row[2]);
            frame.setFrameIndex(3);
            assertEq(frame.getFrameIndex(), 3, how + ": frame index through the base");
        });
        assertEq(error(function () { ccs[name].create(1); }),
                 "js_engine_studio_" + name + "_create : wrong number of arguments", name + ": create counts");
    });
    assert(ccs.RotationSkewFrame.create() instanceof ccs.SkewFrame, "a rotation-skew frame is a skew frame");
    assertEq(Object.getOwnPropertyNames(ccs.RotationSkewFrame.prototype).filter(function (n) {
        return typeof ccs.RotationSkewFrame.prototype[n] === "function" && n !== "constructor";
    }), [], "the rotation-skew frame has no natives of its own");
});

testCase("the base natives: tween flags, frame index, node and timeline", function () {
    var frame = ccs.VisibleFrame.create();
    [["", false], ["yes", true], [0, false], [{}, true]].forEach(function (row) {
        frame.setTween(row[0]);
        assertEq(frame.isTween(), row[1], "setTween(" + JSON.stringify(row[0]) + ")");
    });
    frame.setTweenType(27);
    assertEq(frame.getTweenType(), 27, "the tween type is passed on as it is");
    frame.setFrameIndex(4294967295);
    assertEq(frame.getFrameIndex(), 4294967295, "the frame index is unsigned");
    assertEq([frame.getTimeline(), frame.getNode()], [null, null], "a free frame has no timeline and no node");
    var sprite = new cc.Sprite();
    frame.setNode(sprite);
    assert(frame.getNode() === sprite, "the node comes back as its own script object");
    frame.setNode(null);
    assertEq(frame.getNode(), null, "null clears the node");
    frame.setTimeline(null);
    assertEq(frame.getTimeline(), null, "null passes a null timeline");
});

testCase("scale, position and event frames beyond their one value", function () {
    var scale = ccs.ScaleFrame.create();
    scale.setScale(2);
    assertEq([scale.getScaleX(), scale.getScaleY()], [2, 2], "setScale sets both factors");
    var position = new ccs.PositionFrame();
    position.setPosition({x: 3, y: 4});
    assertEq([position.getX(), position.getY()], [3, 4], "the position's parts");
    assert(position.getPosition() !== position.getPosition(), "each read is a new object");
    position.setPosition({x: 1});
    assert(isNaN(position.getY()), "a missing field stores NaN");
    var inner = ccs.InnerActionFrame.create();
    inner.setEnterWithName(true);
    inner.setStartFrameIndex(5);
    assertEq(inner.getStartFrameIndex(), 0, "with enter-with-name set the start index stays");
    inner.setInnerActionType(2);
    assertEq(inner.getInnerActionType(), 2, "the inner action type as a number");

    assertEq(ccs.EventFrame.create().isEnterWhenPassed(), true, "create runs init");
    var made = new ccs.EventFrame();
    assertEq(made.isEnterWhenPassed(), false, "new leaves enter-when-passed off");
    made.init();
    assertEq(made.isEnterWhenPassed(), true, "until its init has run");
    made.setEvent("step");
    made.setFrameIndex(8);
    made.setTween(true);
    made.setTweenType(3);
    var copy = made.clone();
    assert(copy instanceof ccs.EventFrame && copy !== made, "clone gives a new frame of the same kind");
    assertEq([copy.getEvent(), copy.getFrameIndex(), copy.isTween(), copy.getTweenType()], ["step", 8, true, 3],
             "the clone's properties");
});

testCase("refused arguments name the native and change nothing", function () {
    var alpha = ccs.AlphaFrame.create();
    alpha.setAlpha(7);
    var texture = ccs.TextureFrame.create();
    texture.setTextureName("a.png");
    var frame = ccs.VisibleFrame.create();
    frame.setFrameIndex(2);
    var rows = [
        [function () { frame.setFrameIndex(NaN); }, "js_engine_studio_Frame_setFrameIndex : Error processing arguments"],
        [function () { frame.apply(NaN); }, "js_engine_studio_Frame_apply : Error processing arguments"],
        [function () { frame.setNode(5); }, "js_engine_studio_Frame_setNode : Error processing arguments"],
        [function () { frame.setNode({}); }, "Invalid Native Object"],
        [function () { frame.setTimeline("t"); }, "js_engine_studio_Frame_setTimeline : Error processing arguments"],
        // A bound object of another class fails the conversion.
        [function () { frame.setNode(ccs.ScaleFrame.create()); }, "js_engine_studio_Frame_setNode : Error processing arguments"],
        [function () { alpha.setAlpha(NaN); }, "js_engine_studio_AlphaFrame_setAlpha : Error processing arguments"],
        [function () { texture.setTextureName(true); }, "js_engine_studio_TextureFrame_setTextureName : Error processing arguments"],
        [function () { texture.setTextureName(null); }, "js_engine_studio_TextureFrame_setTextureName : Error processing arguments"],
        [function () { ccs.PositionFrame.create().setPosition(3); }, "js_engine_studio_PositionFrame_setPosition : Error processing arguments"],
        [function () { ccs.AnchorPointFrame.create().setAnchorPoint("x"); }, "js_engine_studio_AnchorPointFrame_setAnchorPoint : Error processing arguments"],
        [function () { ccs.ColorFrame.create().setColor(1); }, "js_engine_studio_ColorFrame_setColor : Error processing arguments"],
        [function () { ccs.VisibleFrame.create().setVisible(); }, "js_engine_studio_VisibleFrame_setVisible : wrong number of arguments: 0, was expecting 1"],
        [function () { ccs.Frame.prototype.setNode.call({}, null); }, "js_engine_studio_Frame_setNode : Invalid Native Object"],
        [function () { ccs.VisibleFrame.prototype.isVisible.call(ccs.AlphaFrame.create()); }, "js_engine_studio_VisibleFrame_isVisible : Invalid Native Object"],
    ];
    test.captureLog();
    rows.forEach(function (row) {
        assertEq(error(row[0]), row[1], String(row[0]));
    });
    test.takeLog();
    assertEq([alpha.getAlpha(), texture.getTextureName(), frame.getFrameIndex(), frame.getNode()], [7, "a.png", 2, null],
             "nothing changed");
});

testCase("easing parameters go in and out as arrays of numbers", function () {
    var frame = ccs.PositionFrame.create();
    assertEq(frame.getEasingParams(), [], "none at first");
    frame.setEasingParams([1, 2.5]);
    assertEq(frame.getEasingParams(), [1, 2.5], "stored in order");
    assertThrows(function () { frame.setEasingParams(5); });
    assertEq(frame.getEasingParams(), [1, 2.5], "a value that is no array changes nothing");
    assertEq(error(function () { frame.setEasingParams(); }), "wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { frame.getEasingParams(1); }), "wrong number of arguments: 1, was expecting 0");
    test.captureLog();
    assertEq(error(function () { frame.setEasingParams([1, {valueOf: function () { throw new Error("no"); }}]); }),
             "no", "a failing element keeps its own error");
    assertEq(frame.getEasingParams(), [1, 2.5], "and changes nothing");
    assertEq(error(function () { ccs.Frame.prototype.getEasingParams.call({}); }), "Invalid Native Object");
    test.takeLog();
});
