// ccui.Scale9Sprite as a game's scripts use it: made by new (the boot script's _ctor initialises
// it) or by its create functions with every argument shape, drawn sliced, re-inset and resized,
// and its refusals of frames it cannot draw.

test.openGLView();
var NINE = fixture("widgets/nine.png");         // 30 x 30, nine 10 x 10 cells of their own colours
var SHEET = fixture("widgets/sheet.plist");
var INSETS = {x: 10, y: 10, width: 10, height: 10};
var WHOLE = {x: 0, y: 0, width: 30, height: 30};
var RED = [255, 0, 0], GREEN = [0, 255, 0], BLUE = [0, 0, 255], MAGENTA = [255, 0, 255];
var ORANGE = [255, 128, 0], WHITE = [255, 255, 255], CYAN = [0, 255, 255];

cc.spriteFrameCache.addSpriteFrames(SHEET);
var FRAME = cc.spriteFrameCache.getSpriteFrame("plain");

testCase("new and every create shape give an initialised nine-slice sprite of the image", function () {
    var made = [
        ["new (file)", new ccui.Scale9Sprite(NINE)],
        ["new (file, rect, insets)", new ccui.Scale9Sprite(NINE, WHOLE, INSETS)],
        ["new (#frame, insets)", new ccui.Scale9Sprite("#plain", INSETS)],
        ["new (frame)", new ccui.Scale9Sprite(FRAME)],
        ["create(insets, file)", ccui.Scale9Sprite.create(INSETS, NINE)],
        ["create(file, rect)", ccui.Scale9Sprite.create(NINE, WHOLE)],
        ["create(file, rect, insets)", ccui.Scale9Sprite.create(NINE, WHOLE, INSETS)],
        ["create(file)", ccui.Scale9Sprite.create(NINE)],
        ["createWithSpriteFrameName(name)", ccui.Scale9Sprite.createWithSpriteFrameName("plain")],
        ["createWithSpriteFrameName(name, insets)", ccui.Scale9Sprite.createWithSpriteFrameName("plain", INSETS)],
        ["createWithSpriteFrame(frame)", ccui.Scale9Sprite.createWithSpriteFrame(FRAME)],
        ["createWithSpriteFrame(frame, insets)", ccui.Scale9Sprite.createWithSpriteFrame(FRAME, INSETS)],
    ];
    made.forEach(function (entry) {
        var s9 = entry[1];
        assert(s9 instanceof ccui.Scale9Sprite, entry[0] + " is a ccui.Scale9Sprite");
        assert(s9 instanceof cc.Node, entry[0] + " is a cc.Node");
        assertEq(s9.getOriginalSize(), {width: 30, height: 30}, entry[0] + ": original size");
        assert(s9.getSprite() instanceof cc.Sprite, entry[0] + ": its image is a cc.Sprite");
        assert(s9.getSprite() === s9.getSprite(), entry[0] + ": the image keeps its script object");
    });
    var empty = new ccui.Scale9Sprite();
    assertEq(empty.getSprite(), null, "new without arguments has no image");
    assertEq(ccui.Scale9Sprite.create().getSprite(), null, "create() has no image");
    assertEq(ccui.Scale9Sprite.create("missing.png").getSprite(), null, "a missing file gives no image");
});

