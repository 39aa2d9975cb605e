// The force affectors (linear, sine, gravity, jet, vortex) with the translators of their keywords.
#include "particles3d/PUForceAffectors.h"

#include <cmath>

#include "foundation/math/Mat4.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// ---- [base force] -------------------------------------------------------------------------------

void PUBaseForceAffector::copyAttributesTo(PUAffector* affector)
{
    // The base copies its own fields first, and each override further down keeps this order. The
    // cast that follows is unchecked, so the target must really be a force affector.
    PUAffector::copyAttributesTo(affector);
    auto* force = static_cast<PUBaseForceAffector*>(affector);
    force->forceVector = forceVector;
    force->forceApplication = forceApplication;
}

// ---- [linear force] -----------------------------------------------------------------------------

PULinearForceAffector* PULinearForceAffector::create()
{
    return createAutoreleased<PULinearForceAffector>();
}

PULinearForceAffector* PULinearForceAffector::clone()
{
    return puCloneOf(this);
}

// Scales the force by the time step once, so that the particle updates that follow share the
// result. With a force of (0, 10, 0) and a step of 0.1, each added change is (0, 1, 0) before the
// specialisation factor.
void PULinearForceAffector::preUpdateAffector(float deltaTime)
{
    scaledVector = forceVector * deltaTime;
}

// Adding accumulates the force prepared by preUpdateAffector. Averaging uses the unscaled
// forceVector instead, so neither the time step nor the specialisation factor plays a part: a
// direction of (0, 2, 0) under a force of (0, 10, 0) becomes (0, 6, 0), then (0, 8, 0), closing
// half the gap on each call.
void PULinearForceAffector::updatePUAffector(PUParticle3D* particle, float)
{
    if (forceApplication == FORCE_ADD)
        particle->direction += scaledVector * calculateAffectSpecialisationFactor(particle);
    else
        particle->direction = (forceVector + particle->direction) * 0.5f;
}

// ---- [sine force] -------------------------------------------------------------------------------

PUSineForceAffector* PUSineForceAffector::create()
{
    return createAutoreleased<PUSineForceAffector>();
}

PUSineForceAffector* PUSineForceAffector::clone()
{
    return puCloneOf(this);
}

// The running frequency changes here only when the new minimum lies above the current maximum.
// With a maximum of 1, setting a minimum of 3 makes the frequency 3 at once; with a maximum of 5
// it stays as it was.
void PUSineForceAffector::setFrequencyMin(float value)
{
    frequencyMin = value;
    if (frequencyMax < value)
        frequency = value;
}

// Unlike the minimum, the maximum becomes the running frequency at once, and it stays so until the
// first full cycle ends and a new one is drawn.
void PUSineForceAffector::setFrequencyMax(float value)
{
    frequencyMax = value;
    frequency = value;
}

// Advances the shared phase once per step and derives from it the force that the additive mode
// applies. The sign follows the sine, so the force pushes along forceVector in the first half of a
// cycle and against it in the second.
void PUSineForceAffector::preUpdateAffector(float deltaTime)
{
    angle += deltaTime * frequency;
    scaledVector = forceVector * (deltaTime * static_cast<float>(std::sin(static_cast<double>(angle))));
    // The phase is tested after the force is computed, so the step that passes a full turn still
    // uses its own angle. The excess is dropped, not carried over: 6.2 plus 0.2 gives 6.4, which
    // is beyond 6.283 and restarts at 0.
    if (static_cast<double>(angle) > 6.283185307179586) {
        angle = 0;
        // A new frequency is drawn only between cycles, so the wave doesn't jump midway. With
        // limits of 1 and 3, a draw of 0.5 gives 2; equal limits keep the present frequency.
        if (frequencyMin != frequencyMax)
            frequency = frequencyMin + (frequencyMax - frequencyMin) * puEngineRandom();
    }
}

void PUSineForceAffector::updatePUAffector(PUParticle3D* particle, float)
{
    if (forceApplication == FORCE_ADD)
        particle->direction += scaledVector;
    else
        particle->direction = (forceVector + particle->direction) * 0.5f;
}

void PUSineForceAffector::copyAttributesTo(PUAffector* affector)
{
    PUBaseForceAffector::copyAttributesTo(affector);
    auto* sine = static_cast<PUSineForceAffector*>(affector);
    // The phase and running frequency are copied along with the limits, so the copy continues from
    // the same point of the wave.
    sine->angle = angle;
    sine->frequencyMin = frequencyMin;
    sine->frequencyMax = frequencyMax;
    sine->frequency = frequency;
}

// ---- [gravity] ----------------------------------------------------------------------------------

PUGravityAffector* PUGravityAffector::create()
{
    return createAutoreleased<PUGravityAffector>();
}

PUGravityAffector* PUGravityAffector::clone()
{
    return puCloneOf(this);
}

