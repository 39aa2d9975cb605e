// Autorelease pools: each entry is one release still owed. The director clears the current
// pool after every drawn frame; the system keeps exactly one pool on the stack.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // Pushes itself onto the pool manager's stack and becomes the current pool.
    explicit AutoreleasePool(std::string name);
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every entry once, in insertion order. Objects autoreleased during the clear
    // land in the fresh list and wait for the next clear.
    void clear();

    bool contains(const Ref* object) const;
    size_t size() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    // The storage of the list last cleared, kept empty for the next frame's objects.
    std::vector<Ref*> _spareStorage;
    std::string _name;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _poolStack.back(); }
    bool isObjectInPools(const Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool) { _poolStack.push_back(pool); }
    void pop() { _poolStack.pop_back(); }

    std::vector<AutoreleasePool*> _poolStack;
};

} // namespace engine
