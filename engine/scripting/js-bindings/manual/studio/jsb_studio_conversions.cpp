// The studio record conversions (see the header).
#include "jsb_studio_conversions.h"

#include <cmath>
#include <string>

#include "scripting/js-bindings/manual/js_manual_conversions.h"

namespace {

// Truncated toward zero; beyond int's range it saturates, as the int arguments of natives do.
int truncatedIndex(double value)
{
    // NaN fails both comparisons and would reach the cast, which is undefined for it, so the
    // caller must rule it out first. Examples: 3.9 gives 3, -3.9 gives -3, 3e9 gives 2147483647.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

JS::Value animationInfo_to_jsval(JSContext* cx, const studio::timeline::AnimationInfo& info)
{
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object)
        return JS::NullValue();
    JS::RootedValue name(cx, std_string_to_jsval(cx, info.name));
    constexpr unsigned attrs = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    // The order of the defines is the order in which scripts enumerate the properties.
    if (!JS_DefineProperty(cx, object, "name", name, attrs) ||
        !JS_DefineProperty(cx, object, "startIndex", info.startIndex, attrs) ||
        !JS_DefineProperty(cx, object, "endIndex", info.endIndex, attrs))
        return JS::NullValue();
    return JS::ObjectValue(*object);
}

bool jsval_to_animationInfo(JSContext* cx, JS::HandleValue value, studio::timeline::AnimationInfo* info)
{
    if (!value.isObject())
        return false;
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue name(cx);
    JS::RootedValue start(cx);
    JS::RootedValue end(cx);
    // Getters on the object may run script here, so each value is rooted as it is read.
    if (!JS_GetProperty(cx, object, "name", &name) || !JS_GetProperty(cx, object, "startIndex", &start) ||
        !JS_GetProperty(cx, object, "endIndex", &end))
        return false;
    double startIndex = 0;
    double endIndex = 0;
    // A missing index is undefined, converts to NaN and is refused below; null converts to 0 and
    // is accepted.
    if (!JS::ToNumber(cx, start, &startIndex) || !JS::ToNumber(cx, end, &endIndex))
        return false;
    std::string text;
    if (!jsval_to_std_string(cx, name, &text) || std::isnan(startIndex) || std::isnan(endIndex))
        return false;
    // Written only after every check has passed, which keeps the caller's record whole on failure.
    info->name = text;
    info->startIndex = truncatedIndex(startIndex);
    info->endIndex = truncatedIndex(endIndex);
    return true;
}
