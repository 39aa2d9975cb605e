// The armature data records (defaults, copies, differences between keys) and the conversions
// between poses and matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "studio/armature/ArmatureRecords.h"
#include "studio/armature/ArmatureTransformMath.h"

namespace {

using studio::ArmatureTransformMath;
using studio::BaseData;
using studio::FrameData;

// Builds small records by hand, runs one operation on them and compares the resulting fields, all
// in plain tests without a fixture. Records are reference counted: those made with new are held by
// Owned, while those made with create() are handed straight to a container record that keeps them.
// The first tests cover defaults, subtract, copy and lookup in the containers. The later ones send
// poses through the affine and the 4 x 4 matrix form and back, so each conversion is checked
// against its inverse. Angles are in radians, and a pure rotation is written as skewY = -skewX.
constexpr float kPi = 3.14159265f;

// Takes over the one reference a record has after new and gives it up at the end of the scope,
// also when an ASSERT leaves the test early. It must not be copied: both copies would release the
// same reference.
template <typename T> struct Owned {
    T* record = new T();
    ~Owned() { record->release(); }
    T* operator->() const { return record; }
    T* get() const { return record; }
};

TEST(ArmatureRecords, NewRecordsCarryTheirDefaults)
{
    Owned<FrameData> frame;
    Owned<studio::MovementBoneData> track;
    Owned<studio::MovementData> movement;
    Owned<studio::TextureData> texture;
    Owned<studio::ArmatureData> armature;
    // Every numeric field against the value a new record starts with (a key frame's transform and
    // colour are its base record's).
    const struct {
        const char* name;
        float value, initial;
    } fields[] = {
        {"x", frame->x, 0},
        {"y", frame->y, 0},
        {"zOrder", float(frame->zOrder), 0},
        {"skewX", frame->skewX, 0},
        {"skewY", frame->skewY, 0},
        {"scaleX", frame->scaleX, 1},
        {"scaleY", frame->scaleY, 1},
        {"tweenRotate", frame->tweenRotate, 0},
        {"a", float(frame->a), 255},
        {"r", float(frame->r), 255},
        {"g", float(frame->g), 255},
        {"b", float(frame->b), 255},
        {"frameIndex", float(frame->frameIndex), 0},
        {"duration", float(frame->duration), 1},
        {"frame tweenEasing", float(frame->tweenEasing), 0},
        {"easingParamCount", float(frame->easingParamCount), 0},
        {"displayIndex", float(frame->displayIndex), 0},
        {"track delay", track->delay, 0},
        {"track scale", track->scale, 1},
        {"track duration", track->duration, 0},
        {"movement duration", float(movement->duration), 0},
        {"movement scale", movement->scale, 1},
        {"durationTo", float(movement->durationTo), 0},
        {"durationTween", float(movement->durationTween), 0},
        {"movement tweenEasing", float(movement->tweenEasing), 0},
        {"texture width", texture->width, 0},
        {"texture height", texture->height, 0},
        {"pivotX", texture->pivotX, 0.5f},
        {"pivotY", texture->pivotY, 0.5f},
        {"dataVersion", armature->dataVersion, 0.1f},
    };
    // Integer fields were widened to float for the table; values as small as 255 are exact in a
    // float, so one comparison serves them all. The name tells which row failed.
    for (const auto& f : fields)
        EXPECT_FLOAT_EQ(f.value, f.initial) << f.name;
    EXPECT_FALSE(frame->isUseColorInfo);
    EXPECT_TRUE(frame->isTween);
    EXPECT_EQ(frame->blendFunc.src, 1u);
    EXPECT_EQ(frame->blendFunc.dst, 771u);
    EXPECT_EQ(frame->easingParams, nullptr);
    EXPECT_TRUE(frame->eventName.empty() && frame->movementName.empty() && frame->soundName.empty() &&
                frame->soundEffectName.empty());
    EXPECT_TRUE(movement->loop);
    // These records are temporaries that end with the expression, so nothing is released here.
    EXPECT_EQ(studio::DisplayData().displayType, studio::DISPLAY_NONE);
    EXPECT_EQ(studio::SpriteDisplayData().displayType, studio::DISPLAY_SPRITE);
    EXPECT_EQ(studio::ArmatureDisplayData().displayType, studio::DISPLAY_ARMATURE);
    EXPECT_EQ(studio::ParticleDisplayData().displayType, studio::DISPLAY_PARTICLE);
}

TEST(ArmatureRecords, SubtractWrapsSkewsAddsTurnsAndKeepsColourOnlyWhenAnySideHasIt)
{
    struct Case {
        const char* what;
        float fromSkew, toSkew;
        bool limit;
        float turns;
        bool colourOnTo;
        float skewX, skewY;
    };
    const Case cases[] = {
        {"wrapped the short way", 3.0f, -3.0f, true, 0, false, -6.0f + 6.2831855f, 6.0f - 6.2831855f},
        {"not wrapped without the limit", 3.0f, -3.0f, false, 0, false, -6.0f, 6.0f},
        {"one extra turn", 0.0f, 0.5f, true, 1, true, 0.5f + 2 * kPi, -0.5f - 2 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<BaseData> from, to, difference;
        from->skewX = c.fromSkew;
        from->skewY = -c.fromSkew;
        to->skewX = c.toSkew;
        to->skewY = -c.toSkew;
        to->tweenRotate = c.turns;
        to->x = 4;
        from->x = 1;
        to->scaleX = 3;
        to->isUseColorInfo = c.colourOnTo;
        to->a = 100;
        // Values left from earlier use: zOrder must come through untouched, while the colour flag
        // and r must be overwritten even when neither side uses colour.
        difference->zOrder = 9;
        difference->isUseColorInfo = false;
        difference->r = 7;
        difference->subtract(from.get(), to.get(), c.limit);
        EXPECT_NEAR(difference->skewX, c.skewX, 1e-4);
        EXPECT_NEAR(difference->skewY, c.skewY, 1e-4);
        EXPECT_FLOAT_EQ(difference->x, 3.0f);
        EXPECT_FLOAT_EQ(difference->scaleX, 2.0f);
        EXPECT_EQ(difference->zOrder, 9);
        EXPECT_EQ(difference->isUseColorInfo, c.colourOnTo);
        // Colour differences are signed: 100 - 255 gives -155, so they do not fit the 0 to 255
        // range of a colour. Without colour on either side the difference is 0, although the two
        // alphas still differ.
        EXPECT_EQ(difference->a, c.colourOnTo ? -155 : 0);
        EXPECT_EQ(difference->r, 0);
    }
}

// A copy from a plain pose changes the transform and colour and leaves the frame's own fields
// alone, so duration stays 7. A copy from another key also takes its duration, display index,
// blend function, tween flag and easing parameters.
TEST(ArmatureRecords, FrameCopyTakesTimingFromKeysOnlyAndOwnsItsEasingParameters)
{
    Owned<BaseData> pose;
    pose->x = 5;
    pose->isUseColorInfo = true;
    pose->g = 3;
    Owned<FrameData> frame;
    frame->duration = 7;
    frame->eventName = "kept";
    frame->copy(pose.get());
    EXPECT_FLOAT_EQ(frame->x, 5.0f);
    EXPECT_EQ(frame->g, 3);
    EXPECT_EQ(frame->duration, 7);

    Owned<FrameData> source;
    const float params[] = {0.25f, 0.75f};
    source->setEasingParams(params, 2);
    source->duration = 4;
    source->displayIndex = -1;
    source->frameIndex = 30;
    source->eventName = "step";
    source->blendFunc = {774, 771};
    source->isTween = false;
    frame->copy(source.get());
    ASSERT_EQ(frame->easingParamCount, 2);
    // The two records must hold separate arrays, since each is released on its own and a shared
    // array would be left dangling by the first to go.
    ASSERT_NE(frame->easingParams, source->easingParams);
    EXPECT_FLOAT_EQ(frame->easingParams[1], 0.75f);
    EXPECT_EQ(frame->duration, 4);
    EXPECT_EQ(frame->displayIndex, -1);
    EXPECT_EQ(frame->blendFunc.src, 774u);
    EXPECT_FALSE(frame->isTween);
    // The position in the track and the event name stay with the frame: the source's 30 and "step"
    // are not taken over.
    EXPECT_EQ(frame->frameIndex, 0);
    EXPECT_EQ(frame->eventName, "kept");

    Owned<FrameData> plain;
    // Copying a key without easing parameters must also drop the two taken before, or the frame
    // would go on easing with the old ones.
    frame->copy(plain.get());
    EXPECT_EQ(frame->easingParamCount, 0);
    EXPECT_EQ(frame->easingParams, nullptr);
}

TEST(ArmatureRecords, ContainersKeyByNameAndIgnoreIndexesOutsideTheirLists)
{
    Owned<studio::AnimationData> animation;
    for (int i = 0; i < 2; ++i) {
        studio::MovementData* walk = studio::MovementData::create();
        walk->name = "walk";
        // The duration tells the two movements of the same name apart: the first has 0, the second
        // 1.
        walk->duration = i;
        animation->addMovement(walk);
    }
    // The second "walk" replaces the first in the lookup, hence one movement with duration 1, but
    // the list of names still gains an entry for each call.
    EXPECT_EQ(animation->getMovementCount(), 1);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"walk", "walk"}));
    EXPECT_EQ(animation->getMovement("walk")->duration, 1);
    EXPECT_EQ(animation->getMovement("run"), nullptr);

    Owned<studio::MovementBoneData> track;
    track->addFrameData(FrameData::create());
    Owned<studio::TextureData> texture;
    texture->addContourData(studio::ContourData::create());
    // Each list holds one element, so 1 is the first index past the end; -1 checks the lower
    // bound.
    for (int index : {-1, 1, 1000}) {
        EXPECT_EQ(track->getFrameData(index), nullptr) << index;
        EXPECT_EQ(texture->getContourData(index), nullptr) << index;
    }
    EXPECT_NE(track->getFrameData(0), nullptr);
    EXPECT_NE(texture->getContourData(0), nullptr);
}

