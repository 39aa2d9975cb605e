// spBone: creation, the setup pose, the world transform and the conversions between world and local
// coordinates.
#include "skeleton/Bone.h"

#include <cmath>

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

namespace {
// Computes where bones stand, from their setup values to a world matrix. Creation copies the setup
// pose; updating then combines a bone's local values with its parent's world values, or with the
// skeleton's flips for a root. The coordinate conversions read the stored matrix, so they reflect
// the last update and not later changes to local values.
const int kYDown = 0;
}

int spBone_isYDown()
{
    return kYDown;
}

spBone* spBone_create(spBoneData* data, spSkeleton* skeleton, spBone* parent)
{
    spBone* self = spNew<spBone>();
    self->data = data;
    self->skeleton = skeleton;
    self->parent = parent;
    spBone_setToSetupPose(self);
    return self;
}

// Frees the record alone; its data, skeleton and parent belong elsewhere.
void spBone_dispose(spBone* self)
{
    free(self);
}

void spBone_setToSetupPose(spBone* self)
{
    const spBoneData* data = self->data;
    self->x = data->x;
    self->y = data->y;
    self->rotation = data->rotation;
    // Reset together with rotation, because the world transform reads rotationIK and would
    // otherwise keep an old constraint result.
    self->rotationIK = data->rotation;
    self->scaleX = data->scaleX;
    self->scaleY = data->scaleY;
    self->flipX = data->flipX;
    self->flipY = data->flipY;
}

// Parents must be updated before their children, since the parent's matrix, scale, rotation and
// flips are read as they stand.
void spBone_updateWorldTransform(spBone* self)
{
    if (const spBone* parent = self->parent) {
        self->worldX = self->x * parent->m00 + self->y * parent->m01 + parent->worldX;
        self->worldY = self->x * parent->m10 + self->y * parent->m11 + parent->worldY;
        // Turning inheritance off affects the bone's own axes alone; its position above has
        // already gone through the parent's scaled matrix.
        if (self->data->inheritScale) {
            self->worldScaleX = self->scaleX * parent->worldScaleX;
            self->worldScaleY = self->scaleY * parent->worldScaleY;
        } else {
            self->worldScaleX = self->scaleX;
            self->worldScaleY = self->scaleY;
        }
        self->worldRotation =
            self->data->inheritRotation ? parent->worldRotation + self->rotationIK : self->rotationIK;
        // Flips combine by exclusive or, so a flipped bone under a flipped parent is unflipped
        // again.
        self->worldFlipX = parent->worldFlipX ^ self->flipX;
        self->worldFlipY = parent->worldFlipY ^ self->flipY;
    } else {
        const spSkeleton* skeleton = self->skeleton;
        const int skeletonFlipX = skeleton->flipX, skeletonFlipY = skeleton->flipY;
        self->worldX = skeletonFlipX ? -self->x : self->x;
        self->worldY = skeletonFlipY != kYDown ? -self->y : self->y;
        self->worldScaleX = self->scaleX;
        self->worldScaleY = self->scaleY;
        self->worldRotation = self->rotationIK;
        self->worldFlipX = skeletonFlipX ^ self->flipX;
        self->worldFlipY = skeletonFlipY ^ self->flipY;
    }
    // Degrees become radians. At 90 degrees with scale 1 and no flips, the matrix rows are (0, -1)
    // and (1, 0), so local (1, 0) points along world +y.
    const float radians = self->worldRotation * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    // A flip on x negates the first matrix row, and one on y the second, mirroring the axes after
    // rotation and scale.
    if (self->worldFlipX) {
        self->m00 = -c * self->worldScaleX;
        self->m01 = s * self->worldScaleY;
    } else {
        self->m00 = c * self->worldScaleX;
        self->m01 = -s * self->worldScaleY;
    }
    if (self->worldFlipY != kYDown) {
        self->m10 = -s * self->worldScaleX;
        self->m11 = -c * self->worldScaleY;
    } else {
        self->m10 = s * self->worldScaleX;
        self->m11 = c * self->worldScaleY;
    }
}

void spBone_worldToLocal(spBone* self, float worldX, float worldY, float* localX, float* localY)
{
    const float dx = worldX - self->worldX, dy = worldY - self->worldY;
    float m00 = self->m00, m11 = self->m11;
    if (self->worldFlipX != (self->worldFlipY != kYDown)) {
        m00 = -m00;
        m11 = -m11;
    }
    const float invDet = 1 / (m00 * m11 - self->m01 * self->m10);
    *localX = dx * m00 * invDet - dy * self->m01 * invDet;
    *localY = dy * m11 * invDet - dx * self->m10 * invDet;
}

void spBone_localToWorld(spBone* self, float localX, float localY, float* worldX, float* worldY)
{
    *worldX = localX * self->m00 + localY * self->m01 + self->worldX;
    *worldY = localX * self->m10 + localY * self->m11 + self->worldY;
}
