// Frame-animation data (sprite frames, animation frames, animations) and the actions that carry an
// object or a callback: cc.Animate on a sprite, cc.TargetedAction on a forced target and
// cc.ActionFloat calling a script function, run in a scene and checked after stepping frames.

// Sprites and grids need a GL context: the headless view gives one.
test.openGLView();
var scene = runningScene();

var IMAGE = fixture("images/rgb8.png");

function rect(x, y, w, h) {
    return {x: x, y: y, width: w, height: h};
}

function frame(x) {
    return cc.SpriteFrame.createWithTexture(null, rect(x, 0, 8, 8));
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
    var f = frame(0);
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
    var f = frame(0);
    assertThrows(function () { f.initWithTextureFilename(null, rect(0, 0, 1, 1)); },
                 "js_engine_SpriteFrame_initWithTextureFilename : wrong number of arguments");
    assertThrows(function () { f.setRect(5); }, "js_engine_SpriteFrame_setRect : Error processing arguments");
    assertThrows(function () { f.setAnchorPoint({x: 1}); },
                 "js_engine_SpriteFrame_setAnchorPoint : Error processing arguments");
});

testCase("animation frames hold a sprite frame, delay units and user values", function () {
    var f = frame(0);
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
    var animation = cc.Animation.createWithSpriteFrames([frame(0), frame(8)], 0.1);
    assert(animation instanceof cc.Animation);
    assertEq(animation.getTotalDelayUnits(), 2);
    assertEq(animation.getLoops(), 1);
    assertNear(animation.getDuration(), 0.2, 1e-6);
    assertEq(animation.getFrames().length, 2);
    var one = cc.Animation.createWithSpriteFrames([frame(0), 7, {}]);
    assertEq(one.getFrames().length, 1, "what is not a bound sprite frame is skipped");
    assertEq(one.getDelayPerUnit(), 0, "the delay defaults to 0");
    var made = new cc.Animation();
    assertEq(made.getLoops(), 0, "nothing set before an initialiser");
    assertEq(made.initWithSpriteFrames([]), true);
    assertEq(made.getFrames().length, 0);
    assertEq(made.initWithSpriteFrames([frame(0)], 0.5, 3), true);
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
    var a = cc.AnimationFrame.create(frame(0), 2, null);
    var b = cc.AnimationFrame.create(frame(8), 3, null);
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
    animation.addSpriteFrame(frame(16));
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

testCase("Animate shows the frames of its animation on a sprite", function () {
    var sprite = uninitialisedSprite();
    scene.addChild(sprite);
    var first = frame(0);
    var second = frame(8);
    var animation = cc.Animation.createWithSpriteFrames([first, second], 0.5);
    var animate = cc.Animate.create(animation);
    test.hold(animate);
    assert(animate instanceof cc.Animate);
    assert(animate.getAnimation() === animation);
    assertNear(animate.getDuration(), 1, 1e-6);
    sprite.runAction(animate);
    test.step(1);
    assertEq(animate.getCurrentFrameIndex(), 0);
    assert(sprite.isFrameDisplayed(first), "the first frame at the start");
    test.step(1, 0.6);
    assertEq(animate.getCurrentFrameIndex(), 1);
    assert(sprite.isFrameDisplayed(second), "the second after its start time");
    sprite.removeFromParent();
    test.releaseHeld();
});

testCase("Animate: the held animation and refusals", function () {
    var animate = new cc.Animate();
    assertEq(animate.getAnimation(), null);
    assertEq(animate.getCurrentFrameIndex(), 0);
    var animation = cc.Animation.createWithSpriteFrames([frame(0)], 0.1);
    animate.setAnimation(animation);
    assert(animate.getAnimation() === animation);
    animate.setAnimation(null);
    assertEq(animate.getAnimation(), null);
    assertEq(animate.initWithAnimation(animation), true);
    assertEq(animate.initWithAnimation(null), false);
    assertEq(cc.Animate.create(null), null);
    assertThrows(function () { animate.getAnimation(1); },
                 "js_engine_Animate_getAnimation : wrong number of arguments");
    assertThrows(function () { cc.Animate.create(); },
                 "js_engine_Animate_create : wrong number of arguments");
    assertThrows(function () { animate.setAnimation(frame(0)); }, "Invalid Native Object");
});

testCase("TargetedAction runs its action on the forced target", function () {
    var runner = stagedNode(scene);
    var target = stagedNode(scene);
    var targeted = cc.TargetedAction.create(target, cc.MoveBy.create(0.5, {x: 40, y: 0}));
    assert(targeted.getForcedTarget() === target);
    runner.runAction(targeted);
    test.step(1);
    test.step(1, 0.51);
    assertNear(target.getPositionX(), 40, 1e-3, "the forced target moved");
    assertEq(runner.getPositionX(), 0, "the runner did not");
    var sprite = new cc.Sprite();
    var other = new cc.TargetedAction();
    assertEq(other.getForcedTarget(), null);
    other.setForcedTarget(sprite);
    assert(other.getForcedTarget() instanceof cc.Sprite, "comes back as a sprite");
    other.setForcedTarget(null);
    assertEq(other.getForcedTarget(), null);
    assertEq(other.initWithTarget(null, cc.DelayTime.create(1)), true, "no forced target is allowed");
    assertEq(other.initWithTarget(target, null), false, "no action is not");
    assertEq(cc.TargetedAction.create(null, cc.DelayTime.create(1)).getForcedTarget(), null);
    assertEq(cc.TargetedAction.create(target, null), null);
    assertThrows(function () { other.initWithTarget(5, {}); }, "Invalid Native Object");
    assertThrows(function () { other.initWithTarget(5, cc.DelayTime.create(1)); },
                 "js_engine_TargetedAction_initWithTarget : Error processing arguments");
    assertThrows(function () { other.getForcedTarget(1); },
                 "js_engine_TargetedAction_getForcedTarget : wrong number of arguments");
    runner.removeFromParent();
    target.removeFromParent();
});

testCase("ActionFloat hands rising values to the script function, this being the class", function () {
    var node = stagedNode(scene);
    var values = [];
    var self = null;
    var action = cc.ActionFloat.create(1, 0, 100, function (v) {
        values.push(v);
        self = this;
    });
    node.runAction(action);
    test.step(1);
    test.step(4, 0.25);
    assertEq(values[0], 0, "the first update");
    assertNear(values[2], 50, 1e-3);
    assertNear(values[values.length - 1], 100, 1e-3, "the last");
    for (var i = 1; i < values.length; i++)
        assert(values[i] >= values[i - 1], "rising");
    assert(self === cc.ActionFloat, "the this of the create call");
    node.removeFromParent();
});

testCase("ActionFloat: initWithDuration calls back with the action as this", function () {
    var node = stagedNode(scene);
    var action = new cc.ActionFloat();
    var self = null;
    var last;
    assertEq(action.initWithDuration(0.5, 10, -10, function (v) { self = this; last = v; }), true);
    node.runAction(action);
    test.step(1);
    assert(self === action, "the action's own script object");
    test.step(1, 0.25);
    assertNear(last, 0, 1e-3, "half way from 10 to -10");
    node.removeFromParent();
});

testCase("ActionFloat: a missing callback is no error; a throwing one does not stop the action", function () {
    var node = stagedNode(scene);
    var quiet = cc.ActionFloat.create(0.1, 0, 1, null);
    assert(quiet instanceof cc.ActionFloat);
    assert(cc.ActionFloat.create(0.1, 0, 1, 5) instanceof cc.ActionFloat);
    var calls = 0;
    test.captureLog();
    node.runAction(cc.ActionFloat.create(0.2, 0, 1, function () {
        calls++;
        throw new Error("float callback failed");
    }));
    test.step(1);
    test.step(3, 0.1);
    var log = test.takeLog();
    assert(calls >= 3, "called on every update, " + calls);
    assert(log.indexOf("float callback failed") >= 0, "reported");
    assertEq(node.getNumberOfRunningActions(), 0, "the action finished");
    assertThrows(function () { cc.ActionFloat.create(1, "a", 100, function () {}); },
                 "js_engine_ActionFloat_create : Error processing arguments");
    assertThrows(function () { cc.ActionFloat.create(1, 0, 100); },
                 "js_engine_ActionFloat_create : wrong number of arguments");
    assertThrows(function () { new cc.ActionFloat().initWithDuration(1, 0, 1); },
                 "js_engine_ActionFloat_initWithDuration : wrong number of arguments: 3, was expecting 4");
    node.removeFromParent();
});
