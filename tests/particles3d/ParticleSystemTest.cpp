// The particle records and stores, the base system's run states, the script-driven system built
// from the hand-written script (techniques, quotas, materials, behaviours) and its frame update
// seen through recording components: hook order, pool filling, sub-frame emission, expiry,
// keep-local, the speed limit, listeners, carried techniques, copies and the refusals of
// self-emitting techniques and of quotas past the record budget.
//
// Sections: [records and stores] [base system] [the script-driven system from a script]
// [run states and the frame update]
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUMaterialCache.h"
#include "platform/FileUtils.h"

using namespace engine;
using namespace particletest;

namespace {

// The fixture empties the shared journal before and after each test. The recording components
// write their calls there, and the tests compare whole journals, so one entry left over from an
// earlier test would fail a comparison.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two separate generators are in play, the C library's and the engine's own. Both get the
        // same fixed seed so that random draws repeat from run to run, whichever test ran before.
        std::srand(7);
        RandomHelper::getEngine().seed(7);
        takeJournal();
    }
    void TearDown() override { takeJournal(); }

    // A root with one technique "t" holding an emitter of `perFrame` particles a frame.
    PUParticleSystem3D* makeTechnique(PUParticleSystem3D* root, const std::string& name, unsigned perFrame,
                                      RecordingEmitter** emitterOut = nullptr)
    {
        // The emitter's name is built from the technique's, so its journal entries read
        // "t.emitter.emit" for a technique "t". The expected strings in the tests below depend on
        // this pattern, and several techniques under one root stay distinguishable. The returned
        // plain pointer is used while the root holds the technique as its child.
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setName(name);
        RecordingEmitter* emitter = RecordingEmitter::create(name + ".emitter", perFrame);
        technique->addEmitter(emitter);
        root->addChild(technique);
        if (emitterOut)
            *emitterOut = emitter;
        return technique;
    }
};

// ---- [records and stores] -----------------------------------------------------------------------

TEST_F(ParticleTest, StoreWalksRetiresAndRecycles)
{
    ParticleStore store;
    // An empty store answers null to all three calls, even to nextActive() with no walk begun.
    EXPECT_EQ(store.takeFree(), nullptr);
    EXPECT_EQ(store.firstActive(), nullptr);
    EXPECT_EQ(store.nextActive(), nullptr);
    Particle3D* records[4];
    for (auto& record : records) {
        record = new Particle3D();
        store.addFree(record);
    }
    // Records leave the free list in the order they were added, and each one taken joins the
    // active list, which the walk below relies on.
    for (Particle3D* record : records)
        EXPECT_EQ(store.takeFree(), record);
    EXPECT_EQ(store.takeFree(), nullptr);

    // Retiring the first and the third record in one walk still visits every record once.
    std::vector<Particle3D*> visited;
    int index = 0;
    // Retiring moves the record the walk stands on to the free list, so the walk must still find
    // that record's old neighbour. Here record 0 goes at index 0 and the next step gives record 1;
    // record 2 goes at index 2 and the next step gives record 3. A walk that stepped twice after a
    // removal would miss records 1 and 3.
    for (Particle3D* p = store.firstActive(); p; p = store.nextActive(), ++index) {
        visited.push_back(p);
        if (index == 0 || index == 2)
            store.retireCurrent();
    }
    EXPECT_EQ(visited, (std::vector<Particle3D*>{records[0], records[1], records[2], records[3]}));
    EXPECT_EQ(store.activeCount(), 2u);
    EXPECT_EQ(store.freeList(), (ParticleStore::List{records[0], records[2]}));

    // Retiring the last record ends the walk.
    store.firstActive();
    // The active list is now records 1 and 3, so this step stands on record 3, the last. Once it
    // is retired there is no neighbour left, and repeated calls keep answering null instead of
    // starting over.
    store.nextActive();
    store.retireCurrent();
    EXPECT_EQ(store.nextActive(), nullptr);
    EXPECT_EQ(store.nextActive(), nullptr);
    // Record 1 is the last active one. The free list already begins with records 0 and 2, so
    // record 0 is the next to be handed out.
    store.retireAll();
    EXPECT_EQ(store.activeCount(), 0u);
    EXPECT_EQ(store.takeFree(), records[0]) << "retired records come back in free-list order";
    // Record 0 has just been taken again, so the store has records in both its lists when it is
    // told to destroy them.
    store.destroyAll();
    EXPECT_EQ(store.freeCount(), 0u);
}

