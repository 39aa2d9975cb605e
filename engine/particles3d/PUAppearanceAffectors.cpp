// The appearance affectors (colour, scale, scale velocity, geometry rotation, texture animation and
// texture rotation) with the translators of their keywords.
//
// Sections: [Colour] [Scale] [Scale velocity] [Geometry rotator] [Texture animator]
// [Texture rotator] [Translators]
#include "particles3d/PUAppearanceAffectors.h"

#include <cmath>
#include <iterator>
#include <new>

#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// ---- [Colour] -----------------------------------------------------------------------------------

PUColorAffector* PUColorAffector::create()
{
    return createAutoreleased<PUColorAffector>();
}

PUColorAffector* PUColorAffector::clone()
{
    return puCloneOf(this);
}

// Sets the colour for one point of a particle's life, from 0 at its start to 1 at its end. The map
// keeps the points sorted by time, which the walk in updatePUAffector relies on.
void PUColorAffector::addColor(float timeFraction, const Vec4& color)
{
    // A NaN time has no place in an ordered map.
    if (std::isnan(timeFraction))
        return;
    // A colour part that is no number ("nan" and "inf" read as numbers) would spread through
    // every blend and product; it counts as a part that did not read.
    auto part = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    // The limit applies to new times only: when the map is full, a time already in it can still
    // get another colour, while a new time is dropped.
    if (colorMap.size() < kMaxColourEntries || colorMap.count(timeFraction))
        colorMap[timeFraction] = Vec4(part(color.x), part(color.y), part(color.z), part(color.w));
}

// Finds the two entries around the particle's age and blends between them. With nothing in the map
// the particle keeps its colour.
void PUColorAffector::updatePUAffector(PUParticle3D* particle, float)
{
    if (colorMap.empty())
        return;
    // A particle without a lifetime is at its start, not at a fraction of nothing.
    const float total = particle->totalTimeToLive;
    // This is the part of the life already used up: a total of 4 seconds with 3 left gives 0.25.
    const float t = total > 0 ? (total - particle->timeToLive) / total : 0.0f;
    // The chosen entry is the last whose time is not greater than t, or the first when even that
    // one is; `next` follows it. One forward walk over the few entries a map holds.
    auto chosen = colorMap.begin();
    auto next = std::next(chosen);
    if (!(t < chosen->first)) {
        while (next != colorMap.end() && !(t < next->first)) {
            chosen = next;
            ++next;
        }
    }
    Vec4 colour;
    // No later entry means that the age is at or past the last one, or that the map has a single
    // entry; its colour is then held unblended.
    if (next == colorMap.end()) {
        colour = chosen->second;
    } else {
        // The divisor cannot be 0, since two keys of a map differ. With entries at 0 and 0.5, an
        // age of 0.25 gives f = 0.5, halfway between the two colours.
        const float f = (t - chosen->first) / (next->first - chosen->first);
        colour = chosen->second + (next->second - chosen->second) * f;
    }
    // Multiplying starts from the colour the particle was emitted with, not from its present one;
    // otherwise the product would be applied again on each update and the colour would run away.
    if (colorOperation == COLOR_OPERATION_SET)
        particle->color = colour;
    else
        particle->color = Vec4(particle->emissionColor.x * colour.x, particle->emissionColor.y * colour.y,
                               particle->emissionColor.z * colour.z, particle->emissionColor.w * colour.w);
}

void PUColorAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // The cast is unchecked, so the target must be of the same kind. This holds for each
    // copyAttributesTo below as well.
    auto* colour = static_cast<PUColorAffector*>(affector);
    colour->colorMap = colorMap;
    colour->colorOperation = colorOperation;
}

// ---- [Scale] ------------------------------------------------------------------------------------

PUScaleAffector* PUScaleAffector::create()
{
    return createAutoreleased<PUScaleAffector>();
}

// The attributes start as a fixed 1 so that there is something to evaluate, but they have no
// effect until a setter raises the matching Set flag.
PUScaleAffector::PUScaleAffector()
    : dynScaleX(makeFixedAttribute(1)), dynScaleY(makeFixedAttribute(1)), dynScaleZ(makeFixedAttribute(1)),
      dynScaleXYZ(makeFixedAttribute(1))
{
}

