// The model readers: every layout of the binary and text formats gives the same records for the
// same model, hostile files are refused with one line and nothing half-read, OBJ shapes are
// de-indexed and grouped by material, and names read from a model stay under its folder.
//
// Sections: [Every layout, the same records] [Hostile files] [Loading and clearing] [OBJ models]
// [Geometry of the records]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "3d/Bundle3D.h"
#include "MathTestSupport.h"
#include "platform/FileUtils.h"
#include "support/TestSupport.h"

using engine::AABB;
using engine::Animation3DData;
using engine::Bundle3D;
using engine::IndexArray;
using engine::Mat4;
using engine::MaterialDatas;
using engine::MeshData;
using engine::MeshDatas;
using engine::NodeData;
using engine::NodeDatas;
using engine::NTextureData;
using engine::SkinData;
using engine::Vec3;
using test::translation;

namespace {

// The same path serves as an expected value: a texture that a model calls "cube.png" must read
// back as model("cube.png"), with the folder joined on.
std::string model(const std::string& name)
{
    return test::fixturesDir() + "/models3d/" + name;
}

// A bundle from createBundle goes back through destroyBundle rather than a plain delete. Held in
// the unique_ptr, it is also released when an ASSERT returns from the test early.
struct BundleDeleter {
    void operator()(Bundle3D* bundle) const { Bundle3D::destroyBundle(bundle); }
};
using BundlePtr = std::unique_ptr<Bundle3D, BundleDeleter>;

// ASSERT macros only work in functions that return void, so a failed load is recorded with EXPECT
// and the bundle is returned anyway. The caller's next ASSERT on a part reader is what ends the
// test.
BundlePtr open(const std::string& path)
{
    BundlePtr bundle(Bundle3D::createBundle());
    EXPECT_TRUE(bundle->load(path)) << path;
    return bundle;
}

// The tolerance is absolute and applies to each element, which suits the fixtures' small values
// (0, 1, 2). Near 1 it spans about eight float steps; near 16 neighbouring floats already lie
// 1.9e-6 apart, so there it would demand equality.
bool sameMatrix(const Mat4& a, const Mat4& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m[i] - b.m[i]) > 1e-6f)
            return false;
    return true;
}

// The parts of a tree that matter to the comparison: ids, parts and children, depth first.
std::string describe(const NodeData* node)
{
    // A refused tree stands in the list as a null entry, so null gets a word of its own and a
    // failed comparison can print it.
    if (!node)
        return "null";
    // The closing brace keeps depth visible: a node "a" with child "b" gives "a{b{}}", while two
    // siblings would give "a{}" and "b{}". A part is written as mesh id, slash, material id and
    // semicolon, so a part with both ids empty reads "/;".
    std::string out = node->id + "{";
    for (const auto* part : node->modelNodeDatas)
        out += part->subMeshId + "/" + part->materialId + ";";
    for (const auto* child : node->children)
        out += describe(child);
    return out + "}";
}

// The suffix in a name is more than a label: oldLayout() looks for it to choose the expected node
// tree. A file added here without a suffix is held to the result of the newest layouts.
const char* const CUBE_FILES[] = {
    "cube_v01.c3b", "cube_v02.c3b", "cube_v03.c3b", "cube_v04.c3b", "cube_v05.c3b", "cube_v06.c3b",
    "cube.c3b",     "cube_v12.c3t", "cube_v02.c3t", "cube_v05.c3t", "cube.c3t",
};
// These run through the same eleven layouts as the cube, with a model that adds a skeleton, a skin
// and an animation.
const char* const ARM_FILES[] = {
    "arm_v01.c3b", "arm_v02.c3b", "arm_v03.c3b", "arm_v04.c3b", "arm_v05.c3b", "arm_v06.c3b",
    "arm.c3b",     "arm_v12.c3t", "arm_v02.c3t", "arm_v05.c3t", "arm.c3t",
};

// True for four of the eleven cube files: cube_v01.c3b, cube_v02.c3b, cube_v02.c3t and
// cube_v12.c3t. For those the cube test expects one node without a name or part ids, "{/;}", in
// place of the named tree.
bool oldLayout(const std::string& file)
{
    return file.find("_v01") != std::string::npos || file.find("_v02") != std::string::npos ||
           file.find("_v12") != std::string::npos;
}

} // namespace

// ---- [Every layout, the same records] -----------------------------------------------------------

