// The hand-written parts of the navigation-mesh module: an agent's move with its script callback
// (named by the agent's table, which registers it; jsb_engine_navmesh_auto.h declares it) and the
// conversions of the agent parameters and the off-mesh link.
#pragma once

#include "navmesh/NavMeshAgent.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

// The agent parameters {radius, height, maxAcceleration, maxSpeed, collisionQueryRange,
// pathOptimizationRange, separationWeight, updateFlags, obstacleAvoidanceType, queryFilterType}:
// a missing one keeps the record's value (the engine's default for a new record); NaN, an
// avoidance type past the crowd's 8 and a filter type past its 16 are refused, the flags keep the
// low 8 bits of their unsigned value. False, with the record unchanged (and an exception pending
// when a getter threw), otherwise.
bool jsval_to_NavMeshAgentParam(JSContext* cx, JS::HandleValue value, engine::NavMeshAgentParam* param);
// A new {startPosition, endPosition}, each {x, y, z}, both enumerable and permanent; null when it
// cannot be made.
JS::Value offMeshLinkData_to_jsval(JSContext* cx, const engine::OffMeshLinkData& data);
