// The physics namespace: its functions on ids, the checks that keep a script value from reaching
// a library precondition (which would abort the process), and the collision phases called back
// into script functions.

var EPA = "Error processing arguments";
// A cp refusal's text: the words above, then what refused and why ("...: cp.spaceStep: shape 5
// names body 7, which is not in the space"); read as those words alone where only the refusal counts.
function refusal(fn) {
    var text = error(fn);
    return /^Error processing arguments: [\w. ]+: \S/.test(text) ? EPA : text;
}

// A space with gravity, a static floor segment and a dynamic circle above it.
function fallingScene(opts) {
    opts = opts || {};
    var space = cp.spaceNew();
    cp.spaceSetGravity(space, {x: 0, y: -100});
    var floor = cp.segmentShapeNew(cp.spaceGetStaticBody(space), {x: -100, y: 0}, {x: 100, y: 0}, 0);
    cp.shapeSetCollisionType(floor, opts.floorType || 1);
    cp.spaceAddShape(space, floor);
    var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
    cp.spaceAddBody(space, body);
    cp.bodySetPosition(body, {x: 0, y: opts.height || 20});
    var ball = cp.circleShapeNew(body, 5, {x: 0, y: 0});
    cp.shapeSetCollisionType(ball, opts.ballType || 2);
    cp.spaceAddShape(space, ball);
    return {space: space, body: body, ball: ball, floor: floor};
}

function freeScene(s) {
    cp.spaceRemoveShape(s.space, s.ball);
    cp.spaceRemoveShape(s.space, s.floor);
    cp.spaceRemoveBody(s.space, s.body);
    cp.shapeFree(s.ball);
    cp.shapeFree(s.floor);
    cp.bodyFree(s.body);
    cp.spaceFree(s.space);
}

testCase("generated functions are read-only and permanent; hand-written ones may be replaced", function () {
    var original = cp.bodyGetMass;
    cp.bodyGetMass = null;
    assertEq(cp.bodyGetMass, original);
    assert(!delete cp.bodyGetMass);
    assert(!delete cp.areaForPoly);
    var area = cp.areaForPoly;
    cp.areaForPoly = 1;
    assertEq(cp.areaForPoly, 1);
    cp.areaForPoly = area;
    assertEq(cp.spaceAddCollisionHandler.length, 8);
    assertEq(typeof cp.recenterPoly, "function");
    assertEq(typeof cp.Base, "function");
    var flat = Object.keys(cp).filter(function (k) { return typeof cp[k] === "function" && /^[a-z]/.test(k); });
    assertEq(flat.length, 320, "one per library function and the hand-written ones");
    assertEq(typeof cp.bodyInit, "function");
    assertEq(typeof cp.spaceInit, "function");
});

testCase("numbers pass through 32-bit floats; math functions accept NaN", function () {
    assertEq(cp.bBNew(0.1, 0, 1, 1).l, Math.fround(0.1));
    assert(isNaN(cp.bBNew(undefined, 0, 1, 1).l));
    assertEq(cp.vadd({x: "3", y: true}, {x: 0, y: 0}).x, 3);
    assertEq(cp.vadd({x: "3", y: true}, {x: 0, y: 0}).y, 1);
    assertEq(cp.bBContainsVect(cp.bBNew(0, 0, 2, 2), {x: 1, y: 1}), 1);
    assertEq(cp.bBContainsVect(cp.bBNew(0, 0, 2, 2), {x: 3, y: 1}), 0);
    var inherited = Object.create({x: 2, y: 5});
    assertEq(cp.vlength(inherited), Math.fround(Math.sqrt(29)));
    assert(cp.vadd({x: 1, y: 1}, {x: 1, y: 1}) !== cp.vadd({x: 1, y: 1}, {x: 1, y: 1}));
    assertEq(error(function () { cp.vadd(null, {x: 0, y: 0}); }), "Not a valid JS object");
});

testCase("vectors, boxes and transforms pass through 32-bit floats both ways", function () {
    var f = Math.fround;
    var body = cp.bodyNew(1, 1);
    cp.bodySetPosition(body, {x: 0.1, y: 0.7});
    var cases = [
        ["vnormalize", cp.vnormalize({x: 3, y: 4}), {x: 0.6000000238418579, y: 0.800000011920929}],
        ["vclamp", cp.vclamp({x: 3, y: 4}, 1), {x: 0.6000000238418579, y: 0.800000011920929}],
        ["vmult", cp.vmult({x: 3, y: 4}, 0.2), {x: f(3 * f(0.2)), y: f(4 * f(0.2))}],
        ["vadd", cp.vadd({x: 0.1, y: 0.2}, {x: 0.2, y: 0.1}), {x: f(f(0.1) + f(0.2)), y: f(f(0.2) + f(0.1))}],
        ["a body's position", cp.bodyGetPosition(body), {x: f(0.1), y: f(0.7)}],
        ["bBCenter", cp.bBCenter({l: 0.1, b: 0.3, r: 0.5, t: 0.7}),
         {x: f((f(0.1) + f(0.5)) * 0.5), y: f((f(0.3) + f(0.7)) * 0.5)}],
        ["transformTranslate", cp.transformTranslate({x: 0.1, y: 0.3}), {a: 1, b: 0, c: 0, d: 1, tx: f(0.1), ty: f(0.3)}],
    ];
    cases.forEach(function (c) { assertEq(c[1], c[2], c[0]); });
    cp.bodyFree(body);
});

testCase("every argument is converted before the outcome: a throwing valueOf wins", function () {
    var converted = false;
    var thrower = {valueOf: function () { throw new Error("from valueOf"); }};
    var later = {valueOf: function () { converted = true; return 1; }};
    assertEq(error(function () { cp.fmax(thrower, later); }), "from valueOf");
    assert(converted);
});

