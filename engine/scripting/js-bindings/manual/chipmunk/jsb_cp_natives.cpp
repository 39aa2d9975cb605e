/*
 * Builds the table of flat natives through which scripts call the Chipmunk physics library, with
 * objects passed as integer ids. Each row pairs a script name with a CpNative wrapper made at
 * compile time from the C function's own signature. A call runs in a fixed order: argument count,
 * conversion through CpArg, the number test chosen by the row's flags, the row's optional
 * precondition, the library function, then CpResult for the return value. The functions that add,
 * remove or free objects also keep the id table and the garbage collector's roots in step with the
 * library. Nested post-step callbacks are counted per space in one shared map, which the checks
 * for stepping and freeing a space consult.
 */
#include "jsb_cp_natives.h"

#include <cctype>
#include <chipmunk/chipmunk_structs.h>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "../js_manual_conversions.h"
#include "../jsb_failures.h"
#include "foundation/base/Log.h"

namespace {

// ---- [Argument conversions] ---------------------------------------------------------------------

template <class T, class Enable = void> struct CpArg;

// CpArg turns one script value into one C parameter type. Its primary template is only declared,
// so a row whose function has a parameter type without a specialization does not compile.
template <> struct CpArg<cpFloat> {
    static bool from(JSContext* cx, JS::HandleValue v, cpFloat* out)
    {
        // ToNumber follows script rules, so undefined becomes NaN and is no failure at this point.
        // Whether NaN may go on is decided later by numbersAllowed, from the flags of the row.
        double d = 0;
        if (!JS::ToNumber(cx, v, &d))
            return false;
        *out = cpjsNarrow(d);
        return true;
    }
};

template <> struct CpArg<int> {
    static bool from(JSContext* cx, JS::HandleValue v, int* out) { return jsval_to_int32(cx, v, out); }
};

template <> struct CpArg<unsigned int> {
    static bool from(JSContext* cx, JS::HandleValue v, unsigned int* out)
    {
        return jsval_to_uint32(cx, v, out);
    }
};

// Collision types and groups: pointer-sized in the library, 32-bit numbers in scripts.
template <> struct CpArg<uintptr_t> {
    static bool from(JSContext* cx, JS::HandleValue v, uintptr_t* out)
    {
        // The value is read as 32 bits and then widened, so the upper half of a 64-bit type or
        // group is zero for anything a script passes in.
        uint32_t wide = 0;
        if (!jsval_to_uint32(cx, v, &wide))
            return false;
        *out = wide;
        return true;
    }
};

// The library's boolean is a single byte, so a wider number is read first and cut down to its low
// byte: 1 stays 1, and 256 (0x100) becomes 0.
template <> struct CpArg<cpBool> {
    static bool from(JSContext* cx, JS::HandleValue v, cpBool* out)
    {
        uint16_t wide = 0;
        if (!jsval_to_uint16(cx, v, &wide))
            return false;
        *out = static_cast<cpBool>(wide & 0xff);
        return true;
    }
};

template <> struct CpArg<cpBodyType> {
    static bool from(JSContext* cx, JS::HandleValue v, cpBodyType* out)
    {
        // The range is tested on the plain integer before the cast, so no value outside the enum
        // is ever formed. Dynamic is 0, kinematic 1 and static 2, so -1 and 3 both fail the
        // conversion.
        int32_t code = 0;
        if (!jsval_to_int32(cx, v, &code) || code < CP_BODY_TYPE_DYNAMIC || code > CP_BODY_TYPE_STATIC)
            return false;
        *out = static_cast<cpBodyType>(code);
        return true;
    }
};

// Text needs its own specialization because the pointer template further down treats its argument
// as an object id. That template excludes char, which keeps the two from competing.
template <> struct CpArg<const char*> {
    static bool from(JSContext* cx, JS::HandleValue v, const char** out)
    {
        return jsval_to_charptr(cx, v, out);
    }
};

template <> struct CpArg<cpVect> {
    static bool from(JSContext* cx, JS::HandleValue v, cpVect* out) { return jsval_to_cpVect(cx, v, out); }
};
template <> struct CpArg<cpBB> {
    static bool from(JSContext* cx, JS::HandleValue v, cpBB* out) { return jsval_to_cpBB(cx, v, out); }
};
template <> struct CpArg<cpShapeFilter> {
    static bool from(JSContext* cx, JS::HandleValue v, cpShapeFilter* out)
    {
        return jsval_to_cpShapeFilter(cx, v, out);
    }
};
template <> struct CpArg<cpTransform> {
    static bool from(JSContext* cx, JS::HandleValue v, cpTransform* out)
    {
        return jsval_to_cpTransform(cx, v, out);
    }
};

// Library objects: ids of the table, resolved to a live object of the wanted kind.
template <class T> struct CpArg<T*, std::enable_if_t<!std::is_same_v<std::remove_const_t<T>, char>>> {
    // The wanted kind comes from the parameter type: a function taking const cpShape* resolves its
    // id as a cpShape. Const is stripped because the id table is asked by the plain type.
    static bool from(JSContext* cx, JS::HandleValue v, T** out)
    {
        int32_t id = 0;
        if (!jsval_to_int32(cx, v, &id))
            return false;
        *out = cpids::resolveAs<std::remove_const_t<T>>(id);
        // An id that resolves to null fails the conversion, so the preconditions and library
        // functions behind it can use their object arguments without testing them first.
        return *out != nullptr;
    }
};

// ---- [Results] ----------------------------------------------------------------------------------

template <class T, class Enable = void> struct CpResult;
// CpResult is the way back, chosen by the function's return type. As with CpArg, a return type
// without a specialization stops the build rather than failing at run time.
template <> struct CpResult<cpFloat> {
    static JS::Value to(JSContext*, cpFloat v) { return cpFloat_to_jsval(v); }
};
template <> struct CpResult<int> {
    static JS::Value to(JSContext*, int v) { return JS::Int32Value(v); }
};
// An unsigned value may not fit a signed 32-bit script integer, so it goes out as a general
// number: a full category mask comes back as 4294967295 and not as -1.
template <> struct CpResult<unsigned int> {
    static JS::Value to(JSContext*, unsigned int v) { return JS::NumberValue(v); }
};
// Only the low 32 bits go out, matching the width that CpArg accepts. The library's wildcard
// collision type, which has all bits set, therefore reads as 4294967295 on 64-bit platforms too.
template <> struct CpResult<uintptr_t> {
    static JS::Value to(JSContext*, uintptr_t v) { return JS::NumberValue(static_cast<uint32_t>(v)); }
};
// Scripts get the integer 1 or 0, not true or false, so a strict comparison with true does not
// match.
template <> struct CpResult<cpBool> {
    static JS::Value to(JSContext*, cpBool v) { return JS::Int32Value(v ? 1 : 0); }
};
template <> struct CpResult<cpBodyType> {
    static JS::Value to(JSContext*, cpBodyType v) { return JS::Int32Value(static_cast<int>(v)); }
};
template <> struct CpResult<cpVect> {
    static JS::Value to(JSContext* cx, cpVect v) { return cpVect_to_jsval(cx, v); }
};
template <> struct CpResult<cpBB> {
    static JS::Value to(JSContext* cx, cpBB v) { return cpBB_to_jsval(cx, v); }
};
template <> struct CpResult<cpShapeFilter> {
    static JS::Value to(JSContext* cx, cpShapeFilter v) { return cpShapeFilter_to_jsval(cx, v); }
};
template <> struct CpResult<cpTransform> {
    static JS::Value to(JSContext* cx, cpTransform v) { return cpTransform_to_jsval(cx, v); }
};
template <class T> struct CpResult<T*> {
    static JS::Value to(JSContext*, T* v)
    {
        // The cast only lets const results, such as a const body pointer, be looked up in the
        // table by their plain type. The object is not changed through it.
        return JS::Int32Value(cpids::idOf(const_cast<std::remove_const_t<T>*>(v)));
    }
};

// ---- [Finite numbers] ---------------------------------------------------------------------------
// A number that is not finite, once it reaches a body, aborts the library's next sanity check.

bool finite(cpFloat v)
{
    // The overloads of finite cover each argument type that carries floating-point numbers. For
    // those types the plain functions win over the template below, because C++ prefers a
    // non-template on an equal match.
    return std::isfinite(v);
}
bool finite(cpVect v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool finite(cpBB bb)
{
    // The four edges are checked as two vectors, so one bad edge refuses the whole box.
    return finite(cpv(bb.l, bb.b)) && finite(cpv(bb.r, bb.t));
}
bool finite(cpTransform t)
{
    return finite(cpv(t.a, t.b)) && finite(cpv(t.c, t.d)) && finite(cpv(t.tx, t.ty));
}
template <class T> bool finite(const T&)
{
    // Ids, integers, text and filters land here and pass. A new argument type that holds floats
    // needs its own overload above, otherwise it is accepted unchecked without any warning from
    // the compiler.
    return true;
}

// Used for kLoose rows, where infinity is meaningful. Only single numbers are tested: a vector
// would fall to the template below and pass, so give kLoose only to functions whose numbers are
// all plain cpFloat values, as the present rows do.
bool notNaN(cpFloat v)
{
    return !std::isnan(v);
}
template <class T> bool notNaN(const T&)
{
    return true;
}

// ---- [The native pattern] -----------------------------------------------------------------------

enum CpRowFlags : unsigned {
    // Pure math: numbers pass as they are, NaN included.
    kMath = 1,
    // Infinity allowed (moments, force limits, thresholds whose default is infinite); NaN refused.
    kLoose = 2,
};

template <class Tuple, size_t... I>
bool convertAll(JSContext* cx, const JS::CallArgs& args, Tuple& values, std::index_sequence<I...>)
{
    (void)cx;
    (void)args;
    // In the fold the conversion stands to the left of "&& ok", so it is evaluated even when ok is
    // already false. Swapping the two would make the first failure skip the remaining conversions.
    bool ok = true;
    // Every argument is converted even after one fails, so each `valueOf` hook runs.
    ((ok = CpArg<std::tuple_element_t<I, Tuple>>::from(cx, args[I], &std::get<I>(values)) && ok), ...);
    return ok;
}

// The rule is picked at compile time from the row's flags. With neither flag set every number must
// be finite, and kMath wins if both are set. For a function without arguments the fold is empty
// and gives true.
template <unsigned Flags, class Tuple, size_t... I>
bool numbersAllowed(const Tuple& values, std::index_sequence<I...>)
{
    if constexpr ((Flags & kMath) != 0)
        return true;
    else if constexpr ((Flags & kLoose) != 0)
        return (notNaN(std::get<I>(values)) && ...);
    else
        return (finite(std::get<I>(values)) && ...);
}

// The failure of a member, logged under its native's name ("JSB_cp" and the script name).
bool failMember(JSContext* cx, const JS::CallArgs& args, int line, const char* message)
{
    // The script name gets a capital first letter behind the prefix: "bodyNew" is reported as
    // "JSB_cpBodyNew". If the callee has no readable name, the bare prefix is used.
    std::string name = "JSB_cp";
    JSFunction* function = JS_ValueToFunction(cx, args.calleev());
    JS::RootedString id(cx, function ? JS_GetFunctionId(function) : nullptr);
    if (id) {
        JS::UniqueChars utf8 = JS_EncodeStringToUTF8(cx, id);
        if (utf8 && utf8[0]) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold when the name starts with a non-ASCII byte.
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(utf8[0])));
            name += utf8.get() + 1;
        }
    }
    // The message is passed as data for "%s", so a percent sign in it is not read as a format. The
    // return value is handed straight back by the native as its own result.
    return jsb_report_logged(cx, __FILE__, line, name.c_str(), "%s", message);
}

