// The conversions of a document's positions, sizes and scales into node values, by their position,
// size and scale types.
#include "ccb/CCBRelativePositioning.h"

#include "ccb/CCBReader.h"
#include "foundation/base/Log.h"
#include "scene/Node.h"

#include <cmath>
#include <cstdint>

namespace builder {

// Works in double and drops the fraction toward zero, so results are whole units: 50 percent of
// 333 is 166.5 and gives 166, and -50 percent gives -166.
float percentOf(float whole, float percent)
{
    const double value = static_cast<double>(whole) * percent / 100.0;
    // NaN must go first: it fails both range comparisons below and would reach the integer cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0.0f;
    // The limits also catch infinities and keep the cast in range. As a float, INT32_MAX rounds up
    // to 2147483648, so this result does not fit back into an int32_t.
    if (value >= static_cast<double>(INT32_MAX))
        return static_cast<float>(INT32_MAX);
    if (value <= static_cast<double>(INT32_MIN))
        return static_cast<float>(INT32_MIN);
    return static_cast<float>(static_cast<int32_t>(value));
}

engine::Vec2 getAbsolutePosition(const engine::Vec2& point, int positionType,
                                 const engine::Size& containerSize)
{
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (positionType) {
    case POSITION_RELATIVE_BOTTOM_LEFT:
        return point;
    // The offset runs down from the top edge: y 20 in a container 320 high gives 300.
    case POSITION_RELATIVE_TOP_LEFT:
        return engine::Vec2(point.x, h - point.y);
    case POSITION_RELATIVE_TOP_RIGHT:
        return engine::Vec2(w - point.x, h - point.y);
    case POSITION_RELATIVE_BOTTOM_RIGHT:
        return engine::Vec2(w - point.x, point.y);
    case POSITION_PERCENT:
        return engine::Vec2(percentOf(w, point.x), percentOf(h, point.y));
    case POSITION_MULTIPLY_RESOLUTION: {
        const float scale = CCBReader::getResolutionScale();
        return engine::Vec2(point.x * scale, point.y * scale);
    }
    // An unknown type gives the origin without a log line, unlike getAbsoluteSize, which logs and
    // returns its input.
    default:
        return engine::Vec2(0.0f, 0.0f);
    }
}

engine::Size getAbsoluteSize(const engine::Size& size, int sizeType, const engine::Size& containerSize)
{
    const float w = containerSize.width;
    const float h = containerSize.height;
    switch (sizeType) {
    case SIZE_ABSOLUTE:
        return size;
    case SIZE_PERCENT:
        return engine::Size(percentOf(w, size.width), percentOf(h, size.height));
    // Here the size is what to leave free: 40 in a width of 480 gives 440, and a value above the
    // container's goes negative.
    case SIZE_RELATIVE_CONTAINER:
        return engine::Size(w - size.width, h - size.height);
    case SIZE_HORIZONTAL_PERCENT:
        return engine::Size(percentOf(w, size.width), size.height);
    case SIZE_VERTICAL_PERCENT:
        return engine::Size(size.width, percentOf(h, size.height));
    case SIZE_MULTIPLY_RESOLUTION: {
        const float scale = CCBReader::getResolutionScale();
        return engine::Size(size.width * scale, size.height * scale);
    }
    default:
        engine::log("Unknown CCB type.");
        return size;
    }
}

void setRelativeScale(engine::Node* node, float scaleX, float scaleY, int scaleType)
{
    if (!node)
        return;
    // Every other scale type applies the factors unchanged.
    if (scaleType == SCALE_MULTIPLY_RESOLUTION) {
        const float scale = CCBReader::getResolutionScale();
        scaleX *= scale;
        scaleY *= scale;
    }
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

} // namespace builder
