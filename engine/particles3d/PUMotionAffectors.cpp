// The motion affectors (align, collision avoidance, velocity matching, flock centring, particle
// follower, path follower, line and randomiser) with the translators of their keywords.
#include "particles3d/PUMotionAffectors.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/Log.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// Stretches the unit random number to the range -1 to 1: 0 gives -1, 0.5 gives 0 and 0.75 gives
// 0.5.
float signedUnit()
{
    return 2.0f * puUnitRandom() - 1.0f;
}

// The factor is a rounded third, so a scale of (1,1,1) gives 0.9999 and not exactly 1.
float averageScale(const Vec3& scale)
{
    return (scale.x + scale.y + scale.z) * 0.3333f;
}

} // namespace

// ---- [align] ------------------------------------------------------------------------------------

PUAlignAffector* PUAlignAffector::create()
{
    return createAutoreleased<PUAlignAffector>();
}

PUAlignAffector* PUAlignAffector::clone()
{
    return puCloneOf(this);
}

// Starts the chain anew: the first particle is measured against itself, not against the last
// particle of the pass before.
void PUAlignAffector::firstParticleUpdate(PUParticle3D* particle, float)
{
    previousParticle = particle;
}

// Each particle is lined up with the one updated just before it, so the result depends on the
// order in which particles are visited.
void PUAlignAffector::updatePUAffector(PUParticle3D* particle, float)
{
    // A lone call (an event handler's) has seen no particle before this one.
    if (!previousParticle)
        previousParticle = particle;
    Vec3 diff = previousParticle->position - particle->position;
    // The second dimension becomes the gap to the previous particle. It has to be read before diff
    // is normalised, which loses the length.
    if (resize)
        particle->setOwnDimensions(particle->width, diff.length(), particle->depth);
    diff.normalize();
    // x, y and z carry the direction towards the previous particle and w is left alone, so the
    // orientation holds a direction here rather than a rotation.
    particle->orientation.x = diff.x;
    particle->orientation.y = diff.y;
    particle->orientation.z = diff.z;
    // Only the pointer is kept, so the next call reads this particle's position as it stands then.
    previousParticle = particle;
}

void PUAlignAffector::copyAttributesTo(PUAffector* affector)
{
    // The base class copies its part first. The cast after it is unchecked, so the target must be
    // of this same class, as in the other copyAttributesTo methods here. previousParticle is left
    // out, since it belongs to a running pass.
    PUAffector::copyAttributesTo(affector);
    static_cast<PUAlignAffector*>(affector)->resize = resize;
}

// ---- [collision avoidance and velocity matching] ------------------------------------------------

PUCollisionAvoidanceAffector* PUCollisionAvoidanceAffector::create()
{
    return createAutoreleased<PUCollisionAvoidanceAffector>();
}

PUCollisionAvoidanceAffector* PUCollisionAvoidanceAffector::clone()
{
    return puCloneOf(this);
}

void PUCollisionAvoidanceAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    static_cast<PUCollisionAvoidanceAffector*>(affector)->radius = radius;
}

PUVelocityMatchingAffector* PUVelocityMatchingAffector::create()
{
    return createAutoreleased<PUVelocityMatchingAffector>();
}

PUVelocityMatchingAffector* PUVelocityMatchingAffector::clone()
{
    return puCloneOf(this);
}

void PUVelocityMatchingAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    static_cast<PUVelocityMatchingAffector*>(affector)->radius = radius;
}

// ---- [flock centering] --------------------------------------------------------------------------

PUFlockCenteringAffector* PUFlockCenteringAffector::create()
{
    return createAutoreleased<PUFlockCenteringAffector>();
}

PUFlockCenteringAffector* PUFlockCenteringAffector::clone()
{
    return puCloneOf(this);
}

// Turns the sums gathered in the last pass into the centre for this one and clears them for the
// next, so the centre lags one pass behind. Three particles summing to (6,0,3) give a centre of
// (2,0,1).
void PUFlockCenteringAffector::preUpdateAffector(float)
{
    // When no particle was counted, the affector's own position stands in, which also avoids a
    // division by 0.
    average = count == 0 ? getDerivedPosition() : Vec3(sum.x / count, sum.y / count, sum.z / count);
    sum = Vec3();
    count = 0;
}

void PUFlockCenteringAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // Gathered for the next pass. average is not touched here, so all particles of one pass steer
    // towards the same point.
    sum += particle->position;
    count += 1;
    // The pull grows with the distance: 10 units from the centre and a deltaTime of 0.1 add 1 unit
    // to the direction.
    particle->direction += (average - particle->position) * deltaTime;
}

void PUFlockCenteringAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* flock = static_cast<PUFlockCenteringAffector*>(affector);
    // The running sums are copied too, so when particles have been counted, the copy's first
    // centre comes from them and not from its own position.
    flock->sum = sum;
    flock->average = average;
    flock->count = count;
}

// ---- [particle follower] ------------------------------------------------------------------------

PUParticleFollower* PUParticleFollower::create()
{
    return createAutoreleased<PUParticleFollower>();
}

PUParticleFollower* PUParticleFollower::clone()
{
    return puCloneOf(this);
}

// The first particle of a pass has none before it to follow: it keeps its place and only sets
// previousPosition.
void PUParticleFollower::firstParticleUpdate(PUParticle3D*, float)
{
    first = true;
}

// Pulls a particle that is farther than the scaled minimum from the one before it back to that
// distance, along the line between the two. At or beyond the scaled maximum it is left where it
// is, as if the link were broken.
void PUParticleFollower::updatePUAffector(PUParticle3D* particle, float)
{
    if (!first) {
        const float distance = particle->position.distance(previousPosition);
        const float scale = averageScale(affectorScale);
        // With a scaled minimum of 2, the previous particle at (0,0,0) and this one at (5,0,0),
        // the factor below is 2 / 5 and the particle moves to (2,0,0).
        const float scaledMinDistance = minDistance * scale;
        // A distance of 0 passes a negative minimum but gives no heading to keep.
        if (distance > 0 && distance > scaledMinDistance && distance < scale * maxDistance)
            particle->position =
                previousPosition + (particle->position - previousPosition) * (scaledMinDistance / distance);
    }
    // Stored after the move, so the next particle follows the corrected place and the correction
    // runs down the whole chain in one pass.
    previousPosition = particle->position;
    first = false;
}

void PUParticleFollower::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // first and previousPosition are left out, as they are set again in every pass.
    auto* follower = static_cast<PUParticleFollower*>(affector);
    follower->maxDistance = maxDistance;
    follower->minDistance = minDistance;
}

// ---- [path follower] ----------------------------------------------------------------------------

PUPathFollower* PUPathFollower::create()
{
    return createAutoreleased<PUPathFollower>();
}

PUPathFollower* PUPathFollower::clone()
{
    return puCloneOf(this);
}

void PUPathFollower::addPoint(const Vec3& point)
{
    // Points past the cap are dropped and logged once for each follower; the points already held
    // stay in use.
    if (spline.points.size() >= kMaxSplinePoints) {
        if (!_capReported)
            log("PUPathFollower: more than %zu path points, the rest are dropped", kMaxSplinePoints);
        _capReported = true;
        return;
    }
    spline.addPoint(point);
}

// Moves the particle by the stretch of path that belongs to this time step instead of placing it
// on the path, so its offset from the path and movement from elsewhere are kept.
void PUPathFollower::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (spline.points.empty())
        return;
    const float total = particle->totalTimeToLive;
    // A particle without a lifetime has no part of the path to cover.
    if (!(total > 0))
        return;
    // Age as a share of the lifetime is the place on the path. With a total of 4, 3 left and a
    // deltaTime of 1, age is 1 and the step runs from 0.25 to 0.5.
    const float age = total - particle->timeToLive;
    // Held at 1, as the last step of a lifetime would otherwise ask for a place past the end of
    // the path.
    const Vec3 p1 = spline.interpolate(std::min((deltaTime + age) / total, 1.0f));
    const Vec3 p0 = spline.interpolate(age / total);
    const Vec3 step = p1 - p0;
    particle->position += Vec3(step.x * affectorScale.x, step.y * affectorScale.y, step.z * affectorScale.z);
}

