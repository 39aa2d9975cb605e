// Soak: a cp space of balls on a floor, some held to it by springs, stepped every frame; at the end
// of the scene the balls are taken out in the usual order (joint, shape, then body) and the whole
// space is dropped with them, in scenes made and dropped over and over. The library objects go
// once their script objects are collected, whichever of them goes first.
test.openGLView();

function field(count) {
    var space = new cp.Space();
    space.setGravity({x: 0, y: -100});
    var ground = space.getStaticBody();
    space.addShape(new cp.SegmentShape(ground, {x: -10, y: 0}, {x: 20 * count + 10, y: 0}, 0));
    var pairs = [];
    for (var i = 0; i < count; i++) {
        var body = space.addBody(new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0})));
        body.setPosition({x: 20 * i, y: 4 + (i % 3)});
        var pair = {body: body, shape: space.addShape(new cp.CircleShape(body, 5, {x: 0, y: 0}))};
        if (i % 4 === 0)
            pair.spring = space.addConstraint(new cp.DampedSpring(body, ground, {x: 0, y: 0}, {x: 20 * i, y: 0}, 5, 10, 1));
        pairs.push(pair);
    }
    return {space: space, pairs: pairs};
}

testCase("cp bodies and shapes come and go without leaving anything behind", function () {
    churn("cp", 15, 200, function (scene) {
        var f = field(100), dropped = false;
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
