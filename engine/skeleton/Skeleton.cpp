// spSkeleton: creation from skeleton data, the update cache of bones and IK constraints, the world
// transform, setup poses, lookups by name and index, skins and attachments.
#include "skeleton/Skeleton.h"

#include <unordered_map>
#include <vector>

#include "skeleton/Memory.h"

namespace {

// Builds and poses a skeleton on top of shared skeleton data. Creation makes bones, slots and
// constraints in the data's order, so an index found in the data also fits the instance's arrays.
// It then sorts the bones into groups, one more than there are constraints, and the world
// transform walks those groups with a constraint applied after each but the last. The groups hold
// plain pointers to the bones and follow the constraints' chains, so spSkeleton_updateCache must
// run again if bones, parents or constraints are changed. The setup pose functions do not call
// spSkeleton_updateWorldTransform; that is a separate step.
void freeCache(spSkeleton* self)
{
    for (int i = 0; i < self->boneCacheCount; ++i)
        free(self->boneCache[i]);
    free(self->boneCache);
    free(self->boneCacheCounts);
    self->boneCache = nullptr;
    self->boneCacheCounts = nullptr;
    self->boneCacheCount = 0;
}

// Calls reach(bone) for every bone of the constraint's chain: from its last bone up through the
// parents to its first (to the root when the first is not above the last).
template <class Reach> void forEachReachedBone(const spIkConstraint* constraint, Reach reach)
{
    // An empty chain has no last bone: the loop below would start from bones[-1].
    if (constraint->bonesCount == 0)
        return;
    const spBone* first = constraint->bones[0];
    for (const spBone* step = constraint->bones[constraint->bonesCount - 1]; step; step = step->parent) {
        reach(step);
        // Tested after reach, so the first bone is reached as well; a chain of one bone reaches
        // just that bone.
        if (step == first)
            break;
    }
}

} // namespace

spSkeleton* spSkeleton_create(spSkeletonData* data)
{
    spSkeleton* self = spNew<spSkeleton>();
    self->data = data;
    self->boneCount = data->boneCount;
    self->bones = spNewArray<spBone*>(static_cast<size_t>(self->boneCount));
    // Each bone's data to the first bone made of it; a parent is one made before its child.
    std::unordered_map<const spBoneData*, spBone*> made;
    made.reserve(static_cast<size_t>(self->boneCount));
    for (int i = 0; i < self->boneCount; ++i) {
        spBoneData* boneData = data->bones[i];
        // Stays null when the data names no parent, and also when the parent's bone has not been
        // made yet.
        spBone* parent = nullptr;
        if (boneData->parent) {
            const auto found = made.find(boneData->parent);
            if (found != made.end())
                parent = found->second;
        }
        self->bones[i] = spBone_create(boneData, self, parent);
        // emplace leaves an existing entry alone, so if the same bone data came twice, children
        // and slots would go to the first bone made.
        made.emplace(boneData, self->bones[i]);
    }
    // The first bone counts as the root; a skeleton without bones has none.
    self->root = self->boneCount > 0 ? self->bones[0] : nullptr;

    self->slotCount = data->slotCount;
    self->slots = spNewArray<spSlot*>(static_cast<size_t>(self->slotCount));
    self->drawOrder = spNewArray<spSlot*>(static_cast<size_t>(self->slotCount));
    for (int i = 0; i < self->slotCount; ++i) {
        spSlotData* slotData = data->slots[i];
        const auto found = made.find(slotData->boneData);
        // A slot whose bone data matched no bone of this skeleton is made with a null bone.
        spBone* bone = found == made.end() ? nullptr : found->second;
        self->slots[i] = spSlot_create(slotData, bone);
        // Both arrays point at the same slots: slots keeps the data's order for lookups by index,
        // while drawOrder is the one free to be reordered.
        self->drawOrder[i] = self->slots[i];
    }

    self->ikConstraintCount = data->ikConstraintCount;
    self->ikConstraints = spNewArray<spIkConstraint*>(static_cast<size_t>(self->ikConstraintCount));
    // The constraints are handed the skeleton itself, so they are made after its bones are in
    // place.
    for (int i = 0; i < self->ikConstraintCount; ++i)
        self->ikConstraints[i] = spIkConstraint_create(data->ikConstraints[i], self);

    self->r = self->g = self->b = self->a = 1;
    // Comes last because it groups the bones by the constraints' chains and needs both arrays
    // filled.
    spSkeleton_updateCache(self);
    return self;
}

