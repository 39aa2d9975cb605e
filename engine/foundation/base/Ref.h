// Ref: the intrusive reference count with deferred release that nearly every engine object
// derives from. Objects made by `create` sit in the current autorelease pool until the director
// clears it after the frame; whoever keeps an object longer retains it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace engine {

class Ref {
public:
    void retain() { ++_referenceCount; }
    // Deletes the object when the count reaches 0. Releasing an object whose count is already 0
    // is a caller error.
    void release()
    {
        if (_referenceCount > 1)
            --_referenceCount;
        else
            releaseLast();
    }
    // Puts the object into the current pool, which owes it one release; the count is unchanged.
    Ref* autorelease();

    unsigned int getReferenceCount() const { return _referenceCount; }
    unsigned int getObjectId() const { return _id; }
    // Whether a script object stands for this object: the script runtime keeps its record of the
    // two on the object while the record exists, so that the engine's calls into the runtime for
    // an object (its events, its destruction) are skipped for the many objects no script ever saw,
    // and the runtime finds the record of one that has it without a lookup.
    bool hasScriptObject() const { return _scriptRecord != nullptr; }

    // Objects alive in the process right now; tests use it to check that everything they
    // made was freed.
    static long liveObjectCount();
    // The objects alive right now by class (the demangled name of each object's dynamic type),
    // for the census that tests and benchmarks read. Every object is on one list while it
    // lives, so the count costs a walk of them; read it on the main thread while no other
    // thread is making or freeing objects (an object half made or half freed counts under the
    // class its constructor or destructor has reached).
    static std::map<std::string, long> liveObjectsByClass();

    virtual ~Ref();

protected:
    Ref();
    // A copy is a new object on the list of live ones; count and id are copied as they were.
    Ref(const Ref& other);
    Ref& operator=(const Ref& other);

    unsigned int _referenceCount = 1;
    // Ids take 31 bits: they start again after 2^31 objects.
    unsigned int _id;

private:
    friend struct ScriptObjectRecord;
    // The script runtime's record of this object and its script object, or null.
    void* _scriptRecord = nullptr;

    void link();
    // The release that drops the last reference (or one too many).
    void releaseLast();

    // The list of live objects.
    Ref* _livePrevious = nullptr;
    Ref* _liveNext = nullptr;
};

// Deletes `object` through Ref's public virtual destructor, so that classes keeping their own
// destructor protected can be freed by the helpers below. Out of line: inlined at every create
// site, the compiler would expand guesses at the destructor and warn about them.
void deleteRef(Ref* object);

// Sets, clears and reads the record hasScriptObject asks about; only the script runtime's record
// keeping calls it.
struct ScriptObjectRecord {
    static void set(Ref* object, void* record) { object->_scriptRecord = record; }
    static void* get(const Ref* object) { return object->_scriptRecord; }
};

// What a `create` function returns for an object it has just made with `new (std::nothrow)`:
// the object, autoreleased, when `initialised` (the caller's `object && object->init...()`), or
// else null with the object deleted.
template <typename T> T* autoreleaseOrDelete(T* object, bool initialised)
{
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    deleteRef(object);
    return nullptr;
}

// The same, but a failed object goes through release(), so that a reference its init handed
// out keeps it alive.
template <typename T> T* autoreleaseOrRelease(T* object, bool initialised)
{
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    if (object)
        object->release();
    return nullptr;
}

// The create helpers below make their objects through this, so that a class keeping its
// constructors protected lets them in with `friend struct engine::Creation;`.
struct Creation {
    template <typename T> static T* make() { return new (std::nothrow) T(); }
};

// A new T, autoreleased, or null when the allocation failed: the create of a class whose
// construction cannot fail.
template <typename T> T* createAutoreleased()
{
    return autoreleaseOrDelete(Creation::make<T>(), true);
}

