// Event handlers: what each kind does to the particle, the technique or its siblings, the placement
// handler's forced emissions and what they inherit, its life as a listener, the handler keywords
// of a script and the registry.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUEventHandlerManager.h"
#include "particles3d/PUObserverManager.h"
#include "particles3d/PUParticleSystem3D.h"
#include "platform/FileUtils.h"

using namespace engine;
using namespace particletest;

namespace {

// Empties the current autorelease pool at once, so that objects nothing else holds are destroyed
// here, inside the test. A test that needs an object to survive this call must have retained it or
// handed it to an owner first.
void drainAutoreleased()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A root with techniques "a" and "b", each with an emitter, an affector and an observer named
// after it ("ea", "ra", "oa" ...), started, so that each knows its parent.
struct Scene {
    // The root is retained because create() leaves its reference to the autorelease pool, which
    // some tests clear. The techniques are not retained: they live as children of the root, so a
    // test that removes one has to set its pointer here to null. The last takeJournal() throws
    // away what starting recorded, so a check sees just what its handler caused.
    Scene()
    {
        root = PUParticleSystem3D::create();
        root->retain();
        a = add("a");
        b = add("b");
        root->startParticleSystem();
        takeJournal();
    }
    ~Scene()
    {
        // Releasing comes before emptying the journal, so that entries made while the system is
        // let go do not reach the next test or the next case of a loop.
        root->release();
        takeJournal();
    }
    PUParticleSystem3D* add(const std::string& name)
    {
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setName(name);
        RecordingEmitter* emitter = RecordingEmitter::create("e" + name, 0);
        // Handlers find an emitter by this field, and tests rewrite it to make an emitter appear
        // under another name or to stand a replacement in for it.
        emitter->name = "e" + name;
        technique->addEmitter(emitter);
        technique->addAffector(RecordingAffector::create("r" + name));
        technique->addObserver(RecordingObserver::create("o" + name));
        root->addChild(technique);
        return technique;
    }
    PUParticleSystem3D* root = nullptr;
    PUParticleSystem3D* a = nullptr;
    PUParticleSystem3D* b = nullptr;
};

class EventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both random sources are seeded with a fixed value, so a run gives the same numbers each
        // time. The journal is shared between tests and is therefore emptied before and after.
        std::srand(9);
        RandomHelper::getEngine().seed(9);
        takeJournal();
    }
    void TearDown() override { takeJournal(); }
};

