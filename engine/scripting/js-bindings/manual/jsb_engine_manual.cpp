// register_all_engine_manual: attaches the hand-written core natives to the classes the generated
// core bindings registered, adds the point and matrix helpers, console.log and garbageCollect, and
// registers jsb.FinalizeHook, jsb.PolygonInfo, jsb.AutoPolygon and cc.EventKeyboard.
//
// Definitions run target by target in a fixed order; a later definition of a name replaces an
// earlier one. A class the generated module has not bound (or not registered) is skipped: its
// functions are simply not there. Nothing here evaluates script text.
#include <cstddef>

#include "ComponentJS.h"
#include "ScriptingCore.h"
#include "engine_specifics.h"
#include "foundation/base/Log.h"
#include "jsb_engine_manual.h"
#include "jsb_engine_manual_generated.h"
#include "jsb_proxy.h"

namespace {

// Read-only and permanent; enumerable and permanent; permanent only.
constexpr unsigned kManualRO = JSPROP_READONLY | JSPROP_PERMANENT;
constexpr unsigned kManualEP = JSPROP_ENUMERATE | JSPROP_PERMANENT;
constexpr unsigned kManualP = JSPROP_PERMANENT;

struct ManualFunction {
    const char* name;
    JSNative native;
    unsigned nargs;
    unsigned attrs;
};

template <size_t N>
void manualDefine(JSContext* cx, JSObject* targetObject, const char* target,
                  const ManualFunction (&functions)[N])
{
    if (!targetObject)
        return;
    JS::RootedObject obj(cx, targetObject);
    for (const ManualFunction& function : functions) {
        if (!function.native)
            continue;
        if (!JS_DefineFunction(cx, obj, function.name, function.native, function.nargs, function.attrs)) {
            // A set-up fault of the program (a generated property that cannot be replaced): said
            // once in the log, and the next definition goes on.
            engine::log("jsb: %s.%s could not be defined", target, function.name);
            JS_ClearPendingException(cx);
        }
    }
}

// cc[name] as an object (a class constructor), or null.
JSObject* manualConstructor(JSContext* cx, JS::HandleObject cc, const char* name)
{
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, cc, name, &value)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return value.isObject() ? &value.toObject() : nullptr;
}

const ManualFunction kManualRefCounting[] = {{"retain", js_engine_retain, 0, kManualEP},
                                             {"release", js_engine_release, 0, kManualEP}};