TEST(ModelReader, EveryCubeLayoutGivesTheSameMeshMaterialAndNode)
{
    // The bundle that fills this record is a temporary and is destroyed at the end of the next
    // statement. The comparisons in the loop therefore also rely on a mesh record owning its data
    // independently of the bundle.
    MeshDatas reference;
    ASSERT_TRUE(open(model("cube.c3b"))->loadMeshDatas(reference));
    ASSERT_EQ(reference.meshDatas.size(), 1u);
    const MeshData& want = *reference.meshDatas[0];
    // 24 vertices are four for each of six faces, since corners with different normals can't be
    // shared. Each has 8 floats, which at 4 bytes apiece make the 32 bytes checked next.
    ASSERT_EQ(want.vertex.size(), 24u * 8u);
    ASSERT_EQ(want.getPerVertexSize(), 32);

    for (const char* file : CUBE_FILES) {
        SCOPED_TRACE(file);
        BundlePtr bundle = open(model(file));
        MeshDatas meshes;
        ASSERT_TRUE(bundle->loadMeshDatas(meshes));
        ASSERT_EQ(meshes.meshDatas.size(), 1u);
        const MeshData& got = *meshes.meshDatas[0];
        // Floats are compared without a tolerance, so the decimal numbers of a text layout must
        // parse to the same values that the binary layouts store.
        EXPECT_EQ(got.vertex, want.vertex);
        ASSERT_EQ(got.subMeshIndices.size(), 1u);
        EXPECT_EQ(got.subMeshIndices[0], want.subMeshIndices[0]);
        ASSERT_EQ(got.attribs.size(), 3u);
        // The order matters as well as the set: attributes are listed in the order of the
        // fixture's vertex data, position (0), normal (6), then slot 2. Type 5126 below is
        // GL_FLOAT.
        const int slots[] = {0, 6, 2};
        for (size_t a = 0; a < 3; ++a) {
            EXPECT_EQ(got.attribs[a].vertexAttrib, slots[a]);
            EXPECT_EQ(got.attribs[a].attribSizeBytes, want.attribs[a].attribSizeBytes);
            EXPECT_EQ(got.attribs[a].type, 5126u);
        }
        ASSERT_EQ(got.subMeshAABB.size(), 1u);
        // No margin is needed here because the cube's corners lie at exactly -1 and 1.
        EXPECT_EQ(got.subMeshAABB[0].min, Vec3(-1, -1, -1));
        EXPECT_EQ(got.subMeshAABB[0].max, Vec3(1, 1, 1));

        MaterialDatas materials;
        ASSERT_TRUE(bundle->loadMaterials(materials));
        ASSERT_EQ(materials.materials.size(), 1u);
        // The lookup gives null when no texture has the usage, so the pointer is asserted before
        // the filename is read through it.
        const NTextureData* diffuse = materials.materials[0].getTextureData(NTextureData::Usage::Diffuse);
        ASSERT_NE(diffuse, nullptr);
        EXPECT_EQ(diffuse->filename, model("cube.png"));

        NodeDatas nodes;
        ASSERT_TRUE(bundle->loadNodes(nodes));
        ASSERT_EQ(nodes.nodes.size(), 1u);
        EXPECT_TRUE(nodes.skeleton.empty());
        // The four oldest layouts yield a nameless node whose single part has empty ids; the
        // others keep "cube" with its part and material. The transform is the identity in both
        // cases.
        EXPECT_EQ(describe(nodes.nodes[0]), oldLayout(file) ? "{/;}" : "cube{cube_part/cube_mat;}");
        EXPECT_TRUE(sameMatrix(nodes.nodes[0]->transform, Mat4()));
    }
}

TEST(ModelReader, EveryArmLayoutGivesTheSameSkeletonSkinAndAnimation)
{
    // A quarter turn about z is the quaternion (0, 0, sin 45°, cos 45°), and both of those are
    // sqrt(0.5), about 0.7071. The last key of "lower" is checked against it.
    const float s = std::sqrt(0.5f);
    for (const char* file : ARM_FILES) {
        SCOPED_TRACE(file);
        BundlePtr bundle = open(model(file));
        MeshDatas meshes;
        ASSERT_TRUE(bundle->loadMeshDatas(meshes));
        ASSERT_EQ(meshes.meshDatas.size(), 1u);
        // Six vertices of 13 floats: the skinned layout is five floats wider than the cube's
        // eight.
        EXPECT_EQ(meshes.meshDatas[0]->vertex.size(), 6u * 13u);
        EXPECT_EQ(meshes.meshDatas[0]->attribs.back().vertexAttrib, 8) << "blend index last";

        NodeDatas nodes;
        ASSERT_TRUE(bundle->loadNodes(nodes));
        ASSERT_EQ(nodes.skeleton.size(), 1u);
        // This borrows from `nodes`, which owns the whole skeleton, so it may be used only while
        // `nodes` lives and has not been reset.
        const NodeData* upper = nodes.skeleton[0];
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(upper->id, "upper");
        ASSERT_EQ(upper->children.size(), 1u);
        EXPECT_EQ(upper->children[0]->id, "lower");
        // The child's transform is relative to its parent: "lower" sits one unit up along "upper".
        EXPECT_TRUE(sameMatrix(upper->children[0]->transform, translation(0, 1, 0)));

        // The part that carries the skin: the extra node of the oldest layouts, "arm" otherwise.
        ASSERT_EQ(nodes.nodes.size(), 1u);
        ASSERT_EQ(nodes.nodes[0]->modelNodeDatas.size(), 1u);
        const auto* part = nodes.nodes[0]->modelNodeDatas[0];
        // Names and inverse bind poses are parallel lists, so entry 1 of invBindPose belongs to
        // "lower". That bone rests at (0, 1, 0), and undoing the offset gives the (0, -1, 0)
        // expected below. Reordering one list without the other would bind vertices to the wrong
        // bone.
        EXPECT_EQ(part->bones, (std::vector<std::string>{"upper", "lower"}));
        ASSERT_EQ(part->invBindPose.size(), 2u);
        EXPECT_TRUE(sameMatrix(part->invBindPose[1], translation(0, -1, 0)));

        Animation3DData animation;
        ASSERT_TRUE(bundle->loadAnimationData("bend", &animation));
        EXPECT_FLOAT_EQ(animation.totalTime, 1.0f);
        // The size is asserted first because the checks that follow index entry 1 directly.
        ASSERT_EQ(animation.rotationKeys["lower"].size(), 2u);
        EXPECT_FLOAT_EQ(animation.rotationKeys["lower"][1].time, 1.0f);
        // sqrt(0.5) has no exact float or decimal form, so the rotation gets a small tolerance,
        // while the whole numbers of the translation key are compared exactly.
        EXPECT_NEAR(animation.rotationKeys["lower"][1].key.z, s, 1e-6f);
        EXPECT_NEAR(animation.rotationKeys["lower"][1].key.w, s, 1e-6f);
        EXPECT_EQ(animation.translationKeys["lower"][0].key, Vec3(0, 1, 0));
        EXPECT_EQ(animation.rotationKeys["upper"].size(), 1u);
        EXPECT_EQ(animation.scaleKeys.size(), 2u);

        // A fresh record is used because `animation` is already full: only an empty one can show
        // that an unknown name returns false and adds no keys.
        Animation3DData missing;
        EXPECT_FALSE(bundle->loadAnimationData("run", &missing));
        EXPECT_TRUE(missing.rotationKeys.empty());
    }
}

