// spSkin: a named set of attachments, keyed by slot index and entry name.
#pragma once

#include "skeleton/Attachment.h"

struct spSkeleton;

struct spSkinEntry {
    int slotIndex;
    char* name;
    spAttachment* attachment; // owned by the skin
    spSkinEntry* next;
};

struct spSkin {
    char* name;
    spSkinEntry* entries; // newest first
};

spSkin* spSkin_create(const char* name);
void spSkin_dispose(spSkin* skin);
void spSkin_addAttachment(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name);
void spSkin_attachAll(const spSkin* skin, spSkeleton* skeleton, const spSkin* oldSkin);
