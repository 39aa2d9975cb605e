// spMeshAttachment: creation, texture coordinates from its region and the world vertices.
#include "skeleton/MeshAttachment.h"

#include "skeleton/Bone.h"
#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"
#include "skeleton/Slot.h"

namespace {

// Places a triangle mesh on one bone and maps its texture into an atlas region. Once regionUVs,
// verticesCount and the region fields are set, updateUVs derives uvs; computeWorldVertices then
// places the corners from the bone's current world matrix. The attachment owns its arrays and
// path, and disposeMesh, registered at creation, frees them.
void disposeMesh(spAttachment* attachment)
{
    auto* self = reinterpret_cast<spMeshAttachment*>(attachment);
    free(self->path);
    free(self->vertices);
    free(self->regionUVs);
    free(self->uvs);
    free(self->triangles);
    free(self->edges);
    spAttachment_deinit(attachment);
    free(self);
}

} // namespace

void spMeshUVsFromRegion(float* uvs, const float* regionUVs, int count, float u, float v, float u2, float v2,
                         int rotate)
{
    const float width = u2 - u, height = v2 - v;
    for (int i = 0; i + 1 < count; i += 2) {
        if (rotate) {
            // For a turned region the axes swap: (0.25, 0) in region (0, 0)-(0.5, 1) gives (0,
            // 0.75).
            uvs[i] = u + regionUVs[i + 1] * width;
            uvs[i + 1] = v + height - regionUVs[i] * height;
        } else {
            uvs[i] = u + regionUVs[i] * width;
            uvs[i + 1] = v + regionUVs[i + 1] * height;
        }
    }
}

spMeshAttachment* spMeshAttachment_create(const char* name)
{
    spMeshAttachment* self = spNew<spMeshAttachment>();
    spAttachment_init(&self->super, name, SP_ATTACHMENT_MESH, disposeMesh);
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spMeshAttachment_updateUVs(spMeshAttachment* self)
{
    // The old array goes first, so repeated calls neither leak nor keep a stale size.
    free(self->uvs);
    self->uvs = spNewArray<float>(static_cast<size_t>(self->verticesCount));
    spMeshUVsFromRegion(self->uvs, self->regionUVs, self->verticesCount, self->regionU, self->regionV,
                        self->regionU2, self->regionV2, self->regionRotate);
}

void spMeshAttachment_computeWorldVertices(spMeshAttachment* self, spSlot* slot, float* out)
{
    const spBone* bone = slot->bone;
    const float x = bone->skeleton->x + bone->worldX;
    const float y = bone->skeleton->y + bone->worldY;
    // The slot's own vertices replace the mesh's only when their count fits; otherwise they could
    // be too few for the loop.
    const float* vertices =
        slot->attachmentVerticesCount == self->verticesCount ? slot->attachmentVertices : self->vertices;
    for (int i = 0; i + 1 < self->verticesCount; i += 2) {
        const float vx = vertices[i], vy = vertices[i + 1];
        out[i] = vx * bone->m00 + vy * bone->m01 + x;
        out[i + 1] = vx * bone->m10 + vy * bone->m11 + y;
    }
}
