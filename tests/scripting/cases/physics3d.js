// 3D physics from scripts: the module's classes and their constructors, shapes from values and from
// arrays (with the arrays measured against what the engine reads), descriptors, bodies that fall
// and come to rest on a floor, collision callbacks (records on every step, callbacks that take
// bodies out of the world, compacting collections between steps), ray casts, joints whose limits
// hold, physics sprites that fall with their bodies, and the refusals of objects whose Bullet object
// does not exist.

function sphere(r) {
    return jsb.Physics3DShape.createSphere(r);
}

function body(shape, mass, y) {
    var m = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y || 0, 0, 1];
    return jsb.Physics3DRigidBody.create({shape: shape, mass: mass, originalTransform: m});
}

// A running scene with a 3D world; the world is stepped by hand so that the steps are counted.
function physicsWorld() {
    var scene = new cc.Scene();
    assert(scene.initWithPhysics(), "initWithPhysics");
    var world = scene.getPhysics3DWorld();
    assert(world instanceof jsb.Physics3DWorld, "the scene's world is a jsb.Physics3DWorld");
    world.__scene = scene;
    scene.retain();
    return world;
}

function release(world) {
    world.removeAllPhysics3DConstraints();
    world.removeAllPhysics3DObjects();
    world.__scene.release();
}

// A static floor whose top face is at y = 0.
function floor(world) {
    var f = body(jsb.Physics3DShape.createBox({x: 20, y: 2, z: 20}), 0, -1);
    world.addPhysics3DObject(f);
    return f;
}

function y(b) {
    return b.getWorldTransform()[13];
}

function steps(world, n) {
    for (var i = 0; i < n; i++)
        world.stepSimulate(1 / 60);
}

testCase("registration: prototype chains, class names and constructors", function () {
    [["Physics3DRigidBody", "Physics3DObject"], ["Physics3DPointToPointConstraint", "Physics3DConstraint"],
     ["Physics3DHingeConstraint", "Physics3DConstraint"], ["Physics3DSliderConstraint", "Physics3DConstraint"],
     ["Physics3DConeTwistConstraint", "Physics3DConstraint"], ["Physics3D6DofConstraint", "Physics3DConstraint"],
    ].forEach(function (c) {
        assertEq(Object.getPrototypeOf(jsb[c[0]].prototype), jsb[c[1]].prototype, c[0]);
    });
    assertEq(Object.getPrototypeOf(jsb.Physics3DComponent.prototype), cc.Component.prototype);
    assertEq(Object.getPrototypeOf(jsb.PUParticleSystem3D.prototype), jsb.ParticleSystem3D.prototype);
    assertEq(Object.getPrototypeOf(jsb.ParticleSystem3D.prototype), cc.Node.prototype);
    assertEq(jsb.Physics3DShape.prototype._className, "Physics3DShape");
    assertEq([jsb.Physics3DWorld.prototype.__nativeObj, jsb.Physics3DWorld.prototype.__is_ref], [true, true]);
    // A base class that only its kinds make refuses new with an error the script can catch.
    var e = assertThrows(function () { new jsb.Physics3DObject(); });
    assert(e instanceof Error, "the refusal is a catchable error");
    assertEq(error(function () { new jsb.Physics3DConstraint(); }),
             "Constructor for the requested class is not available, please refer to the API reference.");
    var keys = Object.keys(jsb.Physics3DShape);
    assert(keys.indexOf("createBox") >= 0 && keys.indexOf("createMesh") < 0, "createMesh is not enumerable");
    var seen = [];
    jsb.Physics3DShape.prototype._ctor = function (a, b) { seen.push(a, b); };
    try {
        assertEq(new jsb.Physics3DShape(3, 4).getShapeType(), 0, "a shape from new has no type yet");
    } finally {
        delete jsb.Physics3DShape.prototype._ctor;
    }
    assertEq(seen, [3, 4], "_ctor gets the constructor's arguments");
});

