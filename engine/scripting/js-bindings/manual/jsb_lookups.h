// Property reads that native code repeats on many objects of a few kinds (a node event's handler,
// the `_ctor` of every object made with new), answered from a cache where the objects' shapes
// allow it.
//
// A read is kept as the shapes of the objects it went through (the object, then each prototype
// up to the one that holds the property) and the slot the holder keeps the value in. An object's
// shape changes whenever one of its properties is added, removed or redefined, or its prototype
// is switched, so a later read whose objects have the same shapes finds the property at the same
// holder and slot; the value is read from that slot, so that assigning a new one is seen too. As
// the shape fixes the prototype, the prototypes are kept too and their shapes read straight from
// them. A read is kept only through ordinary objects (no proxies, no class hooks that resolve or
// look up properties themselves), only for a data property (a getter runs every time) and only
// through tenured prototypes (a minor collection moves the others). Shapes are only compared,
// never followed; every major collection, which may free or move them and the prototypes,
// empties the cache, and none is used while a collection is in progress.
//
// Main thread only, in the realm of the object that is read.
#pragma once

#include "jsb_js_api.h"

// obj[key] into value. False, with an exception pending, when the read failed.
bool jsb_get_property_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key,
                           JS::MutableHandleValue value);

// What obj[key] is to a caller that asks whether it is the native function `native`.
enum class JsbKeptFunction {
    kNone,   // no object: nothing, or a plain value
    kNative, // that native function
    kOther,  // any other object: a script's function, another native's, ...
};

// Reads obj[key] as jsb_get_property_kept does, for what it is to `native`: a kept read looks at
// the slot without handing its value out, and a function once found to be the native is known
// by its address while the slot holds it. False, with an exception pending, when the read failed.
bool jsb_get_function_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JSNative native,
                           JsbKeptFunction* what);

// Forgets every kept read; the runtime's weak sweep calls it on every major collection.
void jsb_lookups_forget();