PUScaleAffector* PUScaleAffector::clone()
{
    return puCloneOf(this);
}

void PUScaleAffector::setDynScaleX(PUDynamicAttribute* attribute)
{
    // The attribute already held is replaced. The flag must be raised too, because the update
    // looks at the flags and not at the pointers.
    replaceDynamicAttribute(dynScaleX, attribute);
    dynScaleXSet = true;
}

void PUScaleAffector::setDynScaleY(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleY, attribute);
    dynScaleYSet = true;
}

void PUScaleAffector::setDynScaleZ(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleZ, attribute);
    dynScaleZSet = true;
}

void PUScaleAffector::setDynScaleXYZ(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleXYZ, attribute);
    // Once this flag is up, the settings for the single axes are no longer looked at.
    dynScaleXYZSet = true;
}

// Evaluates a scale curve at the seconds since the system started or at the particle's
// timeFraction, as sinceStartSystem says. When there is no system to ask, the particle's own time
// is used. The result is a rate per second, which the caller multiplies by the frame time.
float PUScaleAffector::calculateScale(PUDynamicAttribute* attribute, const PUParticle3D* particle) const
{
    if (!particle)
        return 0;
    PUParticleSystem3D* system = getParticleSystem();
    const float x = sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
    return evaluateDynamicAttribute(attribute, x, 0);
}

// Adds growth to the particle's present size, so the effect builds up from update to update. One
// curve for all axes takes precedence over the curves of single axes.
void PUScaleAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // Zero stands for an axis without a curve, and it passes through the check at the end as
    // "leave this dimension alone".
    float width = 0, height = 0, depth = 0;
    if (dynScaleXYZSet) {
        // With a curve value of 2, a frame of 0.5 seconds and a factor of 1, s is 1; a width of 10
        // then becomes 11 at an affectorScale.x of 1. The age-dependent factor enters in this
        // branch only.
        const float s = calculateScale(dynScaleXYZ.get(), particle) * deltaTime *
                        calculateAffectSpecialisationFactor(particle);
        width = particle->width + affectorScale.x * s;
        height = particle->height + affectorScale.y * s;
        depth = particle->depth + affectorScale.z * s;
    } else {
        // The axes are independent: with just an x curve, height and depth stay 0 here and the
        // particle keeps both.
        if (dynScaleXSet)
            width =
                particle->width + affectorScale.x * (calculateScale(dynScaleX.get(), particle) * deltaTime);
        if (dynScaleYSet)
            height =
                particle->height + affectorScale.y * (calculateScale(dynScaleY.get(), particle) * deltaTime);
        if (dynScaleZSet)
            depth =
                particle->depth + affectorScale.z * (calculateScale(dynScaleZ.get(), particle) * deltaTime);
    }
    // Not greater than 0 (NaN included) keeps the dimension as it was.
    auto positive = [](float v) { return v > 0 ? v : 0.0f; };
    particle->setOwnDimensions(positive(width), positive(height), positive(depth));
}

void PUScaleAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* scale = static_cast<PUScaleAffector*>(affector);
    if (scale == this)
        return;
    // The curves are cloned so that the two affectors do not share one attribute. The setters are
    // avoided here because they would raise the Set flags for curves that are still the defaults;
    // the flags are copied as they are instead.
    replaceDynamicAttribute(scale->dynScaleX, cloneDynamicAttribute(dynScaleX.get()));
    replaceDynamicAttribute(scale->dynScaleY, cloneDynamicAttribute(dynScaleY.get()));
    replaceDynamicAttribute(scale->dynScaleZ, cloneDynamicAttribute(dynScaleZ.get()));
    replaceDynamicAttribute(scale->dynScaleXYZ, cloneDynamicAttribute(dynScaleXYZ.get()));
    scale->dynScaleXSet = dynScaleXSet;
    scale->dynScaleYSet = dynScaleYSet;
    scale->dynScaleZSet = dynScaleZSet;
    scale->dynScaleXYZSet = dynScaleXYZSet;
    scale->sinceStartSystem = sinceStartSystem;
}

// ---- [Scale velocity] ---------------------------------------------------------------------------

PUScaleVelocityAffector* PUScaleVelocityAffector::create()
{
    return createAutoreleased<PUScaleVelocityAffector>();
}

