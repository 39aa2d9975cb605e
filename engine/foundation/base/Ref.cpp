// engine::Ref: retain, release and autorelease, deleteRef, and the counts of live objects.
#include "foundation/base/Ref.h"

#include <cxxabi.h>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <thread>
#include <typeinfo>
#include <unordered_map>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"

namespace engine {

namespace {
// Ids come from a plain main-thread counter; the live count is atomic because images and
// other Refs are also made on loader threads.
unsigned int s_lastObjectId = 0;
constexpr unsigned int kObjectIdMask = 0x7fffffffu;
// The script runtime's record is the one word a Ref adds to its count, id and list links.
static_assert(sizeof(Ref) == 4 * sizeof(void*) + 2 * sizeof(unsigned int));
std::atomic<long> s_liveObjects{0};

// The live objects, newest first, under one lock: a link and an unlink per object, which costs
// far less than the allocation that made it. The lock is held for a few stores (a census for its
// walk) and nearly never wanted by two threads at once, so it spins, yielding, rather than sleeps.
struct LiveList {
    std::atomic<bool> busy{false};
    Ref* first = nullptr;
};

class LiveListGuard {
public:
    explicit LiveListGuard(LiveList& list) : _list(list)
    {
        while (_list.busy.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~LiveListGuard() { _list.busy.store(false, std::memory_order_release); }
    LiveListGuard(const LiveListGuard&) = delete;
    LiveListGuard& operator=(const LiveListGuard&) = delete;

private:
    LiveList& _list;
};

LiveList& liveList()
{
    // Never destroyed: objects of other statics may be freed after this file's statics go.
    static LiveList* list = new LiveList();
    return *list;
}

std::string demangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}
} // namespace

Ref::Ref() : _id(++s_lastObjectId & kObjectIdMask)
{
    link();
}

// The copy is a new object: no script object stands for it yet.
Ref::Ref(const Ref& other) : _referenceCount(other._referenceCount), _id(other._id)
{
    link();
}

Ref& Ref::operator=(const Ref& other)
{
    _referenceCount = other._referenceCount;
    _id = other._id;
    return *this;
}

void Ref::link()
{
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
    LiveList& list = liveList();
    const LiveListGuard guard(list);
    _liveNext = list.first;
    if (list.first)
        list.first->_livePrevious = this;
    list.first = this;
}

Ref::~Ref()
{
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    {
        LiveList& list = liveList();
        const LiveListGuard guard(list);
        if (_livePrevious)
            _livePrevious->_liveNext = _liveNext;
        else
            list.first = _liveNext;
        if (_liveNext)
            _liveNext->_livePrevious = _livePrevious;
    }
    // Let the script side drop its binding before the memory goes; only an object with a script
    // object has one.
    if (_scriptRecord) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine && engine->getScriptType() == kScriptTypeJavascript)
            engine->removeScriptObjectByObject(this);
    }
}

namespace {
// Out of line and cold: the last release outside a hold pays a load and a branch, no more.
[[gnu::noinline, gnu::cold]] void refKeepLastReference(std::vector<RefPtr<Ref>>& keeper, Ref* object)
{
    keeper.push_back(RefPtr<Ref>::adopt(object));
}
} // namespace

void Ref::releaseLast()
{
    assert(_referenceCount > 0 && "release of an object that is already freed");
    if (--_referenceCount != 0)
        return;
    // Under a hold the last reference passes to the hold's list.
    if (std::vector<RefPtr<Ref>>* keeper = LastReleaseHold::t_keeper;
        __builtin_expect(keeper != nullptr, 0)) {
        _referenceCount = 1;
        refKeepLastReference(*keeper, this);
        return;
    }
    delete this;
}

thread_local std::vector<RefPtr<Ref>>* LastReleaseHold::t_keeper = nullptr;

LastReleaseHold::LastReleaseHold(std::vector<RefPtr<Ref>>& keeper) : _outer(t_keeper)
{
    t_keeper = &keeper;
}

LastReleaseHold::~LastReleaseHold()
{
    t_keeper = _outer;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void deleteRef(Ref* object)
{
    delete object;
}

long Ref::liveObjectCount()
{
    return s_liveObjects.load(std::memory_order_relaxed);
}

std::map<std::string, long> Ref::liveObjectsByClass()
{
    // Counted by type first and named after: a name is demangled once per class, not per object.
    std::unordered_map<const std::type_info*, long> byType;
    {
        LiveList& list = liveList();
        const LiveListGuard guard(list);
        for (const Ref* object = list.first; object; object = object->_liveNext)
            ++byType[&typeid(*object)];
    }
    std::map<std::string, long> byClass;
    for (const auto& [type, count] : byType)
        byClass[demangledName(*type)] += count;
    return byClass;
}

} // namespace engine
