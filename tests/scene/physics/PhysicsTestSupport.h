// Helpers of the physics tests: a world whose settings a test may change (the engine gives them no
// setters), nodes with box and circle bodies, step counting, and a reference simulation made with
// Chipmunk directly.
#pragma once

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>
extern "C" {
#include <chipmunk/cpHastySpace.h>
}
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/physics/PhysicsWorld.h"
#include "scene/sprites/SpritesTestSupport.h"

namespace physicstest {

// The engine's world with its settings open to the test.
class TunableWorld : public engine::PhysicsWorld {
public:
    static std::unique_ptr<TunableWorld> make(engine::Scene* scene)
    {
        std::unique_ptr<TunableWorld> world(new TunableWorld());
        if (!world->init(scene))
            world.reset();
        return world;
    }
    void setFixedRate(int rate) { _fixedRate = rate; }
    void setUpdateRate(int rate) { _updateRate = rate; }
    void setSubsteps(int steps) { _substeps = steps; }
    void setSpeed(float speed) { _speed = speed; }
    void setDebugDrawMask(int mask) { _debugDrawMask = mask; }
    float unsimulatedTime() const { return _updateTime; }
};

// Steps the space has taken, and the length of the last one.
inline cpTimestamp stepsOf(const engine::PhysicsWorld& world)
{
    return world.getSpace()->stamp;
}
inline double lastStepOf(const engine::PhysicsWorld& world)
{
    return cpSpaceGetCurrentTimeStep(world.getSpace());
}

// A node of the given content size centred at `centre` with a body carrying one box shape the
// size of the node; added to `parent`. Mass 0 makes the body static.
inline engine::Node* boxNode(engine::Node* parent, const engine::Vec2& centre, const engine::Size& size,
                             float mass, engine::PhysicsShape** shapeOut = nullptr)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(centre);
    engine::PhysicsBody* body =
        mass > 0.0f ? engine::PhysicsBody::create(
                          mass, static_cast<float>(cpMomentForBox(mass, size.width, size.height)))
                    : engine::PhysicsBody::createStatic();
    engine::PhysicsShape* shape = engine::PhysicsShape::createBox(size);
    body->addShape(shape);
    node->setPhysicsBody(body);
    parent->addChild(node);
    if (shapeOut)
        *shapeOut = shape;
    return node;
}

inline engine::PhysicsBody* bodyOf(engine::Node* node)
{
    return static_cast<engine::PhysicsBody*>(node->getPhysicsBody());
}

// Chipmunk on its own: the same space and bodies, stepped by the same frames.
class ReferenceSpace {
public:
    ReferenceSpace()
    {
        _space = cpHastySpaceNew();
        cpSpaceSetGravity(_space, cpv(0, -98));
    }
    ~ReferenceSpace()
    {
        for (cpShape* shape : _shapes) {
            cpSpaceRemoveShape(_space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : _bodies) {
            cpSpaceRemoveBody(_space, body);
            cpBodyFree(body);
        }
        cpHastySpaceFree(_space);
    }
    ReferenceSpace(const ReferenceSpace&) = delete;
    ReferenceSpace& operator=(const ReferenceSpace&) = delete;

    cpBody* box(const engine::Vec2& centre, const engine::Size& size, float mass)
    {
        cpBody* body =
            mass > 0.0f ? cpBodyNew(mass, cpMomentForBox(mass, size.width, size.height)) : cpBodyNewStatic();
        cpBodySetPosition(body, cpv(centre.x, centre.y));
        cpSpaceAddBody(_space, body);
        cpShape* shape = cpBoxShapeNew(body, size.width, size.height, 0.0);
        cpSpaceAddShape(_space, shape);
        _bodies.push_back(body);
        _shapes.push_back(shape);
        return body;
    }

    // One frame as the world runs it: node positions are floats, so the bodies are put back to
    // float positions before each step.
    void frame(float dt)
    {
        for (cpBody* body : _bodies) {
            const cpVect p = cpBodyGetPosition(body);
            cpBodySetPosition(body, cpv(static_cast<float>(p.x), static_cast<float>(p.y)));
        }
        cpHastySpaceStep(_space, dt);
    }

private:
    cpSpace* _space = nullptr;
    std::vector<cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
};

class PhysicsGLTest : public spritetest::SpritesGLTest {
protected:
    static void SetUpTestSuite()
    {
        spritetest::SpritesGLTest::SetUpTestSuite();
        // The draw nodes' shared program state outlives single tests: made before the first.
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    }

    // A scene with its own world, kept alive until the test ends.
    engine::Scene* physicsScene()
    {
        engine::Scene* scene = engine::Scene::create();
        EXPECT_TRUE(scene->initWithPhysics());
        scene->retain();
        _scenes.push_back(scene);
        return scene;
    }

    void TearDown() override
    {
        for (engine::Scene* scene : _scenes)
            scene->release();
        _scenes.clear();
        spritetest::SpritesGLTest::TearDown();
    }

private:
    std::vector<engine::Scene*> _scenes;
};

} // namespace physicstest
