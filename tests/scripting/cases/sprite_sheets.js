// The animation and sprite-frame caches and the sprite batch node from scripts: sheets and
// animations loaded by file, the three forms of addSpriteFrames, the singletons, and a batch node
// drawing sprites of its sheet in a running scene.

test.openGLView();

var SHEET = fixture("sprites/format2.plist");
var SHEET_IMAGE = fixture("sprites/sheet.png");

var scene = runningScene(cc.Scene.create());

var frames = cc.SpriteFrameCache.getInstance();

function spriteOf(texture, rect) {
    var sprite = new cc.Sprite();
    sprite.initWithTexture(texture, rect);
    return sprite;
}

testCase("the caches are singletons; only the animation cache can be constructed", function () {
    assertEq(cc.SpriteFrameCache.getInstance(), frames);
    var animations = cc.AnimationCache.getInstance();
    assertEq(cc.AnimationCache.getInstance(), animations);
    assertThrows(function () { new cc.SpriteFrameCache(); });
    var separate = new cc.AnimationCache();
    assert(separate !== animations);
    assertEq(separate.getAnimation("dance"), null);
    assertEq([frames.addSpriteFrames.length, animations.addAnimations.length,
              animations.addAnimationsWithDictionary.length], [1, 1, 2]);
    if (cc.Class)
        assertEq(typeof cc.AnimationCache.extend, "function");
    assertEq(cc.SpriteFrameCache.extend, undefined);
    assertThrows(function () { cc.SpriteFrameCache.getInstance(1); },
                 "js_engine_SpriteFrameCache_getInstance : wrong number of arguments");
    assertThrows(function () { cc.AnimationCache.destroyInstance(1); },
                 "js_engine_AnimationCache_destroyInstance : wrong number of arguments");
});

testCase("addSpriteFrames: a sheet alone, with a texture file, with a texture, and the forms it refuses", function () {
    frames.addSpriteFrames(SHEET);
    assertEq(frames.isSpriteFramesWithFileLoaded(SHEET), true);
    var quad = frames.getSpriteFrame("f2_quad");
    assert(quad instanceof cc.SpriteFrame, "the sheet's frame");
    assertEq(frames.getSpriteFrame("f2_quad"), quad);
    assertEq(frames.getSpriteFrame("no such frame"), null);
    frames.removeSpriteFrameByName("f2_quad");
    assertEq(frames.getSpriteFrame("f2_quad"), null);
    frames.removeSpriteFramesFromFile(SHEET);
    assertEq(frames.getSpriteFrame("f2_rot"), null);

    frames.addSpriteFrames(SHEET, SHEET_IMAGE);
    assert(frames.getSpriteFrame("f2_rot") !== null, "with a texture file name");
    frames.removeSpriteFrames();
    var texture = cc.Director.getInstance().getTextureCache().addImage(SHEET_IMAGE);
    frames.addSpriteFrames(SHEET, texture);
    assertEq(frames.getSpriteFrame("f2_quad").getTexture(), texture, "with a texture object");
    frames.removeSpriteFramesFromTexture(texture);
    assertEq(frames.getSpriteFrame("f2_quad"), null);
    frames.addSpriteFrames(SHEET, null);

    [[SHEET, undefined], [SHEET, "x", 1], []].forEach(function (args) {
        assertThrows(function () { frames.addSpriteFrames.apply(frames, args); },
                     "js_engine_SpriteFrameCache_addSpriteFramesWithFile : wrong number of arguments",
                     args.length + " arguments");
    });
    test.captureLog();
    assertThrows(function () { frames.addSpriteFrames(SHEET, {}); }, "Invalid Native Object");
    assert(test.takeLog().indexOf("js_engine_SpriteFrameCache_addSpriteFramesWithFile") >= 0);
    frames.addSpriteFrames(fixture("sprites/no_such.plist"));
    assertEq(frames.isSpriteFramesWithFileLoaded(fixture("sprites/no_such.plist")), false);
    frames.removeSpriteFrames();
});