TEST(ModelReader, EachChannelOfAnAnimationKeyIsReadUnderItsOwnFlag)
{
    // Keys of one bone carrying rotation (1), scale (2), translation (4) alone and in pairs.
    BundlePtr bundle = open(model("arm_key_flags.c3b"));
    Animation3DData animation;
    ASSERT_TRUE(bundle->loadAnimationData("wave", &animation));
    EXPECT_FLOAT_EQ(animation.totalTime, 1.5f);
    // The three channels are separate lists with their own times. Entry i of one need not belong
    // to the same file key as entry i of another.
    const auto& rotations = animation.rotationKeys["lower"];
    const auto& scales = animation.scaleKeys["lower"];
    const auto& translations = animation.translationKeys["lower"];
    ASSERT_EQ(rotations.size(), 3u);
    ASSERT_EQ(scales.size(), 3u);
    ASSERT_EQ(translations.size(), 3u);
    // Read with the two time lists below, this gives six keys: rotation alone at 0, scale alone at
    // 0.25, translation alone at 0.5, scale and translation (2 + 4 = 6) at 0.75, rotation and
    // scale (1 + 2 = 3) at 1, and rotation and translation (1 + 4 = 5) at 1.5. A channel read
    // under another's flag would shift both times and values.
    const float rotationTimes[] = {0.0f, 1.0f, 1.5f};
    // Each quaternion has length 1 (0.36 + 0.64), and no value list repeats an entry, so a key
    // taken from the wrong place can't match by chance.
    const engine::Quaternion rotationKeys[] = {
        {0.0f, 0.0f, 0.6f, 0.8f}, {0.0f, 0.8f, 0.0f, 0.6f}, {0.8f, 0.0f, 0.0f, 0.6f}};
    const float scaleTimes[] = {0.25f, 0.75f, 1.0f};
    const Vec3 scaleKeys[] = {{1.5f, 2.5f, 3.5f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};
    const float translationTimes[] = {0.5f, 0.75f, 1.5f};
    const Vec3 translationKeys[] = {{-1.0f, -2.0f, -3.0f}, {11.0f, 12.0f, 13.0f}, {17.0f, 18.0f, 19.0f}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(rotations[i].time, rotationTimes[i]);
        EXPECT_EQ(rotations[i].key, rotationKeys[i]);
        EXPECT_FLOAT_EQ(scales[i].time, scaleTimes[i]);
        EXPECT_EQ(scales[i].key, scaleKeys[i]);
        EXPECT_FLOAT_EQ(translations[i].time, translationTimes[i]);
        EXPECT_EQ(translations[i].key, translationKeys[i]);
    }
}

TEST(ModelReader, NestedNodesKeepTheirTreesAndTransforms)
{
    for (const char* file : {"nested.c3b", "nested.c3t"}) {
        SCOPED_TRACE(file);
        BundlePtr bundle = open(model(file));
        NodeDatas nodes;
        ASSERT_TRUE(bundle->loadNodes(nodes));
        ASSERT_EQ(nodes.nodes.size(), 2u);
        // The tree is three levels deep, with a part on the lower two and none on "group". A
        // reader that flattened children or moved a part to its parent would change the string.
        EXPECT_EQ(describe(nodes.nodes[0]), "group{top{top_part/cube_mat;leaf{leaf_part/cube_mat;}}}");
        EXPECT_EQ(describe(nodes.nodes[1]), "other{leaf_part/cube_mat;}");
        EXPECT_TRUE(sameMatrix(nodes.nodes[0]->transform, translation(2, 0, 0)));
        // The leaf is reached two levels down and its own transform is compared: the 2 along x of
        // "group" does not appear in it.
        EXPECT_TRUE(sameMatrix(nodes.nodes[0]->children[0]->children[0]->transform, translation(0, 1, 0)));
        MeshDatas meshes;
        ASSERT_TRUE(bundle->loadMeshDatas(meshes));
        // "leaf_part" is used by two nodes but listed once in the mesh, since nodes refer to a
        // sub-mesh by id instead of copying it. numIndex is 2 here, the number of sub-meshes and
        // not of single indices.
        EXPECT_EQ(meshes.meshDatas[0]->subMeshIds, (std::vector<std::string>{"top_part", "leaf_part"}));
        EXPECT_EQ(meshes.meshDatas[0]->numIndex, 2);
    }
}

// ---- [Hostile files] ----------------------------------------------------------------------------

TEST(ModelReader, HostileFilesAreRefusedWithOneLineAndNothingHalfRead)
{
    // Names the reader expected to object, and how. Load and Meshes return false. NodeTree and
    // NoNodes still return true from loadNodes, leaving a null entry or an empty list. Skin fails
    // in loadSkinData, after which loadNodes falls back to one plain node.
    enum Step { Load, Meshes, NodeTree, NoNodes, Skin };
    const struct {
        const char* file;
        Step fails;
        const char* reason; // what the line says after the file's name
    } cases[] = {
        {"bad_magic.c3b", Load, "not a binary model (bad magic)"},
        {"huge_references.c3b", Load, "the section directory is cut off"},
        {"vertices_past_end.c3b", Meshes, "mesh vertices missing or cut off"},
        {"index_past_vertices.c3b", Meshes, "a mesh index lies past the vertices"},
        {"cut_mesh.c3b", Meshes, "mesh part indices cut off"},
        {"huge_children.c3b", NodeTree, "node tree 0 is malformed"},
        {"deep_nodes.c3b", NodeTree, "node tree 0 is malformed"},
        {"not_json.c3t", Load, "Invalid value."},
        {"no_version.c3t", Load, "\"version\" is missing or neither a string nor an array"},
        {"vertices_string.c3t", Meshes, "\"vertices\" is not an array"},
        {"index_fraction.c3t", Meshes, "an index is not a whole number"},
        {"index_16bit.c3t", Meshes, "an index lies past the vertices"},
        {"index_past_vertices.c3t", Meshes, "an index lies past the vertices"},
        {"parts_object.c3t", Meshes, "\"parts\" is not an array"},
        {"nodes_string.c3t", NoNodes, "\"nodes\" is not an array"},
        {"transform_strings.c3t", NodeTree,
         "a node tree is malformed: \"transform\" holds a value that is not a number"},
        {"bone_without_node.c3t", NodeTree, "a node tree is malformed: \"node\" is missing"},
        {"deep_nodes.c3t", NodeTree, "a node tree is malformed: the node tree is deeper than the cap"},
        {"short_skin_v02.c3t", Skin, "\"skin\" needs its bones and a bone tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // open() is not used because it reports a failed load as a test failure, which some of
        // these rows expect.
        BundlePtr bundle(Bundle3D::createBundle());
        // The capture has to start before load(), since the Load rows write their line there and
        // the others only when a part is read.
        test::LogCapture capture;
        const bool loaded = bundle->load(model(c.file));
        if (c.fails == Load) {
            EXPECT_FALSE(loaded);
            // The path is stored only for a load that succeeded. Had it stayed after a failure, a
            // second load of the same path could answer true with nothing behind it.
            EXPECT_TRUE(bundle->getPath().empty());
            MeshDatas meshes;
            EXPECT_FALSE(bundle->loadMeshDatas(meshes)) << "a failed load leaves nothing to read";
        } else {
            ASSERT_TRUE(loaded);
        }
        if (c.fails == Meshes) {
            MeshDatas meshes;
            EXPECT_FALSE(bundle->loadMeshDatas(meshes));
            EXPECT_TRUE(meshes.meshDatas.empty()) << "no mesh of a failed section stays";
        }
        // One bad tree doesn't fail the call, so callers must look for null entries themselves
        // instead of trusting the return value.
        if (c.fails == NodeTree || c.fails == NoNodes) {
            NodeDatas nodes;
            EXPECT_TRUE(bundle->loadNodes(nodes));
            if (c.fails == NoNodes)
                EXPECT_TRUE(nodes.nodes.empty());
            else
                EXPECT_NE(std::find(nodes.nodes.begin(), nodes.nodes.end(), nullptr), nodes.nodes.end())
                    << "the bad tree stands as an empty entry";
        }
        if (c.fails == Skin) {
            // The skin is asked for directly first, to see the refusal, and then through
            // loadNodes, to see what a caller building the model gets.
            SkinData skin;
            EXPECT_FALSE(bundle->loadSkinData("", &skin));
            NodeDatas nodes;
            EXPECT_TRUE(bundle->loadNodes(nodes));
            ASSERT_EQ(nodes.nodes.size(), 1u);
            EXPECT_EQ(describe(nodes.nodes[0]), "{/;}")
                << "a model without a usable skin gets one plain node";
        }
        // Taken after the last read so that the text covers whichever step failed.
        const std::string logged = capture.take();
        EXPECT_NE(logged.find("Bundle3D: "), std::string::npos) << logged;
        // The std::string in the middle turns the sum of C strings into a concatenation. The first
        // row looks for "bad_magic.c3b: not a binary model (bad magic)", so the path logged before
        // it may be of any length.
        EXPECT_NE(logged.find(c.file + std::string(": ") + c.reason), std::string::npos)
            << "the line names the file and why: " << logged;
    }
}

TEST(ModelReader, DeepJsonOutsideTheModelParsesWithoutRecursion)
{
    // Parsing that recursed once per array level would use stack in step with the depth and could
    // crash the whole run instead of failing one check. Unlike deep_nodes.c3t, the depth lies
    // outside the node trees, so the cap on those doesn't apply and the model must load.
    BundlePtr bundle = open(model("deep_arrays.c3t"));
    MeshDatas meshes;
    EXPECT_TRUE(bundle->loadMeshDatas(meshes));
    EXPECT_EQ(meshes.meshDatas.size(), 1u);
}

TEST(ModelReader, SkinLinksThatLoopOrMissTheRootAreDropped)
{
    BundlePtr bundle = open(model("skin_cycle_v02.c3b"));
    NodeDatas nodes;
    ASSERT_TRUE(bundle->loadNodes(nodes));
    // The size is asserted because describe() is about to follow the entry. It also recurses
    // through children without a loop check, so it depends on the reader having cut the cycle.
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    // lower's link back up to upper would make a loop; stray hangs from a bone the root never
    // reaches. Both are left out (and freed, as the sanitizer run checks).
    EXPECT_EQ(describe(nodes.skeleton[0]), "upper{lower{}}");
}

// ---- [Loading and clearing] ---------------------------------------------------------------------

TEST(ModelReader, LoadDispatchesOnTheLowerCaseExtensionAndReadsAPathOnce)
{
    test::TempDir dir;
    // Both files get the same valid text, so a difference in outcome can come only from the name.
    const std::string text = test::readFile(model("cube.c3t"));
    const std::string upper = dir.write("CUBE.C3T", text);
    const std::string other = dir.write("cube.dae", text);

    BundlePtr bundle(Bundle3D::createBundle());
    // After each refusal the same bundle is tried again: a failed load must leave it able to
    // accept the next path.
    EXPECT_FALSE(bundle->load(""));
    // The contents would parse, but the extension alone picks the reader and .dae has none.
    EXPECT_FALSE(bundle->load(other));
    EXPECT_TRUE(bundle->getPath().empty());
    ASSERT_TRUE(bundle->load(upper));
    EXPECT_EQ(bundle->getVersion(), "0.9");

    // The stored path answers at once: the file is not read again.
    std::remove(upper.c_str());
    // With the file gone, true can only come from comparing the path with the stored one. The mesh
    // read that follows shows that the loaded data is still held, not just the path.
    EXPECT_TRUE(bundle->load(upper));
    MeshDatas meshes;
    EXPECT_TRUE(bundle->loadMeshDatas(meshes));
    EXPECT_EQ(meshes.meshDatas.size(), 1u);
}

TEST(ModelReader, PartReadersAfterClearFindNothing)
{
    // Both formats are run because each has its own loaded data to drop.
    for (const char* file : {"arm.c3b", "arm.c3t"}) {
        SCOPED_TRACE(file);
        BundlePtr bundle = open(model(file));
        bundle->clear();
        MeshDatas meshes;
        MaterialDatas materials;
        SkinData skin;
        Animation3DData animation;
        NodeDatas nodes;
        EXPECT_FALSE(bundle->loadMeshDatas(meshes));
        EXPECT_FALSE(bundle->loadMaterials(materials));
        EXPECT_FALSE(bundle->loadSkinData("", &skin));
        EXPECT_FALSE(bundle->loadAnimationData("bend", &animation));
        // loadNodes reports success even with nothing loaded, unlike the four readers above it.
        // The empty skeleton, not the return value, tells the caller that there is no model.
        EXPECT_TRUE(bundle->loadNodes(nodes));
        EXPECT_TRUE(nodes.skeleton.empty());
        EXPECT_TRUE(meshes.meshDatas.empty());
    }
}

TEST(ModelReader, TextureNamesStayUnderTheModelFolder)
{
    test::TempDir dir;
    std::string text = test::readFile(model("cube.c3t"));
    // The quotes are part of the search so that the whole JSON string is replaced. If the fixture
    // ever lost this name, find() would give npos and replace() would throw, rather than let the
    // test pass on an unchanged model.
    const std::string name = "\"cube.png\"";
    text.replace(text.find(name), name.size(), "\"../../../../../etc/passwd\"");
    const std::string path = dir.write("models/escape.c3t", text);

    BundlePtr bundle = open(path);
    // Started after the model is open, so the single line counted below comes from loadMaterials.
    test::LogCapture capture;
    MaterialDatas materials;
    ASSERT_TRUE(bundle->loadMaterials(materials));
    ASSERT_EQ(materials.materials.size(), 1u);
    // The material and its texture entry both stay; only the filename is emptied. An escaping name
    // costs the model that texture, not the load.
    EXPECT_EQ(materials.materials[0].textures[0].filename, "");
    EXPECT_EQ(capture.lineCount(), 1);

    MeshDatas meshes;
    MaterialDatas objMaterials;
    NodeDatas nodes;
    test::LogCapture objCapture;
    // loadObj is static and fills the caller's three records without a bundle. The model asks for
    // one library outside its folder and one beside it: the first is refused with a line, and the
    // second is read but has its own texture name refused.
    ASSERT_TRUE(Bundle3D::loadObj(meshes, objMaterials, nodes, model("escape.obj")));
    const std::string logged = objCapture.take();
    EXPECT_NE(logged.find("material library"), std::string::npos) << logged;
    ASSERT_EQ(objMaterials.materials.size(), 1u) << "the library beside the model is read";
    EXPECT_EQ(objMaterials.materials[0].textures[0].filename, "");
    EXPECT_NE(logged.find("texture"), std::string::npos) << logged;
}

// ---- [OBJ models] -------------------------------------------------------------------------------

TEST(ModelReader, ObjShapesBecomeMeshesWithOneSubMeshPerMaterial)
{
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, model("cube.obj")));

    ASSERT_EQ(materials.materials.size(), 2u);
    // OBJ material ids are positions in the list written as text, not the names from the library.
    // Node parts refer to materials by these strings.
    EXPECT_EQ(materials.materials[0].id, "0");
    EXPECT_EQ(materials.materials[0].textures[0].filename, model("cube.png"));
    // 33071 is the value that wrapFromName gives for "CLAMP".
    EXPECT_EQ(materials.materials[0].textures[0].wrapS, 33071u);
    EXPECT_EQ(materials.materials[1].id, "1");
    ASSERT_EQ(materials.materials[1].textures.size(), 1u) << "a material without a texture keeps an entry";
    EXPECT_EQ(materials.materials[1].textures[0].filename, "");

    ASSERT_EQ(nodes.nodes.size(), 3u);
    // Sub-mesh ids are counted across the whole model, not per shape: "box" takes 0 and 1, "lid" 2
    // and "bare" 3. The empty text after the last slash means that the shape has no material.
    EXPECT_EQ(describe(nodes.nodes[0]), "box{0/0;1/1;}");
    EXPECT_EQ(describe(nodes.nodes[1]), "lid{2/1;}");
    EXPECT_EQ(describe(nodes.nodes[2]), "bare{3/;}");

    ASSERT_EQ(meshes.meshDatas.size(), 3u);
    const MeshData& box = *meshes.meshDatas[0];
    // 32 bytes hold position, normal and texture coordinate; "bare" has only positions and takes 3
    // floats, or 12 bytes.
    EXPECT_EQ(box.getPerVertexSize(), 32);
    // Seven distinct (position, normal, texture coordinate) corners among the nine.
    EXPECT_EQ(box.vertex.size(), 7u * 8u);
    // The two lists hold 6 + 3 = 9 corners. Vertices 0 and 2 occur in both, which leaves seven:
    // vertices are shared across the materials of a shape, and only the index lists are split.
    EXPECT_EQ(box.subMeshIndices[0], (IndexArray{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(box.subMeshIndices[1], (IndexArray{0, 2, 3}));
    // Corner 4 is position 6 (1, -1, -1) with normal (0, 0, -1) and texture coordinate (0, 0).
    const std::vector<float> corner(box.vertex.begin() + 32, box.vertex.begin() + 40);
    // The offset 32 counts floats, not bytes: vertex 4 times 8 floats.
    EXPECT_EQ(corner, (std::vector<float>{1, -1, -1, 0, 0, -1, 0, 0}));
    EXPECT_EQ(meshes.meshDatas[2]->getPerVertexSize(), 12) << "positions only";
    // The box covers only the vertices its sub-mesh uses. Corner 4 lies at z = -1, but sub-mesh 1
    // uses vertices 0, 2 and 3, so its box starts at z = 1.
    EXPECT_EQ(box.subMeshAABB[1].min, Vec3(-1, -1, 1));
}

TEST(ModelReader, ObjRefusalsLeaveTheRecordsEmpty)
{
    test::TempDir dir;
    // 21846 triangles of distinct corners: 65538 vertices, two more than 16 bits address.
    std::string big;
    // Every position has a different x, so no two corners can be merged and the vertex count can't
    // fall back under the limit.
    for (int i = 0; i < 65538; ++i)
        big += "v " + std::to_string(i) + " 0 0\n";
    // OBJ counts positions from 1, hence the + 1 on each corner. The last face is 65536 65537
    // 65538.
    for (int i = 0; i < 65538; i += 3)
        big +=
            "f " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " " + std::to_string(i + 3) + "\n";
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", dir.file("none.obj")},
        {"over 65536 vertices", dir.write("big.obj", big)},
        {"face past the positions", dir.write("past.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshDatas meshes;
        MaterialDatas materials;
        NodeDatas nodes;
        // A leftover node from earlier use: the refusal must clear the records, not merely add
        // nothing to them. `nodes` owns the pointer and frees it.
        nodes.nodes.push_back(new NodeData());
        test::LogCapture capture;
        EXPECT_FALSE(Bundle3D::loadObj(meshes, materials, nodes, c.path));
        EXPECT_TRUE(meshes.meshDatas.empty());
        EXPECT_TRUE(materials.materials.empty());
        EXPECT_TRUE(nodes.nodes.empty());
        EXPECT_GE(capture.lineCount(), 1);
    }
}

TEST(ModelReader, ObjShapesPastTheCapAreLeftOutWithOneLine)
{
    // One triangle a shape: four megabytes of text that would be 100,000 child sprites.
    test::TempDir dir;
    // Each shape brings its own three positions, and the face -3 -2 -1 counts back from the latest
    // one, so it needs no running total. The first position has x = i, which lets a shape be
    // recognised after loading.
    const auto shapes = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "o s" + std::to_string(i) + "\nv " + std::to_string(i) +
                    " 0 0\nv 0 1 0\nv 0 0 1\nf -3 -2 -1\n";
        return dir.write("shapes" + std::to_string(count) + ".obj", text);
    };
    // The pair brackets the cap: exactly 4096 shapes load in silence, while 100,000 keep 4096 and
    // log one line for the whole excess, not one per shape.
    const struct {
        int shapes;
        size_t kept;
        int lines;
    } cases[] = {{4096, 4096, 0}, {100000, 4096, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shapes);
        MeshDatas meshes;
        MaterialDatas materials;
        NodeDatas nodes;
        test::LogCapture capture;
        ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, shapes(c.shapes)));
        EXPECT_EQ(capture.lineCount(), c.lines);
        ASSERT_EQ(nodes.nodes.size(), c.kept);
        EXPECT_EQ(meshes.meshDatas.size(), c.kept);
        // With 4096 kept, the last node must be "s4095" and its first x 4095, which shows that
        // nodes and meshes were cut at the same shape.
        EXPECT_EQ(nodes.nodes.back()->id, "s" + std::to_string(c.kept - 1)) << "the first shapes are kept";
        EXPECT_EQ(meshes.meshDatas.back()->vertex[0], static_cast<float>(c.kept - 1));
    }
}

// The area the triangles of `indices` cover, each expected to face along `normal`.
static double areaFacing(const MeshData& mesh, const IndexArray& indices, const Vec3& normal)
{
    // getPerVertexSize() counts bytes while `vertex` is indexed in floats: 12 bytes become a
    // stride of 3.
    const size_t stride = size_t(mesh.getPerVertexSize()) / sizeof(float);
    double area = 0.0;
    // Writing the bound as t + 2 < size keeps an empty list from wrapping the unsigned size and
    // ignores a trailing partial triangle.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // Takes the first three floats of a vertex as its position, so the position has to be the
        // first attribute.
        auto corner = [&](size_t k) {
            const float* p = &mesh.vertex[size_t(indices[t + k]) * stride];
            return Vec3(p[0], p[1], p[2]);
        };
        // The cross product of two edges points along the facing side given by the winding, and
        // its length is twice the triangle's area. One product thus serves both checks.
        Vec3 cross;
        Vec3::cross(corner(1) - corner(0), corner(2) - corner(0), &cross);
        // The comparison is strict, so a triangle of zero area fails along with one that is folded
        // over.
        EXPECT_GT(cross.dot(normal), 0.0f) << "triangle " << t / 3;
        area += cross.length() / 2.0;
    }
    return area;
}

