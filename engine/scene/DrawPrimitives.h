// DrawPrimitives: immediate drawing of points, lines and polylines in one flat colour, with the
// GL state and the director's matrices current at the call. Nothing is kept: each call is one
// draw call, so these are only meaningful inside a render callback (debug outlines). Main (GL)
// thread only; the colour and point size persist between calls.
#pragma once

#include <cstdint>

#include "foundation/math/Vec2.h"

namespace engine {
namespace DrawPrimitives {

// Fetches the flat-colour program once; every drawing call does this first.
void lazyInit();
// Lets go of the program; the next drawing call fetches it again.
void free();

void setDrawColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// In points: multiplied by the director's content scale factor.
void setPointSize(float pointSize);

void drawPoint(const Vec2& point);
void drawLine(const Vec2& origin, const Vec2& destination);
// A line loop when closePolygon is set, otherwise a line strip; `vertices` are read in place.
void drawPoly(const Vec2* vertices, unsigned int numOfVertices, bool closePolygon);

} // namespace DrawPrimitives
} // namespace engine
