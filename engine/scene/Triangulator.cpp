// Ear clipping of simple polygons with holes; see Triangulator.h for the method.
//
// The ring is a doubly linked list of nodes kept in one vector (indices, not pointers, so the
// vector may grow while bridges are added). Bridges duplicate two points; the copies keep the
// index of the point they copy, so the triangles name input points only.
#include "scene/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace engine {

namespace {

struct TriangulatorNode {
    unsigned int index; // input point
    double x;
    double y;
    int prev;
    int next;
};

class TriangulatorRing {
public:
    std::vector<TriangulatorNode> nodes;

    const TriangulatorNode& at(int i) const { return nodes[static_cast<size_t>(i)]; }
    TriangulatorNode& at(int i) { return nodes[static_cast<size_t>(i)]; }

    // Twice the signed area of a, b, c: positive when they turn counter-clockwise.
    double cross(int a, int b, int c) const
    {
        const TriangulatorNode& p = at(a);
        const TriangulatorNode& q = at(b);
        const TriangulatorNode& r = at(c);
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    }

    bool samePlace(int a, int b) const { return at(a).x == at(b).x && at(a).y == at(b).y; }

    int add(unsigned int index, double x, double y)
    {
        nodes.push_back({index, x, y, -1, -1});
        return static_cast<int>(nodes.size()) - 1;
    }

    void unlink(int i)
    {
        TriangulatorNode& node = at(i);
        at(node.prev).next = node.next;
        at(node.next).prev = node.prev;
    }

    int countFrom(int start) const
    {
        int count = 0;
        int p = start;
        do {
            ++count;
            p = at(p).next;
        } while (p != start);
        return count;
    }

    // A closed ring of the points, counter-clockwise when `counterClockwise`, else clockwise;
    // -1 when fewer than three points remain once repeated and flat points are dropped.
    int makeRing(const std::vector<TriangulatorPoint>& points, unsigned int firstIndex, bool counterClockwise)
    {
        const size_t n = points.size();
        if (n < 3)
            return -1;
        double twiceArea = 0.0;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
            twiceArea += points[j].x * points[i].y - points[i].x * points[j].y;
        const bool reverse = counterClockwise ? twiceArea < 0.0 : twiceArea > 0.0;

        int first = -1;
        int last = -1;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = reverse ? n - 1 - k : k;
            const int node = add(firstIndex + static_cast<unsigned int>(i), points[i].x, points[i].y);
            if (first < 0) {
                first = node;
            } else {
                at(last).next = node;
                at(node).prev = last;
            }
            last = node;
        }
        at(last).next = first;
        at(first).prev = last;
        return filter(first);
    }

    // Drops points equal to their successor and points on the line through their neighbours:
    // either encloses no area, so the region stays the same. Returns a node of what is left, or
    // -1 when fewer than three points are left.
    int filter(int start)
    {
        int count = countFrom(start);
        int p = start;
        int end = start;
        bool again;
        do {
            again = false;
            const int prev = at(p).prev;
            const int next = at(p).next;
            if (samePlace(p, next) || cross(prev, p, next) == 0.0) {
                unlink(p);
                if (--count < 3)
                    return -1;
                p = end = prev;
                again = true;
            } else {
                p = next;
            }
        } while (again || p != end);
        return p;
    }

