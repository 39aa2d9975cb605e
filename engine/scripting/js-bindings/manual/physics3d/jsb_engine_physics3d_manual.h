// The hand-written 3D-physics natives, their conversions and the readiness tests the jsb physics
// tables (auto/physics3d/) put before engine calls. The tables name the natives and register them;
// the generated header (jsb_engine_physics3d_auto.h) declares them. register_all_engine_physics3d_manual
// runs right after register_all_engine_physics3d.
//
// The engine's physics objects are usable only once Bullet's object behind them exists: a body made
// by `new` has no Bullet body until its init, a constraint made by `new` never gets one, and a world
// made by `new` has no Bullet world. Every native that would reach Bullet through one of them asks
// the tests below first. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "physics3d/Physics3DComponent.h"
#include "physics3d/Physics3DConstraint.h"
#include "physics3d/Physics3DObject.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

// ---- [Readiness] --------------------------------------------------------------------------------

// A body whose Bullet body exists.
inline bool jsb_physics3d_body_ready(const engine::Physics3DRigidBody* body)
{
    return body && body->getRigidBody();
}

// An object the world and the transform natives can use: a rigid body needs its Bullet body (the
// other kinds make theirs when they are made).
inline bool jsb_physics3d_object_ready(const engine::Physics3DObject* object)
{
    if (!object)
        return false;
    const auto* body = dynamic_cast<const engine::Physics3DRigidBody*>(object);
    return !body || body->getRigidBody() != nullptr;
}

inline bool jsb_physics3d_constraint_ready(const engine::Physics3DConstraint* constraint)
{
    return constraint && constraint->getbtContraint();
}

inline bool jsb_physics3d_world_ready(const engine::Physics3DWorld* world)
{
    return world && world->getBtWorld();
}

// ---- [Conversions] ------------------------------------------------------------------------------

// The most points a mesh or convex hull takes from a script array.
constexpr uint32_t kJsbPhysics3DMaxPoints = 1u << 22;

// Fills the descriptor from a plain object {mass, shape, localInertia, originalTransform,
// disableSleep}; the caller gives it its defaults. "shape" counts only when it is a shape whose
// Bullet shape exists: any other value leaves the descriptor without one (and the body is not
// made). Never fails.
bool jsval_to_Physics3DRigidBodyDescriptor(JSContext* cx, JS::HandleValue value,
                                           engine::Physics3DRigidBodyDescriptor* descriptor);

// Fresh plain objects; null when one cannot be made.
JS::Value Physics3DCollisionPoint_to_jsval(JSContext* cx,
                                           const engine::Physics3DCollisionInfo::ContactPoint& point);
JS::Value Physics3DCollisionInfo_to_jsval(JSContext* cx, const engine::Physics3DCollisionInfo& info);
JS::Value Physics3DRayHit_to_jsval(JSContext* cx, const engine::Physics3DRayHit& hit);

// The register callback: run once per creation of the global object, after
// register_all_engine_physics3d.
void register_all_engine_physics3d_manual(JSContext* cx, JS::HandleObject global);
