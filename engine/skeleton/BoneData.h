// spBoneData: the setup pose of one bone of a skeleton.
#pragma once

struct spBoneData {
    char* name;
    spBoneData* parent; // not owned; null for a root
    float length;
    float x, y;
    float rotation; // degrees, relative to the parent
    float scaleX, scaleY;
    int flipX, flipY;
    int inheritScale, inheritRotation;
};

spBoneData* spBoneData_create(const char* name, spBoneData* parent);
void spBoneData_dispose(spBoneData* data);
