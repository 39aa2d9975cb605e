// The observer kinds, each with its condition, and the translators of their keywords.
//
// Sections: [OnClear] [OnCollision] [OnCount] [OnEmission, OnEventFlag, OnExpire] [OnPosition]
// [OnQuota] [OnRandom] [OnTime] [OnVelocity] [Kind translators]
#include "particles3d/PUObservers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "particles3d/PUComponentFactory.h"
#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// Within 1 % of the larger magnitude, the factor taken at single precision.
bool almostEquals(double a, double b)
{
    // The test is <= so that two zeros match, their bound being 0 as well. Because the bound is
    // relative, a threshold of 0 has no slack: 0.001 against 0 allows a difference of about
    // 0.00001 and fails. Against 100, 99.5 passes and 98 fails. A NaN on either side makes the
    // result false.
    return std::fabs(a - b) <= std::fmax(std::fabs(a), std::fabs(b)) * static_cast<double>(0.01f);
}

// Used for ages, running times and speeds, which move in steps from frame to frame and would
// seldom land exactly on a threshold. The tolerance applies to equality alone; the two orderings
// stay strict, so a value just above the threshold satisfies both CO_EQUALS and CO_GREATER_THAN.
bool compareFloat(PUComparisonOperator compare, float value, float threshold)
{
    switch (compare) {
    case CO_LESS_THAN:
        return value < threshold;
    case CO_GREATER_THAN:
        return value > threshold;
    case CO_EQUALS:
        return almostEquals(value, threshold);
    }
    // Reached when the operator holds a value outside the enum; the condition then fails.
    return false;
}

// The position test uses this form: equality has no tolerance, so a coordinate must be exactly the
// scaled threshold to match.
bool compareExact(PUComparisonOperator compare, float value, float threshold)
{
    switch (compare) {
    case CO_LESS_THAN:
        return value < threshold;
    case CO_GREATER_THAN:
        return value > threshold;
    case CO_EQUALS:
        return value == threshold;
    }
    return false;
}

// The count never wraps: past the largest value it would come round to every threshold again.
void advance(unsigned int& count)
{
    if (count < UINT_MAX)
        ++count;
}

// The property node's parent is the object node, whose context must hold a PUObserver. The
// static_cast does not check that; the dynamic_cast then checks the kind, so an observer of
// another kind gives null, as do a null node, a missing parent and an empty context.
template <typename T> T* observerOf(PUAbstractNode* node)
{
    PUAbstractNode* object = node ? node->parent : nullptr;
    return object && object->context ? dynamic_cast<T*>(static_cast<PUObserver*>(object->context)) : nullptr;
}

PUPropertyAbstractNode* propertyNamed(PUAbstractNode* node, const char* keyword)
{
    // The type has to be tested before the downcast below, which checks nothing itself.
    if (!node || node->type != ANODE_PROPERTY)
        return nullptr;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    return property->name == keyword ? property : nullptr;
}

// "operator number": exactly two values, the first a word. A word outside the three names leaves
// the operator as it was; the operator stays set even when the number then fails to read.
template <typename Number>
bool readComparison(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                    PUPropertyAbstractNode* property, PUComparisonOperator* compare, Number* threshold)
{
    // With the size fixed at two here, front() and back() below exist and are different nodes.
    if (property->values.size() != 2 || !translator->hasAtMostValues(compiler, property, property->name, 2))
        return false;
    std::string word;
    if (!PUScriptTranslator::readString(property->values.front(), &word))
        return false;
    if (word == "less_than")
        *compare = CO_LESS_THAN;
    else if (word == "greater_than")
        *compare = CO_GREATER_THAN;
    else if (word == "equals")
        *compare = CO_EQUALS;
    const PUAbstractNode* second = property->values.back();
    // The branch not taken is discarded for each Number, which it must be: a float pointer would
    // not compile as the target of readUInt, nor an unsigned one as that of readFloat.
    if constexpr (std::is_same_v<Number, unsigned int>)
        return PUScriptTranslator::readUInt(second, threshold);
    else
        return PUScriptTranslator::readFloat(second, threshold);
}

} // namespace

