// Ribbon vertices for a polyline: side offsets per point and the untwisting of crossed quads.
#include "foundation/base/PolylineRibbon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec2 ribbonPerpendicular(const Vec2& v)
{
    return Vec2(-v.y, v.x);
}

// The unit direction along which point i's two vertices are spread.
Vec2 ribbonDirection(const Vec2* points, unsigned int i, unsigned int last)
{
    const Vec2& p = points[i];
    if (i == 0)
        return ribbonPerpendicular((p - points[1]).getNormalized());
    if (i == last)
        return ribbonPerpendicular((points[i - 1] - p).getNormalized());

    const Vec2 toNext = (points[i + 1] - p).getNormalized();
    const Vec2 toPrevious = (points[i - 1] - p).getNormalized();
    // Rounding can push the dot product of two unit vectors just past +-1, where acos has no
    // answer; the clamped value picks the branch the true angle belongs to.
    const float cosine = std::max(-1.0f, std::min(1.0f, toNext.dot(toPrevious)));
    const float angle = std::acos(cosine);
    const Vec2 bisector = (toNext + toPrevious) * 0.5f;
    if (angle < 1.2217305f) // 70 degrees: a sharp turn spreads across the bisector
        return ribbonPerpendicular(bisector.getNormalized());
    if (angle < 2.9670596f) // 170 degrees: a wide turn spreads along it
        return bisector.getNormalized();
    // Nearly straight: the bisector is too short to trust, the chord is not.
    return ribbonPerpendicular((points[i + 1] - points[i - 1]).getNormalized());
}

} // namespace

void vertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int start,
                         unsigned int count)
{
    const unsigned int n = start + count;
    if (n < 2)
        return;
    const float half = stroke * 0.5f;

    for (unsigned int i = start; i < n; ++i) {
        const Vec2 offset = ribbonDirection(points, i, n - 1) * half;
        vertices[2 * i] = points[i] + offset;
        vertices[2 * i + 1] = points[i] - offset;
    }

    // Each check reads the pair before it as already corrected, so a swap carries down the strip.
    for (unsigned int j = start > 0 ? start - 1 : 0; j < n - 1; ++j) {
        const Vec2 p1 = vertices[2 * j];
        const Vec2 p2 = vertices[2 * j + 1];
        const Vec2 p3 = vertices[2 * j + 2];
        const Vec2 p4 = vertices[2 * j + 3];
        float t = 0.0f;
        const bool crosses = vertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &t);
        if (!crosses || t < 0.0f || t > 1.0f) {
            vertices[2 * j + 2] = p4;
            vertices[2 * j + 3] = p3;
        }
    }
}

bool vertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                         float* T)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;

    // Move A to the origin and turn A-B onto the x axis: the crossing is then where C-D meets y 0.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;
    const float distAB = std::sqrt(Bx * Bx + By * By);
    const float cosine = Bx / distAB;
    const float sine = By / distAB;

    float rotated = Cx * cosine + Cy * sine;
    Cy = Cy * cosine - Cx * sine;
    Cx = rotated;
    rotated = Dx * cosine + Dy * sine;
    Dy = Dy * cosine - Dx * sine;
    Dx = rotated;

    if (Cy == Dy)
        return false;

    *T = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
    return true;
}

} // namespace engine