// Unlike the scale curves this one has no Set flag, so the default of 1 already speeds particles
// up.
PUScaleVelocityAffector::PUScaleVelocityAffector() : dynScaleVelocity(makeFixedAttribute(1)) {}

PUScaleVelocityAffector* PUScaleVelocityAffector::clone()
{
    return puCloneOf(this);
}

// Changes the length of the particle's direction by a fixed amount per second while keeping its
// line. The curve is read at the system's running time or at the particle's timeFraction, as in
// PUScaleAffector.
void PUScaleVelocityAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    const float x = sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
    const float s = evaluateDynamicAttribute(dynScaleVelocity.get(), x, 0);
    const Vec3 old = particle->direction;
    const float length = old.length();
    // A particle at rest has no heading to speed up along.
    if (!(length > 0))
        return;
    // Dividing by the length makes the change independent of the present speed. For (3, 4, 0), of
    // length 5, a rate of 10 over 0.1 seconds adds (0.6, 0.8, 0) and gives a length of 6.
    const Vec3 changed = old + old * (deltaTime * s / length);
    // A negative rate can carry the vector through zero: (3, 4, 0) with a change of -6 would
    // become (-0.6, -0.8, 0). With stopAtFlip such a step is left out entirely, so the particle
    // keeps the speed it had before it. A component that lands exactly on 0 is no flip.
    if (stopAtFlip) {
        auto flips = [](float before, float after) {
            return (after > 0 && before < 0) || (after < 0 && before > 0);
        };
        if (flips(old.x, changed.x) || flips(old.y, changed.y) || flips(old.z, changed.z))
            return;
    }
    particle->direction = changed;
}

void PUScaleVelocityAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* scale = static_cast<PUScaleVelocityAffector*>(affector);
    if (scale == this)
        return;
    // The clone gives the copy a curve of its own. The guard above spares an affector from
    // replacing its curve with a clone of itself.
    scale->setDynScaleVelocity(cloneDynamicAttribute(dynScaleVelocity.get()));
    scale->sinceStartSystem = sinceStartSystem;
    scale->stopAtFlip = stopAtFlip;
}

// ---- [Geometry rotator] -------------------------------------------------------------------------

PUGeometryRotator* PUGeometryRotator::create()
{
    return createAutoreleased<PUGeometryRotator>();
}

// Without a script setting the geometry turns at a fixed rate of 10.
PUGeometryRotator::PUGeometryRotator() : dynRotationSpeed(makeFixedAttribute(10)) {}

PUGeometryRotator* PUGeometryRotator::clone()
{
    return puCloneOf(this);
}

// Gives a new particle the state that updatePUAffector reads later. With a set axis, orientation
// and axis of the particle are left alone, since the shared axis is used.
void PUGeometryRotator::initParticleForEmission(PUParticle3D* particle)
{
    if (!rotationAxisSet) {
        // This stretches a draw to both signs: 0.25 becomes -0.5 and 0.75 becomes 0.5. The draws
        // are separate statements because the order in which function arguments are evaluated is
        // not fixed, and a seeded sequence could then give different rotations.
        const float x = 2 * puUnitRandom() - 1;
        const float y = 2 * puUnitRandom() - 1;
        const float z = 2 * puUnitRandom() - 1;
        const float w = 2 * puUnitRandom() - 1;
        particle->orientation = Quaternion(x, y, z, w);
        particle->orientation.normalize();
        // The axis parts are taken as drawn, without the stretch used for the orientation.
        const float ax = puUnitRandom();
        const float ay = puUnitRandom();
        const float az = puUnitRandom();
        particle->rotationAxis = Vec3(ax, ay, az);
        particle->rotationAxis.normalize();
    }
    // The speed is evaluated once here and kept by the particle, so a random attribute gives each
    // particle a rate for life. Otherwise updatePUAffector evaluates the attribute afresh.
    if (useOwnRotationSpeed)
        particle->rotationSpeed = evaluateDynamicAttribute(dynRotationSpeed.get(), particle->timeFraction, 0);
}

