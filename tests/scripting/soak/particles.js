// Soak: particle systems from a file and built in script, and motion streaks following moving
// nodes, made and dropped over and over.
test.openGLView();

var PLIST = fixture("particles/gravity.plist");
var IMAGE = fixture("images/rgba8.png");

testCase("particles and motion streaks come and go without leaving anything behind", function () {
    churn("particles", 15, 200, function (scene) {
        for (var i = 0; i < 4; i++) {
            var emitter = cc.ParticleSystem.create(PLIST);
            assert(emitter, "the emitter loads");
            emitter.setPosition(60 + 100 * i, 160);
            scene.addChild(emitter);
            var streak = cc.MotionStreak.create(0.5, 1, 10, {r: 255, g: 255, b: 255}, IMAGE);
            streak.setPosition(60 + 100 * i, 80);
            streak.runAction(cc.RepeatForever.create(cc.Sequence.create(cc.MoveBy.create(0.2, cc.p(40, 30)),
                                                                         cc.MoveBy.create(0.2, cc.p(-40, -30)))));
            scene.addChild(streak);
        }
        var fire = new cc.ParticleFire();
        fire.setPosition(240, 260);
        scene.addChild(fire);
    });
});
