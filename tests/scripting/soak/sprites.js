// Soak: scenes of sprites from an image file and from a sheet's frames (loose and in a batch node),
// moving and turning, made and dropped over and over.
test.openGLView();

var SHEET = fixture("sprites/format2.plist");
var IMAGE = fixture("images/rgba8.png");

testCase("sprites and sheets come and go without leaving anything behind", function () {
    churn("sprites", 15, 200, function (scene) {
        cc.SpriteFrameCache.getInstance().addSpriteFrames(SHEET);
        var batch = cc.SpriteBatchNode.create(fixture("sprites/sheet.png"), 64);
        scene.addChild(batch);
        for (var i = 0; i < 60; i++) {
            var loose = new cc.Sprite(IMAGE);
            loose.setPosition(8 * i, 40 + i);
            loose.runAction(cc.RepeatForever.create(cc.RotateBy.create(1, 90)));
            scene.addChild(loose);
            var framed = new cc.Sprite("#f2_quad");
            framed.setPosition(8 * i, 200);
            scene.addChild(framed);
            var batched = new cc.Sprite(batch.getTexture(), cc.rect(0, 0, 16, 16));
            batched.setPosition(8 * i, 120);
            batched.runAction(cc.RepeatForever.create(cc.MoveBy.create(0.5, cc.p(4, 0))));
            batch.addChild(batched);
        }
    });
});
