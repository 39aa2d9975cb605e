// spSkeleton: a posable instance of one skeleton data.
#pragma once

#include "skeleton/Bone.h"
#include "skeleton/IkConstraint.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/Slot.h"

// Holds one instance's own pose, skin choice, tint and clock next to a pointer to the data it was
// made from. Its arrays keep the data's order, except drawOrder, which may be rearranged, and the
// bone groups, which spSkeleton_updateCache derives from the constraints.
struct spSkeleton {
    spSkeletonData* data; // not owned
    int boneCount;
    spBone** bones;
    // The first bone, or null without bones.
    spBone* root;
    int slotCount;
    spSlot** slots;
    spSlot** drawOrder; // slotCount entries, first drawn first
    int ikConstraintCount;
    spIkConstraint** ikConstraints;
    // Null until one is set; not freed with the skeleton.
    spSkin* skin;
    // All four start at 1.
    float r, g, b, a;
    float time;
    int flipX, flipY;
    float x, y;
    // The bones in ikConstraintCount + 1 groups: group i is updated before constraint i applies.
    int boneCacheCount;
    // How many bones each group really holds; the lists are allocated for boneCount each.
    int* boneCacheCounts;
    // A bone may stand in two neighbouring groups.
    spBone*** boneCache;
};

spSkeleton* spSkeleton_create(spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* skeleton);
void spSkeleton_updateCache(spSkeleton* skeleton);
void spSkeleton_updateWorldTransform(const spSkeleton* skeleton);
void spSkeleton_setToSetupPose(const spSkeleton* skeleton);
void spSkeleton_setBonesToSetupPose(const spSkeleton* skeleton);
void spSkeleton_setSlotsToSetupPose(const spSkeleton* skeleton);
spBone* spSkeleton_findBone(const spSkeleton* skeleton, const char* name);
int spSkeleton_findBoneIndex(const spSkeleton* skeleton, const char* name);
spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name);
int spSkeleton_findSlotIndex(const spSkeleton* skeleton, const char* name);
// Returns 0 for an unknown name, else 1.
int spSkeleton_setSkinByName(spSkeleton* skeleton, const char* name);
void spSkeleton_setSkin(spSkeleton* skeleton, spSkin* skin);
spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* skeleton, const char* slotName,
                                                  const char* attachmentName);
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* skeleton, int slotIndex,
                                                   const char* attachmentName);
// Returns 1 when the slot was changed, 0 when the slot or attachment is unknown.
int spSkeleton_setAttachment(spSkeleton* skeleton, const char* slotName, const char* attachmentName);
spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* skeleton, const char* name);
void spSkeleton_update(spSkeleton* skeleton, float delta);
