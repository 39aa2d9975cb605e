// Observers: when each kind fires over the frames of a running technique (with the interval gate,
// the particle-type filter and the observe-until-event latch), the enabled state each start
// restores, the conditions at their edges, the observer keywords of a script and copies.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUEventHandlerManager.h"
#include "particles3d/PUObserverManager.h"
#include "particles3d/PUParticleSystem3D.h"
#include "platform/FileUtils.h"

using namespace engine;
using namespace particletest;

namespace {

// Raises the collision flag of every particle that has reached x = 1.5.
class CollideAt : public PUAffector {
public:
    // Hands the new object to autorelease, so a caller that wants to keep it must give it to an
    // owner, as the collision case does with addAffector.
    static CollideAt* create()
    {
        auto* affector = new CollideAt();
        affector->autorelease();
        return affector;
    }
    // The flag is raised again in each update while x is at least 1.5. In the table below, the
    // position observer first fires in the third update and the collision observer in the fourth,
    // which is the first update in which this affector sees the particle past the mark.
    void updatePUAffector(PUParticle3D* particle, float) override
    {
        if (particle->position.x >= 1.5f)
            particle->addEventFlags(PUParticle3D::EVENT_COLLIDED);
    }
    // There is no state to carry over, so a fresh affector is a full copy.
    CollideAt* clone() override { return create(); }
};

// Builds a root system with one technique and one recording emitter for each test. Tests attach
// observers with watch(), start the root, and then read from run() how often the handler was
// called in each update.
class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both random sources are seeded, the C one and the engine's own, so that each test and
        // each table row starts from the same numbers.
        std::srand(3);
        RandomHelper::getEngine().seed(3);
        takeJournal();
        root = PUParticleSystem3D::create();
        // The fixture takes its one reference on the root, and TearDown gives it back. The
        // technique and the emitter are reached through the root and are not retained here, so
        // they must not be used after TearDown.
        root->retain();
        technique = PUParticleSystem3D::create();
        technique->setName("t");
        emitter = RecordingEmitter::create("e", 1);
        technique->addEmitter(emitter);
        root->addChild(technique);
    }
    void TearDown() override
    {
        root->release();
        takeJournal();
    }

    // The observer with a recording handler, attached to the technique.
    RecordingEventHandler* watch(PUObserver* observer)
    {
        // The handler is attached before the observer joins the technique and is returned so that
        // run() can read its call counter.
        RecordingEventHandler* handler = RecordingEventHandler::create("h");
        observer->addEventHandler(handler);
        technique->addObserver(observer);
        return handler;
    }
    // The handler's calls in each of `frames` updates of `dt` seconds.
    std::vector<int> run(RecordingEventHandler* handler, int frames, float dt)
    {
        // The handler's counter only grows, so the calls of one update are the difference around
        // it: a counter going 0, 2, 4 gives {2, 2}. The technique is updated directly; the root's
        // own update is not called.
        std::vector<int> calls;
        for (int frame = 0; frame < frames; ++frame) {
            const int before = handler->calls;
            technique->update(dt);
            calls.push_back(handler->calls - before);
        }
        return calls;
    }

    PUParticleSystem3D* root = nullptr;
    PUParticleSystem3D* technique = nullptr;
    RecordingEmitter* emitter = nullptr;
};