testCase("shapes: values, arrays measured against what the engine reads", function () {
    assertEq(jsb.Physics3DShape.createBox({x: 2, y: 2, z: 2}).getShapeType(), 1);
    var s = new jsb.Physics3DShape();
    assertEq(s.getbtShape(), null);
    assertEq(s.initSphere("2"), true, "numeric strings convert");
    assertEq(s.getShapeType(), 2);
    assertEq(s.initBox({x: 1, y: 1, z: 1}), false, "a shape keeps the Bullet shape it has");
    assertEq(s.getShapeType(), 2);
    assertEq(error(function () { new jsb.Physics3DShape().initSphere(NaN); }),
             "js_engine_physics3d_Physics3DShape_initSphere : Error processing arguments");
    assertEq(error(function () { jsb.Physics3DShape.createSphere(); }),
             "js_engine_physics3d_Physics3DShape_createSphere : wrong number of arguments");

    var tri = [{x: 0, y: 0, z: 0}, {x: 1, y: 0, z: 0}, {x: 0, y: 1, z: 0}];
    assertEq(jsb.Physics3DShape.createMesh(tri, 1).getShapeType(), 6);
    assertEq(jsb.Physics3DShape.createMesh([tri[0], "no vector", tri[2]], 1).getShapeType(), 6,
             "an element that is no vector is the origin");
    assertEq(new jsb.Physics3DShape().initMesh(tri, 1), true);
    var hull = jsb.Physics3DShape.createConvexHull(tri, 3);
    assertEq(hull.getShapeType(), 5);
    // No points and a count of 0: an empty hull, which a body can stand on.
    var empty = jsb.Physics3DShape.createConvexHull(null, 0);
    assertEq(empty.getShapeType(), 5);
    var unbuilt = new jsb.Physics3DShape();
    assertEq(unbuilt.initConvexHull(null, 0), true);
    assertEq(unbuilt.getShapeType(), 5);
    assert(jsb.Physics3DRigidBody.create({shape: empty, mass: 1}) instanceof jsb.Physics3DRigidBody,
           "a body on the empty hull");
    // Each of these would have the engine read past the script's array.
    [[function () { jsb.Physics3DShape.createMesh(tri, 2); }, "js_engine_physics3d_Physics3dShape_createMesh"],
     [function () { new jsb.Physics3DShape().initMesh(tri.slice(0, 2), 1); },
      "js_engine_physics3d_Physics3DShape_initMesh"],
     [function () { jsb.Physics3DShape.createConvexHull(tri, 4); },
      "js_engine_physics3d_Physics3DShape_createConvexHull"],
     [function () { jsb.Physics3DShape.createConvexHull(hull, 3); },
      "js_engine_physics3d_Physics3DShape_createConvexHull"],
     [function () { jsb.Physics3DShape.createConvexHull(null, 1); },
      "js_engine_physics3d_Physics3DShape_createConvexHull"],
     // Past the 2^22 points a hull may be given, refused before any is read.
     [function () { jsb.Physics3DShape.createConvexHull(new Array(4194305), 4194305); },
      "js_engine_physics3d_Physics3DShape_createConvexHull"],
     [function () { jsb.Physics3DShape.createHeightfield(4, 4, [1, 2, 3], 1, 0, 4, true, false); },
      "js_engine_physics3d_Physics3DShape_createHeightfield"],
     [function () { new jsb.Physics3DShape().initHeightfield(8, 8, [1, 2, 3], 1, 0, 4, false, false); },
      "js_engine_physics3d_Physics3DShape_initHeightfield"],
     [function () { jsb.Physics3DShape.createHeightfield(-4, -4, [], 1, 0, 4, true, false); },
      "js_engine_physics3d_Physics3DShape_createHeightfield"],
    ].forEach(function (c, i) {
        assertEq(error(c[0]), c[1] + " : Error processing arguments", "case " + i);
    });
    var heights = [];
    for (var i = 0; i < 16; i++)
        heights.push(i % 4);
    assertEq(jsb.Physics3DShape.createHeightfield(4, 4, heights, 1, 0, 4, true, false).getShapeType(), 7);
    // As bytes, sixteen samples fit in four floats.
    assertEq(new jsb.Physics3DShape().initHeightfield(4, 4, heights.slice(0, 4), 1, 0, 4, false, false, true), true);
    // No samples at all read nothing past the array: the engine, not the arguments, refuses it.
    test.captureLog();
    assertEq(new jsb.Physics3DShape().initHeightfield(0, 4, [], 1, 0, 4, true, false), false, "a field 0 wide");
    assert(String(test.takeLog()).indexOf("smaller than 2 x 2") >= 0, "the engine says why");
    assertEq(error(function () { jsb.Physics3DShape.createHeightfield(4, 4, heights, 1, 0, 4); }),
             "js_engine_physics3d_Physics3DShape_createHeightfield : wrong number of arguments");
});