TEST_F(ParticleTest, RecordDefaultsDimensionsAndVelocity)
{
    PUParticle3D particle;
    EXPECT_FLOAT_EQ(particle.timeToLive, 10);
    EXPECT_FLOAT_EQ(particle.mass, 1);
    EXPECT_FLOAT_EQ(particle.radius, 0.87f);
    EXPECT_EQ(particle.particleType, PUParticle3D::VISUAL);
    EXPECT_EQ(particle.eventFlags, 0u);
    EXPECT_FLOAT_EQ(particle.color.w, 1);
    EXPECT_FLOAT_EQ(particle.width, 1);

    // Zero sizes are ignored: the width becomes 2 while height and depth keep their default of 1.
    // The radius is worked out anew as 1, half the width; half the diagonal of a 2 by 1 by 1 box
    // would be about 1.22.
    particle.setOwnDimensions(2, 0, 0);
    EXPECT_FLOAT_EQ(particle.width, 2);
    EXPECT_FLOAT_EQ(particle.height, 1);
    EXPECT_FLOAT_EQ(particle.radius, 1);
    EXPECT_TRUE(particle.ownDimensions);

    particle.direction = Vec3(3, 4, 0);
    particle.emissionVelocity = 2;
    // The direction (3, 4, 0) has length 5, so the velocity is 5 * 2 = 10. Once a scaled direction
    // length is given, the length is taken relative to it: 5 / 5 * 2 = 2.
    EXPECT_FLOAT_EQ(particle.calculateVelocity(), 10);
    particle.emissionScaledDirectionLength = 5;
    EXPECT_FLOAT_EQ(particle.calculateVelocity(), 2);
}

// ---- [base system] ------------------------------------------------------------------------------

class BaseRender : public Particle3DRender {
public:
    void render(Renderer*, const Mat4&, ParticleSystem3D*) override { ++renders; }
    void notifyStart() override { ++starts; }
    void notifyStop() override { ++stops; }
    int renders = 0, starts = 0, stops = 0;
};

// Counts one call for each particle handed over, so the test can tell a frame that processed its
// particle from one that skipped it.
class CountingAffector : public Particle3DAffector {
public:
    void updateAffector(Particle3D*, float) override { ++updates; }
    int updates = 0;
};

TEST_F(ParticleTest, BaseSystemRunStatesAndComponents)
{
    // Made with new, so the test owns one reference itself and gives it back at the end.
    auto* system = new ParticleSystem3D();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::STOP);
    EXPECT_TRUE(system->isEnabled());
    EXPECT_FALSE(system->isKeepLocal());
    EXPECT_EQ(system->getParticleQuota(), 0u);
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{770, 771}));

    // A record is a white unit cube at the origin over the whole texture; a render is shown at
    // scale 1, wants the depth test without depth writing, and draws blended, both faces, with
    // neither depth test nor writing until a concrete render says otherwise.
    const Particle3D record;
    EXPECT_EQ(record.position, Vec3::ZERO);
    EXPECT_EQ(record.color, Vec4(1, 1, 1, 1));
    EXPECT_EQ(record.uvBottomLeft, Vec2(0, 0));
    EXPECT_EQ(record.uvTopRight, Vec2(1, 1));
    EXPECT_EQ(Vec3(record.width, record.height, record.depth), Vec3(1, 1, 1));
    auto* render = new BaseRender();
    EXPECT_TRUE(render->visible);
    EXPECT_EQ(render->rendererScale, Vec3(1, 1, 1));
    EXPECT_TRUE(render->depthTest);
    EXPECT_FALSE(render->depthWrite);
    {
        using engine::RenderState;
        const RenderState::StateBlock* block = render->stateBlock.get();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getBits(), static_cast<uint32_t>(RenderState::StateBlock::RS_DEPTH_TEST))
            << "of a new block's settings, only the depth test's is changed";
        EXPECT_TRUE(block->isBlendEnabled());
        EXPECT_FALSE(block->isCullFaceEnabled());
        EXPECT_EQ(block->getCullFaceSide(), RenderState::CullFaceSide::BACK);
        EXPECT_FALSE(block->isDepthTestEnabled());
        EXPECT_FALSE(block->isDepthWriteEnabled());
    }
    system->setRender(render);
    // Setting the same render again must not retain it twice: one reference comes from new and one
    // from the system, which makes 2. The affector added twice below follows the same rule, and a
    // null affector is ignored.
    system->setRender(render);
    EXPECT_EQ(render->getReferenceCount(), 2u);
    auto* affector = new CountingAffector();
    system->addAffector(affector);
    system->addAffector(affector);
    system->addAffector(nullptr);
    EXPECT_EQ(system->getAffectors().size(), 1u);
    EXPECT_EQ(affector->getReferenceCount(), 2u);

    // Calls that do not fit the current state change nothing. Pausing a stopped system leaves it
    // stopped, the second start sends no second notifyStart, and resuming a running system leaves
    // it running.
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::STOP);
    system->startParticleSystem();
    system->startParticleSystem();
    EXPECT_EQ(render->starts, 1);
    system->resumeParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::RUNNING);

    // The test supplies the record itself. Taking it from the free list makes it active, which
    // gives update() exactly one particle to pass to the affector.
    system->getParticlePool().addFree(new Particle3D());
    system->getParticlePool().takeFree();
    system->update(0.1f);
    EXPECT_EQ(affector->updates, 1);
    system->pauseParticleSystem();
    system->update(0.1f);
    EXPECT_EQ(affector->updates, 1) << "a paused system hands no particle on";
    system->stopParticleSystem();
    system->stopParticleSystem();
    EXPECT_EQ(render->stops, 1);
    system->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(render->renders, 0) << "the base layer counts no live particle";
    // The record was allocated by the test, so the store is told to delete it while the system
    // still exists. The three releases then return the references that came with new.
    system->getParticlePool().destroyAll();
    system->release();
    render->release();
    affector->release();
}

