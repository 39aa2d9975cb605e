// Skeleton poses against closed forms: flips, inheritance switches, the update cache of an IK
// chain, two-bone IK within and out of reach and with a zero-length child, skins and their
// fallbacks, and the data model's region corners and mesh coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonTestSupport.h"

namespace {

using skeletontest::read;

const float kDegrees = 0.017453292f;

TEST(SkeletonPose, RootAndChildTransformsFollowFlipsAndInheritance)
{
    auto loaded = read("{'bones':[{'name':'root','x':10,'rotation':30,'scaleX':2,'scaleY':2},"
                       "{'name':'child','parent':'root','x':5,'rotation':20,'inheritRotation':false},"
                       "{'name':'flipped','parent':'root','flipX':true},"
                       "{'name':'again','parent':'flipped','flipX':true},"
                       "{'name':'unscaled','parent':'root','inheritScale':false,'scaleY':3}]}");
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spSkeleton* skeleton = loaded->skeleton;
    skeleton->flipX = 1;
    spSkeleton_updateWorldTransform(skeleton);

    const spBone* root = spSkeleton_findBone(skeleton, "root");
    EXPECT_FLOAT_EQ(root->worldX, -10);
    EXPECT_NEAR(root->m00, -std::cos(30 * kDegrees) * 2, 1e-5);
    EXPECT_NEAR(root->m10, std::sin(30 * kDegrees) * 2, 1e-5);
    EXPECT_EQ(root->worldFlipX, 1);

    const spBone* child = spSkeleton_findBone(skeleton, "child");
    EXPECT_FLOAT_EQ(child->worldRotation, 20); // not 50: rotation is not inherited
    EXPECT_NEAR(child->worldX, 5 * root->m00 + root->worldX, 1e-5);
    EXPECT_NEAR(child->worldY, 5 * root->m10 + root->worldY, 1e-5);
    EXPECT_EQ(spSkeleton_findBone(skeleton, "flipped")->worldFlipX, 0); // flipped twice
    EXPECT_EQ(spSkeleton_findBone(skeleton, "again")->worldFlipX, 1);
    EXPECT_FLOAT_EQ(spSkeleton_findBone(skeleton, "unscaled")->worldScaleX, 1);
    EXPECT_FLOAT_EQ(spSkeleton_findBone(skeleton, "unscaled")->worldScaleY, 3);

    // World and local conversions undo each other on an unmirrored, evenly scaled bone.
    skeleton->flipX = 0;
    spSkeleton_updateWorldTransform(skeleton);
    float lx, ly, wx, wy;
    spBone* bone = spSkeleton_findBone(skeleton, "child");
    spBone_localToWorld(bone, 3, 4, &wx, &wy);
    spBone_worldToLocal(bone, wx, wy, &lx, &ly);
    EXPECT_NEAR(lx, 3, 1e-4);
    EXPECT_NEAR(ly, 4, 1e-4);
}

const char* const kChain =
    "{'bones':[{'name':'root'},{'name':'b1','parent':'root','length':10},"
    "{'name':'b2','parent':'b1','x':10,'length':%s},{'name':'b3','parent':'b2'},"
    "{'name':'other','parent':'root'},{'name':'target','parent':'root','x':%s,'y':%s}],"
    "'ik':[{'name':'reach','bones':['b1','b2'],'target':'target'%s}]}";

std::string chain(const char* length, const char* x, const char* y, const char* extra = "")
{
    char text[600];
    snprintf(text, sizeof(text), kChain, length, x, y, extra);
    return text;
}

TEST(SkeletonPose, TheUpdateCacheGroupsTheChainAroundItsConstraint)
{
    auto loaded = read(chain("10", "0", "14.142136"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    const spSkeleton* skeleton = loaded->skeleton;
    ASSERT_EQ(skeleton->boneCacheCount, 2);
    auto names = [&](int group) {
        std::string out;
        for (int i = 0; i < skeleton->boneCacheCounts[group]; ++i)
            out += std::string(skeleton->boneCache[group][i]->data->name) + " ";
        return out;
    };
    EXPECT_EQ(names(0), "root b1 b2 b3 other target ");
    EXPECT_EQ(names(1), "b1 b2 b3 ");
}

TEST(SkeletonPose, TwoBoneIkMeetsTheTargetInAndOutOfReach)
{
    const struct {
        const char* name;
        const char* x;
        const char* y;
        const char* extra;
        float b1, b2;              // expected world rotations
        const char* length = "10"; // of b2
    } cases[] = {
        // Target at distance 10 * sqrt(2) straight up: the bones stand at a right angle, bent
        // one way or the other.
        {"within reach", "0", "14.142136", "", 45, 135},
        {"bend negative", "0", "14.142136", ",'bendPositive':false", 135, 45},
        // Out of reach: the chain straightens towards the target.
        {"out of reach", "100", "0", "", 0, 0},
        {"just out of reach", "22", "0", "", 0, 0},
        {"out of reach above", "0", "100", "", 90, 90},
        // Nearer than the bones' difference of 10 - 4: folded back on itself, towards the target.
        {"too near", "0", "3", "", 90, 270, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = read(chain(c.length, c.x, c.y, c.extra));
        ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
        spSkeleton_updateWorldTransform(loaded->skeleton);
        const spBone* b1 = spSkeleton_findBone(loaded->skeleton, "b1");
        const spBone* b2 = spSkeleton_findBone(loaded->skeleton, "b2");
        EXPECT_NEAR(b1->worldRotation, c.b1, 1e-2);
        EXPECT_NEAR(b2->worldRotation, c.b2, 1e-2);
        // The end of the chain lies towards the target.
        const float length = std::stof(c.length);
        const float tipX = b2->worldX + length * b2->m00, tipY = b2->worldY + length * b2->m10;
        const float tx = std::stof(c.x), ty = std::stof(c.y);
        const float toTarget = std::atan2(ty, tx), toTip = std::atan2(tipY, tipX);
        EXPECT_NEAR(toTip, toTarget, 1e-3);
    }
}

TEST(SkeletonPose, ZeroLengthChildTurnsAloneAndMixZeroLeavesTheChain)
{
    auto loaded = read(chain("0", "10", "10"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spSkeleton_updateWorldTransform(loaded->skeleton);
    EXPECT_NEAR(spSkeleton_findBone(loaded->skeleton, "b1")->worldRotation, 0, 1e-4);
    EXPECT_NEAR(spSkeleton_findBone(loaded->skeleton, "b2")->worldRotation, 45, 1e-3);

    auto still = read(chain("10", "10", "10", ",'mix':0"));
    ASSERT_NE(still->skeleton, nullptr);
    spSkeleton_updateWorldTransform(still->skeleton);
    EXPECT_FLOAT_EQ(spSkeleton_findBone(still->skeleton, "b1")->worldRotation, 0);
    EXPECT_FLOAT_EQ(spSkeleton_findBone(still->skeleton, "b2")->worldRotation, 0);

    // One-bone IK points the bone at the target.
    auto one = read("{'bones':[{'name':'root'},{'name':'arm','parent':'root','rotation':10},"
                    "{'name':'target','parent':'root','x':0,'y':5}],"
                    "'ik':[{'name':'point','bones':['arm'],'target':'target','mix':0.5}]}");
    ASSERT_NE(one->skeleton, nullptr);
    spSkeleton_updateWorldTransform(one->skeleton);
    EXPECT_NEAR(spSkeleton_findBone(one->skeleton, "arm")->worldRotation, 10 + (90 - 10) * 0.5f, 1e-3);
}

TEST(SkeletonPose, IkOverDegenerateChainsKeepsPosesFinite)
{
    const char* const cases[] = {
        // The "child" is a root bone: it has no parent to turn against.
        "{'bones':[{'name':'a'},{'name':'b'},{'name':'t','x':5}],"
        "'ik':[{'name':'k','bones':['a','b'],'target':'t'}]}",
        // A parent scaled to nothing has no inverse.
        "{'bones':[{'name':'g','scaleX':0,'scaleY':0},{'name':'a','parent':'g','length':3},"
        "{'name':'b','parent':'a','x':3,'length':3},{'name':'t','x':5}],"
        "'ik':[{'name':'k','bones':['a','b'],'target':'t'},{'name':'one','bones':['b'],'target':'t'}]}",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        auto loaded = read(json);
        ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
        spSkeleton_updateWorldTransform(loaded->skeleton);
        for (int i = 0; i < loaded->skeleton->boneCount; ++i) {
            const spBone* bone = loaded->skeleton->bones[i];
            for (float value : {bone->rotationIK, bone->worldRotation, bone->m00, bone->worldX})
                EXPECT_TRUE(std::isfinite(value)) << bone->data->name;
        }
    }
}

const char* const kSkins =
    "{'bones':[{'name':'root'}],"
    "'slots':[{'name':'a','bone':'root','attachment':'box'},{'name':'b','bone':'root'}],"
    "'skins':{'default':{'a':{'box':{'type':'boundingbox','vertices':[0,0]},"
    "'other':{'type':'boundingbox','vertices':[1,1]}},"
    "'b':{'fallback':{'type':'boundingbox','vertices':[2,2]}}},"
    "'red':{'a':{'box':{'type':'boundingbox','vertices':[3,3]}}},"
    "'blue':{'a':{'box':{'type':'boundingbox','vertices':[4,4]}}},"
    "'none':{'nowhere':{'box':{'type':'boundingbox','vertices':[5,5]}}}}}";

float firstVertex(const spAttachment* attachment)
{
    return attachment ? reinterpret_cast<const spBoundingBoxAttachment*>(attachment)->vertices[0] : -1;
}

TEST(SkeletonPose, SkinsReplaceShownAttachmentsAndFallBackToTheDefault)
{
    auto loaded = read(kSkins);
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spSkeleton* skeleton = loaded->skeleton;
    spSlot* a = spSkeleton_findSlot(skeleton, "a");
    EXPECT_EQ(firstVertex(a->attachment), 0);

    EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "missing"), 0);
    EXPECT_EQ(skeleton->skin, nullptr);
    EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "red"), 1);
    EXPECT_EQ(firstVertex(a->attachment), 3);
    EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "blue"), 1); // replaces what the old skin showed
    EXPECT_EQ(firstVertex(a->attachment), 4);
    // The active skin lacks "fallback": the default skin has it.
    EXPECT_EQ(firstVertex(spSkeleton_getAttachmentForSlotName(skeleton, "b", "fallback")), 2);
    EXPECT_EQ(spSkeleton_getAttachmentForSlotIndex(skeleton, -1, "box"), nullptr);
    EXPECT_EQ(spSkeleton_getAttachmentForSlotIndex(skeleton, 0, nullptr), nullptr);
    EXPECT_EQ(spSkeletonData_findSlotIndex(loaded->data, "nowhere"), -1);

    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "a", "other"), 1);
    EXPECT_EQ(firstVertex(a->attachment), 1);
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "a", "unknown"), 0);
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "zz", "other"), 0);
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "a", nullptr), 1);
    EXPECT_EQ(a->attachment, nullptr);
    spSkeleton_setSlotsToSetupPose(skeleton);
    EXPECT_EQ(firstVertex(a->attachment), 4); // the active skin's "box"

    // An entry made in code for no slot is never found through the skeleton.
    spSkin* stray = spSkin_create("stray");
    spSkin_addAttachment(stray, -1, "box", &spBoundingBoxAttachment_create("stray")->super);
    spSkeleton_setSkin(skeleton, stray);
    EXPECT_EQ(spSkeleton_getAttachmentForSlotIndex(skeleton, -1, "box"), nullptr);
    spSkeleton_setSkin(skeleton, nullptr);
    spSkin_dispose(stray);

    // Two entries of one slot and name: the later one wins.
    spSkin* skin = spSkin_create("twice");
    spSkin_addAttachment(skin, 0, "x", &spBoundingBoxAttachment_create("first")->super);
    spSkin_addAttachment(skin, 0, "x", &spBoundingBoxAttachment_create("second")->super);
    EXPECT_STREQ(spSkin_getAttachment(skin, 0, "x")->name, "second");
    spSkin_dispose(skin);
}

