// spBone: the posed instance of one bone, with its local values and world transform.
#pragma once

#include "skeleton/BoneData.h"

struct spSkeleton;

struct spBone {
    spBoneData* data;
    spSkeleton* skeleton;
    spBone* parent;
    float x, y;
    float rotation, rotationIK;
    float scaleX, scaleY;
    int flipX, flipY;
    float m00, m01, worldX;
    float m10, m11, worldY;
    float worldRotation;
    float worldScaleX, worldScaleY;
    int worldFlipX, worldFlipY;
};

// Whether the y axis points down; 0, and nothing sets it.
int spBone_isYDown();

spBone* spBone_create(spBoneData* data, spSkeleton* skeleton, spBone* parent);
void spBone_dispose(spBone* bone);
void spBone_setToSetupPose(spBone* bone);
void spBone_updateWorldTransform(spBone* bone);
void spBone_worldToLocal(spBone* bone, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(spBone* bone, float localX, float localY, float* worldX, float* worldY);
