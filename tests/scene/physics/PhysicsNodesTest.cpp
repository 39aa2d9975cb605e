// The two nodes for scripts that drive Chipmunk directly: a sprite that follows a body, and a draw
// node that shows a whole space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "scene/physics/PhysicsDebugNode.h"
#include "scene/physics/PhysicsSprite.h"

namespace {

using engine::Mat4;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::extension::PhysicsDebugNode;
using engine::extension::PhysicsSprite;

std::string spriteImage()
{
    return test::fixturesDir() + "/tilemaps/tiles.png";
}

// A Chipmunk body and space the test owns, as a script would.
struct OwnSpace {
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;

    cpBody* body(cpBody* b, const Vec2& position)
    {
        cpBodySetPosition(b, cpv(position.x, position.y));
        cpSpaceAddBody(space, b);
        bodies.push_back(b);
        return b;
    }
    void shape(cpShape* s)
    {
        cpSpaceAddShape(space, s);
        shapes.push_back(s);
    }
    void constraint(cpConstraint* c)
    {
        cpSpaceAddConstraint(space, c);
        constraints.push_back(c);
    }
    ~OwnSpace()
    {
        for (cpConstraint* c : constraints) {
            cpSpaceRemoveConstraint(space, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(space, s);
            cpShapeFree(s);
        }
        for (cpBody* b : bodies) {
            cpSpaceRemoveBody(space, b);
            cpBodyFree(b);
        }
        cpSpaceFree(space);
    }
};

class PhysicsNodesTest : public physicstest::PhysicsGLTest {
protected:
    void afterUpdate()
    {
        director()->getEventDispatcher()->dispatchCustomEvent(engine::Director::EVENT_AFTER_UPDATE);
    }

