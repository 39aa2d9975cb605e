// Conversions between script values and native values, and the two native holders of script
// strings and functions.
//
// Script to native: jsval_to_X(cx, value, out) returns success and writes out only on success
// unless stated. Native to script: X_to_jsval(cx, native) returns the value (null when an
// object cannot be made); a returned object is not rooted: store it in a Rooted or the result
// slot at once.
//
// Limits this runtime adds to untrusted script input: nested containers deeper than
// kJsbConversionMaxDepth fail, arrays longer than kJsbConversionMaxLength elements are refused
// before anything is reserved for them, and the Value walks drop a reference back to an object
// on their own path (`a.self = a` converts as `a` without `self`) and give up, with one log
// line, after 100,000 values, so graphs that share sub-objects cannot take exponential time.
//
// Sections: [WRAPPERS] [SCALARS] [STRINGS] [TYPED ARRAYS] [STRUCTURES] [ENGINE VALUES]
// [STANDARD LIBRARY]
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/base/Types.h"
#include "foundation/base/Value.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "jsb_js_api.h"
#include "jsb_roots.h"

namespace engine {
class Acceleration;
class OBB;
class Ray;
struct MeshVertexAttrib;
struct BlendFunc;
struct FontDefinition;
struct ResourceData;
struct Uniform;
} // namespace engine

constexpr int kJsbConversionMaxDepth = 64;
constexpr uint32_t kJsbConversionMaxLength = 1u << 24;

// ---- [WRAPPERS] ---------------------------------------------------------------------------------

// One UTF-8 text made from a script string (cut at an embedded NUL, lone surrogates as U+FFFD).
class JSStringWrapper {
public:
    JSStringWrapper() = default;
    // A null context means the core's context. A value that is not a string leaves it empty.
    explicit JSStringWrapper(JS::HandleString str, JSContext* cx = nullptr);
    explicit JSStringWrapper(JS::HandleValue value, JSContext* cx = nullptr);
    JSStringWrapper(const JSStringWrapper&) = delete;
    JSStringWrapper& operator=(const JSStringWrapper&) = delete;
    ~JSStringWrapper() = default;

    void set(JS::HandleString str, JSContext* cx = nullptr);
    void set(JS::HandleValue value, JSContext* cx = nullptr);
    // The text, or "" when empty; valid until the wrapper is set again or destroyed.
    const char* get() const { return _buffer ? _buffer.get() : ""; }

private:
    JS::UniqueChars _buffer;
};

// A script function and its this object, kept alive for native code that calls them later.
// The owner (jsb._root unless given) holds script-side references to both; an undefined or null
// owner gets none.
class JSFunctionWrapper {
public:
    JSFunctionWrapper(JSContext* cx, JS::HandleObject jsthis, JS::HandleValue fval);
    JSFunctionWrapper(JSContext* cx, JS::HandleObject jsthis, JS::HandleValue fval, JS::HandleValue owner);
    JSFunctionWrapper(const JSFunctionWrapper&) = delete;
    JSFunctionWrapper& operator=(const JSFunctionWrapper&) = delete;
    ~JSFunctionWrapper();

    // Calls the function with the this object in the global's realm; an exception it throws is
    // reported and cleared. False also when the runtime that made the wrapper is gone.
    bool invoke(const JS::HandleValueArray& args, JS::MutableHandleValue rval);
    // argv must point at rooted values.
    bool invoke(unsigned int argc, JS::Value* argv, JS::MutableHandleValue rval);

private:
    JSBRoot<JSObject*> _jsthis;
    JSBRoot<JS::Value> _fval;
    JSBRoot<JS::Value> _owner;
};

// ---- [SCALARS] ----------------------------------------------------------------------------------

bool jsval_to_int32(JSContext* cx, JS::HandleValue value, int32_t* ret);
bool jsval_to_uint32(JSContext* cx, JS::HandleValue value, uint32_t* ret);
bool jsval_to_uint16(JSContext* cx, JS::HandleValue value, uint16_t* ret);
bool jsval_to_int(JSContext* cx, JS::HandleValue value, int* ret);
bool jsval_to_uint(JSContext* cx, JS::HandleValue value, unsigned int* ret);
bool jsval_to_ushort(JSContext* cx, JS::HandleValue value, unsigned short* ret);
// Writes 0 when the conversion fails.
bool jsval_to_ssize(JSContext* cx, JS::HandleValue value, ssize_t* ret);
bool jsval_to_opaque(JSContext* cx, JS::HandleValue value, void** ret);
// Integers as they are; other numbers truncated toward zero and kept in the 32-bit range (the
// width of long on the platform the interface was made for); NaN and non-numbers fail.
bool jsval_to_long(JSContext* cx, JS::HandleValue value, long* ret);
bool jsval_to_ulong(JSContext* cx, JS::HandleValue value, unsigned long* ret);
// The value as text, read as a decimal integer the way strtoll does (leading blanks and a sign,
// digits up to the first other character, 0 without digits, saturated at the 64-bit limits).
bool jsval_to_long_long(JSContext* cx, JS::HandleValue value, long long* ret);

