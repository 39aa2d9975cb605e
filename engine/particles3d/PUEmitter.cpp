// PUEmitter: the emission count per frame from rate, duration and repeat delay, and each new
// particle's direction, orientation, colour, size and texture coordinates.
#include "particles3d/PUEmitter.h"

#include <cmath>
#include <new>

#include "foundation/math/Mat4.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// Whole particles in a count that may be negative, NaN or huge.
unsigned wholeCount(float value)
{
    // The negated comparison sends NaN to 0 along with everything below 1. The upper cap fits the
    // unsigned short that calculateRequestedParticles returns, and also keeps the cast in range,
    // since converting a float too large for the type is undefined. So 2.9 gives 2 and 1e9 gives
    // 65535.
    if (!(value >= 1.0f))
        return 0;
    if (value >= 65535.0f)
        return 65535;
    return static_cast<unsigned>(value);
}

} // namespace

Vec3 rotateByQuaternion(const Quaternion& rotation, const Vec3& v)
{
    Mat4 matrix;
    Mat4::createRotation(rotation, &matrix);
    Vec3 result;
    matrix.transformPoint(v, &result);
    return result;
}

// The cross product with the X axis vanishes when v lies along X, so the Y axis takes over there:
// (0, 1, 0) gives (0, 0, -1), while (1, 0, 0) falls through to (0, 0, 1). The limit is on the
// squared length, so it means a length of one millionth.
Vec3 perpendicularOf(const Vec3& v)
{
    Vec3 c;
    Vec3::cross(v, Vec3(1, 0, 0), &c);
    if (c.lengthSquared() < 1e-12f)
        Vec3::cross(v, Vec3(0, 1, 0), &c);
    c.normalize();
    return c;
}

// Tilts the direction by exactly `angle` towards a random side. The axis is first spun about the
// direction by a random part of a full turn, a draw of 0.25 being a quarter turn, and the
// direction is then rotated about that axis. `up` must be perpendicular to the direction for the
// tilt to equal the angle; a zero `up` asks for one to be worked out.
Vec3 deviateDirection(const Vec3& direction, float angle, const Vec3& up)
{
    Vec3 axis = up == Vec3() ? perpendicularOf(direction) : up;
    const float turn = static_cast<float>(6.283185307179586 * static_cast<double>(puUnitRandom()));
    axis = rotateByQuaternion(Quaternion(direction, turn), axis);
    return rotateByQuaternion(Quaternion(axis, angle), direction);
}

PUEmitter::PUEmitter()
{
    // The slots are filled directly rather than through the setters, so these defaults do not
    // raise the flags for duration, repeat delay and dimensions. Those flags tell a configured
    // value from a default one.
    dynEmissionRate.reset(makeFixedAttribute(10));
    dynTotalTimeToLive.reset(makeFixedAttribute(3));
    dynParticleMass.reset(makeFixedAttribute(1));
    dynVelocity.reset(makeFixedAttribute(100));
    dynDuration.reset(makeFixedAttribute(0));
    dynRepeatDelay.reset(makeFixedAttribute(0));
    dynAngle.reset(makeFixedAttribute(20));
    dynParticleAllDimensions.reset(makeFixedAttribute(0));
    dynParticleWidth.reset(makeFixedAttribute(0));
    dynParticleHeight.reset(makeFixedAttribute(0));
    dynParticleDepth.reset(makeFixedAttribute(0));
}

PUParticleSystem3D* PUEmitter::getParticleSystem() const
{
    // The cast is unchecked: whatever is stored as the particle system must really be a
    // PUParticleSystem3D, or null.
    return static_cast<PUParticleSystem3D*>(particleSystem);
}

float PUEmitter::elapsedSinceStart() const
{
    PUParticleSystem3D* technique = getParticleSystem();
    return technique ? technique->getTimeElapsedSinceStart() : 0.0f;
}

