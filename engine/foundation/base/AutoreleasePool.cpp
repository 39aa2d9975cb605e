// engine::AutoreleasePool and engine::PoolManager: adding owed releases, clearing a pool, and the
// manager's stack of pools.
#include "foundation/base/AutoreleasePool.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/base/Ref.h"

namespace engine {

AutoreleasePool::AutoreleasePool(std::string name) : _name(std::move(name))
{
    _managedObjects.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    // A release may autorelease more objects: they go into the list that follows, which takes
    // the storage the last clear kept, so a frame's objects do not regrow a list every frame.
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    _managedObjects.swap(_spareStorage);
    _managedObjects.reserve(150);
    for (Ref* object : releasing)
        object->release();
    releasing.clear();
    _spareStorage.swap(releasing);
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

namespace {
PoolManager* s_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance()
{
    if (!s_poolManager) {
        s_poolManager = new PoolManager();
        // The first pool pushes itself through the stored singleton, so store it first.
        new AutoreleasePool("engine autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance()
{
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager()
{
    _poolStack.reserve(10);
}

PoolManager::~PoolManager()
{
    while (!_poolStack.empty())
        delete _poolStack.back();
}

bool PoolManager::isObjectInPools(const Ref* object) const
{
    return std::any_of(_poolStack.begin(), _poolStack.end(),
                       [object](const AutoreleasePool* pool) { return pool->contains(object); });
}

} // namespace engine
