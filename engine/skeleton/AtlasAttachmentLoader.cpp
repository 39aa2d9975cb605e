// spAtlasAttachmentLoader: region and mesh attachments filled from the atlas region they name.
#include "skeleton/AtlasAttachmentLoader.h"

#include "skeleton/BoundingBoxAttachment.h"
#include "skeleton/Memory.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/SkinnedMeshAttachment.h"

namespace {

// Creates attachments for a skeleton and fills the drawable kinds from a named atlas region. The
// base loader calls in through the installed function pointers; the type is checked first, then
// the region is looked up, then its values are copied into the new record. The attachment also
// keeps a pointer to the region, so the atlas must outlive it.
template <class Mesh> void copyRegion(Mesh* mesh, spAtlasRegion* region)
{
    mesh->rendererObject = region;
    mesh->regionU = region->u;
    mesh->regionV = region->v;
    mesh->regionU2 = region->u2;
    mesh->regionV2 = region->v2;
    mesh->regionRotate = region->rotate;
    mesh->regionOffsetX = region->offsetX;
    mesh->regionOffsetY = region->offsetY;
    mesh->regionWidth = region->width;
    mesh->regionHeight = region->height;
    mesh->regionOrigWidth = region->originalWidth;
    mesh->regionOrigHeight = region->originalHeight;
}

spAttachment* createAttachment(spAttachmentLoader* loader, spSkin*, int type, const char* name,
                               const char* path)
{
    // The cast holds because super is the first member of the loader.
    auto* self = reinterpret_cast<spAtlasAttachmentLoader*>(loader);
    // A bounding box needs no region, so it is made before the lookup and works without an atlas.
    if (type == SP_ATTACHMENT_BOUNDING_BOX)
        return &spBoundingBoxAttachment_create(name)->super;
    if (type != SP_ATTACHMENT_REGION && type != SP_ATTACHMENT_MESH && type != SP_ATTACHMENT_SKINNED_MESH) {
        spAttachmentLoader_setBadTypeError(loader, type);
        return nullptr;
    }
    // The lookup uses path, while name goes to the attachment, so the two may differ. A null atlas
    // is reported as a region not found.
    spAtlasRegion* region = self->atlas ? spAtlas_findRegion(self->atlas, path) : nullptr;
    if (!region) {
        spAttachmentLoader_setError(loader, "Region not found: ", path);
        return nullptr;
    }
    switch (type) {
    case SP_ATTACHMENT_REGION: {
        spRegionAttachment* attachment = spRegionAttachment_create(name);
        attachment->rendererObject = region;
        spRegionAttachment_setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
        attachment->regionOffsetX = region->offsetX;
        attachment->regionOffsetY = region->offsetY;
        attachment->regionWidth = region->width;
        attachment->regionHeight = region->height;
        attachment->regionOrigWidth = region->originalWidth;
        attachment->regionOrigHeight = region->originalHeight;
        return &attachment->super;
    }
    case SP_ATTACHMENT_MESH: {
        spMeshAttachment* attachment = spMeshAttachment_create(name);
        copyRegion(attachment, region);
        return &attachment->super;
    }
    // Skinned meshes alone arrive here, as the check above has turned away unknown types.
    default: {
        spSkinnedMeshAttachment* attachment = spSkinnedMeshAttachment_create(name);
        copyRegion(attachment, region);
        return &attachment->super;
    }
    }
}

// Leaves the record itself to spAttachmentLoader_dispose, which frees it after this returns;
// freeing it here would free it twice.
void disposeLoader(spAttachmentLoader* loader)
{
    spAttachmentLoader_deinit(loader);
}

} // namespace

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas)
{
    spAtlasAttachmentLoader* self = spNew<spAtlasAttachmentLoader>();
    spAttachmentLoader_init(&self->super, disposeLoader, createAttachment);
    self->atlas = atlas;
    return self;
}
