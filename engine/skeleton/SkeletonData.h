// spSkeletonData: everything read from one skeleton file, shared by its skeleton instances.
#pragma once

#include "skeleton/BoneData.h"
#include "skeleton/EventData.h"
#include "skeleton/IkConstraintData.h"
#include "skeleton/Skin.h"
#include "skeleton/SlotData.h"

// Declares the record arrays that spSkeletonData owns, each with its count, and the lookups into
// them. Skeletons point to this data without owning it, so it must outlive them.
struct spAnimation;

struct spSkeletonData {
    char* version;
    char* hash;
    float width, height;
    int boneCount;
    // A parent that came later would not be found while a skeleton is created.
    spBoneData** bones; // parents before children
    int slotCount;
    spSlotData** slots;
    int skinCount;
    spSkin** skins;
    // Null when no skin is named "default"; searched after the skeleton's current skin.
    spSkin* defaultSkin; // one of skins
    int eventCount;
    spEventData** events;
    int animationCount;
    spAnimation** animations;
    int ikConstraintCount;
    spIkConstraintData** ikConstraints;
};

spSkeletonData* spSkeletonData_create();
void spSkeletonData_dispose(spSkeletonData* data);
spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const char* name);
// The index lookups return -1 for no match, the others null.
int spSkeletonData_findBoneIndex(const spSkeletonData* data, const char* name);
int spSkeletonData_findSlotIndex(const spSkeletonData* data, const char* name);
spSkin* spSkeletonData_findSkin(const spSkeletonData* data, const char* name);
spEventData* spSkeletonData_findEvent(const spSkeletonData* data, const char* name);
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const char* name);
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* data, const char* name);
