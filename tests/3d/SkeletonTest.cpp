// Bones, skeletons and skins: the post-order bone list, the blending of recorded states into a
// local matrix, world matrices down the tree, and the palette rows a skinning program reads;
// skins naming bones the skeleton lacks, or more bones than the programs hold, are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "3d/MeshSkin.h"
#include "3d/Skeleton3D.h"
#include "MathTestSupport.h"
#include "TestSupport.h"

using engine::Bone3D;
using engine::Mat4;
using engine::MeshSkin;
using engine::NodeData;
using engine::Quaternion;
using engine::Skeleton3D;
using engine::Vec3;
using engine::Vec4;
using test::translation;

namespace {

// Returns a record from plain new, so whoever holds a root must delete it. ArmRecords and the last
// test delete roots only; the children listed here belong to their parent.
NodeData* node(const std::string& id, const Mat4& transform, std::vector<NodeData*> children = {})
{
    auto* data = new NodeData();
    data->id = id;
    data->transform = transform;
    data->children = std::move(children);
    return data;
}

// Compares element by element within 1e-5, since chained products and rotations do not come out
// exact. EXPECT rather than ASSERT lets one run show every element that differs.
void expectMatNear(const Mat4& actual, const Mat4& expected, const std::string& what)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(actual.m[k], expected.m[k], 1e-5f) << what << " element " << k;
}

// root(A(A1), B), each bone translated by its own offset.
struct ArmRecords {
    // The offsets add up down the tree: A stands at (1, 2, 0) in the world, A1 at (1, 2, 3) and B
    // at (1, -1, 0). The tests below rely on these sums.
    ArmRecords()
    {
        roots.push_back(node("root", translation(1, 0, 0),
                             {node("A", translation(0, 2, 0), {node("A1", translation(0, 0, 3))}),
                              node("B", translation(0, -1, 0))}));
    }
    ~ArmRecords()
    {
        for (NodeData* root : roots)
            delete root;
    }
    std::vector<NodeData*> roots;
};

} // namespace