testCase("descriptors: the shape is class-checked, bodies from new refuse until init", function () {
    assertEq(jsb.Physics3DRigidBody.create({}), null, "no shape");
    assertEq(jsb.Physics3DRigidBody.create({shape: new cc.Node()}), null, "a node is no shape");
    assertEq(jsb.Physics3DRigidBody.create({shape: new jsb.Physics3DShape()}), null, "nor a shape without one");
    var b = jsb.Physics3DRigidBody.create({shape: sphere(1), mass: 1, localInertia: {x: 5, y: 5, z: 5}});
    assertEq(b.getObjType(), 1);
    assertNear(b.getInvMass(), 1, 1e-6);
    // A unit sphere of mass 1 has the inertia 0.4 on every axis, whatever the descriptor said.
    assertNear(b.getInvInertiaDiagLocal().x, 2.5, 1e-3, "the engine's inertia replaces the descriptor's");
    assertEq(b.getMask(), 4294967295);
    b.setMask(5.9);
    assertEq(b.getMask(), 5);
    assertEq([b.getUserData(), b.getCollisionCallback()], [null, null]);
    assertEq(error(function () { b.setUserData(1); }),
             "js_engine_physics3d_Physics3DObject_setUserData : Error processing arguments");

    var fresh = new jsb.Physics3DRigidBody();
    assertEq([fresh.getObjType(), fresh.isKinematic(), fresh.getConstraintCount()], [0, false, 0]);
    assertEq(error(function () { fresh.getLinearVelocity(); }),
             "js_engine_physics3d_Physics3DRigidBody_getLinearVelocity : Invalid Native Object");
    assertEq(error(function () { fresh.getWorldTransform(); }),
             "js_engine_physics3d_Physics3DObject_getWorldTransform : Error processing arguments");
    assertEq(fresh.init({}), false);
    assertEq(fresh.init({shape: sphere(1), mass: 2}), true);
    assertEq(fresh.getObjType(), 1);
    assertEq(fresh.init({shape: sphere(2), mass: 2}), false, "a body keeps the Bullet body it has");
    fresh.setLinearVelocity({x: 1, y: 2, z: 3});
    assertEq(fresh.getLinearVelocity(), {x: 1, y: 2, z: 3});
    fresh.setAngularFactor(0);
    assertEq(fresh.getAngularFactor(), {x: 0, y: 0, z: 0});
    fresh.setAngularFactor({x: 0, y: 1, z: 0});
    assertEq(fresh.getAngularFactor(), {x: 0, y: 1, z: 0});
    assertEq(error(function () { fresh.setAngularFactor({x: 0}); }),
             "js_engine_physics3d_Physics3DRigidBody_setAngularFactor : wrong number of arguments");
});

testCase("bodies fall and come to rest on the floor", function () {
    var world = physicsWorld();
    floor(world);
    var ball = body(sphere(0.5), 1, 5);
    world.addPhysics3DObject(ball);
    var last = y(ball);
    steps(world, 30);
    assert(y(ball) < last - 1, "the ball falls: " + y(ball));
    steps(world, 400);
    assertNear(y(ball), 0.5, 0.05, "it rests on the floor");
    assertNear(ball.getLinearVelocity().y, 0, 0.05);
    release(world);
});

