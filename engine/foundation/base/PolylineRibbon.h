// Ribbon vertices for a polyline: two vertices per point, one on each side at half the stroke,
// laid out for a triangle strip. The motion streak rebuilds its trail with these every frame.
// Pure functions over caller-owned arrays; nothing is allocated or kept.
#pragma once

#include "foundation/math/Vec2.h"

namespace engine {

// Writes vertices[2i] and vertices[2i + 1] for the points start .. start + count - 1 of
// `points`, then swaps the pair of any point whose quad with the previous pair would be twisted,
// from the pair before `start` on. `points` must hold start + count points and `vertices` twice
// as many. Nothing is written when start + count is below 2.
void vertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int start,
                         unsigned int count);

// Where the line through C and D crosses the segment A-B, as the fraction *T of A-B. False, with
// *T untouched, when A equals B, C equals D or the lines are parallel.
bool vertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                         float* T);

} // namespace engine