    static Vec3 apply(const Mat4& m, float x, float y, float z = 0.0f)
    {
        Vec3 out;
        m.transformVector(x, y, z, 1.0f, &out);
        return out;
    }
};

TEST_F(PhysicsNodesTest, SpritePositionAndRotationAreTheBodys)
{
    cpBody* body = cpBodyNew(1, INFINITY);
    cpBody* other = cpBodyNew(1, INFINITY);
    PhysicsSprite* sprite = PhysicsSprite::create(spriteImage());
    PhysicsSprite* second = PhysicsSprite::create(spriteImage());
    ASSERT_NE(sprite, nullptr);
    sprite->setCPBody(body);
    second->setCPBody(other);
    EXPECT_TRUE(sprite->isDirty());

    sprite->setPosition(Vec2(30, 40));
    EXPECT_EQ(cpBodyGetPosition(body).x, 30.0);
    EXPECT_EQ(cpBodyGetPosition(body).y, 40.0);
    sprite->setPosition3D(Vec3(-12, 61, 9));
    EXPECT_EQ(cpBodyGetPosition(body).x, -12.0);
    EXPECT_EQ(cpBodyGetPosition(body).y, 61.0);
    sprite->setPositionX(35);
    sprite->setPositionY(45);
    EXPECT_EQ(sprite->getPosition3D(), Vec3(35, 45, 0));
    float x = 0, y = 0;
    sprite->getPosition(&x, &y);
    EXPECT_EQ(Vec2(x, y), Vec2(35, 45));
    sprite->setPosition(NAN, 1.0f); // refused rather than handed to Chipmunk
    EXPECT_EQ(cpBodyGetPosition(body).x, 35.0);

    // One shared position, refreshed by each call.
    cpBodySetPosition(other, cpv(7, 8));
    const Vec2& first = sprite->getPosition();
    const Vec2& last = second->getPosition();
    EXPECT_EQ(&first, &last);
    EXPECT_EQ(first, Vec2(7, 8));

    sprite->setRotation(90.0f);
    EXPECT_NEAR(cpBodyGetAngle(body), -90.0 * 0.017453292, 1e-9);
    EXPECT_NEAR(sprite->getRotation(), 90.0f, 1e-4);
    // A body turned by one radian clockwise shows 180 / pi degrees.
    cpBodySetAngle(body, -1.0);
    EXPECT_NEAR(sprite->getRotation(), 57.2957795f, 4e-6f);
    sprite->setRotation(90.0f);
    sprite->setIgnoreBodyRotation(true);
    sprite->setRotation(30.0f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30.0f);
    EXPECT_NEAR(cpBodyGetAngle(body), -90.0 * 0.017453292, 1e-9);

    // Without a body it is a plain sprite.
    second->setCPBody(nullptr);
    second->setPosition(Vec2(3, 4));
    EXPECT_EQ(second->getPosition(), Vec2(3, 4));
    cpBodyFree(body);
    cpBodyFree(other);
}

TEST_F(PhysicsNodesTest, OnStageTheSpriteTransformFollowsTheBody)
{
    cpBody* body = cpBodyNew(1, INFINITY);
    cpBodySetPosition(body, cpv(100, 50));
    cpBodySetAngle(body, 3.14159265358979 / 2);
    PhysicsSprite* sprite = PhysicsSprite::create(spriteImage());
    ASSERT_NE(sprite, nullptr);
    sprite->setCPBody(body);
    Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    running->addChild(sprite);
    afterUpdate();

    // The anchor point lands on the body; the body's quarter turn counter-clockwise turns the
    // sprite's x axis onto y.
    const Vec2 anchor = sprite->getAnchorPointInPoints();
    const Vec3 atAnchor = apply(sprite->getNodeToParentTransform(), anchor.x, anchor.y);
    EXPECT_NEAR(atAnchor.x, 100.0f, 1e-3);
    EXPECT_NEAR(atAnchor.y, 50.0f, 1e-3);
    const Vec3 alongX = apply(sprite->getNodeToParentTransform(), anchor.x + 1, anchor.y);
    EXPECT_NEAR(alongX.x, 100.0f, 1e-3);
    EXPECT_NEAR(alongX.y, 51.0f, 1e-3);
    // The body moves and turns the sprite in its plane only: heights stay as they are.
    EXPECT_NEAR(atAnchor.z, 0.0f, 1e-6);
    const Vec3 raised = apply(sprite->getNodeToParentTransform(), anchor.x, anchor.y, 7.0f);
    EXPECT_NEAR(raised.x, 100.0f, 1e-3);
    EXPECT_NEAR(raised.z, 7.0f, 1e-6);

    // With its own rotation the sprite still goes where the body goes.
    sprite->setIgnoreBodyRotation(true);
    sprite->setRotation(0.0f);
    cpBodySetPosition(body, cpv(120, 60));
    afterUpdate();
    const Vec3 moved = apply(sprite->getNodeToParentTransform(), anchor.x + 1, anchor.y);
    EXPECT_NEAR(moved.x, 121.0f, 1e-3);
    EXPECT_NEAR(moved.y, 60.0f, 1e-3);

    // Off stage it no longer follows the body.
    sprite->retain();
    sprite->removeFromParent();
    const Vec3 offStage = apply(sprite->getNodeToParentTransform(), anchor.x, anchor.y);
    cpBodySetPosition(body, cpv(300, 200));
    afterUpdate();
    EXPECT_EQ(apply(sprite->getNodeToParentTransform(), anchor.x, anchor.y), offStage);
    sprite->release();
    cpBodyFree(body);
}

TEST_F(PhysicsNodesTest, DebugNodeDrawsTheSpaceEachFrameAfresh)
{
    OwnSpace own;
    cpBody* ball = own.body(cpBodyNew(1, cpMomentForCircle(1, 0, 0.5, cpvzero)), Vec2(100, 100));
    own.shape(cpCircleShapeNew(ball, 0.5, cpvzero));
    cpBody* wall = own.body(cpBodyNewStatic(), Vec2(0, 0));
    own.shape(cpSegmentShapeNew(wall, cpv(200, 200), cpv(300, 200), 0));
    cpBody* crate = own.body(cpBodyNew(1, cpMomentForBox(1, 60, 60)), Vec2(240, 80));
    own.shape(cpBoxShapeNew(crate, 60, 60, 0));
    own.constraint(cpPinJointNew(ball, crate, cpvzero, cpvzero));
    // A dynamic body idle for longer than the space's sleep threshold, not asleep yet.
    cpBody* drowsy = own.body(cpBodyNew(1, cpMomentForBox(1, 20, 20)), Vec2(60, 260));
    own.shape(cpBoxShapeNew(drowsy, 20, 20, 0));
    cpSpaceSetSleepTimeThreshold(own.space, 0.5);
    drowsy->sleeping.idleTime = 1.0;

    PhysicsDebugNode* empty = PhysicsDebugNode::create(nullptr);
    PhysicsDebugNode* node = PhysicsDebugNode::create(own.space);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSpace(), own.space);
    Scene* scene = Scene::create();
    scene->retain(); // showing a frame drains the autorelease pool
    scene->addChild(node);
    scene->addChild(empty);