void PUPathFollower::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* path = static_cast<PUPathFollower*>(affector);
    // Copying onto itself would clear the very spline that the loop is about to read.
    if (path == this)
        return;
    path->spline.clear();
    const unsigned short count = spline.getNumPoints();
    for (unsigned short i = 0; i < count; ++i)
        path->addPoint(spline.getPoint(i));
}

// ---- [line] -------------------------------------------------------------------------------------

PULineAffector* PULineAffector::create()
{
    return createAutoreleased<PULineAffector>();
}

PULineAffector* PULineAffector::clone()
{
    return puCloneOf(this);
}

// Keeps the plain value beside the scaled one. The factor is the length of the scale vector, so a
// scale of (1,1,1) multiplies by about 1.73.
void PULineAffector::setMaxDeviation(float value)
{
    maxDeviation = value;
    scaledMaxDeviation = value * affectorScale.length();
}

// drift and oneMinusDrift are the two weights of the blend in updatePUAffector and have to add up
// to 1, so both change together.
void PULineAffector::setDrift(float value)
{
    drift = value;
    oneMinusDrift = 1 - value;
}

// Starts from the unscaled maxDeviation, so repeated rescaling does not multiply up.
void PULineAffector::notifyRescaled(const Vec3& scale)
{
    scaledMaxDeviation = maxDeviation * scale.length();
}

// Gathers time only while particles are alive and raises update once more than timeStep has built
// up. However many steps have gone by, the particles are moved for one.
void PULineAffector::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (system && system->getAliveParticleCount() >= 1) {
        timeSinceLastUpdate += deltaTime;
        if (timeSinceLastUpdate > timeStep) {
            // Whole steps are taken off at once: a step of 0 (or one too small to change the sum)
            // would otherwise never end the loop.
            if (timeStep > 0) {
                // What is left matches taking steps off one by one, which stops at a full step and
                // not at 0, because the test is > and not >=. With a step of 0.5, a sum of 1.7
                // leaves 0.2 and a sum of 1.5 leaves 0.5.
                timeSinceLastUpdate -= timeStep;
                if (timeSinceLastUpdate > timeStep) {
                    timeSinceLastUpdate = std::fmod(timeSinceLastUpdate, timeStep);
                    if (timeSinceLastUpdate == 0)
                        timeSinceLastUpdate = timeStep;
                }
            } else {
                // A step of 0 keeps no remainder, so each pass with living particles and a
                // deltaTime above 0 is due.
                timeSinceLastUpdate = 0;
            }
            update = true;
        }
    }
    if (system)
        system->rotationOffset(end);
}

void PULineAffector::firstParticleUpdate(PUParticle3D*, float)
{
    // updatePUAffector clears the flag at its end, so only the first particle of the pass is
    // spared the deviation.
    first = true;
}

void PULineAffector::updatePUAffector(PUParticle3D* particle, float)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (system)
        system->rotationOffset(particle->emissionPosition);
    // update is tested first, so no random number is drawn when no step is due. In a due pass
    // about half of the particles after the first are moved.
    if (update && puUnitRandom() > 0.5f && !first) {
        const float rx = signedUnit();
        const float ry = signedUnit();
        const float rz = signedUnit();
        Vec3 perpendicular;
        // The cross product with a random vector is at right angles to end, so the deviation goes
        // sideways from the line and not along it.
        Vec3::cross(end, Vec3(rx, ry, rz), &perpendicular);
        perpendicular.normalize();
        // The target is measured from the emission position and not from the current one, so
        // repeated steps do not carry it farther and farther out.
        const Vec3 target =
            particle->emissionPosition + perpendicular * (scaledMaxDeviation * puUnitRandom());
        // A drift of 0.2 takes the particle a fifth of the way to the target; 0 leaves it in place
        // and 1 puts it on the target.
        particle->position = target * drift + particle->position * oneMinusDrift;
        if (system)
            system->rotationOffset(particle->position);
    }
    first = false;
}

void PULineAffector::postUpdateAffector(float)
{
    // Lowered after the pass, so one due step moves particles in a single pass only.
    update = false;
}

void PULineAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* line = static_cast<PULineAffector*>(affector);
    // Goes through the setter, after the base class has copied its part, so that the scaled
    // deviation is worked out from the target's own affectorScale.
    line->setMaxDeviation(maxDeviation);
    line->end = end;
    line->timeStep = timeStep;
    // Both weights are copied together, which keeps their sum at 1.
    line->drift = drift;
    line->oneMinusDrift = oneMinusDrift;
}

// ---- [randomiser] -------------------------------------------------------------------------------

PURandomiser* PURandomiser::create()
{
    return createAutoreleased<PURandomiser>();
}

PURandomiser* PURandomiser::clone()
{
    return puCloneOf(this);
}

void PURandomiser::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    if (!system || system->getAliveParticleCount() < 1)
        return;
    timeSinceLastUpdate += deltaTime;
    // One step at most is taken off in a pass, so a long frame is worked off over the passes that
    // follow: with a step of 0.1 and a deltaTime of 0.35, 0.25 stays and the next pass is due
    // again.
    if (timeSinceLastUpdate > timeStep) {
        timeSinceLastUpdate -= timeStep;
        update = true;
    }
}

void PURandomiser::updatePUAffector(PUParticle3D* particle, float)
{
    if (!update)
        return;
    // The direction is shaken by the plain deviations, the position by deviations multiplied with
    // affectorScale. A maxDeviationX of 2 and an x scale of 3 shift the position by at most 6
    // along x. A frozen particle keeps its position, but its direction can still change.
    if (randomDirection) {
        const float x = maxDeviationX * signedUnit();
        const float y = maxDeviationY * signedUnit();
        const float z = maxDeviationZ * signedUnit();
        particle->direction += Vec3(x, y, z);
    } else if (!particle->frozen) {
        const float x = affectorScale.x * maxDeviationX * signedUnit();
        const float y = affectorScale.y * maxDeviationY * signedUnit();
        const float z = affectorScale.z * maxDeviationZ * signedUnit();
        particle->position += Vec3(x, y, z);
    }
}

void PURandomiser::postUpdateAffector(float)
{
    // Without this the random shift would be repeated in passes where no step is due.
    update = false;
}

void PURandomiser::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // The gathered time and the update flag are left out, so the target keeps its own timing.
    auto* randomiser = static_cast<PURandomiser*>(affector);
    randomiser->maxDeviationX = maxDeviationX;
    randomiser->maxDeviationY = maxDeviationY;
    randomiser->maxDeviationZ = maxDeviationZ;
    randomiser->setTimeStep(timeStep);
    randomiser->randomDirection = randomDirection;
}

// ---- [translators] ------------------------------------------------------------------------------

namespace {

// A property with one number for `apply`, when it is named by one of the two keywords.
template <typename T> struct RealKeyword {
    // Two spellings of one keyword; a match with either is enough.
    const char* shortName;
    const char* longName;
    void (T::*setter)(float);
};

// Returns 1 when a keyword matched and its setter was called, 0 when it matched but its value
// could not be read, and -1 when no keyword matched. Callers with further keywords go on only
// after -1. N comes from the table itself, so a new entry needs no other change.
template <typename T, size_t N>
int translateReal(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                  PUPropertyAbstractNode* property, T* affector, const RealKeyword<T> (&keywords)[N])
{
    for (const RealKeyword<T>& keyword : keywords) {
        if (!isNamed(property, keyword.shortName, keyword.longName))
            continue;
        float value = 0;
        // The setter is not called for an unreadable number, so the affector keeps its old value.
        if (!readRealProperty(translator, compiler, property, &value))
            return 0;
        (affector->*keyword.setter)(value);
        return 1;
    }
    return -1;
}

} // namespace

bool PUAlignAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* align = affectorOf<PUAlignAffector>(node);
    bool flag = false;
    // The tests run from left to right and stop at the first failure, so the null checks guard the
    // calls after them and setResize gets only a flag that was read.
    if (!property || !align || !isNamed(property, "resize", "align_aff_resize") ||
        !readBoolProperty(this, compiler, property, &flag))
        return false;
    align->setResize(flag);
    return true;
}

