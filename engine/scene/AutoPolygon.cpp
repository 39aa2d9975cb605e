// PolygonInfo's ownership of its mesh, and AutoPolygon's pipeline: trace (marching squares), reduce
// (Ramer-Douglas-Peucker), expand and clip (Clipper), triangulate (ear clipping) and texture
// coordinates.
#include "scene/AutoPolygon.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "platform/Image.h"
#include "scene/Triangulator.h"

namespace engine {

namespace {

// Shared by every PolygonInfo that views a quad; never written through.
unsigned short s_autoPolygonQuadIndices[6] = {0, 1, 2, 3, 2, 1};

// Pixels per point. The constructor reads it once into _scaleFactor, so one AutoPolygon converts
// with the same factor in all its steps.
float autoPolygonScaleFactor()
{
    return FrameServices::getContentScaleFactor();
}

} // namespace

// ---- [PolygonInfo] ------------------------------------------------------------------------------

PolygonInfo::PolygonInfo() = default;

// Leaves the work to assignment, which first releases what this object owns, so the members need
// their default values by then.
PolygonInfo::PolygonInfo(const PolygonInfo& other)
{
    *this = other;
}

// Deep copy: the result owns its arrays even when the source only views a quad or someone else's
// mesh, so it may outlive them.
PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other)
{
    // Without this test, self-assignment would free the arrays it is about to copy.
    if (this == &other)
        return *this;
    releaseVertsAndIndices();
    filename = other.filename;
    rect = other.rect;
    isVertsOwner = true;
    // releaseVertsAndIndices leaves the counts alone, so they are cleared here in case nothing is
    // copied below.
    triangles = TriangleMesh();
    const int vertCount = std::max(other.triangles.vertCount, 0);
    const int indexCount = std::max(other.triangles.indexCount, 0);
    if (vertCount > 0 && other.triangles.verts) {
        triangles.verts = new (std::nothrow) PosColorTexVertex[static_cast<size_t>(vertCount)];
        if (triangles.verts) {
            std::memcpy(static_cast<void*>(triangles.verts), other.triangles.verts,
                        sizeof(PosColorTexVertex) * static_cast<size_t>(vertCount));
            triangles.vertCount = vertCount;
        }
    }
    if (indexCount > 0 && other.triangles.indices && triangles.verts) {
        triangles.indices = new (std::nothrow) unsigned short[static_cast<size_t>(indexCount)];
        if (triangles.indices) {
            std::memcpy(triangles.indices, other.triangles.indices,
                        sizeof(unsigned short) * static_cast<size_t>(indexCount));
            triangles.indexCount = indexCount;
        }
    }
    // Also reached when the source has vertices but no indices, or has no mesh at all: both end as
    // an empty mesh.
    if (!triangles.indices) {
        // Allocation failed: an empty mesh rather than one whose indices are missing.
        delete[] triangles.verts;
        triangles = TriangleMesh();
    }
    return *this;
}

PolygonInfo::~PolygonInfo()
{
    releaseVertsAndIndices();
}

// Views the quad's four vertices as an array and draws them as triangles 0-1-2 and 3-2-1. Nothing
// is copied, so the quad must outlive this view, and later changes to it show through.
void PolygonInfo::setQuad(VertexQuad* quad)
{
    // Must run while isVertsOwner still describes the old arrays: clearing the flag first would
    // leak arrays this object owns.
    releaseVertsAndIndices();
    isVertsOwner = false;
    triangles.verts = reinterpret_cast<PosColorTexVertex*>(quad);
    triangles.indices = s_autoPolygonQuadIndices;
    triangles.vertCount = 4;
    triangles.indexCount = 6;
}

// Borrows the arrays: the caller keeps ownership and must keep them alive while this object uses
// them. Use adoptTriangles to hand them over.
void PolygonInfo::setTriangles(const TriangleMesh& other)
{
    releaseVertsAndIndices();
    isVertsOwner = false;
    triangles = other;
}

// Takes over both arrays, which must come from new[] because they are freed with delete[]. The
// caller must not free them afterwards.
void PolygonInfo::adoptTriangles(const TriangleMesh& other)
{
    // Runs before the flag is set, or a borrowed quad and the shared index table would be passed
    // to delete[].
    releaseVertsAndIndices();
    isVertsOwner = true;
    triangles = other;
}

