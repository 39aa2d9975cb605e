// Conversions between an armature pose (BaseData: position, two skews in radians, two scales) and
// a matrix, and the sums and differences of poses. The skew pair is the editor's rotation model:
// skewY turns the x axis and skewX the y axis; a plain rotation has skewX == -skewY.
#pragma once

#include "foundation/math/AffineTransform.h"
#include "foundation/math/Mat4.h"
#include "studio/armature/ArmatureRecords.h"

namespace studio {

class ArmatureTransformMath {
public:
    static void nodeToMatrix(const BaseData& node, engine::AffineTransform& matrix);
    static void nodeToMatrix(const BaseData& node, engine::Mat4& matrix);
    static void matrixToNode(const engine::AffineTransform& matrix, BaseData& node);
    static void matrixToNode(const engine::Mat4& matrix, BaseData& node);
    // Position, skews and scales of `source` added to (or taken from) `target`'s.
    static void nodeConcat(BaseData& target, const BaseData& source);
    static void nodeSub(BaseData& target, const BaseData& source);
    // Re-expresses `node`, given in the space `parent` lies in, relative to `parent`.
    static void transformFromParent(BaseData& node, const BaseData& parent);
};

} // namespace studio
