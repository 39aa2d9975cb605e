// What the generated `cp` natives call: the preconditions checked before each library call, the
// calls that take members out of a space, the hand-written rows, and the space's iteration.
//
// Sections: [Preconditions] [Calls] [Hand-written rows] [Spaces]
#include "jsb_cp_natives.h"

#include <chipmunk/chipmunk_structs.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/HeldWork.h"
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

int32_t nativesId(void* object, CpKind kind)
{
    return cpids::idFor(object, kind);
}
int32_t nativesBodyId(cpBody* body)
{
    return cpids::idOf(body);
}

// Whether the space's step may meet the body through one of its shapes or joints: a static body
// (of any space or none), or one of this space. The step, its sleeping above all, takes the bodies
// it meets for its own: it would put one of another space to sleep and wake it in its own lists,
// and keep one of no space there once it is freed.
bool bodyFits(cpSpace* space, cpBody* body)
{
    return cpBodyGetType(body) == CP_BODY_TYPE_STATIC || cpBodyGetSpace(body) == space;
}

// Every joint in the space: the library's list leaves out those of sleeping bodies, which still
// name the space (and wake with them).
std::vector<cpConstraint*> nativesJoints(cpSpace* space)
{
    std::vector<cpConstraint*> joints;
    CpPostStepsHeld held(space);
    cpSpaceEachConstraint(
        space,
        [](cpConstraint* c, void* data) { static_cast<std::vector<cpConstraint*>*>(data)->push_back(c); },
        &joints);
    std::vector<cpBody*> sleeping;
    cpSpaceEachBody(
        space,
        [](cpBody* b, void* data) {
            if (cpBodyIsSleeping(b))
                static_cast<std::vector<cpBody*>*>(data)->push_back(b);
        },
        &sleeping);
    for (cpBody* body : sleeping) {
        cpBodyEachConstraint(
            body,
            [](cpBody* b, cpConstraint* c, void* data) {
                auto* list = static_cast<std::vector<cpConstraint*>*>(data);
                if (cpConstraintGetSpace(c) == cpBodyGetSpace(b) &&
                    std::find(list->begin(), list->end(), c) == list->end())
                    list->push_back(c);
            },
            &joints);
    }
    return joints;
}

// Whether a shape or joint may join the space with this body: it fits, or it is in no space yet
// (the step waits until it joins).
bool nativesMayJoin(cpSpace* space, cpBody* body)
{
    return bodyFits(space, body) || !cpBodyGetSpace(body);
}

// The first shape or joint on the body's lists (those in a space) that is not in `space`, as an id
// of its kind; 0 when every one is.
struct Outsider {
    int32_t id = 0;
    CpKind kind = CpKind::None;
};
Outsider nativesOutside(cpBody* body, cpSpace* space)
{
    struct Check {
        cpSpace* space;
        Outsider found;
    } check{space, {}};
    cpBodyEachShape(
        body,
        [](cpBody*, cpShape* s, void* d) {
            auto* c = static_cast<Check*>(d);
            if (!c->found.id && cpShapeGetSpace(s) != c->space)
                c->found = {nativesId(s, CpKind::Shape), CpKind::Shape};
        },
        &check);
    cpBodyEachConstraint(
        body,
        [](cpBody*, cpConstraint* j, void* d) {
            auto* c = static_cast<Check*>(d);
            if (!c->found.id && cpConstraintGetSpace(j) != c->space)
                c->found = {nativesId(j, CpKind::Constraint), CpKind::Constraint};
        },
        &check);
    return check.found;
}

const char* nativesMemberWord(CpKind kind)
{
    return kind == CpKind::Shape ? "shape" : "joint";
}

// Whether every shape and joint on the body's lists (those in a space) is in `space`; says which
// one is not.
bool membersIn(cpBody* body, cpSpace* space, const char* action)
{
    const Outsider out = nativesOutside(body, space);
    if (!out.id)
        return true;
    cpSpace* where = out.kind == CpKind::Shape ? cpShapeGetSpace(cpids::resolveAs<cpShape>(out.id))
                                               : cpConstraintGetSpace(cpids::resolveAs<cpConstraint>(out.id));
    return cpjsRefuse("body %d %s: its %s %d is in space %d", nativesBodyId(body), action,
                      nativesMemberWord(out.kind), out.id, nativesId(where, CpKind::Space));
}

