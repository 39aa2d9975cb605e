// Physics3DComponent: ties one physics object to the node that owns the component. It puts the
// object into the scene's 3D world when the node enters a scene (or when it is added to a node
// already running), takes it out when the node leaves and back in when the node enters again, and
// keeps node and object in step around every simulation step (node to physics before, physics to
// node after, as its sync flag asks). The transform in physics places the node relative to the object: owner
// world = object world x transform in physics.
#pragma once

#include <cstdint>
#include <string>

#include "physics3d/Physics3DWorld.h"
#include "scene/Component.h"

namespace engine {

class Physics3DObject;

enum class Physics3DSyncFlag : int32_t {
    NONE = 0,
    NODE_TO_PHYSICS = 1,
    PHYSICS_TO_NODE = 2,
    BOTH = 3,
};

class Physics3DComponent : public Component {
    friend class Physics3DWorld;

public:
    static const std::string& getPhysics3DComponentName();

    static Physics3DComponent* create(Physics3DObject* physicsObj,
                                      const Vec3& translateInPhysics = Vec3::ZERO,
                                      const Quaternion& rotInPhsyics = Quaternion::identity());

    Physics3DComponent() = default;
    bool init() override;

    void setPhysics3DObject(Physics3DObject* physicsObj);
    Physics3DObject* getPhysics3DObject() const { return _physics3DObj; }

    void setTransformInPhysics(const Vec3& translateInPhysics, const Quaternion& rotInPhsyics);
    const Mat4& getTransformInPhysics() const { return _transformInPhysics; }
    void setSyncFlag(Physics3DSyncFlag syncFlag) { _syncFlag = syncFlag; }
    Physics3DSyncFlag getSyncFlag() const { return _syncFlag; }

    void addToPhysicsWorld(Physics3DWorld* world);

    // Both leave the pose alone when the owner or an ancestor has a zero (or non-finite) scale on
    // some axis: no rotation can be read from such a transform.
    void syncNodeToPhysics();
    void syncPhysicsToNode();

    void syncBeforeStep();
    void syncAfterStep();

    void setEnabled(bool b) override;
    void onEnter() override;
    void onExit() override;
    void onAdd() override;

protected:
    ~Physics3DComponent() override;

    Mat4 _transformInPhysics;
    Mat4 _invTransformInPhysics;
    RefPtr<Physics3DObject> _physics3DObj;
    Physics3DSyncFlag _syncFlag = Physics3DSyncFlag::BOTH;

private:
    // Puts the object and this component into the world of the owner's scene: on the first entry,
    // and again after onExit took them out.
    void joinScenesWorld();
    // Inserts this component into the world's component list in its sync order.
    void listIn(Physics3DWorld* world);

    // The world whose component list holds this component, or null; cleared by that world when
    // it goes first.
    Physics3DWorld* _listedIn = nullptr;
    // Set by onExit when it took the object out of its world; whether the component was enabled
    // before, so that the next entry restores it.
    bool _outWithOwner = false;
    bool _enabledBeforeExit = false;
};

} // namespace engine
