// The point functions on cc and the matrix and quaternion helpers on cc.math: the engine's own
// single-precision arithmetic for scripts, over plain {x, y}, {x, y, z, w} and 16-number objects.
// Every argument is converted before any is judged, so each conversion runs even after one failed.
#include <cmath>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "js_manual_conversions.h"
#include "jsb_engine_manual.h"
#include "jsb_frame.h"

namespace {

using GeometryPointConversion = bool (*)(JSContext*, JS::HandleValue, engine::Vec2*);

// Raised bare, so this text replaces any exception already pending. A native needing two points
// but called with one raises "wrong number of arguments: 1, was expecting 2". The false it returns
// is passed straight on as the native's own result.
bool geometryWrongCount(JSContext* cx, unsigned argc, int needed)
{
    return jsb_report_bare(cx, "wrong number of arguments: %u, was expecting %d", argc, needed);
}

// Raised in the logged form: an exception left by a failed conversion stays, and this text covers
// conversions that failed without raising one. File and line are those of this helper for every
// caller, so `native` is what tells the callers apart in the log.
bool geometryBadArguments(JSContext* cx, const char* native)
{
    return jsb_report_logged(cx, __FILE__, __LINE__, native, "Error processing arguments");
}

// Converts the first `count` arguments, which must be exactly all of them.
bool geometryPoints(JSContext* cx, const JS::CallArgs& args, unsigned count, engine::Vec2* points,
                    const char* native, GeometryPointConversion convert = jsval_to_point)
{
    // Tested before the loop, so args[i] stays within the arguments given and a wrong count
    // converts nothing. `points` must have room for `count` entries.
    if (args.length() != count)
        return geometryWrongCount(cx, args.length(), static_cast<int>(count));
    // `&=` does not short-circuit as `&&` would: if the first point fails, ok stays false while
    // the second is still converted.
    bool ok = true;
    for (unsigned i = 0; i < count; ++i)
        ok &= convert(cx, args[i], &points[i]);
    // The failure helper runs only when ok is false, and its false then becomes the result.
    return ok || geometryBadArguments(cx, native);
}

// Sets the return value and gives true, so a native can end with one return statement.
bool geometryReturnPoint(const JS::CallArgs& args, JSContext* cx, const engine::Vec2& point)
{
    args.rval().set(point_to_jsval(cx, point));
    return true;
}

bool geometryReturnNumber(const JS::CallArgs& args, float number)
{
    args.rval().setNumber(static_cast<double>(number));
    return true;
}

// pClamp: the bounds may come in either order; a NaN component falls through to the upper bound.
float geometryClamp(float value, float m, float n)
{
    // Orders the bounds first: value 5 with m = 10 and n = 0 gives lo = 0 and hi = 10, so 5 comes
    // back. With a NaN bound m > n is false, so m stays lo and n stays hi: a NaN m leaves just the
    // limit n, while a NaN n gives NaN unless value is below m.
    const float lo = m > n ? n : m;
    const float hi = m > n ? m : n;
    if (value < lo)
        return lo;
    if (value < hi)
        return value;
    return hi;
}

// Converts (matrix, second) for the two-argument cc.math helpers; `atLeast` lets further
// arguments through unread.
template <class Second>
bool geometryMatrixAnd(JSContext* cx, const JS::CallArgs& args, bool atLeast, engine::Mat4* matrix,
                       Second* second, bool (*convert)(JSContext*, JS::HandleValue, Second*),
                       const char* native)
{
    // With atLeast false, three arguments are refused; with true they pass and the third is
    // ignored. One argument is refused either way, which keeps args[1] in range below.
    if (atLeast ? args.length() < 2 : args.length() != 2)
        return geometryWrongCount(cx, args.length(), 2);
    // The matrix is converted first and the second operand next, whatever its type; `convert` and
    // `second` must agree on that type.
    bool ok = jsval_to_Mat4(cx, args[0], matrix);
    ok &= convert(cx, args[1], second);
    return ok || geometryBadArguments(cx, native);
}

} // namespace

// ---- Points ---------------------------------------------------------------------------------------

bool js_engine_ccpAdd(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The shape shared by the point natives: geometryPoints checks the count, converts, and has
    // already raised when it gives false, so the native just returns. `__func__` hands this
    // native's name to the log.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2(p[0].x + p[1].x, p[0].y + p[1].y));
}

// The order of arguments matters: (5, 7) and (2, 3) give (3, 4), the first minus the second.
bool js_engine_ccpSub(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2(p[0].x - p[1].x, p[0].y - p[1].y));
}

