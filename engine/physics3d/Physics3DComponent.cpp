// Physics3DComponent: the transform in physics, the place of a component in its world's sync
// order, the two syncs and the scene membership.
#include "physics3d/Physics3DComponent.h"

#include <algorithm>
#include <cmath>

#include "physics3d/Physics3DObject.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Divides each basis column by its length; false (m unchanged) when a column has no finite,
// non-zero length, which a zero scale on some axis gives.
bool physics3DRemoveScale(Mat4& m)
{
    float lengths[3];
    for (int c = 0; c < 3; ++c) {
        const float* column = m.m + 4 * c;
        lengths[c] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        // NaN fails every comparison, so the length test alone would let it through; isfinite has
        // to be asked as well.
        if (!std::isfinite(lengths[c]) || lengths[c] <= 0.0f)
            return false;
    }
    // Division starts only once all three lengths have passed, which is what keeps m whole on
    // failure. A column (0, 2, 0) becomes (0, 1, 0); the translation in elements 12 to 14 keeps
    // its value.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            m.m[4 * c + r] /= lengths[c];
    }
    return true;
}

// Dereferences object, so both syncs test for null before they ask.
bool physics3DSyncedType(const Physics3DObject* object)
{
    return object->getObjType() == Physics3DObjectType::RIGID_BODY ||
           object->getObjType() == Physics3DObjectType::COLLIDER;
}

} // namespace

const std::string& Physics3DComponent::getPhysics3DComponentName()
{
    static const std::string name = "___Physics3DComponent___";
    return name;
}

Physics3DComponent* Physics3DComponent::create(Physics3DObject* physicsObj, const Vec3& translateInPhysics,
                                               const Quaternion& rotInPhsyics)
{
    return createInitialised<Physics3DComponent>([&](Physics3DComponent* component) {
        // A failed init ends the creation before the object or the transform is set.
        if (!component->init())
            return false;
        component->setPhysics3DObject(physicsObj);
        component->setTransformInPhysics(translateInPhysics, rotInPhsyics);
        return true;
    });
}

bool Physics3DComponent::init()
{
    setName(getPhysics3DComponentName());
    return Component::init();
}

Physics3DComponent::~Physics3DComponent()
{
    // The world's list holds plain pointers, so a component that dies while listed has to be taken
    // out or the list would keep a dangling entry.
    if (_listedIn)
        _listedIn->forgetComponent(this);
    _listedIn = nullptr;
}

void Physics3DComponent::setPhysics3DObject(Physics3DObject* physicsObj)
{
    // Swaps the held reference only: no world is told and the component's place in a list stays as
    // it is.
    _physics3DObj = physicsObj;
}

// Writes the rotation and translation as a column-major matrix. The quaternion must have unit
// length, or the columns are no longer a pure rotation. A quarter turn about z (z = w = 0.7071)
// gives a first column of (0, 1, 0), so x turns into y.
void Physics3DComponent::setTransformInPhysics(const Vec3& translateInPhysics, const Quaternion& rotInPhsyics)
{
    const float x = rotInPhsyics.x, y = rotInPhsyics.y, z = rotInPhsyics.z, w = rotInPhsyics.w;
    Mat4& m = _transformInPhysics;
    m.m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m.m[1] = 2.0f * x * y + 2.0f * z * w;
    m.m[2] = 2.0f * x * z - 2.0f * y * w;
    m.m[3] = 0.0f;
    m.m[4] = 2.0f * x * y - 2.0f * z * w;
    m.m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m.m[6] = 2.0f * y * z + 2.0f * x * w;
    m.m[7] = 0.0f;
    m.m[8] = 2.0f * x * z + 2.0f * y * w;
    m.m[9] = 2.0f * y * z - 2.0f * x * w;
    m.m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m.m[11] = 0.0f;
    m.m[12] = translateInPhysics.x;
    m.m[13] = translateInPhysics.y;
    m.m[14] = translateInPhysics.z;
    m.m[15] = 1.0f;
    // Kept beside the matrix so that syncNodeToPhysics need not invert on every step; the two must
    // change together.
    _invTransformInPhysics = _transformInPhysics.getInversed();
}