testCase("collision callbacks: a record each step, removals and compaction inside the callback", function () {
    var world = physicsWorld();
    var ground = floor(world);
    var balls = [];
    for (var i = 0; i < 6; i++) {
        var b = body(sphere(0.5), 1, 0.45);
        b.getWorldTransform();
        balls.push(b);
        world.addPhysics3DObject(b);
    }
    var target = {records: 0, points: 0, removed: [], objA: null};
    // Removing bodies (and dropping every script reference to them) inside the callback loses
    // nothing and reads no freed memory: the world calls after its walk, with the bodies held.
    ground.setCollisionCallback(function (info) {
        this.records++;
        this.points += info.collisionPointList.length;
        // The collector moves objects while the world is between two callbacks of one step.
        if (this.records % 4 === 1)
            test.compactGC();
        var p = info.collisionPointList[0];
        assert("worldNormalOnB" in p && typeof p.localPositionOnA.x === "number", "a contact point");
        var other = info.objA === ground ? info.objB : info.objA;
        assert(other instanceof jsb.Physics3DRigidBody, "objects arrive as their own class");
        if (this.removed.length < 3 && this.removed.indexOf(other) < 0) {
            world.removePhysics3DObject(other);
            this.removed.push(other);
        }
    }, target);
    assert(ground.needCollisionCallback(), "needCollisionCallback");
    balls = null;
    var perStep = [];
    for (var s = 0; s < 6; s++) {
        var before = target.records;
        world.stepSimulate(1 / 60);
        perStep.push(target.records - before);
        test.compactGC();
    }
    assert(perStep.every(function (n) { return n > 0; }), "records on every step: " + perStep);
    assertEq(target.removed.length, 3);
    assert(target.points >= target.records, "every record has points");
    // A callback that throws is reported and called again on the next step.
    var calls = 0;
    ground.setCollisionCallback(function () { calls++; throw new Error("from the callback"); }, null);
    test.captureLog();
    world.stepSimulate(1 / 60);
    world.stepSimulate(1 / 60);
    test.takeLog();
    assert(calls >= 2, "called on each step: " + calls);
    release(world);
});

testCase("rayCast hits, misses and refuses a world without Bullet's", function () {
    var world = physicsWorld();
    var f = floor(world);
    var hit = world.rayCast({x: 0, y: 10, z: 0}, {x: 0, y: -10, z: 0}, 42);
    assertNear(hit.hitPosition.y, 0, 1e-4);
    assertNear(hit.hitNormal.y, 1, 1e-4);
    assertEq(hit.hitObj, f);
    assertEq(world.rayCast({x: 50, y: 10, z: 0}, {x: 50, y: -10, z: 0}), false);
    assertEq(error(function () { world.rayCast({x: 0, y: 0, z: 0}); }),
             "js_engine_physics3d_Physics3DWorld_rayCast : wrong number of arguments: 1, was expecting 2");
    var bare = new jsb.Physics3DWorld();
    assertEq(error(function () { bare.rayCast({x: 0, y: 1, z: 0}, {x: 0, y: -1, z: 0}); }),
             "js_engine_physics3d_Physics3DWorld_rayCast : Invalid Native Object");
    assertEq(error(function () { bare.getGravity(); }),
             "js_engine_physics3d_Physics3DWorld_getGravity : Invalid Native Object");
    bare.stepSimulate(1 / 60);
    assertEq(error(function () { jsb.Physics3DWorld.create({}); }),
             "js_engine_physics3d_Physics3DWorld_create : Error processing arguments");
    release(world);
});

