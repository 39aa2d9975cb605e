// spAttachmentLoader: the base of the loaders that make attachments for the skeleton reader.
#pragma once

#include "skeleton/Attachment.h"
#include "skeleton/Skin.h"

// Declares the base that concrete loaders embed as their first member, so a pointer to either can
// be cast to the other. Callers create attachments through the base functions, which dispatch
// through the table.
struct spAttachmentLoader;

struct spAttachmentLoaderVtable {
    spAttachment* (*createAttachment)(spAttachmentLoader* self, spSkin* skin, int type, const char* name,
                                      const char* path);
    void (*dispose)(spAttachmentLoader* self);
};

// Owns both error strings and the table. The strings form one message in two halves, such as
// "Region not found: " and the path, and last until the next creation or deinit.
struct spAttachmentLoader {
    char* error1;
    char* error2;
    spAttachmentLoaderVtable* vtable;
};

void spAttachmentLoader_init(spAttachmentLoader* self, void (*dispose)(spAttachmentLoader*),
                             spAttachment* (*createAttachment)(spAttachmentLoader*, spSkin*, int, const char*,
                                                               const char*));
void spAttachmentLoader_deinit(spAttachmentLoader* self);
void spAttachmentLoader_dispose(spAttachmentLoader* self);
spAttachment* spAttachmentLoader_newAttachment(spAttachmentLoader* self, spSkin* skin, int type,
                                               const char* name, const char* path);
void spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2);
void spAttachmentLoader_setBadTypeError(spAttachmentLoader* self, int type);
