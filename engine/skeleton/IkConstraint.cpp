// spIkConstraint: creation and the one- and two-bone solvers.
#include "skeleton/IkConstraint.h"

#include <cmath>

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

namespace {

// Turns bones so that they point at or reach a target bone. Creation finds the constraint's bones
// by name in one skeleton, and apply then picks a solver by the bone count. The solvers read world
// transforms as they stand and write rotationIK, leaving rotation alone, with alpha blending
// between the bone's own rotation and the solved one.
const float kRadiansToDegrees = 57.295776f;

// A rotation the solver could not give (a bone scaled to 0 has no inverse) keeps the bone's own.
float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// One turn suffices for inputs within 540 degrees either way: 270 becomes -90, so the blend takes
// the shorter way round.
float wrapOnce(float degrees)
{
    if (degrees > 180)
        return degrees - 360;
    if (degrees < -180)
        return degrees + 360;
    return degrees;
}

} // namespace

// The bones stay the skeleton's, so it must outlive the constraint; bendDirection and mix are
// copies that can differ from the data's.
spIkConstraint* spIkConstraint_create(spIkConstraintData* data, const spSkeleton* skeleton)
{
    spIkConstraint* self = spNew<spIkConstraint>();
    self->data = data;
    self->bendDirection = data->bendDirection;
    self->mix = data->mix;
    self->bonesCount = data->bonesCount;
    self->bones = spNewArray<spBone*>(static_cast<size_t>(data->bonesCount));
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = spSkeleton_findBone(skeleton, data->bones[i]->name);
    self->target = data->target ? spSkeleton_findBone(skeleton, data->target->name) : nullptr;
    return self;
}

void spIkConstraint_dispose(spIkConstraint* self)
{
    if (!self)
        return;
    free(self->bones);
    free(self);
}

void spIkConstraint_apply(spIkConstraint* self)
{
    if (!self->target)
        return;
    switch (self->bonesCount) {
    case 1:
        spIkConstraint_apply1(self->bones[0], self->target->worldX, self->target->worldY, self->mix);
        break;
    case 2:
        spIkConstraint_apply2(self->bones[0], self->bones[1], self->target->worldX, self->target->worldY,
                              self->bendDirection, self->mix);
        break;
    default:
        break;
    }
}

// With target angle 90, parentRotation 30, rotation 20 and alpha 0.5, rotationIK is 20 + (90 - 30
// - 20) * 0.5 = 40.
void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, float alpha)
{
    const float parentRotation =
        bone->parent && bone->data->inheritRotation ? bone->parent->worldRotation : 0.0f;
    const float rotation = bone->rotation;
    float angle = std::atan2(targetY - bone->worldY, targetX - bone->worldX) * kRadiansToDegrees;
    // A mirrored frame reverses the sense of turning: with y up, exactly one flip negates the
    // angle; with y down, none or both.
    if (bone->worldFlipX != (bone->worldFlipY != spBone_isYDown()))
        angle = -angle;
    bone->rotationIK = finiteOr(rotation + (angle - parentRotation - rotation) * alpha, rotation);
}

void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection,
                           float alpha)
{
    // The child turns relative to its own parent: a root bone cannot be one.
    if (!child->parent)
        return;
    const float childRotation = child->rotation, parentRotation = parent->rotation;
    if (alpha == 0) {
        child->rotationIK = childRotation;
        parent->rotationIK = parentRotation;
        return;
    }
    float tx, ty;
    if (spBone* grandparent = parent->parent) {
        float localX, localY;
        spBone_worldToLocal(grandparent, targetX, targetY, &localX, &localY);
        tx = (localX - parent->x) * grandparent->worldScaleX;
        ty = (localY - parent->y) * grandparent->worldScaleY;
    } else {
        tx = targetX - parent->x;
        ty = targetY - parent->y;
    }
    float cx, cy;
    if (child->parent == parent) {
        cx = child->x;
        cy = child->y;
    } else {
        float worldX, worldY;
        spBone_localToWorld(child->parent, child->x, child->y, &worldX, &worldY);
        spBone_worldToLocal(parent, worldX, worldY, &cx, &cy);
    }
    cx *= parent->worldScaleX;
    cy *= parent->worldScaleY;
    // Non-zero when the child sits off the parent's x axis; taken from the parent's turn and given
    // back to the child's.
    const float offset = std::atan2(cy, cx);
    const float len1 = std::sqrt(cx * cx + cy * cy);
    const float len2 = child->data->length * child->worldScaleX;
    const float denominator = 2 * len1 * len2;
    if (denominator < 0.0001f) {
        child->rotationIK = finiteOr(
            childRotation + (std::atan2(ty, tx) * kRadiansToDegrees - parentRotation - childRotation) * alpha,
            childRotation);
        return;
    }
    // Law of cosines: lengths 3 and 4 with the target at (5, 0) give cosine 0. A target out of
    // reach goes past 1 and is clamped, or acos would give NaN.
    float cosine = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / denominator;
    if (cosine < -1)
        cosine = -1;
    else if (cosine > 1)
        cosine = 1;
    const float childAngle = std::acos(cosine) * static_cast<float>(bendDirection);
    // In the same example adjacent is 3, opposite 4 and the parent angle -53.13 degrees with
    // bendDirection 1; the child then bends back by 90.
    const float adjacent = len1 + len2 * cosine;
    const float opposite = len2 * std::sin(childAngle);
    const float parentAngle = std::atan2(ty * adjacent - tx * opposite, tx * adjacent + ty * opposite);
    const float parentTurn = wrapOnce((parentAngle - offset) * kRadiansToDegrees - parentRotation);
    parent->rotationIK = finiteOr(parentRotation + parentTurn * alpha, parentRotation);
    const float childTurn = wrapOnce((childAngle + offset) * kRadiansToDegrees - childRotation);
    // The world rotation difference is zero when child hangs directly from parent; otherwise it
    // takes out the turn of the bones between.
    child->rotationIK =
        finiteOr(childRotation + (childTurn + parent->worldRotation - child->parent->worldRotation) * alpha,
                 childRotation);
}