testCase("filters and collision persistence saturate to unsigned 32 bits; a made filter's group keeps its bits", function () {
    var s = fallingScene();
    // [given, read back]: truncated toward zero and held to 0..4294967295; past 2147483647 it
    // reads back as the unsigned number, not a negative one.
    [[2.9, 2], [-1, 0], [4294967296, 4294967295], [2147483648, 2147483648], [3, 3]].forEach(function (row) {
        cp.spaceSetCollisionPersistence(s.space, row[0]);
        assertEq(cp.spaceGetCollisionPersistence(s.space), row[1], "collision persistence " + row[0]);
    });
    cp.shapeSetFilter(s.ball, {group: -1, categories: 4294967296, mask: 2.9});
    var f = cp.shapeGetFilter(s.ball);
    assertEq(f.group, 0);
    assertEq(f.categories, 4294967295);
    assertEq(f.mask, 2);
    var made = cp.shapeFilterNew(-1, 4294967296, 2.9);
    assertEq(made.group, 4294967295, "-1 is all 32 bits");
    assertEq(made.categories, 4294967295);
    assertEq(made.mask, 2);
    assertEq(cp.shapeFilterNew(-2147483648, 0, 0).group, 2147483648);
    assertEq(cp.shapeFilterNew(4294967295, 0, 0).group, 4294967295);
    assertEq(cp.shapeFilterNew(-7.9, 0, 0).group, 4294967289, "truncated toward zero");
    assertEq(refusal(function () { cp.shapeFilterNew(NaN, 0, 0); }), EPA);
    freeScene(s);
});

testCase("a collision type keeps its 32 bits wherever a script gives it, and reads back signed: -1 is -1", function () {
    // [the type given to the floor, the handler's type for it, the form, whether the handler fires]
    // (the ball is of type 2).
    var rows = [
        [-1, -1, "flat", true],
        [4294967295, -1, "flat", true],
        [-1, 4294967295, "object", true],
        [-2147483648, 2147483648, "flat", true],
        [0, -1, "flat", false],
        [0, -1, "object", false],
        [-1, 0, "flat", false],
    ];
    rows.forEach(function (row) {
        var what = "floor typed " + row[0] + ", handler for " + row[1] + " (" + row[2] + ")";
        var begins = 0;
        var begin = function () { begins++; return true; };
        if (row[2] === "flat") {
            var s = fallingScene();
            cp.shapeSetCollisionType(s.floor, row[0]);
            cp.spaceAddCollisionHandler(s.space, row[1], 2, begin, null, null, null);
            for (var i = 0; i < 60; i++)
                cp.spaceStep(s.space, 1 / 60);
            freeScene(s);
        } else {
            var f = cpField(1);
            f.floor.setCollisionType(row[0]);
            f.pairs[0].shape.setCollisionType(2);
            f.space.addCollisionHandler(row[1], 2, begin, null, null, null);
            for (var j = 0; j < 60; j++)
                f.space.step(1 / 60);
        }
        assertEq(begins > 0, row[3], what);
    });
    var s = fallingScene();
    // It reads back as a signed 32-bit number, whichever way it was given.
    [[-1, -1], [4294967295, -1], [-2147483648, -2147483648], [2147483648, -2147483648], [2147483647, 2147483647],
     [7.9, 7], [0, 0]].forEach(function (row) {
        cp.shapeSetCollisionType(s.ball, row[0]);
        assertEq(cp.shapeGetCollisionType(s.ball), row[1], "the type set as " + row[0]);
    });
    assertEq(refusal(function () { cp.shapeSetCollisionType(s.ball, NaN); }), EPA);
    // The class method is the same row.
    var shape = new cp.CircleShape(new cp.Body(1, 1), 1, {x: 0, y: 0});
    shape.setCollisionType(-1);
    assertEq(shape.getCollisionType(), -1, "the class method");
    freeScene(s);
});

testCase("shapes given one group by a made filter, signed or unsigned, never collide", function () {
    var all = 4294967295;
    // [the filters of two overlapping balls, whether they push each other apart]
    var rows = [
        ["both made with -1", cp.shapeFilterNew(-1, all, all), cp.shapeFilterNew(-1, all, all), false],
        ["-1 and 4294967295", cp.shapeFilterNew(-1, all, all), cp.shapeFilterNew(4294967295, all, all), false],
        ["a made -1 and an object's 4294967295", cp.shapeFilterNew(-1, all, all),
         {group: 4294967295, categories: all, mask: all}, false],
        ["objects' -1, held to group 0", {group: -1, categories: all, mask: all},
         {group: -1, categories: all, mask: all}, true],
        ["-1 and -2", cp.shapeFilterNew(-1, all, all), cp.shapeFilterNew(-2, all, all), true],
    ];
    rows.forEach(function (row) {
        var space = cp.spaceNew();
        var balls = [0, 6].map(function (x, i) {
            var body = cp.spaceAddBody(space, cp.bodyNew(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0})));
            cp.bodySetPosition(body, {x: x, y: 0});
            var shape = cp.spaceAddShape(space, cp.circleShapeNew(body, 5, {x: 0, y: 0}));
            cp.shapeSetFilter(shape, row[1 + i]);
            return {body: body, shape: shape};
        });
        for (var i = 0; i < 10; i++)
            cp.spaceStep(space, 1 / 60);
        var apart = cp.bodyGetPosition(balls[1].body).x - cp.bodyGetPosition(balls[0].body).x;
        assertEq(apart > 6.5, row[3], row[0] + ": " + apart + " apart");
        balls.forEach(function (b) {
            cp.spaceRemoveShape(space, b.shape);
            cp.spaceRemoveBody(space, b.body);
            cp.shapeFree(b.shape);
            cp.bodyFree(b.body);
        });
        cp.spaceFree(space);
    });
});

