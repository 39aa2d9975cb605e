// engine::AABB and engine::OBB: corners, containment, merging and transformation, and the overlap
// tests of both (the oriented one on separating axes).
//
// Sections: [AABB] [OBB]
#include "scene/AABB.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The corner signs of the shared corner order: -1 picks min (minus the extent), +1 max (plus).
constexpr int CORNER_SIGNS[8][3] = {
    {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
};

bool overlapsOnAxis(float minA, float maxA, float minB, float maxB)
{
    return (minA >= minB && minA <= maxB) || (minB >= minA && minB <= maxA);
}

} // namespace

// ---- [AABB] -------------------------------------------------------------------------------------

void AABB::reset()
{
    min.set(EMPTY_EXTENT, EMPTY_EXTENT, EMPTY_EXTENT);
    max.set(-EMPTY_EXTENT, -EMPTY_EXTENT, -EMPTY_EXTENT);
}

bool AABB::isEmpty() const
{
    return min == Vec3(EMPTY_EXTENT, EMPTY_EXTENT, EMPTY_EXTENT) &&
           max == Vec3(-EMPTY_EXTENT, -EMPTY_EXTENT, -EMPTY_EXTENT);
}

Vec3 AABB::getCenter() const
{
    return Vec3((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
}

void AABB::getCorners(Vec3* dst) const
{
    for (int i = 0; i < 8; ++i)
        dst[i].set(CORNER_SIGNS[i][0] < 0 ? min.x : max.x, CORNER_SIGNS[i][1] < 0 ? min.y : max.y,
                   CORNER_SIGNS[i][2] < 0 ? min.z : max.z);
}

bool AABB::intersects(const AABB& other) const
{
    return overlapsOnAxis(min.x, max.x, other.min.x, other.max.x) &&
           overlapsOnAxis(min.y, max.y, other.min.y, other.max.y) &&
           overlapsOnAxis(min.z, max.z, other.min.z, other.max.z);
}

bool AABB::containPoint(const Vec3& point) const
{
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

void AABB::merge(const AABB& other)
{
    min.set(std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z));
    max.set(std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z));
}

void AABB::updateMinMax(const Vec3* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        if (p.x < min.x)
            min.x = p.x;
        if (p.y < min.y)
            min.y = p.y;
        if (p.z < min.z)
            min.z = p.z;
        if (p.x > max.x)
            max.x = p.x;
        if (p.y > max.y)
            max.y = p.y;
        if (p.z > max.z)
            max.z = p.z;
    }
}

void AABB::transform(const Mat4& matrix)
{
    if (isEmpty())
        return;
    // Each corner as the matrix transforms a point, ((x m0 + y m4) + z m8) + m12 per row, to the
    // last bit, and the bounds over the corners as updateMinMax would take them from the reset
    // box. A rounded sum never decreases when a term grows, so the lowest corner of a row is the
    // one that takes the lower of each pair of terms, and the highest the higher: two sums per
    // row give what eight corners would. Only when a term is not a number (or infinities of both
    // signs meet) do the eight corners go through the bounds one by one, in getCorners's order.
    const float* m = matrix.m;
#if defined(__SSE2__)
    {
        // The three rows at once, a lane each, by the very operations of the loop below:
        // _mm_min_ps (b, a) is std::min (a, b) and _mm_max_ps (b, a) std::max (a, b), ties and
        // all. Lane 3 (the matrix's fourth row) is computed and ignored.
        const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8);
        const __m128 t = _mm_loadu_ps(m + 12);
        const __m128 x0 = _mm_mul_ps(_mm_set1_ps(min.x), c0), x1 = _mm_mul_ps(_mm_set1_ps(max.x), c0);
        const __m128 y0 = _mm_mul_ps(_mm_set1_ps(min.y), c1), y1 = _mm_mul_ps(_mm_set1_ps(max.y), c1);
        const __m128 z0 = _mm_mul_ps(_mm_set1_ps(min.z), c2), z1 = _mm_mul_ps(_mm_set1_ps(max.z), c2);
        const __m128 lowest =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_min_ps(x1, x0), _mm_min_ps(y1, y0)), _mm_min_ps(z1, z0)), t);
        const __m128 highest =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_max_ps(x1, x0), _mm_max_ps(y1, y0)), _mm_max_ps(z1, z0)), t);
        if ((_mm_movemask_ps(_mm_cmpunord_ps(lowest, highest)) & 7) == 0) {
            // Against the reset box: lowest < EMPTY_EXTENT ? lowest : EMPTY_EXTENT, and so on.
            alignas(16) float low[4], high[4];
            _mm_store_ps(low, _mm_min_ps(lowest, _mm_set1_ps(EMPTY_EXTENT)));
            _mm_store_ps(high, _mm_max_ps(highest, _mm_set1_ps(-EMPTY_EXTENT)));
            min.set(low[0], low[1], low[2]);
            max.set(high[0], high[1], high[2]);
            return;
        }
    }
