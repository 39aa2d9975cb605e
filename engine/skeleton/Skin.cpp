// spSkin: creation, attachments by slot and name, and the switch from an old skin to this one.
#include "skeleton/Skin.h"

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"
#include "skeleton/Slot.h"

// Keeps a skin's attachments in a linked list that is searched from the front by slot index and
// name. The skin copies the names and owns the attachments it is given, so disposing it ends every
// attachment that slots may still point to.
spSkin* spSkin_create(const char* name)
{
    spSkin* self = spNew<spSkin>();
    self->name = spCopyString(name);
    return self;
}

void spSkin_dispose(spSkin* self)
{
    if (!self)
        return;
    spSkinEntry* entry = self->entries;
    while (entry) {
        // The link is read before its entry is freed.
        spSkinEntry* next = entry->next;
        spAttachment_dispose(entry->attachment);
        free(entry->name);
        free(entry);
        entry = next;
    }
    free(self->name);
    free(self);
}

void spSkin_addAttachment(spSkin* self, int slotIndex, const char* name, spAttachment* attachment)
{
    spSkinEntry* entry = spNew<spSkinEntry>();
    entry->slotIndex = slotIndex;
    entry->name = spCopyString(name);
    entry->attachment = attachment;
    entry->next = self->entries;
    // Added in front, a second entry for the same slot and name hides the older one, which stays
    // in the list until the skin is disposed.
    self->entries = entry;
}

spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name)
{
    for (const spSkinEntry* entry = self->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex && name && strcmp(entry->name, name) == 0)
            return entry->attachment;
    return nullptr;
}

void spSkin_attachAll(const spSkin* self, spSkeleton* skeleton, const spSkin* oldSkin)
{
    for (const spSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
        if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotCount)
            continue;
        spSlot* slot = skeleton->slots[entry->slotIndex];
        // Only slots still showing the old skin's attachment are switched; one changed by hand, or
        // without a counterpart here, keeps what it has.
        if (slot->attachment == entry->attachment) {
            if (spAttachment* attachment = spSkin_getAttachment(self, entry->slotIndex, entry->name))
                spSlot_setAttachment(slot, attachment);
        }
    }
}
