// What the generated `cp` natives call: the preconditions checked before each library call, the
// calls that take members out of a space, the hand-written rows, and the space's iteration.
//
// Sections: [Preconditions] [Calls] [Hand-written rows] [Spaces]
#include "jsb_cp_natives.h"

#include <chipmunk/chipmunk_structs.h>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "foundation/base/Log.h"
#include "jsb_chipmunk_auto.h"
#include "jsb_cp_classes.h"
#include "scripting/js-bindings/manual/jsb_failures.h"

namespace {

std::map<cpSpace*, int>& postStepDepth()
{
    static auto* depth = new std::map<cpSpace*, int>();
    return *depth;
}

bool dynamicBody(cpBody* b)
{
    return cpBodyGetType(b) == CP_BODY_TYPE_DYNAMIC;
}

bool validMass(cpFloat m)
{
    return std::isfinite(m) && m >= 0;
}

bool turningJoint(const cpConstraint* c)
{
    return cpConstraintIsDampedRotarySpring(c) || cpConstraintIsGearJoint(c) ||
           cpConstraintIsSimpleMotor(c) || cpConstraintIsRatchetJoint(c) || cpConstraintIsRotaryLimitJoint(c);
}

// The library solves a joint through the inverse masses (or moments) of its two bodies and aborts
// when their sum is 0.
bool solvable(cpConstraint* c)
{
    cpBody* a = cpConstraintGetBodyA(c);
    cpBody* b = cpConstraintGetBodyB(c);
    if (!cpjsSimulable(a) || !cpjsSimulable(b))
        return false;
    if (turningJoint(c))
        return std::isfinite(cpBodyGetMoment(a)) || std::isfinite(cpBodyGetMoment(b));
    return std::isfinite(cpBodyGetMass(a)) || std::isfinite(cpBodyGetMass(b));
}

// Whether the space's step may meet the body through one of its shapes or joints: a static body
// (of any space or none), or one of this space. The step, its sleeping above all, takes the bodies
// it meets for its own: it would put one of another space to sleep and wake it in its own lists,
// and keep one of no space there once it is freed.
bool bodyFits(cpSpace* space, cpBody* body)
{
    return cpBodyGetType(body) == CP_BODY_TYPE_STATIC || cpBodyGetSpace(body) == space;
}

// Whether every shape and joint on the body's lists (those in a space) is in `space`.
bool membersIn(cpBody* body, cpSpace* space)
{
    struct Check {
        cpSpace* space;
        bool in = true;
    } check{space};
    cpBodyEachShape(
        body,
        [](cpBody*, cpShape* s, void* d) {
            auto* c = static_cast<Check*>(d);
            c->in = c->in && cpShapeGetSpace(s) == c->space;
        },
        &check);
    cpBodyEachConstraint(
        body,
        [](cpBody*, cpConstraint* j, void* d) {
            auto* c = static_cast<Check*>(d);
            c->in = c->in && cpConstraintGetSpace(j) == c->space;
        },
        &check);
    return check.in;
}

struct StepReadiness {
    cpSpace* space;
    bool ready = true;
    bool kinematic = false;
};

// What the library's step would abort on among the space's bodies and joints.
bool steppable(cpSpace* space)
{
    StepReadiness r{space};
    CpPostStepsHeld held(space);
    cpSpaceEachBody(
        space,
        [](cpBody* b, void* data) {
            auto* readiness = static_cast<StepReadiness*>(data);
            // A static body is moved by nothing but a joint, whose bodies are checked with it.
            readiness->ready =
                readiness->ready && (cpBodyGetType(b) == CP_BODY_TYPE_STATIC || cpjsSimulable(b));
            readiness->kinematic = readiness->kinematic || cpBodyGetType(b) == CP_BODY_TYPE_KINEMATIC;
        },
        &r);
    cpSpaceEachConstraint(
        space,
        [](cpConstraint* c, void* data) {
            auto* readiness = static_cast<StepReadiness*>(data);
            readiness->ready = readiness->ready && solvable(c) &&
                               bodyFits(readiness->space, cpConstraintGetBodyA(c)) &&
                               bodyFits(readiness->space, cpConstraintGetBodyB(c));
        },
        &r);
    cpSpaceEachShape(
        space,
        [](cpShape* s, void* data) {
            auto* readiness = static_cast<StepReadiness*>(data);
            readiness->ready = readiness->ready && bodyFits(readiness->space, cpShapeGetBody(s));
        },
        &r);
    return r.ready && (!r.kinematic || cpSpaceGetSleepTimeThreshold(space) > 0);
}

int countBodyMembers(cpBody* body)
{
    int members = 0;
    cpBodyEachShape(
        body, [](cpBody*, cpShape*, void* data) { ++*static_cast<int*>(data); }, &members);
    cpBodyEachConstraint(
        body, [](cpBody*, cpConstraint*, void* data) { ++*static_cast<int*>(data); }, &members);
    return members;
}

bool locked(cpSpace* space)
{
    return space && cpSpaceIsLocked(space);
}

// The static bodies whose spaces were freed while shapes or joints still named them, with the
// memory of the space each lives in (freed with the body).
std::unordered_map<cpBody*, cpSpace*>& leftStaticBodies()
{
    static auto* left = new std::unordered_map<cpBody*, cpSpace*>();
    return *left;
}

// Orphans that wait for the end of their space's step, as ids (with their kinds): something else
// may free them meanwhile.
std::vector<std::pair<int32_t, CpKind>>& heldBySteps()
{
    static auto* held = new std::vector<std::pair<int32_t, CpKind>>();
    return *held;
}

void freeOrphan(void* object, CpKind kind);

// Frees the body when it is an orphan that nothing names any more.
void settle(cpBody* body)
{
    if (body && cpids::isOrphan(body))
        freeOrphan(body, CpKind::Body);
}

// Takes a body, shape or joint out of its space (if it is in one) and frees it; while its space
// steps, `hold` keeps it for the end of the step instead.
template <typename Member, typename Hold>
void outOfSpaceAndFree(Member* member, cpSpace* space, void (*remove)(cpSpace*, Member*),
                       void (*destroy)(Member*), const Hold& hold)
{
    if (locked(space))
        return hold();
    if (space)
        remove(space, member);
    destroy(member);
}

// Frees the object, or keeps it as an orphan until what holds it lets go.
void freeOrphan(void* object, CpKind kind)
{
    cpids::setOrphan(object, true);
    const auto holdForStep = [&] { heldBySteps().emplace_back(cpids::idFor(object, kind), kind); };
    switch (kind) {
    case CpKind::Space: {
        auto* space = static_cast<cpSpace*>(object);
        if (!cpjsSpaceFreeable(space))
            return holdForStep();
        cpjsSpaceFree(space);
        return;
    }
    case CpKind::Body: {
        auto* body = static_cast<cpBody*>(object);
        // The last shape or joint naming it settles it as it goes.
        if (cpids::namers(body) > 0 || countBodyMembers(body) > 0)
            return;
        return outOfSpaceAndFree(body, cpBodyGetSpace(body), cpjsSpaceRemoveBody, cpjsBodyFree, holdForStep);
    }
    case CpKind::Shape: {
        auto* shape = static_cast<cpShape*>(object);
        return outOfSpaceAndFree(shape, cpShapeGetSpace(shape), cpjsSpaceRemoveShape, cpjsShapeFree,
                                 holdForStep);
    }
    case CpKind::Constraint: {
        auto* constraint = static_cast<cpConstraint*>(object);
        return outOfSpaceAndFree(constraint, cpConstraintGetSpace(constraint), cpjsSpaceRemoveConstraint,
                                 cpjsConstraintFree, holdForStep);
    }
    default:
        return;
    }
}

// Frees the orphans held by a step that has ended (those whose space still steps wait again).
void freeHeldBySteps()
{
    std::vector<std::pair<int32_t, CpKind>> held;
    held.swap(heldBySteps());
    for (const auto& [id, kind] : held) {
        void* object = cpids::resolve(id, kind);
        if (object && cpids::isOrphan(object))
            freeOrphan(object, kind);
    }
}

// The calls during which a space may be locked around scripts (its step, whose phases and
// post-step callbacks run scripts, and a shape's removal, which calls the separate phase of its
// contacts) or taken apart. An orphan that waits for its space to unlock is freed as the outermost
// of them returns: the space may never step again.
class LockingCall {
public:
    LockingCall() { ++depth(); }
    ~LockingCall()
    {
        if (--depth() == 0)
            freeHeldBySteps();
    }
    LockingCall(const LockingCall&) = delete;
    LockingCall& operator=(const LockingCall&) = delete;

private:
    static int& depth()
    {
        static int calls = 0;
        return calls;
    }
};

template <class T> void collectId(T* member, void* data)
{
    static_cast<std::vector<std::pair<int32_t, CpKind>>*>(data)->emplace_back(cpids::idOf(member),
                                                                              CpKindOf<T>::value);
}

// Takes the member an id names out of the space, when it is still alive and in it.
void takeOut(cpSpace* space, int32_t id, CpKind kind)
{
    switch (kind) {
    case CpKind::Constraint:
        if (auto* c = cpids::resolveAs<cpConstraint>(id); c && cpConstraintGetSpace(c) == space)
            cpjsSpaceRemoveConstraint(space, c);
        return;
    case CpKind::Shape:
        if (auto* s = cpids::resolveAs<cpShape>(id); s && cpShapeGetSpace(s) == space)
            cpjsSpaceRemoveShape(space, s);
        return;
    case CpKind::Body:
        if (auto* b = cpids::resolveAs<cpBody>(id); b && cpBodyGetSpace(b) == space)
            cpjsSpaceRemoveBody(space, b);
        return;
    default:
        return;
    }
}

// Takes every member out of the space and lets their script objects go; orphans among them
// (joints and shapes first, so that their bodies are named no more) are freed. The members are
// gathered as ids and found again one by one: a shape's removal calls the separate phase of its
// contacts, whose script may free or take out members still to come.
void takeOutMembers(cpSpace* space)
{
    std::vector<std::pair<int32_t, CpKind>> members;
    {
        CpPostStepsHeld held(space);
        cpSpaceEachConstraint(space, collectId<cpConstraint>, &members);
        cpSpaceEachShape(space, collectId<cpShape>, &members);
        cpSpaceEachBody(space, collectId<cpBody>, &members);
        for (const auto& [id, kind] : members)
            takeOut(space, id, kind);
    }
    for (const auto& [id, kind] : members) {
        void* object = cpids::resolve(id, kind);
        if (object && cpids::isOrphan(object))
            freeOrphan(object, kind);
    }
}

} // namespace