const Vec3& PUEmitter::getDerivedPosition()
{
    PUParticleSystem3D* technique = getParticleSystem();
    // An emitter that is itself emitted, or that has no technique, uses its position as it stands,
    // without the technique's scale, rotation or offset.
    if (markedForEmission || !technique) {
        derivedPosition = position;
        return derivedPosition;
    }
    // Scale comes first, then rotation, then the technique's position. Position (1, 0, 0) with
    // scale 2 under an unrotated technique at (5, 0, 0) gives (7, 0, 0). The returned reference is
    // to a member that the next call overwrites, so keep a copy when comparing two results.
    const Vec3 scaled(position.x * emitterScale.x, position.y * emitterScale.y, position.z * emitterScale.z);
    derivedPosition =
        technique->getDerivedPosition() + rotateByQuaternion(technique->getDerivedOrientation(), scaled);
    return derivedPosition;
}

// Loads the countdown for the state the emitter is now in: the duration while enabled, the repeat
// delay while disabled. A countdown whose attribute was never set is not loaded. Random attributes
// are drawn again each time, so successive periods may differ in length.
void PUEmitter::resetTimers()
{
    if (enabled) {
        if (dynDurationSet)
            durationRemain = evaluateDynamicAttribute(dynDuration.get(), elapsedSinceStart(), 0);
        if (durationRemain > 0)
            repeatDelayRemain = 0;
    } else if (dynRepeatDelaySet) {
        repeatDelayRemain = evaluateDynamicAttribute(dynRepeatDelay.get(), elapsedSinceStart(), 0);
    }
}

void PUEmitter::setEnabled(bool isEnabled)
{
    enabled = isEnabled;
    // Only the first call records the starting state. Later switching by the timers therefore does
    // not change what notifyStart goes back to.
    if (!startEnabledSet) {
        startEnabled = isEnabled;
        startEnabledSet = true;
    }
    resetTimers();
}

void PUEmitter::setDynDuration(PUDynamicAttribute* attribute)
{
    // The emitter takes ownership of the attribute. The flag turns on the countdown in
    // calculateRequestedParticles, and the running timer is reloaded at once so that the new
    // duration counts from now.
    replaceDynamicAttribute(dynDuration, attribute);
    dynDurationSet = true;
    resetTimers();
}

void PUEmitter::setDynRepeatDelay(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynRepeatDelay, attribute);
    dynRepeatDelaySet = true;
    resetTimers();
}

void PUEmitter::setDynParticleAllDimensions(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynParticleAllDimensions, attribute);
    // The flag is raised even for a null attribute; initParticleDimensions then skips the uniform
    // size and looks at the separate axes.
    dynParticleAllDimensionsSet = true;
}

void PUEmitter::setDynParticleWidth(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynParticleWidth, attribute);
    dynParticleWidthSet = true;
}

void PUEmitter::setDynParticleHeight(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynParticleHeight, attribute);
    dynParticleHeightSet = true;
}

void PUEmitter::setDynParticleDepth(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynParticleDepth, attribute);
    dynParticleDepthSet = true;
}

void PUEmitter::setParticleDirection(const Vec3& direction)
{
    // The raw copy keeps the length given by the caller, while the working direction is normalised
    // so that velocity alone sets the speed. The up vector has to follow each change, because
    // deviateDirection needs it perpendicular to the direction.
    particleDirection = rawParticleDirection = direction;
    particleDirection.normalize();
    upVector = perpendicularOf(particleDirection);
    upVector.normalize();
}

void PUEmitter::setParticleOrientationRangeStart(const Quaternion& orientation)
{
    particleOrientationRangeStart = orientation;
    // Setting either end turns the range on, and from then on it wins over the single orientation;
    // the other end keeps whatever it held. The colour and texture ranges work the same way.
    particleOrientationRangeSet = true;
}

void PUEmitter::setParticleOrientationRangeEnd(const Quaternion& orientation)
{
    particleOrientationRangeEnd = orientation;
    particleOrientationRangeSet = true;
}

void PUEmitter::setParticleColorRangeStart(const Vec4& color)
{
    particleColorRangeStart = color;
    particleColorRangeSet = true;
}

void PUEmitter::setParticleColorRangeEnd(const Vec4& color)
{
    particleColorRangeEnd = color;
    particleColorRangeSet = true;
}

