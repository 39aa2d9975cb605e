// spAnimationStateData: crossfade durations between pairs of animations.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/SkeletonData.h"

// Holds crossfade durations as a list of lists. An outer node keeps the animation being left and
// heads a chain of nodes, one per animation being entered, with the duration for that pair.
// Direction matters: A to B is stored apart from B to A. A default duration sits beside the lists.
struct spMixTo {
    spAnimation* animation;
    float duration;
    spMixTo* next;
};

struct spMixFrom {
    spAnimation* animation;
    spMixTo* to;
    spMixFrom* next;
};

struct spAnimationStateData {
    spSkeletonData* skeletonData;
    float defaultMix;
    spMixFrom* entries;
};

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* self);
void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration);
void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to,
                                 float duration);
float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from,
                                  const spAnimation* to);