// ---- [World] ------------------------------------------------------------------------------------

void Physics3DComponent::addToPhysicsWorld(Physics3DWorld* world)
{
    if (!_physics3DObj || !world || world->isInAnotherWorld(_physics3DObj))
        return;
    _physics3DObj->setPhysicsWorld(world);
    world->addPhysics3DObject(_physics3DObj);
    listIn(world);
}

void Physics3DComponent::listIn(Physics3DWorld* world)
{
    // A second call for the same world keeps the component's place, so nothing is listed twice.
    std::vector<Physics3DComponent*>& list = world->_components;
    if (std::find(list.begin(), list.end(), this) != list.end())
        return;
    // A component is in one world's list at a time, because _listedIn can name only one for the
    // destructor to clean up.
    if (_listedIn && _listedIn != world)
        _listedIn->forgetComponent(this);
    _listedIn = world;
    // Parents sync after their children before the step and after them again after it: a
    // component goes just before the first listed component of its nearest listed ancestor.
    for (Node* ancestor = _owner ? _owner->getParent() : nullptr; ancestor;
         ancestor = ancestor->getParent()) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->getOwner() == ancestor) {
                list.insert(it, this);
                return;
            }
        }
    }
    // No ancestor has a listed component, so it goes to the front. Starting from [P], a child C of
    // P gives [C, P], an unrelated U gives [U, C, P], and a child G of C gives [U, G, C, P].
    list.insert(list.begin(), this);
}

// ---- [Syncs] ------------------------------------------------------------------------------------

void Physics3DComponent::syncNodeToPhysics()
{
    if (!_physics3DObj || !_owner || !physics3DSyncedType(_physics3DObj))
        return;
    Mat4 m = _owner->getNodeToWorldTransform();
    if (!physics3DRemoveScale(m))
        return;
    // The owner's world is the object's world times the transform in physics, so the object's
    // world is found by multiplying with the inverse on the right.
    m = m * _invTransformInPhysics;
    if (_physics3DObj->getObjType() == Physics3DObjectType::RIGID_BODY) {
        btRigidBody* body = static_cast<Physics3DRigidBody*>(_physics3DObj.get())->getRigidBody();
        // The body must have a motion state, since it is used without a check. Handing the same
        // state back with setMotionState makes Bullet read the new pose into the body; writing to
        // the state alone would not move it.
        btMotionState* motionState = body->getMotionState();
        motionState->setWorldTransform(mat4ToBulletTransform(m));
        body->setMotionState(motionState);
    }
}