// ---- [the script-driven system from a script] ---------------------------------------------------

TEST_F(ParticleTest, CreateFromScriptBuildsTechniquesQuotasAndMaterialsKeepsSingletons)
{
    // The scripts are named relative to the resource folder, so "fx/two_techniques.pu" is found
    // only with this search path in place.
    FileUtils::getInstance()->addSearchPath(resDir() + "/");
    PUParticleSystem3D* system = PUParticleSystem3D::create("fx/two_techniques.pu");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getName(), "fireworks");
    EXPECT_FLOAT_EQ(system->getScaleX(), 2);
    EXPECT_FLOAT_EQ(system->getScaleZ(), 2);
    EXPECT_FLOAT_EQ(system->getParticleSystemScaleVelocity(), 0.5f);
    EXPECT_TRUE(system->isKeepLocal());
    ASSERT_EQ(system->getChildrenCount(), 2u);

    // The children come in a fixed order, which the rest of the test builds on: "sparks" at 0 and
    // "smoke" at 1. The casts are checked before use, since a child is not by its type a particle
    // system.
    auto* sparks = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    auto* smoke = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(1));
    ASSERT_TRUE(sparks && smoke);
    EXPECT_EQ(sparks->getName(), "sparks");
    EXPECT_EQ(sparks->getParticleQuota(), 20u);
    EXPECT_EQ(sparks->getEmittedEmitterQuota(), 3u);
    EXPECT_EQ(sparks->getEmittedSystemQuota(), 4u) << "emitted_system_quota changes nothing";
    EXPECT_EQ(sparks->getMaterialName(), "Spark");
    // The materials folder beside the script's folder was loaded first, so the blend applies.
    EXPECT_EQ(sparks->getBlendFunc(), (BlendFunc{GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}));
    EXPECT_FLOAT_EQ(sparks->getDefaultWidth(), 4);
    EXPECT_FLOAT_EQ(sparks->getDefaultHeight(), 5);
    EXPECT_FLOAT_EQ(sparks->getDefaultDepth(), 6);
    EXPECT_TRUE(sparks->isMaxVelocitySet());
    EXPECT_FLOAT_EQ(sparks->getMaxVelocity(), 80);
    EXPECT_EQ(sparks->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_FALSE(sparks->isKeepLocal()) << "\"yes\" is not \"true\"";
    ASSERT_EQ(sparks->getBehaviourTemplates().size(), 1u);
    EXPECT_EQ(sparks->getBehaviourTemplates()[0]->behaviourType, "Slave");

    EXPECT_EQ(smoke->getParticleQuota(), 7u);
    // A material name that matches no known material is kept as given, and the blend stays at the
    // default pair instead of failing the script.
    EXPECT_EQ(smoke->getMaterialName(), "NoSuchMaterial");
    EXPECT_EQ(smoke->getBlendFunc(), (BlendFunc{770, 771}));
    EXPECT_EQ(smoke->getPosition3D(), Vec3(0, 0, 0)) << "two numbers are no position";
    EXPECT_FALSE(smoke->isEnabled());
    // The value equals the default of a new system, in contrast to the 3 that "sparks" reports.
    EXPECT_EQ(smoke->getEmittedEmitterQuota(), 50u);

    // Every record of a technique with a behaviour template holds its own copy of it.
    sparks->prepare();
    // Preparing fills the free store up to the quota before anything is emitted, so all 20 records
    // can be inspected here.
    EXPECT_EQ(sparks->getParticlePool().freeCount(), 20u);
    for (Particle3D* record : sparks->getParticlePool().freeList())
        ASSERT_EQ(static_cast<PUParticle3D*>(record)->behaviours.size(), 1u);
    sparks->unPrepare();

    // A second script in the same folder does not load the materials folder again.
    const std::string folder = PUParticleSystem3D::materialFolderOf(
        FileUtils::getInstance()->fullPathForFilename("fx/two_techniques.pu"));
    ASSERT_TRUE(PUParticleSystem3D::create("fx/same_folder.pu"));
    // The comparison adds 1 for every entry equal to this script's folder, so a folder loaded a
    // second time would show up as 2. The folder is worked out from the full path because that is
    // the form the list holds.
    int loaded = 0;
    for (const std::string& entry : PUParticleSystem3D::getLoadedMaterialFolders())
        loaded += entry == folder;
    EXPECT_EQ(loaded, 1);
    // A script that cannot be found gives null, not an empty system, so callers have to test the
    // result.
    EXPECT_EQ(PUParticleSystem3D::create("fx/missing.pu"), nullptr);
}

