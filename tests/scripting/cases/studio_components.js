// The editor components from scripts: attributes set and read from a file, sound on the audio
// engine, controllers written as script subclasses, render components over a node, and the input
// switches a controller carries.

var EFFECT = fixture("audio/sine440.wav");
var MUSIC = fixture("audio/music660.ogg");

testCase("attributes: values set by the script, then the file's for the keys it does not hold", function () {
    var attributes = ccs.ComAttribute.create();
    assert(attributes instanceof ccs.ComAttribute && attributes instanceof cc.Component, "a component");
    // [read, expected]
    [[function () { return attributes.getFloat("absent"); }, 0],
     [function () { return attributes.getFloat("absent", 2.5); }, 2.5],
     [function () { return attributes.getInt("absent", 4); }, 4],
     [function () { return attributes.getBool("absent", {}); }, true],
     [function () { return attributes.getString("absent"); }, ""],
     [function () { return attributes.getString("absent", "fallback"); }, "fallback"]].forEach(function (c, i) {
        assertEq(c[0](), c[1], "default " + i);
    });
    attributes.setInt("five", 5.9);
    attributes.setBool("flag", "");
    attributes.setString("name", "set");
    assertEq([attributes.getInt("five"), attributes.getBool("flag", true), attributes.getString("name")],
             [5, false, "set"], "what the script set, through the engine's conversions");
    assert(attributes.parse(fixture("studio/attributes.json")), "the file parses");
    assertEq([attributes.getFloat("speed", 1), attributes.getInt("count"), attributes.getString("name"),
              attributes.getFloat("nothing", 9)],
             [2.5, 7, "set", 0], "the file answers what the script did not set; a null member reads 0");
    assertEq(attributes.parse(fixture("studio/attributes_bad.json")), false, "a file that is not JSON");
    assertEq(attributes.getInt("count", 1), 1, "and leaves nothing of the earlier file");
});

testCase("attributes refuse what does not convert, catchably", function () {
    var attributes = new ccs.ComAttribute();
    test.captureLog();
    [[function () { attributes.getFloat("k", "not a number"); },
      "js_engine_studio_ComAttribute_getFloat : Error processing arguments"],
     [function () { attributes.getFloat(); },
      "js_engine_studio_ComAttribute_getFloat : wrong number of arguments: 0, was expecting 1"],
     [function () { attributes.setInt("k"); },
      "js_engine_studio_ComAttribute_setInt : wrong number of arguments: 1, was expecting 2"],
     [function () { attributes.getBool({}, true); },
      "js_engine_studio_ComAttribute_getBool : Error processing arguments"],
     [function () { ccs.ComAttribute.create(1); },
      "js_engine_studio_ComAttribute_create : wrong number of arguments"]].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
});

testCase("audio: the component's own file as an effect and as music, on the audio engine", function () {
    var audio = ccs.ComAudio.create();
    assertEq([audio.getFile(), audio.isLoop()], ["", false], "a new component");
    audio.setFile(EFFECT);
    audio.setLoop(true);
    assertEq([audio.getFile(), audio.isLoop()], [EFFECT, true], "file and loop flag");
    var id = audio.playEffect();
    assert(typeof id === "number" && id > 0, "its own file plays as an effect: " + id);
    var other = audio.playEffect(EFFECT, false);
    assert(other > 0 && other !== id, "each play has its own id");
    audio.pauseEffect(id);
    audio.resumeEffect(id);
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.setEffectsVolume(0.25);
    assertEq(audio.getEffectsVolume(), 0.25, "effects volume");

    audio.playBackgroundMusic(MUSIC, true);
    assert(audio.isBackgroundMusicPlaying(), "music plays");
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic(true);
    assertEq(audio.isBackgroundMusicPlaying(), false, "stopped with its data released");
    audio.setFile(MUSIC);
    audio.playBackgroundMusic();
    assert(audio.isBackgroundMusicPlaying(), "its own file plays as music");
    audio.stopBackgroundMusic();
    assertEq(audio.isBackgroundMusicPlaying(), false, "stopped");

    audio.setLoop(true);
    audio.preloadEffect(EFFECT);
    assertEq([audio.getFile(), audio.isLoop()], [EFFECT, false], "a preload makes the file the component's, once");
    audio.unloadEffect(EFFECT);
    audio.start();
    audio.stop();
    audio.end();
});

