// The point functions on cc and the box, ray, matrix and quaternion helpers on cc.math: the
// engine's own single-precision arithmetic for scripts, over plain {x, y}, {x, y, z, w}, box, ray
// and 16-number objects.
// Every argument is converted before any is judged, so each conversion runs even after one failed.
#include <cmath>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "jsb_engine_manual.h"
#include "scene/AABB.h"
#include "scene/Ray.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"

namespace {

using GeometryPointConversion = bool (*)(JSContext*, JS::HandleValue, engine::Vec2*);

// Its result is returned as the native's own, so a caller writes return geometryBadArguments(...)
// and stops there. As __FILE__ and __LINE__ expand inside this one body, every report made through
// it carries the same position, and only the native name tells which function refused its
// arguments.
bool geometryBadArguments(JSContext* cx, const char* native)
{
    return jsb_fail_processing(cx, __FILE__, __LINE__, native);
}

// The script form of a result.
JS::Value geometryToValue(JSContext* cx, const engine::Vec2& point)
{
    return point_to_jsval(cx, point);
}
// The templates below pick among these overloads by the type their compute returns. A new result
// type needs its overload above the templates, where their unqualified call can find it. A compute
// returning double would not compile, because float and bool would fit it equally well.
JS::Value geometryToValue(JSContext*, float number)
{
    // Widening to double is exact and does not undo the float rounding: a result of 0.1f reaches
    // the script as 0.10000000149011612.
    return JS::NumberValue(static_cast<double>(number));
}
JS::Value geometryToValue(JSContext* cx, const engine::Vec3& vector)
{
    return Vec3_to_jsval(cx, vector);
}
JS::Value geometryToValue(JSContext* cx, const engine::Vec4& vector)
{
    return Vec4_to_jsval(cx, vector);
}
JS::Value geometryToValue(JSContext* cx, const engine::Quaternion& quaternion)
{
    return Quaternion_to_jsval(cx, quaternion);
}
JS::Value geometryToValue(JSContext* cx, const engine::Mat4& matrix)
{
    return Mat4_to_jsval(cx, matrix);
}
// Without this overload a bool would convert to float, and scripts would get 1 or 0 instead of
// true or false.
JS::Value geometryToValue(JSContext*, bool flag)
{
    return JS::BooleanValue(flag);
}

// The factor of pMult: the number conversion, narrowed by the caller.
bool geometryFactor(JSContext* cx, JS::HandleValue value, double* out)
{
    // Script rules apply, so the string "2" gives 2 and undefined gives NaN, which pMult then
    // spreads into both components. An object's valueOf may run script code here, and the
    // conversion fails if that throws.
    return JS::ToNumber(cx, value, out);
}

// The point functions: exactly Count points in (converted with `convert`), one point or number
// out.
template <unsigned Count, class Compute>
bool geometryPointNative(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native, Compute compute,
                         GeometryPointConversion convert = jsval_to_point)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The exact count is settled before any args[i] is read, so the loop below stays within the
    // arguments that were passed.
    if (argc != Count)
        return jsb_fail_count_unnamed(cx, argc, Count);
    engine::Vec2 p[Count];
    bool ok = true;
    for (unsigned i = 0; i < Count; ++i)
        ok &= convert(cx, args[i], &p[i]);
    // compute runs only once all Count points have been converted, so the lambdas can read p[0] to
    // p[Count - 1] without checks of their own.
    if (!ok)
        return geometryBadArguments(cx, native);
    // The return value shares its stack slot with the callee, so it is written last, when nothing
    // needs to read the call any more.
    args.rval().set(geometryToValue(cx, compute(p)));
    return true;
}

// The one-argument cc.math helpers.
template <class A, class Compute>
bool geometryUnary(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native,
                   bool (*convert)(JSContext*, JS::HandleValue, A*), Compute compute)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    A a;
    if (!convert(cx, args[0], &a))
        return geometryBadArguments(cx, native);
    args.rval().set(geometryToValue(cx, compute(a)));
    return true;
}