testCase("a falling body lands on the floor and comes to rest", function () {
    var s = fallingScene();
    var y0 = cp.bodyGetPosition(s.body).y;
    for (var i = 0; i < 30; i++)
        cp.spaceStep(s.space, 1 / 60);
    var y1 = cp.bodyGetPosition(s.body).y;
    assert(y1 < y0, "falls");
    for (var j = 0; j < 300; j++)
        cp.spaceStep(s.space, 1 / 60);
    assertNear(cp.bodyGetPosition(s.body).y, 5, 0.5, "rests on the floor");
    freeScene(s);
});

testCase("collision phases arrive in order, each with a live arbiter id", function () {
    var s = fallingScene();
    var phases = [];
    var arbiters = [];
    function note(name) {
        return function (arbiter, space) {
            assertEq(space, s.space);
            phases.push(name);
            arbiters.push(arbiter);
            var count = cp.arbiterGetCount(arbiter);
            assert(count >= 0);
            // The contacts are 0 .. count - 1.
            assertEq(refusal(function () { cp.arbiterGetDepth(arbiter, count); }), EPA, "contact " + count);
            var bodies = cp.arbiterGetBodies(arbiter);
            assertEq(bodies.length, 2);
            return true;
        };
    }
    cp.spaceAddCollisionHandler(s.space, 1, 2, note("begin"), note("preSolve"), note("postSolve"), note("separate"));
    for (var i = 0; i < 120; i++)
        cp.spaceStep(s.space, 1 / 60);
    cp.bodySetVelocity(s.body, {x: 0, y: 400});
    for (var j = 0; j < 60; j++)
        cp.spaceStep(s.space, 1 / 60);
    // One contact: begin, then pre- and post-solve in turns, then separate, each once per step.
    assertEq(phases[0], "begin");
    assertEq(phases[phases.length - 1], "separate");
    assertEq(phases.filter(function (p) { return p === "begin"; }).length, 1);
    assertEq(phases.filter(function (p) { return p === "separate"; }).length, 1);
    for (var k = 1; k < phases.length - 1; k++)
        assertEq(phases[k], k % 2 ? "preSolve" : "postSolve", "phase " + k);
    // An arbiter id outlives nothing: once its callback returned it names no arbiter.
    assertEq(refusal(function () { cp.arbiterGetCount(arbiters[0]); }), EPA);
    cp.spaceRemoveCollisionHandler(s.space, 1, 2);
    freeScene(s);
});

testCase("begin returning false ignores the pair: the body falls through", function () {
    var s = fallingScene();
    var begins = 0;
    cp.spaceAddCollisionHandler(s.space, 1, 2, function () { begins++; return false; }, null, null, null);
    for (var i = 0; i < 120; i++)
        cp.spaceStep(s.space, 1 / 60);
    assert(begins >= 1);
    assert(cp.bodyGetPosition(s.body).y < -10, "fell through the floor");
    freeScene(s);
});

testCase("only the boolean false or a throw from begin or pre-solve ignores the pair", function () {
    // [what the handler does, whether the ball falls through the floor]
    var answers = [
        ["returns nothing", function () {}, false],
        ["returns 0", function () { return 0; }, false],
        ["returns null", function () { return null; }, false],
        ["returns an object", function () { return {}; }, false],
        ["returns false", function () { return false; }, true],
        ["throws", function () { throw new Error("handler trouble"); }, true],
    ];
    [["begin", 0, "Error calling collision callback: begin"],
     ["pre-solve", 1, "Error calling collision callback: pre"]].forEach(function (phase) {
        answers.forEach(function (row) {
            var s = fallingScene();
            var calls = 0;
            var fns = [null, null, null, null];
            fns[phase[1]] = function () { calls++; return row[1](); };
            cp.spaceAddCollisionHandler.apply(null, [s.space, 1, 2].concat(fns));
            test.captureLog();
            for (var i = 0; i < 120; i++)
                cp.spaceStep(s.space, 1 / 60);
            var log = String(test.takeLog());
            var what = phase[0] + " " + row[0];
            assert(calls >= 1, what + ": called");
            var y = cp.bodyGetPosition(s.body).y;
            if (row[2])
                assert(y < -10, what + ": the ball falls through, at " + y);
            else
                assertNear(y, 5, 0.5, what + ": the ball rests on the floor");
            var thrown = row[0] === "throws";
            assertEq(log.indexOf(phase[2]) >= 0, thrown, what + ": the failure line in " + log);
            assertEq(log.indexOf("handler trouble") >= 0, thrown, what + ": the exception reported");
            cp.spaceRemoveCollisionHandler(s.space, 1, 2);
            freeScene(s);
        });
    });
});

testCase("equal types in two spaces keep their own handlers", function () {
    var a = fallingScene(), b = fallingScene();
    var seen = {a: 0, b: 0};
    cp.spaceAddCollisionHandler(a.space, 1, 2, function () { seen.a++; return true; }, null, null, null);
    cp.spaceAddCollisionHandler(b.space, 1, 2, function () { seen.b++; return false; }, null, null, null);
    // Freeing one space's handlers leaves the other's working.
    cp.spaceRemoveCollisionHandler(a.space, 1, 2);
    test.compactGC();
    for (var i = 0; i < 120; i++) {
        cp.spaceStep(a.space, 1 / 60);
        cp.spaceStep(b.space, 1 / 60);
    }
    assertEq(seen.a, 0);
    assert(seen.b >= 1);
    assertNear(cp.bodyGetPosition(a.body).y, 5, 0.5, "a rests: the default handler collides");
    assert(cp.bodyGetPosition(b.body).y < -10, "b falls through");
    freeScene(a);
    freeScene(b);
});

