// Tests of reference counting and autorelease pools: the order of a pool's releases, object ids,
// the create helpers, the held reference, the live objects by class, and the script engine manager's
// ownership and event filter.
#include <gtest/gtest.h>

#include <utility>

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

// The script runtime's record of an object lies beside the id and the count: setting it leaves
// them as they were, a copy is a new object without it, and an assignment keeps each object's own.
TEST(Ref, TheScriptRecordIsAnObjectsOwnAndLeavesItsIdAlone)
{
    struct Copyable : Ref {
        Copyable() = default;
        Copyable(const Copyable& other) = default;
        Copyable& operator=(const Copyable& other) = default;
    };
    Copyable a;
    Copyable b;
    const unsigned int idA = a.getObjectId();
    const unsigned int idB = b.getObjectId();
    EXPECT_FALSE(a.hasScriptObject()) << "a new object has no script object";
    int recordA = 0;
    int recordB = 0;
    ScriptObjectRecord::set(&a, &recordA);
    a.retain();
    EXPECT_TRUE(a.hasScriptObject());
    EXPECT_EQ(a.getObjectId(), idA);
    EXPECT_EQ(a.getReferenceCount(), 2u);
    EXPECT_FALSE(b.hasScriptObject());

    Copyable copy(a);
    EXPECT_FALSE(copy.hasScriptObject()) << "no script object stands for the copy";
    EXPECT_EQ(copy.getObjectId(), idA);
    b = a;
    EXPECT_FALSE(b.hasScriptObject()) << "assigning keeps the object's own record";
    EXPECT_EQ(b.getObjectId(), idA);
    ScriptObjectRecord::set(&b, &recordB);
    Copyable unmarked;
    a = unmarked;
    EXPECT_EQ(ScriptObjectRecord::get(&a), &recordA);
    EXPECT_EQ(a.getObjectId(), unmarked.getObjectId());
    ScriptObjectRecord::set(&a, nullptr);
    EXPECT_FALSE(a.hasScriptObject());
    EXPECT_EQ(ScriptObjectRecord::get(&b), &recordB);
    EXPECT_NE(idA, idB);
    // Stack objects: no script engine may hear of them.
    ScriptObjectRecord::set(&b, nullptr);
}

namespace {
// Made the way create functions make their objects: the destructor is not public, and init
// may hand a reference out before it fails.
class Made : public Ref {
public:
    static Made* create(int* destroyed, bool succeed, Ref** holder = nullptr)
    {
        auto* made = new Made(destroyed);
        return autoreleaseOrDelete(made, made && made->init(succeed, holder));
    }
    static Made* createReleasing(int* destroyed, bool succeed, Ref** holder = nullptr)
    {
        auto* made = new Made(destroyed);
        return autoreleaseOrRelease(made, made && made->init(succeed, holder));
    }

protected:
    explicit Made(int* destroyed) : _destroyed(destroyed) {}
    ~Made() override { ++*_destroyed; }

private:
    bool init(bool succeed, Ref** holder)
    {
        if (holder) {
            retain();
            *holder = this;
        }
        return succeed;
    }
    int* _destroyed;
};

// Made by createInitialised with its own init call, through a protected constructor.
class MadeByHelper : public Ref {
public:
    static MadeByHelper* create(bool succeed)
    {
        return createInitialised<MadeByHelper>([&](MadeByHelper* made) { return made->initWith(succeed); });
    }
    static int destroyed;

protected:
    friend struct engine::Creation;
    MadeByHelper() = default;
    ~MadeByHelper() override { ++destroyed; }

private:
    bool initWith(bool succeed) { return succeed; }
};
int MadeByHelper::destroyed = 0;
} // namespace

