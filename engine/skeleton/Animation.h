// spAnimation and its timelines: each timeline keys one property at frame times in seconds, and
// applying an animation writes the values at a time into a skeleton, replacing them or mixing them
// in by an alpha, and reports the events passed since the previous time.
#pragma once

#include "skeleton/Attachment.h"
#include "skeleton/Event.h"

struct spSkeleton;
struct spTimeline;

struct spAnimation {
    char* name;
    float duration;
    int timelineCount;
    spTimeline** timelines; // owned
};

spAnimation* spAnimation_create(const char* name, int timelineCapacity);
void spAnimation_dispose(spAnimation* animation);
void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time,
                       int loop, spEvent** firedEvents, int* eventCount);
void spAnimation_mix(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, int loop,
                     spEvent** firedEvents, int* eventCount, float alpha);
// The most events one apply of the animation can report (every event key once).
int spAnimation_getEventCapacity(const spAnimation* animation);

enum spTimelineType {
    SP_TIMELINE_SCALE,
    SP_TIMELINE_ROTATE,
    SP_TIMELINE_TRANSLATE,
    SP_TIMELINE_COLOR,
    SP_TIMELINE_ATTACHMENT,
    SP_TIMELINE_EVENT,
    SP_TIMELINE_DRAWORDER,
    SP_TIMELINE_FFD,
    SP_TIMELINE_IKCONSTRAINT,
    SP_TIMELINE_FLIPX,
    SP_TIMELINE_FLIPY
};

struct spTimelineVtable {
    void (*apply)(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                  spEvent** firedEvents, int* eventCount, float alpha);
    void (*dispose)(spTimeline* self);
};

struct spTimeline {
    int type;
    spTimelineVtable* vtable;
};

void spTimeline_apply(const spTimeline* timeline, spSkeleton* skeleton, float lastTime, float time,
                      spEvent** firedEvents, int* eventCount, float alpha);
void spTimeline_dispose(spTimeline* timeline);

// ---- [Curve timelines] --------------------------------------------------------------------------

// Between frame k and k + 1: 19 floats at k * 19, the kind (0 linear, 1 stepped, 2 Bezier) and
// nine points of the Bezier at parameters 0.1 to 0.9.
struct spCurveTimeline {
    spTimeline super;
    float* curves;
};

void spCurveTimeline_setLinear(spCurveTimeline* timeline, int frameIndex);
void spCurveTimeline_setStepped(spCurveTimeline* timeline, int frameIndex);
void spCurveTimeline_setCurve(spCurveTimeline* timeline, int frameIndex, float cx1, float cy1, float cx2,
                              float cy2);
float spCurveTimeline_getCurvePercent(const spCurveTimeline* timeline, int frameIndex, float percent);

// Rotate (time, angle), translate and scale (time, x, y) keys of one bone.
struct spBaseTimeline {
    spCurveTimeline super;
    int framesCount; // floats
    float* frames;
    int boneIndex;
};

typedef spBaseTimeline spRotateTimeline;
typedef spBaseTimeline spTranslateTimeline;
typedef spBaseTimeline spScaleTimeline;

spRotateTimeline* spRotateTimeline_create(int framesCount);
void spRotateTimeline_setFrame(spRotateTimeline* timeline, int frameIndex, float time, float angle);
spTranslateTimeline* spTranslateTimeline_create(int framesCount);
void spTranslateTimeline_setFrame(spTranslateTimeline* timeline, int frameIndex, float time, float x,
                                  float y);
spScaleTimeline* spScaleTimeline_create(int framesCount);
void spScaleTimeline_setFrame(spScaleTimeline* timeline, int frameIndex, float time, float x, float y);

struct spColorTimeline {
    spCurveTimeline super;
    int framesCount; // floats: time, r, g, b, a per frame
    float* frames;
    int slotIndex;
};

spColorTimeline* spColorTimeline_create(int framesCount);
void spColorTimeline_setFrame(spColorTimeline* timeline, int frameIndex, float time, float r, float g,
                              float b, float a);

struct spIkConstraintTimeline {
    spCurveTimeline super;
    int framesCount; // floats: time, mix, bendDirection per frame
    float* frames;
    int ikConstraintIndex;
};

spIkConstraintTimeline* spIkConstraintTimeline_create(int framesCount);
void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* timeline, int frameIndex, float time, float mix,
                                     int bendDirection);

struct spFFDTimeline {
    spCurveTimeline super;
    int framesCount; // frames
    float* frames;   // times
    int frameVerticesCount;
    float** frameVertices;
    int slotIndex;
    spAttachment* attachment; // not owned
};

spFFDTimeline* spFFDTimeline_create(int framesCount, int frameVerticesCount);
void spFFDTimeline_setFrame(spFFDTimeline* timeline, int frameIndex, float time, const float* vertices);

// ---- [Key timelines] ----------------------------------------------------------------------------

struct spAttachmentTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    int slotIndex;
    char** attachmentNames;
};

spAttachmentTimeline* spAttachmentTimeline_create(int framesCount);
void spAttachmentTimeline_setFrame(spAttachmentTimeline* timeline, int frameIndex, float time,
                                   const char* attachmentName);

struct spEventTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    spEvent** events;
};

spEventTimeline* spEventTimeline_create(int framesCount);
void spEventTimeline_setFrame(spEventTimeline* timeline, int frameIndex, float time, spEvent* event);

struct spDrawOrderTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    int** drawOrders; // slot index per draw position, null for the setup order
    int slotCount;
};

spDrawOrderTimeline* spDrawOrderTimeline_create(int framesCount, int slotCount);
void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* timeline, int frameIndex, float time,
                                  const int* drawOrder);

struct spFlipTimeline {
    spTimeline super;
    int x;
    int framesCount; // floats: time, flip per frame
    float* frames;
    int boneIndex;
};

spFlipTimeline* spFlipTimeline_create(int framesCount, int x);
void spFlipTimeline_setFrame(spFlipTimeline* timeline, int frameIndex, float time, int flip);