testCase("compacting collections inside callbacks lose no handler and no user data", function () {
    var s = fallingScene();
    var tag = {name: "ball"};
    cp.bodySetUserData(s.body, tag);
    tag = null;
    var calls = 0;
    (function () {
        var state = {count: 0};
        cp.spaceAddCollisionHandler(s.space, 1, 2, null, function (arbiter) {
            state.count++;
            calls = state.count;
            test.compactGC();
            assertEq(cp.bodyGetUserData(s.body).name, "ball");
            return true;
        }, null, null);
    })();
    test.compactGC();
    for (var i = 0; i < 90; i++)
        cp.spaceStep(s.space, 1 / 60);
    assert(calls > 5);
    assertEq(cp.bodyGetUserData(s.body).name, "ball");
    cp.bodySetUserData(s.body, 5);
    assert(cp.bodyGetUserData(s.body) instanceof Number);
    cp.bodySetUserData(s.body, null);
    assertEq(cp.bodyGetUserData(s.body), null);
    freeScene(s);
});

testCase("what the library would abort on is a catchable error, and the space goes on", function () {
    var s = fallingScene();
    var circle = s.ball;
    var pin = cp.pinJointNew(s.body, cp.spaceGetStaticBody(s.space), {x: 0, y: 0}, {x: 0, y: 0});
    var dead = cp.bodyNew(1, 1);
    cp.bodyFree(dead);
    var kinematic = cp.bodyNewKinematic();
    var inSpace = cp.bodyNew(1, 1);
    var cases = [
        ["negative mass", function () { cp.bodySetMass(s.body, -1); }],
        ["infinite mass", function () { cp.bodySetMass(s.body, Infinity); }],
        ["mass of a kinematic body", function () { cp.bodySetMass(kinematic, 1); }],
        ["negative moment", function () { cp.bodySetMoment(s.body, -1); }],
        ["new body with a negative mass", function () { cp.bodyNew(-1, 1); }],
        ["position not a number", function () { cp.bodySetPosition(s.body, {x: NaN, y: 0}); }],
        ["infinite velocity", function () { cp.bodySetVelocity(s.body, {x: Infinity, y: 0}); }],
        ["negative max force", function () { cp.constraintSetMaxForce(pin, -1); }],
        ["negative max bias", function () { cp.constraintSetMaxBias(pin, -1); }],
        ["negative error bias", function () { cp.constraintSetErrorBias(pin, -1); }],
        ["joint of another kind", function () { cp.slideJointGetMin(pin); }],
        ["shape of another kind", function () { cp.segmentShapeGetA(circle); }],
        ["polygon vertex of a circle", function () { cp.polyShapeGetVert(circle, 0); }],
        ["static activation of a dynamic body", function () { cp.bodyActivateStatic(s.body, circle); }],
        ["sleep without sleeping enabled", function () { cp.bodySleep(s.body); }],
        ["sleep out of a space", function () { cp.bodySleep(inSpace); }],
        ["body added twice", function () { cp.spaceAddBody(s.space, s.body); }],
        ["shape added twice", function () { cp.spaceAddShape(s.space, circle); }],
        ["absent body removed", function () { cp.spaceRemoveBody(s.space, inSpace); }],
        ["absent constraint removed", function () { cp.spaceRemoveConstraint(s.space, pin); }],
        ["reindex of a body in no space", function () { cp.spaceReindexShapesForBody(s.space, inSpace); }],
        ["zero iterations", function () { cp.spaceSetIterations(s.space, 0); }],
        ["free of a body in a space", function () { cp.bodyFree(s.body); }],
        ["free of a shape in a space", function () { cp.shapeFree(circle); }],
        ["free of a space's static body", function () { cp.bodyFree(cp.spaceGetStaticBody(s.space)); }],
        ["body type code out of range", function () { cp.bodySetType(s.body, 7); }],
        ["freed id", function () { cp.bodyGetMass(dead); }],
        ["forged id", function () { cp.bodyGetMass(123456); }],
        ["null id", function () { cp.bodyGetMass(0); }],
        ["id of another kind", function () { cp.bodyGetMass(circle); }],
        ["a script object for an id", function () { cp.bodyGetMass({}); }],
        ["gear joint with a zero ratio", function () { cp.gearJointNew(s.body, inSpace, 0, 0); }],
        ["joint of a body to itself", function () { cp.pinJointNew(s.body, s.body, {x: 0, y: 0}, {x: 1, y: 0}); }],
        ["negative circle radius", function () { cp.circleShapeNew(s.body, -1, {x: 0, y: 0}); }],
        ["negative elasticity", function () { cp.shapeSetElasticity(circle, -1); }],
        ["negative friction", function () { cp.shapeSetFriction(circle, -2147483649); }],
        ["negative time step", function () { cp.spaceStep(s.space, -1); }],
    ];
    cases.forEach(function (c) {
        assertEq(refusal(c[1]), EPA, c[0]);
    });
    assertEq(error(function () { cp.bodyGetMass(); }), "Invalid number of arguments");
    assertEq(error(function () { cp.bodyNewStatic(1); }), "Invalid number of arguments");
    assertEq(refusal(function () { cp.recenterPoly([0, 0]); }), EPA);
    assertEq(error(function () { cp.areaForPoly([1, 2, 3]); }), "Array lenght should be even");
    // The space is unharmed: it steps, and its body falls.
    cp.constraintFree(pin);
    var before = cp.bodyGetPosition(s.body).y;
    cp.spaceStep(s.space, 1 / 60);
    cp.spaceStep(s.space, 1 / 60);
    assert(cp.bodyGetPosition(s.body).y < before);
    cp.bodyFree(kinematic);
    cp.bodyFree(inSpace);
    freeScene(s);
});