void PUGeometryRotator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // A particle's own speed was stored at emission, so that setting needs initParticleForEmission
    // to have run for the particle.
    const float speed = useOwnRotationSpeed
                            ? particle->rotationSpeed
                            : evaluateDynamicAttribute(dynRotationSpeed.get(), particle->timeFraction, 0);
    scaledRotationSpeed = speed * deltaTime;
    // A set axis applies to all particles of this affector; without one, each turns about the axis
    // it drew at emission.
    const Vec3& axis = rotationAxisSet ? rotationAxis : particle->rotationAxis;
    // About no axis there is no turn; a quaternion from a zero axis would shrink the orientation.
    if (axis == Vec3() || !std::isfinite(scaledRotationSpeed))
        return;
    Quaternion::createFromAxisAngle(axis, scaledRotationSpeed, &rotation);
    // The small turn is multiplied onto the present orientation, so the turns add up over the
    // updates. The member rotation is just a work value and is overwritten for the next particle.
    particle->orientation = rotation * particle->orientation;
}

void PUGeometryRotator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* rotator = static_cast<PUGeometryRotator*>(affector);
    if (rotator == this)
        return;
    // The curve is cloned so that each rotator has its own. The axis and its flag are copied
    // together, so an axis that was not set stays unset in the copy.
    rotator->setRotationSpeed(cloneDynamicAttribute(dynRotationSpeed.get()));
    rotator->useOwnRotationSpeed = useOwnRotationSpeed;
    rotator->rotationAxis = rotationAxis;
    rotator->rotationAxisSet = rotationAxisSet;
}

// ---- [Texture animator] -------------------------------------------------------------------------

PUTextureAnimator* PUTextureAnimator::create()
{
    return createAutoreleased<PUTextureAnimator>();
}

PUTextureAnimator* PUTextureAnimator::clone()
{
    return puCloneOf(this);
}

// Picks a cell of the range, both ends included, with nearly equal chances.
unsigned short PUTextureAnimator::randomCell() const
{
    const float low = firstCell();
    const float high = lastCell();
    // Adding 0.999 gives the last cell its share once the fraction is cut off: for cells 2 to 5 a
    // draw of 0.5 gives 3.9995 and so cell 3. Without it the last cell would come up only at the
    // very top of the draw. The min below keeps the result from passing the last cell.
    const float cell = low + ((high + 0.999f) - low) * puEngineRandom();
    return static_cast<unsigned short>(std::min(cell, high));
}

// Chooses the first cell and, when no fixed time step is set, spreads one run of the animation
// over the particle's life.
void PUTextureAnimator::initParticleForEmission(PUParticle3D* particle)
{
    particle->textureFrame = startRandom ? randomCell() : textureCoordsStart;
    // With a fixed step the affector keeps one clock for all particles in preUpdateAffector, so
    // the particle needs no step of its own.
    if (animationTimeStepSet)
        return;
    // At least one step however the range is given, so that no step is infinite or negative.
    const int span = static_cast<int>(lastCell()) - static_cast<int>(firstCell());
    // For cells 0 to 3 the span is 3. A loop shows 4 cells; up and down shows 0, 1, 2, 3, 2, 1, 0,
    // which makes 7; random counts the whole life as one step.
    int steps = 0;
    switch (textureAnimationType) {
    case TEXTURE_ANIMATION_LOOP:
        steps = span + 1;
        break;
    case TEXTURE_ANIMATION_UP_DOWN:
        steps = 2 * span + 1;
        break;
    case TEXTURE_ANIMATION_RANDOM:
        steps = 1;
        break;
    default:
        return;
    }
    // At emission the time left is the full life, so 2 seconds over the 4 steps of a loop give 0.5
    // seconds per cell.
    particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(steps);
}

// Advances the shared clock once per update and decides for all particles whether this update
// moves them on. It must run before updatePUAffector, which only reads nextIndex.
void PUTextureAnimator::preUpdateAffector(float deltaTime)
{
    if (!animationTimeStepSet)
        return;
    // The flag is cleared first, so that one step of the clock moves the particles in a single
    // update.
    nextIndex = false;
    animationTimeStepCount += deltaTime;
    if (animationTimeStepCount > animationTimeStep) {
        // Subtracting the step rather than setting the count to 0 keeps the surplus: with a step
        // of 0.1, a count of 0.13 goes on from 0.03, and the average rate stays right. An update
        // moves one cell at most, and a larger surplus is worked off in the updates that follow.
        animationTimeStepCount -= animationTimeStep;
        nextIndex = true;
    }
}

