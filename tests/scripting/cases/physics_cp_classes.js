// The physics classes: objects that own their library objects, methods that take and return
// objects, and finalization that frees nothing twice and nothing a space still uses.

var EPA = "Error processing arguments";
// A cp refusal's text: the words above, then what refused and why ("...: cp.spaceStep: shape 5
// names body 7, which is not in the space"); read as those words alone where only the refusal counts.
function refusal(fn) {
    var text = error(fn);
    return /^Error processing arguments: [\w. ]+: \S/.test(text) ? EPA : text;
}

function scene() {
    var space = new cp.Space();
    space.setGravity({x: 0, y: -100});
    var floor = new cp.SegmentShape(space.getStaticBody(), {x: -100, y: 0}, {x: 100, y: 0}, 0);
    space.addShape(floor);
    var body = new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
    space.addBody(body);
    body.setPosition({x: 0, y: 20});
    var ball = new cp.CircleShape(body, 5, {x: 0, y: 0});
    space.addShape(ball);
    return {space: space, body: body, ball: ball, floor: floor};
}

testCase("classes derive from cp.Base; methods return the bound objects", function () {
    var s = scene();
    assert(s.body instanceof cp.Body);
    assert(s.ball instanceof cp.Shape && s.ball instanceof cp.CircleShape);
    assert(new cp.PinJoint(s.body, s.space.getStaticBody(), {x: 0, y: 0}, {x: 0, y: 0}) instanceof cp.Constraint);
    assertEq(s.body.getSpace(), s.space);
    assertEq(s.ball.getBody(), s.body);
    assertEq(s.space.getStaticBody(), s.space.getStaticBody());
    assertEq(cp.bodyGetMass(s.body.getHandle()), 1);
    assertEq(s.ball.getRadius(), 5);
    assertEq(typeof cp.PolyShape.prototype.getVerts, "function");
    assertEq(cp.Shape.prototype.getVerts, undefined);
    assertEq(error(function () { new cp.Shape(); }), "No constructor");
    assertEq(error(function () { new cp.Body(1); }), "Invalid number of arguments");
});

testCase("a body refuses a mass or moment it cannot simulate", function () {
    [[-1, 1], [NaN, 1], [Infinity, 1], [1, -1], [1, NaN]].forEach(function (pair) {
        assertEq(refusal(function () { new cp.Body(pair[0], pair[1]); }), EPA, "mass and moment " + pair);
    });
    assertEq(new cp.Body(1, Infinity).getMoment(), Infinity, "an infinite moment is a body that does not turn");
});

testCase("a polygon keeps its vertices; a static body comes from infinite mass and moment", function () {
    var ground = new cp.Body(Infinity, Infinity);
    assertEq(ground.getType(), 2);
    var box = new cp.PolyShape(ground, [0, 0, 0, 2, 2, 2, 2, 0], {x: 1, y: 1});
    assertEq(box.getVerts().length, 8);
    assertEq(refusal(function () { new cp.PolyShape(ground, [], {x: 0, y: 0}); }), EPA);
    box.destroy();
    ground.destroy();
});

testCase("objects in a space survive their last script reference, through compacting collections", function () {
    var s = scene();
    var bodyId = s.body.getHandle();
    var ballId = s.ball.getHandle();
    var space = s.space;
    var jointId = space.addConstraint(new cp.SlideJoint(s.body, space.getStaticBody(), {x: 0, y: 0},
                                                        {x: 0, y: 40}, 0, 100)).getHandle();
    s = null;
    test.compactGC();
    test.compactGC();
    for (var i = 0; i < 60; i++)
        space.step(1 / 60);
    assertEq(cp.spaceContainsBody(space.getHandle(), bodyId), 1);
    assert(cp.bodyGetPosition(bodyId).y < 20);
    assertEq(cp.shapeGetBody(ballId), bodyId);
    assertEq(cp.spaceContainsConstraint(space.getHandle(), jointId), 1);
    assertEq(cp.constraintGetBodyA(jointId), bodyId);
});

testCase("a joint keeps the objects of both bodies it was made from", function () {
    var joint;
    (function () {
        var a = new cp.Body(1, 1), b = new cp.Body(2, 1);
        a.mark = "a";
        b.mark = "b";
        joint = new cp.PinJoint(a, b, {x: 0, y: 0}, {x: 1, y: 0});
    })();
    test.compactGC();
    test.compactGC();
    assertEq([joint.getBodyA().mark, joint.getBodyB().mark], ["a", "b"]);
});

testCase("a body added through the flat function is rooted too", function () {
    var space = new cp.Space();
    (function () {
        var body = new cp.Body(1, 1);
        cp.spaceAddBody(space.getHandle(), body.getHandle());
        space.body = body.getHandle();
    })();
    test.compactGC();
    assertEq(cp.bodyGetMass(space.body), 1);
    cp.spaceStep(space.getHandle(), 1 / 60);
});

testCase("destroy then collection frees once; a flat free leaves the wrapper harmless", function () {
    var body = new cp.Body(1, 1);
    var id = body.getHandle();
    body.destroy();
    assertEq(refusal(function () { body.getMass(); }), EPA);
    assertEq(refusal(function () { cp.bodyGetMass(id); }), EPA);
    body = null;
    var other = new cp.Body(2, 1);
    cp.bodyFree(other.getHandle());
    assertEq(refusal(function () { other.getMass(); }), EPA);
    other = null;
    test.compactGC();
});

