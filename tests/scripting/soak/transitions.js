// Soak: scenes replaced through transitions of several kinds, each run to its end, over and over.
test.openGLView();

var KINDS = [
    function (t, s) { return new cc.TransitionFade(t, s); },
    function (t, s) { return new cc.TransitionCrossFade(t, s); },
    function (t, s) { return new cc.TransitionMoveInL(t, s); },
    function (t, s) { return new cc.TransitionRotoZoom(t, s); },
    function (t, s) { return new cc.TransitionPageTurn(t, s, false); },
    function (t, s) { return new cc.TransitionProgressRadialCCW(t, s); },
];

function filled(colour) {
    var scene = cc.Scene.create();
    scene.addChild(new cc.LayerColor(colour));
    var sprite = new cc.Sprite(fixture("images/rgba8.png"));
    sprite.setPosition(240, 160);
    scene.addChild(sprite);
    return scene;
}

testCase("transitions come and go without leaving anything behind", function () {
    var kind = 0;
    churn("transitions", 13, 10, function (scene) {
        // The pushed scene hands over to others through transitions; the last one is popped.
        return function () {
            for (var i = 0; i < KINDS.length; i++) {
                var next = filled(cc.color(40 * i, 255 - 40 * i, 128, 255));
                cc.director.replaceScene(KINDS[(kind++) % KINDS.length](0.5, next));
                test.step(40);
            }
        };
    });
});