JS::Value int32_to_jsval(JSContext* cx, int32_t number);
JS::Value uint32_to_jsval(JSContext* cx, uint32_t number);
JS::Value uint_to_jsval(JSContext* cx, unsigned int number);
JS::Value ushort_to_jsval(JSContext* cx, unsigned short number);
JS::Value long_to_jsval(JSContext* cx, long number);
JS::Value ssize_to_jsval(JSContext* cx, ssize_t number);
JS::Value opaque_to_jsval(JSContext* cx, void* pointer);
// 64-bit integers travel as decimal strings.
JS::Value long_long_to_jsval(JSContext* cx, long long number);

// ---- [STRINGS] ----------------------------------------------------------------------------------

// A string, or a number through ToString, as UTF-8 (embedded NULs kept; lone surrogates become
// U+FFFD). Other values fail without a message.
bool jsval_to_std_string(JSContext* cx, JS::HandleValue value, std::string* ret);
// Any value through ToString; the text lives in an autoreleased string object until the current
// autorelease pool is drained (the end of the frame).
bool jsval_to_charptr(JSContext* cx, JS::HandleValue value, const char** ret);
constexpr size_t kJsbStringUntilNul = static_cast<size_t>(-1);
// Null bytes give null; kJsbStringUntilNul reads up to the first NUL; 0 gives ""; text that is not
// well-formed UTF-8 gives null.
JS::Value c_string_to_jsval(JSContext* cx, const char* utf8, size_t length = kJsbStringUntilNul);
JS::Value charptr_to_jsval(JSContext* cx, const char* str);
JS::Value std_string_to_jsval(JSContext* cx, const std::string& text);
// A script string (or number) as WTF-8: UTF-8 in which a lone surrogate keeps its own three-byte
// form, so that wtf8_to_jsval gives back exactly the string written; well-formed text is plain
// UTF-8. The way back gives null for bytes that are not WTF-8.
bool jsval_to_wtf8(JSContext* cx, JS::HandleValue value, std::string* ret);
JS::Value wtf8_to_jsval(JSContext* cx, const std::string& text);

// ---- [TYPED ARRAYS] -----------------------------------------------------------------------------

// The element count and data of a typed array of the expected type, or of a plain array
// converted to 32-bit integers or floats. A typed array's data is its own storage, not a copy:
// valid until the next call that may collect (the collector moves small arrays). A plain array's
// converted elements live until the current autorelease pool is drained.
bool JSB_jsval_typedarray_to_dataptr(JSContext* cx, JS::HandleValue value, int32_t* count, void** data,
                                     JS::Scalar::Type expected);
bool JSB_get_arraybufferview_dataptr(JSContext* cx, JS::HandleValue value, int32_t* count, void** data);

// ---- [STRUCTURES] -------------------------------------------------------------------------------

// The length of an array a conversion walks: false, with nothing pending of its own, when it
// cannot be read or is above kJsbConversionMaxLength (a walk over 2^32 - 1 holes would hold the
// caller for minutes, and a reservation for them would fail).
bool jsb_array_length(JSContext* cx, JS::HandleObject array, uint32_t* length);

bool jsval_to_Vec2(JSContext* cx, JS::HandleValue value, engine::Vec2* ret);
bool jsval_to_point(JSContext* cx, JS::HandleValue value, engine::Vec2* ret);
bool jsval_to_Vec3(JSContext* cx, JS::HandleValue value, engine::Vec3* ret);
// {origin, direction}, each a {x, y, z} without NaN; the ray normalises the direction.
bool jsval_to_Ray(JSContext* cx, JS::HandleValue value, engine::Ray* ret);
// {center, xAxis, yAxis, zAxis, extents, extentX, extentY, extentZ}, each a {x, y, z} without NaN;
// all eight are read before any is converted.
bool jsval_to_OBB(JSContext* cx, JS::HandleValue value, engine::OBB* ret);
bool jsval_to_Vec4(JSContext* cx, JS::HandleValue value, engine::Vec4* ret);
bool jsval_to_Quaternion(JSContext* cx, JS::HandleValue value, engine::Quaternion* ret);
bool jsval_to_Size(JSContext* cx, JS::HandleValue value, engine::Size* ret);
bool jsval_to_Rect(JSContext* cx, JS::HandleValue value, engine::Rect* ret);
bool jsval_to_Color3B(JSContext* cx, JS::HandleValue value, engine::Color3B* ret);
bool jsval_to_Color4B(JSContext* cx, JS::HandleValue value, engine::Color4B* ret);
// As jsval_to_Color4B, but an object without an "a" property is opaque ({r, g, b} is alpha 255).
bool jsval_to_Color4B_opaque(JSContext* cx, JS::HandleValue value, engine::Color4B* ret);
bool jsval_to_Color4F(JSContext* cx, JS::HandleValue value, engine::Color4F* ret);
bool jsval_to_BlendFunc(JSContext* cx, JS::HandleValue value, engine::BlendFunc* ret);
bool jsval_to_Acceleration(JSContext* cx, JS::HandleValue value, engine::Acceleration* ret);
bool jsval_to_AffineTransform(JSContext* cx, JS::HandleValue value, engine::AffineTransform* ret);
bool jsval_to_Mat4(JSContext* cx, JS::HandleValue value, engine::Mat4* ret);
bool jsval_to_FontDefinition(JSContext* cx, JS::HandleValue value, engine::FontDefinition* ret);