// Accepts null. Frees what spSkeleton_create and spSkeleton_updateCache made; the data and the
// skin are left alone, since other skeletons may use them. For drawOrder just the array is freed,
// as its slots go through the slots array.
void spSkeleton_dispose(spSkeleton* self)
{
    if (!self)
        return;
    freeCache(self);
    for (int i = 0; i < self->boneCount; ++i)
        spBone_dispose(self->bones[i]);
    free(self->bones);
    for (int i = 0; i < self->slotCount; ++i)
        spSlot_dispose(self->slots[i]);
    free(self->slots);
    for (int i = 0; i < self->ikConstraintCount; ++i)
        spIkConstraint_dispose(self->ikConstraints[i]);
    free(self->ikConstraints);
    free(self->drawOrder);
    free(self);
}

// Rebuilds the groups from nothing. With bones root, arm and hand and one constraint whose chain
// is arm to hand, group 0 becomes root, arm, hand and group 1 becomes arm, hand: the chain is
// updated once before the constraint and once after it.
void spSkeleton_updateCache(spSkeleton* self)
{
    freeCache(self);
    const int groups = self->ikConstraintCount + 1;
    self->boneCacheCount = groups;
    self->boneCacheCounts = spNewArray<int>(static_cast<size_t>(groups));
    self->boneCache = spNewArray<spBone**>(static_cast<size_t>(groups));
    // A bone enters a given list at most once, so room for boneCount pointers is enough.
    for (int i = 0; i < groups; ++i)
        self->boneCache[i] = spNewArray<spBone*>(static_cast<size_t>(self->boneCount));

    // A bone goes with the first constraint whose chain holds it or, when none does, with that of
    // its nearest ancestor; it goes in the lists before and after that constraint. Parents come
    // before their children, so one pass in bone order finds every group.
    std::unordered_map<const spBone*, int> group;
    group.reserve(static_cast<size_t>(self->boneCount));
    // Going from the last constraint down lets a lower index overwrite a higher one: a bone in the
    // chains of constraints 0 and 2 ends up with 0.
    for (int j = self->ikConstraintCount - 1; j >= 0; --j)
        forEachReachedBone(self->ikConstraints[j], [&](const spBone* bone) { group[bone] = j; });
    for (int i = 0; i < self->boneCount; ++i) {
        spBone* bone = self->bones[i];
        auto own = group.find(bone);
        // The inherited group is stored under the bone itself, so its children find it in turn and
        // looking one parent up is enough at any depth.
        if (own == group.end() && bone->parent) {
            const auto inherited = group.find(bone->parent);
            if (inherited != group.end())
                own = group.emplace(bone, inherited->second).first;
        }
        if (own == group.end()) {
            // Neither the bone nor an ancestor is in a chain, so one update ahead of the
            // constraints will do.
            self->boneCache[0][self->boneCacheCounts[0]++] = bone;
            continue;
        }
        const int j = own->second;
        // j is at most ikConstraintCount - 1, so j + 1 still names a group; the last group exists
        // for this.
        self->boneCache[j][self->boneCacheCounts[j]++] = bone;
        self->boneCache[j + 1][self->boneCacheCounts[j + 1]++] = bone;
    }
}

// Updates group i, then applies constraint i, and finishes with the last group, which no
// constraint follows. Two constraints give the order group 0, constraint 0, group 1, constraint 1,
// group 2. Without constraints it is a single pass over the bones.
void spSkeleton_updateWorldTransform(const spSkeleton* self)
{
    // Restarts every bone from its own rotation, so that what rotationIK held after an earlier
    // call does not carry over into this one.
    for (int i = 0; i < self->boneCount; ++i)
        self->bones[i]->rotationIK = self->bones[i]->rotation;
    const int last = self->boneCacheCount - 1;
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j < self->boneCacheCounts[i]; ++j)
            spBone_updateWorldTransform(self->boneCache[i][j]);
        if (i < last)
            spIkConstraint_apply(self->ikConstraints[i]);
    }
}

void spSkeleton_setToSetupPose(const spSkeleton* self)
{
    spSkeleton_setBonesToSetupPose(self);
    spSkeleton_setSlotsToSetupPose(self);
}

// Resets the constraints along with the bones, as their bend direction and mix are part of the
// pose too.
void spSkeleton_setBonesToSetupPose(const spSkeleton* self)
{
    for (int i = 0; i < self->boneCount; ++i)
        spBone_setToSetupPose(self->bones[i]);
    for (int i = 0; i < self->ikConstraintCount; ++i) {
        spIkConstraint* constraint = self->ikConstraints[i];
        constraint->bendDirection = constraint->data->bendDirection;
        constraint->mix = constraint->data->mix;
    }
}

