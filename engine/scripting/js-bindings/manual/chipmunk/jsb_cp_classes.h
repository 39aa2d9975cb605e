// The physics classes on `cp`: Space, Body, Shape and its three kinds, Constraint and its ten
// joint kinds, and Arbiter. An object keeps its library object's id; its methods are the flat
// members of its kind with the object as the first argument, taking and returning objects in
// place of ids. An object made by a constructor owns its library object and frees it when
// collected, unless something still names it (a space it is in while that space steps, shapes
// or joints of a body): that is left to the flat free rather than freed from under its users.
#pragma once

#include "../jsb_js_api.h"

void jsb_cp_register_classes(JSContext* cx, JS::HandleObject cp, JS::HandleObject baseProto);

// For cp.Base's getHandle and setHandle, which every physics object inherits: whether the object
// is one of these classes, and a new id for it (which it then no longer owns).
bool jsb_cp_is_physics_object(JSObject* object);
void jsb_cp_rebind(JSObject* object, int32_t id);
