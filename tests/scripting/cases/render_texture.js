// Render textures as a game's scripts use them: drawing a scene into a texture that becomes a sprite
// or an image, and saving a render texture to a file with a callback.

test.openGLView();

testCase("a render texture: create's forms, the clear values it keeps and its sprite", function () {
    var rt = cc.RenderTexture.create(32, 16);
    assert(rt instanceof cc.RenderTexture);
    var sprite = rt.getSprite();
    assert(sprite instanceof cc.Sprite);
    assertEq(sprite.getTexture().getPixelsWide(), 32);
    assert(cc.RenderTexture.create(8, 8, 2) instanceof cc.RenderTexture);
    assert(cc.RenderTexture.create(8, 8, 2, 0x88F0) instanceof cc.RenderTexture);

    rt.setClearColor({r: 255, g: 0, b: 0, a: 255});
    assertEq(rt.getClearColor(), {r: 255, g: 0, b: 0, a: 255});
    rt.setClearDepth(0.5);
    rt.setClearStencil(3);
    rt.setClearFlags(0x4000);
    rt.setAutoDraw(true);
    rt.setKeepMatrix(false);
    assertEq([rt.getClearDepth(), rt.getClearStencil(), rt.getClearFlags(), rt.isAutoDraw()], [0.5, 3, 0x4000,
                                                                                               true]);

    var made = new cc.RenderTexture();
    assertEq(made.initWithWidthAndHeight(4, 4, 2), true);
    assertEq(new cc.RenderTexture().initWithWidthAndHeight(4, 4, 2, 0x88F0), true);
    made.setSprite(null);
    assertEq(made.getSprite(), null);

    var cases = [
        [function () { cc.RenderTexture.create(32); },
         "js_engine_RenderTexture_create : wrong number of arguments"],
        [function () { cc.RenderTexture.create(32, "tall"); },
         "js_engine_RenderTexture_create : wrong number of arguments"],
        [function () { made.initWithWidthAndHeight(4, 4); },
         "js_engine_RenderTexture_initWithWidthAndHeight : wrong number of arguments"],
        [function () { rt.beginWithClear(1, 0, 0, 1, undefined); },
         "js_engine_RenderTexture_beginWithClear : wrong number of arguments"],
        [function () { rt.beginWithClear(1, 0, 0); },
         "js_engine_RenderTexture_beginWithClear : wrong number of arguments"],
        [function () { rt.newImage(true, true); },
         "js_engine_RenderTexture_newImage : wrong number of arguments: 2, was expecting 0"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("drawing into a render texture in a frame: begin forms, end, endToLua; the sprite", function () {
    var scene = runningScene();
    var rt = cc.RenderTexture.create(16, 8);
    rt.setPosition(100, 100);
    scene.addChild(rt);
    // As a game does it: from a callback of the frame, whose drawing then renders the commands.
    scene.scheduleOnce(function () {
        var bar = cc.DrawNode.create();
        bar.drawSolidRect({x: 0, y: 0}, {x: 8, y: 8}, {r: 0, g: 0, b: 255, a: 255});
        rt.beginWithClear(1, 1, 1, 1);
        rt.end();
        rt.beginWithClear(0, 1, 0, 1, 1);
        rt.endToLua();
        rt.beginWithClear(0, 0, 0, 0, 1, 0);
        rt.end();
        rt.clear(1, 0, 0, 1);
        rt.clearDepth(1);
        rt.clearStencil(0);
        rt.begin();
        bar.visit();
        rt.end();
    }, 0);
    test.step(3);
    // The sprite is centred on the node: its left half holds the blue bar, its right half the red.
    assertEq(test.readPixel(96, 100), [0, 0, 255, 255], "left half");
    assertEq(test.readPixel(104, 100), [255, 0, 0, 255], "right half");
    assertEq(test.readPixel(120, 100), [0, 0, 0, 255], "outside");

    var image = rt.newImage();
    assert(image instanceof cc.Image);
    assertEq([image.getWidth(), image.getHeight()], [16, 8]);
    var unflipped = rt.newImage(false);
    assertEq(unflipped.getWidth(), 16);
    // Each image is the caller's: a script that keeps none leaves nothing alive after the frame.
    for (var i = 0; i < 20; i++)
        rt.newImage();
    scene.removeChild(rt);
});

testCase("saveToFile: the format forms first, the callback gets the texture and the full path", function () {
    var scene = runningScene();
    var rt = cc.RenderTexture.create(8, 8);
    scene.addChild(rt);
    var calls = [];
    var writable = cc.FileUtils.getInstance().getWritablePath();
    var record = function (texture, path) { calls.push([texture, path]); };
    assertEq(rt.saveToFile("progress_render_rt1.png", 1, true, record), true);
    test.step(2);
    assertEq(calls.length, 1, "called after the render pass");
    assert(calls[0][0] === rt, "the render texture's own object");
    assertEq(calls[0][1], writable + "progress_render_rt1.png");
    // A second argument that converts to a number (true does) is a format: a flag must not.
    assertEq(rt.saveToFile("progress_render_rt2.png", "rgba", record), true);
    test.step(2);
    assertEq(calls.length, 2);
    assertEq(calls[1][1], writable + "progress_render_rt2.png");
    // A third argument after a numeric second is the RGBA flag only: this function is never called.
    assertEq(rt.saveToFile("progress_render_rt3.png", 1, function () { calls.push("never"); }), true);
    assertEq(rt.saveToFile("progress_render_rt4.jpg"), true);
    assertEq(rt.saveToFile("progress_render_rt5.png", "not a format"), true, "a non-numeric second is the RGBA flag");
    test.step(2);
    assertEq(calls.length, 2);
    assertEq(cc.FileUtils.getInstance().isFileExist(writable + "progress_render_rt1.png"), true);
    assertThrows(function () { rt.saveToFile(); }, "js_engine_RenderTexture_saveToFile : wrong number of arguments");
    assertThrows(function () { rt.saveToFile({}, 1); }, "js_engine_RenderTexture_saveToFile : wrong number of arguments");
    rt.removeFromParent();
});

// The save callback is called once the frame's commands have all run, still in that frame's
// render: it sees what is drawn after the save (a sprite of a higher global order), and may let go
// of any node the frame drew, a label whose quads the renderer reads last among them.
testCase("saveToFile's callback comes after the frame's commands, and may remove what they drew", function () {
    var scene = runningScene();
    var layer = new cc.Node();
    scene.addChild(layer);
    var rt = cc.RenderTexture.create(8, 8);
    layer.addChild(rt);
    (function () {
        var sprite = new cc.Sprite("studio/red.png");
        sprite.setAnchorPoint(0, 0);
        sprite.setPosition(300, 200);
        sprite.setGlobalZOrder(1);
        layer.addChild(sprite);
        var label = new cc.LabelAtlas("0123456789", fixture("fonts/bmfont/charmap.png"), 8, 12, 48);
        label.setPosition(300, 150);
        label.setGlobalZOrder(2);
        layer.addChild(label);
    })();
    test.step(1);
    test.compactGC();
    var seen = [];
    rt.saveToFile("after_the_frame.png", 1, true, function (texture, path) {
        seen.push({texture: texture === rt, pixel: test.readPixel(305, 205)});
        layer.removeAllChildren();
        test.compactGC();
    });
    test.step(1);
    assertEq(seen.length, 1, "called in the frame that saved");
    assert(seen[0].texture, "with the render texture");
    nearPixel(seen[0].pixel, [255, 0, 0], "the sprite drawn after the save command");
    test.step(1);
    nearPixel(test.readPixel(305, 205), [0, 0, 0], "the next frame draws none of what went");
    assertEq(seen.length, 1, "once");
    layer.removeFromParent();
});

testCase("saveToFile refuses an object that is not a render texture, and declares four arguments", function () {
    assertThrows(function () { cc.RenderTexture.prototype.saveToFile.call(new cc.Node(), "a.png"); },
                 "js_engine_RenderTexture_saveToFile : Invalid Native Object");
    assertEq(cc.RenderTexture.prototype.saveToFile.length, 4);
});

// Drawing into a render texture from a script at any point of its scene's life: the commands run
// when the frame is drawn, and the scene (with its render texture) may go before that, in the same
// frame. None of it may leave the GL with an error (a frame buffer bound that no longer exists).
var PICTURE = fixture("images/rgba8.png");

// The GL errors since the last look: the one pending and those the texture uploads logged.
function glFaultsIn(log) {
    var faults = log.split("\n").filter(function (line) { return /OpenGL error/.test(line); });
    var pending = gl.getError();
    if (pending !== 0)
        faults.push("pending GL error 0x" + pending.toString(16));
    return faults;
}

// Draws a picture loaded afresh, between begin and end, into `rt`.
function drawPictureInto(rt) {
    rt.beginWithClear(0, 0, 1, 1);
    cc.textureCache.removeTextureForKey(PICTURE);
    var sprite = new cc.Sprite(PICTURE);
    sprite.setPosition(8, 6);
    sprite.visit();
    rt.end();
}

// A scene whose layer draws into its own render texture from one of the scene's hooks, every
// frame for "update" and "schedule".
var DrawingScene = cc.Scene.extend({
    ctor: function (hook, drawn) {
        this._super();
        var layer = new cc.Layer();
        this.addChild(layer);
        this.rt = cc.RenderTexture.create(32, 24);
        this.rt.setPosition(60, 60);
        layer.addChild(this.rt);
        this.hook = hook;
        this.drawn = drawn;
        if (hook === "update")
            this.scheduleUpdate();
        if (hook === "schedule")
            this.schedule(function () { this.drawAt("schedule"); });
    },
    drawAt: function (hook) {
        if (hook !== this.hook)
            return;
        drawPictureInto(this.rt);
        this.drawn[hook] = (this.drawn[hook] || 0) + 1;
    },
    update: function () { this.drawAt("update"); },
    onEnter: function () { this._super(); this.drawAt("onEnter"); },
    onEnterTransitionDidFinish: function () { this._super(); this.drawAt("onEnterTransitionDidFinish"); },
    onExitTransitionDidStart: function () { this._super(); this.drawAt("onExitTransitionDidStart"); },
    onExit: function () { this._super(); this.drawAt("onExit"); },
});

testCase("a render texture drawn from any hook of its scene, the scene going in that frame, leaves no GL error", function () {
    var base = runningScene();
    // How the drawing scene comes and goes: the scene goes (and is freed) at the end of each.
    var WAYS = {
        "pushed and popped": function (scene) {
            cc.director.pushScene(scene);
            test.step(5);
            cc.director.popScene();
            test.step(3);
        },
        "pushed, then replaced": function (scene) {
            cc.director.pushScene(scene);
            test.step(5);
            cc.director.replaceScene(new cc.Scene());
            test.step(3);
            cc.director.popScene();
            test.step(3);
        },
        "in and out through transitions": function (scene) {
            cc.director.pushScene(new cc.TransitionFade(0.1, scene));
            test.step(12);
            cc.director.replaceScene(new cc.TransitionCrossFade(0.1, new cc.Scene()));
            test.step(12);
            cc.director.popScene();
            test.step(3);
        },
    };
    var HOOKS = ["update", "schedule", "onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit"];
    gl.getError();
    var wrong = [];
    Object.keys(WAYS).forEach(function (way) {
        HOOKS.forEach(function (hook) {
            var drawn = {};
            test.captureLog();
            WAYS[way](new DrawingScene(hook, drawn));
            test.compactGC();
            test.step(2);
            var faults = glFaultsIn(test.takeLog());
            if (!drawn[hook])
                wrong.push(way + ", " + hook + ": never drawn");
            if (faults.length)
                wrong.push(way + ", " + hook + ": " + faults[0]);
        });
    });
    assertEq(wrong, []);
    assertEq(cc.director.getRunningScene(), base);
});

testCase("a render texture or a node drawn, then dropped in that frame, is drawn and errs nowhere", function () {
    var scene = runningScene();
    var writable = cc.FileUtils.getInstance().getWritablePath();
    var saved = [];
    // Each draws into the render texture (with the sprite, for the last two); both are then let go of.
    var OPERATIONS = [
        ["begin and end", function (rt) { drawPictureInto(rt); }],
        ["clear", function (rt) { rt.clear(1, 0, 0, 1); }],
        ["clearDepth", function (rt) { rt.clearDepth(0.5); }],
        ["saveToFile", function (rt) {
            rt.saveToFile("dropped_render_texture.png", 1, true, function (texture, path) { saved.push(path); });
        }],
        ["a sprite's visit", function (rt, sprite) {
            rt.begin();
            sprite.visit();
            rt.end();
        }],
        ["a sprite's draw", function (rt, sprite) {
            rt.begin();
            sprite.draw();
            rt.end();
        }],
    ];
    gl.getError();
    var wrong = [];
    OPERATIONS.forEach(function (operation) {
        // Kept by the script past their first frame, then let go of right after the call.
        var rt = cc.RenderTexture.create(16, 16, 2, 0x88F0);
        var sprite = new cc.Sprite(PICTURE);
        sprite.addChild(new cc.Sprite(PICTURE));
        rt.retain();
        sprite.retain();
        test.step(1);
        test.captureLog();
        scene.scheduleOnce(function () {
            operation[1](rt, sprite);
            rt.release();
            sprite.release();
        }, 0);
        test.step(3);
        var faults = glFaultsIn(test.takeLog());
        if (faults.length)
            wrong.push(operation[0] + ": " + faults[0]);
    });
    assertEq(wrong, []);
    assertEq(saved, [writable + "dropped_render_texture.png"], "the save asked for before the drop");
});
