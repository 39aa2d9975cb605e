// Physics objects are freed once their script objects are collected, whatever the order they are
// taken out of their space and dropped in: a body as soon as no shape or joint names it any more,
// an object collected while its space steps right after the step.

var EPA = "Error processing arguments";
// A cp refusal's text: the words above, then what refused and why ("...: cp.spaceStep: shape 5
// names body 7, which is not in the space"); read as those words alone where only the refusal counts.
function refusal(fn) {
    var text = error(fn);
    return /^Error processing arguments: [\w. ]+: \S/.test(text) ? EPA : text;
}

// Two collections free whatever was dropped: the first a space (taking its members out), the
// second the members it let go.
function collect() {
    test.compactGC();
    test.compactGC();
}

// cpField's space, each body's user data its pair, as a game's entity holding its body and shape.
function field(count) {
    var f = cpField(count);
    f.pairs.forEach(function (pair) {
        cp.bodySetUserData(pair.body.getHandle(), pair);
    });
    return f;
}

// How each order takes a field apart before it is dropped.
var orders = {
    "shape first": function (f) {
        for (var i = 0; i < f.pairs.length; i++) {
            var p = f.pairs[i];
            if (p.spring)
                f.space.removeConstraint(p.spring);
            f.space.removeShape(p.shape);
            f.space.removeBody(p.body);
        }
    },
    // A body is refused while its shapes and joints are in the space, naming the body: the
    // order goes on once they have left.
    "body first": function (f) {
        for (var i = 0; i < f.pairs.length; i++) {
            var p = f.pairs[i];
            var text = error(function () { f.space.removeBody(p.body); });
            assertEq(text.indexOf("Error processing arguments: cp.spaceRemoveBody: body " + p.body.getHandle() +
                                  " still has its "), 0, text);
            f.space.removeShape(p.shape);
            if (p.spring)
                f.space.removeConstraint(p.spring);
            f.space.removeBody(p.body);
        }
    },
    "space first": function () {},
};

testCase("thousands of pairs, taken apart and dropped in every order, are all freed", function () {
    var before = test.cpLiveObjects();
    Object.keys(orders).forEach(function (order) {
        for (var round = 0; round < 10; round++) {
            // The field lives in a frame of its own: a frame the engine compiled while the loop
            // ran may keep a copy of a local past its last use.
            (function () {
                var f = field(300);
                for (var i = 0; i < 5; i++)
                    f.space.step(1 / 60);
                test.compactGC();
                assertEq(test.cpLiveObjects(), before + 300 * 2 + 75 + 2, order + ": the field is alive");
                assertEq(cp.bodyGetUserData(f.pairs[7].body.getHandle()), f.pairs[7], order + ": user data stays");
                orders[order](f);
            })();
            collect();
            assertEq(test.cpLiveObjects(), before, order + ", round " + round);
        }
    });
});

testCase("a body collected while a shape or joint names it lives until the last of them goes", function () {
    var before = test.cpLiveObjects();
    // What names the body: made by the flat functions, so that no script object keeps the body's.
    var namers = {
        "a shape": function (body) { return {id: cp.circleShapeNew(body.getHandle(), 5, {x: 0, y: 0}), free: cp.shapeFree}; },
        "a joint": function (body, other) {
            return {id: cp.pinJointNew(body.getHandle(), other.getHandle(), {x: 0, y: 0}, {x: 1, y: 0}),
                    free: cp.constraintFree};
        },
    };
    Object.keys(namers).forEach(function (what) {
        var other = new cp.Body(1, 1);
        var bodyId, first, second;
        (function () {
            var body = new cp.Body(2, 1);
            bodyId = body.getHandle();
            first = namers[what](body, other);
            second = namers[what](body, other);
        })();
        collect();
        assertEq(cp.bodyGetMass(bodyId), 2, what + ": the body outlives its script object");
        assertEq(refusal(function () { cp.bodyFree(bodyId); }), EPA, what + ": nor can a script free it");
        first.free(first.id);
        collect();
        assertEq(cp.bodyGetMass(bodyId), 2, what + ": one still names it");
        second.free(second.id);
        assertEq(refusal(function () { cp.bodyGetMass(bodyId); }), EPA, what + ": the last one took it along");
        other = null;
        collect();
        assertEq(test.cpLiveObjects(), before, what);
    });
});