testCase("values the library would abort on, and steps it could not solve, are refused; the game goes on", function () {
    var s = fallingScene();
    var object = new cp.Space();
    var staticBody = cp.spaceGetStaticBody(s.space);
    var other = cp.bodyNew(1, 1);
    var gear = cp.gearJointNew(s.body, other, 0, 1);
    var massless = cp.bodyNew(0, 0);
    cp.spaceSetSleepTimeThreshold(s.space, 1);
    var sleeper = cp.spaceAddBody(s.space, cp.bodyNew(1, 1));
    cp.bodySleep(sleeper);
    // Rows of (target, function, arguments...).
    var values = [
        [cp, "spaceSetDamping", s.space, -1],
        [object, "setDamping", -0.5],
        [cp, "spaceUseSpatialHash", s.space, 10, Math.pow(2, 31)],
        [cp, "spaceUseSpatialHash", s.space, 10, 1610612742],
        [object, "useSpatialHash", 10, Math.pow(2, 32)],
        [cp, "spaceSetIterations", s.space, Math.pow(2, 31)],
        [object, "setIterations", 1001],
        [cp, "shapeSetFriction", s.ball, -1],
        [cp, "shapeSetElasticity", s.ball, -0.5],
        [cp, "gearJointSetRatio", gear, 0],
        [cp, "bodyUpdateVelocity", massless, {x: 0, y: -100}, 1, 1 / 60],
        [cp, "bodySetType", sleeper, 1],
        [cp, "bodySetType", sleeper, 2],
    ];
    values.forEach(function (row) {
        var target = row[0], name = row[1], args = row.slice(2);
        assertEq(refusal(function () { target[name].apply(target, args); }), EPA, name + " " + JSON.stringify(args));
    });
    assertEq(cp.spaceGetDamping(s.space), 1);
    assertEq(object.getDamping(), 1);
    assertEq(cp.shapeGetFriction(s.ball), 0);
    assertEq(cp.shapeGetElasticity(s.ball), 0);
    assertEq(cp.gearJointGetRatio(gear), 1);
    assertEq(cp.bodyGetType(sleeper), 0);
    assertEq(cp.spaceGetIterations(s.space), 10);
    assertEq(object.getIterations(), 10);
    // Their limits themselves are taken.
    object.setIterations(1000);
    assertEq(object.getIterations(), 1000);
    cp.spaceSetDamping(s.space, 0);
    cp.spaceUseSpatialHash(s.space, 10, 1000);
    cp.shapeSetFriction(s.ball, 0);
    cp.bodySetType(sleeper, 0);
    cp.bodyActivate(sleeper);
    cp.bodySetType(sleeper, 1);
    cp.spaceSetDamping(s.space, 1);

    // A step the library could not solve: each row makes one, the step is refused, and once the
    // row is undone the space steps again.
    var kinematic = cp.bodyNewKinematic();
    var spinless = cp.bodyNew(1, Infinity);
    var pin = cp.pinJointNew(staticBody, kinematic, {x: 0, y: 0}, {x: 1, y: 0});
    var spring = cp.dampedRotarySpringNew(staticBody, spinless, 0, 1, 1);
    var tether = cp.pinJointNew(staticBody, s.body, {x: 5, y: 20}, {x: 0, y: 0});
    var steps = [
        ["a massless body", function () { cp.spaceAddBody(s.space, massless); },
         function () { cp.spaceRemoveBody(s.space, massless); }],
        ["a body whose mass went to 0", function () { cp.bodySetMass(s.body, 0); },
         function () { cp.bodySetMass(s.body, 1); }],
        ["a body without a moment", function () { cp.bodySetMoment(s.body, 0); },
         function () { cp.bodySetMoment(s.body, 1); }],
        ["a joint on the static body without a moment",
         function () { cp.bodySetMoment(staticBody, 0); cp.spaceAddConstraint(s.space, tether); },
         function () { cp.spaceRemoveConstraint(s.space, tether); cp.bodySetMoment(staticBody, Infinity); }],
        ["a joint no body can follow",
         function () { cp.spaceAddBody(s.space, kinematic); cp.spaceAddConstraint(s.space, pin); },
         function () { cp.spaceRemoveConstraint(s.space, pin); cp.spaceRemoveBody(s.space, kinematic); }],
        ["a turning joint no body can turn with",
         function () { cp.spaceAddBody(s.space, spinless); cp.spaceAddConstraint(s.space, spring); },
         function () { cp.spaceRemoveConstraint(s.space, spring); cp.spaceRemoveBody(s.space, spinless); }],
        ["a kinematic body that would be put to sleep",
         function () { cp.spaceAddBody(s.space, kinematic); cp.spaceSetSleepTimeThreshold(s.space, 0); },
         function () { cp.spaceSetSleepTimeThreshold(s.space, 1); }],
    ];
    steps.forEach(function (row) {
        row[1]();
        assertEq(refusal(function () { cp.spaceStep(s.space, 1 / 60); }), EPA, row[0]);
        row[2]();
        cp.spaceStep(s.space, 1 / 60);
    });
    cp.spaceAddBody(object.getHandle(), massless);
    assertEq(refusal(function () { object.step(1 / 60); }), EPA, "a cp.Space with a massless body");
    cp.spaceRemoveBody(object.getHandle(), massless);
    object.step(1 / 60);

    // The game goes on: the ball falls.
    var before = cp.bodyGetPosition(s.body).y;
    cp.spaceStep(s.space, 1 / 60);
    cp.spaceStep(s.space, 1 / 60);
    assert(cp.bodyGetPosition(s.body).y < before);
    cp.spaceRemoveBody(s.space, kinematic);
    cp.spaceRemoveBody(s.space, sleeper);
    [pin, spring, tether, gear].forEach(function (joint) { cp.constraintFree(joint); });
    [kinematic, spinless, other, massless, sleeper].forEach(function (body) { cp.bodyFree(body); });
    freeScene(s);
});

