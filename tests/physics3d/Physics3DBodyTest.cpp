// Shapes (kinds, sizes, refused arguments, large meshes, centred height fields), rigid bodies
// (inertia, sleep and kinematic states), the joints' kinds and stored settings, and the node
// component (sync order, syncs through rotated parents, the kinds of object it places, zero
// scales, enabling, scenes, leaving and entering again, joining a running node).
//
// Sections: [Shapes] [Bodies] [Component]
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "Physics3DTestSupport.h"
#include "TestSupport.h"

using namespace engine;
using physics3dtest::drainPool;
using physics3dtest::Held;
using physics3dtest::makeBox;
using physics3dtest::makeWorld;
using physics3dtest::Physics3DTest;
using physics3dtest::PlacedObject;
using physics3dtest::positionOf;
using physics3dtest::stepFrames;

namespace {

using Physics3DShapeTest = Physics3DTest;
using Physics3DBodyTest = Physics3DTest;
using Physics3DComponentTest = Physics3DTest;

// ---- [Shapes] -----------------------------------------------------------------------------------

TEST_F(Physics3DShapeTest, KindsAndBulletSizes)
{
    // Box sizes are full edge lengths, and Bullet stores halves: (2, 4, 6) becomes (1, 2, 3). The
    // static_cast checks nothing, so each of these casts relies on the factory building that very
    // Bullet class.
    auto* box = static_cast<btBoxShape*>(Physics3DShape::createBox(Vec3(2, 4, 6))->getbtShape());
    EXPECT_EQ(bulletToVec3(box->getHalfExtentsWithMargin()), Vec3(1, 2, 3));
    // The cylinder's first argument acts as a full width, so 2 gives a radius of 1. The height of
    // 4 is halved to 2 along y.
    auto* cylinder = static_cast<btCylinderShape*>(Physics3DShape::createCylinder(2, 4)->getbtShape());
    EXPECT_FLOAT_EQ(cylinder->getRadius(), 1.0f);
    EXPECT_FLOAT_EQ(cylinder->getHalfExtentsWithMargin().y(), 2.0f);
    // Unlike the cylinder's, the capsule's first argument is the radius itself. Bullet's half
    // height covers just the straight part between the caps, so this capsule is 4 + 2 * 2 = 8 tall
    // in all.
    auto* capsule = static_cast<btCapsuleShape*>(Physics3DShape::createCapsule(2, 4)->getbtShape());
    EXPECT_FLOAT_EQ(capsule->getRadius(), 2.0f);
    EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 2.0f);

    const Vec3 hull[] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    // Two triangles as a plain list of three corners each, with the shared corners written out
    // again, which is the layout createMesh reads.
    const Vec3 corners[] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1),
                            Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1)};
    // One byte for each sample of the 4 by 5 field below, which passes false for float samples.
    const unsigned char samples[4 * 5] = {};
    struct Case {
        Physics3DShape* shape;
        Physics3DShapeType kind;
    };
    // The order matters: the hull is read back by its index, 4, after the loop.
    const Case cases[] = {
        {Physics3DShape::createBox(Vec3(1, 1, 1)), Physics3DShapeType::BOX},
        {Physics3DShape::createSphere(1), Physics3DShapeType::SPHERE},
        {Physics3DShape::createCylinder(1, 1), Physics3DShapeType::CYLINDER},
        {Physics3DShape::createCapsule(1, 1), Physics3DShapeType::CAPSULE},
        {Physics3DShape::createConvexHull(hull, 4), Physics3DShapeType::CONVEX_HULL},
        {Physics3DShape::createMesh(corners, 2), Physics3DShapeType::TRIANGLE_MESH},
        {Physics3DShape::createHeightfield(4, 5, samples, 1, 0, 1, false, false),
         Physics3DShapeType::HEIGHT_FIELD},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.shape, nullptr) << static_cast<int>(c.kind);
        EXPECT_EQ(c.shape->getShapeType(), c.kind);
        EXPECT_NE(c.shape->getbtShape(), nullptr);
    }
    auto* hullShape = static_cast<btConvexHullShape*>(cases[4].shape->getbtShape());
    EXPECT_EQ(hullShape->getNumPoints(), 4);
    // The hull keeps its points in the order given, so index 2 is still the third of them.
    EXPECT_EQ(bulletToVec3(hullShape->getUnscaledPoints()[2]), Vec3(0, 1, 0));
}

TEST_F(Physics3DShapeTest, AHullOfNoPointsIsThePointAtTheOriginAndLandsAsOne)
{
    // With a count of 0 the pointer must not be followed. If it were, the hull's single point
    // would be (5, 5, 5) instead of the origin.
    const Vec3 unread(5, 5, 5);
    for (const Vec3* points : {static_cast<const Vec3*>(nullptr), &unread}) {
        Physics3DShape* empty = Physics3DShape::createConvexHull(points, 0);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getShapeType(), Physics3DShapeType::CONVEX_HULL);
        auto* hull = static_cast<btConvexHullShape*>(empty->getbtShape());
        ASSERT_EQ(hull->getNumPoints(), 1);
        EXPECT_EQ(bulletToVec3(hull->getUnscaledPoints()[0]), Vec3::ZERO);
    }
    // Colliding with it reads the hull's points: an empty one would be read past its end.
    Held<Physics3DWorld> world(makeWorld());
    // Mass 0 makes it static. It is 1 thick and centred at -0.5, which puts its top face at y = 0.
    Held<Physics3DRigidBody> floor(makeBox(Vec3(20, 1, 20), 0, Vec3(0, -0.5f, 0)));
    Physics3DRigidBodyDescriptor descriptor;
    descriptor.mass = 1;
    descriptor.shape = Physics3DShape::createConvexHull(nullptr, 0);
    // Starts 2 above the floor, so the point has to fall and collide before it can rest.
    Mat4::createTranslation(Vec3(0, 2, 0), &descriptor.originalTransform);
    Held<Physics3DRigidBody> point(Physics3DRigidBody::create(&descriptor));
    ASSERT_TRUE(point);
    world->addPhysics3DObject(floor.get());
    world->addPhysics3DObject(point.get());
    stepFrames(world.get(), 180);
    const Vec3 rest = positionOf(point.get());
    EXPECT_TRUE(std::isfinite(rest.y));
    // The tolerance leaves room for the collision margin Bullet keeps around shapes; a point that
    // fell through would be far below it.
    EXPECT_NEAR(rest.y, 0.0f, 0.2f) << "the point lands on the floor";
}