testCase("physics sprites fall with their bodies; bad arguments are refused catchably", function () {
    // A model's meshes need the GL view.
    test.openGLView();
    var C3B = fixture("models3d/cube.c3b");
    assertEq(Object.getPrototypeOf(jsb.PhysicsSprite3D.prototype), jsb.Sprite3D.prototype);
    assert(Object.keys(jsb.PhysicsSprite3D).indexOf("create") < 0, "create is not enumerable");
    var bare = new jsb.PhysicsSprite3D();
    bare.setSyncFlag(1);
    bare.syncNodeToPhysics();
    bare.syncPhysicsToNode();
    assertEq(bare.getPhysicsObj(), null, "one from new has no body");

    var scene = new cc.Scene();
    assert(scene.initWithPhysics(), "initWithPhysics");
    runningScene(scene);
    var world = scene.getPhysics3DWorld();
    floor(world);
    function box() {
        return {shape: jsb.Physics3DShape.createBox({x: 2, y: 2, z: 2}), mass: 1};
    }
    var sprite = jsb.PhysicsSprite3D.create(C3B, box());
    assert(sprite instanceof jsb.PhysicsSprite3D && sprite instanceof jsb.Sprite3D, "a physics sprite");
    var b = sprite.getPhysicsObj();
    assert(b instanceof jsb.Physics3DRigidBody, "its body is a rigid body");
    assertEq(sprite.getPhysicsObj(), b, "one script object for the body");
    assertNear(b.getInvMass(), 1, 1e-6);
    sprite.setPosition3D({x: 0, y: 5, z: 0});
    // Entering the scene puts the body into the scene's world.
    scene.addChild(sprite);
    steps(world, 30);
    assert(sprite.getPosition3D().y < 4, "the sprite falls: " + sprite.getPosition3D().y);
    assertNear(sprite.getPosition3D().y, y(b), 1e-4, "with its body");
    steps(world, 400);
    assertNear(sprite.getPosition3D().y, 1, 0.05, "it rests on the floor");

    // The node one up from its body (the node's place in the body's frame); no copies while the
    // flag is 0, one on request.
    var held = jsb.PhysicsSprite3D.create(C3B, box(), {x: 0, y: 1, z: 0}, {x: 0, y: 0, z: 0, w: 1});
    held.setPosition3D({x: 5, y: 5, z: 0});
    held.syncNodeToPhysics();
    assertNear(y(held.getPhysicsObj()), 4, 1e-4, "the translation in physics offsets the body");
    held.setSyncFlag(0);
    scene.addChild(held);
    steps(world, 30);
    assertEq(held.getPosition3D().y, 5, "no copy with the flag 0");
    assert(y(held.getPhysicsObj()) < 5, "while its body falls");
    held.syncPhysicsToNode();
    assertNear(held.getPosition3D().y, y(held.getPhysicsObj()) + 1, 1e-4, "the copy on request");

    test.captureLog();
    assertEq(jsb.PhysicsSprite3D.create(fixture("models3d/bad_magic.c3b"), box()), null, "a model that does not load");
    test.takeLog();
    var tooFew = "js_engine_physics3d_PhysicsSprite3D_create : wrong number of arguments";
    var bad = "js_engine_physics3d_PhysicsSprite3D_create : Error processing arguments";
    [[[C3B], tooFew],
     [[C3B, box(), {x: 0, y: 0, z: 0}, {x: 0, y: 0, z: 0, w: 1}, 5], tooFew],
     [[C3B, 5], bad, "a descriptor that is no object"],
     [[C3B, box(), {x: 1}], bad, "a translation without y and z"],
     [[C3B, box(), {x: 0, y: 0, z: 0}, {x: 0}], bad, "a rotation without y, z and w"],
     [[{}, box()], bad, "a path that is no string"],
    ].forEach(function (c, i) {
        var e = assertThrows(function () { jsb.PhysicsSprite3D.create.apply(null, c[0]); });
        assert(e instanceof Error, "case " + i + ": a catchable error");
        assertEq(e.message, c[1], "case " + i + ": " + (c[2] || ""));
    });
    // A descriptor without a usable shape makes a sprite whose component holds no body.
    [[{mass: 1}, "a descriptor without a shape"],
     [{shape: new jsb.Physics3DShape(), mass: 1}, "a shape without its Bullet shape"],
     [{shape: new cc.Node(), mass: 1}, "a node for a shape"],
    ].forEach(function (c) {
        var bodiless = jsb.PhysicsSprite3D.create(C3B, c[0]);
        assert(bodiless instanceof jsb.PhysicsSprite3D, c[1] + ": a physics sprite");
        assertEq(bodiless.getPhysicsObj(), null, c[1] + ": without a body");
        bodiless.setPosition3D({x: 0, y: 7, z: 0});
        scene.addChild(bodiless);
        bodiless.syncNodeToPhysics();
        steps(world, 2);
        assertEq(bodiless.getPosition3D().y, 7, c[1] + ": it stays where it is put");
        bodiless.removeFromParent();
    });
    world.removeAllPhysics3DObjects();
});