TEST(ModelReader, ObjFacesOfManyCornersAreTriangulatedAsTheSimplePolygonsTheyAre)
{
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    test::LogCapture capture;
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, model("concave_faces.obj")));
    // The face that crosses itself is left out, with one line; the triangle beside it stays.
    const std::string logged = capture.take();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find("shape \"crossed\": 1 face(s) are not simple polygons"), std::string::npos)
        << logged;

    // A ten-corner star splits from its centre into ten triangles of R * r * sin(36°) / 2 each, or
    // 5 * R * r * sin(36°) in all. With R * r = 2, that is the 10 * sin(36°), about 5.878, in the
    // table. "star_back" has the same area wound the other way, "ell" and "you" face along x and y
    // so that one fixed plane won't do, and "crossed" counts only its remaining triangle.
    const struct {
        const char* shape;
        double area;
        Vec3 normal; // of the face, from its winding
    } faces[] = {
        {"star", 10.0 * std::sin(M_PI / 5.0), Vec3(0, 0, 1)},
        {"star_back", 10.0 * std::sin(M_PI / 5.0), Vec3(0, 0, -1)},
        {"ell", 3.0, Vec3(1, 0, 0)},
        {"you", 5.0, Vec3(0, 1, 0)},
        {"square", 1.0, Vec3(0, 0, 1)},
        {"crossed", 0.5, Vec3(0, 0, 1)},
    };
    // Compared before the loop because shapes are matched to rows by position.
    ASSERT_EQ(meshes.meshDatas.size(), std::size(faces));
    for (size_t i = 0; i < std::size(faces); ++i) {
        SCOPED_TRACE(faces[i].shape);
        EXPECT_EQ(nodes.nodes[i]->id, faces[i].shape);
        const MeshData& mesh = *meshes.meshDatas[i];
        ASSERT_EQ(mesh.subMeshIndices.size(), 1u);
        const IndexArray& indices = mesh.subMeshIndices[0];
        ASSERT_FALSE(indices.empty());
        ASSERT_EQ(indices.size() % 3, 0u);
        // Every triangle faces the way the face does, and together they cover its area once: a
        // fan over a concave outline covers ground outside it and folds some triangles over.
        EXPECT_NEAR(areaFacing(mesh, indices, faces[i].normal), faces[i].area, 1e-4);
    }
}

