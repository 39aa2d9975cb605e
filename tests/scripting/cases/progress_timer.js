// Progress timers as a game's scripts use them: a health bar over a sprite and radial timers.

test.openGLView();
var IMAGE = fixture("images/rgba8.png");      // 16 x 12

function spriteOf(file) {
    var sprite = new cc.Sprite();
    sprite.initWithFile(file);
    return sprite;
}

testCase("a bar timer over a sprite: percentage, type, midpoint, rate and direction", function () {
    var sprite = spriteOf(IMAGE);
    var bar = cc.ProgressTimer.create(sprite);
    assert(bar instanceof cc.ProgressTimer);
    assert(bar.getSprite() === sprite, "the sprite's own script object");
    assertEq(bar.getContentSize(), {width: 16, height: 12});
    assertEq([bar.getType(), bar.getPercentage(), bar.isReverseDirection()], [0, 0, false]);
    bar.setType(1);
    bar.setMidpoint({x: 0, y: 0.5});
    bar.setBarChangeRate({x: 1, y: 0});
    bar.setPercentage(75);
    bar.setReverseDirection(true);
    assertEq([bar.getType(), bar.getPercentage(), bar.isReverseDirection()], [1, 75, true]);
    assertEq([bar.getMidpoint(), bar.getBarChangeRate()], [{x: 0, y: 0.5}, {x: 1, y: 0}]);
    bar.setPercentage(150);
    assertEq(bar.getPercentage(), 100, "clamped to a full bar");

    var cases = [
        [function () { bar.setReverseDirection(); },
         "js_engine_ProgressTimer_setReverseDirection : wrong number of arguments"],
        [function () { bar.setPercentage(NaN); },
         "js_engine_ProgressTimer_setPercentage : Error processing arguments"],
        [function () { bar.setPercentage(undefined); },
         "js_engine_ProgressTimer_setPercentage : Error processing arguments"],
        [function () { cc.ProgressTimer.create(); },
         "js_engine_ProgressTimer_create : wrong number of arguments"],
        [function () { cc.ProgressTimer.create(sprite, 1); },
         "js_engine_ProgressTimer_create : wrong number of arguments"],
        [function () { cc.ProgressTimer.create(5); },
         "js_engine_ProgressTimer_create : Error processing arguments"],
        [function () { cc.ProgressTimer.create({}); }, "Invalid Native Object"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("a half-full bar timer shows the left half of its sprite on screen", function () {
    var scene = runningScene();
    // A solid red sprite: the texture of a render texture cleared to red in a frame.
    var rt = cc.RenderTexture.create(40, 20);
    scene.addChild(rt);
    rt.setPosition(-100, -100);
    scene.scheduleOnce(function () { rt.clear(1, 0, 0, 1); }, 0);
    test.step(2);
    var bar = cc.ProgressTimer.create(rt.getSprite());
    bar.setType(1);
    bar.setMidpoint({x: 0, y: 0.5});
    bar.setBarChangeRate({x: 1, y: 0});
    bar.setPercentage(50);
    bar.setPosition(100, 100);
    scene.addChild(bar);
    test.step(1);
    // The bar covers 80..120 x 90..110: filled from the left up to the middle.
    assertEq(test.readPixel(85, 100).slice(0, 3), [255, 0, 0], "left quarter filled");
    assertEq(test.readPixel(115, 100).slice(0, 3), [0, 0, 0], "right quarter empty");
    bar.setPercentage(100);
    test.step(1);
    assertEq(test.readPixel(115, 100).slice(0, 3), [255, 0, 0], "full");
    bar.setMidpoint({x: 1, y: 0.5});
    bar.setPercentage(25);
    test.step(1);
    assertEq(test.readPixel(115, 100).slice(0, 3), [255, 0, 0], "from the right: its last quarter filled");
    assertEq(test.readPixel(95, 100).slice(0, 3), [0, 0, 0], "from the right: the rest empty");
    scene.removeChild(bar);
    scene.removeChild(rt);
});

testCase("timers without a sprite, and sprites swapped in later", function () {
    var empty = cc.ProgressTimer.create(null);
    assert(empty instanceof cc.ProgressTimer);
    assertEq(empty.getSprite(), null);
    empty.setPercentage(50);
    var sprite = spriteOf(IMAGE);
    empty.setSprite(sprite);
    assert(empty.getSprite() === sprite);
    var made = new cc.ProgressTimer();
    assertEq(made.initWithSprite(sprite), true);
    assertEq(made.getPercentage(), 0);
    var Ring = cc.ProgressTimer.extend({});
    assert(new Ring() instanceof cc.ProgressTimer);
});