testCase("a body takes part in one world at a time, and its joints leave the world with it", function () {
    var first = physicsWorld();
    var second = physicsWorld();
    var b = body(sphere(1), 1, 0);
    first.addPhysics3DObject(b);
    test.captureLog();
    second.addPhysics3DObject(b);
    var said = test.takeLog();
    assert(said.indexOf("the object is in another world already") >= 0, "the second add is refused: " + said);
    first.removeAllPhysics3DObjects();
    steps(second, 2);
    second.addPhysics3DObject(b);
    steps(second, 2);
    assert(y(b) < 0, "it falls in the second world once the first let it go");

    // Joints of bodies taken out, then collected with them, while the world steps on.
    var a = body(sphere(1), 1, 10);
    var c = body(sphere(1), 1, 13);
    second.addPhysics3DObject(a);
    second.addPhysics3DObject(c);
    second.addPhysics3DConstraint(jsb.Physics3DPointToPointConstraint.create(a, c, {x: 0, y: 1.5, z: 0},
                                                                            {x: 0, y: -1.5, z: 0}));
    second.addPhysics3DConstraint(jsb.Physics3DPointToPointConstraint.create(a, {x: 0, y: 1, z: 0}));
    steps(second, 2);
    assertEq(a.getConstraintCount(), 2);
    second.removeAllPhysics3DObjects();
    assertEq([a.getConstraintCount(), c.getConstraintCount()], [0, 0], "the joints left with their bodies");
    a = c = null;
    test.compactGC();
    second.addPhysics3DObject(b);
    steps(second, 3);
    release(first);
    release(second);
});

