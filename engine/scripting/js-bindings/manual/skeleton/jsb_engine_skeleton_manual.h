// The hand-written skeleton natives and the conversions of the skeletal runtime's records. Those
// natives are named by the sp classes' binding tables (auto/skeleton/), which register them; the
// generated header (jsb_engine_skeleton_auto.h) declares them. register_all_engine_skeleton_manual
// runs right after register_all_engine_skeleton and adds what no class table holds.
//
// The runtime's records have no script class: each conversion builds a fresh plain object that
// copies the record's values (a snapshot; a later call builds a new one), or null for a null
// record and when the object cannot be made.
//
// Every native here has the script calling convention and, when it refuses, leaves a catchable
// exception pending. Main thread only.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"
#include "skeleton/SkeletonRuntime.h"

JS::Value spEventData_to_jsval(JSContext* cx, const spEventData* data);
JS::Value spEvent_to_jsval(JSContext* cx, const spEvent* event);
JS::Value spBoneData_to_jsval(JSContext* cx, const spBoneData* data);
JS::Value spBone_to_jsval(JSContext* cx, const spBone* bone);
JS::Value spSkeleton_to_jsval(JSContext* cx, const spSkeleton* skeleton);
JS::Value spAttachment_to_jsval(JSContext* cx, const spAttachment* attachment);
JS::Value spSlotData_to_jsval(JSContext* cx, const spSlotData* data);
JS::Value spSlot_to_jsval(JSContext* cx, const spSlot* slot);
JS::Value spTimeline_to_jsval(JSContext* cx, const spTimeline* timeline);
JS::Value spAnimation_to_jsval(JSContext* cx, const spAnimation* animation);
JS::Value spAnimationState_to_jsval(JSContext* cx, const spAnimationState* state);
// While an entry fades in, the outgoing entry's next link and the incoming one's previous link
// point at each other: a link to an entry this conversion has already converted is left
// undefined, so the chain is cut where it would turn back.
JS::Value spTrackEntry_to_jsval(JSContext* cx, const spTrackEntry* entry);

// The register callback: run once per creation of the global object, after
// register_all_engine_skeleton.
void register_all_engine_skeleton_manual(JSContext* cx, JS::HandleObject global);