void PolygonInfo::releaseVertsAndIndices()
{
    // Borrowed arrays are left untouched, pointers included. Callers that go on using the object
    // overwrite triangles right after.
    if (!isVertsOwner)
        return;
    delete[] triangles.verts;
    triangles.verts = nullptr;
    delete[] triangles.indices;
    triangles.indices = nullptr;
}

unsigned int PolygonInfo::getVertCount() const
{
    return static_cast<unsigned int>(triangles.vertCount);
}

unsigned int PolygonInfo::getTrianglesCount() const
{
    return static_cast<unsigned int>(triangles.indexCount / 3);
}

// Sums signed triangle areas in the units of the vertices. Corners (0,0), (4,0), (0,3) give 4 * 3
// / 2 = 6, and the opposite winding gives -6, so triangles of mixed winding cancel out.
float PolygonInfo::getArea() const
{
    float area = 0.0f;
    const PosColorTexVertex* verts = triangles.verts;
    const unsigned short* indices = triangles.indices;
    if (!verts || !indices)
        return 0.0f;
    for (int i = 0; i + 2 < triangles.indexCount; i += 3) {
        // A triangle naming a vertex beyond the array is skipped rather than read. The loop
        // condition likewise ignores an incomplete last triple.
        if (indices[i] >= triangles.vertCount || indices[i + 1] >= triangles.vertCount ||
            indices[i + 2] >= triangles.vertCount)
            continue;
        const Vec3& a = verts[indices[i]].vertices;
        const Vec3& b = verts[indices[i + 1]].vertices;
        const Vec3& c = verts[indices[i + 2]].vertices;
        area += (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y)) / 2.0f;
    }
    return area;
}

// ---- [AutoPolygon] ------------------------------------------------------------------------------

AutoPolygon::AutoPolygon(const std::string& filename) : _filename(filename)
{
    _scaleFactor = autoPolygonScaleFactor();
    _image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!_image)
        return;
    _image->initWithImageFile(filename);
    const int width = std::max(_image->getWidth(), 0);
    const int height = std::max(_image->getHeight(), 0);
    // The alpha test reads four bytes per pixel: other layouts would be read past their end.
    const int64_t needed = static_cast<int64_t>(width) * height * 4;
    if (!_image->getData() || _image->getDataLen() < needed) {
        if (width > 0 && height > 0)
            engine::log("AUTOPOLYGON: %s is not an RGBA8888 image, no outline is traced", filename.c_str());
        return;
    }
    // Points into _image's buffer, so _image has to be kept as long as this object. It is set only
    // after the size check, and trace takes a null _data to mean that there are no pixels to scan.
    _data = _image->getData();
    _width = static_cast<unsigned int>(width);
    _height = static_cast<unsigned int>(height);
}

AutoPolygon::~AutoPolygon() = default;

unsigned char AutoPolygon::getAlphaByIndex(unsigned int index)
{
    return _data[static_cast<size_t>(index) * 4 + 3];
}

// Truncates the position to a whole pixel. Neither the position nor _data is checked, so callers
// must stay inside the image. With a width of 100, (3, 2) reads byte (2 * 100 + 3) * 4 + 3 = 815.
unsigned char AutoPolygon::getAlphaByPos(const Vec2& pos)
{
    return _data[(static_cast<size_t>(pos.y) * _width + static_cast<size_t>(pos.x)) * 4 + 3];
}

// Turns a rect in points into image pixels; Rect::ZERO selects the whole image. At scale 2 in a
// 128 x 128 image, (10, 10, 100, 50) becomes (20, 20, 200, 100) and is cut to (20, 20, 108, 100).
Rect AutoPolygon::getRealRect(const Rect& rect)
{
    Rect real;
    if (rect.equals(Rect::ZERO)) {
        real = Rect(0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height));
    } else {
        real = Rect(rect.origin.x * _scaleFactor, rect.origin.y * _scaleFactor,
                    rect.size.width * _scaleFactor, rect.size.height * _scaleFactor);
    }
    // Pixels outside the image do not exist: the rect is cut to it, each edge tested while still a
    // float (an edge past the image, infinite or NaN lies on the image's own).
    auto cut = [](float edge, float side) { return edge > 0.0f ? std::min(edge, side) : 0.0f; };
    const auto width = static_cast<float>(_width);
    const auto height = static_cast<float>(_height);
    // Both far edges are taken before the origin is cut. Afterwards the sum would use the moved
    // origin and shift the edge.
    const float right = cut(real.origin.x + real.size.width, width);
    const float top = cut(real.origin.y + real.size.height, height);
    real.origin.x = cut(real.origin.x, width);
    real.origin.y = cut(real.origin.y, height);
    real.size.width = std::max(right - real.origin.x, 0.0f);
    real.size.height = std::max(top - real.origin.y, 0.0f);
    return real;
}