void PUEmitter::setParticleTextureCoordsRangeStart(unsigned short frame)
{
    particleTextureCoordsRangeStart = frame;
    particleTextureCoordsRangeSet = true;
}

void PUEmitter::setParticleTextureCoordsRangeEnd(unsigned short frame)
{
    particleTextureCoordsRangeEnd = frame;
    particleTextureCoordsRangeSet = true;
}

void PUEmitter::setEmitsName(const std::string& emitted)
{
    emitsName = emitted;
    // The resolved target belonged to the old name. Clearing it makes the next prepare look the
    // new name up.
    emitsEntity = nullptr;
}

void PUEmitter::setForceEmission(bool force)
{
    // The start copies are written too, so a later notifyStart restores this choice with its burst
    // still to come.
    forceEmission = startForceEmission = force;
    forceEmissionExecuted = startForceEmissionExecuted = false;
}

void PUEmitter::notifyStart()
{
    forceEmission = startForceEmission;
    forceEmissionExecuted = startForceEmissionExecuted;
    // The counters are cleared before setEnabled, which loads the proper countdown through
    // resetTimers. Clearing them afterwards would wipe the duration just loaded.
    emissionRemainder = 0;
    durationRemain = 0;
    repeatDelayRemain = 0;
    setEnabled(startEnabled);
}

void PUEmitter::unPrepare()
{
    // The current mode becomes the one for the next start, and the burst is marked as not yet
    // fired, so a forced emitter can emit again.
    startForceEmission = forceEmission;
    forceEmissionExecuted = false;
    startForceEmissionExecuted = false;
}

void PUEmitter::prepare()
{
    PUParticleSystem3D* technique = getParticleSystem();
    // The name is resolved only while no target is held. If nothing matches, the target stays null
    // and the next prepare tries again.
    if (technique && !emitsEntity && !emitsName.empty()) {
        if (emitsType == PUParticle3D::TECHNIQUE) {
            // A technique to emit is sought among the children of the parent system, and the first
            // one with the name wins. An emitter to emit is sought inside this emitter's own
            // technique.
            if (PUParticleSystem3D* root = technique->getParentParticleSystem()) {
                const auto children = root->getChildren();
                for (Node* child : children) {
                    auto* candidate = dynamic_cast<PUParticleSystem3D*>(child);
                    if (candidate && candidate->getName() == emitsName) {
                        candidate->setMarkedForEmission(true);
                        emitsEntity = candidate;
                        break;
                    }
                }
            }
        } else if (emitsType == PUParticle3D::EMITTER) {
            PUEmitter* emitter = technique->getEmitter(emitsName);
            // An emitter naming itself is refused, so it is not marked as its own particle.
            if (emitter && emitter != this) {
                emitter->markedForEmission = true;
                emitsEntity = emitter;
            }
        }
    }
    // Gives postUpdateEmitter a starting point; otherwise the first difference would be measured
    // from a stale position.
    latestPosition = getDerivedPosition();
}

void PUEmitter::postUpdateEmitter(float)
{
    // Taken by value, since getDerivedPosition returns a reference to a member. The difference is
    // the emitter's movement since the last update or prepare.
    const Vec3 derived = getDerivedPosition();
    latestPositionDiff = derived - latestPosition;
    latestPosition = derived;
}

