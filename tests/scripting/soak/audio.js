// Soak: sound effects played (once and looped, through both audio engines) by scenes that are
// made and dropped over and over.
var EFFECT = fixture("audio/sine440.wav");
var SHORT = fixture("audio/loop880_200ms.ogg");

test.openGLView();

testCase("sound effects come and go without leaving anything behind", function () {
    var audio = cc.AudioEngine.getInstance();
    var engineAudio = jsb.AudioEngine;
    churn("audio", 15, 200, function (scene) {
        var frame = 0;
        scene.schedule(function () {
            if (++frame % 20 === 1) {
                audio.playEffect(EFFECT);
                engineAudio.play2d(SHORT);
            }
        });
        var looped = audio.playEffect(EFFECT, true);
        var loopedToo = engineAudio.play2d(SHORT, true, 0.5);
        return function () {
            audio.stopEffect(looped);
            engineAudio.stop(loopedToo);
            audio.stopAllEffects();
            engineAudio.stopAll();
        };
    });
});

// The engines' own objects go with them: nothing of them outlives the file.
cc.AudioEngine.end();
jsb.AudioEngine.end();