TEST_F(ParticleTest, AMaterialInsideAParticleScriptGoesToTheCacheKeepsSingletons)
{
    FileUtils::getInstance()->addSearchPath(resDir() + "/");
    PUParticleSystem3D* system = PUParticleSystem3D::create("fx/material_inside.pu");
    ASSERT_TRUE(system);
    PUMaterial* material = PUMaterialCache::getInstance()->getMaterial("InScript");
    ASSERT_TRUE(material);
    // The blend must arrive in two places: in the cached material, and in the technique that names
    // it. The second check fails if the technique takes its blend before the script's own material
    // is known.
    EXPECT_EQ(material->blendFunc, (BlendFunc{GL_DST_COLOR, GL_ZERO}));
    ASSERT_EQ(system->getChildrenCount(), 1u);
    EXPECT_EQ(static_cast<PUParticleSystem3D*>(system->getChildren().at(0))->getBlendFunc(),
              (BlendFunc{GL_DST_COLOR, GL_ZERO}));
}

TEST_F(ParticleTest, MaterialFolderBesideTheScriptFolder)
{
    // The file name is dropped, then the folder holding it, and "materials" is put in their place:
    // "/res/fx/a.pu" becomes "/res/fx", then "/res", then "/res/materials". When no folder remains
    // above, the result is the relative "materials", so "/a.pu" loses its leading slash while
    // "/fx/a.pu" keeps it.
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/res/fx/a.pu", "/res/materials"},
        {"/fx/a.pu", "/materials"},
        {"/a.pu", "materials"},
        {"a.pu", "materials"},
        {"fx/a.pu", "materials"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PUParticleSystem3D::materialFolderOf(c.path), c.folder) << c.path;
}

// ---- [run states and the frame update] ----------------------------------------------------------

TEST_F(ParticleTest, NewSystemDefaults)
{
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    EXPECT_EQ(system->getParticleQuota(), 500u);
    EXPECT_EQ(system->getEmittedEmitterQuota(), 50u);
    EXPECT_EQ(system->getEmittedSystemQuota(), 10u);
    EXPECT_FLOAT_EQ(system->getParticleSystemScaleVelocity(), 1);
    EXPECT_FLOAT_EQ(system->getDefaultWidth(), 50);
    EXPECT_FLOAT_EQ(system->getDefaultHeight(), 50);
    EXPECT_FLOAT_EQ(system->getDefaultDepth(), 50);
    EXPECT_EQ(system->getMaterialName(), "");
    EXPECT_EQ(system->getParentParticleSystem(), nullptr);
    // The limit has a value from the beginning, but the flag beside it stays off until a limit is
    // given. The number alone therefore does not tell whether a limit is wanted.
    EXPECT_FLOAT_EQ(system->getMaxVelocity(), 9999);
    EXPECT_FALSE(system->isMaxVelocitySet());
    EXPECT_FALSE(system->isMarkedForEmission());
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::STOP);
}