// Call once per frame, since it advances the timers and the remainder as well as returning the
// count.
unsigned short PUEmitter::calculateRequestedParticles(float deltaTime)
{
    if (!enabled) {
        if (dynRepeatDelaySet) {
            repeatDelayRemain -= deltaTime;
            // Re-enabling loads the next duration, but this call still returns 0, so emission
            // resumes on the following call. Without a repeat delay a disabled emitter stays off
            // until something enables it.
            if (repeatDelayRemain <= 0)
                setEnabled(true);
        }
        return 0;
    }
    unsigned requested = 0;
    if (dynEmissionRate) {
        const float rate = dynEmissionRate->getValue(elapsedSinceStart());
        // In forced mode the rate is a number of particles released in one burst, not a number per
        // second, and deltaTime plays no part.
        if (forceEmission) {
            if (!forceEmissionExecuted) {
                requested = wholeCount(rate);
                forceEmissionExecuted = true;
            }
        } else {
            // The fraction carries over, so slow rates still emit. At rate 10 and steps of 0.25
            // the first call has 2.5, emits 2 and keeps 0.5; the next has 3.0 and emits 3.
            // Anything above the 65535 cap also stays for later calls.
            emissionRemainder += rate * deltaTime;
            // A NaN or infinite rate would stick in the remainder for good.
            if (!std::isfinite(emissionRemainder))
                emissionRemainder = 0;
            requested = wholeCount(emissionRemainder);
        }
        emissionRemainder -= static_cast<float>(requested);
    }
    // The duration is checked after counting, so the frame in which it runs out still emits its
    // share. Disabling then loads the repeat delay, if one is set.
    if (dynDurationSet) {
        durationRemain -= deltaTime;
        if (durationRemain <= 0)
            setEnabled(false);
    }
    return static_cast<unsigned short>(requested);
}

float PUEmitter::computeDeviationAngle()
{
    // The attribute is in degrees and the result in radians. A fixed angle is only the widest tilt
    // and is scaled by a random draw: 20 degrees with a draw of 0.5 gives 10 degrees, about 0.175
    // radians. Other kinds are used exactly as evaluated.
    float angle = evaluateDynamicAttribute(dynAngle.get(), elapsedSinceStart(), 0) * 0.017453292f;
    if (dynAngle && dynAngle->getType() == PUDynamicAttribute::TYPE_FIXED)
        angle *= puUnitRandom();
    return angle;
}

void PUEmitter::initParticlePosition(PUParticle3D* particle)
{
    particle->position = particle->emissionPosition = particle->latestPosition = getDerivedPosition();
}

void PUEmitter::initParticleDirection(PUParticle3D* particle)
{
    const float angle = computeDeviationAngle();
    particle->direction =
        angle != 0 ? deviateDirection(particleDirection, angle, upVector) : particleDirection;
    particle->emissionDirection = particle->direction;
    // Measured before the velocity is applied. initParticleVelocity records the scaled length
    // separately.
    particle->emissionDirectionLength = particle->direction.length();
}

void PUEmitter::initParticleVelocity(PUParticle3D* particle)
{
    const float velocity = evaluateDynamicAttribute(dynVelocity.get(), elapsedSinceStart(), 1);
    // Multiplies the direction in place, so it must run once, after initParticleDirection. A unit
    // direction at velocity 100 ends with a scaled length of 100.
    particle->direction *= velocity;
    particle->emissionVelocity = velocity;
    particle->emissionScaledDirectionLength = particle->direction.length();
}

void PUEmitter::initParticleOrientation(PUParticle3D* particle)
{
    // One draw serves the whole quaternion, so the result lies between the two ends.
    if (particleOrientationRangeSet)
        Quaternion::lerp(particleOrientationRangeStart, particleOrientationRangeEnd, puUnitRandom(),
                         &particle->orientation);
    else
        particle->orientation = particleOrientation;
    particle->emissionOrientation = particle->orientation;
}

void PUEmitter::initParticleMass(PUParticle3D* particle)
{
    particle->mass = evaluateDynamicAttribute(dynParticleMass.get(), elapsedSinceStart(), 1);
}

void PUEmitter::initParticleColor(PUParticle3D* particle)
{
    if (particleColorRangeSet) {
        // Each channel has its own draw, so a range from black to white yields tinted colours, not
        // just greys. The ends may come in either order: 0.8 to 0.2 with a draw of 0.5 gives 0.5.
        auto between = [](float start, float end) {
            const float e = puEngineRandom();
            return start < end ? start + (end - start) * e : end + (start - end) * e;
        };
        particle->color.x = between(particleColorRangeStart.x, particleColorRangeEnd.x);
        particle->color.y = between(particleColorRangeStart.y, particleColorRangeEnd.y);
        particle->color.z = between(particleColorRangeStart.z, particleColorRangeEnd.z);
        particle->color.w = between(particleColorRangeStart.w, particleColorRangeEnd.w);
    } else {
        particle->color = particleColor;
    }
    particle->emissionColor = particle->color;
}