TEST(ModelReader, AStarExportedByAModellingToolIsTriangulatedWhole)
{
    // The same star as a file another tool wrote: one face of ten corners.
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, model("star_assimp.obj")));
    ASSERT_EQ(meshes.meshDatas.size(), 1u);
    const MeshData& mesh = *meshes.meshDatas[0];
    ASSERT_EQ(mesh.subMeshIndices.size(), 1u);
    const IndexArray& indices = mesh.subMeshIndices[0];
    // A simple polygon of n corners always splits into n - 2 triangles. The count alone would also
    // pass for a fan, so the facing and area are checked next.
    ASSERT_EQ(indices.size(), 8u * 3u) << "ten corners make eight triangles";
    EXPECT_NEAR(areaFacing(mesh, indices, Vec3(0, 0, 1)), 10.0 * std::sin(M_PI / 5.0), 1e-4);
}

TEST(ModelReader, AMissingMaterialLibraryIsToldInOneLine)
{
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    test::LogCapture capture;
    // A missing library is no reason to refuse: the load returns true and the single log line is
    // the only sign of it.
    ASSERT_TRUE(Bundle3D::loadObj(meshes, materials, nodes, model("missing_library.obj")));
    const std::string logged = capture.take();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find("material library \"nowhere.mtl\": not found"), std::string::npos) << logged;
    EXPECT_EQ(meshes.meshDatas.size(), 1u) << "the model still loads, without its materials";
}

