#include <gtest/gtest.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "foundation/base/ScriptSupport.h"

using namespace engine;

namespace {

struct Tracked : Ref {
    int* destroyed;
    explicit Tracked(int* counter) : destroyed(counter) {}
    ~Tracked() override { ++*destroyed; }
};

// Autoreleases a fresh object from its destructor, as a node's cleanup may do.
struct AutoreleasesOnDestroy : Ref {
    int* destroyed;
    int* childDestroyed;
    AutoreleasesOnDestroy(int* d, int* c) : destroyed(d), childDestroyed(c) {}
    ~AutoreleasesOnDestroy() override
    {
        ++*destroyed;
        (new Tracked(childDestroyed))->autorelease();
    }
};

} // namespace

TEST(AutoreleasePool, ReleasesOncePerEntryInOrderAndDefersObjectsAddedDuringClear)
{
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();

    int destroyed = 0;
    auto* twice = new Tracked(&destroyed);
    twice->retain(); // count 2, autoreleased twice: gone after one clear
    twice->autorelease();
    twice->autorelease();

    auto* kept = new Tracked(&destroyed);
    kept->autorelease();
    kept->retain();

    int outer = 0, inner = 0;
    (new AutoreleasesOnDestroy(&outer, &inner))->autorelease();

    pool->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0) << "an object autoreleased during a clear waits for the next one";
    EXPECT_EQ(pool->size(), 1u);

    pool->clear();
    EXPECT_EQ(inner, 1);
    pool->clear(); // clearing an empty pool does nothing
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(Ref, IdsIncreaseByOneAndAreNeverReused)
{
    int destroyed = 0;
    auto* a = new Tracked(&destroyed);
    auto* b = new Tracked(&destroyed);
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    unsigned int idB = b->getObjectId();
    a->release();
    b->release();
    auto* c = new Tracked(&destroyed);
    EXPECT_EQ(c->getObjectId(), idB + 1);
    c->release();
}

namespace {
struct RecordingEngine : ScriptEngineProtocol {
    int* deleted;
    std::vector<Ref*>* removed;
    bool calledFromScript = false;
    int events = 0;
    RecordingEngine(int* d, std::vector<Ref*>* r) : deleted(d), removed(r) {}
    ~RecordingEngine() override { ++*deleted; }
    ScriptType getScriptType() override { return kScriptTypeJavascript; }
    void removeScriptObjectByObject(Ref* object) override { removed->push_back(object); }
    int sendEvent(ScriptEvent*) override { return ++events; }
    bool isCalledFromScript() override { return calledFromScript; }
    void setCalledFromScript(bool value) override { calledFromScript = value; }
};
} // namespace

TEST(ScriptEngineManager, OwnsOneEngineAndFiltersEventsFromScript)
{
    int deleted = 0;
    std::vector<Ref*> removed;
    auto* engine = new RecordingEngine(&deleted, &removed);
    ScriptEngineManager* manager = ScriptEngineManager::getInstance();
    manager->setScriptEngine(engine);
    manager->setScriptEngine(engine);
    EXPECT_EQ(deleted, 0) << "installing the same engine twice keeps it";

    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    object->release();
    ASSERT_EQ(removed.size(), 1u) << "a JavaScript engine hears of every Ref destruction";
    EXPECT_EQ(removed[0], object);

    engine->calledFromScript = true;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJSExtended(nullptr, kNodeOnEnter));
    EXPECT_TRUE(engine->calledFromScript);
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJS(nullptr, kNodeOnEnter));
    EXPECT_FALSE(engine->calledFromScript);
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToJS(nullptr, kNodeOnEnter));
    engine->calledFromScript = true;
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventUnconditionally(nullptr, kNodeOnExit));
    EXPECT_EQ(engine->events, 2);

    manager->setScriptEngine(new RecordingEngine(&deleted, &removed));
    EXPECT_EQ(deleted, 1) << "installing a different engine deletes the first";
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(ScriptEngineManager::sendActionEventToJS(nullptr, kActionUpdate, nullptr));
}