// The first shape or joint of the body that is in `space`, if any.
Outsider nativesInside(cpBody* body, cpSpace* space)
{
    struct Check {
        cpSpace* space;
        Outsider found;
    } check{space, {}};
    cpBodyEachShape(
        body,
        [](cpBody*, cpShape* s, void* d) {
            auto* c = static_cast<Check*>(d);
            if (!c->found.id && cpShapeGetSpace(s) == c->space)
                c->found = {nativesId(s, CpKind::Shape), CpKind::Shape};
        },
        &check);
    cpBodyEachConstraint(
        body,
        [](cpBody*, cpConstraint* j, void* d) {
            auto* c = static_cast<Check*>(d);
            if (!c->found.id && cpConstraintGetSpace(j) == c->space)
                c->found = {nativesId(j, CpKind::Constraint), CpKind::Constraint};
        },
        &check);
    return check.found;
}

// What the library's step would abort on (or take for its own) among the space's bodies, joints
// and shapes. The first such fault is the refusal (the checks it calls record reasons of their
// own, which it replaces).
struct StepReadiness {
    cpSpace* space;
    bool ready = true;
    bool kinematic = false;
    std::string fault;
};

void nativesStepFault(StepReadiness* r, const char* format, ...) ENGINE_FORMAT_PRINTF(2, 3);
void nativesStepFault(StepReadiness* r, const char* format, ...)
{
    if (!r->ready)
        return;
    r->ready = false;
    char text[300];
    va_list list;
    va_start(list, format);
    vsnprintf(text, sizeof text, format, list);
    va_end(list);
    r->fault = text;
}