// The keys step by 6, 6 and 2.5 radians as written. A full turn added to the second, -3 to about
// 3.283, brings the steps down to 0.283, 0.283 and 2.5, all below half a turn.
TEST(ArmatureRecords, UnwrappingLeavesNeighbouringKeysWithinHalfATurn)
{
    Owned<studio::MovementBoneData> track;
    for (float skew : {3.0f, -3.0f, 3.0f, 0.5f}) {
        FrameData* frame = FrameData::create();
        frame->skewX = skew;
        frame->skewY = -skew;
        track->addFrameData(frame);
    }
    studio::unwrapKeySkews(track.get());
    for (int i = 1; i < 4; ++i) {
        EXPECT_LE(std::fabs(track->getFrameData(i)->skewX - track->getFrameData(i - 1)->skewX), kPi) << i;
        EXPECT_LE(std::fabs(track->getFrameData(i)->skewY - track->getFrameData(i - 1)->skewY), kPi) << i;
    }
    // The last key keeps the angle it was written with; the earlier ones are the ones that may
    // shift.
    EXPECT_FLOAT_EQ(track->getFrameData(3)->skewX, 0.5f);
}

// The cases are no change, rotation, rotation with uneven scale, a true shear (0.3 and 0.5 are not
// opposite) and an angle just below a quarter turn.
TEST(ArmatureTransformMath, PosesSurviveTheTripThroughBothMatrixForms)
{
    struct Case {
        float x, y, skewX, skewY, scaleX, scaleY;
    };
    const Case cases[] = {{5, 7, 0, 0, 1, 1},
                          {-3, 2, 0.7f, -0.7f, 1, 1},
                          {0, 0, -1.4f, 1.4f, 2, 0.5f},
                          {1, 1, 0.3f, 0.5f, 1, 3},
                          {9, -9, 1.5f, -1.5f, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skewX << "," << c.skewY);
        Owned<BaseData> pose;
        pose->x = c.x;
        pose->y = c.y;
        pose->skewX = c.skewX;
        pose->skewY = c.skewY;
        pose->scaleX = c.scaleX;
        pose->scaleY = c.scaleY;
        engine::AffineTransform affine;
        engine::Mat4 matrix;
        ArmatureTransformMath::nodeToMatrix(*pose.get(), affine);
        ArmatureTransformMath::nodeToMatrix(*pose.get(), matrix);
        // The 4 x 4 matrix is stored by columns: 0 and 5 are the diagonal of the 2D part, 12 and
        // 13 the translation, and 10 the z scale, which a flat pose leaves at 1.
        EXPECT_FLOAT_EQ(matrix.m[0], affine.a);
        EXPECT_FLOAT_EQ(matrix.m[5], affine.d);
        EXPECT_FLOAT_EQ(matrix.m[13], c.y);
        EXPECT_FLOAT_EQ(matrix.m[10], 1.0f);
        for (int form = 0; form < 2; ++form) {
            BaseData back;
            if (form == 0)
                ArmatureTransformMath::matrixToNode(affine, back);
            else
                ArmatureTransformMath::matrixToNode(matrix, back);
            EXPECT_NEAR(back.skewX, c.skewX, 1e-5);
            EXPECT_NEAR(back.skewY, c.skewY, 1e-5);
            EXPECT_NEAR(back.scaleX, c.scaleX, 1e-5);
            EXPECT_NEAR(back.scaleY, c.scaleY, 1e-5);
            EXPECT_FLOAT_EQ(back.x, c.x);
            EXPECT_FLOAT_EQ(back.y, c.y);
        }
    }
    BaseData identity;
    identity.x = 5;
    identity.y = 7;
    engine::AffineTransform affine;
    ArmatureTransformMath::nodeToMatrix(identity, affine);
    // Compared exactly, not within a tolerance: a pose without skew or scale must give a matrix
    // free of rounding residue.
    EXPECT_EQ(affine.a, 1.0f);
    EXPECT_EQ(affine.b, 0.0f);
    EXPECT_EQ(affine.c, 0.0f);
    EXPECT_EQ(affine.d, 1.0f);
}

