// Frame-animation data from scripts: sprite frames with their forms and setters, animation frames
// holding a sprite frame, delay units and user values, and animations made from either, with their
// loops, restore flag and refusals.

// Sprite frames loaded from files hold textures, which need a GL context: the headless view gives one.
test.openGLView();

var IMAGE = fixture("images/rgb8.png");

function rect(x, y, w, h) {
    return {x: x, y: y, width: w, height: h};
}

testCase("sprite frames: the anchor point is unset after an initialiser", function () {
    var bare = new cc.SpriteFrame();
    assertEq(bare.hasAnchorPoint(), true, "never initialised");
    assertEq(bare.getAnchorPoint(), {x: 0, y: 0});
    var f = cc.SpriteFrame.createWithTexture(null, rect(2, 4, 10, 20));
    assert(f instanceof cc.SpriteFrame);
    assertEq(f.hasAnchorPoint(), false);
    assertEq(f.getAnchorPoint(), {x: NaN, y: NaN});
    f.setAnchorPoint({x: 0.5, y: 0.5});
    assertEq(f.hasAnchorPoint(), true);
    assertEq(f.getAnchorPoint(), {x: 0.5, y: 0.5});
    assertEq(new cc.SpriteFrame().initWithTextureFilename("none.png", rect(0, 0, 1, 1)), true);
});

testCase("sprite frames: the two-argument forms take points, the five-argument forms pixels", function () {
    var f = cc.SpriteFrame.createWithTexture(null, rect(2, 4, 10, 20));
    assertEq(f.getRect(), rect(2, 4, 10, 20));
    assertEq(f.getRectInPixels(), rect(2, 4, 10, 20), "content scale factor 1");
    assertEq(f.getOffset(), {x: 0, y: 0});
    assertEq(f.getOriginalSizeInPixels(), {width: 10, height: 20});
    assertEq(f.isRotated(), false);
    var g = cc.SpriteFrame.create("a.png", rect(0, 0, 30, 40), true, {x: 1, y: 2}, {width: 50, height: 60});
    assertEq(g.isRotated(), true);
    assertEq(g.getOffsetInPixels(), {x: 1, y: 2});
    assertEq(g.getOriginalSizeInPixels(), {width: 50, height: 60});
    var h = new cc.SpriteFrame();
    assertEq(h.initWithTexture(null, rect(0, 0, 4, 4), false, {x: 0, y: 0}, {width: 4, height: 4}), true);
    assertEq(h.getRect(), rect(0, 0, 4, 4));
});

testCase("sprite frames: the original size has two independent setters", function () {
    var f = blankFrame(0);
    f.setOriginalSize({width: 3, height: 4});
    assertEq(f.getOriginalSize(), {width: 3, height: 4});
    assertEq(f.getOriginalSizeInPixels(), {width: 8, height: 8}, "pixels keep their value");
    f.setOriginalSizeInPixels({width: 5, height: 6});
    assertEq(f.getOriginalSize(), {width: 3, height: 4}, "and points keep theirs");
    f.setRect(rect(1, 1, 2, 2));
    assertEq(f.getRectInPixels(), rect(1, 1, 2, 2), "the rectangle setters keep both forms in step");
    f.setOffset({x: 3, y: -3});
    assertEq(f.getOffsetInPixels(), {x: 3, y: -3});
    f.setRotated(true);
    assertEq(f.isRotated(), true);
    var copy = f.clone();
    assert(copy instanceof cc.SpriteFrame && copy !== f, "a new frame");
    assertEq(copy.getRect(), rect(1, 1, 2, 2));
});

testCase("sprite frames: overload and argument failures", function () {
    assertThrows(function () { cc.SpriteFrame.create("a.png", rect(0, 0, 1, 1), true); },
                 "js_engine_SpriteFrame_create : wrong number of arguments");
    assertThrows(function () { cc.SpriteFrame.createWithTexture(5, rect(0, 0, 1, 1)); },
                 "js_engine_SpriteFrame_createWithTexture : wrong number of arguments");
    assertThrows(function () { cc.SpriteFrame.createWithTexture({},
                 rect(0, 0, 1, 1)); }, "Invalid Native Object");
    var f = blankFrame(0);
    assertThrows(function () { f.initWithTextureFilename(null, rect(0, 0, 1, 1)); },
                 "js_engine_SpriteFrame_initWithTextureFilename : wrong number of arguments");
    assertThrows(function () { f.setRect(5); }, "js_engine_SpriteFrame_setRect : Error processing arguments");
    assertThrows(function () { f.setAnchorPoint({x: 1}); },
                 "js_engine_SpriteFrame_setAnchorPoint : Error processing arguments");
});

testCase("animation frames hold a sprite frame, delay units and user values", function () {
    var f = blankFrame(0);
    var a = cc.AnimationFrame.create(f, 2, {name: "hit", power: 3});
    assert(a instanceof cc.AnimationFrame);
    assert(a.getSpriteFrame() === f, "the sprite frame's own script object");
    assertEq(a.getDelayUnits(), 2);
    var info = a.getUserInfo();
    assertEq(info.name, "hit");
    assertEq(info.power, 3);
    a.setUserInfo(null);
    assertEq(Object.keys(a.getUserInfo()).length, 0, "null gives an empty map");
    a.setDelayUnits(0.5);
    assertEq(a.getDelayUnits(), 0.5);
    a.setSpriteFrame(null);
    assertEq(a.getSpriteFrame(), null);
    var bare = new cc.AnimationFrame();
    assertEq(bare.getSpriteFrame(), null);
    assertEq(bare.initWithSpriteFrame(f, 4, undefined), true);
    assertEq(bare.getDelayUnits(), 4);
    var copy = bare.clone();
    assert(copy.getSpriteFrame() !== f && copy.getSpriteFrame() instanceof cc.SpriteFrame,
           "the copy holds a clone of the sprite frame");
    assertThrows(function () { a.getUserInfo(1); },
                 "js_engine_AnimationFrame_getUserInfo : wrong number of arguments");
    assertThrows(function () { a.getDelayUnits(1); },
                 "js_engine_AnimationFrame_getDelayUnits : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { cc.AnimationFrame.create(f, 1); },
                 "js_engine_AnimationFrame_create : wrong number of arguments");
});