// ---- [OnClear] ----------------------------------------------------------------------------------

PUOnClearObserver* PUOnClearObserver::create()
{
    return createAutoreleased<PUOnClearObserver>();
}

void PUOnClearObserver::notifyStart()
{
    PUObserver::notifyStart();
    // A restart disarms the observer, so particles of an earlier run cannot make it fire before a
    // new one has been seen.
    continueObserving = false;
}

// Does no observing of its own, it just arms the observer. A technique that has never shown a
// particle therefore stays unarmed and is not reported as cleared, although its alive count is 0.
void PUOnClearObserver::updateObserver(PUParticle3D*, float, bool firstParticle)
{
    if (firstParticle)
        continueObserving = true;
}

void PUOnClearObserver::postUpdateObserver(float deltaTime)
{
    // The event is raised directly, since observe() returns false for this kind, and with a null
    // particle, as none is left to name.
    if (continueObserving && particleSystem && particleSystem->getAliveParticleCount() <= 0) {
        handleEvent(nullptr, deltaTime);
        // Disarmed until another particle is seen: if the last of three particles expires, this
        // update fires and the empty updates after it do not.
        continueObserving = false;
    }
}

PUOnClearObserver* PUOnClearObserver::clone()
{
    return puCloneOf(this);
}

// ---- [OnCollision] ------------------------------------------------------------------------------

PUOnCollisionObserver* PUOnCollisionObserver::create()
{
    return createAutoreleased<PUOnCollisionObserver>();
}

bool PUOnCollisionObserver::observe(PUParticle3D* particle, float)
{
    return particle && particle->hasEventFlags(PUParticle3D::EVENT_COLLIDED);
}

PUOnCollisionObserver* PUOnCollisionObserver::clone()
{
    return puCloneOf(this);
}

// ---- [OnCount] ----------------------------------------------------------------------------------

PUOnCountObserver* PUOnCountObserver::create()
{
    return createAutoreleased<PUOnCountObserver>();
}

void PUOnCountObserver::notifyStart()
{
    PUObserver::notifyStart();
    // Starting at 1 makes the count the ordinal of the emission being tested, not the number
    // already seen.
    count = 1;
}

// Each operator moves the count in its own way, and the count stops once the outcome can no longer
// change for CO_GREATER_THAN and CO_LESS_THAN. Particles without the emitted flag leave it
// untouched.
bool PUOnCountObserver::observe(PUParticle3D* particle, float)
{
    if (!particle || !particle->hasEventFlags(PUParticle3D::EVENT_EMITTED))
        return false;
    switch (compare) {
    case CO_GREATER_THAN:
        // With a threshold of 3, the first three emissions return false and take the count from 1
        // to 4; the fourth and later ones find 4 > 3 and return true.
        if (count > threshold)
            return true;
        advance(count);
        return false;
    case CO_EQUALS: {
        // The value before the step is the one compared, so a threshold of 3 matches the third
        // emission. A threshold of 0 matches none, as the count starts at 1.
        const unsigned int before = count;
        advance(count);
        return before == threshold;
    }
    case CO_LESS_THAN:
        // With a threshold of 3, emissions one and two return true; the count then rests at 3 and
        // later ones return false. Thresholds 0 and 1 let none through.
        if (count < threshold) {
            advance(count);
            return true;
        }
        return false;
    }
    return false;
}

PUOnCountObserver* PUOnCountObserver::clone()
{
    return puCloneOf(this);
}

void PUOnCountObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    // The cast is unchecked: the target must be an observer of this same kind. The other
    // copyAttributesTo overrides here have the same precondition.
    auto* other = static_cast<PUOnCountObserver*>(observer);
    // The running count goes along too, so a copy continues from it until its own notifyStart sets
    // it back to 1.
    other->count = count;
    other->threshold = threshold;
    other->compare = compare;
}

// ---- [OnEmission, OnEventFlag, OnExpire] --------------------------------------------------------

