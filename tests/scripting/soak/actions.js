// Soak: nodes running sequences, spawns, eases, repeats, calls and their reverses, made and dropped
// over and over while the actions still run.
test.openGLView();

testCase("actions come and go without leaving anything behind", function () {
    churn("actions", 15, 200, function (scene) {
        var calls = 0;
        for (var i = 0; i < 40; i++) {
            var node = new cc.Sprite(fixture("images/rgba8.png"));
            node.setPosition(10 * i, 100);
            scene.addChild(node);
            var move = cc.MoveBy.create(0.3, cc.p(20, 10));
            var seq = cc.Sequence.create(move, move.reverse(), cc.CallFunc.create(function () { ++calls; }),
                                         cc.DelayTime.create(0.05));
            node.runAction(cc.RepeatForever.create(seq));
            node.runAction(cc.Repeat.create(cc.Spawn.create(cc.EaseIn.create(cc.ScaleBy.create(0.2, 1.2), 2),
                                                            cc.FadeOut.create(0.2), cc.TintTo.create(0.2, 255, 0, 0)),
                                            50));
            node.runAction(cc.Speed.create(cc.RepeatForever.create(cc.RotateBy.create(0.5, 45)), 1.5));
            node.runAction(cc.Sequence.create(cc.DelayTime.create(1), cc.RemoveSelf.create()));
        }
        return function () { assert(calls > 0, "the calls ran"); };
    });
});
