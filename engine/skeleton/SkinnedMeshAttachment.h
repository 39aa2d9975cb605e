// spSkinnedMeshAttachment: a textured mesh whose vertices are weighted to several bones. bones
// holds per vertex the influence count n and n bone indices; weights holds per influence the
// position x, y in that bone's space and the weight.
#pragma once

#include "skeleton/Attachment.h"

struct spSlot;

struct spSkinnedMeshAttachment {
    spAttachment super;
    char* path;
    int bonesCount;
    int* bones;
    int weightsCount;
    float* weights;
    int trianglesCount;
    int* triangles;
    int uvsCount; // floats; vertices = uvsCount / 2
    float* regionUVs;
    float* uvs;
    int hullLength;
    float r, g, b, a;
    void* rendererObject;
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOrigWidth, regionOrigHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    int edgesCount;
    int* edges;
    float width, height;
};

spSkinnedMeshAttachment* spSkinnedMeshAttachment_create(const char* name);
void spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self);
void spSkinnedMeshAttachment_computeWorldVertices(spSkinnedMeshAttachment* self, spSlot* slot,
                                                  float* worldVertices);