// ---- [Preconditions] ----------------------------------------------------------------------------

bool cpjsUnlocked(cpSpace* space)
{
    return !space || !cpSpaceIsLocked(space);
}
bool cpjsIsCircleShape(const cpShape* s)
{
    return s->klass->type == CP_CIRCLE_SHAPE;
}
bool cpjsIsSegmentShape(const cpShape* s)
{
    return s->klass->type == CP_SEGMENT_SHAPE;
}
bool cpjsIsPolyShape(const cpShape* s)
{
    return s->klass->type == CP_POLY_SHAPE;
}
bool cpjsContactIndex(const cpArbiter* a, int i)
{
    return i >= 0 && i < cpArbiterGetCount(a);
}
bool cpjsPolyIndex(const cpShape* s, int i)
{
    return cpjsIsPolyShape(s) && i >= 0 && i < cpPolyShapeGetCount(s);
}
bool cpjsMassAndMoment(cpFloat m, cpFloat i)
{
    return validMass(m) && i >= 0;
}
bool cpjsMassSettable(cpBody* b, cpFloat m)
{
    return dynamicBody(b) && validMass(m) && cpjsUnlocked(cpBodyGetSpace(b));
}
bool cpjsMomentSettable(cpBody* b, cpFloat i)
{
    return i >= 0 && cpjsUnlocked(cpBodyGetSpace(b));
}
bool cpjsShapeMassSettable(cpShape* s, cpFloat m)
{
    return validMass(m) && cpShapeGetBody(s) && cpjsUnlocked(cpShapeGetSpace(s));
}
bool cpjsSimulable(cpBody* b)
{
    return cpBodyGetMoment(b) > 0 && (!dynamicBody(b) || cpBodyGetMass(b) > 0);
}
bool cpjsTypeSettable(cpBody* b, cpBodyType type)
{
    cpSpace* space = cpBodyGetSpace(b);
    if (space && cpSpaceGetStaticBody(space) == b)
        return type == CP_BODY_TYPE_STATIC;
    return cpjsUnlocked(space) && (!cpBodyIsSleeping(b) || type == cpBodyGetType(b)) &&
           (type == CP_BODY_TYPE_STATIC || membersIn(b, space));
}
bool cpjsSleepable(cpBody* b)
{
    cpSpace* space = cpBodyGetSpace(b);
    return dynamicBody(b) && space && !cpSpaceIsLocked(space) &&
           std::isfinite(cpSpaceGetSleepTimeThreshold(space));
}
bool cpjsSleepableWithGroup(cpBody* b, cpBody* group)
{
    // A body asleep already may only be put to sleep again with a group it sleeps in.
    if (cpBodyIsSleeping(b))
        return cpjsSleepable(b) && group && cpBodyIsSleeping(group) &&
               b->sleeping.root == group->sleeping.root;
    return cpjsSleepable(b) && (!group || cpBodyIsSleeping(group));
}
bool cpjsBodyFreeable(cpBody* body)
{
    return !cpBodyGetSpace(body) && countBodyMembers(body) == 0 && cpids::namers(body) == 0;
}
bool cpjsShapeFreeable(cpShape* shape)
{
    return !cpShapeGetSpace(shape);
}
bool cpjsConstraintFreeable(cpConstraint* c)
{
    return !cpConstraintGetSpace(c);
}
bool cpjsSpaceFreeable(cpSpace* s)
{
    return cpjsUnlocked(s) && !cpSpaceInPostStep(s);
}
bool cpjsCanAddBody(cpSpace* s, cpBody* b)
{
    return cpjsUnlocked(s) && !cpBodyGetSpace(b) &&
           (cpBodyGetType(b) == CP_BODY_TYPE_STATIC || membersIn(b, s));
}
bool cpjsCanAddShape(cpSpace* s, cpShape* sh)
{
    return cpjsUnlocked(s) && !cpShapeGetSpace(sh) && bodyFits(s, cpShapeGetBody(sh));
}
bool cpjsCanAddConstraint(cpSpace* s, cpConstraint* c)
{
    cpBody* a = cpConstraintGetBodyA(c);
    cpBody* b = cpConstraintGetBodyB(c);
    return cpjsUnlocked(s) && !cpConstraintGetSpace(c) && a && b && bodyFits(s, a) && bodyFits(s, b);
}
bool cpjsCanRemoveBody(cpSpace* s, cpBody* b)
{
    return cpjsUnlocked(s) && cpSpaceContainsBody(s, b);
}
bool cpjsCanRemoveShape(cpSpace* s, cpShape* sh)
{
    return cpjsUnlocked(s) && cpSpaceContainsShape(s, sh);
}
bool cpjsCanRemoveConstraint(cpSpace* s, cpConstraint* c)
{
    return cpjsUnlocked(s) && cpSpaceContainsConstraint(s, c);
}
bool cpjsCanReindexShape(cpSpace* s, cpShape* sh)
{
    return cpjsUnlocked(s) && cpShapeGetSpace(sh) == s;
}
bool cpjsCanReindexBody(cpSpace* s, cpBody* b)
{
    return cpjsUnlocked(s) && cpBodyGetSpace(b) == s;
}
bool cpjsCanStep(cpSpace* s, cpFloat dt)
{
    return cpjsUnlocked(s) && !cpSpaceInPostStep(s) && dt >= 0 && steppable(s);
}

