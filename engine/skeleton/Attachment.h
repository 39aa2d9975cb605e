// spAttachment: the base record of every attachment kind (its first member).
#pragma once

enum spAttachmentType {
    SP_ATTACHMENT_REGION,
    SP_ATTACHMENT_BOUNDING_BOX,
    SP_ATTACHMENT_MESH,
    SP_ATTACHMENT_SKINNED_MESH
};

struct spAttachment;

struct spAttachmentVtable {
    void (*dispose)(spAttachment* attachment);
};

struct spAttachment {
    char* name;
    int type; // spAttachmentType
    spAttachmentVtable* vtable;
};

// Sets the base's name and type and installs the kind's dispose operation.
void spAttachment_init(spAttachment* attachment, const char* name, int type, void (*dispose)(spAttachment*));
// Frees the base's name and operation table (the kind's dispose calls it last).
void spAttachment_deinit(spAttachment* attachment);
// The kind's dispose, which frees the record.
void spAttachment_dispose(spAttachment* attachment);
