// engine::PhysicsSprite3D: creation of the sprite with its rigid body or collider and the physics
// component that ties them.
#include "physics3d/PhysicsSprite3D.h"

namespace engine {

PhysicsSprite3D* PhysicsSprite3D::create(const std::string& modelPath, Physics3DRigidBodyDescriptor* rigidDes,
                                         const Vec3& translateInPhysics, const Quaternion& rotInPhsyics)
{
    return createInitialised<PhysicsSprite3D>([&](PhysicsSprite3D* sprite) {
        if (!sprite->initWithFile(modelPath))
            return false;
        Physics3DRigidBody* body = Physics3DRigidBody::create(rigidDes);
        sprite->_physicsComponent = Physics3DComponent::create(body, translateInPhysics, rotInPhsyics);
        if (sprite->_physicsComponent)
            sprite->addComponent(sprite->_physicsComponent);
        sprite->_contentSize = sprite->getBoundingBox().size;
        return true;
    });
}

Physics3DObject* PhysicsSprite3D::getPhysicsObj() const
{
    return _physicsComponent ? _physicsComponent->getPhysics3DObject() : nullptr;
}

void PhysicsSprite3D::setSyncFlag(Physics3DSyncFlag syncFlag)
{
    if (_physicsComponent)
        _physicsComponent->setSyncFlag(syncFlag);
}

void PhysicsSprite3D::syncNodeToPhysics()
{
    if (_physicsComponent)
        _physicsComponent->syncNodeToPhysics();
}

void PhysicsSprite3D::syncPhysicsToNode()
{
    if (_physicsComponent)
        _physicsComponent->syncPhysicsToNode();
}

} // namespace engine