// Scans row by row from the top and returns the corner below and left of the first solid pixel,
// where marchSquare can start: the pixel at its upper right is solid and the one at its upper left
// is not. If none is found, the result lies past the rect's far corner, where getSquareValue gives
// 0.
Vec2 AutoPolygon::findFirstNoneTransparentPixel(const Rect& rect, float threshold)
{
    Vec2 i;
    for (i.y = rect.origin.y; i.y < rect.origin.y + rect.size.height; i.y++) {
        for (i.x = rect.origin.x; i.x < rect.origin.x + rect.size.width; i.x++) {
            if (getAlphaByPos(i) > threshold)
                return Vec2(i.x, i.y + 1.0f);
        }
    }
    return i;
}

// Describes the four pixels that meet at corner (x, y) as a sum: upper left 1, upper right 2,
// lower left 4, lower right 8. For example, 3 means that both pixels above are solid and both
// below are empty. 0 and 15 mean that no edge passes through the corner.
unsigned int AutoPolygon::getSquareValue(unsigned int x, unsigned int y, const Rect& rect, float threshold)
{
    // The rect less its last column and row; its edges count as inside. x - 1 at x = 0 wraps to
    // far outside, which is meant.
    const double minX = rect.origin.x;
    const double minY = rect.origin.y;
    const double maxX = rect.origin.x + rect.size.width - 2.0;
    const double maxY = rect.origin.y + rect.size.height - 2.0;
    auto solid = [&](unsigned int px, unsigned int py) {
        if (px < minX || px > maxX || py < minY || py > maxY || px >= _width || py >= _height)
            return false;
        // Strictly greater, so a threshold of 0 counts a pixel with alpha 1 as solid.
        return getAlphaByIndex(px + py * _width) > threshold;
    };
    unsigned int value = 0;
    if (solid(x - 1, y - 1))
        value += 1;
    if (solid(x, y - 1))
        value += 2;
    if (solid(x - 1, y))
        value += 4;
    if (solid(x, y))
        value += 8;
    return value;
}

// Walks pixel corners along the edge until it is back at the start. A lone solid pixel (3, 2) is
// entered at (3, 3) with value 2 and goes right, then 1 goes up, 4 goes left and 8 goes down,
// closing after four points.
std::vector<Vec2> AutoPolygon::marchSquare(const Rect& rect, const Vec2& start, float threshold)
{
    int stepx = 0;
    int stepy = 0;
    int prevx = 0;
    int prevy = 0;
    const auto startx = static_cast<unsigned int>(start.x);
    const auto starty = static_cast<unsigned int>(start.y);
    unsigned int curx = startx;
    unsigned int cury = starty;
    std::vector<unsigned int> case9s;
    std::vector<unsigned int> case6s;
    std::vector<Vec2> points;
    // Every corner is passed at most a few times on a closed walk; more means the walk is lost.
    const uint64_t maxSteps = (static_cast<uint64_t>(_width) + 2) * (static_cast<uint64_t>(_height) + 2) * 4;
    uint64_t steps = 0;
    auto eraseIndex = [](std::vector<unsigned int>& list, unsigned int index) {
        auto it = std::find(list.begin(), list.end(), index);
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    };
    do {
        const unsigned int sv = getSquareValue(curx, cury, rect, threshold);
        switch (sv) {
        case 1:
        case 5:
        case 13:
            stepx = 0;
            stepy = -1;
            break;
        case 2:
        case 3:
        case 7:
            stepx = 1;
            stepy = 0;
            break;
        case 4:
        case 12:
        case 14:
            stepx = -1;
            stepy = 0;
            break;
        case 8:
        case 10:
        case 11:
            stepx = 0;
            stepy = 1;
            break;
        // Two solid pixels touch only diagonally here, so the corner is passed twice and the value
        // alone cannot tell the way. The first visit goes up and notes the corner; the second
        // finds the note and goes down.
        case 9: {
            const unsigned int i = curx + cury * _width;
            stepx = 0;
            if (eraseIndex(case9s, i)) {
                stepy = 1;
            } else {
                case9s.push_back(i);
                stepy = -1;
            }
            break;
        }
        // The other diagonal, handled the same way: right on the first visit, left on the second.
        case 6: {
            const unsigned int i = curx + cury * _width;
            stepy = 0;
            if (eraseIndex(case6s, i)) {
                stepx = -1;
            } else {
                case6s.push_back(i);
                stepx = 1;
            }
            break;
        }
        // For 0 and 15 the previous step is kept. On the very first corner that step is zero, so
        // the walk ends at once with a single point, which reduce rejects.
        default:
            break;
        }
        curx += static_cast<unsigned int>(stepx);
        cury += static_cast<unsigned int>(stepy);
        // Converts to points measured from the rect's lower left, with y pointing up. For a rect
        // at (10, 20) sized 40 x 30 and scale 2, corner (14, 30) becomes (2, 10). calculateUV
        // reverses this, so the two must change together.
        const Vec2 point((static_cast<float>(curx) - rect.origin.x) / _scaleFactor,
                         (rect.origin.y + rect.size.height - static_cast<float>(cury)) / _scaleFactor);
        // A straight run keeps only its end: five steps to the right leave one point, not five.
        if (stepx == prevx && stepy == prevy && !points.empty())
            points.back() = point;
        else
            points.push_back(point);
        prevx = stepx;
        prevy = stepy;
        ENGINE_FAIL_IF(++steps > maxSteps, {}, "AUTOPOLYGON: the outline of %s does not close",
                       _filename.c_str());
    } while (curx != startx || cury != starty);
    return points;
}

