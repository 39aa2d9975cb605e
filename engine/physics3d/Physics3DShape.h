// Physics3DShape: the engine's wrapper of one Bullet collision shape, built once by one of its
// create functions. Rigid bodies take their Bullet shape from it and retain it. Arguments Bullet
// cannot take (negative or non-finite sizes, missing points, height fields smaller than 2 x 2)
// make the create function answer null with one log line.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/Ref.h"
#include "foundation/math/Vec3.h"

class btCollisionShape;
class btTriangleMesh;

namespace engine {

enum class Physics3DShapeType : int32_t {
    UNKNOWN = 0,
    BOX = 1,
    SPHERE = 2,
    CYLINDER = 3,
    CAPSULE = 4,
    CONVEX_HULL = 5,
    TRIANGLE_MESH = 6,
    HEIGHT_FIELD = 7,
};

class Physics3DShape : public Ref {
public:
    // Triangles a mesh keeps 16-bit vertex indices up to; larger meshes index with 32 bits.
    static constexpr int kMaxTrianglesWith16BitIndices = 21845;
    // Samples a height field may have (width x length), so that its copy stays modest.
    static constexpr int64_t kMaxHeightfieldSamples = int64_t(1) << 26;

    virtual Physics3DShapeType getShapeType() const { return _shapeType; }
    btCollisionShape* getbtShape() const { return _btShape.get(); }

    // Full size along x, y and z.
    static Physics3DShape* createBox(const Vec3& extent);
    static Physics3DShape* createSphere(float radius);
    // Full width across x and z, height along y.
    static Physics3DShape* createCylinder(float radius, float height);
    // Radius, and the height of the cylindrical part along y.
    static Physics3DShape* createCapsule(float radius, float height);
    static Physics3DShape* createConvexHull(const Vec3* points, int numPoints);
    // Three corners per triangle, in order.
    static Physics3DShape* createMesh(const Vec3* triangles, int numTriangles);
    // The samples are copied; the field is centred on its height range.
    static Physics3DShape* createHeightfield(int heightStickWidth, int heightStickLength,
                                             const void* heightfieldData, float heightScale, float minHeight,
                                             float maxHeight, bool useFloatDatam, bool flipQuadEdges,
                                             bool useDiamondSubdivision = false);

    Physics3DShape() = default;

    bool initBox(const Vec3& ext);
    bool initSphere(float radius);
    bool initCylinder(float radius, float height);
    bool initCapsule(float radius, float height);
    bool initConvexHull(const Vec3* points, int numPoints);
    bool initMesh(const Vec3* triangles, int numTriangles);
    bool initHeightfield(int heightStickWidth, int heightStickLength, const void* heightfieldData,
                         float heightScale, float minHeight, float maxHeight, bool useFloatDatam,
                         bool flipQuadEdges, bool useDiamondSubdivision);

protected:
    ~Physics3DShape() override;

    Physics3DShapeType _shapeType = Physics3DShapeType::UNKNOWN;
    std::unique_ptr<btCollisionShape> _btShape;
    unsigned char* _heightfieldData = nullptr;
    // The triangles a mesh shape's Bullet shape reads; owned with it.
    std::unique_ptr<btTriangleMesh> _triangleMesh;
};

} // namespace engine