TEST_F(ParticleTest, HooksRunInTheirOrder)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    PUParticleSystem3D* technique = makeTechnique(root, "t", 1);
    // The quota has to be set before the first update, because that is when the records are made.
    technique->setParticleQuota(3);
    technique->setRender(RecordingRender::create("render"));
    technique->addAffector(RecordingAffector::create("affector"));
    technique->addObserver(RecordingObserver::create("observer"));
    technique->addBehaviourTemplate(RecordingBehaviour::create("behaviour"));

    // Starting the root reaches its techniques and sets their parent. Each component hears
    // notifyStop before notifyStart, so a start also works as a reset; both rounds go render,
    // observer, emitter, affector.
    root->startParticleSystem();
    EXPECT_EQ(technique->getParentParticleSystem(), root);
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"render.notifyStop", "observer.notifyStop", "t.emitter.notifyStop",
                                        "affector.notifyStop", "render.notifyStart", "observer.notifyStart",
                                        "t.emitter.notifyStart", "affector.notifyStart"}));
    // Preparation waits for the first update, which is why the prepare entries open this frame and
    // are absent from the journal of the start. The update is called on the technique itself, so
    // the journal holds this one technique's frame.
    technique->update(0.1f);
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{
                  "render.prepare", "behaviour.prepare", "t.emitter.prepare", "affector.prepare",
                  // emission
                  "t.emitter.request", "behaviour.emit", "t.emitter.emit", "affector.emit",
                  // pre-update pass
                  "t.emitter.preUpdate", "affector.preUpdate", "observer.preUpdate",
                  // the particle
                  "behaviour.update", "t.emitter.update", "affector.process first", "render.updateRender",
                  "observer.observe first emitted",
                  // post-update pass
                  "t.emitter.postUpdate", "affector.postUpdate", "observer.postUpdate"}));
    // Two particles are alive in this frame. "first" marks the one that opens the walk and
    // "emitted" the one born in this frame, so the two words now fall on different particles; in
    // the previous frame the single particle carried both.
    technique->update(0.1f);
    std::vector<std::string> second = takeJournal();
    EXPECT_EQ(entriesStarting(second, "render.prepare").size(), 0u) << "prepared once";
    EXPECT_EQ(entriesStarting(second, "observer.observe"),
              (std::vector<std::string>{"observer.observe first", "observer.observe emitted"}));

    // One template per technique, copied into each of the three records once, not at each reuse.
    EXPECT_EQ(technique->getParticlePool().activeCount() + technique->getParticlePool().freeCount(), 3u);

    // The render and the observer, which did record the start, leave no entry for a pause or a
    // resume.
    root->pauseParticleSystem();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"t.emitter.notifyPause", "affector.notifyPause"}));
    technique->update(0.1f);
    EXPECT_TRUE(takeJournal().empty()) << "a paused technique does nothing";
    root->resumeParticleSystem();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"t.emitter.notifyResume", "affector.notifyResume"}));
}

TEST_F(ParticleTest, EmissionSpreadsOverTheFrameAndRespectsTheQuota)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    RecordingEmitter* emitter = nullptr;
    PUParticleSystem3D* technique = makeTechnique(root, "t", 4, &emitter);
    root->startParticleSystem();
    technique->update(0.1f);
    std::vector<float> xs;
    for (Particle3D* p : technique->getParticlePool().activeList())
        xs.push_back(p->position.x);
    ASSERT_EQ(xs.size(), 4u);
    // Speed 10: advanced by 0, 0.025, 0.05 and 0.075 s; none moves further in its emission frame.
    const float expected[] = {0, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(xs[i], expected[i], 1e-5f) << i;
    // The oldest particle stands at the front of the active list. It was emitted at 0 and now
    // takes a full frame's step, 10 * 0.1 = 1.
    technique->update(0.1f);
    EXPECT_NEAR(technique->getParticlePool().activeList().front()->position.x, 1.0f, 1e-5f);

    PUParticleSystem3D* root2 = PUParticleSystem3D::create();
    PUParticleSystem3D* small = makeTechnique(root2, "s", 5);
    // The emitter asks for five particles but the store is filled with three records, so the last
    // two requests find none free and are dropped.
    small->setParticleQuota(3);
    root2->startParticleSystem();
    small->update(0.1f);
    EXPECT_EQ(small->getAliveParticleCount(), 3);
    small->setParticleQuota(10);
    small->update(0.1f);
    EXPECT_EQ(small->getAliveParticleCount(), 3) << "the quota counts only at the first preparation";
}