// Every row runs on a freshly built fixture: the setup function adjusts the new observer, the root
// is started, and the calls per update must match the row's list exactly. A kind that fires for
// each particle can reach more than 1 in one update.
TEST_F(ObserverTest, KindsFireWhenTheirConditionHolds)
{
    using Setup = void (*)(PUObserver*, PUParticleSystem3D*);
    const Setup none = [](PUObserver*, PUParticleSystem3D*) {};
    // The length of `fires` also sets how many updates are run. In the expire row a life of 0.25
    // at steps of 0.1 is used up in the third update, hence {0, 0, 1, 1, 1}. In the filtered quota
    // row one particle a frame fills the quota of 3 in the third update; the fourth reports it,
    // once for each of the three particles.
    const struct Case {
        const char* what;
        const char* kind;
        unsigned quota;
        unsigned perFrame;
        float life;
        float dt;
        Setup setup;
        std::vector<int> fires;
    } cases[] = {
        {"emission: each new particle", "OnEmission", 500, 2, 1, 0.1f, none, {2, 2, 2, 2, 2}},
        {"emission until event: the first firing latches",
         "OnEmission",
         500,
         2,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setObserveUntilEvent(true); },
         {1, 0, 0, 0, 0}},
        // The remainder runs 0.03, 0.01, 0.04, 0.02, a few billionths, 0.03 ...: open below 0 only.
        {"emission, interval 0.05 at 0.02 s",
         "OnEmission",
         500,
         1,
         1,
         0.02f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setObserverInterval(0.05f); },
         {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}},
        {"emission, interval 0: every update",
         "OnEmission",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setObserverInterval(0); },
         {1, 1, 1, 1, 1}},
        {"emission, visual filter",
         "OnEmission",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setParticleTypeToObserve(PUParticle3D::VISUAL); },
         {1, 1, 1, 1, 1}},
        {"emission, emitter filter",
         "OnEmission",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setParticleTypeToObserve(PUParticle3D::EMITTER); },
         {0, 0, 0, 0, 0}},
        {"expire: in the update it expires", "OnExpire", 500, 1, 0.25f, 0.1f, none, {0, 0, 1, 1, 1}},
        {"count less_than 3",
         "OnCount",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // One particle is emitted in each update and counted before the comparison, so the
             // count reads 1, 2, 3, 4, 5 and is below 3 in the first two updates only. The casts
             // in these setups rely on the row's kind string naming the same class.
             static_cast<PUOnCountObserver*>(o)->threshold = 3;
             static_cast<PUOnCountObserver*>(o)->compare = CO_LESS_THAN;
         },
         {1, 1, 0, 0, 0}},
        {"count equals 3",
         "OnCount",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // The count is exactly 3 in the third update and has moved on to 4 by the next, so
             // this row fires once.
             static_cast<PUOnCountObserver*>(o)->threshold = 3;
             static_cast<PUOnCountObserver*>(o)->compare = CO_EQUALS;
         },
         {0, 0, 1, 0, 0}},
        {"count greater_than 2",
         "OnCount",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // The count passes 2 in the third update and never falls, so the condition stays true
             // from then on.
             static_cast<PUOnCountObserver*>(o)->threshold = 2;
             static_cast<PUOnCountObserver*>(o)->compare = CO_GREATER_THAN;
         },
         {0, 0, 1, 1, 1}},
        {"count with its defaults", "OnCount", 500, 1, 1, 0.1f, none, {0, 0, 0, 0, 0}},
        {"event flag sharing the emitted bit",
         "OnEventFlag",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // One shared bit is enough; the 8 is there to show that not all bits must match.
             // Particles live for 1 second, so several are alive in the later updates, yet there
             // is one call each time: only the newest particle carries the emitted bit.
             static_cast<PUOnEventFlagObserver*>(o)->eventFlag = PUParticle3D::EVENT_EMITTED | 8;
         },
         {1, 1, 1, 1, 1}},
        {"event flag with no bit in common",
         "OnEventFlag",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { static_cast<PUOnEventFlagObserver*>(o)->eventFlag = 8; },
         {0, 0, 0, 0, 0}},
        {"collision: from the update the flag is raised",
         "OnCollision",
         1,
         1,
         10,
         0.1f,
         [](PUObserver*, PUParticleSystem3D* t) { t->addAffector(CollideAt::create()); },
         {0, 0, 0, 1, 1}},
        {"position x greater_than 1.5",
         "OnPosition",
         1,
         1,
         10,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // An axis takes part only once its own "set" flag is true. The row after this one
             // sets no axis and never fires.
             auto* position = static_cast<PUOnPositionObserver*>(o);
             position->positionThreshold.x = 1.5f;
             position->positionXThresholdSet = true;
             position->comparePositionX = CO_GREATER_THAN;
         },
         {0, 0, 1, 1, 1}},
        {"position with no axis", "OnPosition", 1, 1, 10, 0.1f, none, {0, 0, 0, 0, 0}},
        {"quota of visual particles: the update after it filled",
         "OnQuota",
         3,
         1,
         10,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { o->setParticleTypeToObserve(PUParticle3D::VISUAL); },
         {0, 0, 0, 3, 3}},
        {"quota unfiltered: the three quotas added", "OnQuota", 3, 1, 10, 0.1f, none, {0, 0, 0, 0, 0}},
        {"random above 0: once per update",
         "OnRandom",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { static_cast<PUOnRandomObserver*>(o)->threshold = 0; },
         {1, 1, 1, 1, 1}},
        {"random above 1: never",
         "OnRandom",
         500,
         1,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { static_cast<PUOnRandomObserver*>(o)->threshold = 1; },
         {0, 0, 0, 0, 0}},
        {"time: age greater_than 0.25",
         "OnTime",
         1,
         1,
         10,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) { static_cast<PUOnTimeObserver*>(o)->threshold = 0.25f; },
         {0, 0, 0, 1, 1}},
        {"time since start with no particle",
         "OnTime",
         500,
         0,
         1,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // With no particle alive the time comes from the system itself. It is first above
             // 0.25 in the fourth update, which fits the time at the beginning of each step: 0,
             // 0.1, 0.2, 0.3. The comparison is left as the observer was created with.
             static_cast<PUOnTimeObserver*>(o)->threshold = 0.25f;
             static_cast<PUOnTimeObserver*>(o)->sinceStartSystem = true;
         },
         {0, 0, 0, 1, 1}},
        {"velocity greater_than 5",
         "OnVelocity",
         1,
         1,
         10,
         0.1f,
         [](PUObserver* o, PUParticleSystem3D*) {
             // Both fields are needed: an observer of this kind starts out comparing with
             // less_than against 0, as the last script check in expectWatched shows.
             static_cast<PUOnVelocityObserver*>(o)->threshold = 5;
             static_cast<PUOnVelocityObserver*>(o)->compare = CO_GREATER_THAN;
         },
         {1, 1, 1, 1, 1}},
        {"clear: after the update the last particle went",
         "OnClear",
         1,
         1,
         0.15f,
         0.1f,
         none,
         {0, 1, 0, 1, 0}},
        {"clear on a technique that never had a particle", "OnClear", 500, 0, 1, 0.1f, none, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp for this test and will run TearDown after it.
        // Calling the two in this order for each row keeps every retain of the root paired with
        // one release, and no particle, observer or affector of the previous row remains.
        TearDown();
        SetUp();
        technique->setParticleQuota(c.quota);
        emitter->perFrame = c.perFrame;
        emitter->life = c.life;
        PUObserver* observer = PUObserverManager::getInstance()->createObserver(c.kind);
        ASSERT_TRUE(observer) << c.kind;
        // The setup comes before the observer is attached and before the start, so the first
        // update already runs with the row's condition and, for the collision row, with its
        // affector.
        c.setup(observer, technique);
        RecordingEventHandler* handler = watch(observer);
        root->startParticleSystem();
        EXPECT_EQ(run(handler, static_cast<int>(c.fires.size()), c.dt), c.fires) << c.what;
        // The handler must have been given this technique. When it was never called, the pointer
        // has to be null still, which also shows that no call slipped past the counter.
        EXPECT_EQ(handler->lastTechnique, handler->calls ? technique : nullptr) << c.what;
        EXPECT_TRUE(std::isfinite(observer->observerIntervalRemainder)) << c.what;
    }
}

