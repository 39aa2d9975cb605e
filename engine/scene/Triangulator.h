// Triangulation of simple polygons with holes, for the meshes traced around sprite images.
//
// Ear clipping: every hole is first joined to the outline by a bridge (a pair of coincident edges
// from the hole's rightmost point to an outline point it can see), which turns outline and holes
// into one weakly simple ring; ears are then cut off that ring until three points remain. Points
// that repeat their neighbour or lie on the line through both neighbours are dropped first, as
// they enclose no area; rings that touch themselves at a point (an outline pinched to one vertex,
// a hole touching another) are handled by looking at the edges leaving such a point before an
// ear that reaches it is cut.
#pragma once

#include <vector>

namespace engine {

struct TriangulatorPoint {
    double x = 0.0;
    double y = 0.0;
};

class Triangulator {
public:
    // Appends to `triangles` one counter-clockwise triple of point indices per triangle. Indices
    // count the outline's points first and then each hole's in order, as if all were one list.
    // Either orientation is accepted for the outline and the holes. The triangles cover the
    // outline's area less the holes' exactly. A hole that lies outside the outline is ignored.
    //
    // False when no triangle could be made (fewer than three distinct points, or every point on
    // one line), or when the input crosses itself so that no ear could be found: the triangles
    // found up to then are kept.
    static bool triangulate(const std::vector<TriangulatorPoint>& outline,
                            const std::vector<std::vector<TriangulatorPoint>>& holes,
                            std::vector<unsigned int>& triangles);
};

} // namespace engine