    // Whether direction (dx, dy) from the boundary point p of the counter-clockwise triangle
    // (a, b, c) goes into the triangle's inside.
    bool entersTriangle(int a, int b, int c, double px, double py, double dx, double dy) const
    {
        const int corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const TriangulatorNode& u = at(corners[k]);
            const TriangulatorNode& v = at(corners[(k + 1) % 3]);
            const double ex = v.x - u.x;
            const double ey = v.y - u.y;
            const bool onLine = ex * (py - u.y) - ey * (px - u.x) == 0.0;
            if (onLine && ex * dy - ey * dx <= 0.0)
                return false;
        }
        return true;
    }

    // Whether triangle (prev, ear, next) can be cut off: it turns counter-clockwise, no point of
    // the ring lies inside it, and no edge of the ring enters it from its border.
    bool isEar(int ear) const
    {
        const int a = at(ear).prev;
        const int c = at(ear).next;
        if (cross(a, ear, c) <= 0.0)
            return false;
        for (int p = at(c).next; p != a; p = at(p).next) {
            const double c1 = cross(a, ear, p);
            const double c2 = cross(ear, c, p);
            const double c3 = cross(c, a, p);
            if (c1 < 0.0 || c2 < 0.0 || c3 < 0.0)
                continue;
            if (c1 > 0.0 && c2 > 0.0 && c3 > 0.0)
                return false;
            // On the border: what matters is where the point's own edges go.
            const TriangulatorNode& node = at(p);
            for (int neighbour : {node.prev, node.next}) {
                const TriangulatorNode& other = at(neighbour);
                if (entersTriangle(a, ear, c, node.x, node.y, other.x - node.x, other.y - node.y))
                    return false;
            }
        }
        return true;
    }

    // Whether direction (dx, dy) leaves vertex v into the inside of the counter-clockwise ring.
    bool insideWedge(int v, double dx, double dy) const
    {
        const TriangulatorNode& node = at(v);
        const TriangulatorNode& prev = at(node.prev);
        const TriangulatorNode& next = at(node.next);
        const double ox = next.x - node.x, oy = next.y - node.y; // outgoing edge
        const double ix = prev.x - node.x, iy = prev.y - node.y; // incoming edge, reversed
        const double leftOfOut = ox * dy - oy * dx;
        const double rightOfIn = ix * dy - iy * dx;
        if (cross(node.prev, v, node.next) > 0.0)
            return leftOfOut > 0.0 && rightOfIn < 0.0;
        return leftOfOut > 0.0 || rightOfIn < 0.0;
    }

    // Joins the hole ring (clockwise) to the outer ring (counter-clockwise) by a bridge from the
    // hole's rightmost point. False when the hole is not inside the outline.
    bool bridge(int outer, int hole)
    {
        int m = hole;
        for (int p = at(hole).next; p != hole; p = at(p).next)
            if (at(p).x > at(m).x || (at(p).x == at(m).x && at(p).y < at(m).y))
                m = p;
        const double mx = at(m).x;
        const double my = at(m).y;

        // The nearest outline edge that a ray from m to the right meets.
        double bestX = std::numeric_limits<double>::infinity();
        int hitA = -1;
        int hitB = -1;
        int p = outer;
        do {
            const int q = at(p).next;
            const TriangulatorNode& a = at(p);
            const TriangulatorNode& b = at(q);
            if (a.y != b.y && ((a.y <= my && b.y >= my) || (b.y <= my && a.y >= my))) {
                const double x = a.x + (my - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x >= mx && x < bestX) {
                    bestX = x;
                    hitA = p;
                    hitB = q;
                }
            }
            p = q;
        } while (p != outer);
        if (hitA < 0)
            return false;

        int target;
        if (at(hitA).x == bestX && at(hitA).y == my) {
            target = hitA;
        } else if (at(hitB).x == bestX && at(hitB).y == my) {
            target = hitB;
        } else {
            target = at(hitA).x > at(hitB).x ? hitA : hitB;
            // Points inside the triangle (m, hit, target) hide the target: of those, the one
            // seen at the smallest angle from the ray is visible.
            const double tx = at(target).x, ty = at(target).y;
            const double hitPoint[2] = {bestX, my};
            double bestTan = std::numeric_limits<double>::infinity();
            double bestDist = std::numeric_limits<double>::infinity();
            int seen = -1;
            int r = outer;
            do {
                const TriangulatorNode& n = at(r);
                if (r != target && n.x >= mx) {
                    // Inside (or on) the triangle m, hit point, target, either orientation.
                    const double d1 = (hitPoint[0] - mx) * (n.y - my) - (hitPoint[1] - my) * (n.x - mx);
                    const double d2 =
                        (tx - hitPoint[0]) * (n.y - hitPoint[1]) - (ty - hitPoint[1]) * (n.x - hitPoint[0]);
                    const double d3 = (mx - tx) * (n.y - ty) - (my - ty) * (n.x - tx);
                    const bool hasNeg = d1 < 0.0 || d2 < 0.0 || d3 < 0.0;
                    const bool hasPos = d1 > 0.0 || d2 > 0.0 || d3 > 0.0;
                    const bool inside = !(hasNeg && hasPos) && !(n.x == mx && n.y == my);
                    if (inside) {
                        const double dx = n.x - mx;
                        const double dy = n.y - my;
                        const double tangent =
                            dx > 0.0 ? std::abs(dy) / dx : std::numeric_limits<double>::max();
                        const double dist = dx * dx + dy * dy;
                        if (tangent < bestTan || (tangent == bestTan && dist < bestDist)) {
                            bestTan = tangent;
                            bestDist = dist;
                            seen = r;
                        }
                    }
                }
                r = at(r).next;
            } while (r != outer);
            if (seen >= 0)
                target = seen;
        }

        // Earlier bridges may have left several nodes at the target's place: take the one whose
        // inside the bridge leaves into.
        const double bx = mx - at(target).x;
        const double by = my - at(target).y;
        if (!insideWedge(target, bx, by)) {
            int r = outer;
            do {
                if (r != target && samePlace(r, target) && insideWedge(r, bx, by)) {
                    target = r;
                    break;
                }
                r = at(r).next;
            } while (r != outer);
        }

        const TriangulatorNode mCopy = at(m);
        const TriangulatorNode tCopy = at(target);
        const int m2 = add(mCopy.index, mCopy.x, mCopy.y);
        const int t2 = add(tCopy.index, tCopy.x, tCopy.y);
        const int targetNext = at(target).next;
        const int mPrev = at(m).prev;
        at(target).next = m;
        at(m).prev = target;
        at(mPrev).next = m2;
        at(m2).prev = mPrev;
        at(m2).next = t2;
        at(t2).prev = m2;
        at(t2).next = targetNext;
        at(targetNext).prev = t2;
        return true;
    }
};

} // namespace

