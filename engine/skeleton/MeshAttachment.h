// spMeshAttachment: a textured triangle mesh weighted to one bone.
#pragma once

#include "skeleton/Attachment.h"

struct spSlot;

struct spMeshAttachment {
    spAttachment super;
    char* path;
    int verticesCount; // floats
    float* vertices;
    int hullLength;
    float* regionUVs; // verticesCount floats, 0..1 over the region
    float* uvs;       // derived atlas coordinates
    int trianglesCount;
    int* triangles;
    float r, g, b, a;
    void* rendererObject; // atlas region, not owned
    int regionOffsetX, regionOffsetY;
    int regionWidth, regionHeight;
    int regionOrigWidth, regionOrigHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    int edgesCount;
    int* edges;
    float width, height;
};

spMeshAttachment* spMeshAttachment_create(const char* name);
void spMeshAttachment_updateUVs(spMeshAttachment* self);
// Atlas coordinates (count floats) of coordinates relative to the region (u, v)-(u2, v2), for a
// region stored straight or turned by 90 degrees; the skinned mesh shares it.
void spMeshUVsFromRegion(float* uvs, const float* regionUVs, int count, float u, float v, float u2, float v2,
                         int rotate);
void spMeshAttachment_computeWorldVertices(spMeshAttachment* self, spSlot* slot, float* worldVertices);