TEST_F(ObserverTest, EachStartRestoresTheStateAtStartAndOpensTheLatch)
{
    PUObserver* observer = PUOnEmissionObserver::create();
    // This first call also fixes the state that each later start restores. The enabling call
    // further down changes the current state only.
    observer->setEnabled(false); // as a script's "enabled false" does
    observer->setObserveUntilEvent(true);
    RecordingEventHandler* handler = watch(observer);
    root->startParticleSystem();
    EXPECT_EQ(run(handler, 2, 0.1f), (std::vector<int>{0, 0}));

    observer->setEnabled(true); // as an enabling handler does
    EXPECT_EQ(run(handler, 3, 0.1f), (std::vector<int>{1, 0, 0})) << "latched after the first firing";

    // A second start does two things at once: it puts back the disabled state and clears the latch
    // left by the firing above. The observer therefore has to be enabled again before the cleared
    // latch can be seen.
    root->startParticleSystem();
    EXPECT_FALSE(observer->isEnabled()) << "disabled again at the start";
    observer->setEnabled(true);
    EXPECT_EQ(run(handler, 2, 0.1f), (std::vector<int>{1, 0})) << "the start opened the latch";

    // Without a handler the latch never closes.
    PUObserver* bare = PUOnEmissionObserver::create();
    // The latch records that handlers were run, not that the condition held. The emission in this
    // update meets the condition, but there is no handler to run, so the flag must stay false.
    bare->setObserveUntilEvent(true);
    technique->addObserver(bare);
    technique->update(0.1f);
    EXPECT_FALSE(bare->eventHandlersExecuted);
}