TEST_F(ParticleTest, ExpiryBelowTheDeltaObserversSeeTheLastFrame)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    RecordingEmitter* emitter = nullptr;
    PUParticleSystem3D* technique = makeTechnique(root, "t", 1, &emitter);
    // As floats, 0.2 is exactly twice 0.1, so the first subtraction leaves exactly 0.1 and the
    // second exactly 0. The frame in which the time left equals the delta is therefore really met,
    // and a comparison that also expired equal values would fail here.
    emitter->life = 0.2f;
    RecordingObserver* observer = RecordingObserver::create("observer");
    technique->addObserver(observer);
    RecordingListener listener;
    technique->addListener(&listener);
    // The same listener added twice is held once; otherwise the counts of emitted and expired
    // particles below would be 2.
    technique->addListener(&listener);
    root->startParticleSystem();
    technique->update(0.1f); // emitted with 0.2 left, then 0.1
    // With emission off, the alive counts that follow concern the one particle already emitted.
    emitter->perFrame = 0;
    technique->update(0.1f); // 0.1 is not below 0.1: lives on with 0 left
    EXPECT_EQ(technique->getAliveParticleCount(), 1);
    takeJournal();
    technique->update(0.1f); // expires, still shown to the observer
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    EXPECT_EQ(entriesStarting(takeJournal(), "observer.observe"),
              (std::vector<std::string>{"observer.observe first expired"}));
    // The observer gets the particle with its time used up, so it must not expect a positive time
    // to live on the last frame.
    EXPECT_LT(observer->lastTimeToLive, 0.0f + 1e-6f);
    EXPECT_EQ(listener.emitted, 1);
    EXPECT_EQ(listener.expired, 1);
    RecordingListener stranger;
    // Removing a listener that was never added leaves the list as it was.
    technique->removeListener(&stranger);
    EXPECT_EQ(technique->getListeners().size(), 1u);
    // A listener that goes before its technique takes itself off: the technique tells the
    // listeners it still has when it is destroyed.
    technique->removeListener(&listener);
}

TEST_F(ParticleTest, StoppedTechniqueMovesItsParticlesThenFinishes)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    RecordingEmitter* emitter = nullptr;
    PUParticleSystem3D* technique = makeTechnique(root, "t", 2, &emitter);
    // The life is chosen so that the particles outlast the stop by one frame: 0.25 falls to 0.15
    // in the emitting frame and to 0.05 in the first stopped frame, and since 0.05 is below the
    // delta of 0.1 they expire in the next.
    emitter->life = 0.25f;
    root->startParticleSystem();
    technique->update(0.1f);
    root->stopParticleSystem();
    takeJournal();
    technique->update(0.1f);
    std::vector<std::string> frame = takeJournal();
    EXPECT_TRUE(entriesStarting(frame, "t.emitter.emit").empty()) << "a stopped technique emits nothing";
    EXPECT_EQ(technique->getAliveParticleCount(), 2);
    technique->update(0.1f); // both expire
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    takeJournal();
    // The technique winds up one update after its last particle expired: the emitter is stopped,
    // then unprepared, and the technique no longer counts as prepared.
    technique->update(0.1f);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"t.emitter.notifyStop", "t.emitter.unPrepare"}));
    EXPECT_FALSE(technique->isPrepared());
}

TEST_F(ParticleTest, KeepLocalSpeedLimitDisabledAndMarkedTechniques)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    RecordingEmitter* emitter = nullptr;
    PUParticleSystem3D* technique = makeTechnique(root, "t", 1, &emitter);
    technique->setKeepLocal(true);
    technique->setMaxVelocity(5);
    // The emitter's speed is twice the technique's limit, so the limit has something to cut.
    emitter->speed = 10;
    root->startParticleSystem();
    technique->setPosition3D(Vec3(100, 0, 0));
    technique->update(0.1f);
    // The first frame sees no movement, even though the node moved before it.
    EXPECT_EQ(technique->getLatestPositionDiff(), Vec3(0, 0, 0));
    // The pointer is kept across frames; the particle lives on in the same record, so its movement
    // can be read from it later.
    Particle3D* first = technique->getParticlePool().activeList().front();
    EXPECT_NEAR(first->position.x, 0, 1e-5f);
    emitter->perFrame = 0;
    technique->setPosition3D(Vec3(103, 0, 0));
    technique->update(0.1f);
    // Carried by the node's 3 units, and moved at the limited speed of 5 for 0.1 s.
    EXPECT_NEAR(first->position.x, 3.5f, 1e-4f);
    // The limit shortens the stored direction itself from 10 to 5, so it lasts beyond this one
    // step.
    EXPECT_NEAR(static_cast<PUParticle3D*>(first)->direction.length(), 5, 1e-4f);

    technique->setEnabled(false);
    takeJournal();
    technique->update(0.1f);
    technique->draw(nullptr, Mat4(), 0);
    EXPECT_TRUE(takeJournal().empty()) << "a disabled technique neither updates nor draws";
    technique->setEnabled(true);
    technique->setMarkedForEmission(true);
    technique->update(0.1f);
    EXPECT_TRUE(takeJournal().empty()) << "a technique marked for emission does not run on its own";
}

