// Soak: a cp space of balls on a floor, some held to it by springs, stepped every frame; at the end
// of the scene the balls are taken out in the usual order (joint, shape, then body) and the whole
// space is dropped with them, in scenes made and dropped over and over. The library objects go
// once their script objects are collected, whichever of them goes first.
test.openGLView();

testCase("cp bodies and shapes come and go without leaving anything behind", function () {
    churn("cp", 15, 200, function (scene) {
        var f = cpField(100), dropped = false;
        scene.schedule(function () {
            // The frame that pops the scene still runs its callbacks.
            if (!dropped)
                f.space.step(1 / 60);
        });
        return function () {
            dropped = true;
            f.pairs.forEach(function (p) {
                if (p.spring)
                    f.space.removeConstraint(p.spring);
                f.space.removeShape(p.shape);
                f.space.removeBody(p.body);
            });
        };
    });
});
