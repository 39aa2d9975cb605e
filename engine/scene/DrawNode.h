// DrawNode: a node that keeps vector shapes (points, lines, polylines, circles, curves, dots,
// thick segments, filled polygons with outlines) as client-side vertex arrays and draws them every
// frame until clear. Triangles, GL points and GL lines live in three buffers, each drawn with one
// call. Shapes are in the node's own coordinates. Main thread only.
//
// The buffers hold Vertex2D (20 bytes a vertex, a 2D position), the vertex of the progress timer too.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <vector>

#include "renderer/CustomCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"

namespace engine {

class PointArray;

class DrawNode : public Node {
public:
    static constexpr int DEFAULT_LINE_WIDTH = 2;

    static DrawNode* create(int defaultLineWidth = DEFAULT_LINE_WIDTH);

    // ---- [Points and lines (GL points and GL lines)] --------------------------------------------
    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                        unsigned int segments, const Color4F& color);
    // A cardinal spline through the control points, `segments` steps in all; Catmull-Rom is
    // tension 0.5.
    void drawCardinalSpline(PointArray* config, float tension, unsigned int segments, const Color4F& color);
    void drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                         const Vec2& destination, unsigned int segments, const Color4F& color);

    // ---- [Filled shapes (triangles)] ------------------------------------------------------------
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A fan from the first point in the fill colour, and, when borderWidth > 0 and the border is
    // not fully transparent, a band of 2 x borderWidth centred on every edge. Fewer than three
    // points draw nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    // Empties the three buffers (their capacity stays) and restores the default line width.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    void setLineWidth(int lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return static_cast<float>(_lineWidth); }

    // The client-side buffers as they will be drawn; valid until the next shape or clear.
    const Vertex2D* getTriangleVertices() const { return _buffer; }
    int getTriangleVertexCount() const { return _bufferCount; }
    const Vertex2D* getPointVertices() const { return _bufferGLPoint; }
    int getPointVertexCount() const { return _bufferCountGLPoint; }
    const Vertex2D* getLineVertices() const { return _bufferGLLine; }
    int getLineVertexCount() const { return _bufferCountGLLine; }

    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool init() override;

protected:
    explicit DrawNode(int lineWidth = DEFAULT_LINE_WIDTH);
    ~DrawNode() override;

    // Room for `count` more vertices in each buffer; false (nothing changed) when memory runs out.
    bool ensureCapacity(int count);
    bool ensureCapacityGLPoint(int count);
    bool ensureCapacityGLLine(int count);

    // The polyline through a cardinal spline of `points` (tension as in the spline actions), in
    // `segments` steps: what the spline shapes draw.
    void drawCardinalSplinePoints(const std::vector<Vec2>& points, float tension, unsigned int segments,
                                  const Color4F& color);

    // Makes the three buffers' GL objects, sized to the current capacities, unless they exist.
    void makeGLObjects();

    // Uploads the client block of one buffer when it changed, then draws it.
    void drawBuffer(GLuint vao, GLuint vbo, const Vertex2D* block, int capacity, int count, bool& dirty,
                    GLenum mode);

    GLuint _vao = 0;
    GLuint _vbo = 0;
    GLuint _vaoGLPoint = 0;
    GLuint _vboGLPoint = 0;
    GLuint _vaoGLLine = 0;
    GLuint _vboGLLine = 0;

    int _bufferCapacity = 0;
    int _bufferCount = 0;
    Vertex2D* _buffer = nullptr;
    int _bufferCapacityGLPoint = 0;
    int _bufferCountGLPoint = 0;
    Vertex2D* _bufferGLPoint = nullptr;
    int _bufferCapacityGLLine = 0;
    int _bufferCountGLLine = 0;
    Vertex2D* _bufferGLLine = nullptr;

    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    CustomCommand _customCommand;
    CustomCommand _customCommandGLPoint;
    CustomCommand _customCommandGLLine;

    bool _dirty = false;
    bool _dirtyGLPoint = false;
    bool _dirtyGLLine = false;
    // Whether the GL objects were made with vertex array objects.
    bool _usesVAO = false;

    int _lineWidth;
    int _defaultLineWidth;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(DrawNode);
};

} // namespace engine
