// PolygonInfo: the triangle mesh a sprite draws, either a view of the sprite's own quad or an owned
// mesh that follows the opaque outline of its image. AutoPolygon: builds such a mesh from an image
// file by tracing the outline of the pixels whose alpha passes a threshold, simplifying it, growing
// it by a margin and clipping it to the image, then triangulating it.
//
// Mesh positions are in points from the region's lower-left corner; texture coordinates are
// normalised to the whole image, v downward.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "renderer/RenderTypes.h"
#include "renderer/TrianglesCommand.h"

namespace engine {

class Image;

using TriangleMesh = TrianglesCommand::Triangles;

class PolygonInfo {
public:
    PolygonInfo();
    // Copies are deep, whether or not the source owns its arrays.
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    ~PolygonInfo();

    // Views the quad's four vertices (top-left, bottom-left, top-right, bottom-right) with the
    // shared indices 0, 1, 2, 3, 2, 1; the quad must outlive this view.
    void setQuad(VertexQuad* quad);
    // Takes the mesh's arrays as they are, without owning them.
    void setTriangles(const TriangleMesh& other);

    unsigned int getVertCount() const;
    unsigned int getTrianglesCount() const;
    // Signed: counter-clockwise triangles count positive.
    float getArea() const;

    const Rect& getRect() const { return rect; }
    void setRect(const Rect& r) { rect = r; }
    const std::string& getFilename() const { return filename; }
    void setFilename(const std::string& f) { filename = f; }
    bool ownsVertices() const { return isVertsOwner; }
    // The mesh arrays become this object's to free (the caller allocated them with new[]).
    void adoptTriangles(const TriangleMesh& other);

    // The image region the mesh was made from, in pixels.
    Rect rect;
    std::string filename;
    TriangleMesh triangles;

protected:
    void releaseVertsAndIndices();

    bool isVertsOwner = true;
};

class AutoPolygon {
public:
    explicit AutoPolygon(const std::string& filename);
    ~AutoPolygon();
    AutoPolygon(const AutoPolygon&) = delete;
    AutoPolygon& operator=(const AutoPolygon&) = delete;

    // The outline of the solid pixels inside `rect` (pixels), as points in points.
    std::vector<Vec2> trace(const Rect& rect, float threshold = 0.0f);
    std::vector<Vec2> reduce(const std::vector<Vec2>& points, const Rect& rect, float epsilon = 2.0f);
    std::vector<Vec2> expand(const std::vector<Vec2>& points, const Rect& rect, float epsilon);
    TriangleMesh triangulate(const std::vector<Vec2>& points);
    void calculateUV(const Rect& rect, PosColorTexVertex* vertices, ssize_t count);

    // `rect` in points; the zero rect means the whole image.
    PolygonInfo generateTriangles(const Rect& rect = Rect::ZERO, float epsilon = 2.0f,
                                  float threshold = 0.05f);

    static PolygonInfo generatePolygon(const std::string& filename, const Rect& rect = Rect::ZERO,
                                       float epsilon = 2.0f, float threshold = 0.05f);

protected:
    Vec2 findFirstNoneTransparentPixel(const Rect& rect, float threshold);
    std::vector<Vec2> marchSquare(const Rect& rect, const Vec2& start, float threshold);
    unsigned int getSquareValue(unsigned int x, unsigned int y, const Rect& rect, float threshold);
    unsigned char getAlphaByIndex(unsigned int index);
    unsigned char getAlphaByPos(const Vec2& pos);
    int getIndexFromPos(unsigned int x, unsigned int y) { return static_cast<int>(x + y * _width); }
    Vec2 getPosFromIndex(unsigned int index)
    {
        return Vec2(static_cast<float>(index % _width), static_cast<float>(index / _width));
    }
    std::vector<Vec2> rdp(const std::vector<Vec2>& v, float optimization);
    float perpendicularDistance(const Vec2& i, const Vec2& start, const Vec2& end);
    // The rect clamped to the image: pixels outside it are never read.
    Rect getRealRect(const Rect& rect);

    RefPtr<Image> _image;
    unsigned char* _data = nullptr;
    std::string _filename;
    unsigned int _width = 0;
    unsigned int _height = 0;
    float _scaleFactor = 1.0f;
};

} // namespace engine
