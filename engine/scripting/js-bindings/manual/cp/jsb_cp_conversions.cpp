// The conversions between the physics library's value types and plain script objects and arrays.
#include "jsb_cp_conversions.h"

#include <cmath>

#include "scripting/js-bindings/manual/jsb_failures.h"

namespace {

// Reads the named properties in order, converting every one to a number before the outcome is
// tested, so each `valueOf` hook runs.
template <size_t N>
bool readNumbers(JSContext* cx, JS::HandleValue value, const char* const (&names)[N], double (&out)[N],
                 bool reportObject)
{
    // An undefined or null value passes the conversion below but leaves this null, hence the
    // second test. A primitive such as 5 gets a wrapper object and goes on to the property reads.
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object))
        return reportObject ? JSB_FAIL_LOGGED(cx, jsb_fail_value_to_object) : false;
    if (!object)
        return JSB_FAIL_LOGGED(cx, jsb_fail_not_object);
    bool ok = true;
    JS::RootedValue field(cx);
    for (size_t i = 0; i < N; ++i) {
        // A missing property is no failure: it reads as undefined and converts to NaN, which the
        // caller then receives. Only a throwing read ends the loop early.
        if (!JS_GetProperty(cx, object, names[i], &field))
            return false;
        if (!JS::ToNumber(cx, field, &out[i]))
            ok = false;
    }
    return ok;
}

// Clamps instead of wrapping, because casting an out-of-range double to an integer is undefined in
// C++. So -1 and NaN give 0, 2.9 gives 2 and 4294967296 gives 4294967295.
uint32_t saturatedUint32(double d)
{
    if (std::isnan(d) || d <= 0)
        return 0;
    if (d >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(d);
}

// The property can be enumerated and written by scripts but not deleted.
bool defineNumber(JSContext* cx, JS::HandleObject object, const char* name, double number)
{
    JS::RootedValue value(cx, JS::NumberValue(number));
    return JS_DefineProperty(cx, object, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT);
}

// N is deduced from both arrays, so a name list and a value list of different lengths do not
// compile. Failure comes back as undefined, not as a partly filled object.
template <size_t N>
JS::Value makeObject(JSContext* cx, const char* const (&names)[N], const double (&values)[N])
{
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object)
        return JS::UndefinedValue();
    for (size_t i = 0; i < N; ++i) {
        if (!defineNumber(cx, object, names[i], values[i]))
            return JS::UndefinedValue();
    }
    return JS::ObjectValue(*object);
}

// Scripts therefore see a stored 0.1 as 0.10000000149011612.
double widen(cpFloat value)
{
    return static_cast<double>(cpjsNarrow(value));
}

// The order in each list is a contract: readers index `n` by it and writers list their values in
// it, so reordering one silently swaps fields.
const char* const kVectNames[] = {"x", "y"};
const char* const kBBNames[] = {"l", "b", "r", "t"};
const char* const kFilterNames[] = {"group", "categories", "mask"};
const char* const kTransformNames[] = {"a", "b", "c", "d", "tx", "ty"};

} // namespace

// `out` is written only on success. A missing coordinate arrives as NaN.
bool jsval_to_cpVect(JSContext* cx, JS::HandleValue value, cpVect* out)
{
    double n[2];
    if (!readNumbers(cx, value, kVectNames, n, false))
        return false;
    *out = cpv(cpjsNarrow(n[0]), cpjsNarrow(n[1]));
    return true;
}

bool jsval_to_cpBB(JSContext* cx, JS::HandleValue value, cpBB* out)
{
    double n[4];
    if (!readNumbers(cx, value, kBBNames, n, true))
        return false;
    *out = cpBBNew(cpjsNarrow(n[0]), cpjsNarrow(n[1]), cpjsNarrow(n[2]), cpjsNarrow(n[3]));
    return true;
}