template <auto F, unsigned Flags = 0, auto Check = nullptr> struct CpNative;

// This specialization takes the function pointer apart into its return type and parameter types,
// so a row never lists them by hand. Check is a function over the same parameters, or nullptr for
// a row without a precondition.
template <class R, class... A, R (*F)(A...), unsigned Flags, auto Check> struct CpNative<F, Flags, Check> {
    using Values = std::tuple<std::remove_const_t<A>...>;

    // The native that the script engine calls. Nothing reaches the library until every test has
    // passed, so a refused call leaves the physics state as the conversions left it.
    static bool call(JSContext* cx, unsigned argc, JS::Value* vp)
    {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        // The count must match exactly. Surplus arguments are refused just as missing ones are,
        // and convertAll relies on this when it reads args by index.
        if (argc != sizeof...(A))
            return failMember(cx, args, __LINE__, "Invalid number of arguments");
        // A tuple value-initializes its elements, so slots whose conversion fails hold zero or
        // null and not stray memory.
        Values values;
        const auto indexes = std::index_sequence_for<A...>();
        // The short circuit matters: the numbers are examined only once every conversion has
        // succeeded.
        if (!convertAll(cx, args, values, indexes) || !numbersAllowed<Flags>(values, indexes))
            return failMember(cx, args, __LINE__, "Error processing arguments");
        // The precondition runs after all conversions because a conversion can run script code
        // through valueOf, and that code may change the very state being checked. Here it sees the
        // state just before the library call.
        if constexpr (!std::is_same_v<decltype(Check), std::nullptr_t>) {
            if (!std::apply(Check, values))
                return failMember(cx, args, __LINE__, "Error processing arguments");
        }
        // A void function has no value to convert, so the two cases must be separated at compile
        // time. The script sees undefined for it.
        if constexpr (std::is_void_v<R>) {
            std::apply(F, values);
            args.rval().setUndefined();
        } else {
            args.rval().set(CpResult<R>::to(cx, std::apply(F, values)));
        }
        return true;
    }
};

// ---- [Preconditions] ----------------------------------------------------------------------------

std::map<cpSpace*, int>& postStepDepth()
{
    // The map is allocated once and never deleted, so it stays usable during program exit,
    // whatever the order in which other static objects are destroyed.
    static auto* depth = new std::map<cpSpace*, int>();
    return *depth;
}

// A null space counts as unlocked. Callers pass the result of cpBodyGetSpace or cpShapeGetSpace
// directly, and that is null for an object that has not been added to a space. Such an object may
// be changed freely.
bool unlocked(cpSpace* space)
{
    return !space || !cpSpaceIsLocked(space);
}
// The kind is read from the shape's class record, whose layout comes from chipmunk_structs.h and
// not from the library's public headers.
bool isCircle(const cpShape* s)
{
    return s->klass->type == CP_CIRCLE_SHAPE;
}
bool isSegment(const cpShape* s)
{
    return s->klass->type == CP_SEGMENT_SHAPE;
}
bool isPoly(const cpShape* s)
{
    return s->klass->type == CP_POLY_SHAPE;
}
bool dynamicBody(cpBody* b)
{
    return cpBodyGetType(b) == CP_BODY_TYPE_DYNAMIC;
}
// Zero is a valid mass, while negative, infinite and NaN values are not. The test for finiteness
// is needed even though most rows already make it, because bodyNew is a kLoose row and lets
// infinity through to here.
bool validMass(cpFloat m)
{
    return std::isfinite(m) && m >= 0;
}

// Subkinds: each member of a joint or shape kind takes only that kind.
template <cpBool (*Is)(const cpConstraint*), class... Rest> bool jointOf(const cpConstraint* c, Rest...)
{
    // The library's typed accessors expect a joint of their own kind, so this test has to come
    // before them. The remaining arguments are ignored, but their types must be listed in the row,
    // as in jointOf<cpConstraintIsPinJoint, cpVect>, because the check is called with all of the
    // function's arguments.
    return Is(c);
}
template <bool (*Is)(const cpShape*), class... Rest> bool shapeOf(const cpShape* s, Rest...)
{
    // The same scheme as jointOf, for shapes.
    return Is(s);
}

// Counts the shapes and constraints that the library lists on the body. The library offers only
// iteration with a C callback, so the counter travels through the void pointer and the lambdas
// must stay free of captures.
int countBodyMembers(cpBody* body)
{
    int members = 0;
    cpBodyEachShape(
        body, [](cpBody*, cpShape*, void* data) { ++*static_cast<int*>(data); }, &members);
    cpBodyEachConstraint(
        body, [](cpBody*, cpConstraint*, void* data) { ++*static_cast<int*>(data); }, &members);
    return members;
}

