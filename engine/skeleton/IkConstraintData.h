// spIkConstraintData: one or two bones (parent first) turned towards a target bone.
#pragma once

#include "skeleton/BoneData.h"

struct spIkConstraintData {
    char* name;
    int bonesCount;
    spBoneData** bones; // the array is owned, the bones are not
    spBoneData* target;
    int bendDirection; // +1 or -1
    float mix;
};

spIkConstraintData* spIkConstraintData_create(const char* name);
void spIkConstraintData_dispose(spIkConstraintData* data);