testCase("a locked space refuses changes inside its callbacks", function () {
    var s = fallingScene();
    var extra = cp.bodyNew(1, 1);
    var refused = [];
    cp.spaceAddCollisionHandler(s.space, 1, 2, function (arbiter, space) {
        assertEq(cp.spaceIsLocked(space), 1);
        refused.push(refusal(function () { cp.spaceAddBody(space, extra); }));
        refused.push(refusal(function () { cp.spaceRemoveShape(space, s.ball); }));
        refused.push(refusal(function () { cp.spaceStep(space, 1 / 60); }));
        refused.push(refusal(function () { cp.spaceFree(space); }));
        refused.push(refusal(function () { cp.spaceAddCollisionHandler(space, 3, 4, null, null, null, null); }));
        return true;
    }, null, null, null);
    for (var i = 0; i < 60; i++)
        cp.spaceStep(s.space, 1 / 60);
    assert(refused.length >= 5);
    refused.forEach(function (m) { assertEq(m, EPA); });
    assertEq(cp.spaceContainsBody(s.space, extra), 0);
    cp.bodyFree(extra);
    freeScene(s);
});

testCase("a freed space takes its members out: their ids stay usable and freeable", function () {
    var s = fallingScene();
    var space = s.space;
    cp.spaceFree(space);
    assertEq(cp.bodyGetSpace(s.body), 0);
    assertEq(cp.shapeGetSpace(s.ball), 0);
    assertEq(refusal(function () { cp.spaceStep(space, 1 / 60); }), EPA);
    cp.shapeFree(s.ball);
    cp.shapeFree(s.floor);
    cp.bodyFree(s.body);
});

testCase("a body sleeps alone (group 0) or with a sleeping group, never with an awake one", function () {
    var s = fallingScene();
    cp.spaceSetSleepTimeThreshold(s.space, 0.5);
    var other = cp.bodyNew(1, 1);
    cp.spaceAddBody(s.space, other);
    assertEq(refusal(function () { cp.bodySleepWithGroup(other, s.body); }), EPA, "an awake group");
    assertEq(refusal(function () { cp.bodySleepWithGroup(other, 999999); }), EPA, "a forged group");
    cp.bodySleepWithGroup(s.body, 0);
    assertEq(cp.bodyIsSleeping(s.body), 1);
    cp.bodySleepWithGroup(other, s.body);
    assertEq(cp.bodyIsSleeping(other), 1);
    // Asleep already: again in its own group is nothing, alone or in another group is refused.
    cp.bodySleepWithGroup(other, s.body);
    var third = cp.spaceAddBody(s.space, cp.bodyNew(1, 1));
    cp.bodySleep(third);
    [["sleep", function () { cp.bodySleep(other); }],
     ["sleep with no group", function () { cp.bodySleepWithGroup(other, 0); }],
     ["sleep with another group", function () { cp.bodySleepWithGroup(other, third); }]].forEach(function (row) {
        assertEq(refusal(row[1]), EPA, row[0] + ", asleep already");
    });
    assertEq(cp.bodyIsSleeping(other), 1);
    cp.bodyActivate(third);
    cp.spaceRemoveBody(s.space, third);
    cp.bodyFree(third);
    cp.bodyActivate(s.body);
    cp.spaceRemoveBody(s.space, other);
    cp.bodyFree(other);
    freeScene(s);
});