// Runs a table of cases, each with a handler type to create by name, a step that configures it and
// a check on the result. Handlers are always fired by technique "a", so names ending in "b" show
// that the search reaches siblings. The casts in the configure steps are unchecked, so the class
// in a cast must match the type name in the same row.
TEST_F(EventHandlerTest, EachKindDoesWhatItNames)
{
    using Configure = std::function<void(PUEventHandler*)>;
    using Check = std::function<void(Scene&, PUParticle3D&)>;
    // Builds a configure step. The inner lambda captures by value because it runs long after this
    // call has returned; the name is kept as a bare pointer, so it has to be a string literal or
    // something that lives as long. It switches components off, since they start enabled and
    // switching one on would change nothing visible.
    auto enable = [](PUComponentType type, const char* name) {
        return [type, name](PUEventHandler* h) {
            auto* handler = static_cast<PUDoEnableComponentEventHandler*>(h);
            handler->componentType = type;
            handler->componentName = name;
            handler->enableComponent = false;
        };
    };
    const Configure nothing = [](PUEventHandler*) {};
    const struct Case {
        const char* what;
        const char* type;
        Configure configure;
        Check check;
    } cases[] = {
        {"expire", "DoExpire", nothing, [](Scene&, PUParticle3D& p) { EXPECT_FLOAT_EQ(p.timeToLive, 0); }},
        {"freeze", "DoFreeze", nothing, [](Scene&, PUParticle3D& p) { EXPECT_TRUE(p.frozen); }},
        {"scale: 10 % off the time to live at 0.2 over 0.5 s", "DoScale", nothing,
         [](Scene&, PUParticle3D& p) { EXPECT_FLOAT_EQ(p.timeToLive, 4.5f); }},
        {"scale: velocity up by 10 %", "DoScale",
         [](PUEventHandler* h) { static_cast<PUDoScaleEventHandler*>(h)->scaleType = ST_VELOCITY; },
         [](Scene&, PUParticle3D& p) {
             // The factor is 1 + 0.2 * 0.5 = 1.1, so 1 becomes 1.1 and -2 becomes -2.2. The
             // negative component tells scaling from adding, which would have brought it nearer to
             // zero. The time to live must stay at 5, as one handler scales one quantity.
             EXPECT_FLOAT_EQ(p.direction.x, 1.1f);
             EXPECT_FLOAT_EQ(p.direction.y, -2.2f);
             EXPECT_FLOAT_EQ(p.timeToLive, 5);
         }},
        {"affect: a sibling's affector, per particle only", "DoAffector",
         [](PUEventHandler* h) { static_cast<PUDoAffectorEventHandler*>(h)->affectorName = "rb"; },
         [](Scene&, PUParticle3D&) {
             // The whole journal is compared, so an extra preUpdate or postUpdate entry would fail
             // the case as surely as a wrong affector.
             EXPECT_EQ(takeJournal(), (std::vector<std::string>{"rb.updatePUAffector"}));
         }},
        {"affect: with its pre- and post-update, even disabled", "DoAffector",
         [](PUEventHandler* h) {
             static_cast<PUDoAffectorEventHandler*>(h)->affectorName = "ra";
             static_cast<PUDoAffectorEventHandler*>(h)->prePost = true;
         },
         [](Scene& s, PUParticle3D&) {
             EXPECT_EQ(takeJournal(),
                       (std::vector<std::string>{"ra.preUpdate", "ra.updatePUAffector", "ra.postUpdate"}));
             // The loop below disabled "ra" before firing. The handler calls it all the same and
             // must not enable it as a side effect.
             EXPECT_FALSE(s.a->getAffector("ra")->enabled);
         }},
        {"affect: no such affector", "DoAffector",
         [](PUEventHandler* h) { static_cast<PUDoAffectorEventHandler*>(h)->affectorName = "rc"; },
         [](Scene&, PUParticle3D&) { EXPECT_TRUE(takeJournal().empty()); }},
        {"enable: a sibling's emitter", "DoEnableComponent", enable(CT_EMITTER, "eb"),
         [](Scene& s, PUParticle3D&) {
             EXPECT_FALSE(s.b->getEmitter("eb")->isEnabled());
             EXPECT_TRUE(s.a->getEmitter("ea")->isEnabled());
         }},
        {"enable: an affector", "DoEnableComponent", enable(CT_AFFECTOR, "rb"),
         [](Scene& s, PUParticle3D&) { EXPECT_FALSE(s.b->getAffector("rb")->enabled); }},
        {"enable: an observer", "DoEnableComponent", enable(CT_OBSERVER, "oa"),
         [](Scene& s, PUParticle3D&) { EXPECT_FALSE(s.a->getObserver("oa")->isEnabled()); }},
        {"enable: a sibling technique", "DoEnableComponent", enable(CT_TECHNIQUE, "b"),
         [](Scene& s, PUParticle3D&) {
             EXPECT_FALSE(s.b->isEnabled());
             EXPECT_TRUE(s.a->isEnabled());
         }},
        {"enable: a name nothing has", "DoEnableComponent", enable(CT_EMITTER, "ec"),
         [](Scene& s, PUParticle3D&) {
             EXPECT_TRUE(s.a->getEmitter("ea")->isEnabled());
             EXPECT_TRUE(s.b->getEmitter("eb")->isEnabled());
         }},
        {"stop: the whole system", "DoStopSystem", nothing,
         [](Scene& s, PUParticle3D&) {
             // The handler was fired by "a", yet the stop is applied to its parent and passes down
             // from there, which is why "b" is stopped as well.
             EXPECT_EQ(s.root->getState(), ParticleSystem3D::State::STOP);
             EXPECT_EQ(s.b->getState(), ParticleSystem3D::State::STOP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene, because handlers leave lasting changes such as a stopped
        // system or a disabled emitter that would spoil the following case.
        Scene scene;
        scene.a->getAffector("ra")->enabled = false;
        PUEventHandler* handler = PUEventHandlerManager::getInstance()->createEventHandler(c.type);
        ASSERT_TRUE(handler);
        c.configure(handler);
        PUParticle3D particle;
        particle.timeToLive = 5;
        particle.direction = Vec3(1, -2, 0);
        // Half a second at the default fraction of 0.2 gives the 10 % the scale cases expect: 5
        // loses 0.5 and ends at 4.5.
        handler->handle(scene.a, &particle, 0.5f);
        c.check(scene, particle);
    }
}

// Covers the seven kinds with inputs they have to decline. The stop and enable handlers are
// checked by the unchanged state of a technique without a parent; for the other five the test is
// passed by returning without a crash.
TEST_F(EventHandlerTest, WithoutAParentOrAParticleNothingHappens)
{
    PUParticleSystem3D* lone = PUParticleSystem3D::create();
    lone->setName("lone");
    lone->startParticleSystem();
    auto* stop = PUDoStopSystemEventHandler::create();
    stop->handle(lone, nullptr, 0.1f);
    EXPECT_EQ(lone->getState(), ParticleSystem3D::State::RUNNING) << "only a parent system is stopped";
    auto* enable = PUDoEnableComponentEventHandler::create();
    enable->componentType = CT_TECHNIQUE;
    // The name matches the technique itself, so the check shows that a technique outside a parent
    // cannot be found even by its own handler.
    enable->componentName = "lone";
    enable->enableComponent = false;
    enable->handle(lone, nullptr, 0.1f);
    EXPECT_TRUE(lone->isEnabled()) << "techniques are found among a parent's children only";

    for (const char* type : {"DoAffector", "DoExpire", "DoFreeze", "DoPlacementParticle", "DoScale"}) {
        PUEventHandler* handler = PUEventHandlerManager::getInstance()->createEventHandler(type);
        ASSERT_TRUE(handler) << type;
        handler->handle(lone, nullptr, 0.1f);
        handler->handle(nullptr, nullptr, 0.1f);
    }
    lone->stopParticleSystem();
}

// Expiring sets the time to live to zero and does not remove the particle on the spot. Over three
// updates the count goes 1, 1, 0: emitted, expired by the handler while still in the list, then
// taken out by the following update.
TEST_F(EventHandlerTest, ExpireFiredByPositionRemovesTheParticleInTheNextUpdate)
{
    Scene scene;
    // With a quota of one the living particle takes the only place, although the emitter is set to
    // emit in each frame, so the counts below speak of that single particle.
    scene.a->setParticleQuota(1);
    auto* emitter = static_cast<RecordingEmitter*>(scene.a->getEmitter("ea"));
    emitter->perFrame = 1;
    // Far longer than the three updates of 0.1 s, so the particle cannot run out by itself and its
    // end must come from the handler.
    emitter->life = 10;
    auto* observer = PUOnPositionObserver::create();
    // Lies between the x of 0 after the first update and the x of 1 after the second, so the
    // handler fires in the second.
    observer->positionThreshold.x = 0.5f;
    observer->positionXThresholdSet = true;
    observer->comparePositionX = CO_GREATER_THAN;
    observer->addEventHandler(PUDoExpireEventHandler::create());
    scene.a->addObserver(observer);
    scene.a->update(0.1f); // emitted at x 0
    EXPECT_EQ(scene.a->getAliveParticleCount(), 1);
    scene.a->update(0.1f); // at x 1: the handler runs
    EXPECT_EQ(scene.a->getAliveParticleCount(), 1) << "still alive in the update that expired it";
    scene.a->update(0.1f);
    EXPECT_EQ(scene.a->getAliveParticleCount(), 0);
}

class PlacementTest : public EventHandlerTest {
protected:
    void SetUp() override
    {
        EventHandlerTest::SetUp();
        spawn = static_cast<RecordingEmitter*>(scene.b->getEmitter("eb"));
        // The emitter's position, speed and life differ from the values of the firing particle set
        // below, so a test can tell from a placed particle whether a value was inherited or is the
        // emitter's own.
        spawn->position = Vec3(-1, -1, -1);
        spawn->speed = 3;
        spawn->life = 4;
        scene.a->update(0.1f); // fills the pools
        scene.b->update(0.1f);
        placement = PUDoPlacementParticleEventHandler::create();
        // The fixture's own reference, given back in TearDown. A test that releases the handler
        // early must put a new, retained one in its place, or TearDown would release a destroyed
        // object.
        placement->retain();
        placement->forceEmitterName = "eb";
        base.position = Vec3(1, 2, 3);
        base.direction = Vec3(0, 7, 0);
        base.color = Vec4(0.5f, 0.25f, 0, 1);
        base.emissionColor = Vec4(0, 0, 1, 1);
        // The remaining and the total time differ, 2 against 6, so that inheriting one into both
        // fields would be noticed.
        base.timeToLive = 2;
        base.totalTimeToLive = 6;
        base.mass = 8;
        base.width = 9;
    }
    void TearDown() override
    {
        placement->release();
        EventHandlerTest::TearDown();
    }
    // Returns a snapshot of the active particles of "b", which the handler forces to emit. The
    // pointers are to the records of the pool itself, so they show later changes. Tests take
    // back() to be the particle emitted last.
    std::vector<PUParticle3D*> placed()
    {
        std::vector<PUParticle3D*> found;
        for (Particle3D* p : scene.b->getParticlePool().activeList())
            found.push_back(static_cast<PUParticle3D*>(p));
        return found;
    }

    // As a member this is built before SetUp runs and destroyed after TearDown, so the handler is
    // released while both techniques still exist, unless a test removed one.
    Scene scene;
    RecordingEmitter* spawn = nullptr;
    PUDoPlacementParticleEventHandler* placement = nullptr;
    PUParticle3D base;
};

TEST_F(PlacementTest, EmitsFromTheNamedEmitterAtTheFiringParticle)
{
    placement->setNumberOfParticles(3);
    placement->handle(scene.a, &base, 0.1f);
    EXPECT_TRUE(placement->isFound());
    EXPECT_EQ(placement->getSystem(), scene.b) << "found among the siblings";
    EXPECT_EQ(placement->getEmitter(), spawn);
    // The handler registers with the technique that owns the emitter, not with the one that fired
    // it. The tests on lifetime below depend on this link being undone from either end.
    ASSERT_EQ(scene.b->getListeners().size(), 1u);
    const std::vector<PUParticle3D*> particles = placed();
    ASSERT_EQ(particles.size(), 3u);
    for (PUParticle3D* p : particles) {
        EXPECT_EQ(p->position, Vec3(1, 2, 3));
        EXPECT_EQ(p->emissionPosition, Vec3(1, 2, 3));
        // The emitter's speed of 3 along x; an inherited direction would be (0, 7, 0).
        EXPECT_EQ(p->direction, Vec3(3, 0, 0)) << "only the position is inherited";
        EXPECT_FLOAT_EQ(p->timeToLive, 4);
        EXPECT_EQ(p->color, Vec4(1, 1, 1, 1));
    }

    // The emitter's own schedule is left alone.
    spawn->perFrame = 1;
    scene.b->update(0.1f);
    EXPECT_EQ(placed().size(), 4u);
    // The handler is still registered as a listener while the emitter emits by itself, but must
    // leave that particle alone: it starts at the emitter's x of -1, not at the firing particle's
    // 1.
    EXPECT_EQ(placed().back()->position.x, -1);
}

TEST_F(PlacementTest, InheritsWhatItsFlagsName)
{
    placement->inheritPosition = false;
    placement->inheritDirection = placement->inheritTimeToLive = placement->inheritMass = true;
    placement->inheritColour = placement->inheritParticleWidth = true;
    placement->handle(scene.a, &base, 0.1f);
    // No count was set, so one firing places one particle by default.
    ASSERT_EQ(placed().size(), 1u);
    PUParticle3D* p = placed().front();
    EXPECT_EQ(p->position, Vec3(-1, -1, -1));
    EXPECT_EQ(p->direction, Vec3(0, 7, 0));
    EXPECT_EQ(p->emissionDirection, Vec3(0, 7, 0));
    EXPECT_FLOAT_EQ(p->timeToLive, 2);
    EXPECT_FLOAT_EQ(p->totalTimeToLive, 6);
    EXPECT_FLOAT_EQ(p->mass, 8);
    EXPECT_EQ(p->color, Vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(p->emissionColor, Vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(p->width, 9);
    EXPECT_TRUE(p->ownDimensions);

    // The visual attributes pass between visual particles only.
    base.particleType = PUParticle3D::EMITTER;
    base.color = Vec4(0, 1, 0, 1);
    base.width = 2;
    placement->handle(scene.a, &base, 0.1f);
    ASSERT_EQ(placed().size(), 2u);
    EXPECT_EQ(placed().back()->color, Vec4(1, 1, 1, 1));
    EXPECT_NE(placed().back()->width, 2);
    EXPECT_FLOAT_EQ(placed().back()->mass, 8) << "the mass passes between any two";
}

TEST_F(PlacementTest, AMissingEmitterIsSearchedForAtEachFiring)
{
    placement->forceEmitterName = "later";
    placement->handle(scene.a, &base, 0.1f);
    EXPECT_FALSE(placement->isFound());
    EXPECT_TRUE(placed().empty());
    // A search that failed must not be remembered. Once an emitter bears the name, the next firing
    // finds it without the handler being reset.
    spawn->name = "later";
    placement->handle(scene.a, &base, 0.1f);
    EXPECT_TRUE(placement->isFound());
    EXPECT_EQ(placed().size(), 1u);

    // Counts from scripts are held to what one system can ever make, and to the free records.
    placement->setNumberOfParticles(UINT_MAX);
    EXPECT_EQ(placement->getNumberOfParticles(), kMaxParticleRecordsPerSystem);
    placement->handle(scene.a, &base, 0.1f);
    // One particle was already active, so of the huge count requested this firing adds 499 and
    // uses up the 500 records.
    EXPECT_EQ(placed().size(), 500u) << "no more than the records of the store";
}

TEST_F(PlacementTest, ADestroyedHandlerIsNoLongerCalled)
{
    // Held by an observer of "a"; registered with "b", whose emitter it forces.
    auto* observer = PUOnEmissionObserver::create();
    // The observer takes a reference of its own, which keeps the handler alive after the fixture's
    // is released below.
    observer->addEventHandler(placement);
    observer->retain();
    placement->handle(scene.a, &base, 0.1f);
    ASSERT_EQ(scene.b->getListeners().size(), 1u);
    placement->release();
    observer->release(); // the last holder: the handler goes with it
    placement = PUDoPlacementParticleEventHandler::create();
    placement->retain();
    // The pool still holds the references left by create(), so the old handler and its observer
    // are really destroyed here. The replacement survives because it was retained just before.
    drainAutoreleased();
    EXPECT_TRUE(scene.b->getListeners().empty());
    scene.b->emitParticlesNow(spawn, 2); // would call the destroyed handler
    // One particle from the firing above and two from this direct call.
    EXPECT_EQ(placed().size(), 3u);
}

TEST_F(PlacementTest, ATechniqueThatGoesFirstIsLeftAlone)
{
    // As when a root frees a technique holding the emitter before the one holding the handler.
    auto* second = PUDoPlacementParticleEventHandler::create();
    // Two handlers are registered with "b", so its end has to be made known to both. After the
    // pool is cleared this is the second one's last reference, and releasing it runs its
    // destructor with the technique already gone.
    second->retain();
    second->forceEmitterName = "eb";
    placement->handle(scene.a, &base, 0.1f);
    second->handle(scene.a, &base, 0.1f);
    ASSERT_EQ(placement->getSystem(), scene.b);
    scene.b->retain();
    scene.root->removeChild(scene.b);
    drainAutoreleased();
    // Proves that the test holds the last reference, so the release that follows destroys the
    // technique. With another holder left, the test would pass without trying anything.
    ASSERT_EQ(scene.b->getReferenceCount(), 1u);
    scene.b->release();
    scene.b = nullptr;
    second->release(); // must not reach the technique that went

    placement->handle(scene.a, &base, 0.1f); // searches again and finds nothing
    EXPECT_FALSE(placement->isFound());
    EXPECT_EQ(placement->getSystem(), nullptr);
}

TEST_F(PlacementTest, ACopyOntoItsTechniqueLetsItGo)
{
    // The copy drops the technique's listeners along with its emitters; a handler still holding
    // the technique would reach it after it went.
    placement->handle(scene.a, &base, 0.1f);
    ASSERT_EQ(placement->getSystem(), scene.b);
    // Overwrites "b" with the attributes of "a" while the handler still points at "b" and its
    // emitter. The handler has to forget both at this moment, not at its next firing.
    scene.a->copyAttributesTo(scene.b);
    EXPECT_FALSE(placement->isFound());
    EXPECT_EQ(placement->getSystem(), nullptr);
    scene.b->retain();
    scene.root->removeChild(scene.b);
    drainAutoreleased();
    ASSERT_EQ(scene.b->getReferenceCount(), 1u);
    scene.b->release();
    scene.b = nullptr;
    placement->release(); // must not reach the technique that went
    // The old handler was destroyed by the release above, so TearDown needs another one to
    // release.
    placement = PUDoPlacementParticleEventHandler::create();
    placement->retain();
}

TEST_F(PlacementTest, AnEmitterItsTechniqueDroppedIsSearchedForAgain)
{
    placement->handle(scene.a, &base, 0.1f);
    ASSERT_EQ(placement->getEmitter(), spawn);
    scene.b->removeAllEmitter();
    // Created while the pool still keeps the dropped emitter alive, so the two cannot share an
    // address and the pointer comparison below really tells them apart. The handler's search goes
    // by the name set on the next line, not by "eb2".
    RecordingEmitter* replacement = RecordingEmitter::create("eb2", 0);
    replacement->name = "eb";
    scene.b->addEmitter(replacement);
    drainAutoreleased(); // the dropped emitter is gone
    spawn = nullptr;
    placement->handle(scene.a, &base, 0.1f);
    EXPECT_EQ(placement->getEmitter(), replacement);
    // One from each emitter: the particle of the dropped emitter stays active.
    EXPECT_EQ(placed().size(), 2u);
}

TEST_F(EventHandlerTest, PlacementScriptLeavesThreeParticlesWhereEachExpired)
{
    FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/particles3d/res/");
    PUParticleSystem3D* system = PUParticleSystem3D::create("fx/events/placement.pu");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* t = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    ASSERT_TRUE(t);
    PUEmitter* spawner = t->getEmitter("spawner");
    ASSERT_TRUE(spawner);
    RecordingListener listener;
    // The listener is on the stack and must be removed before the test returns. From here on the
    // checks are EXPECT ones, which do not return early and so cannot skip the removal at the end.
    t->addListener(&listener);
    system->startParticleSystem();
    for (int frame = 0; frame < 10; ++frame)
        t->update(0.1f);
    int placedCount = 0;
    for (Particle3D* p : t->getParticlePool().activeList()) {
        auto* particle = static_cast<PUParticle3D*>(p);
        // Particles of any other emitter are passed over, so the count covers just those the
        // handler forced out of "spawner".
        if (particle->parentEmitter != spawner)
            continue;
        ++placedCount;
        EXPECT_EQ(particle->position, Vec3(5, 0, 0));
    }
    // Without this, a run in which nothing expired would satisfy the next line as 0 == 3 * 0. Two
    // expired particles, for example, require six placed ones.
    EXPECT_GT(listener.expired, 0);
    EXPECT_EQ(placedCount, 3 * listener.expired);
    system->stopParticleSystem();
    t->removeListener(&listener);
}

// Reads one observer's handlers in script order and checks that a declined value leaves its
// default while the rest of the same block is still read. The second half checks that cloning
// keeps the outcome.
TEST_F(EventHandlerTest, ScriptKeywordsAndTheirDeclinedForms)
{
    FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/particles3d/res/");
    PUParticleSystem3D* system = PUParticleSystem3D::create("fx/events/handlers.pu");
    ASSERT_TRUE(system);
    ASSERT_EQ(system->getChildrenCount(), 1u);
    auto* t = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    ASSERT_TRUE(t && t->getObservers().size() == 1u);
    const auto& handlers = t->getObservers().front()->getEventHandlers();
    ASSERT_EQ(handlers.size(), 7u) << "a type name differing in letter case makes nothing";

    auto* declinedType = dynamic_cast<PUDoScaleEventHandler*>(handlers[0].get());
    ASSERT_TRUE(declinedType);
    EXPECT_EQ(declinedType->name, "");
    EXPECT_EQ(declinedType->scaleType, ST_TIME_TO_LIVE);
    // The fraction is taken although the scale type beside it was declined and stayed at its
    // default.
    EXPECT_FLOAT_EQ(declinedType->scaleFraction, 0.3f);
    auto* speeds = dynamic_cast<PUDoScaleEventHandler*>(handlers[1].get());
    ASSERT_TRUE(speeds);
    EXPECT_EQ(speeds->name, "speeds");
    EXPECT_EQ(speeds->scaleType, ST_VELOCITY);
    EXPECT_FLOAT_EQ(speeds->scaleFraction, 0.2f);

    auto* sibling = dynamic_cast<PUDoEnableComponentEventHandler*>(handlers[2].get());
    ASSERT_TRUE(sibling);
    EXPECT_EQ(sibling->componentType, CT_TECHNIQUE);
    EXPECT_EQ(sibling->componentName, "other");
    EXPECT_FALSE(sibling->enableComponent);
    auto* partial = dynamic_cast<PUDoEnableComponentEventHandler*>(handlers[3].get());
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->componentType, CT_EMITTER) << "two values are declined whole";
    EXPECT_EQ(partial->componentName, "");
    EXPECT_TRUE(partial->enableComponent);
    auto* word = dynamic_cast<PUDoEnableComponentEventHandler*>(handlers[4].get());
    ASSERT_TRUE(word);
    EXPECT_EQ(word->componentType, CT_EMITTER) << "an unknown component word keeps the type";
    // Unlike the two-value form above, which leaves type and name both at their defaults, a full
    // set of values with an unknown word still supplies the name and the flag.
    EXPECT_EQ(word->componentName, "pull");
    EXPECT_FALSE(word->enableComponent) << "any word but true is false";

    auto* many = dynamic_cast<PUDoPlacementParticleEventHandler*>(handlers[5].get());
    ASSERT_TRUE(many);
    // The limit on the count holds for scripts as well as for direct calls of the setter.
    EXPECT_EQ(many->getNumberOfParticles(), kMaxParticleRecordsPerSystem);
    EXPECT_FALSE(many->inheritPosition);

    auto* affect = dynamic_cast<PUDoAffectorEventHandler*>(handlers[6].get());
    ASSERT_TRUE(affect);
    EXPECT_EQ(affect->affectorName, "");
    EXPECT_TRUE(affect->prePost);

    // Copies of copies carry every handler with its configuration.
    PUParticleSystem3D* copy = system->clone()->clone();
    auto* copied = dynamic_cast<PUParticleSystem3D*>(copy->getChildren().at(0));
    ASSERT_TRUE(copied && copied->getObservers().size() == 1u);
    const auto& copies = copied->getObservers().front()->getEventHandlers();
    ASSERT_EQ(copies.size(), handlers.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        // The copies must be objects of their own; sharing a handler would let one system's
        // changes reach the other.
        EXPECT_NE(copies[i], handlers[i]);
        EXPECT_EQ(copies[i]->eventHandlerType, handlers[i]->eventHandlerType);
        EXPECT_EQ(copies[i]->name, handlers[i]->name);
    }
    auto* wordCopy = dynamic_cast<PUDoEnableComponentEventHandler*>(copies[4].get());
    ASSERT_TRUE(wordCopy);
    EXPECT_EQ(wordCopy->componentName, "pull");
    auto* manyCopy = dynamic_cast<PUDoPlacementParticleEventHandler*>(copies[5].get());
    ASSERT_TRUE(manyCopy);
    EXPECT_EQ(manyCopy->getNumberOfParticles(), kMaxParticleRecordsPerSystem);
    EXPECT_FALSE(manyCopy->inheritPosition);
    EXPECT_FLOAT_EQ(dynamic_cast<PUDoScaleEventHandler*>(copies[0].get())->scaleFraction, 0.3f);
}

TEST_F(EventHandlerTest, RegistryKnowsExactlyTheSevenNames)
{
    PUEventHandlerManager* registry = PUEventHandlerManager::getInstance();
    for (const char* name : {"DoAffector", "DoEnableComponent", "DoExpire", "DoFreeze", "DoPlacementParticle",
                             "DoScale", "DoStopSystem"}) {
        EXPECT_TRUE(registry->getTranslator(name)) << name;
        PUEventHandler* handler = registry->createEventHandler(name);
        ASSERT_TRUE(handler) << name;
        // Creating a handler directly from the registry does not fill in its type name.
        EXPECT_TRUE(handler->eventHandlerType.empty());
    }
    // The match is exact: an empty name, a different letter case or a trailing space gets neither
    // a translator nor a handler, and the answer is null.
    for (const char* name : {"", "doExpire", "DOSCALE", "OnClear", "DoExpire "}) {
        EXPECT_FALSE(registry->getTranslator(name)) << name;
        EXPECT_FALSE(registry->createEventHandler(name)) << name;
    }
}

} // namespace