PUOnEmissionObserver* PUOnEmissionObserver::create()
{
    return createAutoreleased<PUOnEmissionObserver>();
}

bool PUOnEmissionObserver::observe(PUParticle3D* particle, float)
{
    return particle && particle->hasEventFlags(PUParticle3D::EVENT_EMITTED);
}

PUOnEmissionObserver* PUOnEmissionObserver::clone()
{
    return puCloneOf(this);
}

PUOnEventFlagObserver* PUOnEventFlagObserver::create()
{
    return createAutoreleased<PUOnEventFlagObserver>();
}

bool PUOnEventFlagObserver::observe(PUParticle3D* particle, float)
{
    // One shared bit is enough: a flag of 6 matches particles that were emitted (2) or collided
    // (4). The default of 0 matches none.
    return particle && particle->hasEventFlags(eventFlag);
}

PUOnEventFlagObserver* PUOnEventFlagObserver::clone()
{
    return puCloneOf(this);
}

void PUOnEventFlagObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    static_cast<PUOnEventFlagObserver*>(observer)->eventFlag = eventFlag;
}

PUOnExpireObserver* PUOnExpireObserver::create()
{
    return createAutoreleased<PUOnExpireObserver>();
}

bool PUOnExpireObserver::observe(PUParticle3D* particle, float)
{
    return particle && particle->hasEventFlags(PUParticle3D::EVENT_EXPIRED);
}

PUOnExpireObserver* PUOnExpireObserver::clone()
{
    return puCloneOf(this);
}

// ---- [OnPosition] -------------------------------------------------------------------------------

PUOnPositionObserver* PUOnPositionObserver::create()
{
    return createAutoreleased<PUOnPositionObserver>();
}

// The axes are alternatives, not a joint condition: one that passes is enough, and an axis without
// a threshold is skipped. With no axis set the result is false.
bool PUOnPositionObserver::observe(PUParticle3D* particle, float)
{
    if (!particle)
        return false;
    const Vec3& at = particle->position;
    // The threshold is scaled at each test, so a later change of observerScale takes effect. A
    // threshold of 100 with a scale of 2 is compared as 200.
    if (positionXThresholdSet && compareExact(comparePositionX, at.x, positionThreshold.x * observerScale.x))
        return true;
    if (positionYThresholdSet && compareExact(comparePositionY, at.y, positionThreshold.y * observerScale.y))
        return true;
    return positionZThresholdSet &&
           compareExact(comparePositionZ, at.z, positionThreshold.z * observerScale.z);
}

PUOnPositionObserver* PUOnPositionObserver::clone()
{
    return puCloneOf(this);
}

void PUOnPositionObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* other = static_cast<PUOnPositionObserver*>(observer);
    other->positionThreshold = positionThreshold;
    other->positionXThresholdSet = positionXThresholdSet;
    other->positionYThresholdSet = positionYThresholdSet;
    other->positionZThresholdSet = positionZThresholdSet;
    other->comparePositionX = comparePositionX;
    other->comparePositionY = comparePositionY;
    other->comparePositionZ = comparePositionZ;
}

// ---- [OnQuota] ----------------------------------------------------------------------------------

PUOnQuotaObserver* PUOnQuotaObserver::create()
{
    return createAutoreleased<PUOnQuotaObserver>();
}

// The quota is checked once, after the particles have been updated, and observe() hands out the
// stored answer in the next update. All particles of one update thus get the same answer.
void PUOnQuotaObserver::postUpdateObserver(float)
{
    // Cleared first, so that the early return below cannot leave an old true behind.
    result = false;
    if (!particleSystem)
        return;
    // Wide enough that the sum of three unsigned quotas neither wraps nor turns negative.
    int64_t quota = 0;
    if (particleTypeToObserveSet) {
        switch (particleTypeToObserve) {
        case PUParticle3D::VISUAL:
            quota = particleSystem->getParticleQuota();
            break;
        case PUParticle3D::TECHNIQUE:
            quota = particleSystem->getEmittedSystemQuota();
            break;
        case PUParticle3D::EMITTER:
            quota = particleSystem->getEmittedEmitterQuota();
            break;
        default:
            break;
        }
    } else {
        // Widening the first operand is enough, as the additions group from the left. Three quotas
        // of 2,000,000,000 give 6,000,000,000 here, where 32 bits would leave 1,705,032,704.
        quota = int64_t{particleSystem->getParticleQuota()} + particleSystem->getEmittedSystemQuota() +
                particleSystem->getEmittedEmitterQuota();
    }
    result = int64_t{particleSystem->getAliveParticleCount()} >= quota;
}