TEST(Skeleton, BonesComeInPostOrderAndLookupsRefuseWhatIsNotThere)
{
    ArmRecords records;
    Skeleton3D* skeleton = Skeleton3D::create(records.roots);
    ASSERT_NE(skeleton, nullptr);

    std::vector<std::string> order;
    for (unsigned i = 0; i < skeleton->getBoneCount(); ++i)
        order.push_back(skeleton->getBoneByIndex(i)->getName());
    // Children come before their parent and siblings keep their listed order, which fixes the
    // indices: A1 is 0, A is 1, B is 2 and root is 3.
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "A", "B", "root"}));
    ASSERT_EQ(skeleton->getRootCount(), 1u);
    EXPECT_EQ(skeleton->getRootBone(0)->getName(), "root");
    EXPECT_EQ(skeleton->getBoneByName("A1")->getParentBone(), skeleton->getBoneByName("A"));
    EXPECT_EQ(skeleton->getBoneByName("root")->getParentBone(), nullptr);

    // The cast turns -1 into the largest unsigned value, so passing on the result of a failed
    // getBoneIndex finds nothing.
    EXPECT_EQ(skeleton->getBoneByIndex(static_cast<unsigned>(-1)), nullptr);
    EXPECT_EQ(skeleton->getBoneByIndex(4), nullptr);
    EXPECT_EQ(skeleton->getBoneByName("a1"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(skeleton->getBoneIndex(skeleton->getBoneByName("B")), 2);
    // It shares its name with a bone of the skeleton, so the -1 shows that getBoneIndex goes by
    // the pointer and not by the name.
    Bone3D* stranger = Bone3D::create("B");
    EXPECT_EQ(skeleton->getBoneIndex(stranger), -1);
    // A bone added by hand comes last; a null one adds nothing.
    skeleton->addBone(stranger);
    skeleton->addBone(nullptr);
    ASSERT_EQ(skeleton->getBoneCount(), 5u);
    EXPECT_EQ(skeleton->getBoneIndex(stranger), 4);

    // The rest pose is in place from the start, and world matrices chain down the tree.
    skeleton->updateBoneMatrix();
    expectMatNear(skeleton->getBoneByName("A1")->getWorldMat(), translation(1, 2, 3), "A1 world");
    expectMatNear(skeleton->getBoneByName("B")->getWorldMat(), translation(1, -1, 0), "B world");
}

TEST(Skeleton, AddingAChildTwiceKeepsOne)
{
    Bone3D* parent = Bone3D::create("p");
    Bone3D* child = Bone3D::create("c");
    parent->addChildBone(child);
    parent->addChildBone(child);
    EXPECT_EQ(parent->getChildBoneCount(), 1u);
}

// What the blend of the recorded states makes of the local matrix.
TEST(Skeleton, RecordedStatesBlendIntoTheLocalMatrix)
{
    struct State {
        Vec3 t;
        Quaternion q;
        Vec3 s;
        float weight;
    };
    const Quaternion quarterZ(Vec3(0, 0, 1), static_cast<float>(M_PI / 2));
    // The last three fields are the expected blend. In the second case the weights sum to 4, so x
    // is 4 * 1/4 = 1, y is 8 * 3/4 = 6 and the scale is 1 * 1/4 + 3 * 3/4 = 2.5.
    struct Case {
        const char* name;
        std::vector<State> states;
        Vec3 translation;
        Quaternion rotation;
        Vec3 scale;
    } cases[] = {
        {"one state is taken whole, its weight not applied",
         {{Vec3(2, 4, 6), quarterZ, Vec3(2, 2, 2), 0.3f}},
         Vec3(2, 4, 6),
         quarterZ,
         Vec3(2, 2, 2)},
        {"weights 1 and 3 give a quarter and three quarters",
         {{Vec3(4, 0, 0), Quaternion(), Vec3(1, 1, 1), 1.0f},
          {Vec3(0, 8, 0), Quaternion(), Vec3(3, 3, 3), 3.0f}},
         Vec3(1, 6, 0),
         Quaternion(),
         Vec3(2.5f, 2.5f, 2.5f)},
    };
    for (const Case& c : cases) {
        Bone3D* bone = Bone3D::create("b");
        int tag = 0;
        for (const State& s : c.states) {
            const float t[3] = {s.t.x, s.t.y, s.t.z};
            const float q[4] = {s.q.x, s.q.y, s.q.z, s.q.w};
            const float sc[3] = {s.s.x, s.s.y, s.s.z};
            // The tag serves only as an identity: each state of a case needs its own address,
            // because a repeated one would overwrite the earlier state instead of adding a second.
            bone->setAnimationValue(t, q, sc, &cases[0] + (tag++), s.weight);
        }
        bone->updateLocalMat();
        Mat4 expected;
        // Translate, rotate, scale: the order must match the one updateLocalMat composes in, or
        // the quarter turn of the first case would also swing its translation.
        Mat4::createTranslation(c.translation, &expected);
        expected.rotate(c.rotation);
        expected.scale(c.scale);
        expectMatNear(bone->getLocalMat(), expected, c.name);
        // The update consumes the states, so the next blend starts from nothing.
        EXPECT_TRUE(bone->getBlendStates().empty()) << c.name;
    }
}

TEST(Skeleton, WeightsSummingToZeroCollapseTheBoneAndStillClearTheStates)
{
    Bone3D* bone = Bone3D::create("b");
    const float t[3] = {5, 5, 5};
    int a = 0, b = 0;
    // Two tags are needed to reach the zero sum: a single state is taken whole whatever its
    // weight.
    bone->setAnimationValue(t, nullptr, nullptr, &a, 0.0f);
    bone->setAnimationValue(t, nullptr, nullptr, &b, 0.0f);
    bone->updateLocalMat();
    const Mat4& local = bone->getLocalMat();
    // Elements 12 to 14 hold the translation; a state let through would make this sum 15 instead
    // of 0.
    EXPECT_FLOAT_EQ(local.m[12] + local.m[13] + local.m[14], 0.0f) << "no translation";
    EXPECT_FLOAT_EQ(local.m[0] + local.m[5] + local.m[10], 0.0f) << "zero scale";
    EXPECT_TRUE(bone->getBlendStates().empty());
}

TEST(Skeleton, OneTagKeepsOneStateAndABoneWithoutStatesKeepsItsMatrix)
{
    Bone3D* bone = Bone3D::create("b");
    int tag = 0;
    const float t[3] = {1, 2, 3};
    const float s[3] = {2, 2, 2};
    const float t2[3] = {7, 8, 9};
    bone->setAnimationValue(t, nullptr, s, &tag, 1.0f);
    // Same tag, with null for rotation and scale: only the translation and the weight are
    // replaced.
    bone->setAnimationValue(t2, nullptr, nullptr, &tag, 0.5f);
    ASSERT_EQ(bone->getBlendStates().size(), 1u);
    EXPECT_EQ(bone->getBlendStates()[0].localTranslate, Vec3(7, 8, 9)) << "the second call overwrites";
    EXPECT_EQ(bone->getBlendStates()[0].localScale, Vec3(2, 2, 2)) << "what it does not pass stays";
    EXPECT_FLOAT_EQ(bone->getBlendStates()[0].weight, 0.5f);

    bone->updateLocalMat();
    // A copy, not a reference, or the second update would change both sides of the comparison.
    const Mat4 after = bone->getLocalMat();
    bone->updateLocalMat();
    expectMatNear(bone->getLocalMat(), after, "no state recorded");
}

TEST(MeshSkinPalette, RowsHoldWorldTimesInverseBindPose)
{
    ArmRecords records;
    Skeleton3D* skeleton = Skeleton3D::create(records.roots);
    // The exact inverse of A1's world translation, so their product is the identity. B gets an
    // uneven scale instead, which makes its rows (2, 0, 0, 1), (0, 3, 0, -1) and (0, 0, 4, 0),
    // each telling itself apart.
    Mat4 bindA1 = translation(-1, -2, -3);
    Mat4 bindB;
    Mat4::createScale(2, 3, 4, &bindB);
    MeshSkin* skin = MeshSkin::create(skeleton, {"A1", "B"}, {bindA1, bindB});
    ASSERT_NE(skin, nullptr);
    // Three rows a bone, counted in Vec4: 2 * 3 = 6.
    EXPECT_EQ(skin->getMatrixPaletteSize(), 6);

    // World matrices must be current before the palette is read, as its rows are built from them.
    skeleton->updateBoneMatrix();
    const Vec4* palette = skin->getMatrixPalette();
    const Mat4 products[2] = {skeleton->getBoneByName("A1")->getWorldMat() * bindA1,
                              skeleton->getBoneByName("B")->getWorldMat() * bindB};
    for (int i = 0; i < 2; ++i) {
        const float* m = products[i].m;
        for (int row = 0; row < 3; ++row) {
            const Vec4& r = palette[3 * i + row];
            // Matrices are stored by column, so a row is every fourth element. The fourth row is
            // (0, 0, 0, 1) for such transforms and is left out of the palette.
            EXPECT_EQ(r, Vec4(m[row], m[row + 4], m[row + 8], m[row + 12])) << "bone " << i << " row " << row;
        }
    }
    // A1 at world (1, 2, 3) undone by its bind pose: the identity.
    EXPECT_EQ(palette[0], Vec4(1, 0, 0, 0));

    expectMatNear(skin->getInvBindPose(skeleton->getBoneByName("B")), bindB, "B's pose");
    expectMatNear(skin->getInvBindPose(skeleton->getBoneByName("root")), Mat4::IDENTITY, "not a skin bone");
    // The index counts within the skin's own list: B is 1 here but 2 in the skeleton.
    EXPECT_EQ(skin->getBoneIndex(skeleton->getBoneByName("B")), 1);

    skin->removeAllBones();
    EXPECT_EQ(skin->getMatrixPaletteSize(), 0);
}

TEST(MeshSkinPalette, UnknownBonesAndTooManyBonesAreRefused)
{
    ArmRecords records;
    Skeleton3D* skeleton = Skeleton3D::create(records.roots);
    {
        // The inner scope ends this capture before the second one below begins.
        test::LogCapture log;
        // One unknown name refuses the whole skin, even though "A" exists.
        EXPECT_EQ(MeshSkin::create(skeleton, {"A", "elbow"}, {Mat4(), Mat4()}), nullptr);
        EXPECT_NE(log.take().find("\"elbow\""), std::string::npos);
    }

    // A flat skeleton of 61 bones: a skin of 60 fits the programs, 61 would overflow them.
    std::vector<NodeData*> flat;
    std::vector<std::string> names;
    for (int i = 0; i < 61; ++i) {
        names.push_back("bone" + std::to_string(i));
        flat.push_back(node(names.back(), Mat4()));
    }
    Skeleton3D* big = Skeleton3D::create(flat);
    // The records go before the skeleton is used, so it must not depend on them after create.
    for (NodeData* data : flat)
        delete data;
    ASSERT_EQ(big->getBoneCount(), 61u);
    std::vector<std::string> sixty(names.begin(), names.begin() + 60);
    MeshSkin* fits = MeshSkin::create(big, sixty, std::vector<Mat4>(60));
    ASSERT_NE(fits, nullptr);
    // 60 bones of three rows each.
    EXPECT_EQ(fits->getMatrixPaletteSize(), 180);
    test::LogCapture log;
    EXPECT_EQ(MeshSkin::create(big, names, std::vector<Mat4>(61)), nullptr);
    EXPECT_EQ(log.lineCount(), 1);
}