testCase("collecting a whole scene frees it while another space steps", function () {
    var keep = scene();
    (function () { scene(); scene(); })();
    keep.space.addCollisionHandler = null;
    cp.spaceAddCollisionHandler(keep.space.getHandle(), 0, 0, function () {
        test.compactGC();
        return true;
    }, null, null, null);
    for (var i = 0; i < 90; i++)
        keep.space.step(1 / 60);
    test.compactGC();
    assertNear(keep.body.getPosition().y, 5, 0.5);
});

testCase("queries: a hit names the shape's own object, a miss names none", function () {
    var s = scene();
    var all = {group: 0, categories: 4294967295, mask: 4294967295};
    var hit = s.space.segmentQueryFirst({x: 0, y: 100}, {x: 0, y: -100}, 0, all);
    assertEq(hit.shape, s.ball);
    assertEq(hit.p, hit.point);
    assertEq(s.space.segmentQueryFirst({x: 500, y: 100}, {x: 500, y: -100}, 0, all), null);
    var near = s.space.pointQueryNearest({x: 0, y: 30}, 100, all);
    assertEq(near.shape, s.ball);
    assertEq(near.d, near.distance);
    // Down through the ball at (0, 20), radius 5: it is met at its top, a fifth of the way.
    var own = s.ball.segmentQuery({x: 0, y: 45}, {x: 0, y: -55}, 0);
    assertEq(own.shape, s.ball);
    assertNear(own.alpha, 0.2, 1e-6);
    assertNear(own.point.y, 25, 1e-6);
    var miss = s.ball.segmentQuery({x: 500, y: 100}, {x: 500, y: -100}, 0);
    assertEq(miss.shape, null);
    assertEq(miss.alpha, 1);
    assertEq(error(function () { s.space.segmentQueryFirst({x: 0, y: 0}, {x: 1, y: 1}, 0); }), "Not a valid JS object");
});

testCase("iteration and post-step callbacks lose nothing to compacting collections", function () {
    var s = scene();
    var seen = [];
    s.space.eachShape(function (shape) {
        test.compactGC();
        seen.push(shape);
    });
    assertEq(seen.length, 2);
    assert(seen.indexOf(s.ball) >= 0 && seen.indexOf(s.floor) >= 0);
    var bodies = 0;
    s.space.eachBody(function (body) { bodies++; assertEq(body, s.body); });
    assertEq(bodies, 1);
    // A post-step callback may change the space the step left unlocked, but neither step nor
    // free it.
    var ran = 0, refused = [];
    cp.spaceAddCollisionHandler(s.space.getHandle(), 0, 0, function (arbiter, spaceId) {
        (function () {
            var extra = {};
            s.space.addPostStepCallback(function () {
                test.compactGC();
                ran++;
                extra.ok = true;
                refused.push(refusal(function () { s.space.step(1 / 60); }));
                refused.push(refusal(function () { s.space.destroy(); }));
                if (ran === 1)
                    s.space.removeShape(s.ball);
            });
        })();
        return true;
    }, null, null, null);
    test.compactGC();
    for (var i = 0; i < 120; i++)
        s.space.step(1 / 60);
    assert(ran >= 1);
    refused.forEach(function (m) { assertEq(m, EPA); });
    assertEq(cp.spaceContainsShape(s.space.getHandle(), s.ball.getHandle()), 0);
    assertEq(refusal(function () { s.space.addPostStepCallback(1); }), EPA);
});

testCase("a body's arbiters are objects only for the iteration", function () {
    var s = scene();
    for (var i = 0; i < 120; i++)
        s.space.step(1 / 60);
    var kept = [];
    s.body.eachArbiter(function (arbiter) {
        assert(arbiter instanceof cp.Arbiter);
        assertEq(arbiter.getCount(), cp.arbiterGetCount(arbiter.getHandle()));
        kept.push(arbiter);
    });
    assertEq(kept.length, 1);
    assertEq(refusal(function () { kept[0].getCount(); }), EPA);
});

testCase("object-form handlers get the arbiter and space objects; the default handler stands alone", function () {
    var s = scene();
    s.ball.setCollisionType(2);
    s.floor.setCollisionType(1);
    var met = [];
    s.space.addCollisionHandler(1, 2, function (arbiter, space) {
        assert(arbiter instanceof cp.Arbiter);
        assertEq(space, s.space);
        assertEq(this, s.space);
        var shapes = arbiter.getShapes();
        met.push(shapes[0] === s.floor && shapes[1] === s.ball);
        assertEq(arbiter.getBodies()[1], s.body);
        return true;
    }, null, null, null);
    for (var i = 0; i < 90; i++)
        s.space.step(1 / 60);
    assertEq(met.join(), "true");
    assertEq(refusal(function () { s.space.addCollisionHandler(1, 2, 5, null, null, null); }), EPA);
    s.space.removeCollisionHandler(1, 2);

    var other = scene();
    var defaults = 0;
    other.space.setDefaultCollisionHandler(function () { defaults++; return false; }, null, null, null);
    for (var j = 0; j < 90; j++)
        other.space.step(1 / 60);
    assert(defaults >= 1);
    assert(other.body.getPosition().y < -10, "the default handler's false lets the ball through");
});