PUOnQuotaObserver* PUOnQuotaObserver::clone()
{
    return puCloneOf(this);
}

// ---- [OnRandom] ---------------------------------------------------------------------------------

PUOnRandomObserver* PUOnRandomObserver::create()
{
    return createAutoreleased<PUOnRandomObserver>();
}

void PUOnRandomObserver::preUpdateObserver(float deltaTime)
{
    PUObserver::preUpdateObserver(deltaTime);
    // This is the single draw of the update: the header makes updateObserver empty, so the number
    // of particles does not affect the odds. What handles the event receives a null particle.
    handleObserve(nullptr, deltaTime);
}

bool PUOnRandomObserver::observe(PUParticle3D*, float)
{
    // A higher threshold makes the event rarer: for draws spread evenly over 0 to 1, 0.8 lets
    // through about one in five.
    return puUnitRandom() > threshold;
}

PUOnRandomObserver* PUOnRandomObserver::clone()
{
    return puCloneOf(this);
}

void PUOnRandomObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    static_cast<PUOnRandomObserver*>(observer)->threshold = threshold;
}

// ---- [OnTime] -----------------------------------------------------------------------------------

PUOnTimeObserver* PUOnTimeObserver::create()
{
    return createAutoreleased<PUOnTimeObserver>();
}

void PUOnTimeObserver::preUpdateObserver(float deltaTime)
{
    PUObserver::preUpdateObserver(deltaTime);
    // With no particle to visit the per-particle path never runs; the running-time form still
    // observes once per update.
    if (particleSystem && particleSystem->getAliveParticleCount() <= 0)
        handleObserve(nullptr, deltaTime);
}

// The source of the value decides what may be null: the running time needs the system but no
// particle, the age needs the particle but no system.
bool PUOnTimeObserver::observe(PUParticle3D* particle, float)
{
    float value = 0;
    if (sinceStartSystem) {
        if (!particleSystem)
            return false;
        value = particleSystem->getTimeElapsedSinceStart();
    } else {
        // preUpdateObserver passes null when no particle is alive; there is no age to test then.
        if (!particle)
            return false;
        // The age is the lifetime minus what remains of it: 10 in total with 7 left gives 3.
        value = particle->totalTimeToLive - particle->timeToLive;
    }
    // For CO_EQUALS the tolerance spans several frames: a threshold of 2 matches from about 1.98
    // to 2.02, so at 60 frames a second two or three updates in a row can match.
    return compareFloat(compare, value, threshold);
}

PUOnTimeObserver* PUOnTimeObserver::clone()
{
    return puCloneOf(this);
}

void PUOnTimeObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* other = static_cast<PUOnTimeObserver*>(observer);
    other->threshold = threshold;
    other->compare = compare;
    other->sinceStartSystem = sinceStartSystem;
}

// ---- [OnVelocity] -------------------------------------------------------------------------------

PUOnVelocityObserver* PUOnVelocityObserver::create()
{
    return createAutoreleased<PUOnVelocityObserver>();
}

bool PUOnVelocityObserver::observe(PUParticle3D* particle, float)
{
    if (!particle)
        return false;
    // The system's velocity scale is applied to the threshold, not to the particle: 10 with a
    // scale of 2 is compared as 20. Without a system the threshold is used as written.
    const float scale = particleSystem ? particleSystem->getParticleSystemScaleVelocity() : 1.0f;
    return compareFloat(compare, particle->calculateVelocity(), threshold * scale);
}

PUOnVelocityObserver* PUOnVelocityObserver::clone()
{
    return puCloneOf(this);
}

void PUOnVelocityObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* other = static_cast<PUOnVelocityObserver*>(observer);
    other->threshold = threshold;
    other->compare = compare;
}

// ---- [Kind translators] -------------------------------------------------------------------------

bool PUOnCountObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = propertyNamed(node, "count_threshold");
    auto* observer = observerOf<PUOnCountObserver>(node);
    if (!property || !observer)
        return false;
    unsigned int threshold = 0;
    // The operator is written straight into the observer while the number goes to a local, so a
    // number that fails to read leaves the previous threshold in place.
    if (!readComparison(this, compiler, property, &observer->compare, &threshold))
        return false;
    observer->threshold = threshold;
    return true;
}

bool PUOnEventFlagObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = propertyNamed(node, "event_flag");
    auto* observer = observerOf<PUOnEventFlagObserver>(node);
    unsigned int flag = 0;
    // The null tests have to stay in front, as the later operands dereference property. The flag
    // reaches the observer only when the whole chain succeeds.
    if (!property || !observer || !validateProperty(compiler, property, property->name, VALUE_UINT) ||
        !readUInt(property->values.front(), &flag))
        return false;
    observer->eventFlag = flag;
    return true;
}

bool PUOnPositionObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* observer = observerOf<PUOnPositionObserver>(node);
    // Three keywords share this method, so the node's type is checked here once instead of through
    // propertyNamed.
    if (!observer || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    float threshold = 0;
    if (property->name == "position_x") {
        if (!readComparison(this, compiler, property, &observer->comparePositionX, &threshold))
            return false;
        observer->positionThreshold.x = threshold;
        // The axis is switched on only after a successful read. The flag is needed because 0 is a
        // valid threshold and could not also mean "not set".
        observer->positionXThresholdSet = true;
        return true;
    }
    if (property->name == "position_y") {
        if (!readComparison(this, compiler, property, &observer->comparePositionY, &threshold))
            return false;
        observer->positionThreshold.y = threshold;
        observer->positionYThresholdSet = true;
        return true;
    }
    if (property->name == "position_z") {
        if (!readComparison(this, compiler, property, &observer->comparePositionZ, &threshold))
            return false;
        observer->positionThreshold.z = threshold;
        observer->positionZThresholdSet = true;
        return true;
    }
    // False for a keyword that is not one of this kind's own.
    return false;
}

bool PUOnRandomObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = propertyNamed(node, "random_threshold");
    auto* observer = observerOf<PUOnRandomObserver>(node);
    float threshold = 0;
    if (!property || !observer || !validateProperty(compiler, property, property->name, VALUE_REAL) ||
        !readFloat(property->values.front(), &threshold))
        return false;
    // Stored as read, with no clamping to the range of the draw.
    observer->threshold = threshold;
    return true;
}

bool PUOnTimeObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* observer = observerOf<PUOnTimeObserver>(node);
    if (!observer || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    // The two keywords fill separate fields, so they may come in either order, and either may be
    // left out to keep its default.
    if (property->name == "on_time") {
        float threshold = 0;
        if (!readComparison(this, compiler, property, &observer->compare, &threshold))
            return false;
        observer->threshold = threshold;
        return true;
    }
    if (property->name == "since_start_system") {
        bool flag = false;
        // Read into a local first, so a value that is not a boolean keeps the earlier choice
        // between age and running time.
        if (!validateProperty(compiler, property, property->name, VALUE_BOOL) ||
            !readBool(property->values.front(), &flag))
            return false;
        observer->sinceStartSystem = flag;
        return true;
    }
    return false;
}

bool PUOnVelocityObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = propertyNamed(node, "velocity_threshold");
    auto* observer = observerOf<PUOnVelocityObserver>(node);
    if (!property || !observer)
        return false;
    float threshold = 0;
    if (!readComparison(this, compiler, property, &observer->compare, &threshold))
        return false;
    // Kept unscaled; observe() applies the system's velocity scale at each test.
    observer->threshold = threshold;
    return true;
}

} // namespace engine