TEST_F(ObserverTest, ConditionsAtTheirEdges)
{
    technique->addObserver(PUOnEmissionObserver::create()); // only so that observers have a technique
    PUParticle3D particle;

    auto* position = PUOnPositionObserver::create();
    technique->addObserver(position);
    position->positionThreshold.y = 2;
    position->positionYThresholdSet = true;
    position->comparePositionY = CO_GREATER_THAN;
    // The threshold of 2 times the scale of 0.5 gives an effective limit of 1, and the two
    // positions lie just above and just below it.
    position->notifyRescaled(Vec3(0.5f, 0.5f, 0.5f));
    particle.position.y = 1.01f;
    EXPECT_TRUE(position->observe(&particle, 0)) << "the threshold is scaled";
    particle.position.y = 0.99f;
    EXPECT_FALSE(position->observe(&particle, 0));

    // Equality is within 1 % of the larger magnitude.
    auto* time = PUOnTimeObserver::create();
    // The age is totalTimeToLive less timeToLive, so with the latter at 0 the row's number is the
    // age. For 1.979 the difference of 0.021 exceeds 1 % of 2. For 2.0201 the difference of 0.0201
    // still fits, because the margin is taken from the larger value: 0.020201. For 2.0205 it is
    // 0.0205 against 0.020205, just outside.
    time->compare = CO_EQUALS;
    time->threshold = 2;
    const struct {
        float age;
        bool fires;
    } ages[] = {{1.979f, false}, {1.981f, true}, {2.0f, true}, {2.0201f, true}, {2.0205f, false}};
    for (const auto& age : ages) {
        particle.totalTimeToLive = age.age;
        particle.timeToLive = 0;
        EXPECT_EQ(time->observe(&particle, 0), age.fires) << age.age;
    }

    auto* velocity = PUOnVelocityObserver::create();
    technique->addObserver(velocity);
    velocity->compare = CO_EQUALS;
    // The particle moves at 10, and 10 and 10.05 differ by less than 1 %, so they count as equal.
    // With a velocity scale of 2 the threshold becomes 20.1, far from 10.
    velocity->threshold = 10.05f;
    particle.direction = Vec3(10, 0, 0);
    particle.emissionVelocity = particle.emissionScaledDirectionLength = 10;
    EXPECT_TRUE(velocity->observe(&particle, 0));
    technique->setParticleSystemScaleVelocity(2);
    EXPECT_FALSE(velocity->observe(&particle, 0)) << "the threshold follows the technique's velocity scale";

    // A count at its largest stays there rather than coming round to the threshold again.
    auto* count = PUOnCountObserver::create();
    count->compare = CO_EQUALS;
    count->threshold = 1;
    // If the counter wrapped, the three calls would take it through 0, 1 and 2, and the second
    // would match the threshold of 1. It has to stay at its maximum instead. With greater_than and
    // a threshold of the same maximum, no count can ever satisfy the condition.
    count->count = UINT_MAX;
    particle.eventFlags = PUParticle3D::EVENT_EMITTED;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(count->observe(&particle, 0)) << i;
    EXPECT_EQ(count->count, UINT_MAX);
    count->compare = CO_GREATER_THAN;
    count->threshold = UINT_MAX;
    EXPECT_FALSE(count->observe(&particle, 0));
    EXPECT_EQ(count->count, UINT_MAX);

    // Quotas are compared as wide numbers: a sum past 32 bits is not reached by an empty technique.
    auto* quota = PUOnQuotaObserver::create();
    technique->addObserver(quota);
    // The three quotas add up to 2 to the power of 32, which is 0 in 32 bits. An empty technique
    // would then seem to have reached its quota.
    technique->setParticleQuota(UINT_MAX);
    technique->setEmittedSystemQuota(1);
    technique->setEmittedEmitterQuota(0);
    // The order matters: postUpdateObserver looks at the technique and observe reports what it
    // found. That is why the quota row of the table fires one update after the quota filled, and
    // why the call is repeated below once the filter has changed.
    quota->postUpdateObserver(0.1f);
    EXPECT_FALSE(quota->observe(nullptr, 0));
    quota->setParticleTypeToObserve(PUParticle3D::AFFECTOR);
    quota->postUpdateObserver(0.1f);
    EXPECT_TRUE(quota->observe(nullptr, 0)) << "a quota of 0 is always reached";

    // The per-particle kinds see nothing in a null particle.
    for (const char* kind : {"OnCollision", "OnCount", "OnEmission", "OnEventFlag", "OnExpire", "OnPosition",
                             "OnTime", "OnVelocity"}) {
        // Each observer is attached first, since some conditions read the technique as well. A
        // null particle must give false and not be dereferenced. The quota observer is not in this
        // list: above it answers true for a null particle.
        PUObserver* observer = PUObserverManager::getInstance()->createObserver(kind);
        technique->addObserver(observer);
        EXPECT_FALSE(observer->observe(nullptr, 0.1f)) << kind;
    }
}

