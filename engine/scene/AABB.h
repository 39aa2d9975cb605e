// engine::AABB and engine::OBB: the axis-aligned and the oriented bounding box. They live in the
// scene layer because cameras cull with them; the 3D nodes build on them. Plain values without heap
// storage, copied freely.
//
// The empty box is min (99999, 99999, 99999), max (-99999, -99999, -99999): finite sentinels, no
// flag. A box grown over at least one point has min <= max on every axis.
#pragma once

#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"

namespace engine {

// Corner order shared by both boxes: 0-3 the face at the largest z (front), 4-7 the face at the
// smallest z (back):
//   0 (-x, +y, +z)  1 (-x, -y, +z)  2 (+x, -y, +z)  3 (+x, +y, +z)
//   4 (+x, +y, -z)  5 (+x, -y, -z)  6 (-x, -y, -z)  7 (-x, +y, -z)
class AABB {
public:
    static constexpr float EMPTY_EXTENT = 99999.0f;

    AABB() { reset(); }
    AABB(const Vec3& minCorner, const Vec3& maxCorner) : min(minCorner), max(maxCorner) {}
    AABB(const AABB& other) = default;
    AABB& operator=(const AABB& other) = default;

    void reset();
    // True while the box holds exactly the empty sentinels.
    bool isEmpty() const;
    void set(const Vec3& minCorner, const Vec3& maxCorner)
    {
        min = minCorner;
        max = maxCorner;
    }

    Vec3 getCenter() const;
    void getCorners(Vec3* dst) const;
    // Overlap on all three axes; touching boxes overlap.
    bool intersects(const AABB& other) const;
    // min <= point <= max on every axis, bounds included.
    bool containPoint(const Vec3& point) const;
    void merge(const AABB& other);
    // Grows the box over `count` points; a count of zero or less changes nothing.
    void updateMinMax(const Vec3* points, int count);
    // The bounds of the transformed corners. The empty box stays empty: its sentinels are not a
    // box and transforming them would give a box of 2 x 99999 on every side.
    void transform(const Mat4& matrix);

    Vec3 min;
    Vec3 max;
};

class OBB {
public:
    OBB() = default;

    // center +- extentX, extentY, extentZ in the corner order above.
    void getCorners(Vec3* dst) const;
    // Projection interval of `box` on `axis` (scaled by |axis|); does not read this box.
    static void getInterval(const OBB& box, const Vec3& axis, float& min, float& max);
    // Unit edge direction 0 (x), 1 (y), 2 (z); the zero vector for any other index.
    Vec3 getEdgeDirection(int index) const;
    // Unit face normal 0 (+z), 1 (+x), 2 (-y); the zero vector for any other index.
    Vec3 getFaceDirection(int index) const;
    // Separating-axis test over 15 axes; touching boxes intersect.
    bool intersects(const OBB& other) const;

    // Whoever fills a box supplies all eight consistently; no operation derives one from another.
    Vec3 center;
    Vec3 xAxis;
    Vec3 yAxis;
    Vec3 zAxis;
    Vec3 extentX;
    Vec3 extentY;
    Vec3 extentZ;
    Vec3 extents;
};

} // namespace engine
