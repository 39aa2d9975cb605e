// engine::Ref: retain, release and autorelease, deleteRef, and the count of live objects.
#include "foundation/base/Ref.h"

#include <atomic>
#include <cassert>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"

namespace engine {

namespace {
// Ids come from a plain main-thread counter; the live count is atomic because images and
// other Refs are also made on loader threads.
unsigned int s_lastObjectId = 0;
std::atomic<long> s_liveObjects{0};
} // namespace

Ref::Ref() : _id(++s_lastObjectId)
{
    s_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref()
{
    s_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    // Let the script side drop its binding before the memory goes.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine && engine->getScriptType() == kScriptTypeJavascript)
        engine->removeScriptObjectByObject(this);
}

void Ref::retain()
{
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release of an object that is already freed");
    if (--_referenceCount == 0)
        delete this;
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

} // namespace engine
