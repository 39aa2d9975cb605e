// spSlotData: creation, dispose and the attachment name.
#include "skeleton/SlotData.h"

#include "skeleton/Memory.h"

// Creates and frees the setup data of a slot, which owns copies of its strings but only borrows
// its bone data.
spSlotData* spSlotData_create(const char* name, spBoneData* boneData)
{
    spSlotData* self = spNew<spSlotData>();
    self->name = spCopyString(name);
    self->boneData = boneData;
    // Opaque white leaves the attachment's own colour unchanged when multiplied.
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spSlotData_dispose(spSlotData* self)
{
    if (!self)
        return;
    free(self->name);
    free(self->attachmentName);
    free(self);
}

void spSlotData_setAttachmentName(spSlotData* self, const char* name)
{
    spAssignString(&self->attachmentName, name);
}