bool steppable(cpSpace* space)
{
    StepReadiness r{space, true, false, {}};
    {
        CpPostStepsHeld held(space);
        cpSpaceEachBody(
            space,
            [](cpBody* b, void* data) {
                auto* readiness = static_cast<StepReadiness*>(data);
                // A static body is moved by nothing but a joint, whose bodies are checked with it.
                if (cpBodyGetType(b) != CP_BODY_TYPE_STATIC && !cpjsSimulable(b))
                    nativesStepFault(readiness, "body %d cannot be simulated: its mass or moment is 0",
                                     nativesBodyId(b));
                readiness->kinematic = readiness->kinematic || cpBodyGetType(b) == CP_BODY_TYPE_KINEMATIC;
            },
            &r);
        for (cpConstraint* c : nativesJoints(space)) {
            auto* readiness = &r;
            for (cpBody* b : {cpConstraintGetBodyA(c), cpConstraintGetBodyB(c)}) {
                if (!bodyFits(readiness->space, b))
                    nativesStepFault(readiness, "joint %d names body %d, which is not in the space",
                                     nativesId(c, CpKind::Constraint), nativesBodyId(b));
            }
            if (!solvable(c))
                nativesStepFault(readiness, "joint %d joins no body that can follow it",
                                 nativesId(c, CpKind::Constraint));
        }
        cpSpaceEachShape(
            space,
            [](cpShape* s, void* data) {
                auto* readiness = static_cast<StepReadiness*>(data);
                if (!bodyFits(readiness->space, cpShapeGetBody(s)))
                    nativesStepFault(readiness, "shape %d names body %d, which is not in the space",
                                     nativesId(s, CpKind::Shape), nativesBodyId(cpShapeGetBody(s)));
            },
            &r);
    }
    if (r.kinematic && !(cpSpaceGetSleepTimeThreshold(space) > 0))
        nativesStepFault(&r, "space %d holds a kinematic body and its sleep time threshold is 0",
                         nativesId(space, CpKind::Space));
    return r.ready || cpjsRefuse("%s", r.fault.c_str());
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
// may free them meanwhile. Held during the calls in which a space may be locked around scripts
// (its step, whose phases and post-step callbacks run scripts, and a shape's removal, which calls
// the separate phase of its contacts) or taken apart, and freed as the outermost of them returns:
// the space may never step again. One whose space still steps waits again.
using HeldFrees = engine::HeldWork<std::pair<int32_t, CpKind>>;
HeldFrees& heldBySteps();
using LockingCall = HeldFrees::Busy;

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
    const auto holdForStep = [&] { heldBySteps().hold({cpids::idFor(object, kind), kind}); };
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

HeldFrees& heldBySteps()
{
    static auto* held = new HeldFrees([](std::pair<int32_t, CpKind>& orphan) {
        void* object = cpids::resolve(orphan.first, orphan.second);
        if (object && cpids::isOrphan(object))
            freeOrphan(object, orphan.second);
    });
    return *held;
}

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
        for (cpConstraint* joint : nativesJoints(space))
            members.emplace_back(cpids::idOf(joint), CpKind::Constraint);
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

namespace {

std::string& nativesRefusal()
{
    static auto* text = new std::string();
    return *text;
}

int32_t nativesSpaceId(cpSpace* space)
{
    return nativesId(space, CpKind::Space);
}
int32_t nativesShapeId(const cpShape* shape)
{
    return nativesId(const_cast<cpShape*>(shape), CpKind::Shape);
}
int32_t nativesJointId(cpConstraint* joint)
{
    return nativesId(joint, CpKind::Constraint);
}

bool nativesMass(cpFloat m)
{
    return validMass(m) || cpjsRefuse("mass %g is not finite and at least 0", static_cast<double>(m));
}
bool nativesMoment(cpFloat i)
{
    return i >= 0 || cpjsRefuse("moment %g is not at least 0", static_cast<double>(i));
}

bool nativesShapeOf(const cpShape* s, cpShapeType type, const char* what)
{
    return s->klass->type == type || cpjsRefuse("shape %d is not a %s shape", nativesShapeId(s), what);
}

} // namespace

bool cpjsRefuse(const char* format, ...)
{
    char text[400];
    va_list list;
    va_start(list, format);
    vsnprintf(text, sizeof text, format, list);
    va_end(list);
    nativesRefusal() = text;
    return false;
}

void cpjsRefusalClear()
{
    nativesRefusal().clear();
}

const char* cpjsRefusal(const char* format, ...)
{
    if (nativesRefusal().empty()) {
        char text[400];
        va_list list;
        va_start(list, format);
        vsnprintf(text, sizeof text, format, list);
        va_end(list);
        nativesRefusal() = text;
    }
    return nativesRefusal().c_str();
}

bool cpjsUnlocked(cpSpace* space)
{
    return !space || !cpSpaceIsLocked(space) ||
           cpjsRefuse("space %d is locked: it is stepping, queried or iterated", nativesSpaceId(space));
}
bool cpjsIsCircleShape(const cpShape* s)
{
    return nativesShapeOf(s, CP_CIRCLE_SHAPE, "circle");
}
bool cpjsIsSegmentShape(const cpShape* s)
{
    return nativesShapeOf(s, CP_SEGMENT_SHAPE, "segment");
}
bool cpjsIsPolyShape(const cpShape* s)
{
    return nativesShapeOf(s, CP_POLY_SHAPE, "polygon");
}
bool cpjsContactIndex(const cpArbiter* a, int i)
{
    return (i >= 0 && i < cpArbiterGetCount(a)) ||
           cpjsRefuse("contact %d is not one of the arbiter's %d", i, cpArbiterGetCount(a));
}
bool cpjsPolyIndex(const cpShape* s, int i)
{
    return cpjsIsPolyShape(s) &&
           ((i >= 0 && i < cpPolyShapeGetCount(s)) || cpjsRefuse("vertex %d is not one of shape %d's %d", i,
                                                                 nativesShapeId(s), cpPolyShapeGetCount(s)));
}
bool cpjsMassAndMoment(cpFloat m, cpFloat i)
{
    return nativesMass(m) && nativesMoment(i);
}
bool cpjsMassSettable(cpBody* b, cpFloat m)
{
    return (dynamicBody(b) || cpjsRefuse("body %d is not dynamic", nativesBodyId(b))) && nativesMass(m) &&
           cpjsUnlocked(cpBodyGetSpace(b));
}
bool cpjsMomentSettable(cpBody* b, cpFloat i)
{
    return nativesMoment(i) && cpjsUnlocked(cpBodyGetSpace(b));
}
bool cpjsShapeMassSettable(cpShape* s, cpFloat m)
{
    return nativesMass(m) && (cpShapeGetBody(s) || cpjsRefuse("shape %d has no body", nativesShapeId(s))) &&
           cpjsUnlocked(cpShapeGetSpace(s));
}
bool cpjsSimulable(cpBody* b)
{
    return (cpBodyGetMoment(b) > 0 && (!dynamicBody(b) || cpBodyGetMass(b) > 0)) ||
           cpjsRefuse("body %d cannot be simulated: its mass or moment is 0", nativesBodyId(b));
}
bool cpjsTypeSettable(cpBody* b, cpBodyType type)
{
    cpSpace* space = cpBodyGetSpace(b);
    if (space && cpSpaceGetStaticBody(space) == b)
        return type == CP_BODY_TYPE_STATIC ||
               cpjsRefuse("body %d is the static body of space %d", nativesBodyId(b), nativesSpaceId(space));
    if (!cpjsUnlocked(space))
        return false;
    if (cpBodyIsSleeping(b) && type != cpBodyGetType(b))
        return cpjsRefuse("body %d is asleep", nativesBodyId(b));
    // The library moves the body's shapes between the indexes of its own space only: a change
    // waits for those in another space (or, for a body of none, in any) to leave it.
    return type == cpBodyGetType(b) || membersIn(b, space, "cannot change its type");
}
bool cpjsSleepable(cpBody* b)
{
    cpSpace* space = cpBodyGetSpace(b);
    if (!dynamicBody(b))
        return cpjsRefuse("body %d is not dynamic", nativesBodyId(b));
    if (!space)
        return cpjsRefuse("body %d is in no space", nativesBodyId(b));
    return cpjsUnlocked(space) && (std::isfinite(cpSpaceGetSleepTimeThreshold(space)) ||
                                   cpjsRefuse("space %d lets no body sleep", nativesSpaceId(space)));
}
namespace {

// The awake dynamic bodies a body's joints tie it to, one joint after another: the library's step
// sleeps and wakes them as one component, so a body sleeps only with them (in its group), and a
// step that met an awake body joined to a sleeping one would abort ("Inconsistency detected in the
// contact graph"). Refused when one of them is not in the body's space (it could not sleep) or
// sleeps in another group.
bool nativesJoinedToSleep(cpBody* body, cpBody* root, std::vector<cpBody*>* awake)
{
    struct Walk {
        std::vector<cpBody*> seen;
        std::vector<std::pair<cpConstraint*, cpBody*>> met;
    } walk;
    walk.seen.push_back(body);
    for (size_t at = 0; at < walk.seen.size(); ++at) {
        walk.met.clear();
        cpBodyEachConstraint(
            walk.seen[at],
            [](cpBody* from, cpConstraint* c, void* data) {
                cpBody* other =
                    cpConstraintGetBodyA(c) == from ? cpConstraintGetBodyB(c) : cpConstraintGetBodyA(c);
                static_cast<Walk*>(data)->met.emplace_back(c, other);
            },
            &walk);
        for (const auto& [joint, other] : walk.met) {
            if (cpBodyGetType(other) != CP_BODY_TYPE_DYNAMIC ||
                std::find(walk.seen.begin(), walk.seen.end(), other) != walk.seen.end())
                continue;
            if (cpBodyGetSpace(other) != cpBodyGetSpace(body))
                return cpjsRefuse("body %d is joined by joint %d to body %d, which is not in its space",
                                  nativesBodyId(walk.seen[at]), cpids::idOf(joint), nativesBodyId(other));
            if (cpBodyIsSleeping(other) && other->sleeping.root != root)
                return cpjsRefuse("body %d is joined by joint %d to body %d, which sleeps in another group",
                                  nativesBodyId(walk.seen[at]), cpids::idOf(joint), nativesBodyId(other));
            walk.seen.push_back(other);
            if (!cpBodyIsSleeping(other) && awake)
                awake->push_back(other);
        }
    }
    return true;
}

} // namespace

bool cpjsSleepableWithGroup(cpBody* b, cpBody* group)
{
    // A body asleep already may only be put to sleep again with a group it sleeps in.
    if (cpBodyIsSleeping(b))
        return cpjsSleepable(b) &&
               ((group && cpBodyIsSleeping(group) && b->sleeping.root == group->sleeping.root) ||
                cpjsRefuse("body %d is asleep in another group", nativesBodyId(b)));
    return cpjsSleepable(b) &&
           (!group || cpBodyIsSleeping(group) ||
            cpjsRefuse("group body %d is awake", nativesBodyId(group))) &&
           nativesJoinedToSleep(b, group ? group->sleeping.root : nullptr, nullptr);
}
bool cpjsBodyFreeable(cpBody* body)
{
    if (cpSpace* space = cpBodyGetSpace(body))
        return cpjsRefuse("body %d is in space %d", nativesBodyId(body), nativesSpaceId(space));
    const uint32_t namers =
        std::max<uint32_t>(static_cast<uint32_t>(countBodyMembers(body)), cpids::namers(body));
    return namers == 0 || cpjsRefuse("body %d is named by %u shapes or joints", nativesBodyId(body), namers);
}
bool cpjsShapeFreeable(cpShape* shape)
{
    cpSpace* space = cpShapeGetSpace(shape);
    return !space || cpjsRefuse("shape %d is in space %d", nativesShapeId(shape), nativesSpaceId(space));
}
bool cpjsConstraintFreeable(cpConstraint* c)
{
    cpSpace* space = cpConstraintGetSpace(c);
    return !space || cpjsRefuse("joint %d is in space %d", nativesJointId(c), nativesSpaceId(space));
}
bool cpjsSpaceFreeable(cpSpace* s)
{
    return cpjsUnlocked(s) && (!cpSpaceInPostStep(s) ||
                               cpjsRefuse("space %d is running its post-step callbacks", nativesSpaceId(s)));
}
bool cpjsCanAddBody(cpSpace* s, cpBody* b)
{
    if (!cpjsUnlocked(s))
        return false;
    if (cpSpace* in = cpBodyGetSpace(b))
        return cpjsRefuse("body %d is in space %d already", nativesBodyId(b), nativesSpaceId(in));
    return cpBodyGetType(b) == CP_BODY_TYPE_STATIC || membersIn(b, s, "cannot join this space");
}
bool cpjsCanAddShape(cpSpace* s, cpShape* sh)
{
    if (!cpjsUnlocked(s))
        return false;
    if (cpSpace* in = cpShapeGetSpace(sh))
        return cpjsRefuse("shape %d is in space %d already", nativesShapeId(sh), nativesSpaceId(in));
    cpBody* body = cpShapeGetBody(sh);
    return nativesMayJoin(s, body) || cpjsRefuse("shape %d names body %d of space %d", nativesShapeId(sh),
                                                 nativesBodyId(body), nativesSpaceId(cpBodyGetSpace(body)));
}
bool cpjsCanAddConstraint(cpSpace* s, cpConstraint* c)
{
    if (!cpjsUnlocked(s))
        return false;
    if (cpSpace* in = cpConstraintGetSpace(c))
        return cpjsRefuse("joint %d is in space %d already", nativesJointId(c), nativesSpaceId(in));
    for (cpBody* body : {cpConstraintGetBodyA(c), cpConstraintGetBodyB(c)}) {
        if (!body)
            return cpjsRefuse("joint %d lacks a body", nativesJointId(c));
        if (!nativesMayJoin(s, body))
            return cpjsRefuse("joint %d names body %d of space %d", nativesJointId(c), nativesBodyId(body),
                              nativesSpaceId(cpBodyGetSpace(body)));
    }
    return true;
}
bool cpjsCanRemoveBody(cpSpace* s, cpBody* b)
{
    if (!cpjsUnlocked(s))
        return false;
    if (!cpSpaceContainsBody(s, b))
        return cpjsRefuse("body %d is not in space %d", nativesBodyId(b), nativesSpaceId(s));
    // Its shapes and joints would name a body of no space: the step could not go on with them.
    if (cpBodyGetType(b) != CP_BODY_TYPE_STATIC) {
        const Outsider in = nativesInside(b, s);
        if (in.id)
            return cpjsRefuse("body %d still has its %s %d in the space: remove its shapes and joints first",
                              nativesBodyId(b), nativesMemberWord(in.kind), in.id);
    }
    return true;
}
bool cpjsCanRemoveShape(cpSpace* s, cpShape* sh)
{
    return cpjsUnlocked(s) &&
           (cpSpaceContainsShape(s, sh) ||
            cpjsRefuse("shape %d is not in space %d", nativesShapeId(sh), nativesSpaceId(s)));
}
bool cpjsCanRemoveConstraint(cpSpace* s, cpConstraint* c)
{
    return cpjsUnlocked(s) &&
           (cpSpaceContainsConstraint(s, c) ||
            cpjsRefuse("joint %d is not in space %d", nativesJointId(c), nativesSpaceId(s)));
}
bool cpjsCanReindexShape(cpSpace* s, cpShape* sh)
{
    return cpjsUnlocked(s) && (cpShapeGetSpace(sh) == s || cpjsRefuse("shape %d is not in space %d",
                                                                      nativesShapeId(sh), nativesSpaceId(s)));
}
bool cpjsCanReindexBody(cpSpace* s, cpBody* b)
{
    return cpjsUnlocked(s) && (cpBodyGetSpace(b) == s ||
                               cpjsRefuse("body %d is not in space %d", nativesBodyId(b), nativesSpaceId(s)));
}
bool cpjsCanStep(cpSpace* s, cpFloat dt)
{
    if (!cpjsUnlocked(s))
        return false;
    if (cpSpaceInPostStep(s))
        return cpjsRefuse("space %d is running its post-step callbacks", nativesSpaceId(s));
    if (!(dt >= 0))
        return cpjsRefuse("dt %g is negative", static_cast<double>(dt));
    return steppable(s);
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
    LockingCall call(heldBySteps());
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

void cpjsBodySleepWithGroup(cpBody* body, cpBody* group)
{
    if (cpBodyIsSleeping(body)) {
        cpBodySleepWithGroup(body, group);
        return;
    }
    std::vector<cpBody*> awake;
    nativesJoinedToSleep(body, group ? group->sleeping.root : nullptr, &awake);
    cpBodySleepWithGroup(body, group);
    for (cpBody* other : awake)
        cpBodySleepWithGroup(other, body);
}

cpBody* cpjsBodyInit(cpBody* body, cpFloat mass, cpFloat moment)
{
    jsb_cp_set_body_user_data(body, nullptr);
    clearMass(body);
    return cpBodyInit(body, mass, moment);
}

cpSpace* cpjsSpaceInit(cpSpace* space)
{
    LockingCall call(heldBySteps());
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
    LockingCall call(heldBySteps());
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
    LockingCall call(heldBySteps());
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
        return JSB_FAIL_CP_REFUSED(cx, "cp.message", "a text or number did not convert");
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
        return JSB_FAIL_CP_REFUSED(cx, "cp.shapeFilterNew", "the group, categories or mask is not a number");
    args.rval().set(cpShapeFilter_to_jsval(cx, cpShapeFilterNew(group, categories, mask)));
    return true;
}

// ---- [Spaces] -----------------------------------------------------------------------------------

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
