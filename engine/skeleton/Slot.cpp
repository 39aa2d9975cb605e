// spSlot: creation, the attachment with its time, and the setup pose.
#include "skeleton/Slot.h"

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

// Creates a slot in its setup pose and switches its attachment. The data and bone must be set
// before the pose, which reads both.
spSlot* spSlot_create(spSlotData* data, spBone* bone)
{
    spSlot* self = spNew<spSlot>();
    self->data = data;
    self->bone = bone;
    spSlot_setToSetupPose(self);
    return self;
}

void spSlot_dispose(spSlot* self)
{
    if (!self)
        return;
    free(self->attachmentVertices);
    free(self);
}

void spSlot_setAttachment(spSlot* self, spAttachment* attachment)
{
    self->attachment = attachment;
    // Deformed vertices fit only the attachment they were made for, so they are dropped; the array
    // itself is kept.
    self->attachmentVerticesCount = 0;
}

void spSlot_setToSetupPose(spSlot* self)
{
    const spSlotData* data = self->data;
    self->r = data->r;
    self->g = data->g;
    self->b = data->b;
    self->a = data->a;
    if (!data->attachmentName) {
        spSlot_setAttachment(self, nullptr);
        return;
    }
    const spSkeleton* skeleton = self->bone->skeleton;
    int index = -1;
    // Skins are keyed by slot index, which the data does not store, so it is found by comparing
    // pointers.
    for (int i = 0; i < skeleton->data->slotCount; ++i)
        if (skeleton->data->slots[i] == data) {
            index = i;
            break;
        }
    spSlot_setAttachment(self, spSkeleton_getAttachmentForSlotIndex(skeleton, index, data->attachmentName));
}