testCase("null and unbuilt objects, joints and indexes never reach the engine", function () {
    var world = physicsWorld();
    var b = body(sphere(1), 1, 0);
    var fresh = new jsb.Physics3DRigidBody();
    var joint = new jsb.Physics3DHingeConstraint();
    [[function () { world.addPhysics3DObject(null); }, "js_engine_physics3d_Physics3DWorld_addPhysics3DObject"],
     [function () { world.addPhysics3DObject(fresh); }, "js_engine_physics3d_Physics3DWorld_addPhysics3DObject"],
     [function () { world.addPhysics3DObject(new cc.Node()); },
      "js_engine_physics3d_Physics3DWorld_addPhysics3DObject"],
     [function () { world.removePhysics3DObject(null); }, "js_engine_physics3d_Physics3DWorld_removePhysics3DObject"],
     [function () { b.addConstraint(null); }, "js_engine_physics3d_Physics3DRigidBody_addConstraint"],
     [function () { b.getConstraint(0); }, "js_engine_physics3d_Physics3DRigidBody_getConstraint"],
     [function () { jsb.Physics3DSliderConstraint.create(b, null, [], [], true); },
      "js_engine_physics3d_Physics3DSliderConstraint_create"],
     [function () { world.addPhysics3DConstraint(5); }, "js_engine_physics3d_Physics3DWorld_addPhysics3DConstraint"],
     [function () { world.addPhysics3DConstraint("hinge", false); },
      "js_engine_physics3d_Physics3DWorld_addPhysics3DConstraint"],
     [function () { world.addPhysics3DConstraint(null); }, "js_engine_physics3d_Physics3DWorld_addPhysics3DConstraint"],
    ].forEach(function (c, i) {
        assertEq(error(c[0]), c[1] + " : Error processing arguments", "case " + i);
    });
    var addConstraint = "js_engine_physics3d_Physics3DWorld_addPhysics3DConstraint : wrong number of arguments: ";
    assertEq(error(function () { world.addPhysics3DConstraint(); }), addConstraint + "0, was expecting 1");
    assertEq(error(function () { world.addPhysics3DConstraint(joint, true, 1); }), addConstraint + "3, was expecting 1");
    assertEq(world.getPhysicsObject(null), null, "no object of the world wraps no Bullet object");
    var m = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    [[function () { b.removeConstraint(0); }, "js_engine_physics3d_Physics3DRigidBody_removeConstraint"],
     [function () { jsb.Physics3DPointToPointConstraint.create(null, {x: 0, y: 0, z: 0}); },
      "js_engine_physics3d_Physics3DPointToPointConstraint_create"],
     [function () { jsb.Physics3DConeTwistConstraint.create(b, m, m); },
      "js_engine_physics3d_Physics3DConeTwistConstraint_create"],
     [function () { jsb.Physics3D6DofConstraint.create(null, m, true); },
      "js_engine_physics3d_Physics3D6DofConstraint_create"],
    ].forEach(function (c, i) {
        assertEq(error(c[0]), c[1] + " : wrong number of arguments", "case " + i);
    });
    assertEq(error(function () { joint.getHingeAngle(); }),
             "js_engine_physics3d_Physics3DHingeConstraint_getHingeAngle : Invalid Native Object");
    assertEq([joint.getConstraintType(), joint.getBodyA(), joint.getbtContraint()], [2, null, null]);
    var six = jsb.Physics3D6DofConstraint.create(b, m, true);
    assertEq(six.getBodyB(), b, "one body is held as body B");
    [0, 5, 3.7].forEach(function (i) { assertEq(typeof six.isLimited(i), "boolean"); });
    [-1, 6, 100, NaN].forEach(function (i) {
        assertEq(error(function () { six.isLimited(i); }),
                 "js_engine_physics3d_Physics3D6DofConstraint_isLimited : Error processing arguments", String(i));
    });
    var p2p = new jsb.Physics3DPointToPointConstraint();
    assertEq(p2p.init(b, {x: 0, y: 1, z: 0}), true);
    assertEq(p2p.getPivotPointInA(), {x: 0, y: 1, z: 0});
    assertEq(error(function () { p2p.init(b, {x: 0, y: 2, z: 0}); }),
             "js_engine_physics3d_Physics3DPointToPointConstraint_init : wrong number of arguments");
    b.addConstraint(p2p);
    b.addConstraint(p2p);
    assertEq(b.getConstraintCount(), 1);
    assertEq(b.getConstraint(0), p2p);
    b.removeConstraint(0);
    assertEq(b.getConstraintCount(), 0);
    var comp = jsb.Physics3DComponent.create();
    assertEq(comp.getPhysics3DObject(), null);
    // A null physics object makes a named component without one, with any of the forms.
    [[null], [null, {x: 1, y: 2, z: 3}], [null, {x: 1, y: 2, z: 3}, {x: 0, y: 0, z: 0, w: 1}]].forEach(function (a) {
        var made = jsb.Physics3DComponent.create.apply(null, a);
        assert(made instanceof jsb.Physics3DComponent, a.length + " arguments");
        assertEq(made.getPhysics3DObject(), null, a.length + " arguments");
        assertEq(made.getName(), "___Physics3DComponent___", a.length + " arguments");
    });
    assertEq(error(function () { jsb.Physics3DComponent.create(null, 5); }),
             "js_engine_physics3d_Physics3DComponent_create : wrong number of arguments");
    // A joint, body or world without its Bullet object counts as unbound, as argument too.
    [function () { world.removePhysics3DConstraint(joint); }, function () { b.addConstraint(joint); },
     function () { world.addPhysics3DConstraint(joint); }, function () { jsb.Physics3DHingeConstraint.create(fresh, m); },
     function () { comp.addToPhysicsWorld(new jsb.Physics3DWorld()); }].forEach(function (f, i) {
        assertEq(error(f), "Invalid Native Object", "unbound " + i);
    });
    assertEq(error(function () { jsb.Physics3DComponent.create(fresh); }),
             "js_engine_physics3d_Physics3DComponent_create : wrong number of arguments");
    assertEq(jsb.Physics3DComponent.getPhysics3DComponentName(), "___Physics3DComponent___");
    release(world);
});