TEST(SkeletonDataModel, RegionCornersAndMeshCoordinates)
{
    spRegionAttachment* region = spRegionAttachment_create("r");
    region->width = 20;
    region->height = 10;
    region->scaleX = 2;
    region->x = 5;
    region->y = 1;
    region->rotation = 90;
    region->regionWidth = region->regionOrigWidth = 20;
    region->regionHeight = region->regionOrigHeight = 10;
    spRegionAttachment_updateOffset(region);
    // (-20, -5) turned a quarter and moved by (5, 1): corner 1 at (10, -19); corner 3 at (0, 21).
    const float expected[8] = {10, -19, 0, -19, 0, 21, 10, 21};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(region->offset[i], expected[i], 1e-4) << i;

    // Stripped margins keep the quad where the whole image was.
    region->rotation = 0;
    region->scaleX = 1;
    region->regionWidth = 10;
    region->regionOffsetX = 5;
    spRegionAttachment_updateOffset(region);
    EXPECT_NEAR(region->offset[SP_VERTEX_X1], 5 - 10 + 5, 1e-5);
    EXPECT_NEAR(region->offset[SP_VERTEX_X3], 5 - 10 + 15, 1e-5);

    // A region of no size, as an atlas of zeros gives, is an empty quad at its place, not NaN.
    region->regionOrigWidth = region->regionOrigHeight = 0;
    spRegionAttachment_updateOffset(region);
    for (float value : region->offset)
        EXPECT_TRUE(std::isfinite(value));

    spRegionAttachment_setUVs(region, 0.1f, 0.2f, 0.3f, 0.4f, 1);
    const float rotated[8] = {0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(region->uvs[i], rotated[i]);
    spAttachment_dispose(&region->super);

    spMeshAttachment* mesh = spMeshAttachment_create("m");
    mesh->verticesCount = 2;
    mesh->regionUVs = static_cast<float*>(malloc(2 * sizeof(float)));
    mesh->regionUVs[0] = 0.25f;
    mesh->regionUVs[1] = 0.5f;
    mesh->regionU = 0.5f;
    mesh->regionV = 0;
    mesh->regionU2 = 1;
    mesh->regionV2 = 0.5f;
    spMeshAttachment_updateUVs(mesh);
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0.625f);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 0.25f);
    mesh->regionRotate = 1;
    spMeshAttachment_updateUVs(mesh);
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0.75f);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 0.375f);
    spAttachment_dispose(&mesh->super);
}

} // namespace