TEST_F(ParticleTest, CarriedTechniquesCountAndRefuseToEmitThemselves)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    RecordingEmitter* carrierEmitter = nullptr;
    PUParticleSystem3D* carrier = makeTechnique(root, "carrier", 2, &carrierEmitter);
    // Each particle of the carrier holds a copy of the sibling technique with this name. The
    // copies live in a pool of their own, looked up by the technique's name.
    carrierEmitter->emitsType = PUParticle3D::TECHNIQUE;
    carrierEmitter->emitsName = "carried";
    carrier->setEmittedSystemQuota(3);
    makeTechnique(root, "carried", 1);
    root->startParticleSystem();
    carrier->update(0.1f);
    // Held by reference, so the checks after the second update see the pool as it then is.
    const auto& pools = carrier->getEmittedSystemParticlePool();
    ASSERT_EQ(pools.count("carried"), 1u);
    EXPECT_EQ(pools.at("carried").activeCount(), 2u);
    // Two more are asked for, but the quota of 3 leaves room for one.
    carrier->update(0.1f);
    // Three technique particles (the quota) each carrying a copy that emitted one particle a frame.
    EXPECT_EQ(pools.at("carried").activeCount(), 3u);
    int carried = 0;
    for (Particle3D* p : pools.at("carried").activeList())
        carried += static_cast<PUParticleSystem3D*>(static_cast<PUParticle3D*>(p)->emittedObject.get())
                       ->getAliveParticleCount();
    EXPECT_GT(carried, 0);
    // The count covers the three carrying particles and the particles living inside the copies
    // they carry.
    EXPECT_EQ(carrier->getAliveParticleCount(), 3 + carried);
    EXPECT_EQ(root->getAliveParticleCount(), 0) << "a root without components counts nothing itself";

    struct Case {
        const char* what;
        // In the last case "a" is not part of the loop it leads into: b and c emit each other. A
        // check that looked only for a way back to the starting technique would follow that loop
        // forever.
        std::vector<std::pair<std::string, std::string>> emits; // technique, the technique it emits
    } cases[] = {
        {"directly", {{"a", "a"}}},
        {"through another", {{"a", "b"}, {"b", "a"}}},
        {"in a loop below", {{"a", "b"}, {"b", "c"}, {"c", "b"}}},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* loopRoot = PUParticleSystem3D::create();
        loopRoot->setName(c.what);
        PUParticleSystem3D* first = nullptr;
        for (const auto& [name, target] : c.emits) {
            RecordingEmitter* emitter = nullptr;
            PUParticleSystem3D* t = makeTechnique(loopRoot, name, 1, &emitter);
            emitter->emitsType = PUParticle3D::TECHNIQUE;
            // The target may not exist yet: "a" names "b" before "b" is made. The name can
            // therefore only be resolved once the whole tree stands.
            emitter->emitsName = target;
            if (!first)
                first = t;
        }
        test::LogCapture capture;
        loopRoot->startParticleSystem();
        first->update(0.1f);
        EXPECT_EQ(capture.lineCount(), 1) << c.what;
        // The bound leaves room for the default 500 records of each of at most three techniques,
        // 1500 in all. Copies nested along a loop would soon pass it.
        EXPECT_LE(loopRoot->getBudgetOwner()->getRecordsMade(), 2000u) << c.what;
    }
}

TEST_F(ParticleTest, QuotasPastTheRecordBudgetLeaveThePoolsEmpty)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    root->setName("greedy");
    PUParticleSystem3D* technique = makeTechnique(root, "t", 1);
    // This is the largest 32-bit unsigned value. Adding 1 to it in that width gives 0, so a budget
    // sum kept in 32 bits would wrap and let the quota through.
    technique->setParticleQuota(4294967295u);
    PUParticleSystem3D* modest = makeTechnique(root, "m", 1);
    modest->setParticleQuota(5);
    test::LogCapture capture;
    root->startParticleSystem();
    technique->update(0.1f);
    // The second update shows that the refusal is logged once and not again in every frame.
    technique->update(0.1f);
    EXPECT_EQ(capture.lineCount(), 1);
    // A quota that does not fit is refused whole: no records are made, rather than as many as the
    // budget would allow.
    EXPECT_EQ(technique->getParticlePool().freeCount(), 0u);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    modest->update(0.1f);
    EXPECT_EQ(modest->getAliveParticleCount(), 1) << "the other technique is not harmed";

    // Nested copies multiply: 20 copies of a technique holding 20 copies of one with 1000 records.
    PUParticleSystem3D* nestRoot = PUParticleSystem3D::create();
    RecordingEmitter* outerEmitter = nullptr;
    RecordingEmitter* middleEmitter = nullptr;
    PUParticleSystem3D* outer = makeTechnique(nestRoot, "outer", 1, &outerEmitter);
    PUParticleSystem3D* middle = makeTechnique(nestRoot, "middle", 1, &middleEmitter);
    PUParticleSystem3D* inner = makeTechnique(nestRoot, "inner", 1);
    outerEmitter->emitsType = middleEmitter->emitsType = PUParticle3D::TECHNIQUE;
    outerEmitter->emitsName = "middle";
    middleEmitter->emitsName = "inner";
    // The innermost records alone would come to 20 * 20 * 1000 = 400000, though no single quota
    // here is large. The budget therefore has to be counted at the root, across all nested copies.
    outer->setEmittedSystemQuota(20);
    middle->setEmittedSystemQuota(20);
    inner->setParticleQuota(1000);
    test::LogCapture nested;
    nestRoot->startParticleSystem();
    outer->update(0.1f);
    EXPECT_EQ(nested.lineCount(), 1);
    EXPECT_LE(nestRoot->getRecordsMade(), kMaxParticleRecordsPerSystem);
}