// The two-argument helpers; `atLeast` lets further arguments through unread.
template <class A, class B, class Compute>
bool geometryBinary(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native, bool atLeast,
                    bool (*convertA)(JSContext*, JS::HandleValue, A*),
                    bool (*convertB)(JSContext*, JS::HandleValue, B*), Compute compute)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // With atLeast, three arguments pass and the third is ignored; without it, three are refused
    // just as one is. Both forms name 2 as the expected count.
    if (atLeast ? argc < 2 : argc != 2)
        return jsb_fail_count_unnamed(cx, argc, 2);
    A a;
    B b;
    bool ok = convertA(cx, args[0], &a);
    ok &= convertB(cx, args[1], &b);
    if (!ok)
        return geometryBadArguments(cx, native);
    args.rval().set(geometryToValue(cx, compute(a, b)));
    return true;
}

// pClamp: the bounds may come in either order; a NaN component falls through to the upper bound.
float geometryClamp(float value, float m, float n)
{
    // Ordering the bounds first lets the tests below assume lo <= hi. For value 12 with m = 10 and
    // n = 0, m > n gives lo = 0 and hi = 10, and the result is 10. If a bound is NaN the
    // comparison is false, so m stays lo and n stays hi.
    const float lo = m > n ? n : m;
    const float hi = m > n ? m : n;
    if (value < lo)
        return lo;
    // A value equal to hi skips this return and gets hi below, which is the same number. The test
    // must stay a "less than" for NaN to end at the upper bound.
    if (value < hi)
        return value;
    return hi;
}

using GeometryPoints = const engine::Vec2*;

} // namespace

// ---- [Points] -----------------------------------------------------------------------------------

bool js_engine_ccpAdd(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        // The sums are rounded to single precision, unlike script arithmetic: 16777216 + 1 gives
        // 16777216 here.
        return engine::Vec2(p[0].x + p[1].x, p[0].y + p[1].y);
    });
}

bool js_engine_ccpSub(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        // The second point is taken from the first: (5, 5) and (2, 1) give (3, 4).
        return engine::Vec2(p[0].x - p[1].x, p[0].y - p[1].y);
    });
}

bool js_engine_ccpNeg(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<1>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return engine::Vec2(-p[0].x, -p[0].y); });
}

bool js_engine_ccpMult(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The arguments are of two kinds, a point and a number, so this goes through geometryBinary
    // and not through the template that converts all arguments alike.
    return geometryBinary<engine::Vec2, double>(cx, argc, vp, __func__, false, jsval_to_point, geometryFactor,
                                                [](const engine::Vec2& point, double factor) {
                                                    // Narrowing before the multiplication keeps the
                                                    // products in single precision. Multiplying by the
                                                    // double itself would round only once, at the end,
                                                    // and could differ in the last bit.
                                                    const float s = static_cast<float>(factor);
                                                    return engine::Vec2(point.x * s, point.y * s);
                                                });
}

bool js_engine_ccpMidpoint(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        // The points (2, 4) and (6, 10) give (4, 7). Multiplying by 0.5f is exact for ordinary
        // values, so the rounding comes from the sum.
        return engine::Vec2((p[0].x + p[1].x) * 0.5f, (p[0].y + p[1].y) * 0.5f);
    });
}

bool js_engine_ccpDot(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // Zero means the vectors are perpendicular: (3, 4) and (4, -3) give 12 - 12 = 0.
    return geometryPointNative<2>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return p[0].x * p[1].x + p[0].y * p[1].y; });
}

bool js_engine_ccpCross(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // This is the z component of the 3D cross product, a signed number and not a point. (1, 0) and
    // (0, 1) give 1; swapping the arguments flips the sign.
    return geometryPointNative<2>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return p[0].x * p[1].y - p[0].y * p[1].x; });
}

bool js_engine_ccpPerp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // A quarter turn counterclockwise with y pointing up: (3, 4) becomes (-4, 3). The length does
    // not change.
    return geometryPointNative<1>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return engine::Vec2(-p[0].y, p[0].x); });
}

bool js_engine_ccpRPerp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The opposite quarter turn to ccpPerp: (3, 4) becomes (4, -3).
    return geometryPointNative<1>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return engine::Vec2(p[0].y, -p[0].x); });
}

bool js_engine_ccpProject(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The first point is projected onto the direction of the second, which need not have unit
    // length because the factor divides by its squared length. For a = (3, 4) and b = (10, 0) the
    // factor is 30 / 100 = 0.3 and the result is (3, 0).
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        const engine::Vec2& a = p[0];
        const engine::Vec2& b = p[1];
        // A zero-length b divides by zero: the NaN components go back as they are.
        const float f = (a.x * b.x + a.y * b.y) / (b.x * b.x + b.y * b.y);
        return engine::Vec2(b.x * f, b.y * f);
    });
}