testCase("audio refuses counts and arguments that fit no form, catchably", function () {
    var audio = new ccs.ComAudio();
    test.captureLog();
    [[function () { audio.playEffect(EFFECT, true, 3); }, "js_engine_studio_ComAudio_playEffect : wrong number of arguments"],
     [function () { audio.playEffect({}); }, "js_engine_studio_ComAudio_playEffect : wrong number of arguments"],
     [function () { audio.playBackgroundMusic(null, true); },
      "js_engine_studio_ComAudio_playBackgroundMusic : wrong number of arguments"],
     [function () { audio.stopBackgroundMusic(true, true); },
      "js_engine_studio_ComAudio_stopBackgroundMusic : wrong number of arguments"],
     [function () { audio.stopEffect("not a number"); }, "js_engine_studio_ComAudio_stopEffect : Error processing arguments"],
     [function () { ccs.ComAudio.prototype.stop.call({}); }, "js_engine_studio_ComAudio_stop : Invalid Native Object"]
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
});

testCase("a controller written as a script subclass is bound in its ctor and lives on its node", function () {
    var made = [];
    var Mover = ccs.ComController.extend({
        _ctor: function () {
            made.push(this.getName());
        },
        ctor: function () {
            ccs.ComController.prototype.ctor.call(this);
            this.steps = 0;
        },
        update: function (dt) {
            this.steps++;
        },
    });
    var scene = runningScene();
    var owner = new cc.Node();
    scene.addChild(owner);
    // Like every new engine object, it lives past the frame once something holds it.
    var mover = new Mover();
    owner.addComponent(mover);
    assertEq(made, ["CCComController"], "_ctor ran inside ctor, on the bound controller");
    assert(mover instanceof ccs.ComController && mover instanceof cc.Component, "a controller");
    assertEq(mover.setTouchEnabled, undefined, "no input switches through the prototype chain");
    assert(mover.getOwner() === owner, "owned");
    test.step(3, 1 / 60);
    assertEq(mover.steps, 0, "the engine controller's own update does nothing: the script's is not called");
    mover = null;
    test.compactGC();
    mover = owner.getComponent("CCComController");
    assert(mover instanceof Mover && mover.steps === 0, "the subclass survives collections on its node");
    owner.removeFromParent();
    assertEq(error(function () { ccs.ComController.create(1); }),
             "js_engine_studio_ComController_create : wrong number of arguments");
});

testCase("a controller's input switches through the delegate's natives", function () {
    var controller = ccs.ComController.create();
    var delegate = ccs.InputDelegate.prototype;
    // [setter, getter, value]
    [["setTouchEnabled", "isTouchEnabled", true],
     ["setKeypadEnabled", "isKeypadEnabled", true],
     ["setTouchMode", "getTouchMode", 1],
     ["setTouchPriority", "getTouchPriority", 5]].forEach(function (c) {
        delegate[c[0]].call(controller, c[2]);
        assertEq(delegate[c[1]].call(controller), c[2], c[1]);
    });
    delegate.setTouchEnabled.call(controller, false);
    delegate.setKeypadEnabled.call(controller, false);
    assertEq(ccs.InputDelegate.prototype.__is_ref, false, "not counted");
    assertEq(error(function () { new ccs.InputDelegate(); }), "", "refused without a message");
    test.captureLog();
    assertEq(error(function () { delegate.isTouchEnabled.call(new ccs.ComAttribute()); }),
             "js_engine_studio_InputDelegate_isTouchEnabled : Invalid Native Object", "a component that is no delegate");
    test.takeLog();
});

testCase("render components hold a node, made with or without one", function () {
    var sprite = new cc.Node();
    // [make, node expected]
    [[function () { return ccs.ComRender.create(); }, null],
     [function () { return ccs.ComRender.create(null, "bare"); }, null],
     [function () { return ccs.ComRender.create(sprite, "held"); }, sprite],
     [function () { return new ccs.ComRender(); }, null],
     [function () { return new ccs.ComRender(sprite, "held"); }, sprite]].forEach(function (c, i) {
        var render = c[0]();
        assert(render instanceof ccs.ComRender, "made " + i);
        assert(render.getNode() === c[1], "its node " + i);
    });
    var render = ccs.ComRender.create(sprite, "named");
    assertEq(render.getName(), "named", "the name it was given");
    render.setNode(null);
    assertEq(render.getNode(), null, "setNode(null) clears it");
    test.captureLog();
    [[function () { ccs.ComRender.create(5, "x"); }, "js_engine_studio_ComRender_create : wrong number of arguments"],
     [function () { ccs.ComRender.create(sprite); }, "js_engine_studio_ComRender_create : wrong number of arguments"],
     [function () { ccs.ComRender.create({}, "x"); }, "Invalid Native Object"],
     [function () { new ccs.ComRender(sprite); }, "js_engine_studio_ComRender_constructor : wrong number of arguments"],
     [function () { new ccs.ComRender({}, "x"); }, "Invalid Native Object"],
     [function () { render.setNode({}); }, "Invalid Native Object"]].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    test.takeLog();
});