testCase("a shape keeps the body it was moved to; a body met again is owned again", function () {
    var before = test.cpLiveObjects();
    var shape = new cp.CircleShape(new cp.Body(1, 1), 5, {x: 0, y: 0});
    var firstId = shape.getBody().getHandle();
    shape.setBody(new cp.Body(3, 1));
    collect();
    assertEq(cp.bodyGetMass(firstId), 1, "the shape's object keeps the body it was made with");
    assertEq(cp.bodyGetMass(cp.shapeGetBody(shape.getHandle())), 3, "the shape names the body it was given");
    var given = shape.getBody();
    shape.setBody(new cp.Body(4, 1));
    collect();
    assertEq(given.getMass(), 3, "the object made when the script met the body again owns it");
    var givenId = given.getHandle();
    given = null;
    collect();
    assertEq(refusal(function () { cp.bodyGetMass(givenId); }), EPA, "and frees it when collected");
    var fourthId = cp.shapeGetBody(shape.getHandle());
    assertEq(cp.bodyGetMass(fourthId), 4);
    cp.shapeSetBody(shape.getHandle(), firstId);
    assertEq(refusal(function () { cp.bodyGetMass(fourthId); }), EPA, "its last namer moved away");
    shape = null;
    collect();
    assertEq(test.cpLiveObjects(), before);
});

testCase("a space's static body stays while shapes or joints name it, after the space goes", function () {
    var before = test.cpLiveObjects();
    // A space with a floor on its static body (moved up by 10) and a bob hung from that body by a
    // pin, collected while the floor, the pin, the bob and the static body's object are kept.
    function leftovers() {
        var kept = {};
        (function () {
            var space = new cp.Space();
            kept.spaceId = space.getHandle();
            kept.ground = space.getStaticBody();
            kept.ground.setPosition({x: 0, y: 10});
            kept.floor = space.addShape(new cp.SegmentShape(kept.ground, {x: -50, y: 0}, {x: 50, y: 0}, 1));
            kept.bob = space.addBody(new cp.Body(1, cp.momentForCircle(1, 0, 2, {x: 0, y: 0})));
            kept.bob.setPosition({x: 30, y: 40});
            kept.pin = space.addConstraint(new cp.PinJoint(kept.bob, kept.ground, {x: 0, y: 0}, {x: 0, y: 40}));
            space.step(1 / 60);
        })();
        collect();
        kept.groundId = kept.ground.getHandle();
        return kept;
    }
    // What a game does with them afterwards.
    var uses = {
        "the floor and the pin name the body they were made with": function (kept) {
            assertEq(kept.floor.getBody(), kept.ground, "the floor's body is the static body's object");
            assertEq(kept.pin.getBodyB(), kept.ground, "and the pin's");
            assertEq(cp.shapeGetBody(kept.floor.getHandle()), kept.groundId);
            assertEq(kept.ground.getType(), 2, "static");
            assertEq(kept.ground.getPosition().y, 10, "where the game put it");
            assertEq(kept.ground.getSpace(), null, "in no space");
        },
        "a second space takes the floor and the pin, and steps": function (kept) {
            var space = new cp.Space();
            space.setGravity({x: 0, y: -100});
            space.addShape(kept.floor);
            space.addBody(kept.bob);
            space.addConstraint(kept.pin);
            var ball = space.addBody(new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0})));
            ball.setPosition({x: -20, y: 30});
            space.addShape(new cp.CircleShape(ball, 5, {x: 0, y: 0}));
            for (var i = 0; i < 120; i++)
                space.step(1 / 60);
            assertNear(ball.getPosition().y, 16, 0.5, "the ball rests on the floor, 10 up with its body");
            var bob = kept.bob.getPosition();
            assertNear(Math.hypot(bob.x, bob.y - 50), Math.hypot(30, 10), 0.5, "the bob hangs from the body's anchor");
            assert(bob.y < 40, "and swung down");
        },
        "masses are set": function (kept) {
            kept.floor.setMass(2);
            assertEq(kept.floor.getMass(), 2);
            assertEq(kept.ground.getMass(), Infinity, "a static body's mass is not its shapes'");
            assertEq(refusal(function () { kept.ground.setMass(1); }), EPA, "nor is it set");
            kept.floor.setDensity(0.5);
            assertNear(kept.floor.getMass(), 0.5 * (Math.PI + 2 * 100), 1e-2, "half its area");
        },
        "the floor and the pin are destroyed": function (kept) {
            assertEq(refusal(function () { cp.bodyFree(kept.groundId); }), EPA, "not freed while they name it");
            kept.floor.destroy();
            assertEq(kept.ground.getType(), 2, "the pin still names it");
            kept.pin.destroy();
            assertEq(refusal(function () { kept.ground.getType(); }), EPA, "the last one took it along");
        },
    };
    Object.keys(uses).forEach(function (use) {
        var groundId;
        (function () {
            var kept = leftovers();
            groundId = kept.groundId;
            assertEq(refusal(function () { cp.spaceGetGravity(kept.spaceId); }), EPA, use + ": the space is gone");
            assertEq(test.cpLiveObjects(), before + 4, use + ": its static body stays");
            uses[use](kept);
        })();
        collect();
        assertEq(refusal(function () { cp.bodyGetType(groundId); }), EPA, use + ": the body went with the last namer");
        assertEq(test.cpLiveObjects(), before, use);
    });
});