JS::Value Vec2_to_jsval(JSContext* cx, const engine::Vec2& v);
JS::Value point_to_jsval(JSContext* cx, const engine::Vec2& v);
JS::Value Vec3_to_jsval(JSContext* cx, const engine::Vec3& v);
JS::Value Vec4_to_jsval(JSContext* cx, const engine::Vec4& v);
JS::Value Quaternion_to_jsval(JSContext* cx, const engine::Quaternion& q);
JS::Value Size_to_jsval(JSContext* cx, const engine::Size& v);
JS::Value Rect_to_jsval(JSContext* cx, const engine::Rect& v);
JS::Value Color3B_to_jsval(JSContext* cx, const engine::Color3B& v);
JS::Value Color4B_to_jsval(JSContext* cx, const engine::Color4B& v);
JS::Value Color4F_to_jsval(JSContext* cx, const engine::Color4F& v);
JS::Value AffineTransform_to_jsval(JSContext* cx, const engine::AffineTransform& t);
JS::Value BlendFunc_to_jsval(JSContext* cx, const engine::BlendFunc& v);
JS::Value Uniform_to_jsval(JSContext* cx, const engine::Uniform* uniform);
// A mesh's vertex attribute as {size, type, vertexAttrib, attribSizeBytes}.
JS::Value MeshVertexAttrib_to_jsval(JSContext* cx, const engine::MeshVertexAttrib& attrib);
JS::Value Acceleration_to_jsval(JSContext* cx, const engine::Acceleration* v);
JS::Value Mat4_to_jsval(JSContext* cx, const engine::Mat4& v);
JS::Value FontDefinition_to_jsval(JSContext* cx, const engine::FontDefinition& t);
// A widget's image or font file as {type, file, plist}.
JS::Value ResourceData_to_jsval(JSContext* cx, const engine::ResourceData& data);

// ---- [ENGINE VALUES] ----------------------------------------------------------------------------

JS::Value Value_to_jsval(JSContext* cx, const engine::Value& value);
JS::Value ValueVector_to_jsval(JSContext* cx, const engine::ValueVector& v);
JS::Value ValueMap_to_jsval(JSContext* cx, const engine::ValueMap& v);
JS::Value ValueMapIntKey_to_jsval(JSContext* cx, const engine::ValueMapIntKey& v);
bool jsval_to_Value(JSContext* cx, JS::HandleValue value, engine::Value* ret);
bool jsval_to_ValueVector(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret);
bool jsval_to_ValueMap(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret);
bool jsval_to_ValueMapIntKey(JSContext* cx, JS::HandleValue value, engine::ValueMapIntKey* ret);
// As above, but a value nesting deeper than kJsbConversionMaxDepth or referring to one of its own
// containers is refused whole instead of losing that part: one log line naming `conversion`,
// *refused set, false returned. For values that are kept, such as files written from them.
bool jsval_to_ValueVector_whole(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret,
                                const char* conversion, bool* refused);
bool jsval_to_ValueMap_whole(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret,
                             const char* conversion, bool* refused);
// argv must point at rooted values.
bool jsvals_variadic_to_ValueVector(JSContext* cx, JS::Value* argv, int argc, engine::ValueVector* ret);

// ---- [STANDARD LIBRARY] -------------------------------------------------------------------------

bool jsval_to_std_vector_string(JSContext* cx, JS::HandleValue value, std::vector<std::string>* ret);
bool jsval_to_std_vector_int(JSContext* cx, JS::HandleValue value, std::vector<int>* ret);
bool jsval_to_std_vector_float(JSContext* cx, JS::HandleValue value, std::vector<float>* ret);
bool jsval_to_std_vector_Vec2(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec2>* ret);
// An array of {x, y, z}; an element that is no such object counts as the origin. Fails for a value
// that is not an array and for one longer than `limit` (refused before anything is read).
bool jsval_to_std_vector_Vec3(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec3>* ret,
                              uint32_t limit);
// On success the caller owns *points (delete[]).
bool jsval_to_Vec2_array(JSContext* cx, JS::HandleValue value, engine::Vec2** points, int* numPoints);
bool jsval_to_std_map_string_string(JSContext* cx, JS::HandleValue value,
                                    std::map<std::string, std::string>* ret);
JS::Value std_vector_string_to_jsval(JSContext* cx, const std::vector<std::string>& v);
JS::Value std_vector_float_to_jsval(JSContext* cx, const std::vector<float>& v);
