// spBoundingBoxAttachment: creation and dispose.
#include "skeleton/BoundingBoxAttachment.h"

#include "skeleton/Memory.h"

namespace {

// Makes and frees polygon attachments; the vertices are freed with the record, so they must come
// from malloc, and the base goes before the record holding it.
void disposeBoundingBox(spAttachment* attachment)
{
    auto* self = reinterpret_cast<spBoundingBoxAttachment*>(attachment);
    free(self->vertices);
    spAttachment_deinit(attachment);
    free(self);
}

} // namespace

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name)
{
    spBoundingBoxAttachment* self = spNew<spBoundingBoxAttachment>();
    spAttachment_init(&self->super, name, SP_ATTACHMENT_BOUNDING_BOX, disposeBoundingBox);
    return self;
}