void PUTextureAnimator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // With a fixed step all particles move on together, on the flag set in preUpdateAffector; the
    // clock of the single particle is not touched.
    if (animationTimeStepSet) {
        if (nextIndex)
            determineNextTextureCoords(particle);
        return;
    }
    particle->textureAnimationElapsed += deltaTime;
    if (particle->textureAnimationElapsed > particle->textureAnimationTimeStep) {
        // The surplus is kept as in the shared clock, here separately for each particle.
        particle->textureAnimationElapsed -= particle->textureAnimationTimeStep;
        determineNextTextureCoords(particle);
    }
}

// Moves the particle to its next cell. The frame is held by reference, so the assignments below
// change the particle directly.
void PUTextureAnimator::determineNextTextureCoords(PUParticle3D* particle)
{
    const unsigned short low = firstCell();
    const unsigned short high = lastCell();
    uint16_t& cell = particle->textureFrame;
    switch (textureAnimationType) {
    case TEXTURE_ANIMATION_LOOP:
        // A cell at or beyond the end goes back to the start, which also brings a cell from
        // outside the range back into it.
        cell = cell < high ? static_cast<uint16_t>(cell + 1) : low;
        break;
    case TEXTURE_ANIMATION_UP_DOWN:
        if (particle->textureFrameAscending) {
            // The turn happens in the step that would leave the range, so an end cell is not shown
            // twice: cells 2 to 4 run 2, 3, 4, 3, 2, 3.
            if (cell >= high) {
                // A range of one cell has nowhere to turn to.
                cell = cell > low ? static_cast<uint16_t>(cell - 1) : low;
                particle->textureFrameAscending = false;
            } else {
                ++cell;
            }
        } else {
            if (cell <= low) {
                // The mirror case at the lower end: it steps up at once, and in a range of one
                // cell it stays there.
                cell = cell < high ? static_cast<uint16_t>(cell + 1) : high;
                particle->textureFrameAscending = true;
            } else {
                --cell;
            }
        }
        break;
    case TEXTURE_ANIMATION_RANDOM:
        // The draw does not look at the present cell, so the same one may come up again.
        cell = randomCell();
        break;
    default:
        break;
    }
}

void PUTextureAnimator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // The settings are plain values, so copying an animator onto itself does no harm and needs no
    // guard. The running clock and nextIndex are not settings and are left out.
    auto* animator = static_cast<PUTextureAnimator*>(affector);
    animator->animationTimeStep = animationTimeStep;
    animator->animationTimeStepSet = animationTimeStepSet;
    animator->textureAnimationType = textureAnimationType;
    animator->textureCoordsStart = textureCoordsStart;
    animator->textureCoordsEnd = textureCoordsEnd;
    animator->startRandom = startRandom;
}

// ---- [Texture rotator] --------------------------------------------------------------------------

PUTextureRotator* PUTextureRotator::create()
{
    return createAutoreleased<PUTextureRotator>();
}

// By default the texture starts unturned and turns at a fixed rate of 10.
PUTextureRotator::PUTextureRotator()
    : dynRotation(makeFixedAttribute(0)), dynRotationSpeed(makeFixedAttribute(10))
{
}

PUTextureRotator* PUTextureRotator::clone()
{
    return puCloneOf(this);
}

void PUTextureRotator::initParticleForEmission(PUParticle3D* particle)
{
    PUParticleSystem3D* system = getParticleSystem();
    // The start angle is read at the system's running time, so a curve gives particles emitted
    // later a different start. Without a system the curve is read at 0.
    particle->zRotation =
        evaluateDynamicAttribute(dynRotation.get(), system ? system->getTimeElapsedSinceStart() : 0, 0);
    // The speed is stored whatever useOwnRotationSpeed says; the update reads it only when that
    // flag is set.
    particle->zRotationSpeed = evaluateDynamicAttribute(dynRotationSpeed.get(), particle->timeFraction, 0);
}

