// spRegionAttachment: a textured quad placed on a bone.
#pragma once

#include "skeleton/Attachment.h"

// Describes a quad attached to a bone, with its corners kept in bone space and texture coordinates
// beside them, both indexed by the SP_VERTEX constants.
struct spBone;

// Corner order: 1 bottom-left, 2 top-left, 3 top-right, 4 bottom-right.
enum {
    SP_VERTEX_X1,
    SP_VERTEX_Y1,
    SP_VERTEX_X2,
    SP_VERTEX_Y2,
    SP_VERTEX_X3,
    SP_VERTEX_Y3,
    SP_VERTEX_X4,
    SP_VERTEX_Y4
};

struct spRegionAttachment {
    // Must stay first: disposeRegion casts the spAttachment pointer back to this type.
    spAttachment super;
    char* path;
    // rotation is in degrees; updateOffset turns these into offset.
    float x, y, scaleX, scaleY, rotation, width, height;
    float r, g, b, a;
    void* rendererObject; // atlas region, not owned
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOrigWidth, regionOrigHeight;
    float offset[8];
    float uvs[8];
};

spRegionAttachment* spRegionAttachment_create(const char* name);
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate);
void spRegionAttachment_updateOffset(spRegionAttachment* self);
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* worldVertices);