TEST(Ref, CreateHelpersAutoreleaseWhatInitialisedAndFreeWhatFailed)
{
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    for (bool releasing : {false, true}) {
        auto make = [releasing](int* destroyed, bool succeed, Ref** holder = nullptr) {
            return releasing ? Made::createReleasing(destroyed, succeed, holder)
                             : Made::create(destroyed, succeed, holder);
        };
        int destroyed = 0;
        Made* made = make(&destroyed, true);
        ASSERT_NE(made, nullptr) << releasing;
        EXPECT_EQ(made->getReferenceCount(), 1u) << releasing;
        EXPECT_EQ(pool->size(), 1u) << "a made object waits in the pool " << releasing;
        pool->clear();
        EXPECT_EQ(destroyed, 1) << releasing;

        EXPECT_EQ(make(&destroyed, false), nullptr) << releasing;
        EXPECT_EQ(destroyed, 2) << "a failed object is freed at once " << releasing;
        EXPECT_EQ(pool->size(), 0u) << releasing;
        EXPECT_EQ(autoreleaseOrDelete(static_cast<Made*>(nullptr), true), nullptr);
        EXPECT_EQ(autoreleaseOrRelease(static_cast<Made*>(nullptr), true), nullptr);
    }

    // Only the releasing form lets a reference that init handed out keep the failed object.
    int destroyed = 0;
    Ref* holder = nullptr;
    EXPECT_EQ(Made::createReleasing(&destroyed, false, &holder), nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    holder->release();
    EXPECT_EQ(destroyed, 1);

    // The helper taking the init call hands out only what initialised.
    MadeByHelper::destroyed = 0;
    EXPECT_NE(MadeByHelper::create(true), nullptr);
    EXPECT_EQ(MadeByHelper::create(false), nullptr);
    EXPECT_EQ(MadeByHelper::destroyed, 1) << "the failed object is freed at once";
    pool->clear();
    EXPECT_EQ(MadeByHelper::destroyed, 2);
}

// Each way a held reference changes hands, with the count it leaves and what it frees.
TEST(RefPtr, CountsWhatItTakesCopiesAndDropsButNotWhatItMovesOrAdopts)
{
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    {
        RefPtr<Tracked> held = object;
        EXPECT_EQ(object->getReferenceCount(), 2u) << "taking a pointer retains it";
        RefPtr<Tracked> copy = held;
        EXPECT_EQ(object->getReferenceCount(), 3u) << "a copy is a reference of its own";
        RefPtr<Ref> base = std::move(copy);
        EXPECT_EQ(object->getReferenceCount(), 3u) << "a move hands the reference on";
        EXPECT_EQ(copy.get(), nullptr);
        EXPECT_EQ(base.get(), static_cast<Ref*>(object));
        base = held;
        EXPECT_EQ(object->getReferenceCount(), 3u) << "storing what is held already changes nothing";
        base.reset();
        EXPECT_EQ(object->getReferenceCount(), 2u);
        held = held.get();
        EXPECT_EQ(object->getReferenceCount(), 2u) << "nor does storing its own pointer";
    }
    EXPECT_EQ(object->getReferenceCount(), 1u) << "going out of scope releases";
    EXPECT_EQ(destroyed, 0);

    {
        auto adopted = RefPtr<Tracked>::adopt(object);
        EXPECT_EQ(object->getReferenceCount(), 1u) << "adopting takes over the caller's reference";
        Tracked* detached = adopted.detach();
        EXPECT_EQ(adopted.get(), nullptr);
        adopted = RefPtr<Tracked>::adopt(detached);
        auto* second = new Tracked(&destroyed);
        adopted = second;
        EXPECT_EQ(destroyed, 1) << "the old object lost its last reference";
        second->release();
        EXPECT_EQ(second->getReferenceCount(), 1u);
        RefPtr<Tracked> other;
        other = std::move(adopted);
        EXPECT_EQ(second->getReferenceCount(), 1u);
        other = nullptr;
    }
    EXPECT_EQ(destroyed, 2);
}

// The old object's last release may free whatever holds the slot, so the slot must hold its new
// value before that release runs, whichever way it is given one.
TEST(RefPtr, StoresTheNewValueBeforeTheOldObjectGoes)
{
    struct Watcher : Ref {
        const RefPtr<Ref>* watched = nullptr;
        Ref** seen = nullptr;
        ~Watcher() override { *seen = watched->get(); }
    };
    enum class Change { Pointer, Copy, Move, Null, Reset };
    for (const auto change : {Change::Pointer, Change::Copy, Change::Move, Change::Null, Change::Reset}) {
        SCOPED_TRACE(static_cast<int>(change));
        int destroyed = 0; // outlives the slot, which may hold the tracked object at the end
        RefPtr<Ref> slot;
        Ref* seenWhenFreed = reinterpret_cast<Ref*>(&slot); // neither null nor the new value
        auto* old = new Watcher;
        old->watched = &slot;
        old->seen = &seenWhenFreed;
        slot = RefPtr<Ref>::adopt(old);
        RefPtr<Ref> next = RefPtr<Ref>::adopt(new Tracked(&destroyed));
        Ref* expected = next.get();
        switch (change) {
        case Change::Pointer:
            slot = next.get();
            break;
        case Change::Copy:
            slot = next;
            break;
        case Change::Move:
            slot = std::move(next);
            break;
        case Change::Null:
            slot = nullptr;
            expected = nullptr;
            break;
        case Change::Reset:
            slot.reset();
            expected = nullptr;
            break;
        }
        EXPECT_EQ(seenWhenFreed, expected);
    }
}

namespace census {
struct Apple : Ref {};
struct Pear : Ref {};
long count(const char* name)
{
    const auto counts = Ref::liveObjectsByClass();
    const auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}
} // namespace census

namespace {

} // namespace

TEST(Ref, LiveObjectsAreCountedByTheirClassUntilTheyGo)
{
    // Three of one class and one of another, freed out of the order they were made in (first,
    // last, middle), and a copy, which is an object of its own.
    auto* a1 = new census::Apple();
    auto* a2 = new census::Apple();
    auto* pear = new census::Pear();
    auto* a3 = new census::Apple();
    EXPECT_EQ(census::count("census::Apple"), 3);
    EXPECT_EQ(census::count("census::Pear"), 1);
    auto* copy = new census::Pear(*pear);
    EXPECT_EQ(census::count("census::Pear"), 2);
    a1->release();
    a3->release();
    EXPECT_EQ(census::count("census::Apple"), 1);
    pear->release();
    EXPECT_EQ(census::count("census::Pear"), 1);
    a2->release();
    copy->release();
    EXPECT_EQ(census::count("census::Apple"), 0);
    EXPECT_EQ(census::count("census::Pear"), 0);
    long total = 0;
    for (const auto& entry : Ref::liveObjectsByClass())
        total += entry.second;
    EXPECT_EQ(total, Ref::liveObjectCount());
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

    // A JavaScript engine hears of the destruction of every Ref a script object stands for (the
    // record it keeps), and of no other.
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    auto* unmarked = new Tracked(&destroyed);
    auto* cleared = new Tracked(&destroyed);
    engine::ScriptObjectRecord::set(object, &destroyed);
    engine::ScriptObjectRecord::set(cleared, &destroyed);
    engine::ScriptObjectRecord::set(cleared, nullptr);
    unmarked->release();
    cleared->release();
    object->release();
    EXPECT_EQ(destroyed, 3);
    ASSERT_EQ(removed.size(), 1u);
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
