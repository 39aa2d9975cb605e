// jsb.AudioEngine and jsb.AudioProfile as a game's scripts use them: a sound played by id to its
// end with the finish callback told the id and the path, a preload callback, profiles made by
// scripts and the engine's own, and the refusals of what the natives cannot use.

var SHORT = fixture("audio/loop880_200ms.ogg");
var engineAudio = jsb.AudioEngine;

testCase("a played sound runs to its end and the finish callback gets its id and path", function () {
    assert(engineAudio.lazyInit(), "the audio engine starts");
    var loaded = [];
    engineAudio.preload(SHORT, function (ok) { loaded.push(ok); });
    stepUntil(function () { return loaded.length > 0; }, "the preload callback");
    assertEq(loaded, [true]);

    var finished = [];
    var id = engineAudio.play2d(SHORT);
    assert(id >= 0, "an audio id: " + id);
    assertEq(engineAudio.isLoop(id), false);
    assertNear(engineAudio.getVolume(id), 1.0, 1e-6);
    engineAudio.setFinishCallback(id, function (finishedId, path) { finished.push([finishedId, path]); });
    test.compactGC();
    stepUntil(function () { return finished.length > 0; }, "the sound's end");
    assertEq(finished, [[id, SHORT]]);

    // A preload whose second argument is no function loads without a callback and says nothing.
    engineAudio.preload(SHORT, 5);
    var looped = engineAudio.play2d(SHORT, true, 0.5, null);
    assertEq(engineAudio.isLoop(looped), true);
    engineAudio.stop(looped);
});

testCase("profiles: made by scripts, kept by the engine, and their fields", function () {
    var profile = new jsb.AudioProfile();
    assertEq([profile.name, profile.maxInstances, profile.minDelay], ["", 0, 0]);
    profile.name = 7;
    profile.maxInstances = 3.9;
    profile.minDelay = "0.25";
    assertEq([profile.name, profile.maxInstances, profile.minDelay], ["7", 3, 0.25]);
    profile.maxInstances = 4294967295;
    assertEq(profile.maxInstances, 4294967295, "above the int range as a double");
    // [assignment, message]
    [
        [function () { profile.maxInstances = "many"; },
         "js_engine_audioengine_AudioProfile_set_maxInstances : Error processing new value"],
        [function () { profile.minDelay = undefined; },
         "js_engine_audioengine_AudioProfile_set_minDelay : Error processing new value"],
        [function () { profile.name = {}; }, "js_engine_audioengine_AudioProfile_set_name : Error processing new value"],
        [function () { return Object.getOwnPropertyDescriptor(jsb.AudioProfile.prototype, "name").get.call({}); },
         "js_engine_audioengine_AudioProfile_get_name : Invalid Native Object"],
    ].forEach(function (row) {
        assertEq(error(row[0]), row[1]);
    });
    assertEq(profile.maxInstances, 4294967295, "a refused value changes nothing");

    // The engine's default profile is its own: collecting its script object deletes nothing.
    var fromEngine = engineAudio.getDefaultProfile();
    assert(fromEngine !== null, "a default profile");
    var name = fromEngine.name;
    fromEngine = null;
    profile = null;
    test.compactGC();
    assertEq(engineAudio.getDefaultProfile().name, name, "the engine's profile outlived its script object");
    // A number converts as a string first; null is audio id 0.
    assertEq(engineAudio.getProfile("3"), engineAudio.getProfile(3));
    assertEq(engineAudio.getProfile(null), engineAudio.getProfile(0));
});

testCase("the audio natives refuse what they cannot use, catchably", function () {
    // [call, message]
    [
        [function () { engineAudio.play2d(SHORT, 1, "loud"); },
         "js_engine_audioengine_AudioEngine_play2d : Error processing arguments"],
        [function () { engineAudio.play2d(SHORT, false, 1, null, 5); },
         "js_engine_audioengine_AudioEngine_play2d : wrong number of arguments"],
        [function () { engineAudio.play2d(SHORT, false, 1, {}); }, "Invalid Native Object"],
        [function () { engineAudio.preload(); }, "js_engine_audioengine_AudioEngine_preload : wrong number of arguments"],
        [function () { engineAudio.preload({}); }, "js_engine_audioengine_AudioEngine_preload : wrong number of arguments"],
        [function () { engineAudio.setFinishCallback("x", function () {}); },
         "js_engine_audioengine_AudioEngine_setFinishCallback : Error processing arguments"],
        [function () { engineAudio.getProfile({}); }, "js_engine_audioengine_AudioEngine_getProfile : wrong number of arguments"],
        [function () { engineAudio.stopAll(1); }, "js_engine_audioengine_AudioEngine_stopAll : wrong number of arguments"],
        [function () { new jsb.AudioEngine(); }, ""],
    ].forEach(function (row) {
        assertEq(error(row[0]), row[1]);
    });
    assertEq(jsb.AudioEngine.prototype._className, "AudioEngine");
    assertEq(jsb.AudioProfile.prototype.__is_ref, false);
    engineAudio.end();
});