void PUEmitter::initParticleTextureCoords(PUParticle3D* particle)
{
    if (particleTextureCoordsRangeSet) {
        const float start = particleTextureCoordsRangeStart;
        const float end = particleTextureCoordsRangeEnd;
        // The extra 0.999 gives the last frame a nearly equal share once the fraction is cut off.
        // For frames 0 to 3 the value runs from 0 to 3.999, and even a draw of exactly 1 yields 3,
        // not 4.
        const float frame = start + ((end + 0.999f) - start) * puEngineRandom();
        // A start above the end walks the range backwards; a frame below 0 is held at 0.
        particle->textureFrame = frame > 0 ? static_cast<uint16_t>(frame) : 0;
    } else {
        particle->textureFrame = particleTextureCoords;
    }
}

float PUEmitter::calculateTotalTimeToLive(PUParticle3D*)
{
    // The fallback of 10 applies only when the slot is empty; the constructor's default lifetime
    // is 3.
    return evaluateDynamicAttribute(dynTotalTimeToLive.get(), elapsedSinceStart(), 10);
}

void PUEmitter::initParticleDimensions(PUParticle3D* particle)
{
    const float t = elapsedSinceStart();
    const Vec3& s = emitterScale;
    // A uniform size takes precedence over the separate axes. It is evaluated once, so a random
    // attribute gives the same value on all three axes before the emitter's scale is applied.
    if (dynParticleAllDimensionsSet && dynParticleAllDimensions) {
        const float v = evaluateDynamicAttribute(dynParticleAllDimensions.get(), t, 0);
        particle->setOwnDimensions(v * s.x, v * s.y, v * s.z);
        return;
    }
    // With no size configured, the technique's defaults are used, scaled by the emitter. The
    // fields are written directly here, so the bounding radius has to be recalculated afterwards.
    if (!dynParticleAllDimensionsSet && !dynParticleWidthSet && !dynParticleHeightSet &&
        !dynParticleDepthSet) {
        if (PUParticleSystem3D* technique = getParticleSystem()) {
            particle->width = s.x * technique->getDefaultWidth();
            particle->height = s.y * technique->getDefaultHeight();
            particle->depth = s.z * technique->getDefaultDepth();
        }
        particle->calculateBoundingSphereRadius();
        return;
    }
    // Reached when the uniform flag is set but its attribute is null: the particle keeps the
    // dimensions it had.
    if (!dynParticleWidthSet && !dynParticleHeightSet && !dynParticleDepthSet)
        return;
    // Once one axis is set, each axis left unset becomes 0 rather than the technique's default.
    const float w = dynParticleWidthSet ? evaluateDynamicAttribute(dynParticleWidth.get(), t, 0) : 0;
    const float h = dynParticleHeightSet ? evaluateDynamicAttribute(dynParticleHeight.get(), t, 0) : 0;
    const float d = dynParticleDepthSet ? evaluateDynamicAttribute(dynParticleDepth.get(), t, 0) : 0;
    particle->setOwnDimensions(w * s.x, h * s.y, d * s.z);
}

void PUEmitter::initParticleForEmission(PUParticle3D* particle)
{
    // The order matters for direction and velocity, since the second scales what the first wrote.
    // The rest fill separate fields from the emitter's settings, and the lifetime is evaluated
    // once so that the total and the remaining time start equal.
    particle->parentEmitter = this;
    initParticlePosition(particle);
    initParticleDirection(particle);
    initParticleVelocity(particle);
    initParticleOrientation(particle);
    initParticleMass(particle);
    initParticleColor(particle);
    initParticleTextureCoords(particle);
    particle->totalTimeToLive = particle->timeToLive = calculateTotalTimeToLive(particle);
    initParticleDimensions(particle);
}

