// The hand-written core natives that complete the generated core classes, and
// register_all_engine_manual, the register callback that attaches them (after register_all_engine).
//
// Files: jsb_engine_manual.cpp (registration), jsb_engine_manual_nodes.cpp (reference counts,
// node setters, touches, menus, tile layers and the node family), jsb_engine_manual_actions.cpp
// (sequences, chaining forms, spline and Bezier actions, script callbacks), jsb_engine_manual_geometry.cpp
// (cc.p* and cc.math.*), jsb_engine_manual_plist.cpp (cc.PlistParser), jsb_engine_manual_files.cpp
// (file utilities, shader programs, textures, console.log) and jsb_polygon_info.cpp
// (jsb.PolygonInfo, jsb.AutoPolygon).
//
// Every native here has the script calling convention and, when it refuses, leaves a catchable
// exception pending. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "jsb_js_api.h"

namespace engine {
struct TTFConfig;
}

// The register callback: run once per creation of the global object, after register_all_engine.
void register_all_engine_manual(JSContext* cx, JS::HandleObject global);

// Every native below has the script calling convention: JSBManualNative name; declares
// `bool name(JSContext* cx, unsigned argc, JS::Value* vp)`.
using JSBManualNative = bool(JSContext* cx, unsigned argc, JS::Value* vp);

// ---- Reference counts, nodes, touches, menus (jsb_engine_manual_nodes.cpp) --------------------------
JSBManualNative js_engine_retain, js_engine_release;
JSBManualNative js_engine_CCNode_setPosition, js_engine_CCNode_setContentSize,
    js_engine_CCNode_setAnchorPoint, js_engine_CCNode_setColor, js_engine_CCNode_pause,
    js_engine_CCNode_resume, js_engine_CCNode_convertToWorldSpace, js_engine_CCNode_convertToWorldSpaceAR;
JSBManualNative js_engine_CCTMXLayer_getTiles, js_engine_EventTouch_getTouches,
    js_engine_EventTouch_setTouches;
JSBManualNative js_engine_CCMenu_create, js_engine_CCMenuItemToggle_create, js_engine_ccGLEnableVertexAttribs;

// ---- The node family ---------------------------------------------------------------------------
JSBManualNative js_engine_Sprite_textureLoaded, js_engine_CCMenu_alignItemsInRows,
    js_engine_CCMenu_alignItemsInColumns, js_engine_CCLayer_init, js_engine_ClippingNode_init,
    js_engine_CCTMXLayer_getTileFlagsAt, js_engine_SpriteBatchNode_getDescendants;
JSBManualNative js_engine_Label_createWithTTF, js_engine_Label_setTTFConfig;
JSBManualNative js_engine_Camera_unproject, js_engine_Camera_isVisibleInFrustum;
// Fills the configuration from a script object {fontFilePath, fontSize, glyphs, customGlyphs,
// distanceFieldEnable, outlineSize}; the custom glyph text lives in customGlyphs, which must outlive
// every use of the configuration. Logs nothing.
bool jsval_to_TTFConfig(JSContext* cx, JS::HandleValue value, engine::TTFConfig* config,
                        std::string* customGlyphs);
// cc.EventKeyboard, on the given namespace object (cc).
void js_register_engine_EventKeyboard(JSContext* cx, JS::HandleObject ns);
JSBManualNative js_engine_EventKeyboard_constructor;

// ---- Actions and script callbacks (jsb_engine_manual_actions.cpp) ----------------------------------
JSBManualNative js_engine_CCSequence_create, js_engine_CCSpawn_create, js_engine_CallFunc_initWithFunction;
JSBManualNative js_engine_ActionInterval_repeat, js_engine_ActionInterval_repeatForever,
    js_engine_ActionInterval_speed, js_engine_ActionInterval_easing;
JSBManualNative js_BezierBy_create, js_BezierTo_create, js_BezierBy_initWithDuration,
    js_BezierTo_initWithDuration;
JSBManualNative js_CardinalSplineBy_create, js_CardinalSplineTo_create,
    js_engine_CardinalSplineTo_initWithDuration;
JSBManualNative js_CatmullRomBy_create, js_CatmullRomTo_create, js_CatmullRomActions_initWithDuration;
JSBManualNative js_callFunc, js_engine_RenderTexture_saveToFile;

// ---- Geometry (jsb_engine_manual_geometry.cpp) -----------------------------------------------------
JSBManualNative js_engine_ccpAdd, js_engine_ccpSub, js_engine_ccpNeg, js_engine_ccpMult,
    js_engine_ccpMidpoint, js_engine_ccpDot, js_engine_ccpCross, js_engine_ccpPerp, js_engine_ccpRPerp,
    js_engine_ccpProject, js_engine_ccpRotate, js_engine_ccpNormalize, js_engine_ccpClamp,
    js_engine_ccpLengthSQ, js_engine_ccpLength, js_engine_ccpDistanceSQ, js_engine_ccpDistance;
JSBManualNative js_engine_ccmat4CreateTranslation, js_engine_ccmat4CreateRotation, js_engine_ccmat4Multiply,
    js_engine_ccmat4MultiplyVec3, js_engine_ccmat4GetInversed, js_engine_ccmat4TransformVector,
    js_engine_ccmat4TransformPoint, js_engine_ccquatMultiply;

// ---- Property lists (jsb_engine_manual_plist.cpp) --------------------------------------------------
JSBManualNative js_PlistParser_getInstance, js_PlistParser_parse;

// ---- Files, shaders, textures, console (jsb_engine_manual_files.cpp) ---------------------------------
JSBManualNative js_engine_CCFileUtils_setSearchPaths, js_engine_CCFileUtils_getSearchPaths,
    js_engine_CCFileUtils_setSearchResolutionsOrder, js_engine_CCFileUtils_getSearchResolutionsOrder,
    js_engine_FileUtils_createDictionaryWithContentsOfFile, js_engine_CCFileUtils_getDataFromFile,
    js_engine_CCFileUtils_writeDataToFile;
JSBManualNative js_engine_CCGLProgram_setUniformLocationWith4f, js_engine_CCGLProgram_getProgram,
    js_engine_CCGLProgram_setUniformLocationWithMatrixfvUnion, js_engine_GLProgramState_setUniformVec4,
    js_engine_CCTexture2D_setTexParameters;
JSBManualNative js_console_log;
// Appends the string elements of a script array (others are skipped); false with the logged
// failure when the value is not an array.
bool jsval_to_string_vector(JSContext* cx, JS::HandleValue value, std::vector<std::string>* ret);

// ---- jsb.PolygonInfo and jsb.AutoPolygon (jsb_polygon_info.cpp) -----------------------------------
// The __nativeObj getter of the script classes registered here: always true.
JSBManualNative js_is_native_obj;
void js_register_engine_PolygonInfo(JSContext* cx, JS::HandleObject ns);
void js_register_engine_AutoPolygon(JSContext* cx, JS::HandleObject ns);
