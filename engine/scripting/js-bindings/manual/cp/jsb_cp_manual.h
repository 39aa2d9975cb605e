// The physics namespace `cp`: the flat library functions, cp.Base, the body user data, the
// function-form collision handlers and the polygon and arbiter helpers.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

void jsb_register_chipmunk(JSContext* cx, JS::HandleObject global);
