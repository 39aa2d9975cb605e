// spSlotData: the setup of one draw slot.
#pragma once

#include "skeleton/BoneData.h"

enum spBlendMode {
    SP_BLEND_MODE_NORMAL,
    SP_BLEND_MODE_ADDITIVE,
    SP_BLEND_MODE_MULTIPLY,
    SP_BLEND_MODE_SCREEN
};

struct spSlotData {
    char* name;
    spBoneData* boneData; // not owned
    char* attachmentName; // setup attachment, null for none
    float r, g, b, a;
    int blendMode; // spBlendMode
};

spSlotData* spSlotData_create(const char* name, spBoneData* boneData);
void spSlotData_dispose(spSlotData* data);
void spSlotData_setAttachmentName(spSlotData* data, const char* name);