testCase("a space collected while it steps is freed after the step", function () {
    var before = test.cpLiveObjects();
    var spaceId, inside = [];
    (function () {
        var f = field(20);
        spaceId = f.space.getHandle();
        // The function form: the object form would hold the space's object as `this`.
        cp.spaceAddCollisionHandler(spaceId, 0, 0, function () {
            test.compactGC();
            inside.push(cp.spaceIsLocked(spaceId));
            return true;
        }, null, null, null);
    })();
    // The first contact's handler collects the space's script object; the step runs to its end.
    for (var i = 0; inside.length === 0 && i < 30; i++)
        cp.spaceStep(spaceId, 1 / 60);
    assertEq(inside[0], 1, "the handler ran inside the step");
    assertEq(refusal(function () { cp.spaceIsLocked(spaceId); }), EPA, "freed once the step ended");
    collect();
    assertEq(test.cpLiveObjects(), before);
});

testCase("no script runs inside the collection that frees a space: pending post-step work, separate phases", function () {
    var before = test.cpLiveObjects();
    // What the space has that would call a script as the collection takes it apart (its balls touch
    // its floor, so taking its shapes out ends contacts); each call would collect and make objects.
    // (A handler is set before the step that makes the contacts, a post-step callback after it.)
    var pending = {
        "a post-step callback": function (f, call) {
            f.space.step(1 / 60);
            f.space.addPostStepCallback(call);
        },
        "a separate phase (object form)": function (f, call) {
            f.space.addCollisionHandler(0, 0, null, null, null, call);
            f.space.step(1 / 60);
        },
        "a separate phase (function form)": function (f, call) {
            cp.spaceAddCollisionHandler(f.space.getHandle(), 0, 0, null, null, null, call);
            f.space.step(1 / 60);
        },
    };
    Object.keys(pending).forEach(function (what) {
        var ran = 0;
        (function () {
            pending[what](cpField(4), function () {
                ran++;
                new cp.Body(1, 1);
                test.compactGC();
            });
        })();
        collect();
        assertEq(ran, 0, what + ": nothing ran in the collection");
        assertEq(test.cpLiveObjects(), before, what);
    });
});

