// PhysicsSprite3D: a 3D sprite that makes its own rigid body and the component tying the body to
// it in one call. The body reaches the scene's 3D world when the sprite enters the scene.
#pragma once

#include <string>

#include "3d/Sprite3D.h"
#include "physics3d/Physics3DComponent.h"
#include "physics3d/Physics3DObject.h"

namespace engine {

class PhysicsSprite3D : public Sprite3D {
public:
    // Null when the model cannot be read; a descriptor without a shape gives a sprite whose
    // component holds no physics object (and so never syncs).
    static PhysicsSprite3D* create(const std::string& modelPath, Physics3DRigidBodyDescriptor* rigidDes,
                                   const Vec3& translateInPhysics = Vec3::ZERO,
                                   const Quaternion& rotInPhsyics = Quaternion::identity());

    // Null on a sprite without a component (one that create did not make).
    Physics3DObject* getPhysicsObj() const;
    Physics3DComponent* getPhysics3DComponent() const { return _physicsComponent; }
    void setSyncFlag(Physics3DSyncFlag syncFlag);
    void syncNodeToPhysics();
    void syncPhysicsToNode();

protected:
    friend struct engine::Creation;
    PhysicsSprite3D() = default;
    ~PhysicsSprite3D() override = default;

    // Held by the node's component container.
    Physics3DComponent* _physicsComponent = nullptr;
};

} // namespace engine
