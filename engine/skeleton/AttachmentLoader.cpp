// spAttachmentLoader: the base loader's set-up, dispose, the call into its kind and its error
// texts.
#include "skeleton/AttachmentLoader.h"

#include <cstdio>

#include "skeleton/Memory.h"

// Gives loaders a shared base that forwards creation and disposal to function pointers and keeps
// the last error as two strings. A kind calls init first, reports failures through the error
// setters while creating, and calls deinit from its own dispose.
void spAttachmentLoader_init(spAttachmentLoader* self, void (*dispose)(spAttachmentLoader*),
                             spAttachment* (*createAttachment)(spAttachmentLoader*, spSkin*, int, const char*,
                                                               const char*))
{
    self->vtable = spNew<spAttachmentLoaderVtable>();
    self->vtable->dispose = dispose;
    self->vtable->createAttachment = createAttachment;
}

void spAttachmentLoader_deinit(spAttachmentLoader* self)
{
    free(self->vtable);
    free(self->error1);
    free(self->error2);
}

// The kind's dispose must release its contents but not the record, which is freed here. Null is
// accepted.
void spAttachmentLoader_dispose(spAttachmentLoader* self)
{
    if (!self)
        return;
    self->vtable->dispose(self);
    free(self);
}

spAttachment* spAttachmentLoader_newAttachment(spAttachmentLoader* self, spSkin* skin, int type,
                                               const char* name, const char* path)
{
    // Old errors are cleared first, so error1 is set after the call just when this creation
    // reported one.
    free(self->error1);
    free(self->error2);
    self->error1 = nullptr;
    self->error2 = nullptr;
    return self->vtable->createAttachment(self, skin, type, name, path);
}

void spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2)
{
    spAssignString(&self->error1, error1);
    spAssignString(&self->error2, error2);
}

void spAttachmentLoader_setBadTypeError(spAttachmentLoader* self, int type)
{
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    char number[16];
    snprintf(number, sizeof(number), "%d", type);
    spAttachmentLoader_setError(self, "Unknown attachment type: ", number);
}
