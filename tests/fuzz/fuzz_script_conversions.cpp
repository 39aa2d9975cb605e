// The conversions between script values and native values, fed with script values generated from
// the input: numbers at every edge, strings with lone surrogates and NULs, arrays, sparse and
// over-long arrays, typed arrays, objects with the fields the conversions read (the 3D records'
// among them), getters that throw, valueOf and toString that run script, cycles, shared
// sub-objects, symbols and big integers. Each value goes through every script-to-native conversion, and what
// converts to a Value comes back to script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/Acceleration.h"
#include "platform/Device.h"
#include "renderer/RenderTypes.h"
#include "scene/FontAtlasCache.h"
#include "scripting/js-bindings/manual/3d/jsb_engine_3d_manual.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_conversions.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/navmesh/jsb_engine_navmesh_manual.h"
#include "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"
#include "scripting/js-bindings/manual/studio/jsb_studio_conversions.h"

namespace {

const char* const kScriptFuzzNumbers[] = {
    "0",
    "-0",
    "1.5",
    "-3.9",
    "2147483647",
    "2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "65535",
    "65536",
    "255",
    "256",
    "1e10",
    "-1e10",
    "1e300",
    "-1e300",
    "5e-324",
    "NaN",
    "Infinity",
    "-Infinity",
    "9007199254740993",
    "-9223372036854775808",
    "18446744073709551616",
    "0.5",
    "-0.5",
};

const char* const kScriptFuzzKeys[] = {
    "x",
    "y",
    "z",
    "w",
    "width",
    "height",
    "r",
    "g",
    "b",
    "a",
    "c",
    "d",
    "tx",
    "ty",
    "src",
    "dst",
    "fontName",
    "fontSize",
    "textAlign",
    "verticalAlign",
    "fillStyle",
    "strokeStyle",
    "lineWidth",
    "strokeEnabled",
    "shadowEnabled",
    "shadowOffsetX",
    "shadowOffsetY",
    "shadowBlur",
    "shadowOpacity",
    "boundingWidth",
    "boundingHeight",
    "timestamp",
    "length",
    "0",
    "1",
    "name",
    "type",
    "size",
    "location",
    "l",
    "t",
    "group",
    "categories",
    "mask",
    "fontFilePath",
    "glyphs",
    "customGlyphs",
    "distanceFieldEnable",
    "outlineSize",
    "startIndex",
    "endIndex",
    "origin",
    "direction",
    "center",
    "extents",
    "xAxis",
    "yAxis",
    "zAxis",
    "heightMap",
    "alphaMap",
    "chunkSize",
    "mapHeight",
    "mapScale",
    "detailMap",
    "file",
    "radius",
    "maxAcceleration",
    "maxSpeed",
    "collisionQueryRange",
    "pathOptimizationRange",
    "separationWeight",
    "updateFlags",
    "obstacleAvoidanceType",
    "queryFilterType",
    "mass",
    "shape",
    "localInertia",
    "originalTransform",
    "disableSleep",
};

template <size_t N> const char* fuzzScriptPick(const char* const (&table)[N], uint8_t b)
{
    return table[b % N];
}

void fuzzScriptValue(fuzz::Bytes& in, int depth, std::string& out)
{
    if (depth > 12) {
        out += "0";
        return;
    }
    const uint8_t kind = in.byte();
    switch (kind % 18) {
    case 0:
        out += fuzzScriptPick(kScriptFuzzNumbers, in.byte());
        break;
    case 1:
        out += "(" + std::to_string(static_cast<int32_t>(in.u32())) + "/" +
               std::to_string(in.byte() % 7 + 1) + ")";
        break;
    case 2: {
        // A string of arbitrary UTF-16 units, lone surrogates and NULs included.
        out += "\"";
        const int n = in.byte() % 12;
        char unit[8];
        for (int i = 0; i < n; ++i) {
            const unsigned value = (static_cast<unsigned>(in.byte()) << 8) | in.byte();
            std::snprintf(unit, sizeof unit, "\\u%04x", value);
            out += unit;
        }
        out += "\"";
        break;
    }
    case 3: {
        // Text that reads as a number, or nearly.
        static const char alphabet[] = " -+0123456789.eExa\t";
        out += "\"";
        const int n = in.byte() % 24;
        for (int i = 0; i < n; ++i)
            out += alphabet[in.byte() % (sizeof alphabet - 1)];
        out += "\"";
        break;
    }
    case 4: {
        static const char* const simple[] = {
            "true",        "false", "null", "undefined", "Symbol('s')", "10n", "(function () {})",
            "new Date(0)", "/x/"};
        out += simple[in.byte() % (sizeof simple / sizeof simple[0])];
        break;
    }
    case 5:
    case 6: {
        out += "[";
        const int n = in.byte() % 6;
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ",";
            fuzzScriptValue(in, depth + 1, out);
        }
        out += "]";
        break;
    }
    case 7:
    case 8: {
        out += "({";
        const int n = in.byte() % 6;
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ",";
            out += "\"";
            out += fuzzScriptPick(kScriptFuzzKeys, in.byte());
            out += "\":";
            fuzzScriptValue(in, depth + 1, out);
        }
        out += "})";
        break;
    }
    case 9: {
        static const char* const types[] = {
            "Int8Array",   "Uint8Array",   "Int16Array",   "Uint16Array",       "Int32Array",
            "Uint32Array", "Float32Array", "Float64Array", "Uint8ClampedArray", "DataView"};
        const char* type = types[in.byte() % (sizeof types / sizeof types[0])];
        const int n = in.byte() % 9;
        if (std::strcmp(type, "DataView") == 0)
            out += "new DataView(new ArrayBuffer(" + std::to_string(n) + "))";
        else
            out += std::string("new ") + type + "(" + std::to_string(n) + ").fill(" +
                   fuzzScriptPick(kScriptFuzzNumbers, in.byte()) + ")";
        break;
    }
    case 10:
        out += "({get \"";
        out += fuzzScriptPick(kScriptFuzzKeys, in.byte());
        out += "\"() { throw new Error('getter'); }, x: 1, y: 2, width: 3, height: 4})";
        break;
    case 11:
        out += (in.byte() & 1) ? "({valueOf() { return " : "({toString() { return ";
        fuzzScriptValue(in, depth + 1, out);
        out += "; }})";
        break;
    case 12: {
        // Ways back into itself, one or branching, and a chain of objects each naming the next
        // twice: a graph with 2^n paths through it, past the conversions' budget at the top end.
        const uint8_t shape = in.byte();
        if (shape % 3 == 0)
            out += "(function () { var o = {x: 1, y: 2}; o.self = o; return o; })()";
        else if (shape % 3 == 1)
            out += "(function () { var o = {x: 1, y: 2}; o.a = o.b = o; o.list = [o, o]; return o; })()";
        else
            out += "(function () { var o = {x: 1}; for (var i = 0; i < " + std::to_string(shape % 21) +
                   "; ++i) o = {a: o, b: [o, o]}; return o; })()";
        break;
    }
    case 13:
        out += "(function () { var a = [1]; a.push(a); return a; })()";
        break;
    case 14: {
        // Sparse arrays, long ones beyond the conversions' cap included. They give themselves a
        // quick valueOf and toString: joining billions of holes is the script runtime's time,
        // not the conversions'.
        static const char* const lengths[] = {"0", "1", "7", "1000", "65536", "16777217", "4294967295"};
        out += std::string("(function () { var a = []; a.length = ") +
               lengths[in.byte() % (sizeof lengths / sizeof lengths[0])] +
               "; a.valueOf = function () { return 1; }; a.toString = function () { return 'sparse'; };"
               " return a; })()";
        break;
    }
    case 15: {
        const int n = 1 + in.byte() % 90;
        out += std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']');
        break;
    }
    case 16:
        out += "({valueOf() { throw new Error('valueOf'); }, toString() { throw new Error('toString'); }})";
        break;
    default:
        out += "({length: " + std::string(fuzzScriptPick(kScriptFuzzNumbers, in.byte())) + ", 0: 1, 1: 2})";
        break;
    }
}