void PUTextureRotator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const float speed = useOwnRotationSpeed
                            ? particle->zRotationSpeed
                            : evaluateDynamicAttribute(dynRotationSpeed.get(), particle->timeFraction, 0);
    scaledRotationSpeed = speed * deltaTime;
    // The turn adds to the angle the particle already has, so the start angle from emission is
    // kept as an offset.
    float angle = particle->zRotation + scaledRotationSpeed;
    // Taking off a full turn keeps a growing angle small without a visible change: 6.2 + 0.3 = 6.5
    // becomes about 0.217. One subtraction is enough as long as a step is shorter than a full
    // turn.
    if (angle > twoPiRad)
        angle -= twoPiRad;
    particle->zRotation = angle;
}

void PUTextureRotator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* rotator = static_cast<PUTextureRotator*>(affector);
    if (rotator == this)
        return;
    // Both curves are cloned, so a later change to one rotator's curve does not reach the other.
    rotator->setRotation(cloneDynamicAttribute(dynRotation.get()));
    rotator->setRotationSpeed(cloneDynamicAttribute(dynRotationSpeed.get()));
    rotator->useOwnRotationSpeed = useOwnRotationSpeed;
}

// ---- [Translators] ------------------------------------------------------------------------------

bool PUColorAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // The result is null when the enclosing object built an affector of another kind, and the
    // property is then refused. The helper also accepts a null node, so it can run before the node
    // is tested.
    auto* colour = affectorOf<PUColorAffector>(node);
    if (!colour || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    if (property->name == "time_colour" || property->name == "colour_aff_time_colour") {
        // The first value is the time and the rest are the colour: "0.5 1 0 0 1" sets (1, 0, 0, 1)
        // at half the life. The count check also keeps the index below inside the five slots.
        if (!hasValueCountInRange(compiler, property, property->name, 4, 5))
            return false;
        // The slots start at 0, so when only four values are given the last colour part is 0.
        float values[5] = {0, 0, 0, 0, 0};
        size_t i = 0;
        for (const PUAbstractNode* value : property->values)
            readFloat(value, &values[i++]);
        colour->addColor(values[0], Vec4(values[1], values[2], values[3], values[4]));
        return true;
    }
    if (property->name == "colour_operation") {
        std::string word;
        if (!validateProperty(compiler, property, property->name, VALUE_STRING) ||
            !readString(property->values.front(), &word))
            return false;
        // Any other word is refused and the operation stays as it was.
        if (word == "set")
            colour->setColorOperation(COLOR_OPERATION_SET);
        else if (word == "multiply")
            colour->setColorOperation(COLOR_OPERATION_MULTIPLY);
        else
            return false;
        return true;
    }
    return false;
}

namespace {

using ScaleSetter = void (PUScaleAffector::*)(PUDynamicAttribute*);

// The one place that ties a scale keyword to its setter. The property form and the object form
// both ask here, so a keyword added here works in both; null means that the word is no scale
// keyword.
ScaleSetter scaleSetter(const std::string& keyword)
{
    if (keyword == "xyz_scale")
        return &PUScaleAffector::setDynScaleXYZ;
    if (keyword == "x_scale")
        return &PUScaleAffector::setDynScaleX;
    if (keyword == "y_scale")
        return &PUScaleAffector::setDynScaleY;
    if (keyword == "z_scale")
        return &PUScaleAffector::setDynScaleZ;
    return nullptr;
}

} // namespace

// Takes the form with a plain number, such as "x_scale 2", which becomes a fixed attribute.
bool PUScaleAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* scale = affectorOf<PUScaleAffector>(node);
    if (!scale || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    // The values are read with front() below, which needs at least one.
    if (property->values.empty())
        return false;
    if (ScaleSetter setter = scaleSetter(property->name)) {
        float value = 0;
        // The setter is called only after the value has been read, so a bad value neither replaces
        // the curve nor raises its Set flag.
        if (!validateProperty(compiler, property, property->name, VALUE_REAL) ||
            !readFloat(property->values.front(), &value))
            return false;
        (scale->*setter)(makeFixedAttribute(value));
        return true;
    }
    if (property->name == "since_start_system") {
        bool flag = false;
        if (!validateProperty(compiler, property, property->name, VALUE_BOOL) ||
            !readBool(property->values.front(), &flag))
            return false;
        scale->sinceStartSystem = flag;
        return true;
    }
    return false;
}