TEST_F(Physics3DShapeTest, ArgumentsBulletCannotTakeAreRefused)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The bad point comes second, so a check of the first point alone would let this hull through.
    const Vec3 points[] = {Vec3(0, 0, 0), Vec3(nan, 0, 0)};
    // A triangle whose first corner, the one a check starting late would skip, is not finite.
    const Vec3 corners[] = {Vec3(nan, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)};
    // Nine samples are enough for the 3 by 3 fields. The cases with other sizes have to be refused
    // from their arguments, before a sample is read.
    const float heights[9] = {};
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda converts to just when it captures nothing. That
        // is why the cases read their inputs from statics.
        Physics3DShape* (*make)();
    };
    static const Vec3* s_points = points;
    static const Vec3* s_corners = corners;
    static const float* s_heights = heights;
    static float s_nan = nan, s_inf = inf;
    // Each case spoils one thing and keeps the rest acceptable, so that a null result points at
    // that argument. The field too large asks for 65,536 * 65,536 = 4,294,967,296 samples, one
    // more than 32 unsigned bits can count, so a 32-bit product would come out as 0 and look
    // harmless.
    const Case cases[] = {
        {"negative box", [] { return Physics3DShape::createBox(Vec3(1, -1, 1)); }},
        {"NaN box", [] { return Physics3DShape::createBox(Vec3(s_nan, 1, 1)); }},
        {"negative sphere", [] { return Physics3DShape::createSphere(-1); }},
        {"infinite sphere", [] { return Physics3DShape::createSphere(s_inf); }},
        {"NaN cylinder", [] { return Physics3DShape::createCylinder(1, s_nan); }},
        {"negative capsule", [] { return Physics3DShape::createCapsule(-1, 1); }},
        {"hull without points", [] { return Physics3DShape::createConvexHull(nullptr, 3); }},
        {"hull of negative count", [] { return Physics3DShape::createConvexHull(s_points, -1); }},
        {"hull with a NaN point", [] { return Physics3DShape::createConvexHull(s_points, 2); }},
        {"mesh without corners", [] { return Physics3DShape::createMesh(nullptr, 4); }},
        {"mesh of no triangles", [] { return Physics3DShape::createMesh(s_points, 0); }},
        {"mesh with a NaN first corner", [] { return Physics3DShape::createMesh(s_corners, 1); }},
        {"field of one row",
         [] { return Physics3DShape::createHeightfield(3, 1, s_heights, 1, 0, 1, true, false); }},
        {"field of negative width",
         [] { return Physics3DShape::createHeightfield(-3, 3, s_heights, 1, 0, 1, true, false); }},
        {"field too large",
         [] { return Physics3DShape::createHeightfield(1 << 16, 1 << 16, s_heights, 1, 0, 1, true, false); }},
        {"field without samples",
         [] { return Physics3DShape::createHeightfield(3, 3, nullptr, 1, 0, 1, true, false); }},
        {"field of reversed range",
         [] { return Physics3DShape::createHeightfield(3, 3, s_heights, 1, 2, 1, true, false); }},
        {"field of NaN range",
         [] { return Physics3DShape::createHeightfield(3, 3, s_heights, 1, 0, s_nan, true, false); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the line count below belongs to one refusal.
        test::LogCapture log;
        EXPECT_EQ(c.make(), nullptr) << c.what;
        const std::string text = log.take();
        EXPECT_NE(text.find("Physics3DShape: "), std::string::npos) << c.what;
        // One newline means one line of log: a refusal that is reported twice, or by two layers,
        // fails here.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
    }
}

// A strip of triangles along x, one unit wide each, in the plane y = 0.
std::vector<Vec3> physics3DStrip(int triangles)
{
    std::vector<Vec3> corners;
    corners.reserve(static_cast<size_t>(triangles) * 3);
    for (int t = 0; t < triangles; ++t) {
        const float x = static_cast<float>(t);
        // Triangle t has its corners at (t, 0), (t, 1) and (t + 1, 0) in x and z, wound so that
        // its normal points up. Neighbours repeat the corners they share, which makes the vertex
        // count exactly three times the triangle count.
        corners.insert(corners.end(), {Vec3(x, 0, 0), Vec3(x, 0, 1), Vec3(x + 1, 0, 0)});
    }
    return corners;
}

TEST_F(Physics3DShapeTest, MeshesPastSixteenBitIndicesStayWhole)
{
    // A tiny mesh, the largest that still takes 16-bit indices, and one well past it: 30,000
    // triangles have 90,000 vertices, more than the 65,536 that 16 bits can number.
    for (int triangles : {3, Physics3DShape::kMaxTrianglesWith16BitIndices, 30000}) {
        const std::vector<Vec3> corners = physics3DStrip(triangles);
        Physics3DShape* shape = Physics3DShape::createMesh(corners.data(), triangles);
        ASSERT_NE(shape, nullptr);
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape->getbtShape());
        auto* triangleMesh = static_cast<btTriangleMesh*>(mesh->getMeshInterface());
        EXPECT_EQ(triangleMesh->getNumTriangles(), triangles);
        // Equal corners are not merged. Merging would bring the count down and the large mesh
        // might then no longer need wide indices.
        EXPECT_EQ(triangleMesh->getIndexedMeshArray()[0].m_numVertices, 3 * triangles);

        // The last triangle is where it was given, not folded onto an early vertex.
        Held<Physics3DWorld> world(makeWorld());
        // The mass stays at its default, which makes a static body, the kind a triangle mesh is
        // meant for in Bullet.
        Physics3DRigidBodyDescriptor descriptor;
        descriptor.shape = shape;
        Physics3DRigidBody* body = Physics3DRigidBody::create(&descriptor);
        world->addPhysics3DObject(body);
        // The last triangle starts at x = triangles - 1, so this is 0.2 into it, and with z = 0.1
        // the ray is inside its slanted edge. Indices wrapped at 16 bits would carry corner 89,999
        // to 24,463, near x = 8,154, and the ray would miss.
        const float x = static_cast<float>(triangles) - 0.8f;
        Physics3DRayHit hit;
        ASSERT_TRUE(world->rayCast(Vec3(x, 5, 0.1f), Vec3(x, -5, 0.1f), &hit)) << triangles;
        EXPECT_EQ(hit.hitObj, body);
        EXPECT_NEAR(hit.hitPosition.y, 0.0f, 1e-3f);
        // Lets go of what this round left in the pool before the next size is built.
        drainPool();
    }
}

