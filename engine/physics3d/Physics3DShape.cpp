// Physics3DShape: the create and init functions of each kind, with the checks Bullet does not make.
#include "physics3d/Physics3DShape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/Log.h"
#include "physics3d/Physics3DWorld.h"

namespace engine {

namespace {

// Zero passes, so a flat box or a sphere of radius 0 is accepted. NaN fails both tests, while
// positive infinity is caught by isfinite alone.
bool physics3DFiniteNonNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// Positions may be negative, so only finiteness matters here, unlike the sizes checked above.
bool physics3DFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Shared path of the create functions: allocate without throwing, run the given init on the new
// shape, then hand over the pointer together with the outcome. The init runs before this returns,
// which is why the callers' lambdas can capture their arguments by reference.
template <typename Init> Physics3DShape* physics3DMakeShape(Init init)
{
    auto* shape = new (std::nothrow) Physics3DShape();
    // The && keeps init from running on a null shape when the allocation failed.
    return autoreleaseOrDelete(shape, shape && init(shape));
}

} // namespace

// The explicit resets are needed because members are destroyed in reverse order of declaration:
// left to itself, _triangleMesh would go before the _btShape that points into it. The height
// samples are a raw malloc block, which no member destructor would free.
Physics3DShape::~Physics3DShape()
{
    // The Bullet shape reads the triangles and the height samples: it goes first.
    _btShape.reset();
    _triangleMesh.reset();
    // Null for every kind but the height field, and free ignores null.
    std::free(_heightfieldData);
    _heightfieldData = nullptr;
}

// ---- [Create] -----------------------------------------------------------------------------------

Physics3DShape* Physics3DShape::createBox(const Vec3& extent)
{
    return physics3DMakeShape([&](Physics3DShape* shape) { return shape->initBox(extent); });
}

Physics3DShape* Physics3DShape::createSphere(float radius)
{
    return physics3DMakeShape([&](Physics3DShape* shape) { return shape->initSphere(radius); });
}

Physics3DShape* Physics3DShape::createCylinder(float radius, float height)
{
    return physics3DMakeShape([&](Physics3DShape* shape) { return shape->initCylinder(radius, height); });
}

Physics3DShape* Physics3DShape::createCapsule(float radius, float height)
{
    return physics3DMakeShape([&](Physics3DShape* shape) { return shape->initCapsule(radius, height); });
}

Physics3DShape* Physics3DShape::createConvexHull(const Vec3* points, int numPoints)
{
    return physics3DMakeShape(
        [&](Physics3DShape* shape) { return shape->initConvexHull(points, numPoints); });
}

Physics3DShape* Physics3DShape::createMesh(const Vec3* triangles, int numTriangles)
{
    return physics3DMakeShape(
        [&](Physics3DShape* shape) { return shape->initMesh(triangles, numTriangles); });
}

Physics3DShape* Physics3DShape::createHeightfield(int heightStickWidth, int heightStickLength,
                                                  const void* heightfieldData, float heightScale,
                                                  float minHeight, float maxHeight, bool useFloatDatam,
                                                  bool flipQuadEdges, bool useDiamondSubdivision)
{
    return physics3DMakeShape([&](Physics3DShape* shape) {
        return shape->initHeightfield(heightStickWidth, heightStickLength, heightfieldData, heightScale,
                                      minHeight, maxHeight, useFloatDatam, flipQuadEdges,
                                      useDiamondSubdivision);
    });
}

// ---- [Init] -------------------------------------------------------------------------------------

bool Physics3DShape::initBox(const Vec3& ext)
{
    // The checks come before any member is written, so a refused box keeps type UNKNOWN and a null
    // Bullet shape.
    ENGINE_FAIL_IF(!physics3DFiniteNonNegative(ext.x) || !physics3DFiniteNonNegative(ext.y) ||
                       !physics3DFiniteNonNegative(ext.z),
                   false, "Physics3DShape: box extent (%g, %g, %g) is negative or not finite", ext.x, ext.y,
                   ext.z);
    _shapeType = Physics3DShapeType::BOX;
    // Bullet takes half extents measured from the centre: an extent of (2, 4, 6) becomes (1, 2,
    // 3).
    _btShape = std::make_unique<btBoxShape>(vec3ToBullet(ext * 0.5f));
    return true;
}

bool Physics3DShape::initSphere(float radius)
{
    ENGINE_FAIL_IF(!physics3DFiniteNonNegative(radius), false,
                   "Physics3DShape: sphere radius %g is negative or not finite", radius);
    _shapeType = Physics3DShapeType::SPHERE;
    _btShape = std::make_unique<btSphereShape>(radius);
    return true;
}

bool Physics3DShape::initCylinder(float radius, float height)
{
    ENGINE_FAIL_IF(!physics3DFiniteNonNegative(radius) || !physics3DFiniteNonNegative(height), false,
                   "Physics3DShape: cylinder width %g or height %g is negative or not finite", radius,
                   height);
    _shapeType = Physics3DShapeType::CYLINDER;
    // Despite its name, radius is used as the full width: radius 2 and height 6 give half extents
    // (1, 3, 1), a cylinder whose real radius is 1.
    _btShape = std::make_unique<btCylinderShape>(btVector3(radius * 0.5f, height * 0.5f, radius * 0.5f));
    return true;
}

bool Physics3DShape::initCapsule(float radius, float height)
{
    ENGINE_FAIL_IF(!physics3DFiniteNonNegative(radius) || !physics3DFiniteNonNegative(height), false,
                   "Physics3DShape: capsule radius %g or height %g is negative or not finite", radius,
                   height);
    _shapeType = Physics3DShapeType::CAPSULE;
    // Nothing is halved here, unlike the cylinder. Bullet adds a half sphere at each end of the
    // height, so radius 1 and height 2 make a capsule 4 units tall.
    _btShape = std::make_unique<btCapsuleShape>(radius, height);
    return true;
}

bool Physics3DShape::initConvexHull(const Vec3* points, int numPoints)
{
    // A count needs points to read; no points make a hull of the origin alone (Bullet's collision
    // tests read a hull's first point, which an empty one does not have).
    ENGINE_FAIL_IF(numPoints < 0 || (numPoints > 0 && !points), false,
                   "Physics3DShape: convex hull of %d points without points", numPoints);
    static const Vec3 origin(0.0f, 0.0f, 0.0f);
    // Pointing at the static origin lets the empty case run through the same check and constructor
    // as any other hull.
    if (numPoints == 0) {
        points = &origin;
        numPoints = 1;
    }
    for (int i = 0; i < numPoints; ++i)
        ENGINE_FAIL_IF(!physics3DFinite(points[i]), false,
                       "Physics3DShape: convex hull point %d is not finite", i);
    _shapeType = Physics3DShapeType::CONVEX_HULL;
    // Vec3 is three packed floats: Bullet reads the array with a 12-byte stride.
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 is read as packed float triples");
    // Bullet copies the points into the hull, so the caller's array need not outlive this call.
    // The cast relies on btScalar being float, as in a single-precision Bullet build.
    _btShape = std::make_unique<btConvexHullShape>(reinterpret_cast<const btScalar*>(points), numPoints,
                                                   sizeof(Vec3));
    return true;
}

bool Physics3DShape::initMesh(const Vec3* triangles, int numTriangles)
{
    // Bullet's bounding-volume tree cannot be built over no triangles.
    ENGINE_FAIL_IF(numTriangles < 1 || !triangles, false,
                   "Physics3DShape: mesh of %d triangles without corners", numTriangles);
    const int count = numTriangles;
    // Triangle t owns corners 3t to 3t + 2, so two triangles check corners 0 to 5. One bad corner
    // refuses the whole mesh before anything is allocated.
    for (int i = 0; i < count * 3; ++i)
        ENGINE_FAIL_IF(!physics3DFinite(triangles[i]), false, "Physics3DShape: mesh corner %d is not finite",
                       i);
    // Every triangle adds three vertices: past 65,535 of them 16-bit indices would wrap.
    const bool use32BitIndices = count > kMaxTrianglesWith16BitIndices;
    // At the limit of 21,845 triangles there are 65,535 vertices and the highest index is 65,534,
    // which still fits 16 bits. One more triangle would need index 65,537.
    _triangleMesh = std::make_unique<btTriangleMesh>(use32BitIndices, true);
    for (int t = 0; t < count; ++t) {
        // The last argument leaves shared corners duplicated: merging them would make Bullet
        // search the earlier vertices for every corner added, which gets slow on large meshes.
        _triangleMesh->addTriangle(vec3ToBullet(triangles[3 * t]), vec3ToBullet(triangles[3 * t + 1]),
                                   vec3ToBullet(triangles[3 * t + 2]), false);
    }
    _shapeType = Physics3DShapeType::TRIANGLE_MESH;
    // The tree is built in this constructor from the triangles present now, so the mesh must be
    // filled first. Bullet keeps only the pointer, hence the ownership in _triangleMesh.
    _btShape = std::make_unique<btBvhTriangleMeshShape>(_triangleMesh.get(), true, true);
    return true;
}

bool Physics3DShape::initHeightfield(int heightStickWidth, int heightStickLength, const void* heightfieldData,
                                     float heightScale, float minHeight, float maxHeight, bool useFloatDatam,
                                     bool flipQuadEdges, bool useDiamondSubdivision)
{
    ENGINE_FAIL_IF(heightStickWidth < 2 || heightStickLength < 2, false,
                   "Physics3DShape: height field of %d x %d samples is smaller than 2 x 2", heightStickWidth,
                   heightStickLength);
    // The product is taken in 64 bits because 65,536 x 65,536 would overflow an int and could slip
    // under the limit. Exactly 8192 x 8192 samples still pass.
    const int64_t samples = int64_t(heightStickWidth) * int64_t(heightStickLength);
    ENGINE_FAIL_IF(samples > kMaxHeightfieldSamples, false,
                   "Physics3DShape: height field of %d x %d samples is too large", heightStickWidth,
                   heightStickLength);
    ENGINE_FAIL_IF(!heightfieldData, false, "Physics3DShape: height field without samples");
    // Equal bounds are allowed for a flat field. The range also places the field: with 0..10, a
    // sample of height 0 lies at y = -5 in the shape's own space.
    ENGINE_FAIL_IF(!std::isfinite(heightScale) || !std::isfinite(minHeight) || !std::isfinite(maxHeight) ||
                       minHeight > maxHeight,
                   false, "Physics3DShape: height field range %g..%g (scale %g) is not a finite range",
                   minHeight, maxHeight, heightScale);
    // Samples are either floats or single bytes. Bullet multiplies only the bytes by heightScale,
    // so byte 200 at scale 0.5 means height 100, while floats are taken as heights directly.
    const size_t bytes = static_cast<size_t>(samples) * (useFloatDatam ? sizeof(float) : 1);
    _heightfieldData = static_cast<unsigned char*>(std::malloc(bytes));
    ENGINE_FAIL_IF(!_heightfieldData, false, "Physics3DShape: no memory for %zu height-field bytes", bytes);
    // Bullet keeps a pointer to the samples rather than a copy, so the shape needs its own block
    // that lives as long as the field.
    std::memcpy(_heightfieldData, heightfieldData, bytes);
    // Bullet centres the field on the middle of its height range.
    auto field = std::make_unique<btHeightfieldTerrainShape>(
        heightStickWidth, heightStickLength, _heightfieldData, heightScale, minHeight, maxHeight, 1,
        useFloatDatam ? PHY_FLOAT : PHY_UCHAR, flipQuadEdges);
    // Set while the pointer still has the terrain type: _btShape holds the base class, which has
    // no such setter.
    field->setUseDiamondSubdivision(useDiamondSubdivision);
    _shapeType = Physics3DShapeType::HEIGHT_FIELD;
    _btShape = std::move(field);
    return true;
}

} // namespace engine