template <class T, class Convert> void fuzzScriptConvert(JSContext* cx, JS::HandleValue v, Convert convert)
{
    T out{};
    (void)convert(cx, v, &out);
    JS_ClearPendingException(cx);
}

void fuzzScriptConvertAll(JSContext* cx, JS::HandleValue v)
{
    fuzzScriptConvert<int32_t>(cx, v, jsval_to_int32);
    fuzzScriptConvert<uint32_t>(cx, v, jsval_to_uint32);
    fuzzScriptConvert<uint16_t>(cx, v, jsval_to_uint16);
    fuzzScriptConvert<int>(cx, v, jsval_to_int);
    fuzzScriptConvert<unsigned int>(cx, v, jsval_to_uint);
    fuzzScriptConvert<unsigned short>(cx, v, jsval_to_ushort);
    fuzzScriptConvert<ssize_t>(cx, v, jsval_to_ssize);
    fuzzScriptConvert<long>(cx, v, jsval_to_long);
    fuzzScriptConvert<unsigned long>(cx, v, jsval_to_ulong);
    fuzzScriptConvert<long long>(cx, v, jsval_to_long_long);
    fuzzScriptConvert<void*>(cx, v, jsval_to_opaque);
    fuzzScriptConvert<std::string>(cx, v, jsval_to_std_string);
    fuzzScriptConvert<const char*>(cx, v, jsval_to_charptr);
    fuzzScriptConvert<engine::Vec2>(cx, v, jsval_to_Vec2);
    fuzzScriptConvert<engine::Vec2>(cx, v, jsval_to_point);
    fuzzScriptConvert<engine::Vec3>(cx, v, jsval_to_Vec3);
    fuzzScriptConvert<engine::Vec4>(cx, v, jsval_to_Vec4);
    fuzzScriptConvert<engine::Quaternion>(cx, v, jsval_to_Quaternion);
    fuzzScriptConvert<engine::Size>(cx, v, jsval_to_Size);
    fuzzScriptConvert<engine::Rect>(cx, v, jsval_to_Rect);
    fuzzScriptConvert<engine::Color3B>(cx, v, jsval_to_Color3B);
    fuzzScriptConvert<engine::Color4B>(cx, v, jsval_to_Color4B);
    fuzzScriptConvert<engine::Color4F>(cx, v, jsval_to_Color4F);
    fuzzScriptConvert<engine::BlendFunc>(cx, v, jsval_to_BlendFunc);
    fuzzScriptConvert<engine::Acceleration>(cx, v, jsval_to_Acceleration);
    fuzzScriptConvert<engine::AffineTransform>(cx, v, jsval_to_AffineTransform);
    fuzzScriptConvert<engine::Mat4>(cx, v, jsval_to_Mat4);
    fuzzScriptConvert<engine::FontDefinition>(cx, v, jsval_to_FontDefinition);
    fuzzScriptConvert<std::vector<std::string>>(cx, v, jsval_to_std_vector_string);
    fuzzScriptConvert<std::vector<int>>(cx, v, jsval_to_std_vector_int);
    fuzzScriptConvert<std::vector<float>>(cx, v, jsval_to_std_vector_float);
    fuzzScriptConvert<std::vector<engine::Vec2>>(cx, v, jsval_to_std_vector_Vec2);
    fuzzScriptConvert<std::map<std::string, std::string>>(cx, v, jsval_to_std_map_string_string);

    engine::Vec2* points = nullptr;
    int count = 0;
    if (jsval_to_Vec2_array(cx, v, &points, &count))
        delete[] points;
    JS_ClearPendingException(cx);

    for (JS::Scalar::Type type :
         {JS::Scalar::Int8, JS::Scalar::Uint8, JS::Scalar::Int16, JS::Scalar::Uint16, JS::Scalar::Int32,
          JS::Scalar::Uint32, JS::Scalar::Float32, JS::Scalar::Float64}) {
        int32_t elements = 0;
        void* bytes = nullptr;
        (void)JSB_jsval_typedarray_to_dataptr(cx, v, &elements, &bytes, type);
        JS_ClearPendingException(cx);
    }
    int32_t elements = 0;
    void* bytes = nullptr;
    (void)JSB_get_arraybufferview_dataptr(cx, v, &elements, &bytes);
    JS_ClearPendingException(cx);

    engine::Value value;
    if (jsval_to_Value(cx, v, &value)) {
        JS::RootedValue back(cx, Value_to_jsval(cx, value));
        engine::Value again;
        (void)jsval_to_Value(cx, back, &again);
    }
    JS_ClearPendingException(cx);
    fuzzScriptConvert<engine::ValueVector>(cx, v, jsval_to_ValueVector);
    fuzzScriptConvert<engine::ValueMap>(cx, v, jsval_to_ValueMap);
    fuzzScriptConvert<engine::ValueMapIntKey>(cx, v, jsval_to_ValueMapIntKey);

    // The struct conversions of the bound modules: the physics library's value types and flat
    // vertex arrays, label configurations, string lists and the timelines' frame ranges; what
    // converts goes back to script where a way back exists.
    cpVect vector{};
    if (jsval_to_cpVect(cx, v, &vector))
        (void)cpVect_to_jsval(cx, vector);
    JS_ClearPendingException(cx);
    cpBB box{};
    if (jsval_to_cpBB(cx, v, &box))
        (void)cpBB_to_jsval(cx, box);
    JS_ClearPendingException(cx);
    cpShapeFilter filter{};
    if (jsval_to_cpShapeFilter(cx, v, &filter))
        (void)cpShapeFilter_to_jsval(cx, filter);
    JS_ClearPendingException(cx);
    cpTransform transform{};
    if (jsval_to_cpTransform(cx, v, &transform))
        (void)cpTransform_to_jsval(cx, transform);
    JS_ClearPendingException(cx);
    for (size_t maxVectors : {size_t(0), size_t(3), size_t(4096)}) {
        std::vector<cpVect> vertices;
        (void)jsval_to_array_of_cpvect(cx, v, &vertices, maxVectors);
        JS_ClearPendingException(cx);
    }
    engine::TTFConfig config;
    std::string customGlyphs;
    (void)jsval_to_TTFConfig(cx, v, &config, &customGlyphs);
    JS_ClearPendingException(cx);
    studio::timeline::AnimationInfo info;
    if (jsval_to_animationInfo(cx, v, &info))
        (void)animationInfo_to_jsval(cx, info);
    JS_ClearPendingException(cx);

    // The 3D modules' records: rays and boxes, terrain descriptions with their detail maps,
    // navigation agent parameters and rigid-body descriptors.
    fuzzScriptConvert<engine::Ray>(cx, v, jsval_to_Ray);
    fuzzScriptConvert<engine::OBB>(cx, v, jsval_to_OBB);
    fuzzScriptConvert<engine::Terrain::DetailMap>(cx, v, jsval_to_DetailMap);
    fuzzScriptConvert<engine::Terrain::TerrainData>(cx, v, jsval_to_TerrainData);
    engine::NavMeshAgentParam param;
    if (jsval_to_NavMeshAgentParam(cx, v, &param)) {
        engine::OffMeshLinkData link;
        link.startPosition = engine::Vec3(param.radius, param.height, param.maxSpeed);
        (void)offMeshLinkData_to_jsval(cx, link);
    }
    JS_ClearPendingException(cx);
    fuzzScriptConvert<engine::Physics3DRigidBodyDescriptor>(cx, v, jsval_to_Physics3DRigidBodyDescriptor);
}