testCase("argument shapes that fit no form, and null frames, are refused catchably", function () {
    test.captureLog();
    var s9 = new ccui.Scale9Sprite(NINE);
    [
        [function () { ccui.Scale9Sprite.create(1, 2, 3, 4); }, "js_engine_ui_Scale9Sprite_create : wrong number of arguments"],
        [function () { ccui.Scale9Sprite.create(INSETS, INSETS); }, "js_engine_ui_Scale9Sprite_create : wrong number of arguments"],
        [function () { ccui.Scale9Sprite.createWithSpriteFrameName(); },
         "js_engine_ui_Scale9Sprite_createWithSpriteFrameName : wrong number of arguments"],
        [function () { ccui.Scale9Sprite.createWithSpriteFrame(null); },
         "js_engine_ui_Scale9Sprite_createWithSpriteFrame : Error processing arguments"],
        [function () { ccui.Scale9Sprite.createWithSpriteFrame(null, INSETS); },
         "js_engine_ui_Scale9Sprite_createWithSpriteFrame : Error processing arguments"],
        [function () { ccui.Scale9Sprite.createWithSpriteFrame(new cc.Node()); }, "Invalid Native Object"],
        [function () { s9.initWithSpriteFrame(null); }, "js_engine_ui_Scale9Sprite_initWithSpriteFrame : Error processing arguments"],
        [function () { s9.setSpriteFrame(null, INSETS); }, "js_engine_ui_Scale9Sprite_setSpriteFrame : Error processing arguments"],
        [function () { s9.init(null, WHOLE); }, "js_engine_ui_Scale9Sprite_init : wrong number of arguments"],
        [function () { s9.updateWithSprite(null, WHOLE, false); },
         "js_engine_ui_Scale9Sprite_updateWithSprite : wrong number of arguments"],
        [function () { s9.setState("grey"); }, "js_engine_ui_Scale9Sprite_setState : Error processing arguments"],
        [function () { s9.setCapInsets(5); }, "js_engine_ui_Scale9Sprite_setCapInsets : Error processing arguments"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
    assertEq(s9.getOriginalSize(), {width: 30, height: 30}, "the refused calls left the sprite as it was");
});

testCase("a sliced sprite keeps its corners and stretches its edges and centre on screen", function () {
    var scene = runningScene();
    var s9 = new ccui.Scale9Sprite(NINE, WHOLE, INSETS);
    s9.setPreferredSize({width: 120, height: 40});
    s9.setPosition(240, 160);
    scene.addChild(s9);
    test.step(1);
    // The sprite spans x 180..300, y 140..180; its top image row is at the top of the screen.
    nearPixel(test.readPixel(185, 175), RED, "top left corner");
    nearPixel(test.readPixel(240, 175), GREEN, "top edge, stretched");
    nearPixel(test.readPixel(295, 175), BLUE, "top right corner");
    nearPixel(test.readPixel(240, 160), MAGENTA, "centre, stretched both ways");
    nearPixel(test.readPixel(295, 160), CYAN, "right edge");
    nearPixel(test.readPixel(185, 145), ORANGE, "bottom left corner");
    nearPixel(test.readPixel(295, 145), WHITE, "bottom right corner");
    nearPixel(test.readPixel(175, 160), [0, 0, 0], "nothing outside the preferred size");
    assertEq(s9.getPreferredSize(), {width: 120, height: 40});
    assertEq(s9.getContentSize(), {width: 120, height: 40});

    // Unsliced, the image is drawn as it is, at the centre of the preferred size.
    s9.setScale9Enabled(false);
    test.step(1);
    assertEq(s9.isScale9Enabled(), false);
    nearPixel(test.readPixel(229, 171), RED, "unsliced: the corner cell keeps its size");
    nearPixel(test.readPixel(185, 175), [0, 0, 0], "unsliced: nothing at the preferred size's corner");
    // Slicing again rebuilds from the image: the preferred size is the original size once more.
    s9.setScale9Enabled(true);
    assertEq(s9.getPreferredSize(), {width: 30, height: 30});
    s9.setPreferredSize({width: 120, height: 40});

    s9.setState(1);
    test.step(1);
    assertEq(s9.getState(), 1);
    var grey = test.readPixel(185, 175);
    assert(grey[0] === grey[1] && grey[1] === grey[2] && grey[0] > 0, "GRAY draws red as a grey: " + grey);
    s9.setState(0);
    scene.removeChild(s9);
});

testCase("insets, flips, blending and rendering type answer what was set", function () {
    var s9 = new ccui.Scale9Sprite(NINE);
    s9.setCapInsets(INSETS);
    assertEq(s9.getCapInsets(), INSETS);
    assertEq([s9.getInsetLeft(), s9.getInsetTop(), s9.getInsetRight(), s9.getInsetBottom()], [10, 10, 10, 10]);
    s9.setInsetLeft(4);
    s9.setInsetRight(6);
    s9.setInsetTop(2);
    s9.setInsetBottom(8);
    assertEq(s9.getCapInsets(), {x: 4, y: 2, width: 20, height: 20}, "the single insets move the centre cell");
    s9.setFlippedX(true);
    s9.setFlippedY(true);
    assertEq([s9.isFlippedX(), s9.isFlippedY()], [true, true]);
    s9.setBlendFunc({src: 1, dst: 0});
    assertEq(s9.getBlendFunc(), {src: 1, dst: 0});
    s9.setRenderingType(0);
    assertEq(s9.getRenderingType(), 0);
    var resized = s9.resizableSpriteWithCapInsets({x: 5, y: 5, width: 20, height: 20});
    assert(resized instanceof ccui.Scale9Sprite && resized !== s9, "a new nine-slice sprite");
    assertEq(resized.getCapInsets(), {x: 5, y: 5, width: 20, height: 20});
    assertEq(resized.getOriginalSize(), {width: 30, height: 30});
    s9.resetRender();
    assertEq(s9.getSprite(), null, "resetRender lets go of the image");
    assertEq(s9.init(null, WHOLE, INSETS), true, "init with a null sprite answers true");
    assertEq(s9.updateWithSprite(new cc.Sprite(NINE), WHOLE, false, INSETS), true);
    assert(s9.getSprite() instanceof cc.Sprite, "updateWithSprite gives it the image");
});
