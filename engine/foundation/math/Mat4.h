// engine::Mat4: the 4x4 float matrix of every model-view and projection transform. Storage is
// column-major (m[0..3] is the first column) and points are transformed as M x (x, y, z, w), so the
// translation lives in m[12], m[13], m[14]. Builders follow right-handed OpenGL conventions.
#pragma once

#include "foundation/math/MathUtil.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace engine {

class Mat4 {
public:
    float m[16];

    // The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Mat4(const Mat4& other) = default;
    Mat4& operator=(const Mat4& other) = default;

    static const Mat4 IDENTITY;

    // From 16 floats in column-major order.
    void set(const float* mat)
    {
        for (int k = 0; k < 16; ++k)
            m[k] = mat[k];
    }
    void set(const Mat4& other) { *this = other; }
    void setIdentity() { *this = IDENTITY; }
    bool isIdentity() const;

    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst) { createScale(scale.x, scale.y, scale.z, dst); }
    // In line: nodes that only move make theirs every frame.
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst)
    {
        *dst = IDENTITY;
        dst->m[12] = xTranslation;
        dst->m[13] = yTranslation;
        dst->m[14] = zTranslation;
    }
    static void createTranslation(const Vec3& translation, Mat4* dst)
    {
        createTranslation(translation.x, translation.y, translation.z, dst);
    }
    // The rotation of q, used as given (not normalised).
    static void createRotation(const Quaternion& q, Mat4* dst);
    // The rotation by angle (radians) about axis.
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    // The view matrix of a camera at eye looking at target.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ,
                             float targetPositionX, float targetPositionY, float targetPositionZ, float upX,
                             float upY, float upZ, Mat4* dst);
    // Field of view in degrees. A half-angle that is a multiple of pi/2 (0 or 180 degrees) leaves
    // dst as it was.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                                  Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNearPlane, float zFarPlane, Mat4* dst);

    // this = this x other.
    void multiply(const Mat4& other) { MathUtil::multiplyMatrix(m, other.m, m); }
    // dst = m1 x m2; dst may be either operand.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst)
    {
        MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
    }

    // Post-multiplications: the new transform applies to points first.
    void rotate(const Quaternion& q);
    void scale(float xScale, float yScale, float zScale);
    void scale(const Vec3& s) { scale(s.x, s.y, s.z); }
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }

    void transpose() { MathUtil::transposeMatrix(m, m); }
    float determinant() const;
    // In place; false (and unchanged) when |determinant| <= MATH_TOLERANCE.
    bool inverse();
    // The normal matrix of this model-view transform, nine floats column by column: the upper 3x3
    // of the transposed inverse of the matrix with its translation cleared, bit for bit what
    // inverse() and transpose() of that copy give (a singular one's own upper 3x3, transposed).
    void getNormalMatrix(float* dst) const;
    // An inverted copy, or an unchanged copy of a singular matrix.
    Mat4 getInversed() const
    {
        Mat4 inv(*this);
        inv.inverse();
        return inv;
    }

    // Splits into scale, rotation and translation; each output may be null. False when a rotation
    // is wanted and an axis has zero scale (the other outputs are still written, rotation is not).
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

    // Directions (w = 0): the translation is ignored.
    void transformVector(Vec3* vector) const
    {
        transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
    }
    void transformVector(const Vec3& vector, Vec3* dst) const
    {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    // The first three rows of M x (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const
    {
        float out[3];
        MathUtil::transformVec4(m, x, y, z, w, out);
        dst->set(out[0], out[1], out[2]);
    }
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const
    {
        const float in[4] = {vector.x, vector.y, vector.z, vector.w};
        float out[4];
        MathUtil::transformVec4(m, in, out);
        dst->set(out[0], out[1], out[2], out[3]);
    }
    // Points (w = 1): the translation applies.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const
    {
        transformVector(point.x, point.y, point.z, 1.0f, dst);
    }

    Mat4 operator*(const Mat4& other) const
    {
        Mat4 result;
        multiply(*this, other, &result);
        return result;
    }
    Mat4& operator*=(const Mat4& other)
    {
        multiply(other);
        return *this;
    }
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }
};

inline constexpr Mat4 Mat4::IDENTITY{};

} // namespace engine