// Evaluates `source` (an array literal) and puts each element through every conversion, one by
// one and then all as the variadic arguments of a call.
void fuzzScriptRun(const std::string& source)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::CompileOptions options(cx);
    options.setFileAndLine("fuzz.js", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    JS::RootedValue list(cx);
    if (text.init(cx, source.c_str(), source.size(), JS::SourceOwnership::Borrowed) &&
        JS::Evaluate(cx, options, text, &list) && list.isObject()) {
        JS::RootedObject array(cx, &list.toObject());
        uint32_t length = 0;
        JS::GetArrayLength(cx, array, &length);
        JS::RootedValue element(cx);
        for (uint32_t i = 0; i < length; ++i) {
            if (JS_GetElement(cx, array, i, &element))
                fuzzScriptConvertAll(cx, element);
            JS_ClearPendingException(cx);
        }
        JS::RootedValueVector args(cx);
        for (uint32_t i = 0; i < length; ++i)
            if (JS_GetElement(cx, array, i, &element) && !args.append(element))
                break;
        engine::ValueVector variadic;
        (void)jsvals_variadic_to_ValueVector(cx, args.begin(), static_cast<int>(args.length()), &variadic);
    }
    JS_ClearPendingException(cx);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // What the input's script made is collected before the input ends: memory it left to a later
    // collection would look to libFuzzer's per-input leak check like state kept across inputs,
    // and the check would turn itself off.
    core->garbageCollect();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    ScriptingCore::getInstance()->start();
    // One pass over every conversion first: what the conversions make on first use (the
    // runtime's clean-up steps among them) then exists before the exit handler below, so it is
    // destroyed after the handler has used it, not before.
    fuzzScriptRun(
        "[1, 'a', true, [1, 2], {x: 1, y: 2, z: 3, w: 4, width: 5, height: 6, r: 1, g: 2, b: 3, a: 4}]");
    // Registered after the runtime's own exit handler, so it runs first: the context goes before
    // the runtime shuts down, and SpiderMonkey's static destructors then find it shut down.
    std::atexit([] { ScriptingCore::getInstance()->cleanup(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    std::string source = "[";
    for (int i = 0; i < 4 && in.size() > 0; ++i) {
        if (i)
            source += ",";
        fuzzScriptValue(in, 0, source);
    }
    source += "]";
    fuzzScriptRun(source);
    return 0;
}
