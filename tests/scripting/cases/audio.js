// The audio engine as a game's scripts use it: one shared object, effects played with their
// defaults and stopped, music started, paused, resumed and stopped, and the two volumes.

var EFFECT = fixture("audio/sine440.wav");
var MUSIC = fixture("audio/music660.ogg");

var audio = cc.AudioEngine.getInstance();

testCase("one audio engine object, which scripts cannot construct", function () {
    assert(audio !== null);
    assert(cc.AudioEngine.getInstance() === audio, "the same script object every time");
    assertEq(cc.AudioEngine.prototype._className, "SimpleAudioEngine");
    assertEq(cc.AudioEngine.prototype.__is_ref, false);
    assertThrows(function () { new cc.AudioEngine(); });
    assertEq(error(function () { cc.AudioEngine.getInstance(1); }),
             "js_engine_SimpleAudioEngine_getInstance : wrong number of arguments");
    assertEq(error(function () { cc.AudioEngine.end(1); }),
             "js_engine_SimpleAudioEngine_end : wrong number of arguments");
});

testCase("effects: played with defaults or all five values, paused, resumed and stopped by id", function () {
    audio.preloadEffect(EFFECT);
    var id = audio.playEffect(EFFECT);
    assertEq(typeof id, "number");
    assert(id > 0, "a sound id: " + id);
    var looped = audio.playEffect(EFFECT, true, 1.5, -0.5, 0.25);
    assert(looped > 0 && looped !== id, "each play has its own id");
    audio.pauseEffect(looped);
    audio.resumeEffect(looped);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(looped);
    audio.stopAllEffects();
    audio.unloadEffect(EFFECT);

    var cases = [
        [function () { audio.playEffect(); },
         "js_engine_SimpleAudioEngine_playEffect : wrong number of arguments: 0, was expecting 1"],
        [function () { audio.playEffect(EFFECT, false, 1, 0, 1, 0); },
         "js_engine_SimpleAudioEngine_playEffect : wrong number of arguments: 6, was expecting 1"],
        [function () { audio.playEffect(EFFECT, false, undefined); },
         "js_engine_SimpleAudioEngine_playEffect : Error processing arguments"],
        [function () { audio.stopEffect("all"); },
         "js_engine_SimpleAudioEngine_stopEffect : Error processing arguments"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("volumes: set as numbers or numeric strings and read back", function () {
    var music = audio.getMusicVolume(), effects = audio.getEffectsVolume();
    audio.setMusicVolume("0.5");
    assertEq(audio.getMusicVolume(), 0.5);
    audio.setEffectsVolume(0.25);
    assertEq(audio.getEffectsVolume(), 0.25);
    assertEq(error(function () { audio.setMusicVolume("loud"); }),
             "js_engine_SimpleAudioEngine_setBackgroundMusicVolume : Error processing arguments");
    assertEq(error(function () { audio.setEffectsVolume(); }),
             "js_engine_SimpleAudioEngine_setEffectsVolume : wrong number of arguments: 0, was expecting 1");
    audio.setMusicVolume(music);
    audio.setEffectsVolume(effects);
});

testCase("music: played, paused, resumed, rewound and stopped", function () {
    audio.preloadMusic(MUSIC);
    audio.playMusic(MUSIC, true);
    assertEq(audio.isMusicPlaying(), true);
    assertEq(audio.willPlayMusic(), true);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.rewindMusic();
    assertEq(audio.isMusicPlaying(), true);
    audio.stopMusic();
    assertEq(audio.isMusicPlaying(), false);
    audio.playMusic(MUSIC);
    audio.stopMusic(true);
    assertEq(audio.isMusicPlaying(), false, "the flag stops it just the same");
    var cases = [
        [function () { audio.playMusic(); },
         "js_engine_SimpleAudioEngine_playBackgroundMusic : wrong number of arguments: 0, was expecting 1"],
        [function () { audio.stopMusic(true, 1); },
         "js_engine_SimpleAudioEngine_stopBackgroundMusic : wrong number of arguments: 2, was expecting 0"],
        [function () { audio.preloadMusic(null); },
         "js_engine_SimpleAudioEngine_preloadBackgroundMusic : Error processing arguments"],
    ];
    cases.forEach(function (c, i) { assertEq(error(c[0]), c[1], "case " + i); });
});

testCase("end: the old object refuses calls; the next getInstance brings up a working one", function () {
    var old = audio;
    cc.AudioEngine.end();
    assertEq(error(function () { old.getEffectsVolume(); }),
             "js_engine_SimpleAudioEngine_getEffectsVolume : Invalid Native Object");
    cc.AudioEngine.end();
    var fresh = cc.AudioEngine.getInstance();
    assert(fresh !== null);
    fresh.setEffectsVolume(0.75);
    assertEq(fresh.getEffectsVolume(), 0.75);
    audio = fresh;
});

// The engine's own objects go with it: nothing of the audio engine outlives the file.
cc.AudioEngine.end();