TEST_F(ObserverTest, RegistryKnowsExactlyTheElevenNames)
{
    PUObserverManager* registry = PUObserverManager::getInstance();
    const char* names[] = {"OnClear",    "OnCollision", "OnCount",  "OnEmission", "OnEventFlag", "OnExpire",
                           "OnPosition", "OnQuota",     "OnRandom", "OnTime",     "OnVelocity"};
    for (const char* name : names) {
        EXPECT_TRUE(registry->getTranslator(name)) << name;
        PUObserver* observer = registry->createObserver(name);
        ASSERT_TRUE(observer) << name;
        // createObserver leaves the type name empty, so whoever creates an observer by name has to
        // fill it in. The observers read from the script are expected to have it.
        EXPECT_TRUE(observer->observerType.empty()) << "the caller names the type";
    }
    // Names are matched exactly: an empty name, another letter case and a trailing space are all
    // unknown. DoExpire is the name of an event handler, which this registry does not hold.
    // Unknown names give null from both lookups.
    for (const char* name : {"", "onClear", "ONCOUNT", "OnCount ", "DoExpire"}) {
        EXPECT_FALSE(registry->getTranslator(name)) << name;
        EXPECT_FALSE(registry->createObserver(name)) << name;
    }
}

// Every observer of the script's technique as the script set it; also run on copies of copies.
void expectWatched(PUParticleSystem3D* system, const std::string& label)
{
    // Adds the label to every failure below, so that one in the script's own system can be told
    // from one in a copy. An ASSERT here leaves only this function; the calling test continues
    // with the next copy.
    SCOPED_TRACE(label);
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* t = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    ASSERT_TRUE(t);
    const auto& observers = t->getObservers();
    // The checks below pick observers by position, 0 to 10, in the order the script lists them.
    // The size therefore has to be asserted before the first index is used, and a change of order
    // in the script means changing the indexes here.
    ASSERT_EQ(observers.size(), 11u) << "a type name outside the table makes nothing";
    for (PUObserver* observer : observers) {
        // In a copy these back pointers must lead to the copy's own technique and observers. One
        // that still pointed into the source would act on the wrong system and could outlive it.
        EXPECT_EQ(observer->particleSystem, t);
        for (PUEventHandler* handler : observer->getEventHandlers())
            EXPECT_EQ(handler->parentObserver, observer);
    }
    // Returns null unless the observer has exactly one handler and its type name matches. A
    // dynamic_cast of null is null too, so the assertions that wrap this call cover a missing
    // handler, an extra one, a wrong name and a wrong class.
    auto handlerOf = [](PUObserver* observer, const std::string& type) -> PUEventHandler* {
        if (observer->getEventHandlers().size() != 1)
            return nullptr;
        PUEventHandler* handler = observer->getEventHandlers().front();
        return handler->eventHandlerType == type ? handler : nullptr;
    };

    auto* clear = dynamic_cast<PUOnClearObserver*>(observers[0].get());
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->observerType, "OnClear");
    EXPECT_EQ(clear->name, "cleared");
    EXPECT_FALSE(clear->enabledAtStart);
    EXPECT_TRUE(clear->isObserverIntervalSet());
    EXPECT_FLOAT_EQ(clear->getObserverInterval(), 0.25f);
    EXPECT_TRUE(clear->isObserveUntilEvent());
    EXPECT_TRUE(clear->isParticleTypeToObserveSet());
    EXPECT_EQ(clear->getParticleTypeToObserve(), PUParticle3D::EMITTER);
    PUEventHandler* stop = handlerOf(clear, "DoStopSystem");
    ASSERT_TRUE(dynamic_cast<PUDoStopSystemEventHandler*>(stop));
    EXPECT_EQ(stop->name, "stopper");

    auto* collision = dynamic_cast<PUOnCollisionObserver*>(observers[1].get());
    ASSERT_TRUE(collision);
    EXPECT_EQ(collision->name, "");
    ASSERT_TRUE(dynamic_cast<PUDoExpireEventHandler*>(handlerOf(collision, "DoExpire")));
    EXPECT_EQ(handlerOf(collision, "DoExpire")->name, "");

    auto* count = dynamic_cast<PUOnCountObserver*>(observers[2].get());
    ASSERT_TRUE(count);
    EXPECT_EQ(count->compare, CO_GREATER_THAN);
    EXPECT_EQ(count->threshold, 3u);
    EXPECT_TRUE(dynamic_cast<PUDoFreezeEventHandler*>(handlerOf(count, "DoFreeze")));

    auto* emission = dynamic_cast<PUOnEmissionObserver*>(observers[3].get());
    ASSERT_TRUE(emission);
    EXPECT_EQ(emission->getParticleTypeToObserve(), PUParticle3D::VISUAL);
    EXPECT_TRUE(emission->isParticleTypeToObserveSet());
    // The observer's other settings still apply although its interval was declined.
    EXPECT_FALSE(emission->isObserverIntervalSet()) << "two numbers are no interval";
    auto* affect = dynamic_cast<PUDoAffectorEventHandler*>(handlerOf(emission, "DoAffector"));
    ASSERT_TRUE(affect);
    EXPECT_EQ(affect->affectorName, "pull");
    EXPECT_TRUE(affect->prePost);

    auto* flag = dynamic_cast<PUOnEventFlagObserver*>(observers[4].get());
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->eventFlag, 4u);
    auto* enable = dynamic_cast<PUDoEnableComponentEventHandler*>(handlerOf(flag, "DoEnableComponent"));
    ASSERT_TRUE(enable);
    EXPECT_EQ(enable->componentType, CT_OBSERVER);
    // The target is given by name and is the first observer of this same technique, the one that
    // starts out disabled.
    EXPECT_EQ(enable->componentName, "cleared");
    EXPECT_TRUE(enable->enableComponent);

    auto* expire = dynamic_cast<PUOnExpireObserver*>(observers[5].get());
    ASSERT_TRUE(expire);
    auto* place = dynamic_cast<PUDoPlacementParticleEventHandler*>(handlerOf(expire, "DoPlacementParticle"));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->forceEmitterName, "source");
    EXPECT_EQ(place->numberOfParticles, 3u);
    // Position is the one inherited property this handler has switched off; the loop below
    // requires the other nine to be on.
    EXPECT_FALSE(place->inheritPosition);
    for (bool inherit :
         {place->inheritDirection, place->inheritOrientation, place->inheritTimeToLive, place->inheritMass,
          place->inheritTextureCoordinate, place->inheritColour, place->inheritParticleWidth,
          place->inheritParticleHeight, place->inheritParticleDepth})
        EXPECT_TRUE(inherit);
    EXPECT_FALSE(place->found) << "a copy searches for its emitter again";

    auto* position = dynamic_cast<PUOnPositionObserver*>(observers[6].get());
    ASSERT_TRUE(position);
    EXPECT_EQ(position->positionThreshold, Vec3(-1, 2, 3.5f));
    // Every axis needs its flag as well as its number, because an axis without the flag is ignored
    // when the position is compared.
    EXPECT_TRUE(position->positionXThresholdSet && position->positionYThresholdSet &&
                position->positionZThresholdSet);
    EXPECT_EQ(position->comparePositionX, CO_LESS_THAN);
    EXPECT_EQ(position->comparePositionY, CO_GREATER_THAN);
    EXPECT_EQ(position->comparePositionZ, CO_EQUALS);
    auto* scale = dynamic_cast<PUDoScaleEventHandler*>(handlerOf(position, "DoScale"));
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->scaleFraction, 0.4f);
    EXPECT_EQ(scale->scaleType, ST_VELOCITY);

    auto* quota = dynamic_cast<PUOnQuotaObserver*>(observers[7].get());
    ASSERT_TRUE(quota);
    EXPECT_FALSE(quota->isParticleTypeToObserveSet()) << "an unknown particle type changes nothing";

    auto* random = dynamic_cast<PUOnRandomObserver*>(observers[8].get());
    ASSERT_TRUE(random);
    EXPECT_FLOAT_EQ(random->threshold, 0.75f);

    auto* time = dynamic_cast<PUOnTimeObserver*>(observers[9].get());
    ASSERT_TRUE(time);
    EXPECT_EQ(time->compare, CO_EQUALS);
    EXPECT_FLOAT_EQ(time->threshold, 2);
    EXPECT_TRUE(time->sinceStartSystem);

    auto* velocity = dynamic_cast<PUOnVelocityObserver*>(observers[10].get());
    ASSERT_TRUE(velocity);
    EXPECT_EQ(velocity->name, "fast");
    // Operator and number are taken together or not at all, so less_than and 0 are the values the
    // observer was created with.
    EXPECT_EQ(velocity->compare, CO_LESS_THAN) << "an operator without its number is declined";
    EXPECT_FLOAT_EQ(velocity->threshold, 0);
}