testCase("re-initialising a body or a space keeps its id and starts it afresh", function () {
    var body = cp.bodyNew(1, 1);
    cp.bodySetPosition(body, {x: 5, y: 6});
    cp.bodySetUserData(body, {tag: 1});
    assertEq(cp.bodyInit(body, 2, Infinity), body);
    assertEq(cp.bodyGetMass(body), 2);
    assertEq(cp.bodyGetMoment(body), Infinity);
    assertEq(cp.bodyGetPosition(body).x, 0);
    assertEq(cp.bodyGetUserData(body), null);
    // A kinematic or static body's infinite mass does not survive into the new dynamic body.
    [cp.bodyNewKinematic(), cp.bodyNewStatic()].forEach(function (other) {
        assertEq(cp.bodyInit(other, 1, 1), other);
        assertEq(cp.bodyGetType(other), 0);
        assertEq(cp.bodyGetMass(other), 1);
        cp.bodyFree(other);
    });
    // The classes' init is the same row on the object's own id, and gives the object back.
    var object = new cp.Body(1, 1);
    assertEq(object.init(3, 3), object);
    assertEq(object.getMass(), 3);
    var spaceObject = new cp.Space();
    assertEq(spaceObject.init(), spaceObject);

    var s = fallingScene();
    var handled = 0;
    cp.spaceAddCollisionHandler(s.space, 1, 2, function () { handled++; return true; }, null, null, null);
    var refused = [
        ["a body in a space", function () { cp.bodyInit(s.body, 1, 1); }],
        ["a body a shape names", function () {
            cp.spaceRemoveShape(s.space, s.ball);
            cp.spaceRemoveBody(s.space, s.body);
            cp.bodyInit(s.body, 1, 1);
        }],
        ["a space's static body", function () { cp.bodyInit(cp.spaceGetStaticBody(s.space), 1, 1); }],
        ["a negative mass", function () { cp.bodyInit(body, -1, 1); }],
        ["an infinite mass", function () { cp.bodyInit(body, Infinity, 1); }],
        ["a NaN moment", function () { cp.bodyInit(body, 1, NaN); }],
        ["a freed body", function () { var b = cp.bodyNew(1, 1); cp.bodyFree(b); cp.bodyInit(b, 1, 1); }],
        ["a space of another kind", function () { cp.spaceInit(body); }],
    ];
    refused.forEach(function (c) { assertEq(refusal(c[1]), EPA, c[0]); });
    cp.spaceAddBody(s.space, s.body);
    cp.spaceAddShape(s.space, s.ball);

    // Inside its step the space is locked: it is not re-made under the library's feet.
    var inside = [];
    cp.spaceAddCollisionHandler(s.space, 1, 2, function (arbiter, space) {
        inside.push(refusal(function () { cp.spaceInit(space); }));
        return true;
    }, null, null, null);
    for (var i = 0; i < 120 && !inside.length; i++)
        cp.spaceStep(s.space, 1 / 60);
    assertEq(inside[0], EPA);

    // Afterwards it starts empty, with its defaults and no handlers, and its old members are free.
    var staticBody = cp.spaceGetStaticBody(s.space);
    assertEq(cp.spaceInit(s.space), s.space);
    assertEq(cp.spaceGetStaticBody(s.space), staticBody);
    assertEq(cp.spaceContainsBody(s.space, s.body), 0);
    assertEq(cp.spaceContainsShape(s.space, s.floor), 0);
    assertEq(cp.bodyGetSpace(s.body), 0);
    assertEq(cp.spaceGetGravity(s.space).y, 0);
    handled = 0;
    var again = fallingScene();
    cp.spaceAddShape(s.space, cp.segmentShapeNew(staticBody, {x: -1, y: 0}, {x: 1, y: 0}, 0));
    cp.spaceStep(s.space, 1 / 60);
    assertEq(handled, 0);
    cp.spaceFree(again.space);
    cp.spaceFree(s.space);
    cp.shapeFree(s.ball);
    cp.shapeFree(s.floor);
    cp.bodyFree(s.body);
    cp.bodyFree(body);
    [again.ball, again.floor].forEach(function (h) { cp.shapeFree(h); });
    cp.bodyFree(again.body);
});

testCase("ids name their objects both ways; cp.Base wraps any id", function () {
    var space = cp.spaceNew();
    var staticBody = cp.spaceGetStaticBody(space);
    assertEq(cp.spaceGetStaticBody(space), staticBody);
    assertEq(cp.bodyGetSpace(staticBody), space);
    var shape = cp.circleShapeNew(staticBody, 1, {x: 0, y: 0});
    assertEq(cp.shapeGetBody(shape), staticBody);
    var wrapper = new cp.Base(shape);
    assertEq(wrapper.getHandle(), shape);
    assertEq(new cp.Base(3.7).getHandle(), 3);
    wrapper.setHandle(space);
    assertEq(wrapper.getHandle(), space);
    assertEq(error(function () { new cp.Base(); }), "Invalid arguments. Expecting 1");
    assertEq(error(function () { new cp.Base(NaN); }), "Error converting arguments for JSB_cpBase_constructor");
    assertEq(error(function () { wrapper.getHandle(1); }), "Invalid number of arguments");
    cp.shapeFree(shape);
    cp.spaceFree(space);
    // The wrapper keeps its number after the free; the number names nothing any more.
    assertEq(wrapper.getHandle(), space);
    assertEq(refusal(function () { cp.spaceGetGravity(space); }), EPA);
});

testCase("cp.message logs a hard error and returns", function () {
    cp.message("x > 0", "script.js", 12, 1, 1, "%s%s%n formats stay text");
    assert(true, "still running");
});

testCase("polygon geometry", function () {
    var square = [0, 0, 0, 2, 2, 2, 2, 0];
    assertEq(Math.abs(cp.areaForPoly(square)), 4);
    // A rounded square: its corners' radius adds a band along the perimeter and a circle's area.
    var rounded = cp.areaForPoly([0, 0, 2, 0, 2, 2, 0, 2], 0.5);
    assert(Math.abs(rounded - Math.fround(4 + 0.5 * 8 + Math.PI * 0.25)) < 1e-5, "rounded area " + rounded);
    var c = cp.centroidForPoly(square);
    assertEq(c.x, 1);
    assertEq(c.y, 1);
    assert(cp.momentForPoly(1, square, {x: 0, y: 0}) > 0);
    assertEq(cp.momentForSegment(2, {x: 0, y: 0}, {x: 2, y: 0}), cp.momentForSegment(2.9, {x: 0, y: 0}, {x: 2, y: 0}));
    // Mass 2 on a rod of length 2 whose middle is 1 from the axis: 2 * (2 * 2 / 12 + 1 * 1).
    assertEq(cp.momentForSegment(2, {x: 0, y: 0}, {x: 2, y: 0}), Math.fround(8 / 3));
    assertEq(error(function () { cp.centroidForPoly([]); }), "Error parsing args");
    // The same square with its bottom edge cut into steps: 4096 vertices are taken, 4097 are not.
    function steps(count) {
        var list = [];
        for (var i = 0; i < count - 3; i++)
            list.push(2 * i / (count - 3), 0);
        return list.concat([2, 0, 2, 2, 0, 2]);
    }
    assert(Math.abs(Math.abs(cp.areaForPoly(steps(4096))) - 4) < 1e-4, "the area of 4096 vertices");
    assertEq(error(function () { cp.areaForPoly(steps(4097)); }), "Too many vertices: 4097, at most 4096");
});