std::vector<Vec2> AutoPolygon::trace(const Rect& rect, float threshold)
{
    // Skips the pixel scan, which would read through a null _data. marchSquare then finds nothing
    // solid and returns one point, so the later steps end in an empty mesh.
    if (!_data || rect.size.width <= 0.0f || rect.size.height <= 0.0f)
        return marchSquare(rect, rect.origin, threshold);
    const Vec2 first = findFirstNoneTransparentPixel(rect, threshold);
    return marchSquare(rect, first, threshold);
}

// Distance from i to the line through start and end, not to the segment between them. A vertical
// line is handled first because its slope would divide by zero. For (4, 0) and the line from (0,
// 0) to (4, 4) the result is 4 / sqrt(2), about 2.83.
float AutoPolygon::perpendicularDistance(const Vec2& i, const Vec2& start, const Vec2& end)
{
    if (start.x == end.x)
        return std::fabs(i.x - end.x);
    if (start.y == end.y)
        return std::fabs(i.y - end.y);
    const float slope = (end.y - start.y) / (end.x - start.x);
    const float intercept = start.y - slope * start.x;
    return std::fabs(slope * i.x - i.y + intercept) / std::sqrt(slope * slope + 1.0f);
}

std::vector<Vec2> AutoPolygon::rdp(const std::vector<Vec2>& v, float optimization)
{
    if (v.size() < 3)
        return v;
    // The recursion made iterative: the kept points are the ends and every split point, in order.
    std::vector<bool> keep(v.size(), false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<size_t, size_t>> ranges{{0, v.size() - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        // Neighbouring points have nothing between them to test.
        if (last - first < 2)
            continue;
        size_t index = first;
        float dist = 0.0f;
        for (size_t i = first + 1; i < last; ++i) {
            const float d = perpendicularDistance(v[i], v[first], v[last]);
            if (d > dist) {
                dist = d;
                index = i;
            }
        }
        // The farthest point splits the range only when it lies beyond the tolerance; otherwise
        // all points between the ends are dropped. At tolerance 0, points exactly on the line
        // still go.
        if (dist > optimization) {
            keep[index] = true;
            ranges.push_back({first, index});
            ranges.push_back({index, last});
        }
    }
    // Ranges are handled in stack order, so the result is gathered from the flags in a second pass
    // that keeps the outline's order.
    std::vector<Vec2> result;
    for (size_t i = 0; i < v.size(); ++i)
        if (keep[i])
            result.push_back(v[i]);
    return result;
}

// Simplifies the outline with a tolerance in points. Fewer than 3 points give an empty result,
// which the later steps pass on as an empty mesh; 3 to 8 points come back unchanged.
std::vector<Vec2> AutoPolygon::reduce(const std::vector<Vec2>& points, const Rect& rect, float epsilon)
{
    const size_t size = points.size();
    ENGINE_FAIL_IF(size < 3, {},
                   "AUTOPOLYGON: cannot reduce points for %s that has less than 3 points in input, e: %f",
                   _filename.c_str(), static_cast<double>(epsilon));
    ENGINE_FAIL_IF(size < 9, points, "AUTOPOLYGON: cannot reduce points for %s e: %f", _filename.c_str(),
                   static_cast<double>(epsilon));
    // The tolerance is capped at half the rect's shorter side: 64 x 32 pixels at scale 2 allow at
    // most 8 points.
    const float maxEp = std::min(rect.size.width, rect.size.height) / _scaleFactor / 2.0f;
    const float ep = maxEp >= 0.0f ? std::clamp(epsilon, 0.0f, maxEp) : std::clamp(epsilon, maxEp, 0.0f);
    std::vector<Vec2> result = rdp(points, ep);
    const Vec2 last = result.back();
    // rdp always keeps both ends, so the seam of the closed outline is not simplified by it. With
    // ep 2, a last point (5, 10.5) and a first point (5, 10) are 0.5 apart, under the limit of 1,
    // and merge into (5, 10.5).
    if (last.y > result.front().y && last.distance(result.front()) < ep * 0.5f) {
        result.front().y = last.y;
        result.pop_back();
    }
    return result;
}

std::vector<Vec2> AutoPolygon::expand(const std::vector<Vec2>& points, const Rect& rect, float epsilon)
{
    ENGINE_FAIL_IF(points.size() < 3, {},
                   "AUTOPOLYGON: cannot expand points for %s with less than 3 points, e: %f",
                   _filename.c_str(), static_cast<double>(epsilon));
    try {
        ClipperLib::Path subject;
        // Clipper works on integers, so coordinates are scaled by 10 and cut to one decimal: 12.37
        // becomes 123. The offset and the clip rect use the same factor, and the result is divided
        // by it again.
        for (const Vec2& pt : points)
            subject << ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(pt.x * 10),
                                            static_cast<ClipperLib::cInt>(pt.y * 10));
        ClipperLib::ClipperOffset offset(2.0, 0.25);
        offset.AddPath(subject, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree grown;
        // The outline is clipped to the rect afterwards: growing it further than the rect reaches
        // changes nothing, and a larger (or infinite) offset would overflow the library's integers.
        const double reach = static_cast<double>(rect.size.width) + rect.size.height;
        offset.Execute(grown, std::clamp(static_cast<double>(epsilon), -reach, reach) * 10.0);

        // The tree may hold holes as well as outer contours. Only the first outer one is used,
        // since the mesh is built from a single outline.
        ClipperLib::PolyNode* contour = grown.GetFirst();
        while (contour && contour->IsHole())
            contour = contour->GetNext();
        ENGINE_FAIL_IF(!contour, points, "AUTOPOLYGON: Clipper failed to expand the points");

        const auto w = static_cast<ClipperLib::cInt>(rect.size.width / _scaleFactor * 10);
        const auto h = static_cast<ClipperLib::cInt>(rect.size.height / _scaleFactor * 10);
        ClipperLib::Path clip;
        // The outline is relative to the rect, so the clip area starts at (0, 0) and not at the
        // rect's origin.
        clip << ClipperLib::IntPoint(0, 0) << ClipperLib::IntPoint(w, 0) << ClipperLib::IntPoint(w, h)
             << ClipperLib::IntPoint(0, h);
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPath(contour->Contour, ClipperLib::ptSubject, true);
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree clipped;
        clipper.Execute(ClipperLib::ctIntersection, clipped, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);

        // If clipping splits the outline into several pieces, only the first outer piece goes on.
        ClipperLib::PolyNode* inside = clipped.GetFirst();
        while (inside && inside->IsHole())
            inside = inside->GetNext();
        ENGINE_FAIL_IF(!inside, {}, "AUTOPOLYGON: nothing of the outline of %s is left inside its rect",
                       _filename.c_str());
        std::vector<Vec2> result;
        result.reserve(inside->Contour.size());
        for (const ClipperLib::IntPoint& pt : inside->Contour)
            result.emplace_back(static_cast<float>(pt.X) / 10.0f, static_cast<float>(pt.Y) / 10.0f);
        return result;
    } catch (const std::exception& e) {
        engine::log("AUTOPOLYGON: Clipper failed to expand the points of %s: %s", _filename.c_str(),
                    e.what());
        return {};
    }
}

// Builds a mesh from the outline in arrays made with new[], which the caller must free or hand to
// adoptTriangles. Too few or too many points, or a failed allocation, give an empty mesh.
TriangleMesh AutoPolygon::triangulate(const std::vector<Vec2>& points)
{
    ENGINE_FAIL_IF(points.size() < 3, TriangleMesh(),
                   "AUTOPOLYGON: cannot triangulate %s with less than 3 points", _filename.c_str());
    // Vertex numbers are 16-bit.
    ENGINE_FAIL_IF(points.size() > std::numeric_limits<unsigned short>::max(), TriangleMesh(),
                   "AUTOPOLYGON: cannot triangulate %s with %zu points, more than a mesh holds",
                   _filename.c_str(), points.size());
    std::vector<TriangulatorPoint> outline;
    outline.reserve(points.size());
    for (const Vec2& pt : points)
        outline.push_back({static_cast<double>(pt.x), static_cast<double>(pt.y)});
    std::vector<unsigned int> corners;
    Triangulator::triangulate(outline, {}, corners);

    auto* verts = new (std::nothrow) PosColorTexVertex[points.size()];
    auto* indices = new (std::nothrow) unsigned short[std::max<size_t>(corners.size(), 1)];
    if (!verts || !indices) {
        delete[] verts;
        delete[] indices;
        return TriangleMesh();
    }
    int vdx = 0;
    int idx = 0;
    for (unsigned int corner : corners) {
        const Vec3 v3(points[corner].x, points[corner].y, 0.0f);
        int found = -1;
        // Corners at the same position share a vertex, numbered by first use: corners 3, 0, 1
        // become indices 0, 1, 2. Each new vertex has a position of its own among the points, so
        // verts cannot overflow.
        for (int j = 0; j < vdx; ++j) {
            if (verts[j].vertices == v3) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            verts[vdx] = {v3, Color4B::WHITE, {0.0f, 0.0f}};
            found = vdx++;
        }
        indices[idx++] = static_cast<unsigned short>(found);
    }
    TriangleMesh mesh;
    mesh.verts = verts;
    mesh.indices = indices;
    mesh.vertCount = vdx;
    mesh.indexCount = idx;
    return mesh;
}

// Turns mesh positions back into image pixels and divides by the whole image's size, not the
// rect's. The subtraction flips y again: with a rect at y 20, height 30 and scale 2, a vertex at y
// 10 maps to pixel row 30.
void AutoPolygon::calculateUV(const Rect& rect, PosColorTexVertex* vertices, ssize_t count)
{
    if (_width == 0 || _height == 0)
        return;
    for (ssize_t i = 0; i < count; ++i) {
        const float u = (vertices[i].vertices.x * _scaleFactor + rect.origin.x) / static_cast<float>(_width);
        const float v = (rect.origin.y + rect.size.height - vertices[i].vertices.y * _scaleFactor) /
                        static_cast<float>(_height);
        vertices[i].texCoords = {u, v};
    }
}

// Runs the steps in order on one pixel rect. They must all get the same one, because the outline
// is stored relative to it. A failed step yields an empty list, which ends as a PolygonInfo with
// no triangles.
PolygonInfo AutoPolygon::generateTriangles(const Rect& rect, float epsilon, float threshold)
{
    const Rect realRect = getRealRect(rect);
    const std::vector<Vec2> outline = trace(realRect, threshold);
    const std::vector<Vec2> reduced = reduce(outline, realRect, epsilon);
    const std::vector<Vec2> expanded = expand(reduced, realRect, epsilon);
    TriangleMesh mesh = triangulate(expanded);
    calculateUV(realRect, mesh.verts, mesh.vertCount);

    PolygonInfo info;
    info.rect = realRect;
    info.filename = _filename;
    // Hands the arrays to info, which frees them from now on; mesh must not be used after this.
    info.adoptTriangles(mesh);
    return info;
}

PolygonInfo AutoPolygon::generatePolygon(const std::string& filename, const Rect& rect, float epsilon,
                                         float threshold)
{
    // The image is decoded anew on each call and dropped on return. The result owns its mesh, so
    // it does not depend on this local.
    AutoPolygon ap(filename);
    return ap.generateTriangles(rect, epsilon, threshold);
}

} // namespace engine