TEST_F(Physics3DShapeTest, HeightFieldsCopyTheirSamplesAndAreCentredOnTheirRange)
{
    for (bool floats : {false, true}) {
        // Both arrays are made in each round, though just one is handed over, so the same
        // overwriting step below serves either kind of sample.
        std::vector<float> floatSamples(3 * 3, 10.0f);
        std::vector<unsigned char> byteSamples(3 * 3, 100);
        const void* data = floats ? static_cast<const void*>(floatSamples.data()) : byteSamples.data();
        // Bytes scale by 0.1: both fields are flat at height 10 in a range of 0 to 10.
        Held<Physics3DShape> shape(Physics3DShape::createHeightfield(3, 3, data, 0.1f, 0, 10, floats, false));
        ASSERT_TRUE(shape);
        // Bullet's height field keeps a pointer to its samples instead of a copy. Flattening the
        // source after creation shows whether the shape has its own: if it still read these
        // arrays, the ray would meet the surface at 0 - 5 = -5 instead of 5.
        std::fill(floatSamples.begin(), floatSamples.end(), 0.0f);
        std::fill(byteSamples.begin(), byteSamples.end(), 0);

        Held<Physics3DWorld> world(makeWorld());
        Physics3DRigidBodyDescriptor descriptor;
        descriptor.shape = shape.get();
        world->addPhysics3DObject(Physics3DRigidBody::create(&descriptor));
        Physics3DRayHit hit;
        // The ray comes down between grid points, so it has to hit the inside of a triangle and
        // not a corner or an edge.
        ASSERT_TRUE(world->rayCast(Vec3(0.2f, 50, 0.3f), Vec3(0.2f, -50, 0.3f), &hit)) << floats;
        // The middle of the range (5) is the body's origin: the surface is 5 above it.
        EXPECT_NEAR(hit.hitPosition.y, 5.0f, 1e-3f) << floats;
        drainPool();
    }
    // A range of one height is a range: a flat field.
    const std::vector<float> flat(3 * 3, 2.0f);
    // Lowest and highest are both 2 here, which is accepted, while the reversed range of 2 to 1 in
    // the refusal cases is not. The check must therefore let equal bounds pass.
    Held<Physics3DShape> level(Physics3DShape::createHeightfield(3, 3, flat.data(), 1, 2, 2, true, false));
    EXPECT_TRUE(level);
}

// ---- [Bodies] -----------------------------------------------------------------------------------