// The one-element array lets a single point go through the same helper. A component of 0 is
// negated to -0.
bool js_engine_ccpNeg(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    if (!geometryPoints(cx, args, 1, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2(-p[0].x, -p[0].y));
}

// Takes a point and a number, so it counts and converts for itself instead of calling
// geometryPoints.
bool js_engine_ccpMult(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return geometryWrongCount(cx, argc, 2);
    engine::Vec2 point;
    double factor = 0.0;
    bool ok = jsval_to_point(cx, args[0], &point);
    // Follows the script language's own number rules: "2" counts as 2 and undefined becomes NaN
    // without failing. It fails when the conversion throws, as for a symbol.
    ok &= JS::ToNumber(cx, args[1], &factor);
    if (!ok)
        return geometryBadArguments(cx, __func__);
    // Narrowed before multiplying, so the products are computed from a single-precision factor.
    const float s = static_cast<float>(factor);
    return geometryReturnPoint(args, cx, engine::Vec2(point.x * s, point.y * s));
}

// Halves the sum of each component: (0, 0) and (3, 5) give (1.5, 2.5).
bool js_engine_ccpMidpoint(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2((p[0].x + p[1].x) * 0.5f, (p[0].y + p[1].y) * 0.5f));
}

// Gives a number, not a point: (1, 2) and (3, 4) give 3 + 8 = 11.
bool js_engine_ccpDot(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    return geometryReturnNumber(args, p[0].x * p[1].x + p[0].y * p[1].y);
}

// Signed, so swapping the points flips the result: (1, 0) with (0, 1) gives 1, the other way round
// -1.
bool js_engine_ccpCross(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    return geometryReturnNumber(args, p[0].x * p[1].y - p[0].y * p[1].x);
}

// A quarter turn from the x axis towards the y axis: (1, 0) becomes (0, 1). The length is kept.
bool js_engine_ccpPerp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    if (!geometryPoints(cx, args, 1, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2(-p[0].y, p[0].x));
}

// The opposite quarter turn to js_engine_ccpPerp, so one undoes the other: (1, 0) becomes (0, -1).
bool js_engine_ccpRPerp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    if (!geometryPoints(cx, args, 1, p, __func__))
        return false;
    return geometryReturnPoint(args, cx, engine::Vec2(p[0].y, -p[0].x));
}

// Projects the first point onto the direction of the second. (3, 4) onto (2, 0) gives f = 6 / 4 =
// 1.5 and so (3, 0); dividing by the squared length means b need not have length 1.
bool js_engine_ccpProject(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    const engine::Vec2& a = p[0];
    const engine::Vec2& b = p[1];
    // A zero-length b divides by zero: the NaN components go back as they are.
    const float f = (a.x * b.x + a.y * b.y) / (b.x * b.x + b.y * b.y);
    return geometryReturnPoint(args, cx, engine::Vec2(b.x * f, b.y * f));
}

// Multiplies the points as complex numbers: a turns by the angle of b and is also scaled by its
// length. (1, 0) with (0, 1) gives (0, 1), but with (0, 2) it gives (0, 2).
bool js_engine_ccpRotate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    const engine::Vec2& a = p[0];
    const engine::Vec2& b = p[1];
    return geometryReturnPoint(args, cx, engine::Vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x));
}

bool js_engine_ccpNormalize(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    // The strict conversion: a NaN component is refused here rather than spread.
    if (!geometryPoints(cx, args, 1, p, __func__, jsval_to_Vec2))
        return false;
    // Works in place on the local converted copy, which is then what goes back.
    p[0].normalize();
    return geometryReturnPoint(args, cx, p[0]);
}

// Clamps x and y separately, so the two corners may be any opposite pair: (5, -3) gives (4, 0) for
// corners (0, 0) and (4, 4), and also for (0, 4) and (4, 0).
bool js_engine_ccpClamp(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[3];
    if (!geometryPoints(cx, args, 3, p, __func__))
        return false;
    return geometryReturnPoint(
        args, cx, engine::Vec2(geometryClamp(p[0].x, p[1].x, p[2].x), geometryClamp(p[0].y, p[1].y, p[2].y)));
}

// Leaves out the square root: (3, 4) gives 25. The squares are single-precision, so a component of
// 1e20 gives infinity.
bool js_engine_ccpLengthSQ(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    if (!geometryPoints(cx, args, 1, p, __func__))
        return false;
    return geometryReturnNumber(args, p[0].x * p[0].x + p[0].y * p[0].y);
}

bool js_engine_ccpLength(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[1];
    if (!geometryPoints(cx, args, 1, p, __func__))
        return false;
    // The float overload of std::sqrt is chosen, so the root is single-precision too: (3, 4) gives
    // 5.
    return geometryReturnNumber(args, std::sqrt(p[0].x * p[0].x + p[0].y * p[0].y));
}

bool js_engine_ccpDistanceSQ(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    // The sign of the differences vanishes in the squares, so the points may come in either order:
    // (1, 1) and (4, 5) give 9 + 16 = 25.
    const float dx = p[0].x - p[1].x;
    const float dy = p[0].y - p[1].y;
    return geometryReturnNumber(args, dx * dx + dy * dy);
}