testCase("destroy() takes a space apart without running its pending post-step callbacks", function () {
    var before = test.cpLiveObjects();
    var f = cpField(4);
    f.space.step(1 / 60);
    var late = new cp.Body(1, 1);
    var lateShape = new cp.CircleShape(late, 5, {x: 0, y: 0});
    var ran = 0;
    f.space.addPostStepCallback(function () {
        ran++;
        f.space.addBody(late);
        f.space.addShape(lateShape);
    });
    f.space.destroy();
    assertEq(ran, 0, "the callback went with its space");
    assertEq(late.getSpace(), null, "nothing joined the space while it went");
    assertEq(lateShape.getSpace(), null);
    lateShape.destroy();
    late.destroy();
    f = null;
    collect();
    assertEq(test.cpLiveObjects(), before);
});

testCase("post-step work asked for from a separate phase while a space is taken apart waits with it", function () {
    var before = test.cpLiveObjects();
    // What the work does: take out or free shapes the taking apart has still to take out, and add
    // new members.
    var works = {
        "takes the other shapes out": function (f, space) {
            f.pairs.forEach(function (p) {
                if (space.containsShape(p.shape))
                    space.removeShape(p.shape);
            });
        },
        "adds a ball": function (f, space) {
            var body = space.addBody(new cp.Body(1, 1));
            space.addShape(new cp.CircleShape(body, 5, {x: 0, y: 0}));
        },
        "collects": function () { test.compactGC(); },
    };
    Object.keys(works).forEach(function (what) {
        var asked = 0, ran = 0;
        (function () {
            var f = cpField(4);
            f.space.addCollisionHandler(0, 0, null, null, null, function (arbiter, space) {
                asked++;
                space.addPostStepCallback(function () {
                    ran++;
                    works[what](f, space);
                });
            });
            f.space.step(1 / 60);
            f.space.destroy();
        })();
        assert(asked > 0, what + ": the separate phase ran as the shapes went");
        assertEq(ran, 0, what + ": the work went with the space");
        collect();
        assertEq(test.cpLiveObjects(), before, what);
    });
});

testCase("a space collected while a removal's separate phase runs is freed as the removal ends", function () {
    var before = test.cpLiveObjects();
    var spaceId, shapeId;
    (function () {
        var f = cpField(3);
        spaceId = f.space.getHandle();
        shapeId = f.pairs[0].shape.getHandle();
        // The function form: the object form would hold the space's object as `this`.
        cp.spaceAddCollisionHandler(spaceId, 0, 0, null, null, null, function () { test.compactGC(); });
        f.space.step(1 / 60);
    })();
    // The removal calls the separate phase with the space locked; the collection inside it finds
    // the space's object unreachable. No step follows.
    cp.spaceRemoveShape(spaceId, shapeId);
    assertEq(refusal(function () { cp.spaceIsLocked(spaceId); }), EPA, "freed once the removal ended");
    collect();
    assertEq(test.cpLiveObjects(), before);
});