void manualRegisterClasses(JSContext* cx, JS::HandleObject cc)
{
    manualDefine(cx, manualConstructor(cx, cc, "PlistParser"), "cc.PlistParser",
                 {ManualFunction{"getInstance", js_PlistParser_getInstance, 0, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(SAXParser), "cc.PlistParser.prototype",
                 {ManualFunction{"parse", js_PlistParser_parse, 1, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "Label"), "cc.Label",
                 {ManualFunction{"createWithTTF", js_engine_Label_createWithTTF, 4, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Label), "cc.Label.prototype",
                 {ManualFunction{"setTTFConfig", js_engine_Label_setTTFConfig, 1, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(NodeGrid), "cc.NodeGrid.prototype",
                 {ManualFunction{"setGrid", js_engine_NodeGrid_setGrid, 1, kManualEP}});

    static const ManualFunction node[] = {
        {"retain", js_engine_retain, 0, kManualEP},
        {"release", js_engine_release, 0, kManualEP},
        {"onEnter", js_engine_Node_onEnter, 0, kManualEP},
        {"onExit", js_engine_Node_onExit, 0, kManualEP},
        {"onEnterTransitionDidFinish", js_engine_Node_onEnterTransitionDidFinish, 0, kManualEP},
        {"onExitTransitionDidStart", js_engine_Node_onExitTransitionDidStart, 0, kManualEP},
        {"cleanup", js_engine_Node_cleanup, 0, kManualEP},
        {"schedule", js_CCNode_schedule, 1, kManualEP},
        {"scheduleOnce", js_CCNode_scheduleOnce, 1, kManualEP},
        {"scheduleUpdateWithPriority", js_engine_CCNode_scheduleUpdateWithPriority, 1, kManualEP},
        {"unscheduleUpdate", js_engine_CCNode_unscheduleUpdate, 0, kManualEP},
        {"scheduleUpdate", js_engine_CCNode_scheduleUpdate, 0, kManualEP},
        {"unschedule", js_CCNode_unschedule, 1, kManualEP},
        {"unscheduleAllCallbacks", js_CCNode_unscheduleAllSelectors, 0, kManualEP},
        {"setPosition", js_engine_CCNode_setPosition, 1, kManualEP},
        {"setContentSize", js_engine_CCNode_setContentSize, 1, kManualEP},
        {"setAnchorPoint", js_engine_CCNode_setAnchorPoint, 1, kManualEP},
        {"setColor", js_engine_CCNode_setColor, 1, kManualEP},
        {"pause", js_engine_CCNode_pause, 0, kManualEP},
        {"resume", js_engine_CCNode_resume, 0, kManualEP},
        {"convertToWorldSpace", js_engine_CCNode_convertToWorldSpace, 0, kManualEP},
        {"convertToWorldSpaceAR", js_engine_CCNode_convertToWorldSpaceAR, 0, kManualEP},
        {"setAdditionalTransform", js_engine_Node_setAdditionalTransform, 1, kManualEP},
    };
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Node), "cc.Node.prototype", node);

    manualDefine(cx, JSB_MANUAL_PROTOTYPE(EventListener), "cc.EventListener.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Touch), "cc.Touch.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(EventTouch), "cc.EventTouch.prototype",
                 {ManualFunction{"getTouches", js_engine_EventTouch_getTouches, 0, kManualEP},
                  ManualFunction{"setTouches", js_engine_EventTouch_setTouches, 0, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(GLProgram), "cc.GLProgram.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(GLProgram), "cc.GLProgram.prototype",
                 {ManualFunction{"setUniformLocationF32", js_engine_CCGLProgram_setUniformLocationWith4f, 1,
                                 kManualEP},
                  ManualFunction{"getProgram", js_engine_CCGLProgram_getProgram, 1, kManualEP},
                  ManualFunction{"setUniformLocationWithMatrixfvUnion",
                                 js_engine_CCGLProgram_setUniformLocationWithMatrixfvUnion, 4, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(GLProgramState), "cc.GLProgramState.prototype",
                 {ManualFunction{"setVertexAttribPointer", js_engine_GLProgramState_setVertexAttribPointer, 6,
                                 kManualEP},
                  ManualFunction{"setUniformVec4", js_engine_GLProgramState_setUniformVec4, 2, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Scheduler), "cc.Scheduler.prototype", kManualRefCounting);
    static const ManualFunction scheduler[] = {
        {"resumeTarget", js_CCScheduler_resumeTarget, 1, kManualEP},
        {"pauseTarget", js_CCScheduler_pauseTarget, 1, kManualEP},
        {"scheduleUpdateForTarget", js_CCScheduler_scheduleUpdateForTarget, 1, kManualEP},
        {"unscheduleUpdate", js_CCScheduler_unscheduleUpdateForTarget, 1, kManualEP},
        {"schedule", js_CCScheduler_schedule, 2, kManualEP},
        {"scheduleCallbackForTarget", js_CCScheduler_scheduleCallbackForTarget, 2, kManualEP},
        {"unschedule", js_CCScheduler_unscheduleCallbackForTarget, 2, kManualEP},
        {"unscheduleCallbackForTarget", js_CCScheduler_unscheduleCallbackForTarget, 2, kManualEP},
        {"unscheduleAllForTarget", js_CCScheduler_unscheduleAllCallbacksForTarget, 1, kManualEP},
        {"unscheduleAllCallbacks", js_engine_CCScheduler_unscheduleAll, 1, kManualEP},
        {"unscheduleAllCallbacksWithMinPriority", js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority,
         1, kManualEP},
        {"isTargetPaused", js_engine_CCScheduler_isTargetPaused, 1, kManualEP},
    };
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Scheduler), "cc.Scheduler.prototype", scheduler);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(ActionManager), "cc.ActionManager.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(TMXLayer), "cc.TMXLayer.prototype",
                 {ManualFunction{"getTileFlagsAt", js_engine_CCTMXLayer_getTileFlagsAt, 1, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Texture2D), "cc.Texture2D.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Texture2D), "cc.Texture2D.prototype",
                 {ManualFunction{"setTexParameters", js_engine_CCTexture2D_setTexParameters, 4, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Menu), "cc.Menu.prototype",
                 {ManualFunction{"alignItemsInRows", js_engine_CCMenu_alignItemsInRows, 1, kManualEP},
                  ManualFunction{"alignItemsInColumns", js_engine_CCMenu_alignItemsInColumns, 1, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Layer), "cc.Layer.prototype",
                 {ManualFunction{"init", js_engine_CCLayer_init, 0, kManualEP}});
    static const ManualFunction files[] = {
        {"setSearchResolutionsOrder", js_engine_CCFileUtils_setSearchResolutionsOrder, 1, kManualP},
        {"setSearchPaths", js_engine_CCFileUtils_setSearchPaths, 1, kManualP},
        {"getSearchPaths", js_engine_CCFileUtils_getSearchPaths, 0, kManualP},
        {"getSearchResolutionsOrder", js_engine_CCFileUtils_getSearchResolutionsOrder, 0, kManualP},
        {"createDictionaryWithContentsOfFile", js_engine_FileUtils_createDictionaryWithContentsOfFile, 1,
         kManualEP},
        {"getDataFromFile", js_engine_CCFileUtils_getDataFromFile, 1, kManualEP},
        {"writeDataToFile", js_engine_CCFileUtils_writeDataToFile, 2, kManualEP},
    };
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(FileUtils), "cc.FileUtils.prototype", files);

    manualDefine(cx, manualConstructor(cx, cc, "EventListenerTouchOneByOne"), "cc.EventListenerTouchOneByOne",
                 {ManualFunction{"create", js_EventListenerTouchOneByOne_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "EventListenerTouchAllAtOnce"),
                 "cc.EventListenerTouchAllAtOnce",
                 {ManualFunction{"create", js_EventListenerTouchAllAtOnce_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "EventListenerMouse"), "cc.EventListenerMouse",
                 {ManualFunction{"create", js_EventListenerMouse_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "EventListenerKeyboard"), "cc.EventListenerKeyboard",
                 {ManualFunction{"create", js_EventListenerKeyboard_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "EventListenerFocus"), "cc.EventListenerFocus",
                 {ManualFunction{"create", js_EventListenerFocus_create, 0, kManualRO}});

    manualDefine(cx, manualConstructor(cx, cc, "BezierBy"), "cc.BezierBy",
                 {ManualFunction{"create", js_BezierBy_create, 2, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(BezierBy), "cc.BezierBy.prototype",
                 {ManualFunction{"initWithDuration", js_BezierBy_initWithDuration, 2, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "BezierTo"), "cc.BezierTo",
                 {ManualFunction{"create", js_BezierTo_create, 2, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(BezierTo), "cc.BezierTo.prototype",
                 {ManualFunction{"initWithDuration", js_BezierTo_initWithDuration, 2, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "CardinalSplineBy"), "cc.CardinalSplineBy",
                 {ManualFunction{"create", js_CardinalSplineBy_create, 2, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "CardinalSplineTo"), "cc.CardinalSplineTo",
                 {ManualFunction{"create", js_CardinalSplineTo_create, 2, kManualRO}});
    manualDefine(
        cx, JSB_MANUAL_PROTOTYPE(CardinalSplineTo), "cc.CardinalSplineTo.prototype",
        {ManualFunction{"initWithDuration", js_engine_CardinalSplineTo_initWithDuration, 3, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "CatmullRomBy"), "cc.CatmullRomBy",
                 {ManualFunction{"create", js_CatmullRomBy_create, 2, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(CatmullRomBy), "cc.CatmullRomBy.prototype",
                 {ManualFunction{"initWithDuration", js_CatmullRomActions_initWithDuration, 2, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "CatmullRomTo"), "cc.CatmullRomTo",
                 {ManualFunction{"create", js_CatmullRomTo_create, 2, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(CatmullRomTo), "cc.CatmullRomTo.prototype",
                 {ManualFunction{"initWithDuration", js_CatmullRomActions_initWithDuration, 2, kManualEP}});

    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Sprite), "cc.Sprite.prototype",
                 {ManualFunction{"initWithPolygon", js_engine_Sprite_initWithPolygon, 1, kManualEP},
                  ManualFunction{"setPolygonInfo", js_engine_Sprite_setPolygonInfo, 1, kManualEP},
                  ManualFunction{"textureLoaded", js_engine_Sprite_textureLoaded, 0, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(SpriteBatchNode), "cc.SpriteBatchNode.prototype",
                 {ManualFunction{"getDescendants", js_engine_SpriteBatchNode_getDescendants, 0, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Action), "cc.Action.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Animation), "cc.Animation.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(SpriteFrame), "cc.SpriteFrame.prototype", kManualRefCounting);
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(MenuItem), "cc.MenuItem.prototype",
                 {ManualFunction{"setCallback", js_engine_MenuItem_setCallback, 2, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(TMXLayer), "cc.TMXLayer.prototype",
                 {ManualFunction{"getTiles", js_engine_CCTMXLayer_getTiles, 0, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(ActionInterval), "cc.ActionInterval.prototype",
                 {ManualFunction{"repeat", js_engine_ActionInterval_repeat, 1, kManualEP},
                  ManualFunction{"repeatForever", js_engine_ActionInterval_repeatForever, 0, kManualEP},
                  ManualFunction{"_speed", js_engine_ActionInterval_speed, 1, kManualEP},
                  ManualFunction{"easing", js_engine_ActionInterval_easing, 0, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(RenderTexture), "cc.RenderTexture.prototype",
                 {ManualFunction{"saveToFile", js_engine_RenderTexture_saveToFile, 4, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "Menu"), "cc.Menu",
                 {ManualFunction{"_create", js_engine_CCMenu_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "MenuItemToggle"), "cc.MenuItemToggle",
                 {ManualFunction{"_create", js_engine_CCMenuItemToggle_create, 1, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "Sequence"), "cc.Sequence",
                 {ManualFunction{"create", js_engine_CCSequence_create, 0, kManualRO}});
    manualDefine(cx, manualConstructor(cx, cc, "Spawn"), "cc.Spawn",
                 {ManualFunction{"create", js_engine_CCSpawn_create, 0, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Scene), "cc.Scene.prototype",
                 {ManualFunction{"init", js_engine_CCScene_init, 0, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "CallFunc"), "cc.CallFunc",
                 {ManualFunction{"create", js_callFunc, 1, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(CallFuncN), "cc.CallFunc.prototype",
                 {ManualFunction{"initWithFunction", js_engine_CallFunc_initWithFunction, 1, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Camera), "cc.Camera.prototype",
                 {ManualFunction{"unproject", js_engine_Camera_unproject, 1, kManualEP},
                  ManualFunction{"isVisibleInFrustum", js_engine_Camera_isVisibleInFrustum, 1, kManualEP}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(ClippingNode), "cc.ClippingNode.prototype",
                 {ManualFunction{"init", js_engine_ClippingNode_init, 0, kManualEP}});
    manualDefine(cx, manualConstructor(cx, cc, "ComponentJS"), "cc.ComponentJS",
                 {ManualFunction{"create", js_engine_ComponentJS_create, 1, kManualRO}});
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(ComponentJS), "cc.ComponentJS.prototype",
                 {ManualFunction{"getScriptObject", js_engine_ComponentJS_getScriptObject, 0, kManualEP},
                  ManualFunction{"ctor", js_engine_ComponentJS_ctor, 1, kManualEP}});

    static const ManualFunction ccFunctions[] = {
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
    manualDefine(cx, cc, "cc", ccFunctions);
}

void manualRegisterMath(JSContext* cx, JS::HandleObject cc)
{
    JS::RootedObject math(cx);
    get_or_create_js_obj(cx, cc, "math", &math);
    // The box and ray helpers (obbGetCorners, obbIntersectsObb, rayIntersectsObb) wait for the
    // engine's 3D types.
    static const ManualFunction functions[] = {
        {"mat4CreateTranslation", js_engine_ccmat4CreateTranslation, 1, kManualRO},
        {"mat4CreateRotation", js_engine_ccmat4CreateRotation, 1, kManualRO},
        {"mat4Multiply", js_engine_ccmat4Multiply, 2, kManualRO},
        {"mat4MultiplyVec3", js_engine_ccmat4MultiplyVec3, 2, kManualRO},
        {"mat4GetInversed", js_engine_ccmat4GetInversed, 1, kManualRO},
        {"mat4TransformVector", js_engine_ccmat4TransformVector, 3, kManualRO},
        {"mat4TransformPoint", js_engine_ccmat4TransformPoint, 3, kManualRO},
        {"quatMultiply", js_engine_ccquatMultiply, 2, kManualRO},
    };
    manualDefine(cx, math, "cc.math", functions);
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

    manualRegisterClasses(cx, cc);
    manualRegisterMath(cx, cc);
    js_register_engine_EventKeyboard(cx, cc);

    JS::RootedObject console(cx);
    get_or_create_js_obj(cx, global, "console", &console);
    manualDefine(cx, console, "console", {ManualFunction{"log", js_console_log, 1, kManualP}});
    manualDefine(cx, global, "global", {ManualFunction{"garbageCollect", js_forceGC, 1, kManualRO}});

    // The 3D physics and navigation-mesh natives of cc.Scene wait for the engine's 3D types.
    manualDefine(cx, JSB_MANUAL_PROTOTYPE(Scene), "cc.Scene.prototype",
                 {ManualFunction{"initWithPhysics", js_engine_Scene_initWithPhysics, 0, kManualEP}});
}