// Missing fields are NaN and so become 0. Group 0 means no group, but zero categories or a zero
// mask makes the filter collide with nothing.
bool jsval_to_cpShapeFilter(JSContext* cx, JS::HandleValue value, cpShapeFilter* out)
{
    double n[3];
    if (!readNumbers(cx, value, kFilterNames, n, false))
        return false;
    *out = cpShapeFilterNew(saturatedUint32(n[0]), saturatedUint32(n[1]), saturatedUint32(n[2]));
    return true;
}

bool jsval_to_cpTransform(JSContext* cx, JS::HandleValue value, cpTransform* out)
{
    double n[6];
    if (!readNumbers(cx, value, kTransformNames, n, false))
        return false;
    *out = cpTransformNew(cpjsNarrow(n[0]), cpjsNarrow(n[1]), cpjsNarrow(n[2]), cpjsNarrow(n[3]),
                          cpjsNarrow(n[4]), cpjsNarrow(n[5]));
    return true;
}

bool jsval_to_array_of_cpvect(JSContext* cx, JS::HandleValue value, std::vector<cpVect>* out,
                              size_t maxVectors)
{
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object))
        return JSB_FAIL_LOGGED(cx, jsb_fail_value_to_object);
    bool isArray = false;
    if (!object || !JS::IsArrayObject(cx, object, &isArray) || !isArray)
        return JSB_FAIL_LOGGED(cx, jsb_fail_not_array);
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, object, &length))
        return false;
    if (length % 2 != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_odd_vertices);
    // The library walks vertex lists on the stack and in quadratic hull code: the list is capped.
    if (length / 2 > maxVectors)
        return JSB_FAIL_CP_TOO_MANY_VERTICES(cx, length / 2, maxVectors);
    // Filled locally and swapped into `out` at the end, so a failure midway leaves the caller's
    // list as it was. For [1, 2, 3, 4], index 3 lands in vectors[1].y.
    std::vector<cpVect> vectors(length / 2);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        double number = 0;
        // Unlike readNumbers, this stops at the first bad element. A hole reads as undefined and
        // yields NaN.
        if (!JS_GetElement(cx, object, i, &element) || !JS::ToNumber(cx, element, &number))
            return JSB_FAIL_LOGGED(cx, jsb_fail_cp_vertex);
        if (i % 2 == 0)
            vectors[i / 2].x = cpjsNarrow(number);
        else
            vectors[i / 2].y = cpjsNarrow(number);
    }
    out->swap(vectors);
    return true;
}

JS::Value cpFloat_to_jsval(cpFloat value)
{
    // A NaN with arbitrary bits could be mistaken for a tagged value inside the engine, so it is
    // made canonical.
    return JS::CanonicalizedDoubleValue(widen(value));
}

JS::Value cpVect_to_jsval(JSContext* cx, cpVect v)
{
    const double values[] = {widen(v.x), widen(v.y)};
    return makeObject(cx, kVectNames, values);
}

JS::Value cpBB_to_jsval(JSContext* cx, cpBB bb)
{
    const double values[] = {widen(bb.l), widen(bb.b), widen(bb.r), widen(bb.t)};
    return makeObject(cx, kBBNames, values);
}

JS::Value cpShapeFilter_to_jsval(JSContext* cx, cpShapeFilter filter)
{
    // These skip widen because a 32-bit float holds only 24 significant bits: a mask of 4294967295
    // would come out as 4294967296. The cast keeps the low 32 bits of a wider group.
    const double values[] = {static_cast<double>(static_cast<uint32_t>(filter.group)),
                             static_cast<double>(static_cast<uint32_t>(filter.categories)),
                             static_cast<double>(static_cast<uint32_t>(filter.mask))};
    return makeObject(cx, kFilterNames, values);
}

JS::Value cpTransform_to_jsval(JSContext* cx, cpTransform t)
{
    const double values[] = {widen(t.a), widen(t.b), widen(t.c), widen(t.d), widen(t.tx), widen(t.ty)};
    return makeObject(cx, kTransformNames, values);
}
