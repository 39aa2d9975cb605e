// Soak: a cp space in which bodies with their shapes are added, stepped, taken out in the usual
// order (shape, then body) and dropped, frame after frame, in scenes made and dropped over and over.
// The library objects go once their script objects are collected.
test.openGLView();

testCase("cp bodies and shapes come and go without leaving anything behind", function () {
    churn("cp", 15, 200, function (scene) {
        var space = new cp.Space();
        space.setGravity({x: 0, y: -100});
        var floor = new cp.SegmentShape(space.getStaticBody(), {x: -100, y: 0}, {x: 100, y: 0}, 0);
        space.addShape(floor);
        var live = [];
        scene.schedule(function () {
            var body = new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
            body.setPosition({x: 0, y: 20});
            space.addBody(body);
            var shape = new cp.CircleShape(body, 5, {x: 0, y: 0});
            space.addShape(shape);
            live.push([body, shape]);
            space.step(1 / 60);
            if (live.length > 10) {
                var old = live.shift();
                space.removeShape(old[1]);
                space.removeBody(old[0]);
            }
        });
        return function () {
            live.forEach(function (pair) {
                space.removeShape(pair[1]);
                space.removeBody(pair[0]);
            });
            space.removeShape(floor);
            live = [];
        };
    });
});
