// engine::Ray, engine::Plane and engine::Frustum: ray intersections with both boxes, the side of a
// plane a point lies on, and the frustum's planes from a camera with its culling test.
//
// Sections: [Ray] [Plane] [Frustum]
#include "scene/Ray.h"

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scene/Camera.h"

namespace engine {

// ---- [Ray] --------------------------------------------------------------------------------------

void Ray::set(const Vec3& rayOrigin, const Vec3& rayDirection)
{
    origin = rayOrigin;
    direction = rayDirection;
    direction.normalize();
}

void Ray::transform(const Mat4& matrix)
{
    matrix.transformPoint(&origin);
    matrix.transformVector(&direction);
    direction.normalize();
}

bool Ray::intersects(const AABB& box, float* distance) const
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};

    if (o[0] > lo[0] && o[0] < hi[0] && o[1] > lo[1] && o[1] < hi[1] && o[2] > lo[2] && o[2] < hi[2])
        return true;

    float best = 0.0f;
    bool hit = false;
    // Faces in the order min x, max x, min y, max y, min z, max z; a face is tried only when the
    // origin is on or outside it and the direction points into the box.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float face = side == 0 ? lo[axis] : hi[axis];
            const bool facing =
                side == 0 ? (o[axis] <= face && d[axis] > 0.0f) : (o[axis] >= face && d[axis] < 0.0f);
            if (!facing)
                continue;
            const float t = (face - o[axis]) / d[axis];
            if (t < 0.0f)
                continue;
            bool within = true;
            for (int other = 0; other < 3 && within; ++other) {
                if (other == axis)
                    continue;
                const float p = o[other] + d[other] * t;
                within = p >= lo[other] && p <= hi[other];
            }
            if (!within)
                continue;
            if (!hit || t < best)
                best = t;
            hit = true;
        }
    }
    if (distance)
        *distance = best;
    return hit;
}

bool Ray::intersects(const OBB& box, float* distance) const
{
    const AABB local(-box.extents, box.extents);
    Mat4 frame;
    frame.m[0] = box.xAxis.x;
    frame.m[1] = box.xAxis.y;
    frame.m[2] = box.xAxis.z;
    frame.m[3] = 0.0f;
    frame.m[4] = box.yAxis.x;
    frame.m[5] = box.yAxis.y;
    frame.m[6] = box.yAxis.z;
    frame.m[7] = 0.0f;
    frame.m[8] = box.zAxis.x;
    frame.m[9] = box.zAxis.y;
    frame.m[10] = box.zAxis.z;
    frame.m[11] = 0.0f;
    frame.m[12] = box.center.x;
    frame.m[13] = box.center.y;
    frame.m[14] = box.center.z;
    frame.m[15] = 1.0f;

    Ray inFrame;
    inFrame.origin = origin;
    inFrame.direction = direction;
    inFrame.transform(frame.getInversed());
    return inFrame.intersects(local, distance);
}

// ---- [Plane] ------------------------------------------------------------------------------------

void Plane::initPlane(const Vec3& planeNormal, float planeDist)
{
    const float length = planeNormal.length();
    normal = planeNormal / length;
    dist = planeDist / length;
}

Plane::PointSide Plane::getSide(const Vec3& point) const
{
    const float v = Vec3::dot(normal, point) - dist;
    if (v > 0.0f)
        return PointSide::FRONT_PLANE;
    if (v < 0.0f)
        return PointSide::BEHIND_PLANE;
    return PointSide::IN_PLANE;
}

// ---- [Frustum] ----------------------------------------------------------------------------------

bool Frustum::initFrustum(const Camera* camera)
{
    initialized = true;
    createPlane(camera);
    return true;
}