#endif
    const AABB before = *this;
    reset();
    float* lows[3] = {&min.x, &min.y, &min.z};
    float* highs[3] = {&max.x, &max.y, &max.z};
    for (int row = 0; row < 3; ++row) {
        const float x0 = before.min.x * m[row], x1 = before.max.x * m[row];
        const float y0 = before.min.y * m[4 + row], y1 = before.max.y * m[4 + row];
        const float z0 = before.min.z * m[8 + row], z1 = before.max.z * m[8 + row];
        const float t = m[12 + row];
        float low = *lows[row], high = *highs[row];
        const float lowest = ((std::min(x0, x1) + std::min(y0, y1)) + std::min(z0, z1)) + t;
        const float highest = ((std::max(x0, x1) + std::max(y0, y1)) + std::max(z0, z1)) + t;
        if (lowest == lowest && highest == highest) {
            if (lowest < low)
                low = lowest;
            if (highest > high)
                high = highest;
        } else {
            const float x0y0 = x0 + y0, x0y1 = x0 + y1, x1y0 = x1 + y0, x1y1 = x1 + y1;
            // The corners in getCorners's order: (-x, +y, +z), (-x, -y, +z), (+x, -y, +z),
            // (+x, +y, +z), (+x, +y, -z), (+x, -y, -z), (-x, -y, -z), (-x, +y, -z).
            const float values[8] = {x0y1 + z1 + t, x0y0 + z1 + t, x1y0 + z1 + t, x1y1 + z1 + t,
                                     x1y1 + z0 + t, x1y0 + z0 + t, x0y0 + z0 + t, x0y1 + z0 + t};
            for (float v : values) {
                if (v < low)
                    low = v;
                if (v > high)
                    high = v;
            }
        }
        *lows[row] = low;
        *highs[row] = high;
    }
}

// ---- [OBB] --------------------------------------------------------------------------------------

void OBB::getCorners(Vec3* dst) const
{
    for (int i = 0; i < 8; ++i)
        dst[i] = center + extentX * float(CORNER_SIGNS[i][0]) + extentY * float(CORNER_SIGNS[i][1]) +
                 extentZ * float(CORNER_SIGNS[i][2]);
}

void OBB::getInterval(const OBB& box, const Vec3& axis, float& min, float& max)
{
    Vec3 corners[8];
    box.getCorners(corners);
    const float length = axis.length();
    min = max = Vec3::dot(corners[0], axis) * length;
    for (int i = 1; i < 8; ++i) {
        const float projection = Vec3::dot(corners[i], axis) * length;
        min = std::min(min, projection);
        max = std::max(max, projection);
    }
}

Vec3 OBB::getEdgeDirection(int index) const
{
    Vec3 corners[8];
    getCorners(corners);
    Vec3 direction;
    switch (index) {
    case 0:
        direction = corners[5] - corners[6];
        break;
    case 1:
        direction = corners[7] - corners[6];
        break;
    case 2:
        direction = corners[1] - corners[6];
        break;
    default:
        return Vec3::ZERO;
    }
    direction.normalize();
    return direction;
}

Vec3 OBB::getFaceDirection(int index) const
{
    Vec3 corners[8];
    getCorners(corners);
    Vec3 normal;
    switch (index) {
    case 0:
        Vec3::cross(corners[2] - corners[1], corners[0] - corners[1], &normal);
        break;
    case 1:
        Vec3::cross(corners[5] - corners[2], corners[3] - corners[2], &normal);
        break;
    case 2:
        Vec3::cross(corners[1] - corners[2], corners[5] - corners[2], &normal);
        break;
    default:
        return Vec3::ZERO;
    }
    normal.normalize();
    return normal;
}

bool OBB::intersects(const OBB& other) const
{
    auto separates = [&](const Vec3& axis) {
        float min1, max1, min2, max2;
        getInterval(*this, axis, min1, max1);
        getInterval(other, axis, min2, max2);
        return max1 < min2 || max2 < min1;
    };
    for (int i = 0; i < 3; ++i)
        if (separates(getFaceDirection(i)))
            return false;
    for (int i = 0; i < 3; ++i)
        if (separates(other.getFaceDirection(i)))
            return false;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Vec3 axis;
            Vec3::cross(getEdgeDirection(j), other.getEdgeDirection(i), &axis);
            if (separates(axis))
                return false;
        }
    }
    return true;
}

} // namespace engine