TEST_F(Physics3DBodyTest, InertiaSleepAndKinematicStates)
{
    Physics3DRigidBodyDescriptor descriptor;
    descriptor.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
    // Three different values, so that swapped axes would show.
    descriptor.localInertia = Vec3(5, 6, 7);
    Physics3DRigidBody* still = Physics3DRigidBody::create(&descriptor);
    // A new body is a rigid body of no world, with every mask bit and no user data.
    EXPECT_EQ(still->getObjType(), Physics3DObjectType::RIGID_BODY);
    EXPECT_EQ(still->getMask(), -1);
    EXPECT_EQ(still->getUserData(), nullptr);
    EXPECT_EQ(still->getPhysicsWorld(), nullptr);
    EXPECT_NEAR(still->getInvInertiaDiagLocal().x, 1.0f / 5, 1e-6f); // static: the given inertia
    EXPECT_NEAR(still->getInvInertiaDiagLocal().z, 1.0f / 7, 1e-6f);
    EXPECT_EQ(still->getInvMass(), 0.0f);

    // The same descriptor is used again with the inertia of (5, 6, 7) still in it. Now that there
    // is a mass, the shape's own inertia must win: a 2 by 2 by 2 box of mass 2 has 2 / 12 * (4 +
    // 4) = 1.333 about each axis, an inverse of 0.75 where the given 5 would read 0.2.
    descriptor.mass = 2;
    descriptor.disableSleep = true;
    Mat4::createTranslation(Vec3(1, 2, 3), &descriptor.originalTransform);
    descriptor.originalTransform.m[3] = 4; // the projective row is Bullet's
    Physics3DRigidBody* moving = Physics3DRigidBody::create(&descriptor);
    btVector3 boxInertia;
    descriptor.shape->getbtShape()->calculateLocalInertia(2, boxInertia);
    EXPECT_NEAR(moving->getInvInertiaDiagLocal().x, 1.0f / boxInertia.x(), 1e-6f);
    // Built afresh instead of taken from the descriptor, because a Bullet transform has no place
    // for the 4 written into the projective row and the body must read back without it.
    Mat4 expected;
    Mat4::createTranslation(Vec3(1, 2, 3), &expected);
    EXPECT_EQ(moving->getWorldTransform(), expected);

    // Sleep was disabled in the descriptor, so asking the body to go inactive must not change its
    // state. The turn to kinematic and back has to bring that same state back as well.
    moving->setActive(false);
    EXPECT_EQ(moving->getRigidBody()->getActivationState(), DISABLE_DEACTIVATION);
    moving->setKinematic(true);
    EXPECT_TRUE(moving->isKinematic());
    moving->setKinematic(false);
    EXPECT_FALSE(moving->isKinematic());
    EXPECT_EQ(moving->getRigidBody()->getActivationState(), DISABLE_DEACTIVATION);

    moving->setAngularFactor(Vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(moving->getAngularFactor(), Vec3(0.25f, 0.5f, 0.75f));
    // The single number fills all three axes. This 0.5 stays in force and scales the torque
    // further down.
    moving->setAngularFactor(0.5f);
    EXPECT_EQ(moving->getAngularFactor(), Vec3(0.5f, 0.5f, 0.5f));
    moving->setLinearFactor(Vec3(1, 0.5f, 0.25f));
    EXPECT_EQ(moving->getLinearFactor(), Vec3(1, 0.5f, 0.25f));
    // Back to full factors, since Bullet scales forces and impulses by them: left at (1, 0.5,
    // 0.25), the force below would read (3, -0.5, 0.5).
    moving->setLinearFactor(Vec3(1, 1, 1));
    // The centre of mass, the inverse inertia and the gravity read back as given too.
    Mat4 centre;
    Mat4::createTranslation(Vec3(4, -5, 6), &centre);
    moving->setCenterOfMassTransform(centre);
    EXPECT_EQ(moving->getCenterOfMassTransform(), centre);
    // Powers of two, which floats hold exactly, so the comparison can be for equality.
    moving->setInvInertiaDiagLocal(Vec3(0.125f, 0.25f, 0.5f));
    EXPECT_EQ(moving->getInvInertiaDiagLocal(), Vec3(0.125f, 0.25f, 0.5f));
    moving->setGravity(Vec3(1, -3, 2));
    EXPECT_EQ(moving->getGravity(), Vec3(1, -3, 2));
    // Puts the body back where it was created, away from the place used for the read-back.
    moving->setCenterOfMassTransform(expected);
    // New mass properties: the inverses of the mass and of each inertia.
    moving->setMassProps(4, Vec3(2, 4, 8));
    EXPECT_FLOAT_EQ(moving->getInvMass(), 0.25f);
    EXPECT_EQ(moving->getInvInertiaDiagLocal(), Vec3(0.5f, 0.25f, 0.125f));
    // Back to mass 2 and the box's own inertia, which the impulse below counts on.
    moving->setMassProps(2, Vec3(boxInertia.x(), boxInertia.y(), boxInertia.z()));
    // A central force adds to the total as it is.
    moving->applyCentralForce(Vec3(3, -1, 2));
    EXPECT_EQ(moving->getTotalForce(), Vec3(3, -1, 2));
    // Bullet clears force and torque together, so the torque total below starts from zero.
    moving->getRigidBody()->clearForces();
    // Each setting reads back as given, its values all different from each other and the defaults.
    moving->setDamping(0.25f, 0.75f);
    moving->setRestitution(0.375f);
    moving->setFriction(0.625f);
    EXPECT_FLOAT_EQ(moving->getLinearDamping(), 0.25f);
    EXPECT_FLOAT_EQ(moving->getAngularDamping(), 0.75f);
    EXPECT_FLOAT_EQ(moving->getRestitution(), 0.375f);
    EXPECT_FLOAT_EQ(moving->getFriction(), 0.625f);
    // A torque adds to the total, scaled by the angular factor; an impulse off the centre (mass 2)
    // moves and turns the body.
    moving->applyTorque(Vec3(1, 2, 3));
    // The factor of 0.5 set earlier is at work: (1, 2, 3) becomes (0.5, 1, 1.5).
    EXPECT_EQ(moving->getTotalTorque(), Vec3(0.5f, 1, 1.5f));
    moving->applyImpulse(Vec3(2, 0, 0), Vec3(0, 1, 0));
    // An impulse changes the velocity at once, without a step: 2 / mass 2 = 1 along x, wherever it
    // is applied.
    EXPECT_EQ(moving->getLinearVelocity(), Vec3(1, 0, 0));
    // The turning part is the offset crossed with the impulse: (0, 1, 0) x (2, 0, 0) = (0, 0, -2).
    // Just the sign is checked, since the size also depends on the inertia and the angular factor.
    EXPECT_LT(moving->getAngularVelocity().z, 0.0f) << "pushed along x above the centre, it turns about -z";
    EXPECT_FALSE(moving->needCollisionCallback());
    // An empty callback is enough: what counts is that one is set, not what it does.
    moving->setCollisionCallback([](const Physics3DCollisionInfo&) {});
    EXPECT_TRUE(moving->needCollisionCallback());

    // The rest of the descriptor is still valid, so the missing shape alone must stop the
    // creation.
    descriptor.shape = nullptr;
    EXPECT_EQ(Physics3DRigidBody::create(&descriptor), nullptr);
}

TEST_F(Physics3DBodyTest, JointKindsAndStoredSettings)
{
    Physics3DRigidBody* a = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DRigidBody* b = makeBox(Vec3(1, 1, 1), 1, Vec3(2, 0, 0));
    struct Case {
        Physics3DConstraint* joint;
        Physics3DConstraintType kind;
        Physics3DRigidBody* bodyA;
        Physics3DRigidBody* bodyB;
    };
    // The checks after the loop pick joints by their index here: 0 for the point joint, 1, 5 and 6
    // for the hinges, 2 for the slider, 3 for the cone twist and 4 for the six degrees of freedom.
    // Append new cases at the end, or those indices will cast to the wrong class. The joints on a
    // single body must report null for body B, and one hinge is given b before a so that a fixed
    // order would fail.
    const Case cases[] = {
        {Physics3DPointToPointConstraint::create(a, Vec3::ZERO), Physics3DConstraintType::POINT_TO_POINT, a,
         nullptr},
        {Physics3DHingeConstraint::create(a, Vec3::ZERO, Vec3(0, 0, 1)), Physics3DConstraintType::HINGE, a,
         nullptr},
        {Physics3DSliderConstraint::create(a, b, Mat4::IDENTITY, Mat4::IDENTITY, true),
         Physics3DConstraintType::SLIDER, a, b},
        {Physics3DConeTwistConstraint::create(a, Mat4::IDENTITY), Physics3DConstraintType::CONE_TWIST, a,
         nullptr},
        {Physics3D6DofConstraint::create(a, b, Mat4::IDENTITY, Mat4::IDENTITY, true),
         Physics3DConstraintType::SIX_DOF, a, b},
        // The two-body forms keep their bodies in the order given.
        {Physics3DHingeConstraint::create(a, b, Vec3::ZERO, Vec3(-2, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1)),
         Physics3DConstraintType::HINGE, a, b},
        {Physics3DHingeConstraint::create(b, a, Mat4::IDENTITY, Mat4::IDENTITY),
         Physics3DConstraintType::HINGE, b, a},
        {Physics3DConeTwistConstraint::create(a, b, Mat4::IDENTITY, Mat4::IDENTITY),
         Physics3DConstraintType::CONE_TWIST, a, b},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.joint->getConstraintType(), c.kind);
        EXPECT_EQ(c.joint->getBodyA(), c.bodyA);
        EXPECT_EQ(c.joint->getBodyB(), c.bodyB);
    }
    auto* hinge = static_cast<Physics3DHingeConstraint*>(cases[1].joint);
    hinge->setLimit(-0.5f, 0.5f);
    EXPECT_FLOAT_EQ(hinge->getLowerLimit(), -0.5f);
    EXPECT_FLOAT_EQ(hinge->getUpperLimit(), 0.5f);
    {
        // Low and high alone leave a softness of 0.9, a bias of 0.3 and full relaxation.
        const auto* limit = static_cast<btHingeConstraint*>(hinge->getbtContraint());
        EXPECT_FLOAT_EQ(limit->getLimitSoftness(), 0.9f);
        EXPECT_FLOAT_EQ(limit->getLimitBiasFactor(), 0.3f);
        EXPECT_FLOAT_EQ(limit->getLimitRelaxationFactor(), 1.0f);
    }
    // Each hinge form measures from body B's frame unless told otherwise.
    for (int index : {1, 5, 6})
        EXPECT_FALSE(
            static_cast<btHingeConstraint*>(cases[index].joint->getbtContraint())->getUseReferenceFrameA())
            << index;
    // The round with false leaves the argument out, so it tests the default, and the round with
    // true passes it. Together they show that the flag reaches Bullet and is off unless asked for.
    for (bool fromA : {false, true}) {
        Physics3DHingeConstraint* framed = fromA ? Physics3DHingeConstraint::create(a, Mat4::IDENTITY, true)
                                                 : Physics3DHingeConstraint::create(a, Mat4::IDENTITY);
        EXPECT_EQ(static_cast<btHingeConstraint*>(framed->getbtContraint())->getUseReferenceFrameA(), fromA);
    }

    auto* cone = static_cast<Physics3DConeTwistConstraint*>(cases[3].joint);
    cone->setLimit(0.1f, 0.2f, 0.3f);
    // The three spans differ, so reading 0.2 back shows that the second argument is the second
    // swing span.
    EXPECT_FLOAT_EQ(cone->getSwingSpan2(), 0.2f);
    {
        // The spans alone leave the limit fully soft, with a bias of 0.3 and full relaxation.
        const auto* limit = static_cast<btConeTwistConstraint*>(cone->getbtContraint());
        EXPECT_FLOAT_EQ(limit->getLimitSoftness(), 1.0f);
        EXPECT_FLOAT_EQ(limit->getBiasFactor(), 0.3f);
        EXPECT_FLOAT_EQ(limit->getRelaxationFactor(), 1.0f);
    }
    // Again three different values, so that softness, bias and relaxation cannot trade places
    // unnoticed.
    cone->setLimit(0.1f, 0.2f, 0.3f, 0.8f, 0.4f, 0.6f);
    const auto* coneTwist = static_cast<btConeTwistConstraint*>(cone->getbtContraint());
    EXPECT_FLOAT_EQ(coneTwist->getLimitSoftness(), 0.8f);
    EXPECT_FLOAT_EQ(coneTwist->getBiasFactor(), 0.4f);
    EXPECT_FLOAT_EQ(coneTwist->getRelaxationFactor(), 0.6f);
    // The order is the test: the first call makes Bullet treat the maximum as normalized, and the
    // plain setter after it must turn that off again, although the number is the same.
    cone->setMaxMotorImpulseNormalized(2.0f);
    cone->setMaxMotorImpulse(2.0f);
    EXPECT_FALSE(static_cast<btConeTwistConstraint*>(cone->getbtContraint())->isMaxMotorImpulseNormalized());

    auto* slider = static_cast<Physics3DSliderConstraint*>(cases[2].joint);
    slider->setUpperAngLimit(4.0f); // wrapped into -pi..pi
    // 4 is past pi (about 3.1416), so a full turn comes off: 4 - 6.2832 = -2.2832.
    EXPECT_NEAR(slider->getUpperAngLimit(), 4.0f - 2.0f * static_cast<float>(M_PI), 1e-5f);

    // A joint switched off reads so, and only that one.
    cases[0].joint->setEnabled(false);
    EXPECT_FALSE(cases[0].joint->isEnabled());
    EXPECT_TRUE(cases[1].joint->isEnabled());

    // Frames and limits read back as given, each axis its own value.
    Mat4 frameA;
    Mat4 frameB;
    Mat4::createTranslation(Vec3(1, 2, 3), &frameA);
    Mat4::createTranslation(Vec3(-4, 5, 6), &frameB);
    cone->setFrames(frameA, frameB);
    EXPECT_EQ(cone->getFrameOffsetA(), frameA);
    EXPECT_EQ(cone->getFrameOffsetB(), frameB);
    auto* sixDof = static_cast<Physics3D6DofConstraint*>(cases[4].joint);
    // Flips whatever the joint starts with, so the test holds for either default and still sees a
    // setter that does nothing.
    const bool frameOffset = sixDof->getUseFrameOffset();
    sixDof->setUseFrameOffset(!frameOffset);
    EXPECT_EQ(sixDof->getUseFrameOffset(), !frameOffset);
    sixDof->setLinearLowerLimit(Vec3(-1, -2, -3));
    sixDof->setLinearUpperLimit(Vec3(4, 5, 6));
    EXPECT_EQ(sixDof->getLinearLowerLimit(), Vec3(-1, -2, -3));
    EXPECT_EQ(sixDof->getLinearUpperLimit(), Vec3(4, 5, 6));
    sixDof->setAngularLowerLimit(Vec3(-0.25f, -0.5f, -0.75f));
    sixDof->setAngularUpperLimit(Vec3(0.125f, 0.375f, 0.625f));
    EXPECT_EQ(sixDof->getAngularLowerLimit(), Vec3(-0.25f, -0.5f, -0.75f));
    EXPECT_EQ(sixDof->getAngularUpperLimit(), Vec3(0.125f, 0.375f, 0.625f));
    // The hinge's motor too.
    hinge->enableAngularMotor(true, 1.5f, 2.5f);
    EXPECT_TRUE(hinge->getEnableAngularMotor());
    EXPECT_FLOAT_EQ(hinge->getMotorTargetVelosity(), 1.5f);
    EXPECT_FLOAT_EQ(hinge->getMaxMotorImpulse(), 2.5f);
}