// ---- [Calls] ------------------------------------------------------------------------------------

void cpjsBodyFree(cpBody* b)
{
    cpids::retire(b);
    auto left = leftStaticBodies().find(b);
    if (left == leftStaticBodies().end()) {
        cpBodyFree(b);
        return;
    }
    // The body is part of its old space's memory, which the library allocated with cpcalloc.
    cpSpace* space = left->second;
    leftStaticBodies().erase(left);
    cpfree(space);
}
void cpjsShapeFree(cpShape* s)
{
    cpBody* named[2];
    cpids::namedBodies(s, named);
    cpids::retire(s);
    cpShapeFree(s);
    settle(named[0]);
}
void cpjsConstraintFree(cpConstraint* c)
{
    cpBody* named[2];
    cpids::namedBodies(c, named);
    cpids::retire(c);
    cpConstraintFree(c);
    settle(named[0]);
    settle(named[1]);
}
void cpjsShapeSetBody(cpShape* s, cpBody* b)
{
    cpBody* named[2];
    cpids::namedBodies(s, named);
    cpShapeSetBody(s, b);
    cpids::renameBody(s, b);
    if (named[0] != b)
        settle(named[0]);
}

void cpjsSpaceFree(cpSpace* space)
{
    LockingCall call;
    takeOutMembers(space);
    cpForgetSpace(space);
    cpBody* staticBody = cpSpaceGetStaticBody(space);
    cpids::retire(space);
    if (cpids::namers(staticBody) == 0) {
        cpids::retire(staticBody);
        cpSpaceFree(space);
        return;
    }
    // Shapes or joints still name the static body, which lives in the space's memory: the space
    // is destroyed and its memory kept for the body, now a static body of no space that nothing
    // owns, freed with the last shape or joint naming it.
    cpSpaceDestroy(space);
    staticBody->space = nullptr;
    leftStaticBodies()[staticBody] = space;
    cpids::setOrphan(staticBody, true);
}

