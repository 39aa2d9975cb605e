// The hand-written natives of cc.PhysicsSprite and cc.PhysicsDebugNode (their tables are in
// auto/engine/physics_nodes.py): where a node's body or space crosses to scripts, it goes as an id
// of the physics handle table or as the cp.Body object bound to it, never as a pointer, so a forged
// or freed id reaches no node.
#include "jsb_engine_auto.h"

#include "jsb_cp_classes.h"
#include "jsb_cp_handles.h"
#include "scene/physics/PhysicsDebugNode.h"
#include "scene/physics/PhysicsSprite.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"

using engine::extension::PhysicsDebugNode;
using engine::extension::PhysicsSprite;

namespace {

// A live space of the table, from an id; 0 stands for none (a node that draws nothing).
bool spaceArgument(JSContext* cx, JS::HandleValue value, cpSpace** out)
{
    int32_t id = 0;
    if (!jsval_to_int32(cx, value, &id))
        return false;
    *out = cpids::resolveAs<cpSpace>(id);
    return id == 0 || *out;
}

} // namespace

// sprite.getCPBody(): the cp.Body object bound to the sprite's body (made when it has none), or
// null for a sprite without a body.
bool JSPROXY_CCPhysicsSprite_getCPBody(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = jsb_get_native_this<PhysicsSprite>(args);
    if (!sprite)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpBody* body = sprite->getCPBody();
    args.rval().set(body ? jsb_cp_object_for(cx, body, CpKind::Body) : JS::NullValue());
    return true;
}

// sprite._setCPBody(id): the body a live id names. The sprite does not own it: a body freed
// while a sprite follows it must first be taken from the sprite.
bool JSPROXY_CCPhysicsSprite_setCPBody_(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = jsb_get_native_this<PhysicsSprite>(args);
    if (!sprite)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int32_t id = 0;
    cpBody* body = jsval_to_int32(cx, args[0], &id) ? cpids::resolveAs<cpBody>(id) : nullptr;
    if (!body)
        return JSB_FAIL_CP_REFUSED(cx, "sprite._setCPBody", "argument 1 is not the id of a live body");
    sprite->setCPBody(body);
    args.rval().setUndefined();
    return true;
}

bool JSB_CCPhysicsDebugNode_setSpace_(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = jsb_get_native_this<PhysicsDebugNode>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpSpace* space = nullptr;
    if (!spaceArgument(cx, args[0], &space))
        return JSB_FAIL_CP_REFUSED(cx, "node._setSpace",
                                   "argument 1 is neither 0 nor the id of a live space");
    node->setSpace(space);
    args.rval().setUndefined();
    return true;
}

// node.getSpace(): the id of the node's space, 0 for none.
bool JSB_CCPhysicsDebugNode_space(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = jsb_get_native_this<PhysicsDebugNode>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpSpace* space = node->getSpace();
    args.rval().setInt32(space && cpids::known(space) ? cpids::idOf(space) : 0);
    return true;
}

// cc.PhysicsDebugNode._create(id): a debug node drawing the space the id names.
bool JSB_CCPhysicsDebugNode_debugNodeForCPSpace__static(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpSpace* space = nullptr;
    if (!spaceArgument(cx, args[0], &space))
        return JSB_FAIL_CP_REFUSED(cx, "cc.PhysicsDebugNode._create",
                                   "argument 1 is neither 0 nor the id of a live space");
    args.rval().set(jsb_new_object_to_jsval<PhysicsDebugNode>(cx, PhysicsDebugNode::create(space),
                                                              "engine::extension::PhysicsDebugNode"));
    return true;
}
