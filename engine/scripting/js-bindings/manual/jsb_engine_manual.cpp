// register_all_engine_manual: attaches the hand-written core natives to the classes the generated
// core bindings registered, adds the point and matrix helpers, console.log and garbageCollect, and
// registers jsb.FinalizeHook, jsb.PolygonInfo, jsb.AutoPolygon and cc.EventKeyboard.
//
// Definitions run target by target in a fixed order; a later definition of a name replaces an
// earlier one. A class the generated module has not bound (or not registered) is skipped: its
// functions are simply not there. Nothing here evaluates script text.
#include <cstddef>
#include <cstdint>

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

// Where the functions of a row go: the prototype a generated class register function set, the
// constructor cc[name], or the object the rows are defined on (cc, cc.math, console, the global).
enum class ManualWhere : uint8_t { prototype, constructor, object };

struct ManualTarget {
    const char* label; // for the log
    ManualWhere where;
    const JS::Heap<JSObject*>* prototype; // ManualWhere::prototype (null when the class is not bound)
    const char* constructor;              // ManualWhere::constructor
};

struct ManualRow {
    const ManualTarget* target;
    const char* name;
    JSNative native;
    unsigned nargs;
    unsigned attrs;
};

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

JSObject* manualTargetObject(JSContext* cx, const ManualTarget& target, JS::HandleObject cc,
                             JS::HandleObject object)
{
    switch (target.where) {
    case ManualWhere::prototype:
        return jsb_manual_prototype(target.prototype);
    case ManualWhere::constructor:
        return manualConstructor(cx, cc, target.constructor);
    case ManualWhere::object:
        break;
    }
    return object;
}

// Defines the rows in order; a target that is not there (a class the generated module has not
// bound or registered) is skipped with its rows.
template <size_t N>
void manualDefineRows(JSContext* cx, JS::HandleObject cc, JS::HandleObject object, const ManualRow (&rows)[N])
{
    const ManualTarget* current = nullptr;
    JS::RootedObject obj(cx);
    for (const ManualRow& row : rows) {
        if (row.target != current) {
            current = row.target;
            obj = manualTargetObject(cx, *current, cc, object);
        }
        if (!obj || !row.native)
            continue;
        if (!JS_DefineFunction(cx, obj, row.name, row.native, row.nargs, row.attrs)) {
            // A set-up fault of the program (a generated property that cannot be replaced): said
            // once in the log, and the next definition goes on.
            engine::log("jsb: %s.%s could not be defined", current->label, row.name);
            JS_ClearPendingException(cx);
        }
    }
}