// The library's init expects fresh memory: its mass setter would take a body whose old mass is
// infinite (a kinematic or static one) for a kinematic body and abort.
void clearMass(cpBody* body)
{
    body->m = 0;
}

cpBody* cpjsBodyInit(cpBody* body, cpFloat mass, cpFloat moment)
{
    jsb_cp_set_body_user_data(body, nullptr);
    clearMass(body);
    return cpBodyInit(body, mass, moment);
}

cpSpace* cpjsSpaceInit(cpSpace* space)
{
    LockingCall call;
    takeOutMembers(space);
    cpForgetSpace(space);
    // The static body is re-made in place by the library: same memory, same id.
    jsb_cp_set_body_user_data(cpSpaceGetStaticBody(space), nullptr);
    cpSpaceDestroy(space);
    clearMass(&space->_staticBody);
    return cpSpaceInit(space);
}

cpBody* cpjsSpaceAddBody(cpSpace* s, cpBody* b)
{
    cpSpaceAddBody(s, b);
    cpids::setRooted(b, true);
    return b;
}
cpShape* cpjsSpaceAddShape(cpSpace* s, cpShape* sh)
{
    cpSpaceAddShape(s, sh);
    cpids::setRooted(sh, true);
    return sh;
}
cpConstraint* cpjsSpaceAddConstraint(cpSpace* s, cpConstraint* c)
{
    cpSpaceAddConstraint(s, c);
    cpids::setRooted(c, true);
    return c;
}
void cpjsSpaceRemoveBody(cpSpace* s, cpBody* b)
{
    cpSpaceRemoveBody(s, b);
    cpids::setRooted(b, false);
}
void cpjsSpaceRemoveShape(cpSpace* s, cpShape* sh)
{
    LockingCall call;
    {
        CpPostStepsHeld held(s);
        cpSpaceRemoveShape(s, sh);
    }
    cpids::setRooted(sh, false);
}
void cpjsSpaceRemoveConstraint(cpSpace* s, cpConstraint* c)
{
    cpSpaceRemoveConstraint(s, c);
    cpids::setRooted(c, false);
}