testCase("a shape or joint joins a space before its body, never with a body of another space", function () {
    var before = test.cpLiveObjects();
    var groundId;
    (function () {
        var a = new cp.Space(), b = new cp.Space();
        a.setSleepTimeThreshold(0.5);
        var inB = b.addBody(new cp.Body(1, 1));
        var inA = a.addBody(new cp.Body(1, 1));
        var loose = new cp.Body(1, 1), later = new cp.Body(1, 1);
        var ground = new cp.Body(Infinity, Infinity);
        var id = function (o) { return o.getHandle(); };
        var ball = new cp.CircleShape(inB, 5, {x: 0, y: 0});
        var tie = new cp.PinJoint(inA, inB, {x: 0, y: 0}, {x: 0, y: 0});
        // [what, the call, the refusal's text after its function's name, or null where it joins]
        var rows = [
            ["a shape on a body of another space", function () { a.addShape(ball); },
             "cp.spaceAddShape: shape " + id(ball) + " names body " + id(inB) + " of space " + id(b)],
            ["a joint to a body of another space", function () { a.addConstraint(tie); },
             "cp.spaceAddConstraint: joint " + id(tie) + " names body " + id(inB) + " of space " + id(b)],
            ["a shape on a body of no space yet", function () { a.addShape(new cp.CircleShape(loose, 5, {x: 0, y: 0})); }, null],
            ["a joint to a body of no space yet", function () {
                a.addConstraint(new cp.PinJoint(inA, later, {x: 0, y: 0}, {x: 0, y: 0}));
            }, null],
            ["a shape on the space's body", function () { a.addShape(new cp.CircleShape(inA, 5, {x: 0, y: 0})); }, null],
            ["a shape on a static body of no space", function () { a.addShape(new cp.CircleShape(ground, 5, {x: 0, y: 0})); }, null],
            ["a shape on another space's static body", function () {
                a.addShape(new cp.CircleShape(b.getStaticBody(), 5, {x: 0, y: 0}));
            }, null],
            ["a joint of the space's bodies (flat)", function () {
                var other = a.addBody(new cp.Body(1, 1));
                cp.spaceAddConstraint(a.getHandle(), new cp.SlideJoint(inA, other, {x: 0, y: 0}, {x: 0, y: 0}, 1, 2).getHandle());
            }, null],
            ["the body of a waiting shape joins another space", function () { b.addBody(loose); },
             "cp.spaceAddBody: body " + id(loose) + " cannot join this space: its shape "],
            ["the body of a waiting shape changes its type", function () { loose.setType(2); },
             "cp.bodySetType: body " + id(loose) + " cannot change its type: its shape "],
            ["a step while shapes and joints wait for their bodies", function () { a.step(1 / 60); },
             "cp.spaceStep: joint "],
            ["the space's static body made dynamic", function () { a.getStaticBody().setType(0); },
             "cp.bodySetType: body " + id(a.getStaticBody()) + " is the static body of space " + id(a)],
            ["a body whose shape is in the space leaves it", function () { a.removeBody(inA); },
             "cp.spaceRemoveBody: body " + id(inA) + " still has its "],
        ];
        rows.forEach(function (row) {
            var text = null;
            try {
                row[1]();
            } catch (e) {
                text = String(e.message);
            }
            if (row[2] === null)
                assertEq(text, null, row[0]);
            else
                assertEq(text !== null && text.indexOf(EPA + ": " + row[2]) === 0, true, row[0] + ": " + text);
        });
        // Once their bodies join, the space steps; a body falls with the shape added before it.
        a.addBody(loose);
        a.addBody(later);
        loose.setPosition({x: 100, y: 0});
        a.setGravity({x: 0, y: -100});
        for (var i = 0; i < 5; i++)
            a.step(1 / 60);
        assert(loose.getPosition().y < -0.1, "the body of the shape added first falls: " + loose.getPosition().y);
        // Taken apart shapes and joints first, a body leaves and joins another space.
        var shape = a.addShape(new cp.CircleShape(a.addBody(new cp.Body(1, 1)), 2, {x: 0, y: 0}));
        var body = shape.getBody();
        a.removeShape(shape);
        a.removeBody(body);
        b.addBody(body);
        b.step(1 / 60);
        groundId = ground.getHandle();
    })();
    collect();
    // The static body of infinite mass is the script's to free, once nothing names it.
    cp.bodyFree(groundId);
    assertEq(test.cpLiveObjects(), before);
});

testCase("a space is neither freed nor stepped while its arbiters are iterated", function () {
    var f = cpField(2);
    f.space.step(1 / 60);
    var met = 0;
    f.pairs[0].body.eachArbiter(function (arbiter) {
        met++;
        assertEq(refusal(function () { f.space.destroy(); }), EPA, "destroy, inside");
        assertEq(refusal(function () { f.space.step(1 / 60); }), EPA, "step, inside");
        assertEq(arbiter.getBodies().length, 2, "the arbiter is still the space's");
    });
    assertEq(met, 1, "the ball touches the floor");
    f.space.step(1 / 60);
    f.space.destroy();
});

