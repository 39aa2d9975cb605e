// The hand-written core natives. Those of generated classes are named by their classes' binding
// tables, which register them; the generated header (jsb_engine_auto.h) declares them. Declared
// here: the namespace functions and the classes written by hand, which
// register_all_engine_manual registers (after register_all_engine), and the conversions the
// natives share.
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

#include "scripting/js-bindings/manual/jsb_js_api.h"

namespace engine {
struct TTFConfig;
}

// The register callback: run once per creation of the global object, after register_all_engine.
void register_all_engine_manual(JSContext* cx, JS::HandleObject global);

// Every native below has the script calling convention: JSBManualNative name; declares
// `bool name(JSContext* cx, unsigned argc, JS::Value* vp)`.
using JSBManualNative = bool(JSContext* cx, unsigned argc, JS::Value* vp);

// ---- [Nodes and the node family (jsb_engine_manual_nodes.cpp)] ----------------------------------
JSBManualNative js_engine_ccGLEnableVertexAttribs;
// Fills the configuration from a script object {fontFilePath, fontSize, glyphs, customGlyphs,
// distanceFieldEnable, outlineSize}; the custom glyph text lives in customGlyphs, which must outlive
// every use of the configuration. Logs nothing.
bool jsval_to_TTFConfig(JSContext* cx, JS::HandleValue value, engine::TTFConfig* config,
                        std::string* customGlyphs);
// cc.EventKeyboard, on the given namespace object (cc).
void js_register_engine_EventKeyboard(JSContext* cx, JS::HandleObject ns);
JSBManualNative js_engine_EventKeyboard_constructor;

// ---- [Geometry (jsb_engine_manual_geometry.cpp)] ------------------------------------------------
JSBManualNative js_engine_ccpAdd, js_engine_ccpSub, js_engine_ccpNeg, js_engine_ccpMult,
    js_engine_ccpMidpoint, js_engine_ccpDot, js_engine_ccpCross, js_engine_ccpPerp, js_engine_ccpRPerp,
    js_engine_ccpProject, js_engine_ccpRotate, js_engine_ccpNormalize, js_engine_ccpClamp,
    js_engine_ccpLengthSQ, js_engine_ccpLength, js_engine_ccpDistanceSQ, js_engine_ccpDistance;
JSBManualNative js_engine_ccobbGetCorners, js_engine_ccobbIntersects, js_engine_ccrayIntersectsObb;
JSBManualNative js_engine_ccmat4CreateTranslation, js_engine_ccmat4CreateRotation, js_engine_ccmat4Multiply,
    js_engine_ccmat4MultiplyVec3, js_engine_ccmat4GetInversed, js_engine_ccmat4TransformVector,
    js_engine_ccmat4TransformPoint, js_engine_ccquatMultiply;

// ---- [Console and files (jsb_engine_manual_files.cpp)] ------------------------------------------
JSBManualNative js_console_log;

// ---- [jsb.PolygonInfo and jsb.AutoPolygon (jsb_polygon_info.cpp)] -------------------------------
// The __nativeObj getter of the script classes registered here: always true.
JSBManualNative js_is_native_obj;
void js_register_engine_PolygonInfo(JSContext* cx, JS::HandleObject ns);
void js_register_engine_AutoPolygon(JSContext* cx, JS::HandleObject ns);
