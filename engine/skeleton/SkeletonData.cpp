// spSkeletonData: dispose and the lookups of bones, slots, skins, events, animations and IK
// constraints by name.
#include "skeleton/SkeletonData.h"

#include "skeleton/Animation.h"
#include "skeleton/Memory.h"

namespace {

// Creates and frees the skeleton data and finds its records by name. The lookups share one linear
// search that goes through this null-tolerant comparison, so a null name, on either side, matches
// nothing. Records of every kind are freed through one helper that also frees their array.
bool sameName(const char* a, const char* b)
{
    return a && b && strcmp(a, b) == 0;
}

// Works for any record type with a name member. The first of equal names wins, and -1 means no
// match; a count of zero never reads items, which may then be null.
template <class T> int findIndex(T* const* items, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (sameName(items[i]->name, name))
            return i;
    return -1;
}

// Turns the index into the record, or null when there is none. The record stays owned by the data.
template <class T> T* findItem(T* const* items, int count, const char* name)
{
    const int index = findIndex(items, count, name);
    return index < 0 ? nullptr : items[index];
}

// Disposes of count records and then the array. An array that was never allocated has count zero,
// and free accepts null.
template <class T> void disposeAll(T** items, int count, void (*dispose)(T*))
{
    for (int i = 0; i < count; ++i)
        dispose(items[i]);
    free(items);
}

} // namespace

spSkeletonData* spSkeletonData_create()
{
    return spNew<spSkeletonData>();
}

// Accepts null, and also data that was read only in part, because the reader raises each count
// just as it stores a record. defaultSkin is not disposed of separately, as it is one of skins.
void spSkeletonData_dispose(spSkeletonData* self)
{
    if (!self)
        return;
    disposeAll(self->bones, self->boneCount, spBoneData_dispose);
    disposeAll(self->slots, self->slotCount, spSlotData_dispose);
    disposeAll(self->skins, self->skinCount, spSkin_dispose);
    disposeAll(self->events, self->eventCount, spEventData_dispose);
    disposeAll(self->animations, self->animationCount, spAnimation_dispose);
    disposeAll(self->ikConstraints, self->ikConstraintCount, spIkConstraintData_dispose);
    free(self->version);
    free(self->hash);
    free(self);
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name)
{
    return findItem(self->bones, self->boneCount, name);
}

// The index also fits the bones of a skeleton made from this data.
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* name)
{
    return findIndex(self->bones, self->boneCount, name);
}

// Returns -1 for an unknown name, which spSkeleton_getAttachmentForSlotIndex turns into null.
int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* name)
{
    return findIndex(self->slots, self->slotCount, name);
}

spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name)
{
    return findItem(self->skins, self->skinCount, name);
}

spEventData* spSkeletonData_findEvent(const spSkeletonData* self, const char* name)
{
    return findItem(self->events, self->eventCount, name);
}

spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name)
{
    return findItem(self->animations, self->animationCount, name);
}

spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* self, const char* name)
{
    return findItem(self->ikConstraints, self->ikConstraintCount, name);
}
