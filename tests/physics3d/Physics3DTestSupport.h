// Helpers of the 3D physics tests: a held reference that releases itself, a world and boxes made
// in one call, and frame stepping at the frame rate the engine steps with.
#pragma once

#include <gtest/gtest.h>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "physics3d/Physics3DComponent.h"
#include "physics3d/Physics3DConstraint.h"
#include "physics3d/Physics3DObject.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace physics3dtest {

// One reference of the test's own, dropped at the end of the scope (or by reset()).
template <typename T> class Held {
public:
    Held() = default;
    explicit Held(T* object) : _object(object)
    {
        if (_object)
            _object->retain();
    }
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void reset()
    {
        if (_object)
            _object->release();
        _object = nullptr;
    }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object = nullptr;
};

// An object of the program's own kind at a fixed place: one that says it is a collider, or one of
// no kind the engine knows.
class PlacedObject : public engine::Physics3DObject {
public:
    static PlacedObject* create(engine::Physics3DObjectType type, const engine::Mat4& world)
    {
        auto* object = new PlacedObject(type, world);
        object->autorelease();
        return object;
    }
    engine::Mat4 getWorldTransform() const override { return _world; }

private:
    PlacedObject(engine::Physics3DObjectType type, const engine::Mat4& world) : _world(world)
    {
        _type = type;
    }
    engine::Mat4 _world;
};

inline void drainPool()
{
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

inline engine::Physics3DWorld* makeWorld()
{
    engine::Physics3DWorldDescriptor descriptor;
    return engine::Physics3DWorld::create(&descriptor);
}

// A box body of the given full size and mass (0: static) centred at `centre`.
inline engine::Physics3DRigidBody* makeBox(const engine::Vec3& size, float mass, const engine::Vec3& centre)
{
    engine::Physics3DRigidBodyDescriptor descriptor;
    descriptor.mass = mass;
    descriptor.shape = engine::Physics3DShape::createBox(size);
    engine::Mat4::createTranslation(centre, &descriptor.originalTransform);
    return engine::Physics3DRigidBody::create(&descriptor);
}

inline engine::Vec3 positionOf(const engine::Physics3DRigidBody* body)
{
    return engine::bulletToVec3(body->getRigidBody()->getWorldTransform().getOrigin());
}

inline void stepFrames(engine::Physics3DWorld* world, int frames)
{
    for (int i = 0; i < frames; ++i)
        world->stepSimulate(1.0f / 60.0f);
}

// The director's services are made before the first test so that they do not count against a
// test's reference balance; each test drains what it autoreleased.
class Physics3DTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::Director::getInstance();
        drainPool();
    }
    void TearDown() override { drainPool(); }
};

} // namespace physics3dtest
