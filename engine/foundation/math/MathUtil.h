// Tolerances shared by the math types and the small float kernels that the matrix and vector
// code runs on. Every kernel reads all of its inputs before writing, so the output may alias an
// input; the sums are written out term by term so that each step rounds to float.
#pragma once

namespace engine {

// Approximate equality of float components (2^-23).
constexpr float MATH_FLOAT_EPSILON = 1.1920929e-7f;
// Smallest length treated as non-zero by vector normalisation, inversion and decomposition.
constexpr float MATH_TOLERANCE = 2e-37f;
// Quaternion and rotation-axis tolerance.
constexpr float MATH_QUATERNION_TOLERANCE = 1e-6f;

class MathUtil {
public:
    // dst = m1 x m2, all column-major 16-float matrices.
    static inline void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // dst = every element of m times scalar.
    static inline void multiplyMatrix(const float* m, float scalar, float* dst);
    static inline void transposeMatrix(const float* m, float* dst);
    // The first three rows of m x (x, y, z, w): writes dst[0..2].
    static inline void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // m x v: writes dst[0..3].
    static inline void transformVec4(const float* m, const float* v, float* dst);
    // dst = v1 x v2 (right-handed).
    static inline void crossVec3(const float* v1, const float* v2, float* dst);
};

inline void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    float product[16];
    for (int j = 0; j < 4; ++j) {
        const float b0 = m2[4 * j];
        const float b1 = m2[4 * j + 1];
        const float b2 = m2[4 * j + 2];
        const float b3 = m2[4 * j + 3];
        for (int i = 0; i < 4; ++i) {
            float sum = m1[i] * b0;
            sum = sum + m1[4 + i] * b1;
            sum = sum + m1[8 + i] * b2;
            sum = sum + m1[12 + i] * b3;
            product[4 * j + i] = sum;
        }
    }
    for (int k = 0; k < 16; ++k)
        dst[k] = product[k];
}

inline void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst)
{
    for (int k = 0; k < 16; ++k)
        dst[k] = m[k] * scalar;
}

inline void MathUtil::transposeMatrix(const float* m, float* dst)
{
    float t[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            t[4 * row + col] = m[4 * col + row];
    for (int k = 0; k < 16; ++k)
        dst[k] = t[k];
}

inline void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst[0] = rx;
    dst[1] = ry;
    dst[2] = rz;
}

inline void MathUtil::transformVec4(const float* m, const float* v, float* dst)
{
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    const float rw = x * m[3] + y * m[7] + z * m[11] + w * m[15];
    dst[0] = rx;
    dst[1] = ry;
    dst[2] = rz;
    dst[3] = rw;
}

inline void MathUtil::crossVec3(const float* v1, const float* v2, float* dst)
{
    const float x = (v1[1] * v2[2]) - (v1[2] * v2[1]);
    const float y = (v1[2] * v2[0]) - (v1[0] * v2[2]);
    const float z = (v1[0] * v2[1]) - (v1[1] * v2[0]);
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

} // namespace engine
