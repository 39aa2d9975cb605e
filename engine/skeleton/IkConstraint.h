// spIkConstraint: turns one bone, or a parent and child, towards a target bone.
#pragma once

#include "skeleton/Bone.h"
#include "skeleton/IkConstraintData.h"

// Holds one skeleton's working copy of an IK constraint: create resolves the bones, apply poses
// them, and dispose frees the record and the bones array but not the data or the bones themselves.
struct spIkConstraint {
    spIkConstraintData* data;
    int bonesCount;
    spBone** bones;
    spBone* target;
    int bendDirection;
    float mix;
};

spIkConstraint* spIkConstraint_create(spIkConstraintData* data, const spSkeleton* skeleton);
void spIkConstraint_dispose(spIkConstraint* constraint);
void spIkConstraint_apply(spIkConstraint* constraint);
void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, float alpha);
void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection,
                           float alpha);
