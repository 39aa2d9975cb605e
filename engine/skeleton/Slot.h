// spSlot: the posed instance of one slot: colour, attachment and deformed vertices.
#pragma once

#include "skeleton/Attachment.h"
#include "skeleton/Bone.h"
#include "skeleton/SlotData.h"

struct spSlot {
    spSlotData* data;
    spBone* bone;
    float r, g, b, a;
    spAttachment* attachment; // not owned
    int attachmentVerticesCapacity;
    int attachmentVerticesCount;
    float* attachmentVertices; // owned
};

spSlot* spSlot_create(spSlotData* data, spBone* bone);
void spSlot_dispose(spSlot* slot);
void spSlot_setToSetupPose(spSlot* slot);
void spSlot_setAttachment(spSlot* slot, spAttachment* attachment);