bool Triangulator::triangulate(const std::vector<TriangulatorPoint>& outline,
                               const std::vector<std::vector<TriangulatorPoint>>& holes,
                               std::vector<unsigned int>& triangles)
{
    size_t total = outline.size();
    for (const auto& hole : holes)
        total += hole.size();
    // Indices are unsigned ints; the ring holds two extra nodes per bridge.
    if (total > std::numeric_limits<unsigned int>::max() / 2)
        return false;

    TriangulatorRing ring;
    ring.nodes.reserve(total + 2 * holes.size());
    int outer = ring.makeRing(outline, 0, true);
    if (outer < 0)
        return false;

    // Holes by their rightmost point, rightmost first: a hole's bridge then never crosses a
    // hole still to be joined.
    struct PendingHole {
        int start;
        double maxX;
    };
    std::vector<PendingHole> pending;
    unsigned int firstIndex = static_cast<unsigned int>(outline.size());
    for (const auto& hole : holes) {
        const int start = ring.makeRing(hole, firstIndex, false);
        firstIndex += static_cast<unsigned int>(hole.size());
        if (start < 0)
            continue;
        double maxX = ring.at(start).x;
        for (int p = ring.at(start).next; p != start; p = ring.at(p).next)
            maxX = std::max(maxX, ring.at(p).x);
        pending.push_back({start, maxX});
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PendingHole& a, const PendingHole& b) { return a.maxX > b.maxX; });
    for (const PendingHole& hole : pending) {
        if (ring.bridge(outer, hole.start)) {
            outer = ring.filter(outer);
            if (outer < 0)
                return false;
        }
    }

    const size_t before = triangles.size();
    int ear = outer;
    int stop = ear;
    int remaining = ring.countFrom(ear);
    bool ok = true;
    while (remaining > 3) {
        const int prev = ring.at(ear).prev;
        const int next = ring.at(ear).next;
        if (ring.isEar(ear)) {
            triangles.push_back(ring.at(prev).index);
            triangles.push_back(ring.at(ear).index);
            triangles.push_back(ring.at(next).index);
            ring.unlink(ear);
            --remaining;
            // Cutting may leave a neighbour flat or doubled: drop such points before going on.
            const int rest = ring.filter(next);
            if (rest < 0) {
                remaining = 0;
                break;
            }
            remaining = ring.countFrom(rest);
            ear = stop = rest;
            continue;
        }
        ear = next;
        if (ear == stop) {
            // A whole turn without an ear: the ring crosses itself. Cut the first convex corner
            // anyway so that the work ends; the result is no longer exact.
            ok = false;
            int convex = -1;
            int p = ear;
            do {
                if (ring.cross(ring.at(p).prev, p, ring.at(p).next) > 0.0) {
                    convex = p;
                    break;
                }
                p = ring.at(p).next;
            } while (p != ear);
            if (convex < 0) {
                remaining = 0;
                break;
            }
            const int cp = ring.at(convex).prev;
            const int cn = ring.at(convex).next;
            triangles.push_back(ring.at(cp).index);
            triangles.push_back(ring.at(convex).index);
            triangles.push_back(ring.at(cn).index);
            ring.unlink(convex);
            const int rest = ring.filter(cn);
            if (rest < 0) {
                remaining = 0;
                break;
            }
            remaining = ring.countFrom(rest);
            ear = stop = rest;
        }
    }
    if (remaining == 3) {
        const int a = ring.at(ear).prev;
        const int c = ring.at(ear).next;
        if (ring.cross(a, ear, c) > 0.0) {
            triangles.push_back(ring.at(a).index);
            triangles.push_back(ring.at(ear).index);
            triangles.push_back(ring.at(c).index);
        }
    }
    return ok && triangles.size() > before;
}

} // namespace engine