bool js_engine_ccpRotate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        const engine::Vec2& a = p[0];
        const engine::Vec2& b = p[1];
        // The points are multiplied as complex numbers, so b stands for an angle as its cosine and
        // sine. (3, 4) with b = (0, 1) gives (-4, 3), a quarter turn. A b that is not of unit
        // length also scales the result by its length.
        return engine::Vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
    });
}

bool js_engine_ccpNormalize(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The strict conversion: a NaN component is refused here rather than spread.
    return geometryPointNative<1>(
        cx, argc, vp, __func__, [](GeometryPoints p) { return p[0].getNormalized(); }, jsval_to_Vec2);
}

bool js_engine_ccpClamp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<3>(cx, argc, vp, __func__, [](GeometryPoints p) {
        // Each axis orders its own bounds, so the last two points may be any opposite corners of
        // the rectangle. (5, -1) with corners (10, 0) and (0, 10) gives (5, 0).
        return engine::Vec2(geometryClamp(p[0].x, p[1].x, p[2].x), geometryClamp(p[0].y, p[1].y, p[2].y));
    });
}

bool js_engine_ccpLengthSQ(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // No root is taken, so the result has to be compared with a squared length: (3, 4) gives 25,
    // not 5.
    return geometryPointNative<1>(cx, argc, vp, __func__,
                                  [](GeometryPoints p) { return p[0].x * p[0].x + p[0].y * p[0].y; });
}

bool js_engine_ccpLength(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<1>(cx, argc, vp, __func__, [](GeometryPoints p) {
        // For a float argument std::sqrt returns a float, which keeps the lambda on the float
        // overload of geometryToValue.
        return std::sqrt(p[0].x * p[0].x + p[0].y * p[0].y);
    });
}

bool js_engine_ccpDistanceSQ(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        const float dx = p[0].x - p[1].x;
        const float dy = p[0].y - p[1].y;
        // Squaring drops the signs of dx and dy, so the order of the points does not matter: (1,
        // 2) and (4, 6) give 9 + 16 = 25 either way.
        return dx * dx + dy * dy;
    });
}

bool js_engine_ccpDistance(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryPointNative<2>(cx, argc, vp, __func__, [](GeometryPoints p) {
        const float dx = p[0].x - p[1].x;
        const float dy = p[0].y - p[1].y;
        return std::sqrt(dx * dx + dy * dy);
    });
}

// ---- [Boxes and rays] ---------------------------------------------------------------------------

bool js_engine_ccobbGetCorners(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    static const char* const native = "js_engine_ccobbGetCorners";
    // The result is an array, for which geometryToValue has no overload, so the count check,
    // conversion and return that geometryUnary would do are written out here.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    engine::OBB box;
    if (!jsval_to_OBB(cx, args[0], &box))
        return geometryBadArguments(cx, native);
    // getCorners gets only a pointer and no length, so this size, the array length and the loop
    // bound below have to stay equal.
    engine::Vec3 corners[8];
    box.getCorners(corners);
    // The array is rooted because creating the corner objects can start a garbage collection,
    // which could otherwise free or move it.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 8));
    if (!array)
        return false;
    // Each new corner is held in this root while JS_SetElement stores it, as storing may allocate
    // too.
    JS::RootedValue corner(cx);
    for (uint32_t i = 0; i < 8; ++i) {
        corner = Vec3_to_jsval(cx, corners[i]);
        // A null corner counts as a failed conversion. Either failure ends the call, so a script
        // never receives a partly filled array.
        if (corner.isNull() || !JS_SetElement(cx, array, i, corner))
            return geometryBadArguments(cx, native);
    }
    args.rval().setObject(*array);
    return true;
}

bool js_engine_ccobbIntersects(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryBinary<engine::OBB, engine::OBB>(
        cx, argc, vp, __func__, false, jsval_to_OBB, jsval_to_OBB,
        [](const engine::OBB& a, const engine::OBB& b) { return a.intersects(b); });
}