bool js_engine_ccpDistance(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 p[2];
    if (!geometryPoints(cx, args, 2, p, __func__))
        return false;
    const float dx = p[0].x - p[1].x;
    const float dy = p[0].y - p[1].y;
    // The root of what js_engine_ccpDistanceSQ computes: 5 for the points (1, 1) and (4, 5).
    return geometryReturnNumber(args, std::sqrt(dx * dx + dy * dy));
}

// ---- Matrices and quaternions ---------------------------------------------------------------------

bool js_engine_ccmat4CreateTranslation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The count comes first because args[0] is read next; the exact test also refuses extra
    // arguments.
    if (argc != 1)
        return geometryWrongCount(cx, argc, 1);
    engine::Vec3 translation;
    if (!jsval_to_Vec3(cx, args[0], &translation))
        return geometryBadArguments(cx, __func__);
    engine::Mat4 result;
    // The static function fills `result` through the pointer, and the filled matrix is then
    // converted for the script.
    engine::Mat4::createTranslation(translation, &result);
    args.rval().set(Mat4_to_jsval(cx, result));
    return true;
}

bool js_engine_ccmat4CreateRotation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return geometryWrongCount(cx, argc, 1);
    engine::Quaternion q;
    // The quaternion goes on as converted; it is not normalised here.
    if (!jsval_to_Quaternion(cx, args[0], &q))
        return geometryBadArguments(cx, __func__);
    engine::Mat4 result;
    engine::Mat4::createRotation(q, &result);
    args.rval().set(Mat4_to_jsval(cx, result));
    return true;
}

bool js_engine_ccmat4Multiply(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Mat4 a;
    engine::Mat4 b;
    // Passing false demands exactly two arguments.
    if (!geometryMatrixAnd(cx, args, false, &a, &b, jsval_to_Mat4, __func__))
        return false;
    // The product is written into `a`, a local copy, so that is what is returned. Matrix
    // multiplication is not commutative, so the operands must not be swapped.
    a.multiply(b);
    args.rval().set(Mat4_to_jsval(cx, a));
    return true;
}

bool js_engine_ccmat4MultiplyVec3(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Mat4 m;
    engine::Vec3 v;
    if (!geometryMatrixAnd(cx, args, false, &m, &v, jsval_to_Vec3, __func__))
        return false;
    engine::Vec3 result;
    // Calls transformVector, while js_engine_ccmat4TransformPoint calls transformPoint on the same
    // argument types; the two natives are not interchangeable.
    m.transformVector(v, &result);
    args.rval().set(Vec3_to_jsval(cx, result));
    return true;
}

bool js_engine_ccmat4GetInversed(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return geometryWrongCount(cx, argc, 1);
    engine::Mat4 m;
    if (!jsval_to_Mat4(cx, args[0], &m))
        return geometryBadArguments(cx, __func__);
    // The inverse is passed on without a test here for a matrix that has none.
    args.rval().set(Mat4_to_jsval(cx, m.getInversed()));
    return true;
}

bool js_engine_ccmat4TransformVector(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Mat4 m;
    engine::Vec4 v;
    // Passing true lets a call with three or more arguments through, unlike
    // js_engine_ccmat4MultiplyVec3.
    if (!geometryMatrixAnd(cx, args, true, &m, &v, jsval_to_Vec4, __func__))
        return false;
    engine::Vec4 result;
    // The four-component `v` and `result` select the Vec4 overload.
    m.transformVector(v, &result);
    args.rval().set(Vec4_to_jsval(cx, result));
    return true;
}

bool js_engine_ccmat4TransformPoint(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Mat4 m;
    engine::Vec3 v;
    // Extra arguments are accepted here as in js_engine_ccmat4TransformVector, but the operand has
    // three components.
    if (!geometryMatrixAnd(cx, args, true, &m, &v, jsval_to_Vec3, __func__))
        return false;
    engine::Vec3 result;
    m.transformPoint(v, &result);
    args.rval().set(Vec3_to_jsval(cx, result));
    return true;
}

bool js_engine_ccquatMultiply(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Counted here because geometryMatrixAnd would convert the first argument as a matrix.
    if (argc != 2)
        return geometryWrongCount(cx, argc, 2);
    engine::Quaternion a;
    engine::Quaternion b;
    bool ok = jsval_to_Quaternion(cx, args[0], &a);
    ok &= jsval_to_Quaternion(cx, args[1], &b);
    if (!ok)
        return geometryBadArguments(cx, __func__);
    engine::Quaternion result;
    // Written to a separate result, with the script's first quaternion as the first operand; the
    // order matters, since quaternion products do not commute.
    engine::Quaternion::multiply(a, b, &result);
    args.rval().set(Quaternion_to_jsval(cx, result));
    return true;
}