testCase("a slot used past its last generation starts again at 1: no id is the bare slot number", function () {
    var first = cp.bodyNew(1, 1);
    // The slot and the kind, without the generation: a number a script could make up.
    var bare = first & 0x7fffff;
    cp.bodyFree(first);
    // Nine bits of generation: 520 turns of one slot pass its last.
    for (var i = 0; i < 520; i++) {
        var body = cp.bodyNew(1, 1);
        assertEq(body & 0x7fffff, bare, "the freed slot is taken again");
        assertEq(cp.bodyGetMass(body), 1);
        assertEq(refusal(function () { cp.bodyGetMass(bare); }), EPA, "turn " + i);
        cp.bodyFree(body);
    }
});

testCase("every refusal says what refused it and why, naming the objects by their ids", function () {
    var s = fallingScene();
    var space = new cp.Space();
    var body = new cp.Body(1, 1), other = new cp.Body(1, 1);
    var pin = cp.pinJointNew(body.getHandle(), other.getHandle(), {x: 0, y: 0}, {x: 0, y: 0});
    var freed = cp.bodyNew(1, 1);
    cp.bodyFree(freed);
    var massless = cp.bodyNew(0, 0);
    var node = new cc.PhysicsDebugNode();
    var b = body.getHandle();
    // [the call, the text after "Error processing arguments: "]
    var rows = [
        [function () { cp.bodyGetMass(freed); }, "cp.bodyGetMass: argument 1 (body) is not the id of a live body"],
        [function () { cp.bodySetType(b, 5); }, "cp.bodySetType: argument 2 (type) is not a body type (0 dynamic, 1 kinematic, 2 static)"],
        [function () { cp.bodySetPosition(b, {x: Infinity, y: 0}); }, "cp.bodySetPosition: pos is not finite"],
        [function () { cp.pinJointGetDist(cp.slideJointNew(b, other.getHandle(), {x: 0, y: 0}, {x: 0, y: 0}, 1, 2)); },
         /^cp\.pinJointGetDist: joint -?\d+ is not a pin joint$/],
        [function () { cp.circleShapeNew(b, -2, {x: 0, y: 0}); }, "cp.circleShapeNew: radius -2 is below 0"],
        [function () { cp.pinJointNew(b, b, {x: 0, y: 0}, {x: 0, y: 0}); }, "cp.pinJointNew: a and b are the same body " + b],
        [function () { cp.spaceSetIterations(s.space, 5000); }, "cp.spaceSetIterations: iterations 5000 is above 1000"],
        [function () { cp.circleShapeGetRadius(s.floor); }, "cp.circleShapeGetRadius: shape " + s.floor + " is not a circle shape"],
        [function () { cp.bodySetMass(cp.spaceGetStaticBody(s.space), 2); },
         "cp.bodySetMass: body " + cp.spaceGetStaticBody(s.space) + " is not dynamic"],
        [function () { cp.bodyFree(s.body); }, "cp.bodyFree: body " + s.body + " is in space " + s.space],
        [function () { cp.spaceRemoveShape(space.getHandle(), s.ball); },
         "cp.spaceRemoveShape: shape " + s.ball + " is not in space " + space.getHandle()],
        [function () { cp.spaceAddBody(s.space, s.body); }, "cp.spaceAddBody: body " + s.body + " is in space " + s.space + " already"],
        [function () { cp.spaceAddBody(s.space, massless); cp.spaceStep(s.space, 1 / 60); },
         "cp.spaceStep: body " + massless + " cannot be simulated: its mass or moment is 0"],
        [function () { cp.spaceRemoveBody(s.space, massless); cp.spaceStep(s.space, -1); }, "cp.spaceStep: dt -1 is negative"],
        [function () { cp.spaceAddConstraint(space.getHandle(), pin); cp.spaceStep(space.getHandle(), 1 / 60); },
         "cp.spaceStep: joint " + pin + " names body " + b + ", which is not in the space"],
        [function () { new cp.Body(-1, 1); }, "new cp.Body: mass -1 is not finite and at least 0"],
        [function () { space.addCollisionHandler(1, 2, 5, null, null, null); }, "space.addCollisionHandler: a phase is neither a function nor null"],
        [function () { space.eachShape(7); }, "an each method: argument 1 is not a function"],
        [function () { space.addPostStepCallback(7); }, "space.addPostStepCallback: argument 1 is not a function"],
        [function () { cp.recenterPoly([0, 0]); }, "cp.recenterPoly: the physics library has no such function"],
        [function () { cp.arbiterGetBodies(12345); },
         "cp.arbiterGetBodies: argument 1 (arbiter) is not the id of an arbiter of a running callback"],
        [function () { node._setSpace(b); }, "node._setSpace: argument 1 is neither 0 nor the id of a live space"],
    ];
    rows.forEach(function (row, i) {
        var text = error(row[0]);
        var after = text.indexOf(EPA + ": ") === 0 ? text.slice(EPA.length + 2) : text;
        if (row[1] instanceof RegExp)
            assert(row[1].test(after), "row " + i + ": " + text);
        else
            assertEq(after, row[1], "row " + i);
    });
    cp.spaceRemoveConstraint(space.getHandle(), pin);
    cp.constraintFree(pin);
    cp.bodyFree(massless);
    freeScene(s);
});