TEST(ArmatureTransformMath, ChildPosesComeBackRelativeToTheirParent)
{
    BaseData parent;
    parent.x = 10;
    parent.y = -4;
    parent.skewX = 0.6f;
    parent.skewY = -0.6f;
    BaseData local;
    local.x = 3;
    local.y = 2;
    local.skewX = 0.2f;
    local.skewY = -0.2f;
    local.scaleX = 1.5f;

    // The child in the parent's space: local first, then the parent.
    engine::AffineTransform localMatrix, parentMatrix;
    ArmatureTransformMath::nodeToMatrix(local, localMatrix);
    ArmatureTransformMath::nodeToMatrix(parent, parentMatrix);
    BaseData world;
    ArmatureTransformMath::matrixToNode(engine::AffineTransformConcat(localMatrix, parentMatrix), world);
    // Works in place: the pose goes in relative to the parent's outer space and comes out relative
    // to the parent, which must give back the local pose composed above.
    ArmatureTransformMath::transformFromParent(world, parent);
    EXPECT_NEAR(world.x, 3.0f, 1e-4);
    EXPECT_NEAR(world.y, 2.0f, 1e-4);
    EXPECT_NEAR(world.skewX, 0.2f, 1e-5);
    EXPECT_NEAR(world.skewY, -0.2f, 1e-5);
    EXPECT_NEAR(world.scaleX, 1.5f, 1e-5);

    BaseData self;
    self.copy(&parent);
    // A pose relative to itself is the identity: no offset, no skew and a scale of 1.
    ArmatureTransformMath::transformFromParent(self, parent);
    EXPECT_NEAR(self.x, 0.0f, 1e-5);
    EXPECT_NEAR(self.y, 0.0f, 1e-5);
    EXPECT_NEAR(self.skewX, 0.0f, 1e-5);
    EXPECT_NEAR(self.scaleY, 1.0f, 1e-5);

    BaseData flat;
    flat.scaleX = 0;
    BaseData node;
    node.x = 1;
    // A parent of zero width has a matrix without an inverse, so at least one of these two fields
    // comes out infinite or not a number instead of a plausible pose.
    ArmatureTransformMath::transformFromParent(node, flat);
    EXPECT_FALSE(std::isfinite(node.x) && std::isfinite(node.scaleX));

    BaseData sum;
    // Poses are combined field by field, not as matrices: a new record's scale of 1 plus 1.5 gives
    // 2.5, where a product would give 1.5. Subtracting the same pose brings back 1.
    ArmatureTransformMath::nodeConcat(sum, local);
    EXPECT_FLOAT_EQ(sum.scaleX, 2.5f);
    ArmatureTransformMath::nodeSub(sum, local);
    EXPECT_FLOAT_EQ(sum.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(sum.x, 0.0f);
}

} // namespace