// The copy is copied again because a field that clone() fails to write in the new object may only
// show when that object is itself the source.
TEST_F(ObserverTest, ScriptsSetEveryKindAndCopiesOfCopiesKeepThem)
{
    FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/particles3d/res/");
    PUParticleSystem3D* system = PUParticleSystem3D::create("fx/events/observers.pu");
    ASSERT_TRUE(system);
    expectWatched(system, "script");
    PUParticleSystem3D* copy = system->clone();
    ASSERT_TRUE(copy);
    expectWatched(copy, "copy");
    PUParticleSystem3D* copyOfCopy = copy->clone();
    ASSERT_TRUE(copyOfCopy);
    expectWatched(copyOfCopy, "copy of a copy");
}

TEST_F(ObserverTest, CopiesOpenTheGateButKeepTheRemainderAndTheLatch)
{
    auto* source = PUOnCountObserver::create();
    source->setObserverInterval(0.5f);
    // The fields are set by hand, without a technique or an update, to values a new observer would
    // not have. That way a copy that merely kept its initial state is noticed.
    source->observerIntervalRemainder = 0.2f;
    source->observeGate = false;
    source->eventHandlersExecuted = true;
    source->count = 7;
    // Two calls are needed to make the two states differ: the first fixes the start state as
    // disabled, the second enables the observer for now. The copy must carry both, so that its
    // next start disables it again.
    source->setEnabled(false);
    source->setEnabled(true);
    source->addEventHandler(RecordingEventHandler::create("h"));
    // The rescale is made with the handler already attached; it reaches the handler too, and the
    // handler's copy must keep the scale of 2.
    source->notifyRescaled(Vec3(2, 2, 2));

    PUOnCountObserver* copy = source->clone();
    ASSERT_TRUE(copy);
    // The source's gate was closed above, so an open gate here is set by the copying itself. The
    // remainder of 0.2 is kept, so the copy continues the interval where the source stood.
    EXPECT_TRUE(copy->observeGate);
    EXPECT_FLOAT_EQ(copy->observerIntervalRemainder, 0.2f);
    EXPECT_TRUE(copy->isObserverIntervalSet());
    EXPECT_TRUE(copy->eventHandlersExecuted);
    EXPECT_EQ(copy->count, 7u);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->enabledAtStart);
    ASSERT_EQ(copy->getEventHandlers().size(), 1u);
    PUEventHandler* handler = copy->getEventHandlers().front();
    // Handlers are cloned and not shared: each has a single parentObserver, which could not point
    // to both the source and the copy.
    EXPECT_NE(handler, source->getEventHandlers().front());
    EXPECT_EQ(handler->parentObserver, copy);
    EXPECT_EQ(handler->eventHandlerScale, Vec3(2, 2, 2));
}

} // namespace
