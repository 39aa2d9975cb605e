// spSkinnedMeshAttachment: creation, texture coordinates and the world vertices blended from its
// bones.
#include "skeleton/SkinnedMeshAttachment.h"

#include "skeleton/Bone.h"
#include "skeleton/Memory.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"
#include "skeleton/Slot.h"

namespace {

// Builds and frees skinned meshes, maps their texture coordinates into the atlas, and blends their
// world vertices from several bones. The region fields and regionUVs must be filled before
// updateUVs, and the bones must be posed before computeWorldVertices.
void disposeSkinnedMesh(spAttachment* attachment)
{
    auto* self = reinterpret_cast<spSkinnedMeshAttachment*>(attachment);
    free(self->path);
    free(self->bones);
    free(self->weights);
    free(self->regionUVs);
    free(self->uvs);
    free(self->triangles);
    free(self->edges);
    spAttachment_deinit(attachment);
    free(self);
}

} // namespace

spSkinnedMeshAttachment* spSkinnedMeshAttachment_create(const char* name)
{
    spSkinnedMeshAttachment* self = spNew<spSkinnedMeshAttachment>();
    spAttachment_init(&self->super, name, SP_ATTACHMENT_SKINNED_MESH, disposeSkinnedMesh);
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self)
{
    // The old array is released first, so the coordinates can be computed again after the region
    // changes.
    free(self->uvs);
    self->uvs = spNewArray<float>(static_cast<size_t>(self->uvsCount));
    spMeshUVsFromRegion(self->uvs, self->regionUVs, self->uvsCount, self->regionU, self->regionV,
                        self->regionU2, self->regionV2, self->regionRotate);
}

// The out array needs room for uvsCount floats. A bones run of 2, 0, 3 means two influences, bones
// 0 and 3, which take six floats from weights.
void spSkinnedMeshAttachment_computeWorldVertices(spSkinnedMeshAttachment* self, spSlot* slot, float* out)
{
    const spSkeleton* skeleton = slot->bone->skeleton;
    const float* deform = slot->attachmentVerticesCount ? slot->attachmentVertices : nullptr;
    const int deformCount = slot->attachmentVerticesCount;
    int b = 0, w = 0, f = 0;
    for (int v = 0; v + 1 < self->uvsCount && b < self->bonesCount; v += 2) {
        float wx = 0, wy = 0;
        const int count = self->bones[b++];
        // The extra bounds stop the walk when bones or weights end before the stated influence
        // count.
        for (int i = 0; i < count && b < self->bonesCount && w + 2 < self->weightsCount;
             ++i, w += 3, f += 2) {
            const spBone* bone = skeleton->bones[self->bones[b++]];
            float bx = self->weights[w], by = self->weights[w + 1];
            const float weight = self->weights[w + 2];
            // Deform offsets come in pairs per influence, not per vertex, and are added in the
            // bone's space before its matrix applies.
            if (deform && f + 1 < deformCount) {
                bx += deform[f];
                by += deform[f + 1];
            }
            // Positions at x 10 with weight 0.25 and x 20 with weight 0.75 blend to 17.5.
            wx += (bx * bone->m00 + by * bone->m01 + bone->worldX) * weight;
            wy += (bx * bone->m10 + by * bone->m11 + bone->worldY) * weight;
        }
        out[v] = skeleton->x + wx;
        out[v + 1] = skeleton->y + wy;
    }
}