    int firstCount = 0;
    test::showForOneFrame(scene, [&]() {
        firstCount = node->getTriangleVertexCount();
        EXPECT_EQ(empty->getTriangleVertexCount(), 0);
        // A dynamic body's polygon in half-transparent red, the pin joint in green.
        const spritetest::Pixel crateCentre = spritetest::readPixel(240, 100);
        EXPECT_GT(crateCentre[0], 100);
        EXPECT_LT(crateCentre[1], 20);
        const spritetest::Pixel onJoint = spritetest::readPixel(170, 90);
        EXPECT_GT(onJoint[1], 60);
        EXPECT_TRUE(spritetest::pixelNear(spritetest::readPixel(400, 300), spritetest::kBlack));
    });
    EXPECT_GT(firstCount, 0);

    // The tiny ball is a dot of radius 1 (corners one pixel off its centre both ways), not 0.5;
    // the segment of radius 0 is drawn with radius 2.
    const engine::Vertex2D* vertices = node->getTriangleVertices();
    bool dotCorner = false, halfCorner = false;
    float wallReach = 0.0f;
    for (int i = 0; i < node->getTriangleVertexCount(); ++i) {
        const Vec2& p = vertices[i].vertices;
        dotCorner = dotCorner || (std::fabs(p.x - 101) < 1e-3f && std::fabs(p.y - 99) < 1e-3f);
        halfCorner = halfCorner || (std::fabs(p.x - 100.5f) < 1e-3f && std::fabs(p.y - 99.5f) < 1e-3f);
        if (std::fabs(p.x - 300) <= 3 && std::fabs(p.y - 200) < 10)
            wallReach = std::max(wallReach, std::fabs(p.y - 200));
    }
    EXPECT_TRUE(dotCorner);
    EXPECT_FALSE(halfCorner);
    // The drowsy body is grey, a third of the way to white.
    int grey = 0;
    for (int i = 0; i < node->getTriangleVertexCount(); ++i) {
        const Vec2& p = vertices[i].vertices;
        if (std::fabs(p.x - 60) > 12 || std::fabs(p.y - 260) > 12)
            continue;
        const engine::Color4B& c = vertices[i].colors;
        EXPECT_EQ(c.g, c.r);
        EXPECT_EQ(c.b, c.r);
        EXPECT_NEAR(c.r, 84, 1);
        ++grey;
    }
    EXPECT_GT(grey, 0);
    EXPECT_NEAR(wallReach, 2.0f, 1e-3);

    test::showForOneFrame(scene, [&]() { EXPECT_EQ(node->getTriangleVertexCount(), firstCount); });
    scene->release();
}

TEST_F(PhysicsNodesTest, NodesLetGoOfABodyOrSpaceAboutToBeFreed)
{
    cpBody* body = cpBodyNew(1, INFINITY);
    cpBody* kept = cpBodyNew(1, INFINITY);
    cpBodySetPosition(body, cpv(12, 34));
    cpBodySetAngle(body, -3.14159265358979 / 2);
    PhysicsSprite* sprite = PhysicsSprite::create(spriteImage());
    PhysicsSprite* other = PhysicsSprite::create(spriteImage());
    ASSERT_NE(sprite, nullptr);
    sprite->setCPBody(body);
    other->setCPBody(kept);
    PhysicsSprite::forgetBody(body);
    cpBodyFree(body);
    // Where the body last was, and nothing followed any more; a sprite on another body keeps it.
    EXPECT_EQ(sprite->getCPBody(), nullptr);
    EXPECT_EQ(sprite->getPosition(), Vec2(12, 34));
    EXPECT_NEAR(sprite->getRotation(), 90.0f, 1e-3);
    EXPECT_EQ(other->getCPBody(), kept);
    other->setCPBody(nullptr);
    cpBodyFree(kept);

    cpSpace* space = cpSpaceNew();
    cpSpace* second = cpSpaceNew();
    PhysicsDebugNode* node = PhysicsDebugNode::create(space);
    PhysicsDebugNode* stays = PhysicsDebugNode::create(second);
    ASSERT_NE(node, nullptr);
    node->drawDot(Vec2(1, 1), 2, engine::Color4F::RED);
    PhysicsDebugNode::forgetSpace(space);
    cpSpaceFree(space);
    EXPECT_EQ(node->getSpace(), nullptr);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    EXPECT_EQ(stays->getSpace(), second);
    stays->setSpace(nullptr);
    cpSpaceFree(second);
}

} // namespace
