// The physics classes on `cp`: Space, Body, Shape and its three kinds, Constraint and its ten
// joint kinds, and Arbiter. An object keeps its library object's id; its methods are the flat
// members of its kind with the object as the first argument, taking and returning objects in
// place of ids. An object made by a constructor owns its library object and frees it once
// collected and nothing holds it any more (cpjsOwnerCollected).
#pragma once

#include "jsb_cp_handles.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

void jsb_cp_register_classes(JSContext* cx, JS::HandleObject cp, JS::HandleObject baseProto);

// For cp.Base's getHandle and setHandle, which every physics object inherits: whether the object
// is one of these classes, and a new id for it (which it then no longer owns).
bool jsb_cp_is_physics_object(JSObject* object);
void jsb_cp_rebind(JSObject* object, int32_t id);

// The script object of a library object: the bound one, else a new wrapper that does not own it.
JS::Value jsb_cp_object_for(JSContext* cx, void* object, CpKind kind);
// The prototype of a physics class, or null before registration.
JSObject* jsb_cp_prototype(const char* className);
// The library object a physics object (of `kind`) stands for, or null.
void* jsb_cp_this_object(JS::HandleValue thisValue, CpKind kind);

// The script object a script stored in a body, or null. A body with an owning script object keeps
// it in that object, so that data naming the body (a game's entity holding its body) lives and is
// collected with it; any other body keeps it in the id table, traced.
JSObject* jsb_cp_body_user_data(cpBody* body);
void jsb_cp_set_body_user_data(cpBody* body, JSObject* data);