// A body is freed only out of every space and with no shape or joint still naming it.
// (A space's own static body counts as in its space, so it is never freed apart from it.)
bool bodyFreeable(cpBody* body)
{
    // To free a body, first take out its shapes and joints and then the body itself. A refusal
    // here becomes an ordinary argument failure in the script, and nothing has been freed.
    return !cpBodyGetSpace(body) && countBodyMembers(body) == 0;
}
// A space holds plain pointers to its shapes, so a shape must be removed from the space before it
// can be freed. The same goes for constraints below.
bool shapeFreeable(cpShape* shape)
{
    return !cpShapeGetSpace(shape);
}
bool constraintFreeable(cpConstraint* c)
{
    return !cpConstraintGetSpace(c);
}

// Only a dynamic body takes a mass, since static and kinematic ones count as infinitely heavy.
// While the space is locked a step or query is under way, so the change is refused.
bool setMass(cpBody* b, cpFloat m)
{
    return dynamicBody(b) && validMass(m) && unlocked(cpBodyGetSpace(b));
}
// Infinity passes here and in the row's kLoose test. It is the usual way to make a body that moves
// but does not rotate.
bool setMoment(cpBody* b, cpFloat i)
{
    return i >= 0 && unlocked(cpBodyGetSpace(b));
}
// The two arguments have different limits: bodyNew(1, Infinity) is accepted, while
// bodyNew(Infinity, 1) fails in validMass.
bool newBody(cpFloat m, cpFloat i)
{
    return validMass(m) && i >= 0;
}
// Changing the type moves the body between the space's internal lists, which must not happen while
// the library is walking them.
bool setType(cpBody* b, cpBodyType)
{
    return unlocked(cpBodyGetSpace(b));
}
// The library call is meant for static bodies only: it wakes the bodies touching this one. The
// shape argument merely narrows which contacts count, so it plays no part in the check.
bool activateStatic(cpBody* b, cpShape*)
{
    return cpBodyGetType(b) == CP_BODY_TYPE_STATIC;
}
// Sleeping has to be switched on first. The library's default sleep threshold is infinite, which
// means that bodies never sleep, so this is refused until spaceSetSleepTimeThreshold has been
// given a finite value.
bool sleepable(cpBody* b)
{
    // The space is tested for null before its lock and threshold are read, so a body outside any
    // space is refused and not dereferenced through.
    cpSpace* space = cpBodyGetSpace(b);
    return dynamicBody(b) && space && !cpSpaceIsLocked(space) &&
           std::isfinite(cpSpaceGetSleepTimeThreshold(space));
}
bool sleepWithGroup(cpBody* b, cpBody* group)
{
    // A group is named by one of its sleeping bodies. Put the first body to sleep with bodySleep,
    // then pass it as the group for the others.
    return sleepable(b) && (!group || cpBodyIsSleeping(group));
}
// A null group: the id 0 is taken for "no group".
void bodySleepWithGroup(cpBody* b, cpBody* group)
{
    cpBodySleepWithGroup(b, group);
}

// Shared by the setters for the force limit, the bias limit and the error bias. Infinity satisfies
// it, which keeps the library's unlimited defaults settable.
bool nonNegative1(cpConstraint*, cpFloat v)
{
    return v >= 0;
}
// Valid contact indexes run from 0 to count - 1: with two contacts, 0 and 1 pass and 2 is refused.
// An arbiter without contacts refuses every index.
bool contactIndex(const cpArbiter* a, int i)
{
    return i >= 0 && i < cpArbiterGetCount(a);
}
// The kind must be tested before the count is asked for, since cpPolyShapeGetCount applies only to
// polygons. The order of the && operands ensures this.
bool polyIndex(const cpShape* s, int i)
{
    return isPoly(s) && i >= 0 && i < cpPolyShapeGetCount(s);
}
bool positiveIterations(cpSpace*, int n)
{
    return n > 0;
}

// A body belongs to one space at a most, so adding it twice, or to a second space while it is
// still in the first, is refused.
bool addBody(cpSpace* s, cpBody* b)
{
    return unlocked(s) && !cpBodyGetSpace(b);
}
bool addShape(cpSpace* s, cpShape* sh)
{
    return unlocked(s) && !cpShapeGetSpace(sh);
}
// A constraint also needs both of its bodies, because the library links it into the constraint
// list of each one when it is added.
bool addConstraint(cpSpace* s, cpConstraint* c)
{
    return unlocked(s) && !cpConstraintGetSpace(c) && cpConstraintGetBodyA(c) && cpConstraintGetBodyB(c);
}
// Being in some space is not enough: the body has to be in the one named by the call. The shape
// and constraint versions follow the same rule.
bool removeBody(cpSpace* s, cpBody* b)
{
    return unlocked(s) && cpSpaceContainsBody(s, b);
}
bool removeShape(cpSpace* s, cpShape* sh)
{
    return unlocked(s) && cpSpaceContainsShape(s, sh);
}
bool removeConstraint(cpSpace* s, cpConstraint* c)
{
    return unlocked(s) && cpSpaceContainsConstraint(s, c);
}
bool spaceUnlocked(cpSpace* s)
{
    return unlocked(s);
}
// The same test as spaceUnlocked, for setters that take further arguments. The row lists their
// types, as in spaceUnlockedWith<cpVect>.
template <class... Rest> bool spaceUnlockedWith(cpSpace* s, Rest...)
{
    return unlocked(s);
}
// Reindexing updates the space's own spatial index, so the shape must be registered with exactly
// this space.
bool reindexShape(cpSpace* s, cpShape* sh)
{
    return unlocked(s) && cpShapeGetSpace(sh) == s;
}
bool reindexBody(cpSpace* s, cpBody* b)
{
    return unlocked(s) && cpBodyGetSpace(b) == s;
}
// The lock refuses a step from inside a collision callback. Post-step callbacks run once the lock
// has been released, so they need the separate depth test. A time step of 0 is allowed, and the
// library returns from it without simulating.
bool stepSpace(cpSpace* s, cpFloat dt)
{
    return unlocked(s) && !cpSpaceInPostStep(s) && dt >= 0;
}
// The arguments are the cell size and the number of cells, and both must be positive for positions
// to be mapped to cells.
bool spatialHash(cpSpace* s, cpFloat dim, int count)
{
    return unlocked(s) && dim > 0 && count > 0;
}
// The body can be changed only while the shape is outside any space, because adding a shape also
// enters it in its body's list.
bool shapeSetBody(cpShape* s, cpBody*)
{
    return !cpShapeGetSpace(s);
}
// Serves both the mass and the density row. The library recomputes the body's mass from its shapes
// right after either change, so there must be a body and the space must not be locked.
bool shapeMass(cpShape* s, cpFloat m)
{
    return validMass(m) && cpShapeGetBody(s) && unlocked(cpShapeGetSpace(s));
}
bool segmentNeighbors(cpShape* s, cpVect, cpVect)
{
    return isSegment(s);
}

// ---- [Frees] ------------------------------------------------------------------------------------
// A free retires the id first, so no later call reaches the freed memory through it.

void bodyFree(cpBody* b)
{
    // The id is looked up through the pointer, so this has to happen while the body still exists.
    // The shape and constraint frees keep the same order.
    cpids::retire(b);
    cpBodyFree(b);
}
void shapeFree(cpShape* s)
{
    cpids::retire(s);
    cpShapeFree(s);
}
void constraintFree(cpConstraint* c)
{
    cpids::retire(c);
    cpConstraintFree(c);
}