void PUEmitter::copyAttributesTo(PUEmitter* emitter)
{
    emitter->name = name;
    emitter->emitterType = emitterType;
    emitter->emitsName = emitsName;
    // The copy does not inherit the resolved target; its own prepare looks the name up again.
    emitter->emitsEntity = nullptr;
    emitter->emitsType = emitsType;
    emitter->position = position;
    // Assigned directly rather than through setEnabled, which could record a start state and
    // reload timers before the attributes are in place.
    emitter->enabled = enabled;
    emitter->startEnabled = startEnabled;
    emitter->startEnabledSet = startEnabledSet;
    emitter->particleDirection = particleDirection;
    emitter->rawParticleDirection = rawParticleDirection;
    emitter->particleOrientation = particleOrientation;
    emitter->particleOrientationRangeStart = particleOrientationRangeStart;
    emitter->particleOrientationRangeEnd = particleOrientationRangeEnd;
    emitter->particleOrientationRangeSet = particleOrientationRangeSet;
    emitter->markedForEmission = markedForEmission;
    emitter->particleSystem = particleSystem;
    emitter->autoDirection = autoDirection;
    emitter->forceEmission = emitter->startForceEmission = forceEmission;
    // The copy's burst counts as unfired even when the source has already emitted its own.
    emitter->forceEmissionExecuted = emitter->startForceEmissionExecuted = false;
    emitter->dynDurationSet = dynDurationSet;
    emitter->dynRepeatDelaySet = dynRepeatDelaySet;
    emitter->dynParticleAllDimensionsSet = dynParticleAllDimensionsSet;
    emitter->dynParticleWidthSet = dynParticleWidthSet;
    emitter->dynParticleHeightSet = dynParticleHeightSet;
    emitter->dynParticleDepthSet = dynParticleDepthSet;
    emitter->emitterScale = emitterScale;
    emitter->particleColor = particleColor;
    emitter->particleColorRangeStart = particleColorRangeStart;
    emitter->particleColorRangeEnd = particleColorRangeEnd;
    emitter->particleColorRangeSet = particleColorRangeSet;
    emitter->particleTextureCoords = particleTextureCoords;
    emitter->particleTextureCoordsRangeStart = particleTextureCoordsRangeStart;
    emitter->particleTextureCoordsRangeEnd = particleTextureCoordsRangeEnd;
    emitter->particleTextureCoordsRangeSet = particleTextureCoordsRangeSet;
    emitter->keepLocal = keepLocal;

    // Attributes are cloned because each emitter owns its own; sharing a pointer would delete it
    // twice. A null source slot empties the target's slot as well.
    emitter->setDynEmissionRate(cloneDynamicAttribute(dynEmissionRate.get()));
    emitter->setDynTotalTimeToLive(cloneDynamicAttribute(dynTotalTimeToLive.get()));
    emitter->setDynVelocity(cloneDynamicAttribute(dynVelocity.get()));
    // The setter raises the flag, so calling it for an unset duration would start a countdown the
    // source does not have. It also reloads the timers, which read the enabled state and the
    // particle system, so those must be copied before this point.
    if (dynDurationSet)
        emitter->setDynDuration(cloneDynamicAttribute(dynDuration.get()));
    if (dynRepeatDelaySet)
        emitter->setDynRepeatDelay(cloneDynamicAttribute(dynRepeatDelay.get()));
    emitter->setDynParticleMass(cloneDynamicAttribute(dynParticleMass.get()));
    emitter->setDynAngle(cloneDynamicAttribute(dynAngle.get()));
    // As with the timers, an unset size is skipped so that the copy still falls back to the
    // technique's default dimensions.
    if (dynParticleAllDimensionsSet)
        emitter->setDynParticleAllDimensions(cloneDynamicAttribute(dynParticleAllDimensions.get()));
    if (dynParticleWidthSet)
        emitter->setDynParticleWidth(cloneDynamicAttribute(dynParticleWidth.get()));
    if (dynParticleHeightSet)
        emitter->setDynParticleHeight(cloneDynamicAttribute(dynParticleHeight.get()));
    if (dynParticleDepthSet)
        emitter->setDynParticleDepth(cloneDynamicAttribute(dynParticleDepth.get()));
}

} // namespace engine