void Frustum::createPlane(const Camera* camera)
{
    const float* m = camera->getViewProjectionMatrix().m;
    auto row = [m](int r) { return Vec4(m[r], m[4 + r], m[8 + r], m[12 + r]); };
    const Vec4 w = row(3);
    for (int i = 0; i < 6; ++i) {
        const Vec4 r = row(i / 2);
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        const Vec4 v(w.x + sign * r.x, w.y + sign * r.y, w.z + sign * r.z, w.w + sign * r.w);
        planes[i].initPlane(Vec3(-v.x, -v.y, -v.z), v.w);
    }
}

#if defined(__SSE2__)
namespace {

// The box's corners in lanes: each coordinate of min and of max in all four.
struct BoxLanes {
    explicit BoxLanes(const AABB& box)
        : minX(_mm_set1_ps(box.min.x)), minY(_mm_set1_ps(box.min.y)), minZ(_mm_set1_ps(box.min.z)),
          maxX(_mm_set1_ps(box.max.x)), maxY(_mm_set1_ps(box.max.y)), maxZ(_mm_set1_ps(box.max.z))
    {
    }
    __m128 minX, minY, minZ, maxX, maxY, maxZ;
};

// Whether the box's corner furthest against any of four planes (a lane each: normal x, y, z and
// dist) is in front of it, by the same choice of corner and the same sums as getSide.
inline bool boxInFrontOfAny(__m128 nx, __m128 ny, __m128 nz, __m128 dist, const BoxLanes& box)
{
    const __m128 zero = _mm_setzero_ps();
    auto corner = [zero](__m128 n, __m128 low, __m128 high) {
        const __m128 negative = _mm_cmplt_ps(n, zero);
        return _mm_or_ps(_mm_and_ps(negative, high), _mm_andnot_ps(negative, low));
    };
    const __m128 x = corner(nx, box.minX, box.maxX);
    const __m128 y = corner(ny, box.minY, box.maxY);
    const __m128 z = corner(nz, box.minZ, box.maxZ);
    const __m128 v =
        _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, x), _mm_mul_ps(ny, y)), _mm_mul_ps(nz, z)), dist);
    return _mm_movemask_ps(_mm_cmpgt_ps(v, zero)) != 0;
}

} // namespace
#endif

bool Frustum::isOutOfFrustum(const AABB& box) const
{
    if (!initialized)
        return false;
#if defined(__SSE2__)
    // A plane is four floats, its normal then its distance: four planes load as the rows of a
    // matrix whose columns are then the lanes boxInFrontOfAny takes.
    static_assert(sizeof(Plane) == 4 * sizeof(float) && offsetof(Plane, dist) == 3 * sizeof(float),
                  "a plane is its normal and its distance");
    __m128 p0 = _mm_loadu_ps(&planes[0].normal.x), p1 = _mm_loadu_ps(&planes[1].normal.x);
    __m128 p2 = _mm_loadu_ps(&planes[2].normal.x), p3 = _mm_loadu_ps(&planes[3].normal.x);
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    const BoxLanes lanes(box);
    if (boxInFrontOfAny(p0, p1, p2, p3, lanes))
        return true;
    if (!clipZ)
        return false;
    // Near and far, each in two lanes.
    __m128 p4 = _mm_loadu_ps(&planes[4].normal.x), p5 = _mm_loadu_ps(&planes[5].normal.x);
    __m128 p6 = p4, p7 = p5;
    _MM_TRANSPOSE4_PS(p4, p5, p6, p7);
    return boxInFrontOfAny(p4, p5, p6, p7, lanes);
#else
    const int tested = clipZ ? 6 : 4;
    for (int i = 0; i < tested; ++i) {
        const Vec3& n = planes[i].normal;
        const Vec3 corner(n.x < 0.0f ? box.max.x : box.min.x, n.y < 0.0f ? box.max.y : box.min.y,
                          n.z < 0.0f ? box.max.z : box.min.z);
        if (planes[i].getSide(corner) == Plane::PointSide::FRONT_PLANE)
            return true;
    }
    return false;
#endif
}

} // namespace engine