// ---- [Component] --------------------------------------------------------------------------------

Physics3DComponent* physics3DAttach(Node* node, Physics3DRigidBody* body, const Vec3& offset = Vec3::ZERO,
                                    const Quaternion& rotation = Quaternion::identity())
{
    // On a node that is not running, the component waits outside any world. Tests then either call
    // addToPhysicsWorld themselves or let a scene with physics enter. On a running node, adding
    // the component is enough.
    Physics3DComponent* component = Physics3DComponent::create(body, offset, rotation);
    node->addComponent(component);
    return component;
}

bool physics3DNear(const Mat4& a, const Mat4& b, float tolerance)
{
    // The tolerance is absolute and the same for all 16 entries, so large translations are held to
    // the same bound as the rotation part.
    for (int k = 0; k < 16; ++k) {
        if (std::fabs(a.m[k] - b.m[k]) > tolerance)
            return false;
    }
    return true;
}

TEST_F(Physics3DComponentTest, NamedAndOrderedChildrenBeforeTheirAncestors)
{
    // One chain, root over parent over child over grandchild. The components are listed in a mixed
    // order further down, so that the order in the world comes from the tree and not from the
    // calls.
    Held<Physics3DWorld> world(makeWorld());
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);

    Physics3DComponent* parentComponent = physics3DAttach(parent, makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    EXPECT_EQ(parentComponent->getName(), "___Physics3DComponent___");
    Physics3DComponent* grandchildComponent =
        physics3DAttach(grandchild, makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    Physics3DComponent* rootComponent = physics3DAttach(root, makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    Physics3DComponent* childComponent = physics3DAttach(child, makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    parentComponent->addToPhysicsWorld(world.get());
    grandchildComponent->addToPhysicsWorld(world.get()); // before its grandparent's
    rootComponent->addToPhysicsWorld(world.get());       // no listed ancestor: to the front
    childComponent->addToPhysicsWorld(world.get());      // before its parent's
    childComponent->addToPhysicsWorld(world.get());      // once only
    // Traced call by call: the parent alone; the grandchild goes in ahead of it; the root finds no
    // ancestor in the list and takes the front; the child goes right before its parent, behind the
    // grandchild. The repeated call adds nothing, which the count of 4 objects confirms too.
    const std::vector<Physics3DComponent*> expected = {rootComponent, grandchildComponent, childComponent,
                                                       parentComponent};
    EXPECT_EQ(world->getPhysicsComponents(), expected);
    EXPECT_EQ(world->getPhysicsObjects().size(), 4u);

    // Keeps the whole tree, and the components with it, alive past the drain, so that a component
    // can still be asked after its world is gone.
    Held<Node> keep(root);
    drainPool();
    // The end of the world must cut its components off from their bodies; otherwise they would
    // keep pointers to objects that may no longer exist.
    world.reset();
    EXPECT_EQ(childComponent->getPhysics3DObject(), nullptr);
}

TEST_F(Physics3DComponentTest, SyncsKeepNodeWorldEqualToBodyWorldTimesTheOffset)
{
    struct Case {
        Vec3 parentPosition;
        Quaternion parentRotation;
        Vec3 offset;
        Quaternion offsetRotation;
        Vec3 nodeScale;
    };
    // The cases grow harder: nothing set, then a turned parent with an even scale, then an offset
    // with an uneven scale, then an offset about a skewed axis. That axis has length 1, as 1/9 +
    // 4/9 + 4/9 = 1, so it is a proper rotation axis.
    const Case cases[] = {
        {Vec3::ZERO, Quaternion::identity(), Vec3::ZERO, Quaternion::identity(), Vec3(1, 1, 1)},
        {Vec3(3, -2, 5), Quaternion(Vec3(0, 1, 0), 0.8f), Vec3::ZERO, Quaternion::identity(), Vec3(2, 2, 2)},
        {Vec3(-1, 4, 2), Quaternion(Vec3(1, 1, 0), 1.2f), Vec3(0, -0.5f, 0), Quaternion(Vec3(0, 0, 1), 0.3f),
         Vec3(1, 3, 0.5f)},
        // An offset turned about an axis off every coordinate axis, so that each entry of its
        // matrix takes part.
        {Vec3(2, 0, -3), Quaternion::identity(), Vec3(0.5f, 1, -2),
         Quaternion(Vec3(1.0f / 3, 2.0f / 3, 2.0f / 3), 0.7f), Vec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setPosition3D(c.parentPosition);
        parent->setRotationQuat(c.parentRotation);
        Node* node = Node::create();
        node->setScaleX(c.nodeScale.x);
        node->setScaleY(c.nodeScale.y);
        node->setScaleZ(c.nodeScale.z);
        parent->addChild(node);
        Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
        Mat4 bodyWorld;
        Mat4::createRotation(Vec3(1, 2, 3), 0.6f, &bodyWorld);
        // Entries 12 to 14 hold the translation, as the matrix is stored by columns.
        bodyWorld.m[12] = 7;
        bodyWorld.m[13] = 1;
        bodyWorld.m[14] = -4;
        // Goes straight to Bullet, so the component hears nothing of it and has to read the new
        // place when it syncs.
        body->getRigidBody()->setWorldTransform(mat4ToBulletTransform(bodyWorld));
        Physics3DComponent* component = physics3DAttach(node, body, c.offset, c.offsetRotation);
        // The expected offset, built by hand: the rotation first, then the translation written
        // into its column, so the offset is not itself rotated.
        Mat4 offset;
        Mat4::createRotation(c.offsetRotation, &offset);
        offset.m[12] = c.offset.x;
        offset.m[13] = c.offset.y;
        offset.m[14] = c.offset.z;
        EXPECT_TRUE(physics3DNear(component->getTransformInPhysics(), offset, 1e-5f));

        component->syncPhysicsToNode();
        Mat4 nodeWorld = node->getNodeToWorldTransform();
        // The body knows no scale, so the node's own is divided out before comparing: a scale of 2
        // is undone by 0.5. The parents here have none.
        nodeWorld.scale(1.0f / c.nodeScale.x, 1.0f / c.nodeScale.y, 1.0f / c.nodeScale.z);
        EXPECT_TRUE(physics3DNear(nodeWorld, bodyWorld * component->getTransformInPhysics(), 1e-4f));
        // The sync writes position and rotation and must leave the node's scale alone. The uneven
        // case has 3 here, which a rebuilt scale would easily lose.
        EXPECT_FLOAT_EQ(node->getScaleY(), c.nodeScale.y);

        // And back: the body lands where it was.
        body->getRigidBody()->setWorldTransform(btTransform::getIdentity());
        component->syncNodeToPhysics();
        EXPECT_TRUE(physics3DNear(body->getWorldTransform(), bodyWorld, 1e-4f));
        drainPool();
    }
}

TEST_F(Physics3DComponentTest, ACollidersPlaceReachesItsNodeAnUnknownKindsDoesNot)
{
    Mat4 place;
    Mat4::createTranslation(Vec3(3, -2, 5), &place);
    // The node starts at (1, 1, 1), away from the object's place, so both outcomes can be seen: a
    // collider pulls it to (3, -2, 5), and an unknown kind leaves it where it was.
    const struct {
        Physics3DObjectType type;
        Vec3 nodeAt;
    } cases[] = {
        {Physics3DObjectType::COLLIDER, Vec3(3, -2, 5)},
        {Physics3DObjectType::UNKNOWN, Vec3(1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* node = Node::create();
        node->setPosition3D(Vec3(1, 1, 1));
        Physics3DComponent* component = Physics3DComponent::create(PlacedObject::create(c.type, place));
        node->addComponent(component);
        component->syncPhysicsToNode();
        EXPECT_EQ(node->getPosition3D(), c.nodeAt);
        drainPool();
    }
}

TEST_F(Physics3DComponentTest, ZeroScaleLeavesTheBodyAlone)
{
    // A scale of 0 on one axis makes the world matrix impossible to invert and its rotation
    // impossible to recover, whether it is the node's own or comes from the parent. Both ways of
    // getting there are tried.
    for (bool onParent : {false, true}) {
        Node* parent = Node::create();
        Node* node = Node::create();
        parent->addChild(node);
        node->setPosition3D(Vec3(1, 2, 3));
        (onParent ? parent : node)->setScaleY(0.0f);
        Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3(4, 5, 6));
        Physics3DComponent* component = physics3DAttach(node, body);
        component->syncNodeToPhysics();
        const Mat4 after = body->getWorldTransform();
        for (float value : after.m)
            EXPECT_TRUE(std::isfinite(value));
        // The node is elsewhere, so an unchanged place shows that the sync was skipped. A
        // half-done one could have written finite but wrong numbers, which the loop above would
        // accept.
        EXPECT_EQ(positionOf(body), Vec3(4, 5, 6));
        // The way back also has to cope with the flat matrix. Here finite numbers are all that is
        // asked, not a certain place.
        component->syncPhysicsToNode();
        const Vec3 position = node->getPosition3D();
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
        drainPool();
    }
}

TEST_F(Physics3DComponentTest, EnablingMovesTheBodyInAndOutOfItsWorld)
{
    Held<Physics3DWorld> world(makeWorld());
    Node* node = Node::create();
    Held<Node> keep(node);
    Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DComponent* component = physics3DAttach(node, body);
    // The node belongs to no scene, so the component has to be put into the world by hand.
    component->addToPhysicsWorld(world.get());
    EXPECT_EQ(body->getPhysicsWorld(), world.get());
    component->setEnabled(false);
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    // Disabling twice must be harmless: the body is already out, and a second removal finds
    // nothing to take.
    component->setEnabled(false);
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    component->setEnabled(true);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    // A component that goes while listed leaves the list.
    node->removeComponent(component);
    drainPool();
    EXPECT_TRUE(world->getPhysicsComponents().empty());
    // The step goes through the listed components, so one left behind in the list would be used
    // here after its release.
    world->stepSimulate(1.0f / 60.0f);
}

TEST_F(Physics3DComponentTest, SyncFlagsChooseWhichWayTheStepWrites)
{
    for (Physics3DSyncFlag flag :
         {Physics3DSyncFlag::NODE_TO_PHYSICS, Physics3DSyncFlag::PHYSICS_TO_NODE, Physics3DSyncFlag::BOTH}) {
        Held<Physics3DWorld> world(makeWorld());
        Node* node = Node::create();
        Held<Node> keep(node);
        // Node and body start apart, at (0, 10, 0) and (5, 0, 0), so the places after the steps
        // tell which one was written from the other.
        node->setPosition3D(Vec3(0, 10, 0));
        Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3(5, 0, 0));
        Physics3DComponent* component = physics3DAttach(node, body);
        EXPECT_EQ(component->getSyncFlag(), Physics3DSyncFlag::BOTH) << "both ways until set";
        component->setSyncFlag(flag);
        component->addToPhysicsWorld(world.get());
        stepFrames(world.get(), 30);
        const Vec3 nodeAt = node->getPosition3D();
        const Vec3 bodyAt = positionOf(body);
        // The x of the body tells whether the node placed it, and the node's height tells whether
        // the body moved it. With both ways on, the node places the body before the simulation and
        // takes the result afterwards, so the two fall together from 10.
        switch (flag) {
        case Physics3DSyncFlag::NODE_TO_PHYSICS:
            EXPECT_EQ(nodeAt, Vec3(0, 10, 0));
            EXPECT_NEAR(bodyAt.x, 0.0f, 1e-4f); // placed at the node every step, then falling
            break;
        case Physics3DSyncFlag::PHYSICS_TO_NODE:
            EXPECT_NEAR(bodyAt.x, 5.0f, 1e-4f);
            EXPECT_LT(bodyAt.y, -0.5f); // fell from its own place
            EXPECT_NEAR(nodeAt.x, bodyAt.x, 1e-4f);
            break;
        default:
            EXPECT_LT(nodeAt.y, 10.0f);
            EXPECT_NEAR(nodeAt.y, bodyAt.y, 1e-4f);
            break;
        }
        drainPool();
    }
}

TEST_F(Physics3DComponentTest, KinematicBodyMovedByItsNodePushesADynamicOne)
{
    Held<Physics3DWorld> world(makeWorld());
    // The floor's top is at y = 0, so the unit boxes centred at 0.5 stand on it without a drop.
    world->addPhysics3DObject(makeBox(Vec3(40, 1, 40), 0, Vec3(0, -0.5f, 0)));
    Physics3DRigidBody* crate = makeBox(Vec3(1, 1, 1), 1, Vec3(2, 0.5f, 0));
    world->addPhysics3DObject(crate);

    Node* pusher = Node::create();
    Held<Node> keep(pusher);
    pusher->setPosition3D(Vec3(-2, 0.5f, 0));
    Physics3DRigidBody* paddle = makeBox(Vec3(1, 1, 1), 1, Vec3(-2, 0.5f, 0));
    // Kinematic, so gravity and the crate cannot move it; it goes where its node puts it and
    // pushes what is in the way.
    paddle->setKinematic(true);
    Physics3DComponent* component = physics3DAttach(pusher, paddle);
    // One way only, so the physics does not write back to the node that the loop is moving.
    component->setSyncFlag(Physics3DSyncFlag::NODE_TO_PHYSICS);
    component->addToPhysicsWorld(world.get());
    // Lets the boxes settle before the push begins.
    stepFrames(world.get(), 20);
    // 120 frames of 0.05 carry the paddle 6 units, from x = -2 to 4, at 3 units a second. Both
    // boxes are 1 wide, so it meets the crate when its centre reaches 1 and from there has to
    // shove it along, past x = 3 and always ahead of itself.
    for (int frame = 0; frame < 120; ++frame) {
        pusher->setPosition3D(pusher->getPosition3D() + Vec3(0.05f, 0, 0));
        world->stepSimulate(1.0f / 60.0f);
    }
    EXPECT_GT(positionOf(crate).x, 3.0f) << "the paddle ended at x = " << pusher->getPosition3D().x;
    EXPECT_GT(positionOf(crate).x, pusher->getPosition3D().x);
}

TEST_F(Physics3DComponentTest, SceneWorldTakesComponentsOnEnterAndStepsEachFrame)
{
    Scene* scene = Scene::create();
    Held<Scene> keep(scene);
    ASSERT_TRUE(scene->initWithPhysics());
    Physics3DWorld* world = Physics3DWorld::ofScene(scene);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getGravity(), Vec3(0, -9.8f, 0));
    EXPECT_FALSE(world->isDebugDrawEnabled());

    Node* node = Node::create();
    node->setPosition3D(Vec3(0, 10, 0));
    Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    // The scene is not running yet, so the body stays out of the world until onEnter brings it in.
    physics3DAttach(node, body);
    scene->addChild(node);
    scene->onEnter();
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    for (int frame = 0; frame < 30; ++frame)
        scene->stepPhysicsAndNavigation(1.0f / 60.0f);
    // Half a second of falling takes about 9.8 * 0.25 / 2 = 1.2 off the height of 10. The body was
    // made at the origin, so this also shows that it took the node's place before it fell.
    EXPECT_LT(node->getPosition3D().y, 9.0f);
    // Leaving empties both lists, of objects to simulate and of components to sync, although the
    // node is still the scene's child.
    scene->onExit();
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_TRUE(world->getPhysicsComponents().empty());

    // A scene without a physics world leaves its components' bodies out of every world.
    Scene* plain = Scene::create();
    Held<Scene> keepPlain(plain);
    Node* loose = Node::create();
    Physics3DRigidBody* looseBody = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    physics3DAttach(loose, looseBody);
    plain->addChild(loose);
    plain->onEnter();
    EXPECT_EQ(looseBody->getPhysicsWorld(), nullptr);
    plain->onExit();
    EXPECT_EQ(looseBody->getPhysicsWorld(), nullptr);
}

TEST_F(Physics3DComponentTest, ANodeThatLeavesAndEntersAgainTakesItsBodyBackAsItWas)
{
    // Each case is one history of a component around an exit, and the state it must have after
    // entering again.
    struct Case {
        const char* what;
        bool disabledBefore; // by the game, before the node leaves
        int setWhileAway;    // -1: nothing; 0 or 1: setEnabled while the node is away
        bool enabledAfter;
    };
    // The first two leave the switch alone while the node is away, so the state from before must
    // return. In the last two it is set during that time, and the later setting wins.
    const Case cases[] = {
        {"enabled when it left", false, -1, true},
        {"disabled by the game before it left", true, -1, false},
        {"disabled while away", false, 0, false},
        {"enabled while away", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        Held<Scene> keep(scene);
        ASSERT_TRUE(scene->initWithPhysics());
        Physics3DWorld* world = Physics3DWorld::ofScene(scene);
        Node* node = Node::create();
        node->setPosition3D(Vec3(2, 10, -1));
        Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
        Physics3DComponent* component = physics3DAttach(node, body);
        scene->addChild(node);
        scene->onEnter();
        if (c.disabledBefore)
            component->setEnabled(false);
        scene->onExit();
        // Empty whatever the component's state was. Taking the body out on exit must not count as
        // disabling it, or the first case would come back switched off.
        EXPECT_TRUE(world->getPhysicsObjects().empty());
        EXPECT_TRUE(world->getPhysicsComponents().empty());
        if (c.setWhileAway >= 0)
            component->setEnabled(c.setWhileAway == 1);

        scene->onEnter();
        EXPECT_EQ(component->isEnabled(), c.enabledAfter);
        // A disabled body is still told which world it belongs to, though it is not among that
        // world's objects. This is how enabling it later knows where to put it.
        EXPECT_EQ(body->getPhysicsWorld(), world);
        EXPECT_EQ(world->getPhysicsObjects().size(), c.enabledAfter ? 1u : 0u);
        // The component is listed even while disabled, so its order among the others is settled
        // before it is switched on.
        const std::vector<Physics3DComponent*> listed = {component};
        EXPECT_EQ(world->getPhysicsComponents(), listed) << "the component syncs as before";
        for (int frame = 0; frame < 30; ++frame)
            scene->stepPhysicsAndNavigation(1.0f / 60.0f);
        if (c.enabledAfter) {
            EXPECT_LT(node->getPosition3D().y, 9.0f) << "the body falls and the node with it";
            EXPECT_NEAR(node->getPosition3D().y, positionOf(body).y, 1e-4f);
        } else {
            // With its body out of the simulation nothing may move the node, although the
            // component is still listed and the world steps.
            EXPECT_EQ(node->getPosition3D(), Vec3(2, 10, -1));
        }
        scene->onExit();
        drainPool();
    }

    // Disabled, it moves to another scene: the body is told that scene's world, and enabled there
    // it joins that world, not the one it left.
    Scene* first = Scene::create();
    Held<Scene> keepFirst(first);
    Scene* second = Scene::create();
    Held<Scene> keepSecond(second);
    ASSERT_TRUE(first->initWithPhysics() && second->initWithPhysics());
    Node* node = Node::create();
    // Keeps the node alive between the two scenes, when it has no parent.
    Held<Node> keepNode(node);
    Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DComponent* component = physics3DAttach(node, body);
    first->addChild(node);
    first->onEnter();
    // The second scene is already running when the node arrives, so addChild alone makes the node
    // enter it.
    second->onEnter();
    component->setEnabled(false);
    node->removeFromParent();
    second->addChild(node);
    // Checked while the component is still disabled: the change of world happens on entering, not
    // on enabling.
    EXPECT_EQ(body->getPhysicsWorld(), Physics3DWorld::ofScene(second));
    component->setEnabled(true);
    // A component that remembered its old world would put the body back there.
    EXPECT_TRUE(Physics3DWorld::ofScene(first)->getPhysicsObjects().empty());
    EXPECT_EQ(Physics3DWorld::ofScene(second)->getPhysicsObjects().size(), 1u);
    first->onExit();
    second->onExit();
}

TEST_F(Physics3DComponentTest, AComponentAddedToARunningNodeJoinsTheWorldAtOnce)
{
    Scene* scene = Scene::create();
    Held<Scene> keep(scene);
    ASSERT_TRUE(scene->initWithPhysics());
    Physics3DWorld* world = Physics3DWorld::ofScene(scene);
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* node = Node::create();
    parent->addChild(node);
    // The scene enters with bare nodes, so what joins the world afterwards comes from adding
    // components and not from entering.
    scene->onEnter();
    Physics3DRigidBody* parentBody = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DComponent* parentComponent = physics3DAttach(parent, parentBody);
    Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DComponent* component = physics3DAttach(node, body);
    EXPECT_EQ(body->getPhysicsWorld(), world);
    EXPECT_EQ(world->getPhysicsObjects().size(), 2u);
    // The parent's component came first, yet the child's stands ahead of it, so joining at once
    // uses the same ordering as addToPhysicsWorld.
    const std::vector<Physics3DComponent*> listed = {component, parentComponent};
    EXPECT_EQ(world->getPhysicsComponents(), listed) << "in sync order, the child before its parent";
    // A node that is not running takes its component into the world when it enters.
    Node* later = Node::create();
    Held<Node> keepLater(later);
    Physics3DRigidBody* laterBody = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    physics3DAttach(later, laterBody);
    EXPECT_EQ(laterBody->getPhysicsWorld(), nullptr);
    // Adding to a running scene makes the node enter on the spot, and its body joins without a
    // further call.
    scene->addChild(later);
    EXPECT_EQ(laterBody->getPhysicsWorld(), world);
    scene->onExit();
    // Leaving takes out all three bodies, however each of them came in.
    EXPECT_TRUE(world->getPhysicsObjects().empty());
}

} // namespace
