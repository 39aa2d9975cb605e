// Soak: scenes whose layers draw into a render texture from their update (a picture loaded afresh
// between begin and end, a sprite and a draw node visited into it), handed over through
// transitions of several kinds, over and over. The scene a transition leaves goes in the frame the
// transition ends, after its update queued its drawing: the GL must never report an error, and no
// render texture, sprite or texture may stay behind.
test.openGLView();

var IMAGE = fixture("images/rgba8.png");

var KINDS = [
    function (t, s) { return new cc.TransitionFade(t, s); },
    function (t, s) { return new cc.TransitionCrossFade(t, s); },
    function (t, s) { return new cc.TransitionPageTurn(t, s, false); },
    function (t, s) { return new cc.TransitionProgressRadialCCW(t, s); },
    function (t, s) { return new cc.TransitionMoveInL(t, s); },
];

// The layer's update draws into its render texture every frame, also while its scene is in a
// transition; the picture it draws is loaded again each time, between begin and end.
function drawingLayer(frame) {
    var layer = new cc.Layer();
    var rt = cc.RenderTexture.create(64 + frame % 7, 48);
    rt.setPosition(120, 100);
    layer.addChild(rt);
    layer.update = function () {
        rt.beginWithClear(0, 0, 1, 1);
        cc.textureCache.removeTextureForKey(IMAGE);
        var sprite = new cc.Sprite(IMAGE);
        sprite.setPosition(20, 20);
        sprite.visit();
        var dot = cc.DrawNode.create();
        dot.drawDot(cc.p(8, 8), 4, cc.color(255, 0, 0, 255));
        dot.visit();
        rt.end();
    };
    layer.scheduleUpdate();
    return layer;
}

function drawingScene(frame) {
    var scene = cc.Scene.create();
    scene.addChild(drawingLayer(frame));
    return scene;
}

// What the GL reported since the last look, and any error the texture uploads logged meanwhile.
function glFaults(log) {
    var faults = [];
    var error = gl.getError();
    if (error !== 0)
        faults.push("GL error 0x" + error.toString(16));
    log.split("\n").forEach(function (line) {
        if (/OpenGL error/.test(line))
            faults.push(line);
    });
    return faults;
}

testCase("render textures drawn from updates through transitions leave no GL error and nothing behind", function () {
    gl.getError();
    var kind = 0;
    var cycles = 0;
    churn("render textures", 20, 20, function (scene) {
        scene.addChild(drawingLayer(cycles));
        return function () {
            test.captureLog();
            for (var i = 0; i < 4; i++) {
                cc.director.replaceScene(KINDS[(kind++) % KINDS.length](0.2, drawingScene(kind)));
                test.step(30);
            }
            var faults = glFaults(test.takeLog());
            assertEq(faults.slice(0, 3), [], "cycle " + (++cycles) + " of the render texture soak");
        };
    });
});
