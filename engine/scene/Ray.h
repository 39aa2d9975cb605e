// engine::Ray, engine::Plane and engine::Frustum: the small value types of 3D picking and culling.
#pragma once

#include "scene/AABB.h"

namespace engine {

class Camera;

class Ray {
public:
    Ray() : direction(0.0f, 0.0f, 1.0f) {}
    Ray(const Vec3& rayOrigin, const Vec3& rayDirection) { set(rayOrigin, rayDirection); }
    // Copies, then normalises the direction.
    Ray(const Ray& other) { set(other.origin, other.direction); }
    Ray& operator=(const Ray& other) = default;

    void set(const Vec3& rayOrigin, const Vec3& rayDirection);
    // The origin as a point, the direction as a vector and then normalised.
    void transform(const Mat4& matrix);
    // A hit from outside writes the distance to the nearest face hit (0 on a miss); an origin
    // strictly inside the box hits and leaves `distance` alone. `distance` may be null.
    bool intersects(const AABB& box, float* distance = nullptr) const;
    // The same test in the box's frame; the distance is measured in that frame.
    bool intersects(const OBB& box, float* distance = nullptr) const;

    Vec3 origin;
    Vec3 direction;
};

class Plane {
public:
    enum class PointSide { IN_PLANE = 0, FRONT_PLANE = 1, BEHIND_PLANE = 2 };

    Plane() : normal(0.0f, 0.0f, 1.0f) {}

    // Stores normal / |normal| and dist / |normal|; the normal must not be zero.
    void initPlane(const Vec3& planeNormal, float planeDist);
    // The side of dot(normal, point) - dist: positive is in front, negative behind.
    PointSide getSide(const Vec3& point) const;

    // The plane is every p with dot(normal, p) = dist.
    Vec3 normal;
    float dist = 0.0f;
};

class Frustum {
public:
    // Builds the planes from the camera's view-projection matrix; always true.
    bool initFrustum(const Camera* camera);
    void createPlane(const Camera* camera);
    // True when the box lies wholly in front of one tested plane. Never true before the planes
    // are built; the near and far planes are tested only with clipZ.
    bool isOutOfFrustum(const AABB& box) const;

    // Left, right, bottom, top, near, far; the normals point out of the view volume.
    Plane planes[6];
    bool clipZ = true;
    bool initialized = false;
};

} // namespace engine
