// The gl object's registration and its hand-written part: the functions that create or delete
// GL objects one at a time and read back what the GL knows of shaders, programs, uniforms and
// extensions, and the script class cc.GLNode. The other natives are generated from auto/gl/.
#pragma once

#include "scripting/js-bindings/manual/jsb_bind_frame.h"

// Makes the global "gl" and its functions, and registers cc.GLNode (cc.Node must be registered).
void JSB_register_opengl(JSContext* cx, JS::HandleObject global);

extern JSClass* jsb_engine_GLNode_class;
extern JS::Heap<JSObject*> jsb_engine_GLNode_prototype;
void js_register_engine_GLNode(JSContext* cx, JS::HandleObject ns);
bool js_engine_GLNode_constructor(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_engine_GLNode_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_engine_GLNode_ctor(JSContext* cx, unsigned argc, JS::Value* vp);