testCase("functions a space calls back keep nothing alive by themselves, and die with its owner", function () {
    collect();
    var before = test.cpLiveObjects();
    // A game's entity holding its space, named by the space's handlers and post-step work.
    var ways = {
        "an object-form handler": function (game) {
            game.space.addCollisionHandler(0, 0, function () { return game.alive; }, null, null, null);
        },
        "a function-form handler": function (game) {
            cp.spaceAddCollisionHandler(game.space.getHandle(), 0, 0, null, null, function () { game.hits++; }, null);
        },
        "a default handler": function (game) {
            game.space.setDefaultCollisionHandler(null, function () { return !!game.space; }, null, null);
        },
        "a pending post-step callback": function (game) {
            game.space.addPostStepCallback(function () { game.space.removeShape(game.f.floor); });
        },
    };
    Object.keys(ways).forEach(function (way) {
        (function () {
            var game = {f: cpField(3), alive: true, hits: 0};
            game.space = game.f.space;
            // Once before a step (which calls the handlers), once after it (left pending).
            ways[way](game);
            game.f.space.step(1 / 60);
            ways[way](game);
        })();
        collect();
        assertEq(test.cpLiveObjects(), before, way + ": the space and its members went");
    });
});

testCase("the joints of sleeping bodies go with their space, and wait for their bodies as others do", function () {
    var before = test.cpLiveObjects();
    // [how the space goes]
    var ends = [
        ["dropped and collected", function (s) {}],
        ["destroyed", function (s) { s.destroy(); }],
        ["re-initialised, then dropped", function (s) { s.init(); }],
    ];
    ends.forEach(function (end) {
        var jointId;
        (function () {
            var s = new cp.Space();
            s.setSleepTimeThreshold(0.5);
            var a = s.addBody(new cp.Body(1, 1)), b = s.addBody(new cp.Body(1, 1));
            var joint = s.addConstraint(new cp.PinJoint(a, b, {x: 0, y: 0}, {x: 1, y: 0}));
            jointId = joint.getHandle();
            a.sleep();
            end[1](s);
        })();
        if (end[0] !== "dropped and collected")
            assertEq(cp.constraintGetSpace(jointId), 0, end[0] + ": the joint left the space");
        collect();
        assertEq(test.cpLiveObjects(), before, end[0]);
    });
    // A body sleeps with the dynamic bodies its joints tie it to, as the step sleeps them, or not at
    // all: the step would meet an awake body joined to a sleeping one, and the library abort.
    (function () {
        var s = new cp.Space();
        s.setSleepTimeThreshold(0.5);
        var a = s.addBody(new cp.Body(1, 1)), b = s.addBody(new cp.Body(1, 1)), c = s.addBody(new cp.Body(1, 1));
        var waiting = new cp.Body(1, 1), lone = s.addBody(new cp.Body(1, 1));
        s.addConstraint(new cp.PinJoint(a, b, {x: 0, y: 0}, {x: 1, y: 0}));
        s.addConstraint(new cp.SlideJoint(c, b, {x: 0, y: 0}, {x: 1, y: 0}, 1, 2));
        var ahead = s.addConstraint(new cp.PinJoint(c, waiting, {x: 0, y: 0}, {x: 1, y: 0}));
        s.addConstraint(new cp.PivotJoint(a, s.getStaticBody(), {x: 0, y: 0}));
        assertEq(error(function () { a.sleep(); }), EPA + ": cp.bodySleep: body " + c.getHandle() + " is joined by joint " +
                 ahead.getHandle() + " to body " + waiting.getHandle() + ", which is not in its space", "a body waiting to join");
        assertEq(a.isSleeping() + b.isSleeping() + c.isSleeping(), 0, "none sleeps");
        s.removeConstraint(ahead);
        lone.sleep();
        a.sleepWithGroup(lone);
        assertEq([a.isSleeping(), b.isSleeping(), c.isSleeping()].join(), "1,1,1", "the joined bodies sleep with it");
        s.addBody(waiting);
        for (var i = 0; i < 3; i++)
            s.step(1 / 60);
        b.activate();
        assertEq([a.isSleeping(), c.isSleeping(), lone.isSleeping()].join(), "0,0,0", "and wake with its group");
        a.sleep();
        assertEq([a.isSleeping(), b.isSleeping(), c.isSleeping(), lone.isSleeping()].join(), "1,1,1,0", "alone");
        s.step(1 / 60);
    })();
    collect();
    assertEq(test.cpLiveObjects(), before);
});