testCase("animations from sprite frames: one unit each, with the defaults", function () {
    var animation = cc.Animation.createWithSpriteFrames([blankFrame(0), blankFrame(8)], 0.1);
    assert(animation instanceof cc.Animation);
    assertEq(animation.getTotalDelayUnits(), 2);
    assertEq(animation.getLoops(), 1);
    assertNear(animation.getDuration(), 0.2, 1e-6);
    assertEq(animation.getFrames().length, 2);
    var one = cc.Animation.createWithSpriteFrames([blankFrame(0), 7, {}]);
    assertEq(one.getFrames().length, 1, "what is not a bound sprite frame is skipped");
    assertEq(one.getDelayPerUnit(), 0, "the delay defaults to 0");
    var made = new cc.Animation();
    assertEq([made.getFrames().length, made.getLoops()], [0, 1], "new runs init: no frames, one loop");
    assertEq(made.initWithSpriteFrames([]), true);
    assertEq(made.getFrames().length, 0);
    assertEq(made.initWithSpriteFrames([blankFrame(0)], 0.5, 3), true);
    assertEq(made.getLoops(), 3);
    assertThrows(function () { made.initWithSpriteFrames(); },
                 "js_engine_Animation_initWithSpriteFrames : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { made.initWithSpriteFrames(5); },
                 "js_engine_Animation_initWithSpriteFrames : Error processing arguments");
    assertThrows(function () { cc.Animation.createWithSpriteFrames(); },
                 "js_engine_Animation_createWithSpriteFrames : wrong number of arguments");
});

testCase("animations from animation frames; frames, loops and the restore flag", function () {
    var empty = cc.Animation.createWithAnimationFrames();
    assertEq(empty.getLoops(), 1);
    assertEq(empty.getDelayPerUnit(), 0);
    assertEq(empty.getFrames().length, 0);
    var a = cc.AnimationFrame.create(blankFrame(0), 2, null);
    var b = cc.AnimationFrame.create(blankFrame(8), 3, null);
    var animation = cc.Animation.createWithAnimationFrames([a, b], 0.1);
    assertEq(animation.getLoops(), 1, "two arguments: one loop");
    assertEq(animation.getTotalDelayUnits(), 5);
    assertNear(animation.getDuration(), 0.5, 1e-6);
    var frames = animation.getFrames();
    assert(frames !== animation.getFrames(), "a new array each time");
    assert(frames[0] === a && frames[1] === b, "of the same script objects");
    assertEq(cc.Animation.createWithAnimationFrames([a], 0.2, 4).getLoops(), 4);
    animation.setFrames([b]);
    assertEq(animation.getFrames().length, 1);
    assertEq(animation.getTotalDelayUnits(), 5, "setFrames leaves the total alone");
    animation.setLoops(-1);
    assertEq(animation.getLoops(), 0, "the unsigned conversion");
    animation.setRestoreOriginalFrame(true);
    assertEq(animation.getRestoreOriginalFrame(), true);
    animation.addSpriteFrame(blankFrame(16));
    assertEq(animation.getTotalDelayUnits(), 6, "a sprite frame adds one unit");
    animation.addSpriteFrameWithTexture(null, rect(0, 0, 2, 2));
    assertEq(animation.getFrames().length, 3);
    var copy = animation.clone();
    assert(copy.getFrames()[0] === b, "the clone shares the animation frames");
    assertEq(copy.getRestoreOriginalFrame(), true);
    var made = new cc.Animation();
    assertEq(made.init(), true);
    assertEq(made.getLoops(), 1);
    assertEq(made.initWithAnimationFrames([a, b], 0.25, 2), true);
    assertNear(made.getDuration(), 1.25, 1e-6);
    assertThrows(function () { cc.Animation.createWithAnimationFrames(5, 0.1); },
                 "js_engine_Animation_create : wrong number of arguments");
    assertThrows(function () { cc.Animation.createWithAnimationFrames([a]); },
                 "js_engine_Animation_create : wrong number of arguments");
});

testCase("frames from image files: the texture is loaded, a missing file adds nothing", function () {
    var animation = cc.Animation.createWithAnimationFrames();
    animation.addSpriteFrameWithFile(IMAGE);
    assertEq(animation.getFrames().length, 1);
    var shown = animation.getFrames()[0].getSpriteFrame();
    assertEq(shown.getRect(), rect(0, 0, 16, 12), "the whole image");
    assert(shown.getTexture() instanceof cc.Texture2D);
    test.captureLog();
    animation.addSpriteFrameWithFile("no/such/image.png");
    var log = test.takeLog();
    assertEq(animation.getFrames().length, 1, "nothing added");
    assert(log.indexOf("no/such/image.png") >= 0, "one line names the file");
    var named = cc.SpriteFrame.create(IMAGE, rect(0, 0, 8, 6));
    assert(named.getTexture() instanceof cc.Texture2D, "a frame made from a file name finds its texture");
});