testCase("joint limits hold: a hinge swings within its limit, a slider stays within its range", function () {
    var world = physicsWorld();
    var anchor = body(jsb.Physics3DShape.createBox({x: 0.2, y: 0.2, z: 0.2}), 0, 5);
    var arm = body(jsb.Physics3DShape.createBox({x: 2, y: 0.2, z: 0.2}), 1, 5);
    arm.setActive(true);
    world.addPhysics3DObject(anchor);
    world.addPhysics3DObject(arm);
    var hinge = jsb.Physics3DHingeConstraint.create(anchor, arm, {x: 0, y: 0, z: 0}, {x: -1, y: 0, z: 0},
                                                    {x: 0, y: 0, z: 1}, {x: 0, y: 0, z: 1});
    hinge.setLimit(-0.3, 0.3);
    world.addPhysics3DConstraint(hinge);
    assertEq(anchor.getConstraintCount(), 1);
    var worst = 0;
    for (var i = 0; i < 240; i++) {
        world.stepSimulate(1 / 60);
        worst = Math.max(worst, Math.abs(hinge.getHingeAngle()));
    }
    assert(worst > 0.2, "the arm swings down to its limit: " + worst);
    assert(worst < 0.3 + 0.1, "and no further: " + worst);

    var rail = body(jsb.Physics3DShape.createBox({x: 0.2, y: 0.2, z: 0.2}), 0, 10);
    var car = body(jsb.Physics3DShape.createBox({x: 0.5, y: 0.5, z: 0.5}), 1, 10);
    world.addPhysics3DObject(rail);
    world.addPhysics3DObject(car);
    // The slider runs along x; gravity is turned to pull along it.
    var id = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    var slider = jsb.Physics3DSliderConstraint.create(rail, car, id, id, true);
    slider.setLowerLinLimit(-1);
    slider.setUpperLinLimit(1);
    slider.setLowerAngLimit(0);
    slider.setUpperAngLimit(0);
    world.addPhysics3DConstraint(slider);
    world.setGravity({x: 9.8, y: 0, z: 0});
    car.setActive(true);
    for (var j = 0; j < 240; j++)
        world.stepSimulate(1 / 60);
    assertNear(car.getWorldTransform()[12], 1, 0.1, "the car stops at the upper limit");
    assertNear(slider.getLinearPos(), 1, 0.1);
    release(world);
});

testCase("a scene pushed over a physics scene and popped gives its bodies back to the world", function () {
    test.openGLView();
    var director = cc.Director.getInstance();
    var scene = new cc.Scene();
    assert(scene.initWithPhysics(), "initWithPhysics");
    runningScene(scene);
    var world = scene.getPhysics3DWorld();
    var ground = floor(world);
    function attached(b, at, flag) {
        var node = new cc.Node();
        node.setPosition3D(at);
        var component = jsb.Physics3DComponent.create(b);
        component.setSyncFlag(flag);
        node.addComponent(component);
        scene.addChild(node);
        return {node: node, component: component, body: b};
    }
    function hitBelow(x, z) {
        var hit = world.rayCast({x: x, y: 50, z: z}, {x: x, y: -50, z: z});
        return hit ? hit.hitObj : null;
    }
    function cube() {
        return jsb.Physics3DShape.createBox({x: 1, y: 1, z: 1});
    }
    var box = attached(body(cube(), 1), {x: -3, y: 8, z: 1}, 3);
    var kinematic = body(cube(), 1);
    kinematic.setKinematic(true);
    var paddle = attached(kinematic, {x: 5, y: 2, z: -2}, 1);
    test.step(10);
    var pausedAt = y(box.body);
    assert(pausedAt < 8, "the box falls before the pause: " + pausedAt);
    assertEq(hitBelow(-3, 1), box.body, "the ray finds the box before the pause");

    director.pushScene(new cc.Scene());
    test.step(20);
    assertEq(hitBelow(-3, 1), ground, "away with its scene");
    director.popScene();
    test.step(1);
    assert(director.getRunningScene() === scene, "the physics scene runs again");
    assertEq([box.component.isEnabled(), paddle.component.isEnabled()], [true, true]);
    assertEq(hitBelow(-3, 1), box.body, "the ray finds the box after the pop");
    assertEq(hitBelow(5, -2), kinematic, "and the paddle");
    stepUntil(function () { return Math.abs(y(box.body) - 0.5) < 0.02 && box.body.getLinearVelocity().y > -0.01; },
              "the box at rest on the ground", function () { return y(box.body); });
    assertNear(box.node.getPosition3D().y, y(box.body), 1e-4, "the node with its body");

    paddle.node.setPosition3D({x: 7, y: 3, z: 4});
    test.step(1);
    assertEq(hitBelow(7, 4), kinematic, "the node moves its body");
    paddle.component.setEnabled(true);
    paddle.node.setPosition3D({x: -6, y: 4, z: -5});
    test.step(1);
    assertEq(hitBelow(-6, -5), kinematic, "and still after a redundant enable");
    assertEq(hitBelow(7, 4), ground);
    world.removeAllPhysics3DObjects();
});
