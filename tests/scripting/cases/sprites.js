// Sprites as a game's scripts use them: from image files, textures and sprite frames, with their
// texture rectangles, flips and blend functions; and protected children of cc.ProtectedNode.

test.openGLView();
var IMAGE = fixture("images/rgba8.png");      // 16 x 12
var SHEET = fixture("sprites/sheet.png");       // 64 x 64

testCase("a sprite from a file shows the whole image; with a rectangle only that part", function () {
    var sprite = new cc.Sprite();
    assertEq(sprite.initWithFile(IMAGE), true);
    assertEq(sprite.getContentSize(), {width: 16, height: 12});
    assertEq(sprite.getTextureRect(), {x: 0, y: 0, width: 16, height: 12});
    assert(sprite.getTexture() instanceof cc.Texture2D);
    assertEq(sprite.getTexture().getPixelsWide(), 16);
    assertEq(sprite.getResourceName().indexOf("rgba8.png") >= 0, true);
    var part = new cc.Sprite();
    assertEq(part.initWithFile(IMAGE, {x: 2, y: 2, width: 4, height: 6}), true);
    assertEq(part.getContentSize(), {width: 4, height: 6});
    assertEq(new cc.Sprite().initWithFile(fixture("images/none.png")), false);
    assertEq(error(function () { part.initWithFile(IMAGE, 5); }),
             "js_engine_Sprite_initWithFile : wrong number of arguments");
});

testCase("textures: the object form, the file-name form, null, plain objects and undefined", function () {
    var sprite = new cc.Sprite();
    sprite.initWithFile(IMAGE);
    var texture = sprite.getTexture();
    var other = new cc.Sprite();
    assertEq(other.initWithTexture(texture), true);
    assert(other.getTexture() === texture, "the same script object for the same texture");
    assertEq(other.initWithTexture(texture, {x: 0, y: 0, width: 8, height: 8}), true);
    assertEq(other.getContentSize(), {width: 8, height: 8});
    assertEq(other.initWithTexture(texture, {x: 0, y: 0, width: 8, height: 6}, true), true);
    assertEq(other.isTextureRectRotated(), true);
    assertEq(error(function () { other.initWithTexture("x.png"); }),
             "js_engine_Sprite_initWithTexture : wrong number of arguments");

    other.setTexture(SHEET);
    assertEq(other.getTexture().getPixelsWide(), 64, "the file-name form loads the file");
    other.setTexture(texture);
    assert(other.getTexture() === texture);
    assertEq(error(function () { other.setTexture({}); }), "Invalid Native Object");
    assertEq(error(function () { other.setTexture(undefined); }),
             "js_engine_Sprite_setTexture : wrong number of arguments");
    other.setTexture(null);
    assert(other.getTexture() !== texture, "null: the sprite falls back to no texture of its own");
});

testCase("sprite frames: initWithSpriteFrame, setSpriteFrame by object and by cached name", function () {
    var frame = cc.SpriteFrame.create(SHEET, {x: 32, y: 0, width: 32, height: 32});
    var sprite = new cc.Sprite();
    assertEq(sprite.initWithSpriteFrame(frame), true);
    assertEq(sprite.getContentSize(), {width: 32, height: 32});
    assertEq(sprite.isFrameDisplayed(frame), true);
    assertEq(sprite.getSpriteFrame().getRect(), {x: 32, y: 0, width: 32, height: 32});
    var other = cc.SpriteFrame.create(SHEET, {x: 0, y: 32, width: 16, height: 16});
    sprite.setSpriteFrame(other);
    assertEq(sprite.getTextureRect(), {x: 0, y: 32, width: 16, height: 16});
    assertEq(sprite.isFrameDisplayed(frame), false);
    sprite.setSpriteFrame(null);
    assertEq(sprite.getTextureRect(), {x: 0, y: 32, width: 16, height: 16}, "null keeps the frame shown");

    cc.SpriteFrameCache.getInstance().addSpriteFrame(frame, "sprite-corner");
    sprite.setSpriteFrame("sprite-corner");
    assertEq(sprite.getTextureRect(), {x: 32, y: 0, width: 32, height: 32}, "by the cached name");
    var named = new cc.Sprite();
    assertEq(named.initWithSpriteFrameName("sprite-corner"), true);
    assertEq(named.getContentSize(), {width: 32, height: 32});
    cc.SpriteFrameCache.getInstance().removeSpriteFrameByName("sprite-corner");
    assertEq(new cc.Sprite().initWithSpriteFrameName("sprite-corner"), false);
    assertEq(error(function () { sprite.setSpriteFrame(undefined); }),
             "js_engine_Sprite_setSpriteFrame : wrong number of arguments");
    assertEq(error(function () { sprite.setSpriteFrame({}); }), "Invalid Native Object");
});