void spSkeleton_setSlotsToSetupPose(const spSkeleton* self)
{
    // Undoes any reordering by copying the slot pointers back in data order; the check skips the
    // copy for a skeleton without slots.
    if (self->slotCount > 0)
        memcpy(self->drawOrder, self->slots, sizeof(spSlot*) * static_cast<size_t>(self->slotCount));
    for (int i = 0; i < self->slotCount; ++i)
        spSlot_setToSetupPose(self->slots[i]);
}

// Null for a null or unknown name.
spBone* spSkeleton_findBone(const spSkeleton* self, const char* name)
{
    const int index = spSkeleton_findBoneIndex(self, name);
    return index < 0 ? nullptr : self->bones[index];
}

// Compares the names held in the data; the index also fits self->bones because creation keeps the
// order. The first of equal names wins, and a null or unknown name gives -1.
int spSkeleton_findBoneIndex(const spSkeleton* self, const char* name)
{
    for (int i = 0; i < self->boneCount; ++i)
        if (name && strcmp(self->data->bones[i]->name, name) == 0)
            return i;
    return -1;
}

spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* name)
{
    const int index = spSkeleton_findSlotIndex(self, name);
    return index < 0 ? nullptr : self->slots[index];
}

// Works as the bone lookup does: first match, -1 for a null or unknown name.
int spSkeleton_findSlotIndex(const spSkeleton* self, const char* name)
{
    for (int i = 0; i < self->slotCount; ++i)
        if (name && strcmp(self->data->slots[i]->name, name) == 0)
            return i;
    return -1;
}

// A null name takes the skin away and counts as success. An unknown name returns 0 and leaves the
// current skin as it was.
int spSkeleton_setSkinByName(spSkeleton* self, const char* name)
{
    if (!name) {
        spSkeleton_setSkin(self, nullptr);
        return 1;
    }
    spSkin* skin = spSkeletonData_findSkin(self->data, name);
    if (!skin)
        return 0;
    spSkeleton_setSkin(self, skin);
    return 1;
}

// With a skin already set, the change is left to spSkin_attachAll, which gets both skins. With
// none set, each slot gets its setup attachment from the new skin. Passing null only forgets the
// skin: the slots are not touched here.
void spSkeleton_setSkin(spSkeleton* self, spSkin* skin)
{
    if (skin) {
        if (self->skin) {
            spSkin_attachAll(skin, self, self->skin);
        } else {
            for (int i = 0; i < self->slotCount; ++i) {
                spSlot* slot = self->slots[i];
                if (const char* name = slot->data->attachmentName) {
                    // A slot whose setup attachment the new skin lacks keeps what it has.
                    if (spAttachment* attachment = spSkin_getAttachment(skin, i, name))
                        spSlot_setAttachment(slot, attachment);
                }
            }
        }
    }
    // Set last, because the code above still needs the old skin.
    self->skin = skin;
}

spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName)
{
    // An unknown slot name arrives as -1 and so gives null.
    return spSkeleton_getAttachmentForSlotIndex(self, spSkeletonData_findSlotIndex(self->data, slotName),
                                                attachmentName);
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex,
                                                   const char* attachmentName)
{
    if (slotIndex < 0 || !attachmentName)
        return nullptr;
    // The current skin goes first and the default skin fills in for what it lacks, so a skin needs
    // to hold just the attachments it changes.
    if (self->skin) {
        if (spAttachment* attachment = spSkin_getAttachment(self->skin, slotIndex, attachmentName))
            return attachment;
    }
    if (self->data->defaultSkin)
        return spSkin_getAttachment(self->data->defaultSkin, slotIndex, attachmentName);
    return nullptr;
}

// A null attachment name empties the slot and returns 1. An unknown slot or attachment returns 0
// and changes nothing.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName)
{
    const int index = spSkeleton_findSlotIndex(self, slotName);
    if (index < 0)
        return 0;
    spSlot* slot = self->slots[index];
    if (!attachmentName) {
        spSlot_setAttachment(slot, nullptr);
        return 1;
    }
    spAttachment* attachment = spSkeleton_getAttachmentForSlotIndex(self, index, attachmentName);
    if (!attachment)
        return 0;
    spSlot_setAttachment(slot, attachment);
    return 1;
}

spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* self, const char* name)
{
    for (int i = 0; i < self->ikConstraintCount; ++i)
        if (name && strcmp(self->ikConstraints[i]->data->name, name) == 0)
            return self->ikConstraints[i];
    return nullptr;
}

// Just adds to the skeleton's clock; it poses nothing.
void spSkeleton_update(spSkeleton* self, float delta)
{
    self->time += delta;
}