testCase("a sheet keeps every frame it can read, and is read once also without its texture", function () {
    test.captureLog();
    var odd = fixture("sprites/bad_outside.plist");
    frames.addSpriteFrames(odd);
    assertEq(frames.getSpriteFrame("outside_ok").getRectInPixels(), {x: 0, y: 0, width: 20, height: 10});
    assertEq(frames.getSpriteFrame("outside_1").getRectInPixels(), {x: 30, y: 50, width: 30, height: 10},
             "the frame reaching past the texture's edge");
    var lines = test.takeLog().split("\n").filter(function (line) { return line.indexOf(odd + ": ") >= 0; });
    assertEq(lines.length, 1, "one line for the odd entry: " + lines.join(" | "));
    assert(lines[0].indexOf("frame \"outside_1\": \"frame\"") >= 0, lines[0]);

    var textureless = fixture("sprites/bad_missing_texture.plist");
    test.captureLog();
    frames.addSpriteFrames(textureless);
    assertEq(frames.getSpriteFrame("missing_1"), null);
    assertEq(frames.isSpriteFramesWithFileLoaded(textureless), true, "read once all the same");
    test.takeLog();
    frames.removeSpriteFrames();
});

testCase("frames and animations added by scripts, and animations read from a list", function () {
    frames.addSpriteFrames(SHEET);
    var frame = frames.getSpriteFrame("f2_quad");
    frames.addSpriteFrame(frame, "sheet alias");
    assertEq(frames.getSpriteFrame("sheet alias"), frame);
    assertThrows(function () { frames.addSpriteFrame(5, "x"); },
                 "js_engine_SpriteFrameCache_addSpriteFrame : Error processing arguments");
    assertThrows(function () { frames.addSpriteFramesWithFileContent("x", 5); },
                 "js_engine_SpriteFrameCache_addSpriteFramesWithFileContent : Error processing arguments");
    assertThrows(function () { frames.addSpriteFramesWithFileContent(undefined, {}); }, "Invalid Native Object");

    var cache = cc.AnimationCache.getInstance();
    cache.addAnimations(fixture("sprites/anim_v2.plist"));
    var dance = cache.getAnimation("dance");
    assert(dance instanceof cc.Animation, "an animation of the list");
    assertEq(cache.getAnimation("no such animation"), null);
    cache.removeAnimation("dance");
    assertEq(cache.getAnimation("dance"), null);
    cache.addAnimation(dance, "again");
    assertEq(cache.getAnimation("again"), dance);
    assertThrows(function () { cache.addAnimation({}, "x"); }, "Invalid Native Object");
    assertThrows(function () { cache.addAnimation(5, "x"); },
                 "js_engine_AnimationCache_addAnimation : Error processing arguments");
    assertEq(cache.addAnimationsWithDictionary(null, "x.plist"), undefined, "nothing to add");
    assertThrows(function () { cache.addAnimationsWithDictionary(5, "x.plist"); },
                 "js_engine_AnimationCache_addAnimationsWithDictionary : Error processing arguments");
    assertThrows(function () { cache.addAnimations(); },
                 "js_engine_AnimationCache_addAnimationsWithFile : wrong number of arguments: 0, was expecting 1");
    cache.removeAnimation("again");
    frames.removeSpriteFrames();
});

