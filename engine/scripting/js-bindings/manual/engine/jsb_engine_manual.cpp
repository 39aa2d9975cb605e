// register_all_engine_manual: the namespace functions of the hand-written core natives (the point
// and matrix helpers, the touch delegates, console.log and garbageCollect) and the classes written
// by hand (jsb.FinalizeHook, jsb.PolygonInfo, jsb.AutoPolygon and cc.EventKeyboard). The
// hand-written natives of generated classes are registered with them, from their binding tables.
// Nothing here evaluates script text.
#include <cstddef>

#include "ComponentJS.h"
#include "engine_specifics.h"
#include "foundation/base/Log.h"
#include "jsb_engine_manual.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"

namespace {

// Read-only and permanent; permanent only.
constexpr unsigned kManualRO = JSPROP_READONLY | JSPROP_PERMANENT;
constexpr unsigned kManualP = JSPROP_PERMANENT;

struct ManualFunction {
    const char* name;
    JSNative native;
    unsigned nargs;
    unsigned attrs;
};

// The namespace functions: cc's own, cc.math's, console.log and garbageCollect on the global.
// The natives of classes are listed in their classes' binding tables.
const ManualFunction kManualCcFunctions[] = {
    {"glEnableVertexAttribs", js_engine_ccGLEnableVertexAttribs, 1, kManualRO},
    {"pAdd", js_engine_ccpAdd, 1, kManualRO},
    {"pDistanceSQ", js_engine_ccpDistanceSQ, 1, kManualRO},
    {"pDistance", js_engine_ccpDistance, 1, kManualRO},
    {"pSub", js_engine_ccpSub, 0, kManualRO},
    {"pNeg", js_engine_ccpNeg, 0, kManualRO},
    {"pMult", js_engine_ccpMult, 0, kManualRO},
    {"pMidpoint", js_engine_ccpMidpoint, 0, kManualRO},
    {"pDot", js_engine_ccpDot, 0, kManualRO},
    {"pCross", js_engine_ccpCross, 0, kManualRO},
    {"pPerp", js_engine_ccpPerp, 0, kManualRO},
    {"pRPerp", js_engine_ccpRPerp, 0, kManualRO},
    {"pProject", js_engine_ccpProject, 0, kManualRO},
    {"pRotate", js_engine_ccpRotate, 0, kManualRO},
    {"pNormalize", js_engine_ccpNormalize, 0, kManualRO},
    {"pClamp", js_engine_ccpClamp, 2, kManualRO},
    {"pLengthSQ", js_engine_ccpLengthSQ, 1, kManualRO},
    {"pLength", js_engine_ccpLength, 1, kManualRO},
    {"registerTargetedDelegate", js_engine_registerTargetedDelegate, 1, kManualRO},
    {"registerStandardDelegate", js_engine_registerStandardDelegate, 1, kManualRO},
    {"unregisterTouchDelegate", js_engine_unregisterTouchDelegate, 1, kManualRO},
};

const ManualFunction kManualMathFunctions[] = {
    {"obbGetCorners", js_engine_ccobbGetCorners, 1, kManualRO},
    {"obbIntersectsObb", js_engine_ccobbIntersects, 1, kManualRO},
    {"rayIntersectsObb", js_engine_ccrayIntersectsObb, 1, kManualRO},
    {"mat4CreateTranslation", js_engine_ccmat4CreateTranslation, 1, kManualRO},
    {"mat4CreateRotation", js_engine_ccmat4CreateRotation, 1, kManualRO},
    {"mat4Multiply", js_engine_ccmat4Multiply, 2, kManualRO},
    {"mat4MultiplyVec3", js_engine_ccmat4MultiplyVec3, 2, kManualRO},
    {"mat4GetInversed", js_engine_ccmat4GetInversed, 1, kManualRO},
    {"mat4TransformVector", js_engine_ccmat4TransformVector, 3, kManualRO},
    {"mat4TransformPoint", js_engine_ccmat4TransformPoint, 3, kManualRO},
    {"quatMultiply", js_engine_ccquatMultiply, 2, kManualRO},
};

const ManualFunction kManualConsoleFunctions[] = {
    {"log", js_console_log, 1, kManualP},
};

const ManualFunction kManualGlobalFunctions[] = {
    {"garbageCollect", js_forceGC, 1, kManualRO},
};

template <size_t N>
void manualDefine(JSContext* cx, JS::HandleObject object, const char* label,
                  const ManualFunction (&functions)[N])
{
    for (const ManualFunction& function : functions) {
        if (!JS_DefineFunction(cx, object, function.name, function.native, function.nargs, function.attrs)) {
            // A set-up fault of the program (a name that cannot be defined): said once in the log,
            // and the next definition goes on.
            engine::log("jsb: %s.%s could not be defined", label, function.name);
            JS_ClearPendingException(cx);
        }
    }
}

} // namespace

void register_all_engine_manual(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject cc(cx);
    get_or_create_js_obj(cx, global, "cc", &cc);
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, global, "jsb", &jsb);
    if (!cc || !jsb)
        return;

    jsb_register_FinalizeHook(cx, jsb);
    js_register_engine_PolygonInfo(cx, jsb);
    js_register_engine_AutoPolygon(cx, jsb);

    manualDefine(cx, cc, "cc", kManualCcFunctions);
    JS::RootedObject math(cx);
    get_or_create_js_obj(cx, cc, "math", &math);
    if (math)
        manualDefine(cx, math, "cc.math", kManualMathFunctions);
    js_register_engine_EventKeyboard(cx, cc);

    JS::RootedObject console(cx);
    get_or_create_js_obj(cx, global, "console", &console);
    if (console)
        manualDefine(cx, console, "console", kManualConsoleFunctions);
    manualDefine(cx, global, "global", kManualGlobalFunctions);
    // The 3D physics and navigation-mesh natives of cc.Scene wait for the engine's 3D types; its
    // initialisers come from the generated table.
}