void cpjsOwnerCollected(void* object, CpKind kind)
{
    freeOrphan(object, kind);
}

void cpjsSpaceStep(cpSpace* space, cpFloat dt)
{
    LockingCall call;
    cpSpaceStep(space, dt);
}

// ---- [Hand-written rows] ------------------------------------------------------------------------

// cp.message(condition, file, line, isError, isHardError, text). The library's own takes its text
// as a format: a script's text is logged as data, and a hard error (which would abort in the
// library's assertion) is only logged.
bool JSB_cpMessage(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 6)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    const char* condition = nullptr;
    const char* file = nullptr;
    const char* text = nullptr;
    int32_t line = 0, isError = 0, isHardError = 0;
    bool ok = jsval_to_charptr(cx, args[0], &condition);
    ok &= jsval_to_charptr(cx, args[1], &file);
    ok &= jsval_to_int32(cx, args[2], &line);
    ok &= jsval_to_int32(cx, args[3], &isError);
    ok &= jsval_to_int32(cx, args[4], &isHardError);
    ok &= jsval_to_charptr(cx, args[5], &text);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::log("%s: %s", isHardError ? "cp hard error" : (isError ? "cp error" : "cp warning"),
                text ? text : "");
    engine::log("\tFailed condition: %s", condition ? condition : "");
    engine::log("\tSource: %s:%d", file ? file : "", line);
    args.rval().setUndefined();
    return true;
}