void PUGravityAffector::preUpdateAffector(float)
{
    // The return value is not needed here: updatePUAffector reads the derivedPosition member,
    // which has to be current before the particles are visited.
    getDerivedPosition();
}

void PUGravityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const Vec3 d = derivedPosition - particle->position;
    const float l2 = d.dot(d);
    // A particle exactly at the centre has no direction of pull, and dividing by l2 would fail.
    // Written as a negation, the test also turns away a NaN distance.
    if (!(l2 > 0))
        return;
    PUParticleSystem3D* system = getParticleSystem();
    const float s = system ? system->getParticleSystemScaleVelocity() : 1.0f;
    // The offset d is not normalised, so its length cancels one power of the distance. If scale,
    // gravity and both masses multiply to 8 at distance 2, k is 8 / 4 = 2 and the pull is 2 * 2 =
    // 4 per second, before the specialisation factor.
    const float k = ((s * gravity) * particle->mass) * mass / l2;
    particle->direction += d * (k * deltaTime * calculateAffectSpecialisationFactor(particle));
}

void PUGravityAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    static_cast<PUGravityAffector*>(affector)->gravity = gravity;
}

// ---- [jet] --------------------------------------------------------------------------------------

PUJetAffector* PUJetAffector::create()
{
    return createAutoreleased<PUJetAffector>();
}

// Starts with a fixed acceleration of 1, so there is an attribute to evaluate even if the script
// sets none.
PUJetAffector::PUJetAffector() : dynAcceleration(makeFixedAttribute(1.0f)) {}

PUJetAffector* PUJetAffector::clone()
{
    return puCloneOf(this);
}

void PUJetAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // The acceleration is looked up by the particle's timeFraction, so a varying attribute can
    // give particles of different ages different thrust within one step.
    scaledAcceleration =
        deltaTime * evaluateDynamicAttribute(dynAcceleration.get(), particle->timeFraction, 0);
    // Scaling a zero direction would leave it zero, so a particle at rest is started along its
    // emission direction. A moving one grows in proportion to its speed: (0, 3, 0) with a scaled
    // acceleration of 0.5 becomes (0, 4.5, 0).
    if (particle->direction == Vec3())
        particle->direction += particle->emissionDirection * scaledAcceleration;
    else
        particle->direction += particle->direction * scaledAcceleration;
}

void PUJetAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* jet = static_cast<PUJetAffector*>(affector);
    // The target receives its own clone of the attribute, so later changes to one affector don't
    // reach the other. Copying onto itself needs no replacement.
    if (jet != this)
        jet->setDynAcceleration(cloneDynamicAttribute(dynAcceleration.get()));
}

// ---- [vortex] -----------------------------------------------------------------------------------

PUVortexAffector* PUVortexAffector::create()
{
    return createAutoreleased<PUVortexAffector>();
}

PUVortexAffector::PUVortexAffector() : dynRotationSpeed(makeFixedAttribute(1.0f)) {}

PUVortexAffector* PUVortexAffector::clone()
{
    return puCloneOf(this);
}

// Builds the one rotation that all particles share in this step, then refreshes the centre they
// turn about. It must run before updatePUAffector, which reads both.
void PUVortexAffector::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    // Without a system there is no running time nor turn: the speed at time 0 about the axis as set.
    const Vec3 axis =
        system ? rotateByQuaternion(system->getDerivedOrientation(), rotationVector) : rotationVector;
    // The speed follows the running time of the system, not the age of a particle, as one rotation
    // serves them all.
    const float speed = evaluateDynamicAttribute(dynRotationSpeed.get(),
                                                 system ? system->getTimeElapsedSinceStart() : 0.0f, 0);
    // A zero axis defines no rotation, so the default quaternion is used and the particles keep
    // their places. Otherwise a step of 0.02 at speed 1.5 turns them by 0.03.
    if (axis.lengthSquared() > 0)
        Quaternion::createFromAxisAngle(axis, deltaTime * speed, &rotation);
    else
        rotation = Quaternion();
    getDerivedPosition();
}

void PUVortexAffector::updatePUAffector(PUParticle3D* particle, float)
{
    if (particle->frozen)
        return;
    // The rotation acts about the origin, so the centre is subtracted first and added back
    // afterwards. For a quarter turn about z with centre (1, 0, 0), a particle at (3, 0, 0) has
    // offset (2, 0, 0), which turns to (0, 2, 0) and lands at (1, 2, 0).
    particle->position = rotateByQuaternion(rotation, particle->position - derivedPosition) + derivedPosition;
    // The direction is a vector, not a point, so it turns without the centre. Left unturned, it
    // would carry the particle off the circle.
    particle->direction = rotateByQuaternion(rotation, particle->direction);
    Quaternion turned;
    // The step's rotation is the left factor, so it is applied on top of the orientation the
    // particle already has.
    Quaternion::multiply(rotation, particle->orientation, &turned);
    particle->orientation = turned;
}

void PUVortexAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* vortex = static_cast<PUVortexAffector*>(affector);
    vortex->rotation = rotation;
    vortex->rotationVector = rotationVector;
    if (vortex != this)
        vortex->setRotationSpeed(cloneDynamicAttribute(dynRotationSpeed.get()));
}

// ---- [translators] ------------------------------------------------------------------------------

bool PUBaseForceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // Returns true only when a keyword was recognised and its value stored. A value that can't be
    // read returns false and leaves the affector unchanged.
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* force = affectorOf<PUBaseForceAffector>(node);
    if (!property || !force)
        return false;
    if (isNamed(property, "force_vector", "force_aff_vector")) {
        Vec3 value;
        if (!readVec3Property(this, compiler, property, &value))
            return false;
        force->setForceVector(value);
        return true;
    }
    if (isNamed(property, "force_application", "force_aff_application")) {
        std::string word;
        if (!validateProperty(compiler, property, property->name, VALUE_STRING) ||
            !readString(property->values.front(), &word))
            return false;
        // Only these two words are accepted; another one is refused and the earlier mode stays.
        if (word == "add")
            force->setForceApplication(PUBaseForceAffector::FORCE_ADD);
        else if (word == "average")
            force->setForceApplication(PUBaseForceAffector::FORCE_AVERAGE);
        else
            return false;
        return true;
    }
    return false;
}

bool PULinearForceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // A temporary is enough, since the base translator finds the affector through the node.
    PUBaseForceAffectorTranslator base;
    return base.translateChildProperty(compiler, node);
}

bool PUSineForceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* sine = affectorOf<PUSineForceAffector>(node);
    if (!property || !sine)
        return false;
    float value = 0;
    if (isNamed(property, "min_frequency", "sinef_aff_frequency_min")) {
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        sine->setFrequencyMin(value);
        return true;
    }
    if (isNamed(property, "max_frequency", "sinef_aff_frequency_max")) {
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        sine->setFrequencyMax(value);
        return true;
    }
    // Keywords that are not about frequency go to the base translator, which reads the force
    // vector and its application.
    PUBaseForceAffectorTranslator base;
    return base.translateChildProperty(compiler, node);
}

bool PUGravityAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* gravity = affectorOf<PUGravityAffector>(node);
    float value = 0;
    if (!property || !gravity || property->name != "gravity" ||
        !readRealProperty(this, compiler, property, &value))
        return false;
    gravity->setGravity(value);
    return true;
}

bool PUJetAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* jet = affectorOf<PUJetAffector>(node);
    float value = 0;
    if (!property || !jet || !isNamed(property, "acceleration", "jet_aff_accel") ||
        !readRealProperty(this, compiler, property, &value))
        return false;
    // A plain number is wrapped in a fixed attribute, so updatePUAffector evaluates both script
    // forms in the same way.
    jet->setDynAcceleration(makeFixedAttribute(value));
    return true;
}

// Handles the block form of the acceleration, where the keyword opens an object describing a
// dynamic attribute instead of carrying one number.
bool PUJetAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* jet = affectorOf<PUJetAffector>(node);
    if (!jet || node->type != ANODE_OBJECT)
        return false;
    const std::string& cls = static_cast<PUObjectAbstractNode*>(node)->cls;
    if (cls != "acceleration" && cls != "jet_aff_accel")
        return false;
    // If no attribute comes back, the present acceleration stays, yet the object still counts as
    // handled because its keyword was recognised.
    if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, node))
        jet->setDynAcceleration(attribute);
    return true;
}

bool PUVortexAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* vortex = affectorOf<PUVortexAffector>(node);
    if (!property || !vortex)
        return false;
    if (isNamed(property, "rotation_axis", "vortex_aff_vector")) {
        Vec3 value;
        if (!readVec3Property(this, compiler, property, &value))
            return false;
        // The axis is stored as given, in the system's own space; preUpdateAffector turns it by
        // the system's orientation at each step.
        vortex->setRotationVector(value);
        return true;
    }
    if (isNamed(property, "rotation_speed", "vortex_aff_speed")) {
        float value = 0;
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        vortex->setRotationSpeed(makeFixedAttribute(value));
        return true;
    }
    return false;
}

// The block form of the rotation speed, the counterpart of the single number read in
// translateChildProperty. Whichever comes later in the script replaces the earlier one.
bool PUVortexAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* vortex = affectorOf<PUVortexAffector>(node);
    if (!vortex || node->type != ANODE_OBJECT)
        return false;
    const std::string& cls = static_cast<PUObjectAbstractNode*>(node)->cls;
    if (cls != "rotation_speed" && cls != "vortex_aff_speed")
        return false;
    if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, node))
        vortex->setRotationSpeed(attribute);
    return true;
}

} // namespace engine