bool js_engine_ccrayIntersectsObb(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The ray comes first and the box second. The two converters differ, so scripts cannot swap
    // the arguments.
    return geometryBinary<engine::Ray, engine::OBB>(
        cx, argc, vp, __func__, false, jsval_to_Ray, jsval_to_OBB,
        [](const engine::Ray& ray, const engine::OBB& box) { return ray.intersects(box); });
}

// ---- [Matrices and quaternions] -----------------------------------------------------------------

bool js_engine_ccmat4CreateTranslation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryUnary<engine::Vec3>(cx, argc, vp, __func__, jsval_to_Vec3,
                                       [](const engine::Vec3& translation) {
                                           engine::Mat4 result;
                                           // createTranslation writes through a pointer, so the
                                           // lambda gives it a local matrix and returns that by
                                           // value for geometryToValue.
                                           engine::Mat4::createTranslation(translation, &result);
                                           return result;
                                       });
}

bool js_engine_ccmat4CreateRotation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryUnary<engine::Quaternion>(cx, argc, vp, __func__, jsval_to_Quaternion,
                                             [](const engine::Quaternion& q) {
                                                 engine::Mat4 result;
                                                 // The quaternion is handed on just as it was
                                                 // converted; no step in this function normalises it.
                                                 engine::Mat4::createRotation(q, &result);
                                                 return result;
                                             });
}

bool js_engine_ccmat4Multiply(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryBinary<engine::Mat4, engine::Mat4>(cx, argc, vp, __func__, false, jsval_to_Mat4,
                                                      jsval_to_Mat4,
                                                      [](engine::Mat4 a, const engine::Mat4& b) {
                                                          // multiply changes the matrix it is called on. The
                                                          // lambda therefore takes a by value, while b stays
                                                          // const, and returns the changed copy. Matrix
                                                          // products depend on order, so a has to remain the
                                                          // left-hand object of this call.
                                                          a.multiply(b);
                                                          return a;
                                                      });
}

bool js_engine_ccmat4MultiplyVec3(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryBinary<engine::Mat4, engine::Vec3>(cx, argc, vp, __func__, false, jsval_to_Mat4,
                                                      jsval_to_Vec3,
                                                      [](const engine::Mat4& m, const engine::Vec3& v) {
                                                          engine::Vec3 result;
                                                          // This calls transformVector, whereas
                                                          // ccmat4TransformPoint takes the same argument types
                                                          // but calls transformPoint. The two natives are not
                                                          // interchangeable.
                                                          m.transformVector(v, &result);
                                                          return result;
                                                      });
}

bool js_engine_ccmat4GetInversed(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryUnary<engine::Mat4>(cx, argc, vp, __func__, jsval_to_Mat4,
                                       [](const engine::Mat4& m) { return m.getInversed(); });
}

bool js_engine_ccmat4TransformVector(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The true is atLeast: a call with more than two arguments is accepted, which
    // ccmat4MultiplyVec3 would refuse.
    return geometryBinary<engine::Mat4, engine::Vec4>(cx, argc, vp, __func__, true, jsval_to_Mat4,
                                                      jsval_to_Vec4,
                                                      [](const engine::Mat4& m, const engine::Vec4& v) {
                                                          engine::Vec4 result;
                                                          // The Vec4 types of v and result choose the
                                                          // overload, so the script's w takes part, unlike in
                                                          // the Vec3 form used by ccmat4MultiplyVec3.
                                                          m.transformVector(v, &result);
                                                          return result;
                                                      });
}

bool js_engine_ccmat4TransformPoint(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryBinary<engine::Mat4, engine::Vec3>(cx, argc, vp, __func__, true, jsval_to_Mat4,
                                                      jsval_to_Vec3,
                                                      [](const engine::Mat4& m, const engine::Vec3& v) {
                                                          engine::Vec3 result;
                                                          m.transformPoint(v, &result);
                                                          return result;
                                                      });
}

bool js_engine_ccquatMultiply(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return geometryBinary<engine::Quaternion, engine::Quaternion>(
        cx, argc, vp, __func__, false, jsval_to_Quaternion, jsval_to_Quaternion,
        [](const engine::Quaternion& a, const engine::Quaternion& b) {
            engine::Quaternion result;
            // Quaternion products depend on order, so a and b are passed on in the order the
            // script gave them. The product goes into a separate object, leaving both operands
            // unchanged.
            engine::Quaternion::multiply(a, b, &result);
            return result;
        });
}