TEST_F(ParticleTest, ClonesMatchAndCopiesRefillTheirPools)
{
    PUParticleSystem3D* root = PUParticleSystem3D::create();
    root->setName("root");
    PUParticleSystem3D* a = makeTechnique(root, "a", 1);
    // A quota other than the default 500 shows whether the number really travels with the clone
    // and the copy.
    a->setParticleQuota(9);
    a->addAffector(RecordingAffector::create("aff"));
    a->setRender(RecordingRender::create("render"));
    makeTechnique(root, "b", 2);
    root->startParticleSystem();
    PUParticleSystem3D* copy = root->clone();
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    auto* copyA = static_cast<PUParticleSystem3D*>(copy->getChildren().at(0));
    EXPECT_EQ(copy->getName(), "root");
    EXPECT_EQ(copyA->getName(), "a");
    EXPECT_EQ(copy->getChildren().at(1)->getName(), "b");
    EXPECT_EQ(copyA->getParticleQuota(), 9u);
    // The clone takes over the parent pointer as it stands, so its techniques refer to the
    // original root until a start sets their parent anew.
    EXPECT_EQ(copyA->getParentParticleSystem(), root) << "until the copy is started";
    ASSERT_EQ(copyA->getEmitters().size(), 1u);
    // The components must be separate objects. Shared ones would mix the running state of the
    // clone with that of the original.
    EXPECT_NE(copyA->getEmitters()[0], a->getEmitters()[0]);
    ASSERT_TRUE(copyA->getAffector("aff"));
    EXPECT_NE(copyA->getAffector("aff"), a->getAffector("aff"));
    EXPECT_NE(copyA->getRender(), a->getRender());

    // Copying onto a technique that has run leaves it without its particles and components, and
    // its next preparation fills the stores again, so it emits.
    PUParticleSystem3D* b = static_cast<PUParticleSystem3D*>(root->getChildren().at(1));
    b->update(0.1f);
    EXPECT_EQ(b->getAliveParticleCount(), 2);
    a->copyAttributesTo(b);
    EXPECT_EQ(b->getAliveParticleCount(), 0);
    EXPECT_EQ(b->getName(), "a");
    EXPECT_EQ(b->getParticlePool().freeCount(), 0u);
    // No new start is needed, as both techniques were already running. One particle appears
    // instead of two because b now has a's emitter, and the store holds 9 records, a's quota.
    b->update(0.1f);
    EXPECT_EQ(b->getAliveParticleCount(), 1);
    EXPECT_EQ(b->getParticlePool().activeCount() + b->getParticlePool().freeCount(), 9u);
}

TEST_F(ParticleTest, SlaveBehaviourFollowsALiveMaster)
{
    PUSlaveBehaviour* slave = PUSlaveBehaviour::create();
    PUParticle3D master;
    master.position = Vec3(1, 2, 3);
    master.direction = Vec3(0, 1, 0);
    // The master is a local object that the behaviour only points to, so it has to outlive the
    // updates below.
    slave->masterParticle = &master;
    PUParticle3D follower;
    slave->updateBehaviour(&follower, 0.1f);
    EXPECT_EQ(follower.position, Vec3(1, 2, 3));
    EXPECT_EQ(follower.direction, Vec3(0, 1, 0));
    // The master both moves and expires before the next update. The follower keeps its old place,
    // which shows that the expired flag is looked at before anything is copied.
    master.position = Vec3(9, 9, 9);
    master.addEventFlags(PUParticle3D::EVENT_EXPIRED);
    slave->updateBehaviour(&follower, 0.1f);
    EXPECT_EQ(follower.position, Vec3(1, 2, 3));
    // A clone starts without a master. Templates are copied into every record of a technique, and
    // a copied pointer would tie them all to the same particle.
    PUSlaveBehaviour* copy = slave->clone();
    EXPECT_EQ(copy->masterParticle, nullptr);
    // An unknown behaviour type gives null, so the caller has to check before adding the result.
    EXPECT_EQ(PUBehaviourManager::getInstance()->createBehaviour("Other"), nullptr);
}

} // namespace