// cp.shapeFilterNew(group, categories, mask): the group keeps its 32 bits as a collision type
// does (-1 is 4294967295, as in every filter a script reads back); the bitmasks saturate.
bool JSB_cpShapeFilterNew(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpGroup group = 0;
    uint32_t categories = 0, mask = 0;
    bool ok = jsval_to_cpGroup(cx, args[0], &group);
    ok &= jsval_to_uint32(cx, args[1], &categories);
    ok &= jsval_to_uint32(cx, args[2], &mask);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    args.rval().set(cpShapeFilter_to_jsval(cx, cpShapeFilterNew(group, categories, mask)));
    return true;
}

// ---- [Spaces] -----------------------------------------------------------------------------------

CpPostStepsHeld::CpPostStepsHeld(cpSpace* space) : _space(space), _held(space->skipPostStep)
{
    space->skipPostStep = cpTrue;
}

CpPostStepsHeld::~CpPostStepsHeld()
{
    _space->skipPostStep = _held;
}

void cpFreeSpaceWithMembers(cpSpace* space)
{
    cpjsSpaceFree(space);
}

bool cpSpaceInPostStep(cpSpace* space)
{
    auto found = postStepDepth().find(space);
    return found != postStepDepth().end() && found->second > 0;
}

void cpSpaceNotePostStep(cpSpace* space, int delta)
{
    int& depth = postStepDepth()[space];
    depth += delta;
    if (depth <= 0)
        postStepDepth().erase(space);
}

const CpFunctionRow* cpFindFunctionRow(const char* name)
{
    size_t count = 0;
    const CpFunctionRow* rows = cpFunctionRows(&count);
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0)
            return &rows[i];
    }
    return nullptr;
}