// Takes the form where the setting is a child object that describes a dynamic attribute; the class
// word of the object is the keyword.
bool PUScaleAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* scale = affectorOf<PUScaleAffector>(node);
    if (!scale || !node || node->type != ANODE_OBJECT)
        return false;
    ScaleSetter setter = scaleSetter(static_cast<PUObjectAbstractNode*>(node)->cls);
    if (!setter)
        return false;
    // When no attribute could be built, the setting stays as it was. The object is still reported
    // as handled, since its keyword was recognised.
    if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, node))
        (scale->*setter)(attribute);
    return true;
}

namespace {

// A dynamic setting given as one number or as a child object of its keyword's class.
template <typename T> struct DynamicKeyword {
    const char* shortName;
    const char* longName;
    // A member function pointer, so that the two helpers below can serve any affector kind from a
    // table.
    void (T::*setter)(PUDynamicAttribute*);
};

// 1 when the property named a setting and was used, 0 when it named one and was not, -1 when it
// named none.
template <typename T, size_t N>
int translateDynamicProperty(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, T* affector,
                             const DynamicKeyword<T> (&keywords)[N])
{
    // The first keyword that matches settles the result; the array size is deduced from the table,
    // so a row can be added without changing a count.
    for (const DynamicKeyword<T>& keyword : keywords) {
        if (!isNamed(property, keyword.shortName, keyword.longName))
            continue;
        float value = 0;
        // A named setting with an unusable value ends the search here, and the caller can tell
        // this 0 from the -1 of a foreign keyword.
        if (!readRealProperty(translator, compiler, property, &value))
            return 0;
        (affector->*keyword.setter)(makeFixedAttribute(value));
        return 1;
    }
    return -1;
}

// The object counterpart of translateDynamicProperty, using the same table. It returns true as
// soon as the class word matches, even if no attribute came out of the object and the setting was
// left alone.
template <typename T, size_t N>
bool translateDynamicObject(PUScriptCompiler* compiler, PUAbstractNode* node, T* affector,
                            const DynamicKeyword<T> (&keywords)[N])
{
    for (const DynamicKeyword<T>& keyword : keywords) {
        if (!objectOfClass(node, keyword.shortName, keyword.longName))
            continue;
        if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, node))
            (affector->*keyword.setter)(attribute);
        return true;
    }
    return false;
}

// This keyword has a single spelling, so it fills both name fields.
const DynamicKeyword<PUScaleVelocityAffector> kScaleVelocityDynamics[] = {
    {"velocity_scale", "velocity_scale", &PUScaleVelocityAffector::setDynScaleVelocity},
};
const DynamicKeyword<PUGeometryRotator> kGeometryRotatorDynamics[] = {
    {"rotation_speed", "geom_rot_rotation_speed", &PUGeometryRotator::setRotationSpeed},
};
// The setters decide which curve is meant; "rotation" is the angle at emission and
// "rotation_speed" the rate of the turn.
const DynamicKeyword<PUTextureRotator> kTextureRotatorDynamics[] = {
    {"rotation_speed", "tex_rot_speed", &PUTextureRotator::setRotationSpeed},
    {"rotation", "tex_rot_rotation", &PUTextureRotator::setRotation},
};

} // namespace

bool PUScaleVelocityAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                               PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* scale = affectorOf<PUScaleVelocityAffector>(node);
    if (!property || !scale)
        return false;
    // A result of 0 must end the method as well: the property named the velocity scale but did not
    // read, so no other keyword can apply to it.
    const int used = translateDynamicProperty(this, compiler, property, scale, kScaleVelocityDynamics);
    if (used >= 0)
        return used == 1;
    bool flag = false;
    // Both flags are read the same way, and the keyword then selects the field to write. A value
    // that does not read leaves both untouched.
    if (property->name == "since_start_system" || property->name == "stop_at_flip") {
        if (!readBoolProperty(this, compiler, property, &flag))
            return false;
        (property->name == "stop_at_flip" ? scale->stopAtFlip : scale->sinceStartSystem) = flag;
        return true;
    }
    return false;
}

