// The physics library's small value types as plain script objects: vectors {x, y}, boxes
// {l, b, r, t}, shape filters {group, categories, mask}, transforms {a, b, c, d, tx, ty} and
// flat vertex arrays [x0, y0, x1, y1, ...]. Scripts see every library number rounded through a
// 32-bit float, and groups and bitmasks as unsigned 32-bit numbers.
#pragma once

#include <chipmunk/chipmunk.h>
#include <vector>

#include "scripting/js-bindings/manual/jsb_js_api.h"

// The library number a script number stands for, and a library number as scripts see it: rounded
// to the nearest 32-bit float. The float passes through memory: an optimiser that vectorises two
// such roundings side by side (a vector's x and y) may fold the pair of conversions away and keep
// the double unrounded.
inline cpFloat cpjsNarrow(double value)
{
    volatile float rounded = static_cast<float>(value);
    return static_cast<cpFloat>(rounded);
}

bool jsval_to_cpVect(JSContext* cx, JS::HandleValue value, cpVect* out);
bool jsval_to_cpBB(JSContext* cx, JS::HandleValue value, cpBB* out);
bool jsval_to_cpShapeFilter(JSContext* cx, JS::HandleValue value, cpShapeFilter* out);
bool jsval_to_cpTransform(JSContext* cx, JS::HandleValue value, cpTransform* out);
// A flat array of an even length; at most `maxVectors` vectors.
bool jsval_to_array_of_cpvect(JSContext* cx, JS::HandleValue value, std::vector<cpVect>* out,
                              size_t maxVectors);

JS::Value cpFloat_to_jsval(cpFloat value);
JS::Value cpVect_to_jsval(JSContext* cx, cpVect v);
JS::Value cpBB_to_jsval(JSContext* cx, cpBB bb);
JS::Value cpShapeFilter_to_jsval(JSContext* cx, cpShapeFilter filter);
JS::Value cpTransform_to_jsval(JSContext* cx, cpTransform t);