testCase("a sprite batch node draws its sprites and keeps its atlas bookkeeping", function () {
    var batch = cc.SpriteBatchNode.create(SHEET_IMAGE);
    assert(batch !== null);
    assertEq(batch._className, "SpriteBatchNode");
    var texture = batch.getTexture();
    assert(texture !== null);
    assertEq(cc.SpriteBatchNode.create(SHEET_IMAGE, 100).getTexture(), texture, "the same cached texture");
    assertEq(cc.SpriteBatchNode.create(SHEET_IMAGE, "100").getTexture(), texture);
    assertEq(cc.SpriteBatchNode.create(fixture("sprites/no_such.png")), null);
    var sprites = [0, 1, 2].map(function (i) {
        var sprite = spriteOf(texture, {x: 0, y: 0, width: 16, height: 16});
        sprite.setPosition(20 + 20 * i, 20);
        batch.addChild(sprite, i);
        return sprite;
    });
    scene.addChild(batch);
    test.step(2);
    assertEq(batch.getChildrenCount(), 3);
    assertEq(batch.lowestAtlasIndexInChild(sprites[1]), 1);
    assertEq(batch.highestAtlasIndexInChild(sprites[2]), 2);
    assertEq(batch.atlasIndexForChild(sprites[2], 2), 2);
    batch.removeChildAtIndex(0, true);
    assertEq(batch.getChildrenCount(), 2);
    var extra = spriteOf(texture, {x: 0, y: 0, width: 8, height: 8});
    assertEq(batch.addSpriteWithoutQuad(extra, 5, 7), batch, "the batch node itself");
    assertEq(batch.getChildByTag(7), extra);
    var blend = batch.getBlendFunc();
    blend.src = 0;
    assert(batch.getBlendFunc().src !== 0, "the result is a copy");
    batch.setBlendFunc(blend);
    assertEq(batch.getBlendFunc().src, 0);
    assertThrows(function () { batch.setBlendFunc(5); },
                 "js_engine_SpriteBatchNode_setBlendFunc : Error processing arguments");
    assertEq(batch.getTextureAtlas(), null, "atlases have no script class");
    test.step(2);
    batch.removeFromParent();
});

testCase("the batch node's optional capacity and its failures", function () {
    assertThrows(function () { cc.SpriteBatchNode.create(SHEET_IMAGE, 1, 2); },
                 "js_engine_SpriteBatchNode_create : wrong number of arguments");
    assertThrows(function () { cc.SpriteBatchNode.create(SHEET_IMAGE, NaN); },
                 "js_engine_SpriteBatchNode_create : Error processing arguments");
    assertThrows(function () { cc.SpriteBatchNode.createWithTexture({}); }, "Invalid Native Object");
    var node = new cc.SpriteBatchNode();
    assertEq(node.getTexture(), null, "no atlas yet");
    var loose = spriteOf(cc.Director.getInstance().getTextureCache().addImage(SHEET_IMAGE), {x: 0, y: 0, width: 8, height: 8});
    node.increaseAtlasCapacity();
    node.insertQuadFromSprite(loose, 0);
    node.removeSpriteFromAtlas(loose);
    assertEq(node.rebuildIndexInOrder(null, 3), 3, "a null parent numbers nothing");
    assertThrows(function () { node.initWithTexture(); },
                 "js_engine_SpriteBatchNode_initWithTexture : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { node.initWithFile(SHEET_IMAGE, NaN); },
                 "js_engine_SpriteBatchNode_initWithFile : Error processing arguments");
    assertEq(node.initWithFile(SHEET_IMAGE), true);
    assert(node.getTexture() !== null);
    assertThrows(function () { node.removeChildAtIndex(0); },
                 "js_engine_SpriteBatchNode_removeChildAtIndex : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { node.atlasIndexForChild(5, 1); },
                 "js_engine_SpriteBatchNode_atlasIndexForChild : Error processing arguments");
    if (cc.Class) {
        var Custom = cc.SpriteBatchNode.extend({
            ctor: function (file) {
                cc.SpriteBatchNode.prototype.ctor.call(this);
                this.initWithFile(file, 10);
            },
        });
        var custom = new Custom(SHEET_IMAGE);
        assert(custom.getTexture() !== null, "a script subclass initialises its own batch node");
    }
});

testCase("getDescendants refuses an object that is not a batch node", function () {
    assertThrows(function () { cc.SpriteBatchNode.prototype.getDescendants.call(new cc.Node()); },
                 "js_engine_SpriteBatchNode_getDescendants : Invalid Native Object");
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
