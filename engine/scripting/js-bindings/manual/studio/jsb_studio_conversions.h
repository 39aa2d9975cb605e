// Conversions of the studio records that travel to and from scripts as plain objects: the named
// frame range of an action timeline, {name, startIndex, endIndex}. They report nothing; the
// native that calls one reports its own failure. Main thread only.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"
#include "studio/timeline/ActionTimeline.h"

// A new plain object {name, startIndex, endIndex} (enumerable, permanent, in that order); null
// when it cannot be made.
JS::Value animationInfo_to_jsval(JSContext* cx, const studio::timeline::AnimationInfo& info);

// Reads "name", "startIndex" and "endIndex" of an object, in that order: the name must convert as
// a string (a string or a number), each index through the script's number conversion to a number
// that is not NaN, stored truncated toward zero (saturated beyond int's range). False, with `info`
// untouched, otherwise.
bool jsval_to_animationInfo(JSContext* cx, JS::HandleValue value, studio::timeline::AnimationInfo* info);
