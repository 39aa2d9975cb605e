// spAttachment: the base record's set-up, tear-down and dispose through its kind.
#include "skeleton/Attachment.h"

#include "skeleton/Memory.h"

void spAttachment_init(spAttachment* self, const char* name, int type, void (*dispose)(spAttachment*))
{
    self->name = spCopyString(name);
    self->type = type;
    self->vtable = spNew<spAttachmentVtable>();
    self->vtable->dispose = dispose;
}

void spAttachment_deinit(spAttachment* self)
{
    free(self->name);
    free(self->vtable);
}

void spAttachment_dispose(spAttachment* self)
{
    if (self)
        self->vtable->dispose(self);
}
