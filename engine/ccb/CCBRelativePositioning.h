// How positions, sizes and scales stored in a .ccbi document become the values set on a node:
// relative to a corner or a percentage of the container, or multiplied by the readers'
// resolution scale (CCBReader::getResolutionScale).
#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace engine {
class Node;
}

namespace builder {

enum PositionType {
    POSITION_RELATIVE_BOTTOM_LEFT = 0,
    POSITION_RELATIVE_TOP_LEFT = 1,
    POSITION_RELATIVE_TOP_RIGHT = 2,
    POSITION_RELATIVE_BOTTOM_RIGHT = 3,
    POSITION_PERCENT = 4,
    POSITION_MULTIPLY_RESOLUTION = 5,
};

enum SizeType {
    SIZE_ABSOLUTE = 0,
    SIZE_PERCENT = 1,
    SIZE_RELATIVE_CONTAINER = 2,
    SIZE_HORIZONTAL_PERCENT = 3,
    SIZE_VERTICAL_PERCENT = 4,
    SIZE_MULTIPLY_RESOLUTION = 5,
};

enum ScaleType {
    SCALE_ABSOLUTE = 0,
    SCALE_MULTIPLY_RESOLUTION = 1,
};

// `percent` of `whole`, cut toward zero to a 32-bit integer; values outside that range are
// clamped to it, and a NaN gives 0.
float percentOf(float whole, float percent);

// The position of `point` stored with `positionType` in a container of `containerSize`; (0, 0)
// for an unknown type.
engine::Vec2 getAbsolutePosition(const engine::Vec2& point, int positionType,
                                 const engine::Size& containerSize);
// The size stored with `sizeType`; an unknown type logs "Unknown CCB type." and keeps `size`.
engine::Size getAbsoluteSize(const engine::Size& size, int sizeType, const engine::Size& containerSize);
// Sets the node's scale, multiplied by the resolution scale for SCALE_MULTIPLY_RESOLUTION.
void setRelativeScale(engine::Node* node, float scaleX, float scaleY, int scaleType);

} // namespace builder