// A space goes with its members taken out first: they would keep naming the freed space.
void spaceFree(cpSpace* space)
{
    // The members are collected first and removed afterwards. The library locks the space during
    // each of these walks and refuses removals meanwhile, and removing would also alter the lists
    // being walked.
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;
    cpSpaceEachConstraint(
        space, [](cpConstraint* c, void* d) { static_cast<std::vector<cpConstraint*>*>(d)->push_back(c); },
        &constraints);
    cpSpaceEachShape(
        space, [](cpShape* s, void* d) { static_cast<std::vector<cpShape*>*>(d)->push_back(s); }, &shapes);
    cpSpaceEachBody(
        space, [](cpBody* b, void* d) { static_cast<std::vector<cpBody*>*>(d)->push_back(b); }, &bodies);
    // Constraints go first, then shapes, then bodies, so that nothing in the space refers to a
    // body that has already left it.
    for (cpConstraint* c : constraints) {
        cpSpaceRemoveConstraint(space, c);
        // Dropping the root lets the script object be collected again. The member itself is not
        // freed: it keeps its id and can be added to another space.
        cpids::setRooted(c, false);
    }
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpids::setRooted(s, false);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpids::setRooted(b, false);
    }
    cpForgetSpace(space);
    // The static body is part of the space's own memory, so it gets no free of its own. Its id
    // must be retired before cpSpaceFree, while the space can still be asked for it.
    cpids::retire(cpSpaceGetStaticBody(space));
    cpids::retire(space);
    cpSpaceFree(space);
}

// In a post-step callback the lock is already released, but the library is still inside its step
// and will touch the space again, so both conditions are needed.
bool spaceFreeable(cpSpace* s)
{
    return unlocked(s) && !cpSpaceInPostStep(s);
}

// The library's creating functions, with the id table told of what they return.
cpShape* boxShapeNew(cpBody* b, cpFloat w, cpFloat h, cpFloat r)
{
    return cpBoxShapeNew(b, w, h, r);
}
// Zero sizes and a zero radius pass and only negative ones are refused. Infinity and NaN were
// already stopped, since the row carries no flag.
bool boxShape(cpBody*, cpFloat w, cpFloat h, cpFloat r)
{
    return w >= 0 && h >= 0 && r >= 0;
}
bool circleShape(cpBody*, cpFloat r, cpVect)
{
    return r >= 0;
}
bool segmentShape(cpBody*, cpVect, cpVect, cpFloat r)
{
    return r >= 0;
}
// The library keeps the inverse of the ratio, so creating a gear with ratio 0 would divide by
// zero. As with the other joints, the two bodies must differ.
bool gearJoint(cpBody* a, cpBody* b, cpFloat, cpFloat ratio)
{
    return a != b && ratio != 0;
}
// Joins need two different bodies. Only the first two arguments are looked at, and the types of
// the others are listed in the row so that the signatures match.
template <class... Rest> bool twoBodies(cpBody* a, cpBody* b, Rest...)
{
    return a != b;
}
bool ratchet(cpBody* a, cpBody* b, cpFloat, cpFloat)
{
    return a != b;
}

// cpMessage takes its text as a format: a script's text is logged as data, and a hard error
// (which would abort in the library's own assertion) is only logged.
void message(const char* condition, const char* file, int line, int isError, int isHardError,
             const char* text)
{
    // The most severe label wins: with isHardError set the line says "cp hard error", whatever
    // isError holds. Missing text is logged as an empty string.
    engine::log("%s: %s", isHardError ? "cp hard error" : (isError ? "cp error" : "cp warning"),
                text ? text : "");
    engine::log("\tFailed condition: %s", condition ? condition : "");
    engine::log("\tSource: %s:%d", file ? file : "", line);
}

// Works out which kind of library object a function returns, or None for plain values. To a script
// a returned object is just an integer, so the row has to record that the number is an id and of
// what kind.
template <class T> struct CpReturned {
    static constexpr CpKind kind = CpKind::None;
};
template <class T> struct CpReturned<T*> {
    static constexpr CpKind kind = CpKindOf<std::remove_const_t<T>>::value;
};
// Without this full specialization, text would match the pointer version above and ask for the
// object kind of char.
template <> struct CpReturned<const char*> {
    static constexpr CpKind kind = CpKind::None;
};
// Only the type of the function pointer is used. The function is never called, so the kind is
// settled at compile time.
template <class R, class... A> constexpr CpKind returnedKind(R (*)(A...))
{
    return CpReturned<R>::kind;
}

// ---- [Space membership] -------------------------------------------------------------------------
// While a member is in a space, the script object bound to it is a root: an owning object is
// never collected (and its library object freed) out from under the space.

cpBody* spaceAddBody(cpSpace* s, cpBody* b)
{
    // The library call comes first, so the script object is rooted only once the body is in the
    // space. The body is returned, as the library function does, which also gives the row its
    // object kind.
    cpSpaceAddBody(s, b);
    cpids::setRooted(b, true);
    return b;
}
cpShape* spaceAddShape(cpSpace* s, cpShape* sh)
{
    cpSpaceAddShape(s, sh);
    cpids::setRooted(sh, true);
    return sh;
}
cpConstraint* spaceAddConstraint(cpSpace* s, cpConstraint* c)
{
    cpSpaceAddConstraint(s, c);
    cpids::setRooted(c, true);
    return c;
}
void spaceRemoveBody(cpSpace* s, cpBody* b)
{
    // The body leaves the space before its root is dropped. In the opposite order there would be a
    // moment in which the space still holds a body whose script object may be collected.
    cpSpaceRemoveBody(s, b);
    cpids::setRooted(b, false);
}
void spaceRemoveShape(cpSpace* s, cpShape* sh)
{
    cpSpaceRemoveShape(s, sh);
    cpids::setRooted(sh, false);
}
void spaceRemoveConstraint(cpSpace* s, cpConstraint* c)
{
    cpSpaceRemoveConstraint(s, c);
    cpids::setRooted(c, false);
}

// The values must stand in the field order of CpFunctionRow. The optional arguments are the flags
// and then the check, so a row with a check but no flag has to spell out the 0. The length is
// written by hand and should equal the function's parameter count, though the wrapper takes the
// count it enforces from the function itself.
#define CP_ROW(name, length, F, ...)                                                                         \
    {                                                                                                        \
        name, &CpNative<F, ##__VA_ARGS__>::call, length, returnedKind(F)                                     \
    }