bool PUCollisionAvoidanceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                                    PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* avoidance = affectorOf<PUCollisionAvoidanceAffector>(node);
    if (!property || !avoidance)
        return false;
    // There is one spelling here, so it fills both name slots.
    static const RealKeyword<PUCollisionAvoidanceAffector> kKeywords[] = {
        {"avoidance_radius", "avoidance_radius", &PUCollisionAvoidanceAffector::setRadius},
    };
    // 0 and -1 both become false, as no further keyword is tried after the table.
    return translateReal(this, compiler, property, avoidance, kKeywords) == 1;
}

bool PUVelocityMatchingAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                                  PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* matching = affectorOf<PUVelocityMatchingAffector>(node);
    if (!property || !matching)
        return false;
    static const RealKeyword<PUVelocityMatchingAffector> kKeywords[] = {
        {"radius", "velocity_matching_radius", &PUVelocityMatchingAffector::setRadius},
    };
    return translateReal(this, compiler, property, matching, kKeywords) == 1;
}

bool PUParticleFollowerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* follower = affectorOf<PUParticleFollower>(node);
    if (!property || !follower)
        return false;
    static const RealKeyword<PUParticleFollower> kKeywords[] = {
        {"min_distance", "follower_min_distance", &PUParticleFollower::setMinDistance},
        {"max_distance", "follower_max_distance", &PUParticleFollower::setMaxDistance},
    };
    return translateReal(this, compiler, property, follower, kKeywords) == 1;
}

bool PUPathFollowerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* path = affectorOf<PUPathFollower>(node);
    Vec3 point;
    // Exactly three values are required, so a shorter or longer list adds no point. Points are
    // appended as their properties are translated, and that order is the order of the path.
    if (!property || !path || property->name != "path_follower_point" || property->values.size() != 3 ||
        !readVec3Property(this, compiler, property, &point))
        return false;
    path->addPoint(point);
    return true;
}

bool PULineAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* line = affectorOf<PULineAffector>(node);
    if (!property || !line)
        return false;
    // The entries name the setters and not the fields, which keeps scaledMaxDeviation and
    // oneMinusDrift in step with the values read.
    static const RealKeyword<PULineAffector> kKeywords[] = {
        {"max_deviation", "line_aff_max_deviation", &PULineAffector::setMaxDeviation},
        {"time_step", "line_aff_time_step", &PULineAffector::setTimeStep},
        {"drift", "line_aff_drift", &PULineAffector::setDrift},
    };
    const int used = translateReal(this, compiler, property, line, kKeywords);
    // 0 means that a numeric keyword matched with a bad value, so the property is refused at once;
    // only -1 goes on to the end vector.
    if (used >= 0)
        return used == 1;
    Vec3 end;
    if (!isNamed(property, "end", "line_aff_end") || property->values.size() != 3 ||
        !readVec3Property(this, compiler, property, &end))
        return false;
    line->setEnd(end);
    return true;
}

bool PURandomiserTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* randomiser = affectorOf<PURandomiser>(node);
    if (!property || !randomiser)
        return false;
    static const RealKeyword<PURandomiser> kKeywords[] = {
        {"max_deviation_x", "rand_aff_max_deviation_x", &PURandomiser::setMaxDeviationX},
        {"max_deviation_y", "rand_aff_max_deviation_y", &PURandomiser::setMaxDeviationY},
        {"max_deviation_z", "rand_aff_max_deviation_z", &PURandomiser::setMaxDeviationZ},
        {"time_step", "rand_aff_time_step", &PURandomiser::setTimeStep},
    };
    const int used = translateReal(this, compiler, property, randomiser, kKeywords);
    // As in the line translator, only a property that matched no numeric keyword reaches the flag
    // below.
    if (used >= 0)
        return used == 1;
    bool flag = false;
    if (!isNamed(property, "use_direction", "rand_aff_direction") ||
        !readBoolProperty(this, compiler, property, &flag))
        return false;
    // true makes updatePUAffector change the direction of particles, false their position.
    randomiser->setRandomDirection(flag);
    return true;
}

} // namespace engine
