// The hand-written core natives that complete the generated core classes, and
// register_all_engine_manual, the register callback that attaches them (after register_all_engine).
//
// Files: jsb_engine_manual.cpp (registration), jsb_engine_manual_nodes.cpp (reference counts,
// node setters, touches, menus, tile layers, scenes and the node family), jsb_engine_manual_actions.cpp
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

// ---- Reference counts, nodes, touches, menus (jsb_engine_manual_nodes.cpp) --------------------------
bool js_engine_retain(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_release(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_setPosition(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_setContentSize(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_setAnchorPoint(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_setColor(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_pause(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_resume(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_convertToWorldSpace(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_convertToWorldSpaceAR(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCTMXLayer_getTiles(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_EventTouch_getTouches(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_EventTouch_setTouches(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCScene_init(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCMenu_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCMenuItemToggle_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccGLEnableVertexAttribs(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- The node family ---------------------------------------------------------------------------
bool js_engine_Sprite_initWithPolygon(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Sprite_setPolygonInfo(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Sprite_textureLoaded(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCMenu_alignItemsInRows(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCMenu_alignItemsInColumns(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCLayer_init(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ClippingNode_init(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCTMXLayer_getTileFlagsAt(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_SpriteBatchNode_getDescendants(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_NodeGrid_setGrid(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Label_createWithTTF(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Label_setTTFConfig(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Camera_unproject(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Camera_isVisibleInFrustum(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Node_setAdditionalTransform(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Scene_initWithPhysics(JSContext* cx, uint32_t argc, JS::Value* vp);
// Fills the configuration from a script object {fontFilePath, fontSize, glyphs, customGlyphs,
// distanceFieldEnable, outlineSize}; the custom glyph text lives in customGlyphs, which must outlive
// every use of the configuration. Logs nothing.
bool jsval_to_TTFConfig(JSContext* cx, JS::HandleValue value, engine::TTFConfig* config,
                        std::string* customGlyphs);
// cc.EventKeyboard, on the given namespace object (cc).
void js_register_engine_EventKeyboard(JSContext* cx, JS::HandleObject ns);
bool js_engine_EventKeyboard_constructor(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- Actions and script callbacks (jsb_engine_manual_actions.cpp) ----------------------------------
bool js_engine_CCSequence_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCSpawn_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CallFunc_initWithFunction(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ActionInterval_repeat(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ActionInterval_repeatForever(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ActionInterval_speed(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ActionInterval_easing(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_BezierBy_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_BezierTo_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_BezierBy_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_BezierTo_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CardinalSplineBy_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CardinalSplineTo_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CardinalSplineTo_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CatmullRomBy_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CatmullRomTo_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CatmullRomActions_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_callFunc(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_RenderTexture_saveToFile(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- Geometry (jsb_engine_manual_geometry.cpp) -----------------------------------------------------
bool js_engine_ccpAdd(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpSub(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpNeg(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpMult(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpMidpoint(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpDot(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpCross(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpPerp(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpRPerp(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpProject(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpRotate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpNormalize(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpClamp(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpLengthSQ(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpLength(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpDistanceSQ(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccpDistance(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4CreateTranslation(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4CreateRotation(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4Multiply(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4MultiplyVec3(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4GetInversed(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4TransformVector(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccmat4TransformPoint(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ccquatMultiply(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- Property lists (jsb_engine_manual_plist.cpp) --------------------------------------------------
bool js_PlistParser_getInstance(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_PlistParser_parse(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- Files, shaders, textures, console (jsb_engine_manual_files.cpp) ---------------------------------
bool js_engine_CCFileUtils_setSearchPaths(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCFileUtils_getSearchPaths(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCFileUtils_setSearchResolutionsOrder(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCFileUtils_getSearchResolutionsOrder(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_FileUtils_createDictionaryWithContentsOfFile(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCFileUtils_getDataFromFile(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCFileUtils_writeDataToFile(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCGLProgram_setUniformLocationWith4f(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCGLProgram_getProgram(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCGLProgram_setUniformLocationWithMatrixfvUnion(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_GLProgramState_setVertexAttribPointer(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_GLProgramState_setUniformVec4(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCTexture2D_setTexParameters(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_console_log(JSContext* cx, uint32_t argc, JS::Value* vp);
// Appends the string elements of a script array (others are skipped); false with the logged
// failure when the value is not an array.
bool jsval_to_string_vector(JSContext* cx, JS::HandleValue value, std::vector<std::string>* ret);

// ---- jsb.PolygonInfo and jsb.AutoPolygon (jsb_polygon_info.cpp) -----------------------------------
void js_register_engine_PolygonInfo(JSContext* cx, JS::HandleObject ns);
void js_register_engine_AutoPolygon(JSContext* cx, JS::HandleObject ns);