// Where a local function stands in place of the library's, as with bodyFree or spaceAddShape, it
// also updates ids or roots, and calling the library directly would leave those behind. The
// Destroy and Free names of a kind share one function, so either one releases the object
// completely. A row without flags demands finite numbers, and kMath is for calculations that touch
// no simulation state.
const CpFunctionRow kRows[] = {
    // Arbiters: their ids live only inside the callback that gave them out.
    CP_ROW("arbiterCallWildcardBeginA", 2, cpArbiterCallWildcardBeginA),
    CP_ROW("arbiterCallWildcardBeginB", 2, cpArbiterCallWildcardBeginB),
    CP_ROW("arbiterCallWildcardPostSolveA", 2, cpArbiterCallWildcardPostSolveA),
    CP_ROW("arbiterCallWildcardPostSolveB", 2, cpArbiterCallWildcardPostSolveB),
    CP_ROW("arbiterCallWildcardPreSolveA", 2, cpArbiterCallWildcardPreSolveA),
    CP_ROW("arbiterCallWildcardPreSolveB", 2, cpArbiterCallWildcardPreSolveB),
    CP_ROW("arbiterCallWildcardSeparateA", 2, cpArbiterCallWildcardSeparateA),
    CP_ROW("arbiterCallWildcardSeparateB", 2, cpArbiterCallWildcardSeparateB),
    CP_ROW("arbiterGetCount", 1, cpArbiterGetCount),
    CP_ROW("arbiterGetDepth", 2, cpArbiterGetDepth, 0, contactIndex),
    CP_ROW("arbiterGetFriction", 1, cpArbiterGetFriction),
    CP_ROW("arbiterGetNormal", 1, cpArbiterGetNormal),
    CP_ROW("arbiterGetPointA", 2, cpArbiterGetPointA, 0, contactIndex),
    CP_ROW("arbiterGetPointB", 2, cpArbiterGetPointB, 0, contactIndex),
    CP_ROW("arbiterGetRestitution", 1, cpArbiterGetRestitution),
    CP_ROW("arbiterGetSurfaceVelocity", 1, cpArbiterGetSurfaceVelocity),
    CP_ROW("arbiterIgnore", 1, cpArbiterIgnore),
    CP_ROW("arbiterIsFirstContact", 1, cpArbiterIsFirstContact),
    CP_ROW("arbiterIsRemoval", 1, cpArbiterIsRemoval),
    CP_ROW("arbiterSetFriction", 2, cpArbiterSetFriction),
    CP_ROW("arbiterSetRestitution", 2, cpArbiterSetRestitution),
    CP_ROW("arbiterSetSurfaceVelocity", 2, cpArbiterSetSurfaceVelocity),
    CP_ROW("arbiterTotalImpulse", 1, cpArbiterTotalImpulse),
    CP_ROW("arbiterTotalKE", 1, cpArbiterTotalKE),
    CP_ROW("areaForCircle", 2, cpAreaForCircle, kMath),
    CP_ROW("areaForSegment", 3, cpAreaForSegment, kMath),
    // Boxes.
    CP_ROW("bBArea", 1, cpBBArea, kMath),
    CP_ROW("bBCenter", 1, cpBBCenter, kMath),
    CP_ROW("bBClampVect", 2, cpBBClampVect, kMath),
    CP_ROW("bBContainsBB", 2, cpBBContainsBB, kMath),
    CP_ROW("bBContainsVect", 2, cpBBContainsVect, kMath),
    CP_ROW("bBExpand", 2, cpBBExpand, kMath),
    CP_ROW("bBIntersects", 2, cpBBIntersects, kMath),
    CP_ROW("bBIntersectsSegment", 3, cpBBIntersectsSegment, kMath),
    CP_ROW("bBMerge", 2, cpBBMerge, kMath),
    CP_ROW("bBMergedArea", 2, cpBBMergedArea, kMath),
    CP_ROW("bBNew", 4, cpBBNew, kMath),
    CP_ROW("bBNewForCircle", 2, cpBBNewForCircle, kMath),
    CP_ROW("bBNewForExtents", 3, cpBBNewForExtents, kMath),
    CP_ROW("bBOffset", 2, cpBBOffset, kMath),
    CP_ROW("bBSegmentQuery", 3, cpBBSegmentQuery, kMath),
    CP_ROW("bBWrapVect", 2, cpBBWrapVect, kMath),
    // Bodies.
    CP_ROW("bodyActivate", 1, cpBodyActivate),
    CP_ROW("bodyActivateStatic", 2, cpBodyActivateStatic, 0, activateStatic),
    CP_ROW("bodyApplyForceAtLocalPoint", 3, cpBodyApplyForceAtLocalPoint),
    CP_ROW("bodyApplyForceAtWorldPoint", 3, cpBodyApplyForceAtWorldPoint),
    CP_ROW("bodyApplyImpulseAtLocalPoint", 3, cpBodyApplyImpulseAtLocalPoint),
    CP_ROW("bodyApplyImpulseAtWorldPoint", 3, cpBodyApplyImpulseAtWorldPoint),
    CP_ROW("bodyDestroy", 1, bodyFree, 0, bodyFreeable),
    CP_ROW("bodyFree", 1, bodyFree, 0, bodyFreeable),
    CP_ROW("bodyGetAngle", 1, cpBodyGetAngle),
    CP_ROW("bodyGetAngularVelocity", 1, cpBodyGetAngularVelocity),
    CP_ROW("bodyGetCenterOfGravity", 1, cpBodyGetCenterOfGravity),
    CP_ROW("bodyGetForce", 1, cpBodyGetForce),
    CP_ROW("bodyGetMass", 1, cpBodyGetMass),
    CP_ROW("bodyGetMoment", 1, cpBodyGetMoment),
    CP_ROW("bodyGetPosition", 1, cpBodyGetPosition),
    CP_ROW("bodyGetRotation", 1, cpBodyGetRotation),
    CP_ROW("bodyGetSpace", 1, cpBodyGetSpace),
    CP_ROW("bodyGetTorque", 1, cpBodyGetTorque),
    CP_ROW("bodyGetType", 1, cpBodyGetType),
    CP_ROW("bodyGetVelocity", 1, cpBodyGetVelocity),
    CP_ROW("bodyGetVelocityAtLocalPoint", 2, cpBodyGetVelocityAtLocalPoint),
    CP_ROW("bodyGetVelocityAtWorldPoint", 2, cpBodyGetVelocityAtWorldPoint),
    CP_ROW("bodyIsSleeping", 1, cpBodyIsSleeping),
    CP_ROW("bodyKineticEnergy", 1, cpBodyKineticEnergy),
    CP_ROW("bodyLocalToWorld", 2, cpBodyLocalToWorld),
    CP_ROW("bodyNew", 2, cpBodyNew, kLoose, newBody),
    CP_ROW("bodyNewKinematic", 0, cpBodyNewKinematic),
    CP_ROW("bodyNewStatic", 0, cpBodyNewStatic),
    CP_ROW("bodySetAngle", 2, cpBodySetAngle),
    CP_ROW("bodySetAngularVelocity", 2, cpBodySetAngularVelocity),
    CP_ROW("bodySetCenterOfGravity", 2, cpBodySetCenterOfGravity),
    CP_ROW("bodySetForce", 2, cpBodySetForce),
    CP_ROW("bodySetMass", 2, cpBodySetMass, 0, setMass),
    CP_ROW("bodySetMoment", 2, cpBodySetMoment, kLoose, setMoment),
    CP_ROW("bodySetPosition", 2, cpBodySetPosition),
    CP_ROW("bodySetTorque", 2, cpBodySetTorque),
    CP_ROW("bodySetType", 2, cpBodySetType, 0, setType),
    CP_ROW("bodySetVelocity", 2, cpBodySetVelocity),
    CP_ROW("bodySleep", 1, cpBodySleep, 0, sleepable),
    CP_ROW("bodySleepWithGroup", 2, bodySleepWithGroup, 0, sleepWithGroup),
    CP_ROW("bodyUpdatePosition", 2, cpBodyUpdatePosition),
    CP_ROW("bodyUpdateVelocity", 4, cpBodyUpdateVelocity),
    CP_ROW("bodyWorldToLocal", 2, cpBodyWorldToLocal),
    CP_ROW("boxShapeNew", 4, boxShapeNew, 0, boxShape),
    CP_ROW("boxShapeNew2", 3, cpBoxShapeNew2),
    CP_ROW("circleShapeGetOffset", 1, cpCircleShapeGetOffset, 0, shapeOf<isCircle>),
    CP_ROW("circleShapeGetRadius", 1, cpCircleShapeGetRadius, 0, shapeOf<isCircle>),
    CP_ROW("circleShapeNew", 3, cpCircleShapeNew, 0, circleShape),
    // Constraints.
    CP_ROW("constraintDestroy", 1, constraintFree, 0, constraintFreeable),
    CP_ROW("constraintFree", 1, constraintFree, 0, constraintFreeable),
    CP_ROW("constraintGetBodyA", 1, cpConstraintGetBodyA),
    CP_ROW("constraintGetBodyB", 1, cpConstraintGetBodyB),
    CP_ROW("constraintGetCollideBodies", 1, cpConstraintGetCollideBodies),
    CP_ROW("constraintGetErrorBias", 1, cpConstraintGetErrorBias),
    CP_ROW("constraintGetImpulse", 1, cpConstraintGetImpulse),
    CP_ROW("constraintGetMaxBias", 1, cpConstraintGetMaxBias),
    CP_ROW("constraintGetMaxForce", 1, cpConstraintGetMaxForce),
    CP_ROW("constraintGetSpace", 1, cpConstraintGetSpace),
    CP_ROW("constraintIsDampedRotarySpring", 1, cpConstraintIsDampedRotarySpring),
    CP_ROW("constraintIsDampedSpring", 1, cpConstraintIsDampedSpring),
    CP_ROW("constraintIsGearJoint", 1, cpConstraintIsGearJoint),
    CP_ROW("constraintIsGrooveJoint", 1, cpConstraintIsGrooveJoint),
    CP_ROW("constraintIsPinJoint", 1, cpConstraintIsPinJoint),
    CP_ROW("constraintIsPivotJoint", 1, cpConstraintIsPivotJoint),
    CP_ROW("constraintIsRatchetJoint", 1, cpConstraintIsRatchetJoint),
    CP_ROW("constraintIsRotaryLimitJoint", 1, cpConstraintIsRotaryLimitJoint),
    CP_ROW("constraintIsSimpleMotor", 1, cpConstraintIsSimpleMotor),
    CP_ROW("constraintIsSlideJoint", 1, cpConstraintIsSlideJoint),
    CP_ROW("constraintSetCollideBodies", 2, cpConstraintSetCollideBodies),
    CP_ROW("constraintSetErrorBias", 2, cpConstraintSetErrorBias, kLoose, nonNegative1),
    CP_ROW("constraintSetMaxBias", 2, cpConstraintSetMaxBias, kLoose, nonNegative1),
    CP_ROW("constraintSetMaxForce", 2, cpConstraintSetMaxForce, kLoose, nonNegative1),
    CP_ROW("dampedRotarySpringGetDamping", 1, cpDampedRotarySpringGetDamping, 0,
           jointOf<cpConstraintIsDampedRotarySpring>),
    CP_ROW("dampedRotarySpringGetRestAngle", 1, cpDampedRotarySpringGetRestAngle, 0,
           jointOf<cpConstraintIsDampedRotarySpring>),
    CP_ROW("dampedRotarySpringGetStiffness", 1, cpDampedRotarySpringGetStiffness, 0,
           jointOf<cpConstraintIsDampedRotarySpring>),
    CP_ROW("dampedRotarySpringNew", 5, cpDampedRotarySpringNew, 0, twoBodies<cpFloat, cpFloat, cpFloat>),
    CP_ROW("dampedRotarySpringSetDamping", 2, cpDampedRotarySpringSetDamping, 0,
           jointOf<cpConstraintIsDampedRotarySpring, cpFloat>),
    CP_ROW("dampedRotarySpringSetRestAngle", 2, cpDampedRotarySpringSetRestAngle, 0,
           jointOf<cpConstraintIsDampedRotarySpring, cpFloat>),
    CP_ROW("dampedRotarySpringSetStiffness", 2, cpDampedRotarySpringSetStiffness, 0,
           jointOf<cpConstraintIsDampedRotarySpring, cpFloat>),
    CP_ROW("dampedSpringGetAnchorA", 1, cpDampedSpringGetAnchorA, 0, jointOf<cpConstraintIsDampedSpring>),
    CP_ROW("dampedSpringGetAnchorB", 1, cpDampedSpringGetAnchorB, 0, jointOf<cpConstraintIsDampedSpring>),
    CP_ROW("dampedSpringGetDamping", 1, cpDampedSpringGetDamping, 0, jointOf<cpConstraintIsDampedSpring>),
    CP_ROW("dampedSpringGetRestLength", 1, cpDampedSpringGetRestLength, 0,
           jointOf<cpConstraintIsDampedSpring>),
    CP_ROW("dampedSpringGetStiffness", 1, cpDampedSpringGetStiffness, 0, jointOf<cpConstraintIsDampedSpring>),
    CP_ROW("dampedSpringNew", 7, cpDampedSpringNew, 0, twoBodies<cpVect, cpVect, cpFloat, cpFloat, cpFloat>),
    CP_ROW("dampedSpringSetAnchorA", 2, cpDampedSpringSetAnchorA, 0,
           jointOf<cpConstraintIsDampedSpring, cpVect>),
    CP_ROW("dampedSpringSetAnchorB", 2, cpDampedSpringSetAnchorB, 0,
           jointOf<cpConstraintIsDampedSpring, cpVect>),
    CP_ROW("dampedSpringSetDamping", 2, cpDampedSpringSetDamping, 0,
           jointOf<cpConstraintIsDampedSpring, cpFloat>),
    CP_ROW("dampedSpringSetRestLength", 2, cpDampedSpringSetRestLength, 0,
           jointOf<cpConstraintIsDampedSpring, cpFloat>),
    CP_ROW("dampedSpringSetStiffness", 2, cpDampedSpringSetStiffness, 0,
           jointOf<cpConstraintIsDampedSpring, cpFloat>),
    CP_ROW("gearJointGetPhase", 1, cpGearJointGetPhase, 0, jointOf<cpConstraintIsGearJoint>),
    CP_ROW("gearJointGetRatio", 1, cpGearJointGetRatio, 0, jointOf<cpConstraintIsGearJoint>),
    CP_ROW("gearJointNew", 4, cpGearJointNew, 0, gearJoint),
    CP_ROW("gearJointSetPhase", 2, cpGearJointSetPhase, 0, jointOf<cpConstraintIsGearJoint, cpFloat>),
    CP_ROW("gearJointSetRatio", 2, cpGearJointSetRatio, 0, jointOf<cpConstraintIsGearJoint, cpFloat>),
    CP_ROW("grooveJointGetAnchorB", 1, cpGrooveJointGetAnchorB, 0, jointOf<cpConstraintIsGrooveJoint>),
    CP_ROW("grooveJointGetGrooveA", 1, cpGrooveJointGetGrooveA, 0, jointOf<cpConstraintIsGrooveJoint>),
    CP_ROW("grooveJointGetGrooveB", 1, cpGrooveJointGetGrooveB, 0, jointOf<cpConstraintIsGrooveJoint>),
    CP_ROW("grooveJointNew", 5, cpGrooveJointNew, 0, twoBodies<cpVect, cpVect, cpVect>),
    CP_ROW("grooveJointSetAnchorB", 2, cpGrooveJointSetAnchorB, 0,
           jointOf<cpConstraintIsGrooveJoint, cpVect>),
    CP_ROW("grooveJointSetGrooveA", 2, cpGrooveJointSetGrooveA, 0,
           jointOf<cpConstraintIsGrooveJoint, cpVect>),
    CP_ROW("grooveJointSetGrooveB", 2, cpGrooveJointSetGrooveB, 0,
           jointOf<cpConstraintIsGrooveJoint, cpVect>),
    CP_ROW("message", 6, message, kMath),
    CP_ROW("momentForBox", 3, cpMomentForBox, kMath),
    CP_ROW("momentForBox2", 2, cpMomentForBox2, kMath),
    CP_ROW("momentForCircle", 4, cpMomentForCircle, kMath),
    CP_ROW("pinJointGetAnchorA", 1, cpPinJointGetAnchorA, 0, jointOf<cpConstraintIsPinJoint>),
    CP_ROW("pinJointGetAnchorB", 1, cpPinJointGetAnchorB, 0, jointOf<cpConstraintIsPinJoint>),
    CP_ROW("pinJointGetDist", 1, cpPinJointGetDist, 0, jointOf<cpConstraintIsPinJoint>),
    CP_ROW("pinJointNew", 4, cpPinJointNew, 0, twoBodies<cpVect, cpVect>),
    CP_ROW("pinJointSetAnchorA", 2, cpPinJointSetAnchorA, 0, jointOf<cpConstraintIsPinJoint, cpVect>),
    CP_ROW("pinJointSetAnchorB", 2, cpPinJointSetAnchorB, 0, jointOf<cpConstraintIsPinJoint, cpVect>),
    CP_ROW("pinJointSetDist", 2, cpPinJointSetDist, 0, jointOf<cpConstraintIsPinJoint, cpFloat>),
    CP_ROW("pivotJointGetAnchorA", 1, cpPivotJointGetAnchorA, 0, jointOf<cpConstraintIsPivotJoint>),
    CP_ROW("pivotJointGetAnchorB", 1, cpPivotJointGetAnchorB, 0, jointOf<cpConstraintIsPivotJoint>),
    CP_ROW("pivotJointNew", 3, cpPivotJointNew, 0, twoBodies<cpVect>),
    CP_ROW("pivotJointNew2", 4, cpPivotJointNew2, 0, twoBodies<cpVect, cpVect>),
    CP_ROW("pivotJointSetAnchorA", 2, cpPivotJointSetAnchorA, 0, jointOf<cpConstraintIsPivotJoint, cpVect>),
    CP_ROW("pivotJointSetAnchorB", 2, cpPivotJointSetAnchorB, 0, jointOf<cpConstraintIsPivotJoint, cpVect>),
    CP_ROW("polyShapeGetCount", 1, cpPolyShapeGetCount, 0, shapeOf<isPoly>),
    CP_ROW("polyShapeGetRadius", 1, cpPolyShapeGetRadius, 0, shapeOf<isPoly>),
    CP_ROW("polyShapeGetVert", 2, cpPolyShapeGetVert, 0, polyIndex),
    CP_ROW("ratchetJointGetAngle", 1, cpRatchetJointGetAngle, 0, jointOf<cpConstraintIsRatchetJoint>),
    CP_ROW("ratchetJointGetPhase", 1, cpRatchetJointGetPhase, 0, jointOf<cpConstraintIsRatchetJoint>),
    CP_ROW("ratchetJointGetRatchet", 1, cpRatchetJointGetRatchet, 0, jointOf<cpConstraintIsRatchetJoint>),
    CP_ROW("ratchetJointNew", 4, cpRatchetJointNew, 0, ratchet),
    CP_ROW("ratchetJointSetAngle", 2, cpRatchetJointSetAngle, 0,
           jointOf<cpConstraintIsRatchetJoint, cpFloat>),
    CP_ROW("ratchetJointSetPhase", 2, cpRatchetJointSetPhase, 0,
           jointOf<cpConstraintIsRatchetJoint, cpFloat>),
    CP_ROW("ratchetJointSetRatchet", 2, cpRatchetJointSetRatchet, 0,
           jointOf<cpConstraintIsRatchetJoint, cpFloat>),
    CP_ROW("rotaryLimitJointGetMax", 1, cpRotaryLimitJointGetMax, 0, jointOf<cpConstraintIsRotaryLimitJoint>),
    CP_ROW("rotaryLimitJointGetMin", 1, cpRotaryLimitJointGetMin, 0, jointOf<cpConstraintIsRotaryLimitJoint>),
    CP_ROW("rotaryLimitJointNew", 4, cpRotaryLimitJointNew, 0, twoBodies<cpFloat, cpFloat>),
    CP_ROW("rotaryLimitJointSetMax", 2, cpRotaryLimitJointSetMax, 0,
           jointOf<cpConstraintIsRotaryLimitJoint, cpFloat>),
    CP_ROW("rotaryLimitJointSetMin", 2, cpRotaryLimitJointSetMin, 0,
           jointOf<cpConstraintIsRotaryLimitJoint, cpFloat>),
    // Shapes.
    CP_ROW("segmentShapeGetA", 1, cpSegmentShapeGetA, 0, shapeOf<isSegment>),
    CP_ROW("segmentShapeGetB", 1, cpSegmentShapeGetB, 0, shapeOf<isSegment>),
    CP_ROW("segmentShapeGetNormal", 1, cpSegmentShapeGetNormal, 0, shapeOf<isSegment>),
    CP_ROW("segmentShapeGetRadius", 1, cpSegmentShapeGetRadius, 0, shapeOf<isSegment>),
    CP_ROW("segmentShapeNew", 4, cpSegmentShapeNew, 0, segmentShape),
    CP_ROW("segmentShapeSetNeighbors", 3, cpSegmentShapeSetNeighbors, 0, segmentNeighbors),
    CP_ROW("shapeCacheBB", 1, cpShapeCacheBB),
    CP_ROW("shapeDestroy", 1, shapeFree, 0, shapeFreeable),
    CP_ROW("shapeFilterNew", 3, cpShapeFilterNew, kMath),
    CP_ROW("shapeFree", 1, shapeFree, 0, shapeFreeable),
    CP_ROW("shapeGetArea", 1, cpShapeGetArea),
    CP_ROW("shapeGetBB", 1, cpShapeGetBB),
    CP_ROW("shapeGetBody", 1, cpShapeGetBody),
    CP_ROW("shapeGetCenterOfGravity", 1, cpShapeGetCenterOfGravity),
    CP_ROW("shapeGetCollisionType", 1, cpShapeGetCollisionType),
    CP_ROW("shapeGetDensity", 1, cpShapeGetDensity),
    CP_ROW("shapeGetElasticity", 1, cpShapeGetElasticity),
    CP_ROW("shapeGetFilter", 1, cpShapeGetFilter),
    CP_ROW("shapeGetFriction", 1, cpShapeGetFriction),
    CP_ROW("shapeGetMass", 1, cpShapeGetMass),
    CP_ROW("shapeGetMoment", 1, cpShapeGetMoment),
    CP_ROW("shapeGetSensor", 1, cpShapeGetSensor),
    CP_ROW("shapeGetSpace", 1, cpShapeGetSpace),
    CP_ROW("shapeGetSurfaceVelocity", 1, cpShapeGetSurfaceVelocity),
    CP_ROW("shapeSetBody", 2, cpShapeSetBody, 0, shapeSetBody),
    CP_ROW("shapeSetCollisionType", 2, cpShapeSetCollisionType),
    CP_ROW("shapeSetDensity", 2, cpShapeSetDensity, 0, shapeMass),
    CP_ROW("shapeSetElasticity", 2, cpShapeSetElasticity),
    CP_ROW("shapeSetFilter", 2, cpShapeSetFilter),
    CP_ROW("shapeSetFriction", 2, cpShapeSetFriction),
    CP_ROW("shapeSetMass", 2, cpShapeSetMass, 0, shapeMass),
    CP_ROW("shapeSetSensor", 2, cpShapeSetSensor),
    CP_ROW("shapeSetSurfaceVelocity", 2, cpShapeSetSurfaceVelocity),
    CP_ROW("shapeUpdate", 2, cpShapeUpdate),
    CP_ROW("simpleMotorGetRate", 1, cpSimpleMotorGetRate, 0, jointOf<cpConstraintIsSimpleMotor>),
    CP_ROW("simpleMotorNew", 3, cpSimpleMotorNew, 0, twoBodies<cpFloat>),
    CP_ROW("simpleMotorSetRate", 2, cpSimpleMotorSetRate, 0, jointOf<cpConstraintIsSimpleMotor, cpFloat>),
    CP_ROW("slideJointGetAnchorA", 1, cpSlideJointGetAnchorA, 0, jointOf<cpConstraintIsSlideJoint>),
    CP_ROW("slideJointGetAnchorB", 1, cpSlideJointGetAnchorB, 0, jointOf<cpConstraintIsSlideJoint>),
    CP_ROW("slideJointGetMax", 1, cpSlideJointGetMax, 0, jointOf<cpConstraintIsSlideJoint>),
    CP_ROW("slideJointGetMin", 1, cpSlideJointGetMin, 0, jointOf<cpConstraintIsSlideJoint>),
    CP_ROW("slideJointNew", 6, cpSlideJointNew, 0, twoBodies<cpVect, cpVect, cpFloat, cpFloat>),
    CP_ROW("slideJointSetAnchorA", 2, cpSlideJointSetAnchorA, 0, jointOf<cpConstraintIsSlideJoint, cpVect>),
    CP_ROW("slideJointSetAnchorB", 2, cpSlideJointSetAnchorB, 0, jointOf<cpConstraintIsSlideJoint, cpVect>),
    CP_ROW("slideJointSetMax", 2, cpSlideJointSetMax, 0, jointOf<cpConstraintIsSlideJoint, cpFloat>),
    CP_ROW("slideJointSetMin", 2, cpSlideJointSetMin, 0, jointOf<cpConstraintIsSlideJoint, cpFloat>),
    // Spaces.
    CP_ROW("spaceAddBody", 2, spaceAddBody, 0, addBody),
    CP_ROW("spaceAddConstraint", 2, spaceAddConstraint, 0, addConstraint),
    CP_ROW("spaceAddShape", 2, spaceAddShape, 0, addShape),
    CP_ROW("spaceContainsBody", 2, cpSpaceContainsBody),
    CP_ROW("spaceContainsConstraint", 2, cpSpaceContainsConstraint),
    CP_ROW("spaceContainsShape", 2, cpSpaceContainsShape),
    CP_ROW("spaceDestroy", 1, spaceFree, 0, spaceFreeable),
    CP_ROW("spaceFree", 1, spaceFree, 0, spaceFreeable),
    CP_ROW("spaceGetCollisionBias", 1, cpSpaceGetCollisionBias),
    CP_ROW("spaceGetCollisionPersistence", 1, cpSpaceGetCollisionPersistence),
    CP_ROW("spaceGetCollisionSlop", 1, cpSpaceGetCollisionSlop),
    CP_ROW("spaceGetCurrentTimeStep", 1, cpSpaceGetCurrentTimeStep),
    CP_ROW("spaceGetDamping", 1, cpSpaceGetDamping),
    CP_ROW("spaceGetGravity", 1, cpSpaceGetGravity),
    CP_ROW("spaceGetIdleSpeedThreshold", 1, cpSpaceGetIdleSpeedThreshold),
    CP_ROW("spaceGetIterations", 1, cpSpaceGetIterations),
    CP_ROW("spaceGetSleepTimeThreshold", 1, cpSpaceGetSleepTimeThreshold),
    CP_ROW("spaceGetStaticBody", 1, cpSpaceGetStaticBody),
    CP_ROW("spaceIsLocked", 1, cpSpaceIsLocked),
    CP_ROW("spaceNew", 0, cpSpaceNew),
    CP_ROW("spaceReindexShape", 2, cpSpaceReindexShape, 0, reindexShape),
    CP_ROW("spaceReindexShapesForBody", 2, cpSpaceReindexShapesForBody, 0, reindexBody),
    CP_ROW("spaceReindexStatic", 1, cpSpaceReindexStatic, 0, spaceUnlocked),
    CP_ROW("spaceRemoveBody", 2, spaceRemoveBody, 0, removeBody),
    CP_ROW("spaceRemoveConstraint", 2, spaceRemoveConstraint, 0, removeConstraint),
    CP_ROW("spaceRemoveShape", 2, spaceRemoveShape, 0, removeShape),
    CP_ROW("spaceSetCollisionBias", 2, cpSpaceSetCollisionBias, 0, spaceUnlockedWith<cpFloat>),
    CP_ROW("spaceSetCollisionPersistence", 2, cpSpaceSetCollisionPersistence, 0,
           spaceUnlockedWith<cpTimestamp>),
    CP_ROW("spaceSetCollisionSlop", 2, cpSpaceSetCollisionSlop, 0, spaceUnlockedWith<cpFloat>),
    CP_ROW("spaceSetDamping", 2, cpSpaceSetDamping, 0, spaceUnlockedWith<cpFloat>),
    CP_ROW("spaceSetGravity", 2, cpSpaceSetGravity, 0, spaceUnlockedWith<cpVect>),
    CP_ROW("spaceSetIdleSpeedThreshold", 2, cpSpaceSetIdleSpeedThreshold, kLoose, spaceUnlockedWith<cpFloat>),
    CP_ROW("spaceSetIterations", 2, cpSpaceSetIterations, 0, positiveIterations),
    CP_ROW("spaceSetSleepTimeThreshold", 2, cpSpaceSetSleepTimeThreshold, kLoose, spaceUnlockedWith<cpFloat>),
    CP_ROW("spaceStep", 2, cpSpaceStep, 0, stepSpace),
    CP_ROW("spaceUseSpatialHash", 3, cpSpaceUseSpatialHash, 0, spatialHash),
    // Transforms, scalars and vectors: the library's inline formulas.
    CP_ROW("transformAxialScale", 3, cpTransformAxialScale, kMath),
    CP_ROW("transformBoneScale", 2, cpTransformBoneScale, kMath),
    CP_ROW("transformInverse", 1, cpTransformInverse, kMath),
    CP_ROW("transformMult", 2, cpTransformMult, kMath),
    CP_ROW("transformNew", 6, cpTransformNew, kMath),
    CP_ROW("transformNewTranspose", 6, cpTransformNewTranspose, kMath),
    CP_ROW("transformOrtho", 1, cpTransformOrtho, kMath),
    CP_ROW("transformPoint", 2, cpTransformPoint, kMath),
    CP_ROW("transformRigid", 2, cpTransformRigid, kMath),
    CP_ROW("transformRigidInverse", 1, cpTransformRigidInverse, kMath),
    CP_ROW("transformRotate", 1, cpTransformRotate, kMath),
    CP_ROW("transformScale", 2, cpTransformScale, kMath),
    CP_ROW("transformTranslate", 1, cpTransformTranslate, kMath),
    CP_ROW("transformVect", 2, cpTransformVect, kMath),
    CP_ROW("transformWrap", 2, cpTransformWrap, kMath),
    CP_ROW("transformWrapInverse", 2, cpTransformWrapInverse, kMath),
    CP_ROW("transformbBB", 2, cpTransformbBB, kMath),
    CP_ROW("fabs", 1, cpfabs, kMath),
    CP_ROW("fclamp", 3, cpfclamp, kMath),
    CP_ROW("fclamp01", 1, cpfclamp01, kMath),
    CP_ROW("flerp", 3, cpflerp, kMath),
    CP_ROW("flerpconst", 3, cpflerpconst, kMath),
    CP_ROW("fmax", 2, cpfmax, kMath),
    CP_ROW("fmin", 2, cpfmin, kMath),
    CP_ROW("vadd", 2, cpvadd, kMath),
    CP_ROW("vclamp", 2, cpvclamp, kMath),
    CP_ROW("vcross", 2, cpvcross, kMath),
    CP_ROW("vdist", 2, cpvdist, kMath),
    CP_ROW("vdistsq", 2, cpvdistsq, kMath),
    CP_ROW("vdot", 2, cpvdot, kMath),
    CP_ROW("veql", 2, cpveql, kMath),
    CP_ROW("vforangle", 1, cpvforangle, kMath),
    CP_ROW("vlength", 1, cpvlength, kMath),
    CP_ROW("vlengthsq", 1, cpvlengthsq, kMath),
    CP_ROW("vlerp", 3, cpvlerp, kMath),
    CP_ROW("vlerpconst", 3, cpvlerpconst, kMath),
    CP_ROW("vmult", 2, cpvmult, kMath),
    CP_ROW("vnear", 3, cpvnear, kMath),
    CP_ROW("vneg", 1, cpvneg, kMath),
    CP_ROW("vnormalize", 1, cpvnormalize, kMath),
    CP_ROW("vperp", 1, cpvperp, kMath),
    CP_ROW("vproject", 2, cpvproject, kMath),
    CP_ROW("vrotate", 2, cpvrotate, kMath),
    CP_ROW("vrperp", 1, cpvrperp, kMath),
    CP_ROW("vslerp", 3, cpvslerp, kMath),
    CP_ROW("vslerpconst", 3, cpvslerpconst, kMath),
    CP_ROW("vsub", 2, cpvsub, kMath),
    CP_ROW("vtoangle", 1, cpvtoangle, kMath),
    CP_ROW("vunrotate", 2, cpvunrotate, kMath),
};

} // namespace

