// Script values held by native objects (callback wrappers, components, delegates, registries).
//
// The collector moves objects, so a native holder cannot keep a raw JSObject* or JS::Value: it
// keeps a JSBRoot, a JS::Heap slot on one process-wide list that the script core traces as a root
// at every major collection, which keeps the value alive and updates it when its object moves. A
// minor collection calls no roots tracer: there the slot's post barrier (its entry in the
// collector's store buffer) keeps a young value alive and moves it. Unlike JS::PersistentRooted a
// JSBRoot needs no context to exist, so holders can be made before the script runtime starts and
// outlive a restart: when the runtime is torn down every JSBRoot is reset to its empty value, and a
// holder that survives the restart simply holds nothing.
//
// Main thread only.
#pragma once

#include "jsb_js_api.h"

namespace jsb_detail {

// The list links of one root; the typed slot lives in JSBRoot.
class JSBRootLink {
public:
    JSBRootLink(const JSBRootLink&) = delete;
    JSBRootLink& operator=(const JSBRootLink&) = delete;

    // Traces every live root; called from the core's extra-roots tracer.
    static void traceAll(JSTracer* trc);
    // Empties every root; called while the context still exists, before it is destroyed.
    static void resetAll();
    static size_t count();

protected:
    JSBRootLink();
    virtual ~JSBRootLink();
    virtual void trace(JSTracer* trc) = 0;
    virtual void reset() = 0;

private:
    JSBRootLink* _prev = nullptr;
    JSBRootLink* _next = nullptr;
};

template <class T> struct JSBRootEmpty;
template <> struct JSBRootEmpty<JS::Value> {
    static JS::Value get() { return JS::UndefinedValue(); }
};
template <> struct JSBRootEmpty<JSObject*> {
    static JSObject* get() { return nullptr; }
};

} // namespace jsb_detail

template <class T> class JSBRoot final : public jsb_detail::JSBRootLink {
public:
    JSBRoot() = default;
    explicit JSBRoot(const T& value) { _slot = value; }
    ~JSBRoot() override = default;

    void set(const T& value) { _slot = value; }
    T get() const { return _slot.get(); }
    operator T() const { return _slot.get(); }
    // A handle onto the slot; valid while this root lives. The slot is traced, so the handle
    // stays correct across collections.
    JS::Handle<T> handle() const { return JS::Handle<T>::fromMarkedLocation(_slot.address()); }

private:
    void trace(JSTracer* trc) override { JS::TraceEdge(trc, &_slot, "JSBRoot"); }
    void reset() override { _slot = jsb_detail::JSBRootEmpty<T>::get(); }

    JS::Heap<T> _slot;
};
