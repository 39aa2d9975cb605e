// Out-of-line parts of engine::Mat4: the builders, inversion and decomposition.
#include "foundation/math/Mat4.h"

#include <cmath>

namespace engine {

bool Mat4::isIdentity() const
{
    return *this == IDENTITY;
}

bool Mat4::operator==(const Mat4& other) const
{
    // Exact comparison with no tolerance: 0 and -0 match, a NaN entry makes a matrix differ even
    // from itself, and a transform undone by its opposite may miss IDENTITY through rounding.
    for (int k = 0; k < 16; ++k)
        if (m[k] != other.m[k])
            return false;
    return true;
}

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst)
{
    *dst = IDENTITY;
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    // Doubling first lets every entry be built from products of the form 2ab. The result is a pure
    // rotation only for a unit q. With x = y = 0 and z = w = 0.7071, zz2 and wz2 are both about 1,
    // so the first column is (0, 1, 0): the x axis turns onto y.
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;

    const float xx2 = q.x * x2;
    const float yy2 = q.y * y2;
    const float zz2 = q.z * z2;
    const float xy2 = q.x * y2;
    const float xz2 = q.x * z2;
    const float yz2 = q.y * z2;
    const float wx2 = q.w * x2;
    const float wy2 = q.w * y2;
    const float wz2 = q.w * z2;

    float* m = dst->m;
    m[0] = 1.0f - yy2 - zz2;
    m[1] = xy2 + wz2;
    m[2] = xz2 - wy2;
    m[3] = 0.0f;

    m[4] = xy2 - wz2;
    m[5] = 1.0f - xx2 - zz2;
    m[6] = yz2 + wx2;
    m[7] = 0.0f;

    m[8] = xz2 + wy2;
    m[9] = yz2 - wx2;
    m[10] = 1.0f - xx2 - yy2;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;

    // Unlike Vec3::normalize, an axis too short to normalise is used as it is.
    float n = x * x + y * y + z * z;
    // An axis whose squared length is exactly 1 skips the square root and keeps its bits.
    if (n != 1.0f) {
        n = std::sqrt(n);
        if (n > MATH_QUATERNION_TOLERANCE) {
            n = 1.0f / n;
            x *= n;
            y *= n;
            z *= n;
        }
    }

    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The axis-angle formula: cosine on the diagonal, t times the products of the axis components,
    // and sine terms of opposite sign across the diagonal. About z by pi/2, c = 0, s = 1 and t = 1
    // give m[1] = 1, m[4] = -1 and m[10] = 1.
    const float t = 1.0f - c;
    const float tx = t * x;
    const float ty = t * y;
    const float tz = t * z;
    const float txy = tx * y;
    const float txz = tx * z;
    const float tyz = ty * z;
    const float sx = s * x;
    const float sy = s * y;
    const float sz = s * z;

    float* m = dst->m;
    m[0] = c + tx * x;
    m[1] = txy + sz;
    m[2] = txz - sy;
    m[3] = 0.0f;

    m[4] = txy - sz;
    m[5] = c + ty * y;
    m[6] = tyz + sx;
    m[7] = 0.0f;

    m[8] = txz + sy;
    m[9] = tyz - sx;
    m[10] = c + tz * z;
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

void Mat4::createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ, float targetPositionX,
                        float targetPositionY, float targetPositionZ, float upX, float upY, float upZ,
                        Mat4* dst)
{
    const Vec3 eye(eyePositionX, eyePositionY, eyePositionZ);
    const Vec3 target(targetPositionX, targetPositionY, targetPositionZ);
    Vec3 up(upX, upY, upZ);
    up.normalize();

    Vec3 zaxis;
    // Points from the target back to the eye, so the camera looks along its own negative z. Eye
    // and target must differ for this to have a direction.
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();

    Vec3 xaxis;
    // The operand order gives the camera's right side; swapping it would mirror the view. An up
    // vector parallel to the view direction makes the product zero and leaves no right axis.
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();

    Vec3 yaxis;
    // Up is rebuilt from the other two axes, so the caller's vector may lean towards the view
    // direction and the three axes still come out perpendicular.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* m = dst->m;
    // The camera axes fill rows, not columns: this is the transpose of the camera's rotation,
    // which for perpendicular unit axes is its inverse.
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;

    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;

    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;

    // Moves the eye to the origin, measured along the camera axes. For an eye at (0, 0, 5) looking
    // at the origin with y up, m[14] is -5 and the target lands at z = -5.
    m[12] = -Vec3::dot(xaxis, eye);
    m[13] = -Vec3::dot(yaxis, eye);
    m[14] = -Vec3::dot(zaxis, eye);
    m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                             Mat4* dst)
{
    // Half the field of view, converted from degrees to radians: 60 degrees gives about 0.5236,
    // and a divisor of about 1.732.
    const float theta = fieldOfView * 0.017453292f * 0.5f;
    // pi/2 as the double nearest the float pi/2, so that 180 degrees is caught as well as 0.
    if (std::fabs(std::fmod(static_cast<double>(theta), 1.5707963705062866)) < 1e-6)
        return;

    // The planes must differ, and aspectRatio must not be zero, as both end up in a divisor.
    const float f_n = 1.0f / (zFarPlane - zNearPlane);
    const float divisor = static_cast<float>(1.0 / std::tan(static_cast<double>(theta)));

    float* m = dst->m;
    for (int k = 0; k < 16; ++k)
        m[k] = 0.0f;
    m[0] = (1.0f / aspectRatio) * divisor;
    m[5] = divisor;
    // Together with m[14] this maps depth to -1..1 after the divide by w. For near 1 and far 3,
    // m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m[10] = (-(zNearPlane + zFarPlane)) * f_n;
    // Makes w equal to -z, the distance in front of the camera; m[15] stays 0 so that nothing is
    // added to it.
    m[11] = -1.0f;
    m[14] = -2.0f * zFarPlane * zNearPlane * f_n;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    float* m = dst->m;
    for (int k = 0; k < 16; ++k)
        m[k] = 0.0f;
    // Each pair of bounds maps to -1..1 and must differ, or the division is by zero. For left 0
    // and right 800, m[0] = 0.0025 and m[12] = -1, so x = 800 gives 1.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    // Near minus far makes this negative for far > near, since visible points have negative z:
    // with near 1 and far 3, z = -1 gives -1 and z = -3 gives 1.
    m[10] = 2.0f / (zNearPlane - zFarPlane);
    m[12] = (left + right) / (left - right);
    m[13] = (top + bottom) / (bottom - top);
    m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    m[15] = 1.0f;
}

