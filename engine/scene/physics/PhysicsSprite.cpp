// Physics sprites: position and rotation through the Chipmunk body, and the transform rebuilt
// from it after every update.
#include "scene/physics/PhysicsSprite.h"

#include <cmath>
#include <new>
#include <unordered_set>

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"

namespace engine {
namespace extension {

namespace {

// Makes a sprite read and write its position and rotation through a Chipmunk body, falling back to
// the plain sprite's own values when it has none. While the sprite is on stage, a listener
// registered in onEnter rebuilds the transform from the body after each update, and onExit or the
// destructor takes the listener away. A registry of live sprites lets forgetBody reach those still
// holding a body that is about to go.
constexpr double kPhysicsSpriteRadiansPerDegree = 0.017453292;
constexpr double kPhysicsSpriteDegreesPerRadian = 57.29578;

// The sprites alive now, so that a body's free can reach every sprite still following it.
std::unordered_set<PhysicsSprite*>& livePhysicsSprites()
{
    // Allocated once and not freed, so a sprite destroyed late, while statics are being torn down,
    // can still take itself out of the set.
    static auto* live = new std::unordered_set<PhysicsSprite*>();
    return *live;
}

} // namespace

PhysicsSprite::PhysicsSprite()
{
    livePhysicsSprites().insert(this);
}

PhysicsSprite::~PhysicsSprite()
{
    livePhysicsSprites().erase(this);
    // The listener's lambda holds a bare this, so it must not outlive the sprite.
    removeAfterUpdateListener();
}

void PhysicsSprite::forgetBody(cpBody* body)
{
    if (!body)
        return;
    for (PhysicsSprite* sprite : livePhysicsSprites()) {
        if (sprite->_CPBody != body)
            continue;
        // Position and rotation are read while the body is still attached, because getRotation
        // goes through it. Once the pointer is null, the values are stored in the plain sprite's
        // own fields and the sprite stays where it stood.
        const cpVect p = cpBodyGetPosition(body);
        const float rotation = sprite->getRotation();
        sprite->_CPBody = nullptr;
        sprite->Sprite::setPosition(Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
        sprite->Sprite::setRotation(rotation);
    }
}

// The allocation may give null; the && then skips the init call, and the helper receives the null
// sprite with false.
#define ENGINE_PHYSICS_SPRITE_CREATE(INIT_CALL)                                                              \
    auto* sprite = new (std::nothrow) PhysicsSprite();                                                       \
    return autoreleaseOrDelete(sprite, sprite && sprite->INIT_CALL)

PhysicsSprite* PhysicsSprite::create(const std::string& filename)
{
    ENGINE_PHYSICS_SPRITE_CREATE(initWithFile(filename));
}

PhysicsSprite* PhysicsSprite::create(const std::string& filename, const Rect& rect)
{
    ENGINE_PHYSICS_SPRITE_CREATE(initWithFile(filename, rect));
}

PhysicsSprite* PhysicsSprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    ENGINE_PHYSICS_SPRITE_CREATE(initWithSpriteFrame(spriteFrame));
}

PhysicsSprite* PhysicsSprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    ENGINE_PHYSICS_SPRITE_CREATE(initWithSpriteFrameName(spriteFrameName));
}

#undef ENGINE_PHYSICS_SPRITE_CREATE

// ---- [Position] ---------------------------------------------------------------------------------

const Vec2& PhysicsSprite::getPosition() const
{
    if (!_CPBody)
        return Sprite::getPosition();
    static Vec2 shared;
    const cpVect p = cpBodyGetPosition(_CPBody);
    shared.x = static_cast<float>(p.x);
    shared.y = static_cast<float>(p.y);
    return shared;
}

void PhysicsSprite::getPosition(float* x, float* y) const
{
    if (!_CPBody) {
        Sprite::getPosition(x, y);
        return;
    }
    // With either pointer null nothing is written, not even through the other one.
    if (!x || !y)
        return;
    const cpVect p = cpBodyGetPosition(_CPBody);
    *x = static_cast<float>(p.x);
    *y = static_cast<float>(p.y);
}

float PhysicsSprite::getPositionX() const
{
    return _CPBody ? static_cast<float>(cpBodyGetPosition(_CPBody).x) : Sprite::getPositionX();
}

float PhysicsSprite::getPositionY() const
{
    return _CPBody ? static_cast<float>(cpBodyGetPosition(_CPBody).y) : Sprite::getPositionY();
}

Vec3 PhysicsSprite::getPosition3D() const
{
    if (!_CPBody)
        return Sprite::getPosition3D();
    const cpVect p = cpBodyGetPosition(_CPBody);
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

void PhysicsSprite::setPosition(float x, float y)
{
    if (!_CPBody) {
        Sprite::setPosition(x, y);
        return;
    }
    // Chipmunk aborts on a position that is not a number.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    cpBodySetPosition(_CPBody, cpv(x, y));
}

void PhysicsSprite::setPosition(const Vec2& position)
{
    // The other position setters end in the two-float overload, so the check for finite values is
    // made in one place.
    setPosition(position.x, position.y);
}

void PhysicsSprite::setPositionX(float x)
{
    // The other coordinate is read back and written again, since the body takes its position as a
    // whole.
    setPosition(x, getPositionY());
}

void PhysicsSprite::setPositionY(float y)
{
    setPosition(getPositionX(), y);
}

void PhysicsSprite::setPosition3D(const Vec3& position)
{
    setPosition(position.x, position.y);
}

// ---- [Rotation] ---------------------------------------------------------------------------------

float PhysicsSprite::getRotation() const
{
    if (_ignoreBodyRotation || !_CPBody)
        return Sprite::getRotation();
    // Chipmunk measures radians counterclockwise and the sprite degrees clockwise, hence the minus
    // sign: a body angle of 1.5708 reads as about -90. setRotation applies the inverse.
    return static_cast<float>(-cpBodyGetAngle(_CPBody) * kPhysicsSpriteDegreesPerRadian);
}

void PhysicsSprite::setRotation(float rotation)
{
    if (_ignoreBodyRotation || !_CPBody) {
        Sprite::setRotation(rotation);
        return;
    }
    if (!std::isfinite(rotation))
        return;
    cpBodySetAngle(_CPBody, -rotation * kPhysicsSpriteRadiansPerDegree);
}

// ---- [Following the body] -----------------------------------------------------------------------

void PhysicsSprite::syncTransformFromBody()
{
    if (!_CPBody)
        return;
    cpVect rot;
    if (_ignoreBodyRotation) {
        // The sprite's own angle becomes the same kind of unit vector the body would give; 90
        // degrees yields (0, -1), a clockwise quarter turn.
        const double radians = Sprite::getRotation() * kPhysicsSpriteRadiansPerDegree;
        rot = cpv(std::cos(radians), -std::sin(radians));
    } else {
        rot = cpBodyGetRotation(_CPBody);
    }
    const float rx = static_cast<float>(rot.x);
    const float ry = static_cast<float>(rot.y);
    const float sx = _scaleX;
    const float sy = _scaleY;
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    const cpVect p = cpBodyGetPosition(_CPBody);

    // The body sits at the anchor point, so the origin is found by stepping back along the scaled
    // and turned anchor. With a body at (100, 50), anchor (20, 10) and scale 1, no rotation gives
    // (80, 40); a rotation vector of (0, 1) gives (110, 30).
    float x = static_cast<float>(p.x) - sx * rx * ax + sy * ry * ay;
    float y = static_cast<float>(p.y) - sx * ry * ax - sy * rx * ay;
    if (_ignoreAnchorPointForPosition) {
        x += ax;
        y += ay;
    }

    Mat4 transform;
    float* m = transform.m;
    // The matrix is stored by columns: the scaled x axis, the scaled y axis, z left alone, then
    // the translation in 12 and 13.
    m[0] = rx * sx;
    m[1] = ry * sx;
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = -ry * sy;
    m[5] = rx * sy;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 0.0f;
    m[9] = 0.0f;
    m[10] = 1.0f;
    m[11] = 0.0f;
    m[12] = x;
    m[13] = y;
    m[14] = 0.0f;
    m[15] = 1.0f;
    _transform = transform;
}

void PhysicsSprite::onEnter()
{
    Sprite::onEnter();
    EventDispatcher* dispatcher = FrameServices::getEventDispatcher();
    // A listener already in place is kept, so entering twice does not register a second one.
    if (!dispatcher || _syncTransform)
        return;
    _syncTransform =
        dispatcher->addCustomEventListener(FrameServices::EVENT_AFTER_UPDATE, [this](EventCustom*) {
            syncTransformFromBody();
            _transformDirty = false;
            _transformUpdated = true;
            // A cached inverse would belong to the matrix from before this rebuild.
            _inverseDirty = true;
            noteTransformChange();
            setDirtyRecursively(true);
        });
}

void PhysicsSprite::onExit()
{
    removeAfterUpdateListener();
    Sprite::onExit();
}

void PhysicsSprite::removeAfterUpdateListener()
{
    if (!_syncTransform)
        return;
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
        dispatcher->removeEventListener(_syncTransform);
    // The reference is dropped even when there is no dispatcher left to tell.
    _syncTransform = nullptr;
}

} // namespace extension
} // namespace engine