bool PUScaleVelocityAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* scale = affectorOf<PUScaleVelocityAffector>(node);
    // The object may be null when the parent is of another kind, so it is tested before the table
    // is searched.
    return scale && translateDynamicObject(compiler, node, scale, kScaleVelocityDynamics);
}

bool PUGeometryRotatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* rotator = affectorOf<PUGeometryRotator>(node);
    if (!property || !rotator)
        return false;
    // The speed keywords come first; -1 lets the search go on to the flag and the axis.
    const int used = translateDynamicProperty(this, compiler, property, rotator, kGeometryRotatorDynamics);
    if (used >= 0)
        return used == 1;
    if (isNamed(property, "use_own_rotation", "geom_rot_use_own_rotation")) {
        bool flag = false;
        if (!readBoolProperty(this, compiler, property, &flag))
            return false;
        rotator->setUseOwnRotationSpeed(flag);
        return true;
    }
    if (isNamed(property, "rotation_axis", "geom_rot_axis")) {
        Vec3 axis;
        // The count is checked before the values are read, so an axis with too few or too many
        // numbers is refused instead of being used in part.
        if (property->values.size() != 3 || !readVec3Property(this, compiler, property, &axis))
            return false;
        rotator->setRotationAxis(axis);
        return true;
    }
    return false;
}

bool PUGeometryRotatorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* rotator = affectorOf<PUGeometryRotator>(node);
    return rotator && translateDynamicObject(compiler, node, rotator, kGeometryRotatorDynamics);
}

bool PUTextureAnimatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* animator = affectorOf<PUTextureAnimator>(node);
    if (!property || !animator)
        return false;
    if (isNamed(property, "time_step", "time_step_animation")) {
        float value = 0;
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        animator->setAnimationTimeStep(value);
        return true;
    }
    // The result is kept because both range keywords share the reading code, and it later selects
    // which end of the range to set.
    const bool start = isNamed(property, "start_texture_coords_range", "texture_coords_start");
    if (start || isNamed(property, "end_texture_coords_range", "texture_coords_end")) {
        unsigned int cell = 0;
        if (!readUIntProperty(this, compiler, property, &cell))
            return false;
        // Cells are 16-bit numbers, so only the low 16 bits are kept: 65537 becomes 1.
        const auto low = static_cast<unsigned short>(cell & 0xffffu);
        if (start)
            animator->setTextureCoordsStart(low);
        else
            animator->setTextureCoordsEnd(low);
        return true;
    }
    if (property->name == "texture_animation_type") {
        std::string word;
        if (!readWordProperty(this, compiler, property, &word))
            return false;
        // An unknown word is refused and leaves the animation type unchanged.
        if (word == "loop")
            animator->setTextureAnimationType(TEXTURE_ANIMATION_LOOP);
        else if (word == "up_down")
            animator->setTextureAnimationType(TEXTURE_ANIMATION_UP_DOWN);
        else if (word == "random")
            animator->setTextureAnimationType(TEXTURE_ANIMATION_RANDOM);
        else
            return false;
        return true;
    }
    if (property->name == "texture_start_random") {
        bool flag = false;
        if (!readBoolProperty(this, compiler, property, &flag))
            return false;
        animator->setStartRandom(flag);
        return true;
    }
    return false;
}

bool PUTextureRotatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* rotator = affectorOf<PUTextureRotator>(node);
    if (!property || !rotator)
        return false;
    // Covers both the start angle and the speed; the only keyword left after it is the flag.
    const int used = translateDynamicProperty(this, compiler, property, rotator, kTextureRotatorDynamics);
    if (used >= 0)
        return used == 1;
    bool flag = false;
    // The keyword is tested before the value is read, so a foreign property is turned down without
    // its value being validated as a flag.
    if (!isNamed(property, "use_own_rotation", "tex_rot_use_own_rotation") ||
        !readBoolProperty(this, compiler, property, &flag))
        return false;
    rotator->setUseOwnRotationSpeed(flag);
    return true;
}

bool PUTextureRotatorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* rotator = affectorOf<PUTextureRotator>(node);
    // Lets "rotation" and "rotation_speed" be given as objects that describe a curve, through the
    // same table as their plain number form.
    return rotator && translateDynamicObject(compiler, node, rotator, kTextureRotatorDynamics);
}

} // namespace engine