// ---- [Geometry of the records] ------------------------------------------------------------------

TEST(ModelReader, BoxesAndTrianglesReadOnlyTheVerticesThere)
{
    // Three vertices of 8 floats, all zero but for one coordinate each: x of vertex 0 at float 0,
    // y of vertex 1 at 8 + 1, z of vertex 2 at 16 + 2. Each side of the box therefore depends on a
    // different vertex, and one read at a wrong stride would show.
    std::vector<float> vertex(3 * 8, 0.0f);
    vertex[0] = -1;
    vertex[8 + 1] = 2;
    vertex[16 + 2] = 3;
    const AABB box = Bundle3D::calculateAABB(vertex, 32, {0, 1, 2});
    EXPECT_EQ(box.min, Vec3(-1, 0, 0));
    EXPECT_EQ(box.max, Vec3(0, 2, 3));
    // Without indices the result is the empty box, not a point at the origin, which would count as
    // a real position.
    EXPECT_TRUE(Bundle3D::calculateAABB(vertex, 32, {}).isEmpty());
    // Index 9 would start at float 72 of 24. It is skipped, which leaves a box holding vertex 0
    // alone, with min equal to max.
    const AABB first = Bundle3D::calculateAABB(vertex, 32, {0, 9});
    EXPECT_EQ(first.min, Vec3(-1, 0, 0)) << "index 9 is past the end";
    EXPECT_EQ(first.max, Vec3(-1, 0, 0));

    // A name with an unknown extension gives an empty list, with no error to catch.
    EXPECT_TRUE(Bundle3D::getTrianglesList("a.c").empty());
    // The list holds one point per triangle corner without sharing: 12 triangles give 36, though
    // the mesh stores 24 vertices.
    for (const char* file : {"cube.c3b", "cube.c3t"})
        EXPECT_EQ(Bundle3D::getTrianglesList(model(file)).size(), 36u) << file;
    // All shapes are gathered into one list: 9 corners from "box" and 3 each from "lid" and
    // "bare".
    EXPECT_EQ(Bundle3D::getTrianglesList(model("cube.obj")).size(), 15u);
}