// Makes spaceFree available to other code. The members are taken out of the space but not freed.
// The precondition of the script rows is not applied here, so the caller must make sure that the
// space is neither locked nor in a post-step callback.
void cpFreeSpaceWithMembers(cpSpace* space)
{
    spaceFree(space);
}

bool cpSpaceInPostStep(cpSpace* space)
{
    // Uses find and not the index operator, so that asking about a space does not create an entry
    // for it.
    auto found = postStepDepth().find(space);
    return found != postStepDepth().end() && found->second > 0;
}

// Callers pass a positive delta on entering a post-step callback and the matching negative one on
// leaving. Nested callbacks add up: two entries give depth 2, the first exit leaves 1, so the
// space still counts as in post-step, and the second exit removes the entry.
void cpSpaceNotePostStep(cpSpace* space, int delta)
{
    // A space seen for the first time starts at 0, because the index operator creates a zeroed
    // entry.
    int& depth = postStepDepth()[space];
    depth += delta;
    // Finished entries are erased and not kept at zero. The key is only an address, and a later
    // space may be allocated at the same one. The reference is dead after the erase and must not
    // be used below it.
    if (depth <= 0)
        postStepDepth().erase(space);
}

// A linear search with an exact, case-sensitive comparison. The result points into the static
// table, so it stays valid for the life of the program and must not be freed. An unknown name
// gives null, which the caller has to handle.
const CpFunctionRow* cpFindFunctionRow(const char* name)
{
    for (const CpFunctionRow& row : kRows) {
        if (std::strcmp(row.name, name) == 0)
            return &row;
    }
    return nullptr;
}

// Gives the whole table for code that walks every row. The count comes from the array itself, so
// adding a row needs no change here. The count pointer must not be null.
const CpFunctionRow* cpFunctionRows(size_t* count)
{
    *count = sizeof(kRows) / sizeof(kRows[0]);
    return kRows;
}