testCase("rectangles, flips, skews and the state getters of a plain sprite", function () {
    var sprite = new cc.Sprite();
    sprite.initWithFile(SHEET);
    sprite.setTextureRect({x: 0, y: 0, width: 10, height: 20});
    assertEq(sprite.getContentSize(), {width: 10, height: 20});
    sprite.setTextureRect({x: 0, y: 0, width: 10, height: 20}, true, {width: 30, height: 30});
    assertEq([sprite.isTextureRectRotated(), sprite.getContentSize()], [true, {width: 30, height: 30}]);
    assertEq(sprite.getOffsetPosition(), {x: 10, y: 5}, "centred in the untrimmed size");
    assertEq(error(function () { sprite.setTextureRect({x: 0, y: 0, width: 1, height: 1}, true); }),
             "js_engine_Sprite_setTextureRect : wrong number of arguments");
    sprite.setFlippedX(true);
    sprite.setFlippedY(1);
    assertEq([sprite.isFlippedX(), sprite.isFlippedY()], [true, true]);
    assertEq(error(function () { sprite.setFlippedX(); }),
             "js_engine_Sprite_setFlippedX : wrong number of arguments: 0, was expecting 1");
    sprite.setRotationSkewX(30);
    sprite.setRotationSkewY(-15);
    assertEq([sprite.getRotationX(), sprite.getRotationY()], [30, -15]);
    sprite.setBlendFunc({src: 770, dst: 1});
    assertEq(sprite.getBlendFunc(), {src: 770, dst: 1});
    sprite.setDirty(true);
    assertEq(sprite.isDirty(), true);
    sprite.setVertexRect({x: 1, y: 2, width: 3, height: 4});
    assertEq([sprite.getBatchNode(), sprite.getTextureAtlas()], [null, null]);
    assertEq(sprite.getAtlasIndex(), -1);
    var empty = uninitialisedSprite();
    assertEq([empty.getTexture(), empty.getBatchNode()], [null, null]);
    assertEq(empty.getSpriteFrame().getTexture(), null, "a frame of what it shows: nothing");
    sprite.addChild(new cc.Sprite());
    sprite.removeAllChildrenWithCleanup(true);
    assertEq(sprite.getChildrenCount(), 0);
    assertEq(error(function () { cc.Sprite.prototype.getTexture.call({}); }),
             "js_engine_Sprite_getTexture : Invalid Native Object");
});

testCase("cc.Sprite.extend: a subclass's ctor binds a sprite, then its own set-up runs", function () {
    var Hero = cc.Sprite.extend({
        ctor: function (file) {
            cc.Sprite.prototype.ctor.call(this);
            this.initWithFile(file);
        },
    });
    var hero = new Hero(IMAGE);
    assertEq(hero.getContentSize(), {width: 16, height: 12});
    assert(hero instanceof cc.Sprite);
    assertEq(cc.Sprite.prototype._className, "Sprite");
});

testCase("protected children: added, found by tag, reordered, removed, apart from the children", function () {
    var node = cc.ProtectedNode.create();
    assert(node instanceof cc.ProtectedNode);
    var back = new cc.Node(), front = new cc.Node(), badge = new cc.Node();
    node.addProtectedChild(back);
    node.addProtectedChild(front, 5);
    node.addProtectedChild(badge, 1, 42);
    assertEq(node.getChildrenCount(), 0, "protected children are not children");
    assert(node.getProtectedChildByTag(42) === badge);
    assertEq(node.getProtectedChildByTag(7), null);
    node.reorderProtectedChild(back, 9);
    node.sortAllProtectedChildren();
    assertEq(back.getLocalZOrder(), 9);
    node.removeProtectedChildByTag(42);
    assertEq(node.getProtectedChildByTag(42), null);
    node.removeProtectedChild(front);
    assertEq(front.getParent(), null);
    node.addProtectedChild(front, 0, 3);
    node.removeAllProtectedChildrenWithCleanup(true);
    assertEq(node.getProtectedChildByTag(3), null);
    node.addProtectedChild(front);
    node.removeAllProtectedChildren();
    node.addProtectedChild(null);
    node.disableCascadeColor();
    node.disableCascadeOpacity();
    assertEq(error(function () { node.removeProtectedChild(front, true, 1); }),
             "js_engine_ProtectedNode_removeProtectedChild : wrong number of arguments: 3, was expecting 1");
    assertEq(error(function () { node.addProtectedChild(front, "top"); }),
             "js_engine_ProtectedNode_addProtectedChild : wrong number of arguments");
    assertEq(error(function () { cc.ProtectedNode.create(1); }),
             "js_engine_ProtectedNode_create : wrong number of arguments");
});