void Mat4::rotate(const Quaternion& q)
{
    Mat4 r;
    createRotation(q, &r);
    multiply(*this, r, this);
}

void Mat4::scale(float xScale, float yScale, float zScale)
{
    Mat4 s;
    createScale(xScale, yScale, zScale, &s);
    multiply(*this, s, this);
}

void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    // The offset is measured in the units already set up by this matrix: after scale(2, 2, 2),
    // translate(5, 0, 0) puts 10 into m[12].
    multiply(*this, t, this);
}

namespace {

// The twelve 2x2 minors of the upper (a) and lower (b) halves shared by determinant, inverse and
// the normal matrix.
struct Mat4Minors {
    // The a values come from columns 0 and 1, the b values from columns 2 and 3. Within each group
    // the row pairs run 01, 02, 03, 12, 13, 23.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    explicit Mat4Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14])
    {
    }

    // Expands along the first two columns: each a is multiplied by the b of the two rows it does
    // not use, with alternating sign by row pair, hence a0 with b5 and a1 with b4.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }

    // The adjugate's entries in the first three rows of the first three columns, at their places
    // in a column-major 16: all that the normal matrix needs of the inverse. Always inline: a call
    // would cost inverse() and the normal matrix a fifth more.
    [[gnu::always_inline]] void adjugateUpper3x3(const float* m, float* adj) const
    {
        // The array m must be the one the minors were built from. Entries 3, 7 and 11 of adj are
        // left unwritten, as are 12 to 15.
        adj[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
        adj[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
        adj[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;

        adj[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
        adj[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
        adj[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;

        adj[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
        adj[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
        adj[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    }
};

} // namespace

float Mat4::determinant() const
{
    return Mat4Minors(m).determinant();
}

bool Mat4::inverse()
{
    const Mat4Minors k(m);
    const float det = k.determinant();
    // Returning before any write keeps the matrix unchanged. The limit is tiny: a uniform scale of
    // 1e-10 has a determinant of about 1e-30 and is still inverted, one of 1e-13 is not.
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;

    float adj[16];
    k.adjugateUpper3x3(m, adj);
    // The seven entries that adjugateUpper3x3 leaves out: the last row of the first three columns,
    // then the fourth column. They go to a separate array because m is still being read.
    adj[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;
    adj[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;
    adj[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;

    adj[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    adj[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    adj[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    adj[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;

    MathUtil::multiplyMatrix(adj, 1.0f / det, m);
    return true;
}

void Mat4::getNormalMatrix(float* dst) const
{
    float n[16];
    for (int i = 0; i < 16; ++i)
        n[i] = m[i];
    // Cleared in the copy, as the method is const. The other entries of the last row, m[3], m[7],
    // m[11] and m[15], still take part in the determinant.
    n[12] = n[13] = n[14] = 0.0f;
    const Mat4Minors k(n);
    const float det = k.determinant();
    // Transposed: entry i of the result, row i % 3 of column i / 3, is row i / 3 of column i % 3.
    static constexpr int kTransposed[9] = {0, 4, 8, 1, 5, 9, 2, 6, 10};
    if (std::fabs(det) <= MATH_TOLERANCE) {
#pragma GCC unroll 9
        for (int i = 0; i < 9; ++i)
            dst[i] = n[kTransposed[i]];
        return;
    }
    // The same products and the same scaling as inverse() for these entries.
    float adj[16];
    // Fills just the nine entries that kTransposed names; the rest of adj is uninitialised and
    // must not be read.
    k.adjugateUpper3x3(n, adj);
    // One reciprocal, then a multiplication per entry, as in inverse(); dividing each entry by det
    // could round differently and break the bitwise match. A scale of (2, 1, 1) gives 0.5, 1, 1 on
    // the diagonal.
    const float scale = 1.0f / det;
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i)
        dst[i] = adj[kTransposed[i]] * scale;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const
{
    if (translation)
        translation->set(m[12], m[13], m[14]);

    if (!scale && !rotation)
        return true;

    // The columns are the images of the unit axes, so their lengths are the scale factors. Shear
    // is not separated out and would leave the axes not perpendicular.
    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float scaleX = xaxis.length();
    const float scaleY = yaxis.length();
    float scaleZ = zaxis.length();

    // A reflection is reported as a negative z scale.
    if (determinant() < 0.0f)
        scaleZ = -scaleZ;

    if (scale)
        scale->set(scaleX, scaleY, scaleZ);

    if (!rotation)
        return true;

    // Checked only after the scale has been stored, and before the divisions below that need
    // non-zero lengths.
    if (scaleX < MATH_TOLERANCE || scaleY < MATH_TOLERANCE || std::fabs(scaleZ) < MATH_TOLERANCE)
        return false;

    xaxis /= scaleX;
    yaxis /= scaleY;
    // Dividing by a negated scaleZ flips this axis and undoes a reflection, which a quaternion
    // cannot express. A scale of (-1, 1, 1) is therefore reported as (1, 1, -1) with a half turn
    // about y.
    zaxis /= scaleZ;

    const float xx = xaxis.x, xy = xaxis.y, xz = xaxis.z;
    const float yx = yaxis.x, yy = yaxis.y, yz = yaxis.z;
    const float zx = zaxis.x, zy = zaxis.y, zz = zaxis.z;

    const float trace = zz + (xx + yy) + 1.0f;
    // For a rotation this sum is 4w², so s is 1 / (4w) and the differences across the diagonal,
    // 4wx, 4wy and 4wz, yield x, y and z. The identity has trace 4, s = 0.25 and w = 1. Near w = 0
    // that division breaks down, so the other branches start from the largest of x, y and z.
    if (trace > 1e-6f) {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(trace)));
        rotation->w = 0.25f / s;
        rotation->x = (yz - zy) * s;
        rotation->y = (zx - xz) * s;
        rotation->z = (xy - yx) * s;
    } else if (xx > zz && xx > yy) {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(1.0f + xx - yy - zz)));
        rotation->x = 0.25f / s;
        rotation->y = (yx + xy) * s;
        rotation->z = (zx + xz) * s;
        rotation->w = (yz - zy) * s;
    } else if (yy > zz) {
        // The half turn about y has xx = zz = -1 and yy = 1: the trace sum is 0, the root is 2, s
        // = 0.25 and y = 1.
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(1.0f + yy - xx - zz)));
        rotation->x = (yx + xy) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zy + yz) * s;
        rotation->w = (zx - xz) * s;
    } else {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(1.0f + zz - xx - yy)));
        rotation->x = (zx + xz) * s;
        rotation->y = (zy + yz) * s;
        rotation->z = 0.25f / s;
        rotation->w = (xy - yx) * s;
    }
    return true;
}

} // namespace engine