// A new T whose init succeeded, autoreleased, or null (the object deleted) when either failed, so
// that a failed init never hands out a half-made object. `init` is called with the new object
// and answers whether it succeeded:
//     return createInitialised<Slider>([&](Slider* s) { return s->initWithSprites(a, b, c); });
template <typename T, typename Init> T* createInitialised(Init&& init)
{
    T* object = Creation::make<T>();
    return autoreleaseOrDelete(object, object && init(object));
}

// The same with the class's own init().
template <typename T> T* createInitialised()
{
    return createInitialised<T>([](T* object) { return object->init(); });
}

// A held reference to a Ref: it retains what it takes or copies and releases it when reset,
// reassigned or destroyed; a move hands the reference on without touching the count. `adopt`
// takes over a reference its caller already owns (an object just made with `new`). The slot holds
// its new value before the old one is released, since that release may free whatever holds the
// slot. It reads as the pointer it holds, so members keep their calls and comparisons.
template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : _object(object)
    {
        if (_object)
            _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    template <typename U> RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    RefPtr(RefPtr&& other) noexcept : _object(other._object) { other._object = nullptr; }
    template <typename U> RefPtr(RefPtr<U>&& other) noexcept : _object(other.detach()) {}
    ~RefPtr() { reset(); }

    // Takes over the reference the caller owns: the count is unchanged.
    static RefPtr adopt(T* owned)
    {
        RefPtr held;
        held._object = owned;
        return held;
    }

    RefPtr& operator=(T* object)
    {
        if (object)
            object->retain();
        T* old = _object;
        _object = object;
        if (old)
            old->release();
        return *this;
    }
    RefPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other._object; }
    template <typename U> RefPtr& operator=(const RefPtr<U>& other) { return *this = other.get(); }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = _object;
            _object = other._object;
            other._object = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    // Drops the reference, if any, and holds nothing.
    void reset()
    {
        T* old = _object;
        _object = nullptr;
        if (old)
            old->release();
    }
    // Gives up the reference without releasing it: the caller owns it now.
    [[nodiscard]] T* detach()
    {
        T* object = _object;
        _object = nullptr;
        return object;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    operator T*() const { return _object; }

private:
    T* _object = nullptr;
};

// A hold on `object` for the length of one of its own calls that may let go of its last reference
// (a node's cleanup stopping the actions that keep it, a callback that removes its caller): the
// object outlives the call, and goes when the hold ends if nothing else keeps it. An object whose
// count is 0 is inside its destructor, and is not held: that hold would free it a second time.
//     const RefPtr<Node> hold = holdDuringCall(this);
template <typename T> RefPtr<T> holdDuringCall(T* object)
{
    return object && object->getReferenceCount() > 0 ? RefPtr<T>(object) : RefPtr<T>();
}

// Keeps what loses its last reference on this thread, for as long as the hold is open, in the
// list it was given rather than deleting it there and then: the list owns that reference, and the
// object goes when its owner lets go of the list's entry, unless it was retained again meanwhile.
// For a walk over pointers into objects that code run during the walk may let go of (the
// renderer's walk of its queues, which runs scripts). Holds nest, the innermost one's list
// taking; a release to zero on another thread deletes at once, as does one made once the hold
// has closed. Costs the last release one test and nothing else.
class LastReleaseHold {
public:
    explicit LastReleaseHold(std::vector<RefPtr<Ref>>& keeper);
    ~LastReleaseHold();
    LastReleaseHold(const LastReleaseHold&) = delete;
    LastReleaseHold& operator=(const LastReleaseHold&) = delete;

private:
    friend class Ref;
    // The list of the hold open on this thread, or null.
    static thread_local std::vector<RefPtr<Ref>>* t_keeper;
    std::vector<RefPtr<Ref>>* _outer;
};

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(class Node*);
using SEL_CallFuncND = void (Ref::*)(class Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);
using SEL_SCHEDULE = void (Ref::*)(float);

#define callfunc_selector(_SELECTOR) static_cast<engine::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<engine::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<engine::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<engine::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<engine::SEL_MenuHandler>(&_SELECTOR)
#define schedule_selector(_SELECTOR) static_cast<engine::SEL_SCHEDULE>(&_SELECTOR)

} // namespace engine
