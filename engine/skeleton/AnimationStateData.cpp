// spAnimationStateData: the mix durations by animation pair and by name.
#include "skeleton/AnimationStateData.h"

#include "skeleton/Memory.h"

// Keeps the crossfade durations in a list of source animations, each holding a list of targets.
// Setting a pair finds or adds its nodes, and looking one up falls back to defaultMix. Pairs have
// a direction: a duration from walk to run says nothing about run to walk. The lists are owned
// here, while the animations and skeleton data are only referenced.
spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData)
{
    spAnimationStateData* self = spNew<spAnimationStateData>();
    self->skeletonData = skeletonData;
    return self;
}

void spAnimationStateData_dispose(spAnimationStateData* self)
{
    if (!self)
        return;
    spMixFrom* from = self->entries;
    while (from) {
        spMixFrom* nextFrom = from->next;
        spMixTo* to = from->to;
        while (to) {
            spMixTo* nextTo = to->next;
            free(to);
            to = nextTo;
        }
        free(from);
        from = nextFrom;
    }
    free(self);
}

// If either name finds no animation, nothing is stored and the caller is not told.
void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration)
{
    spAnimation* from = spSkeletonData_findAnimation(self->skeletonData, fromName);
    spAnimation* to = spSkeletonData_findAnimation(self->skeletonData, toName);
    if (from && to)
        spAnimationStateData_setMix(self, from, to, duration);
}

void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to,
                                 float duration)
{
    spMixFrom* fromEntry = self->entries;
    while (fromEntry && fromEntry->animation != from)
        fromEntry = fromEntry->next;
    // One node per source animation, added at the head.
    if (!fromEntry) {
        fromEntry = spNew<spMixFrom>();
        fromEntry->animation = from;
        fromEntry->next = self->entries;
        self->entries = fromEntry;
    }
    // Setting a pair again overwrites its duration, so a pair has a single node.
    for (spMixTo* toEntry = fromEntry->to; toEntry; toEntry = toEntry->next)
        if (toEntry->animation == to) {
            toEntry->duration = duration;
            return;
        }
    spMixTo* toEntry = spNew<spMixTo>();
    toEntry->animation = to;
    toEntry->duration = duration;
    toEntry->next = fromEntry->to;
    fromEntry->to = toEntry;
}

float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from,
                                  const spAnimation* to)
{
    for (const spMixFrom* fromEntry = self->entries; fromEntry; fromEntry = fromEntry->next) {
        if (fromEntry->animation != from)
            continue;
        for (const spMixTo* toEntry = fromEntry->to; toEntry; toEntry = toEntry->next)
            if (toEntry->animation == to)
                return toEntry->duration;
    }
    // Reached only for pairs that were not set. A pair set to 0 returns 0 above, which makes
    // setCurrent switch without a fade even if the default is longer.
    return self->defaultMix;
}
