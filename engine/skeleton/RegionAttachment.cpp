// spRegionAttachment: creation, texture coordinates, the quad's offsets and its world vertices.
#include "skeleton/RegionAttachment.h"

#include <cmath>

#include "skeleton/Bone.h"
#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

namespace {

// Places a textured rectangle on a bone in two stages. updateOffset works out the four corners in
// the bone's space from position, size, scale, rotation and region margins, and must run again
// after a change to these; computeWorldVertices then applies the bone's world matrix and the
// skeleton's position. setUVs fills the texture coordinates in the same corner order.
// disposeRegion, registered at creation, frees path and record.
void disposeRegion(spAttachment* attachment)
{
    auto* self = reinterpret_cast<spRegionAttachment*>(attachment);
    free(self->path);
    spAttachment_deinit(attachment);
    free(self);
}

} // namespace

spRegionAttachment* spRegionAttachment_create(const char* name)
{
    spRegionAttachment* self = spNew<spRegionAttachment>();
    spAttachment_init(&self->super, name, SP_ATTACHMENT_REGION, disposeRegion);
    // The record comes zero-filled, and a zero scale would collapse the quad.
    self->scaleX = 1;
    self->scaleY = 1;
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate)
{
    float* uvs = self->uvs;
    // For a turned region each corner takes the coordinates of the corner before it: bottom-left
    // gets (u2, v2), which is bottom-right's when straight.
    if (rotate) {
        const float rotated[8] = {u2, v2, u, v2, u, v, u2, v};
        memcpy(uvs, rotated, sizeof(rotated));
    } else {
        const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
        memcpy(uvs, straight, sizeof(straight));
    }
}

void spRegionAttachment_updateOffset(spRegionAttachment* self)
{
    // A region packed without its transparent margins keeps the quad where the whole image was.
    // A region of no size (an atlas line of zeros) makes an empty quad, not a NaN one.
    const float regionScaleX = self->regionOrigWidth > 0
                                   ? self->width / static_cast<float>(self->regionOrigWidth) * self->scaleX
                                   : 0;
    const float regionScaleY = self->regionOrigHeight > 0
                                   ? self->height / static_cast<float>(self->regionOrigHeight) * self->scaleY
                                   : 0;
    // With width 200, regionOrigWidth 100, regionOffsetX 10, regionWidth 80 and scaleX 1, the
    // factor is 2, so localX is -100 + 20 = -80 and localX2 is -80 + 160 = 80.
    const float localX =
        -self->width / 2 * self->scaleX + static_cast<float>(self->regionOffsetX) * regionScaleX;
    const float localY =
        -self->height / 2 * self->scaleY + static_cast<float>(self->regionOffsetY) * regionScaleY;
    const float localX2 = localX + static_cast<float>(self->regionWidth) * regionScaleX;
    const float localY2 = localY + static_cast<float>(self->regionHeight) * regionScaleY;
    const float radians = self->rotation * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    // x and y are added in the cosine terms alone, so each corner gets them once. At 90 degrees
    // the corner (-40, -20) lands at (x + 20, y - 40).
    const float localXCos = localX * c + self->x, localXSin = localX * s;
    const float localYCos = localY * c + self->y, localYSin = localY * s;
    const float localX2Cos = localX2 * c + self->x, localX2Sin = localX2 * s;
    const float localY2Cos = localY2 * c + self->y, localY2Sin = localY2 * s;
    float* offset = self->offset;
    offset[SP_VERTEX_X1] = localXCos - localYSin;
    offset[SP_VERTEX_Y1] = localYCos + localXSin;
    offset[SP_VERTEX_X2] = localXCos - localY2Sin;
    offset[SP_VERTEX_Y2] = localY2Cos + localXSin;
    offset[SP_VERTEX_X3] = localX2Cos - localY2Sin;
    offset[SP_VERTEX_Y3] = localY2Cos + localX2Sin;
    offset[SP_VERTEX_X4] = localX2Cos - localYSin;
    offset[SP_VERTEX_Y4] = localYCos + localX2Sin;
}

// out takes eight floats, x and y per corner in SP_VERTEX order.
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* out)
{
    const float x = bone->skeleton->x + bone->worldX;
    const float y = bone->skeleton->y + bone->worldY;
    const float* offset = self->offset;
    for (int i = 0; i < 8; i += 2) {
        out[i] = offset[i] * bone->m00 + offset[i + 1] * bone->m01 + x;
        out[i + 1] = offset[i] * bone->m10 + offset[i + 1] * bone->m11 + y;
    }
}