#define MANUAL_PROTOTYPE(Target, Class, label)                                                               \
    const ManualTarget Target = {label, ManualWhere::prototype, &jsb_engine_##Class##_prototype, nullptr}
#define MANUAL_CONSTRUCTOR(Target, name)                                                                     \
    const ManualTarget Target = {"cc." name, ManualWhere::constructor, nullptr, name}

MANUAL_CONSTRUCTOR(kManualPlistParser, "PlistParser");
MANUAL_PROTOTYPE(kManualPlistParserProto, SAXParser, "cc.PlistParser.prototype");
MANUAL_CONSTRUCTOR(kManualLabel, "Label");
MANUAL_PROTOTYPE(kManualLabelProto, Label, "cc.Label.prototype");
MANUAL_PROTOTYPE(kManualNodeGridProto, NodeGrid, "cc.NodeGrid.prototype");
MANUAL_PROTOTYPE(kManualNodeProto, Node, "cc.Node.prototype");
MANUAL_PROTOTYPE(kManualEventListenerProto, EventListener, "cc.EventListener.prototype");
MANUAL_PROTOTYPE(kManualTouchProto, Touch, "cc.Touch.prototype");
MANUAL_PROTOTYPE(kManualEventTouchProto, EventTouch, "cc.EventTouch.prototype");
MANUAL_PROTOTYPE(kManualGLProgramProto, GLProgram, "cc.GLProgram.prototype");
MANUAL_PROTOTYPE(kManualGLProgramStateProto, GLProgramState, "cc.GLProgramState.prototype");
MANUAL_PROTOTYPE(kManualSchedulerProto, Scheduler, "cc.Scheduler.prototype");
MANUAL_PROTOTYPE(kManualActionManagerProto, ActionManager, "cc.ActionManager.prototype");
MANUAL_PROTOTYPE(kManualTMXLayerProto, TMXLayer, "cc.TMXLayer.prototype");
MANUAL_PROTOTYPE(kManualTexture2DProto, Texture2D, "cc.Texture2D.prototype");
MANUAL_PROTOTYPE(kManualMenuProto, Menu, "cc.Menu.prototype");
MANUAL_PROTOTYPE(kManualLayerProto, Layer, "cc.Layer.prototype");
MANUAL_PROTOTYPE(kManualFileUtilsProto, FileUtils, "cc.FileUtils.prototype");
MANUAL_CONSTRUCTOR(kManualTouchOneByOne, "EventListenerTouchOneByOne");
MANUAL_CONSTRUCTOR(kManualTouchAllAtOnce, "EventListenerTouchAllAtOnce");
MANUAL_CONSTRUCTOR(kManualMouse, "EventListenerMouse");
MANUAL_CONSTRUCTOR(kManualKeyboard, "EventListenerKeyboard");
MANUAL_CONSTRUCTOR(kManualFocus, "EventListenerFocus");
MANUAL_CONSTRUCTOR(kManualBezierBy, "BezierBy");
MANUAL_PROTOTYPE(kManualBezierByProto, BezierBy, "cc.BezierBy.prototype");
MANUAL_CONSTRUCTOR(kManualBezierTo, "BezierTo");
MANUAL_PROTOTYPE(kManualBezierToProto, BezierTo, "cc.BezierTo.prototype");
MANUAL_CONSTRUCTOR(kManualCardinalSplineBy, "CardinalSplineBy");
MANUAL_CONSTRUCTOR(kManualCardinalSplineTo, "CardinalSplineTo");
MANUAL_PROTOTYPE(kManualCardinalSplineToProto, CardinalSplineTo, "cc.CardinalSplineTo.prototype");
MANUAL_CONSTRUCTOR(kManualCatmullRomBy, "CatmullRomBy");
MANUAL_PROTOTYPE(kManualCatmullRomByProto, CatmullRomBy, "cc.CatmullRomBy.prototype");
MANUAL_CONSTRUCTOR(kManualCatmullRomTo, "CatmullRomTo");
MANUAL_PROTOTYPE(kManualCatmullRomToProto, CatmullRomTo, "cc.CatmullRomTo.prototype");
MANUAL_PROTOTYPE(kManualSpriteProto, Sprite, "cc.Sprite.prototype");
MANUAL_PROTOTYPE(kManualSpriteBatchNodeProto, SpriteBatchNode, "cc.SpriteBatchNode.prototype");
MANUAL_PROTOTYPE(kManualActionProto, Action, "cc.Action.prototype");
MANUAL_PROTOTYPE(kManualAnimationProto, Animation, "cc.Animation.prototype");
MANUAL_PROTOTYPE(kManualSpriteFrameProto, SpriteFrame, "cc.SpriteFrame.prototype");
MANUAL_PROTOTYPE(kManualMenuItemProto, MenuItem, "cc.MenuItem.prototype");
MANUAL_PROTOTYPE(kManualActionIntervalProto, ActionInterval, "cc.ActionInterval.prototype");
MANUAL_PROTOTYPE(kManualRenderTextureProto, RenderTexture, "cc.RenderTexture.prototype");
MANUAL_CONSTRUCTOR(kManualMenu, "Menu");
MANUAL_CONSTRUCTOR(kManualMenuItemToggle, "MenuItemToggle");
MANUAL_CONSTRUCTOR(kManualSequence, "Sequence");
MANUAL_CONSTRUCTOR(kManualSpawn, "Spawn");
MANUAL_CONSTRUCTOR(kManualCallFunc, "CallFunc");
MANUAL_PROTOTYPE(kManualCallFuncProto, CallFuncN, "cc.CallFunc.prototype");
MANUAL_PROTOTYPE(kManualCameraProto, Camera, "cc.Camera.prototype");
MANUAL_PROTOTYPE(kManualClippingNodeProto, ClippingNode, "cc.ClippingNode.prototype");
MANUAL_CONSTRUCTOR(kManualComponentJS, "ComponentJS");
MANUAL_PROTOTYPE(kManualComponentJSProto, ComponentJS, "cc.ComponentJS.prototype");

#undef MANUAL_PROTOTYPE
#undef MANUAL_CONSTRUCTOR

const ManualTarget kManualCC = {"cc", ManualWhere::object, nullptr, nullptr};
const ManualTarget kManualMath = {"cc.math", ManualWhere::object, nullptr, nullptr};
const ManualTarget kManualConsole = {"console", ManualWhere::object, nullptr, nullptr};
const ManualTarget kManualGlobal = {"global", ManualWhere::object, nullptr, nullptr};

// Static functions on constructors, functions on prototypes, then the functions on cc itself.
const ManualRow kManualClassRows[] = {
    {&kManualPlistParser, "getInstance", js_PlistParser_getInstance, 0, kManualRO},
    {&kManualPlistParserProto, "parse", js_PlistParser_parse, 1, kManualRO},
    {&kManualLabel, "createWithTTF", js_engine_Label_createWithTTF, 4, kManualRO},
    {&kManualLabelProto, "setTTFConfig", js_engine_Label_setTTFConfig, 1, kManualEP},

    {&kManualNodeProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualNodeProto, "release", js_engine_release, 0, kManualEP},
    {&kManualNodeProto, "onEnter", js_engine_Node_onEnter, 0, kManualEP},
    {&kManualNodeProto, "onExit", js_engine_Node_onExit, 0, kManualEP},
    {&kManualNodeProto, "onEnterTransitionDidFinish", js_engine_Node_onEnterTransitionDidFinish, 0,
     kManualEP},
    {&kManualNodeProto, "onExitTransitionDidStart", js_engine_Node_onExitTransitionDidStart, 0, kManualEP},
    {&kManualNodeProto, "cleanup", js_engine_Node_cleanup, 0, kManualEP},
    {&kManualNodeProto, "schedule", js_CCNode_schedule, 1, kManualEP},
    {&kManualNodeProto, "scheduleOnce", js_CCNode_scheduleOnce, 1, kManualEP},
    {&kManualNodeProto, "scheduleUpdateWithPriority", js_engine_CCNode_scheduleUpdateWithPriority, 1,
     kManualEP},
    {&kManualNodeProto, "unscheduleUpdate", js_engine_CCNode_unscheduleUpdate, 0, kManualEP},
    {&kManualNodeProto, "scheduleUpdate", js_engine_CCNode_scheduleUpdate, 0, kManualEP},
    {&kManualNodeProto, "unschedule", js_CCNode_unschedule, 1, kManualEP},
    {&kManualNodeProto, "unscheduleAllCallbacks", js_CCNode_unscheduleAllSelectors, 0, kManualEP},
    {&kManualNodeProto, "setPosition", js_engine_CCNode_setPosition, 1, kManualEP},
    {&kManualNodeProto, "setContentSize", js_engine_CCNode_setContentSize, 1, kManualEP},
    {&kManualNodeProto, "setAnchorPoint", js_engine_CCNode_setAnchorPoint, 1, kManualEP},
    {&kManualNodeProto, "setColor", js_engine_CCNode_setColor, 1, kManualEP},
    {&kManualNodeProto, "pause", js_engine_CCNode_pause, 0, kManualEP},
    {&kManualNodeProto, "resume", js_engine_CCNode_resume, 0, kManualEP},
    {&kManualNodeProto, "convertToWorldSpace", js_engine_CCNode_convertToWorldSpace, 0, kManualEP},
    {&kManualNodeProto, "convertToWorldSpaceAR", js_engine_CCNode_convertToWorldSpaceAR, 0, kManualEP},

    {&kManualEventListenerProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualEventListenerProto, "release", js_engine_release, 0, kManualEP},
    {&kManualTouchProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualTouchProto, "release", js_engine_release, 0, kManualEP},
    {&kManualEventTouchProto, "getTouches", js_engine_EventTouch_getTouches, 0, kManualEP},
    {&kManualEventTouchProto, "setTouches", js_engine_EventTouch_setTouches, 0, kManualEP},
    {&kManualGLProgramProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualGLProgramProto, "release", js_engine_release, 0, kManualEP},
    {&kManualGLProgramProto, "setUniformLocationF32", js_engine_CCGLProgram_setUniformLocationWith4f, 1,
     kManualEP},
    {&kManualGLProgramProto, "getProgram", js_engine_CCGLProgram_getProgram, 1, kManualEP},
    {&kManualGLProgramProto, "setUniformLocationWithMatrixfvUnion",
     js_engine_CCGLProgram_setUniformLocationWithMatrixfvUnion, 4, kManualEP},
    {&kManualGLProgramStateProto, "setUniformVec4", js_engine_GLProgramState_setUniformVec4, 2, kManualEP},
    {&kManualSchedulerProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualSchedulerProto, "release", js_engine_release, 0, kManualEP},
    {&kManualSchedulerProto, "resumeTarget", js_CCScheduler_resumeTarget, 1, kManualEP},
    {&kManualSchedulerProto, "pauseTarget", js_CCScheduler_pauseTarget, 1, kManualEP},
    {&kManualSchedulerProto, "scheduleUpdateForTarget", js_CCScheduler_scheduleUpdateForTarget, 1, kManualEP},
    {&kManualSchedulerProto, "unscheduleUpdate", js_CCScheduler_unscheduleUpdateForTarget, 1, kManualEP},
    {&kManualSchedulerProto, "schedule", js_CCScheduler_schedule, 2, kManualEP},
    {&kManualSchedulerProto, "scheduleCallbackForTarget", js_CCScheduler_scheduleCallbackForTarget, 2,
     kManualEP},
    {&kManualSchedulerProto, "unschedule", js_CCScheduler_unscheduleCallbackForTarget, 2, kManualEP},
    {&kManualSchedulerProto, "unscheduleCallbackForTarget", js_CCScheduler_unscheduleCallbackForTarget, 2,
     kManualEP},
    {&kManualSchedulerProto, "unscheduleAllForTarget", js_CCScheduler_unscheduleAllCallbacksForTarget, 1,
     kManualEP},
    {&kManualSchedulerProto, "unscheduleAllCallbacks", js_engine_CCScheduler_unscheduleAll, 1, kManualEP},
    {&kManualSchedulerProto, "unscheduleAllCallbacksWithMinPriority",
     js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority, 1, kManualEP},
    {&kManualSchedulerProto, "isTargetPaused", js_engine_CCScheduler_isTargetPaused, 1, kManualEP},
    {&kManualActionManagerProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualActionManagerProto, "release", js_engine_release, 0, kManualEP},
    {&kManualTMXLayerProto, "getTileFlagsAt", js_engine_CCTMXLayer_getTileFlagsAt, 1, kManualEP},
    {&kManualTexture2DProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualTexture2DProto, "release", js_engine_release, 0, kManualEP},
    {&kManualTexture2DProto, "setTexParameters", js_engine_CCTexture2D_setTexParameters, 4, kManualEP},
    {&kManualMenuProto, "alignItemsInRows", js_engine_CCMenu_alignItemsInRows, 1, kManualEP},
    {&kManualMenuProto, "alignItemsInColumns", js_engine_CCMenu_alignItemsInColumns, 1, kManualEP},
    {&kManualLayerProto, "init", js_engine_CCLayer_init, 0, kManualEP},
    {&kManualFileUtilsProto, "setSearchResolutionsOrder", js_engine_CCFileUtils_setSearchResolutionsOrder, 1,
     kManualP},
    {&kManualFileUtilsProto, "setSearchPaths", js_engine_CCFileUtils_setSearchPaths, 1, kManualP},
    {&kManualFileUtilsProto, "getSearchPaths", js_engine_CCFileUtils_getSearchPaths, 0, kManualP},
    {&kManualFileUtilsProto, "getSearchResolutionsOrder", js_engine_CCFileUtils_getSearchResolutionsOrder, 0,
     kManualP},
    {&kManualFileUtilsProto, "createDictionaryWithContentsOfFile",
     js_engine_FileUtils_createDictionaryWithContentsOfFile, 1, kManualEP},
    {&kManualFileUtilsProto, "getDataFromFile", js_engine_CCFileUtils_getDataFromFile, 1, kManualEP},
    {&kManualFileUtilsProto, "writeDataToFile", js_engine_CCFileUtils_writeDataToFile, 2, kManualEP},

    {&kManualTouchOneByOne, "create", js_EventListenerTouchOneByOne_create, 0, kManualRO},
    {&kManualTouchAllAtOnce, "create", js_EventListenerTouchAllAtOnce_create, 0, kManualRO},
    {&kManualMouse, "create", js_EventListenerMouse_create, 0, kManualRO},
    {&kManualKeyboard, "create", js_EventListenerKeyboard_create, 0, kManualRO},
    {&kManualFocus, "create", js_EventListenerFocus_create, 0, kManualRO},

    {&kManualBezierBy, "create", js_BezierBy_create, 2, kManualRO},
    {&kManualBezierByProto, "initWithDuration", js_BezierBy_initWithDuration, 2, kManualEP},
    {&kManualBezierTo, "create", js_BezierTo_create, 2, kManualRO},
    {&kManualBezierToProto, "initWithDuration", js_BezierTo_initWithDuration, 2, kManualEP},
    {&kManualCardinalSplineBy, "create", js_CardinalSplineBy_create, 2, kManualRO},
    {&kManualCardinalSplineTo, "create", js_CardinalSplineTo_create, 2, kManualRO},
    {&kManualCardinalSplineToProto, "initWithDuration", js_engine_CardinalSplineTo_initWithDuration, 3,
     kManualEP},
    {&kManualCatmullRomBy, "create", js_CatmullRomBy_create, 2, kManualRO},
    {&kManualCatmullRomByProto, "initWithDuration", js_CatmullRomActions_initWithDuration, 2, kManualEP},
    {&kManualCatmullRomTo, "create", js_CatmullRomTo_create, 2, kManualRO},
    {&kManualCatmullRomToProto, "initWithDuration", js_CatmullRomActions_initWithDuration, 2, kManualEP},

    {&kManualSpriteProto, "textureLoaded", js_engine_Sprite_textureLoaded, 0, kManualEP},
    {&kManualSpriteBatchNodeProto, "getDescendants", js_engine_SpriteBatchNode_getDescendants, 0, kManualEP},
    {&kManualActionProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualActionProto, "release", js_engine_release, 0, kManualEP},
    {&kManualAnimationProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualAnimationProto, "release", js_engine_release, 0, kManualEP},
    {&kManualSpriteFrameProto, "retain", js_engine_retain, 0, kManualEP},
    {&kManualSpriteFrameProto, "release", js_engine_release, 0, kManualEP},
    {&kManualMenuItemProto, "setCallback", js_engine_MenuItem_setCallback, 2, kManualEP},
    {&kManualTMXLayerProto, "getTiles", js_engine_CCTMXLayer_getTiles, 0, kManualEP},
    {&kManualActionIntervalProto, "repeat", js_engine_ActionInterval_repeat, 1, kManualEP},
    {&kManualActionIntervalProto, "repeatForever", js_engine_ActionInterval_repeatForever, 0, kManualEP},
    {&kManualActionIntervalProto, "_speed", js_engine_ActionInterval_speed, 1, kManualEP},
    {&kManualActionIntervalProto, "easing", js_engine_ActionInterval_easing, 0, kManualEP},
    {&kManualRenderTextureProto, "saveToFile", js_engine_RenderTexture_saveToFile, 4, kManualEP},
    {&kManualMenu, "_create", js_engine_CCMenu_create, 0, kManualRO},
    {&kManualMenuItemToggle, "_create", js_engine_CCMenuItemToggle_create, 1, kManualRO},
    {&kManualSequence, "create", js_engine_CCSequence_create, 0, kManualRO},
    {&kManualSpawn, "create", js_engine_CCSpawn_create, 0, kManualRO},
    {&kManualCallFunc, "create", js_callFunc, 1, kManualRO},
    {&kManualCallFuncProto, "initWithFunction", js_engine_CallFunc_initWithFunction, 1, kManualEP},
    {&kManualCameraProto, "unproject", js_engine_Camera_unproject, 1, kManualEP},
    {&kManualCameraProto, "isVisibleInFrustum", js_engine_Camera_isVisibleInFrustum, 1, kManualEP},
    {&kManualClippingNodeProto, "init", js_engine_ClippingNode_init, 0, kManualEP},
    {&kManualComponentJS, "create", js_engine_ComponentJS_create, 1, kManualRO},
    {&kManualComponentJSProto, "getScriptObject", js_engine_ComponentJS_getScriptObject, 0, kManualEP},
    {&kManualComponentJSProto, "ctor", js_engine_ComponentJS_ctor, 1, kManualEP},

    {&kManualCC, "glEnableVertexAttribs", js_engine_ccGLEnableVertexAttribs, 1, kManualRO},
    {&kManualCC, "pAdd", js_engine_ccpAdd, 1, kManualRO},
    {&kManualCC, "pDistanceSQ", js_engine_ccpDistanceSQ, 1, kManualRO},
    {&kManualCC, "pDistance", js_engine_ccpDistance, 1, kManualRO},
    {&kManualCC, "pSub", js_engine_ccpSub, 0, kManualRO},
    {&kManualCC, "pNeg", js_engine_ccpNeg, 0, kManualRO},
    {&kManualCC, "pMult", js_engine_ccpMult, 0, kManualRO},
    {&kManualCC, "pMidpoint", js_engine_ccpMidpoint, 0, kManualRO},
    {&kManualCC, "pDot", js_engine_ccpDot, 0, kManualRO},
    {&kManualCC, "pCross", js_engine_ccpCross, 0, kManualRO},
    {&kManualCC, "pPerp", js_engine_ccpPerp, 0, kManualRO},
    {&kManualCC, "pRPerp", js_engine_ccpRPerp, 0, kManualRO},
    {&kManualCC, "pProject", js_engine_ccpProject, 0, kManualRO},
    {&kManualCC, "pRotate", js_engine_ccpRotate, 0, kManualRO},
    {&kManualCC, "pNormalize", js_engine_ccpNormalize, 0, kManualRO},
    {&kManualCC, "pClamp", js_engine_ccpClamp, 2, kManualRO},
    {&kManualCC, "pLengthSQ", js_engine_ccpLengthSQ, 1, kManualRO},
    {&kManualCC, "pLength", js_engine_ccpLength, 1, kManualRO},
    {&kManualCC, "registerTargetedDelegate", js_engine_registerTargetedDelegate, 1, kManualRO},
    {&kManualCC, "registerStandardDelegate", js_engine_registerStandardDelegate, 1, kManualRO},
    {&kManualCC, "unregisterTouchDelegate", js_engine_unregisterTouchDelegate, 1, kManualRO},
};

// The box and ray helpers (obbGetCorners, obbIntersectsObb, rayIntersectsObb) wait for the
// engine's 3D types.
const ManualRow kManualMathRows[] = {
    {&kManualMath, "mat4CreateTranslation", js_engine_ccmat4CreateTranslation, 1, kManualRO},
    {&kManualMath, "mat4CreateRotation", js_engine_ccmat4CreateRotation, 1, kManualRO},
    {&kManualMath, "mat4Multiply", js_engine_ccmat4Multiply, 2, kManualRO},
    {&kManualMath, "mat4MultiplyVec3", js_engine_ccmat4MultiplyVec3, 2, kManualRO},
    {&kManualMath, "mat4GetInversed", js_engine_ccmat4GetInversed, 1, kManualRO},
    {&kManualMath, "mat4TransformVector", js_engine_ccmat4TransformVector, 3, kManualRO},
    {&kManualMath, "mat4TransformPoint", js_engine_ccmat4TransformPoint, 3, kManualRO},
    {&kManualMath, "quatMultiply", js_engine_ccquatMultiply, 2, kManualRO},
};

const ManualRow kManualConsoleRows[] = {{&kManualConsole, "log", js_console_log, 1, kManualP}};
const ManualRow kManualGlobalRows[] = {{&kManualGlobal, "garbageCollect", js_forceGC, 1, kManualRO}};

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

    manualDefineRows(cx, cc, cc, kManualClassRows);
    JS::RootedObject math(cx);
    get_or_create_js_obj(cx, cc, "math", &math);
    manualDefineRows(cx, cc, math, kManualMathRows);
    js_register_engine_EventKeyboard(cx, cc);

    JS::RootedObject console(cx);
    get_or_create_js_obj(cx, global, "console", &console);
    manualDefineRows(cx, cc, console, kManualConsoleRows);
    manualDefineRows(cx, cc, global, kManualGlobalRows);
    // The 3D physics and navigation-mesh natives of cc.Scene wait for the engine's 3D types; its
    // initialisers come from the generated table.
}