void Physics3DComponent::syncPhysicsToNode()
{
    if (!_physics3DObj || !_owner || !physics3DSyncedType(_physics3DObj))
        return;
    Mat4 parentWorld;
    if (Node* parent = _owner->getParent()) {
        parentWorld = parent->getNodeToWorldTransform();
        // A parent without an inverse (a zero scale) cannot place the child.
        if (!parentWorld.inverse())
            return;
    }
    // parentWorld now holds the parent's inverse, so the product is the object's pose in the
    // parent's space. With the parent at (10, 0, 0) and the object at (12, 0, 0), both unrotated,
    // the child lands at (2, 0, 0).
    Mat4 m = parentWorld * _physics3DObj->getWorldTransform();
    if (!physics3DRemoveScale(m))
        return;
    m = m * _transformInPhysics;
    Quaternion rotation;
    Vec3 translation;
    m.decompose(nullptr, &rotation, &translation);
    const float lengthSquared =
        rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // Brings rounding drift back to unit length. A length under 1e-6 is left alone, as dividing by
    // it would give huge or non-finite parts.
    if (lengthSquared != 1.0f && std::sqrt(lengthSquared) >= 1e-6f) {
        const float length = std::sqrt(lengthSquared);
        rotation.set(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
    }
    _owner->setPosition3D(translation);
    _owner->setRotationQuat(rotation);
}

void Physics3DComponent::syncBeforeStep()
{
    // The flag is tested as bits, so BOTH (3) passes here (3 & 1) and in syncAfterStep (3 & 2),
    // while NONE passes neither.
    if ((static_cast<int32_t>(_syncFlag) & static_cast<int32_t>(Physics3DSyncFlag::NODE_TO_PHYSICS)) &&
        _physics3DObj && _owner)
        syncNodeToPhysics();
}

void Physics3DComponent::syncAfterStep()
{
    if ((static_cast<int32_t>(_syncFlag) & static_cast<int32_t>(Physics3DSyncFlag::PHYSICS_TO_NODE)) &&
        _physics3DObj && _owner)
        syncPhysicsToNode();
}

// ---- [Membership] -------------------------------------------------------------------------------

void Physics3DComponent::setEnabled(bool b)
{
    // Compared before the base class takes the new value; afterwards the two would be equal and
    // the world would not be told.
    const bool changed = b != _enabled;
    Component::setEnabled(b);
    // Asked while the node is away: the state the next entry keeps.
    if (_outWithOwner)
        _enabledBeforeExit = b;
    if (_physics3DObj && _physics3DObj->getPhysicsWorld() && changed) {
        if (b)
            _physics3DObj->getPhysicsWorld()->addPhysics3DObject(_physics3DObj);
        else
            _physics3DObj->getPhysicsWorld()->removePhysics3DObject(_physics3DObj);
    }
}

void Physics3DComponent::onEnter()
{
    Component::onEnter();
    joinScenesWorld();
}

void Physics3DComponent::onAdd()
{
    Component::onAdd();
    // On a node that is already running, onEnter has passed, so the world is joined here instead.
    if (_owner && _owner->isRunning())
        joinScenesWorld();
}

void Physics3DComponent::joinScenesWorld()
{
    if (!_physics3DObj || !_owner)
        return;
    Physics3DWorld* world = Physics3DWorld::ofScene(_owner->getScene());
    // Leaving before _outWithOwner is cleared means that a scene without a 3D world does not use
    // up the return: a later entry still restores the saved state.
    if (!world)
        return;
    Physics3DWorld* current = _physics3DObj->getPhysicsWorld();
    // An object placed in a world by hand stays there.
    if (current && !_outWithOwner)
        return;
    const bool back = _outWithOwner;
    _outWithOwner = false;
    // The base setter is called directly, because this class's own would also add the object to
    // the world it still points to, which may be the old one.
    if (back) {
        // As the node left it: enabled or not, listed, in the scene's world.
        if (_enabledBeforeExit)
            Component::setEnabled(true);
        // Has to come before the object is pointed at the new world, while the old one is still
        // known.
        if (current && current != world)
            current->removePhysics3DObject(_physics3DObj);
        // A disabled component gets its world pointer and its place in the list, but the object
        // stays out of the simulation; setEnabled(true) later adds it through that pointer.
        if (!_enabled) {
            _physics3DObj->setPhysicsWorld(world);
            listIn(world);
            return;
        }
    }
    addToPhysicsWorld(world);
}

void Physics3DComponent::onExit()
{
    Component::onExit();
    // If the node leaves again without having rejoined a world, _enabled is already false from the
    // first exit, so the saved state is carried on. It is read before setEnabled(false), which
    // overwrites _enabledBeforeExit while _outWithOwner is set.
    const bool wasEnabled = _outWithOwner ? _enabledBeforeExit : _enabled;
    setEnabled(false);
    if (_physics3DObj && _physics3DObj->getPhysicsWorld()) {
        _physics3DObj->getPhysicsWorld()->forgetComponent(this);
        // Cleared so that the destructor does not ask that world to forget the component again.
        if (_listedIn == _physics3DObj->getPhysicsWorld())
            _listedIn = nullptr;
        _outWithOwner = true;
        _enabledBeforeExit = wasEnabled;
    }
}

} // namespace engine
