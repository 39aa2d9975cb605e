// The model records and the binary stream reader: per-vertex sizes, bone-name lookups, the
// resets that free or keep, material and texture lookups, and short reads that never count a
// partial element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "3d/BundleReader.h"

using engine::BundleReader;
using engine::MaterialData;
using engine::MaterialDatas;
using engine::MeshData;
using engine::MeshVertexAttrib;
using engine::ModelData;
using engine::NodeData;
using engine::NodeDatas;
using engine::NTextureData;
using engine::SkinData;

namespace {

// Counts the nodes alive, so that a reset can be seen to free a whole tree.
struct CountedNode : NodeData {
    // Shared by all nodes of the program, so the test that uses it checks for 0 before it builds a
    // tree.
    static int alive;
    // Only default construction counts up. A copied node would be counted down without having been
    // counted up, so the tests handle these nodes by pointer.
    CountedNode() { ++alive; }
    // The records hold plain NodeData pointers, so the count is right only because the base
    // destructor is virtual and deleting through it reaches this one.
    ~CountedNode() override { --alive; }
};
int CountedNode::alive = 0;

// Builds an attribute with four bytes per component whatever the type, as the size test expects of
// its byte-typed normal.
MeshVertexAttrib attrib(int size, uint32_t type, int slot)
{
    MeshVertexAttrib a;
    a.size = size;
    a.type = type;
    a.vertexAttrib = slot;
    a.attribSizeBytes = size * 4;
    return a;
}

TEST(ModelRecords, PerVertexSizeSumsAttributeBytes)
{
    MeshData mesh;
    EXPECT_EQ(mesh.getPerVertexSize(), 0);
    // 3 * 4 + 3 * 4 + 2 * 4 = 32. Counting the 5120 (GL_BYTE) attribute at one byte a component
    // would give 23 instead.
    mesh.attribs = {attrib(3, 5126, 0), attrib(3, 5120, 6), attrib(2, 5126, 2)};
    EXPECT_EQ(mesh.getPerVertexSize(), 32) << "a byte type still counts four bytes a component";

    // The values needn't form a usable mesh; each field only has to differ from its reset state so
    // that a forgotten one shows.
    mesh.vertex.assign(16, 1.0f);
    mesh.subMeshIndices.push_back({0, 1, 0});
    mesh.subMeshIds.push_back("a");
    mesh.subMeshAABB.emplace_back();
    mesh.vertexSizeInFloat = 16;
    mesh.numIndex = 1;
    mesh.attribCount = 3;
    mesh.resetData();
    EXPECT_TRUE(mesh.vertex.empty() && mesh.subMeshIndices.empty() && mesh.subMeshIds.empty() &&
                mesh.subMeshAABB.empty() && mesh.attribs.empty());
    // The three counters were all set to positive numbers, so a sum of 0 covers them in one check.
    EXPECT_EQ(mesh.vertexSizeInFloat + mesh.numIndex + mesh.attribCount, 0);
}

TEST(ModelRecords, FileNamesMapToSlotsTypesUsagesAndWraps)
{
    EXPECT_EQ(engine::vertexAttribFromName("VERTEX_ATTRIB_POSITION"), 0);
    EXPECT_EQ(engine::vertexAttribFromName("VERTEX_ATTRIB_NORMAL"), 6);
    EXPECT_EQ(engine::vertexAttribFromName("VERTEX_ATTRIB_BINORMAL"), 10);
    // Names are matched with their case. An unknown attribute gives -1 because 0 is already the
    // position slot, while unknown types and wraps give 0.
    EXPECT_EQ(engine::vertexAttribFromName("VERTEX_ATTRIB_tangent"), -1);
    EXPECT_EQ(engine::glTypeFromName("GL_FLOAT"), 5126u);
    EXPECT_EQ(engine::glTypeFromName("GL_BYTE"), 5120u);
    EXPECT_EQ(engine::glTypeFromName("FLOAT"), 0u);
    EXPECT_EQ(NTextureData::usageFromName("DIFFUSE"), NTextureData::Usage::Diffuse);
    EXPECT_EQ(NTextureData::usageFromName("NORMAL"), NTextureData::Usage::Normal);
    EXPECT_EQ(NTextureData::usageFromName("REFLECTION"), NTextureData::Usage::Reflection);
    EXPECT_EQ(NTextureData::usageFromName("diffuse"), NTextureData::Usage::Unknown);
    EXPECT_EQ(NTextureData::wrapFromName("REPEAT"), 10497u);
    EXPECT_EQ(NTextureData::wrapFromName("CLAMP"), 33071u);
    EXPECT_EQ(NTextureData::wrapFromName("MIRROR"), 0u);
}

TEST(ModelRecords, SkinBoneNamesAreUniqueAndIndexedSkinFirst)
{
    SkinData skin;
    EXPECT_EQ(skin.rootBoneIndex, -1);
    // The second "knee" is dropped and the order of first appearance kept, so indices handed out
    // earlier stay valid.
    for (const char* name : {"hip", "knee", "ankle", "toe", "knee"})
        skin.addSkinBoneNames(name);
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"hip", "knee", "ankle", "toe"}));
    for (const char* name : {"root", "pelvis", "root"})
        skin.addNodeBoneNames(name);
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root", "pelvis"}));

    struct Case {
        const char* name;
        int skinIndex, boneIndex;
    };
    // Node bones are numbered after the skin bones: with four skin names, "root" is 4 + 0 and
    // "pelvis" 4 + 1. getSkinBoneNameIndex doesn't look past the skin names, hence -1 for both
    // there. A skin name added later would shift every node bone's number.
    const Case cases[] = {{"hip", 0, 0}, {"toe", 3, 3}, {"root", -1, 4}, {"pelvis", -1, 5}, {"tail", -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(skin.getSkinBoneNameIndex(c.name), c.skinIndex) << c.name;
        EXPECT_EQ(skin.getBoneNameIndex(c.name), c.boneIndex) << c.name;
    }

    // Keys and values are the combined indices from above: "root" (4) has the child "pelvis" (5).
    skin.boneChild[4] = {5};
    skin.rootBoneIndex = 4;
    skin.inverseBindPoseMatrices.resize(4);
    skin.resetData();
    EXPECT_TRUE(skin.skinBoneNames.empty() && skin.nodeBoneNames.empty() && skin.boneChild.empty() &&
                skin.inverseBindPoseMatrices.empty());
    // The cleared root is -1, since 0 would name the first skin bone.
    EXPECT_EQ(skin.rootBoneIndex, -1);
}

TEST(ModelRecords, ResetsFreeTreesAndSkipEmptyEntries)
{
    ASSERT_EQ(CountedNode::alive, 0);
    {
        // The inner block ends the life of `trees` before the last count, so the destructor's work
        // is checked too.
        NodeDatas trees;
        auto* root = new CountedNode;
        root->id = "root";
        root->transform.translate(1, 2, 3);
        root->children = {new CountedNode, nullptr, new CountedNode};
        root->children[0]->children.push_back(new CountedNode);
        auto* part = new ModelData;
        part->subMeshId = "body";
        part->materialId = "skin";
        part->bones = {"hip"};
        part->invBindPose.resize(1);
        root->modelNodeDatas = {part, nullptr};
        trees.nodes = {root, nullptr};
        trees.skeleton = {nullptr, new CountedNode};
        // Root, its two children, one grandchild and the skeleton's node make five; the null
        // entries add nothing.
        EXPECT_EQ(CountedNode::alive, 5);

        // This has to come before the reset of root, which lets go of its parts; `part` must not
        // be used after that.
        part->resetData();
        EXPECT_TRUE(part->bones.empty() && part->invBindPose.empty());
        EXPECT_EQ(part->subMeshId, "body") << "the ids stay";
        EXPECT_EQ(part->materialId, "skin");

        root->resetData();
        // The two children and the grandchild are gone. What remains is root itself, since a reset
        // empties a node without deleting it, and the node in the skeleton.
        EXPECT_EQ(CountedNode::alive, 2) << "children freed, the gap skipped";
        EXPECT_TRUE(root->id.empty() && root->children.empty() && root->modelNodeDatas.empty());
        EXPECT_TRUE(root->transform.isIdentity());
    }
    EXPECT_EQ(CountedNode::alive, 0) << "destroying the top record frees the rest";
}

TEST(ModelRecords, MaterialAndTextureLookups)
{
    MaterialDatas materials;
    MaterialData first;
    first.id = "";
    MaterialData metal;
    metal.id = "metal";
    NTextureData diffuse;
    diffuse.type = NTextureData::Usage::Diffuse;
    diffuse.filename = "a.png";
    NTextureData second = diffuse;
    second.filename = "b.png";
    metal.textures = {diffuse, second};
    materials.materials = {first, metal, metal};

    // Comparing addresses tells the two equal entries apart and shows that the lookup returns a
    // pointer into the list, not a copy. Such a pointer is good only until the list changes.
    EXPECT_EQ(materials.getMaterialData("metal"), &materials.materials[1]) << "the first of equal ids";
    EXPECT_EQ(materials.getMaterialData(""), &materials.materials[0]);
    EXPECT_EQ(materials.getMaterialData("wood"), nullptr);
    const MaterialData* found = materials.getMaterialData("metal");
    ASSERT_NE(found->getTextureData(NTextureData::Usage::Diffuse), nullptr);
    // Two textures share the usage; as with materials, the first one wins.
    EXPECT_EQ(found->getTextureData(NTextureData::Usage::Diffuse)->filename, "a.png");
    EXPECT_EQ(found->getTextureData(NTextureData::Usage::Normal), nullptr);
    materials.resetData();
    EXPECT_TRUE(materials.materials.empty());
}

// ---- [Binary stream reader] ---------------------------------------------------------------------

std::vector<char> bytes(size_t count)
{
    std::vector<char> data(count);
    // Bytes run 1, 2, 3 and so on, so a read from a wrong offset can't match. With at most 16 of
    // them, none equals the filler 'x' (120).
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<char>(i + 1);
    return data;
}

TEST(BundleReaderTest, ShortReadsCountOnlyWholeElements)
{
    struct Case {
        const char* name;
        size_t bufferSize, start, size;
        int count;
        int answer;
        size_t copied; // bytes written into the destination
    };
    // In the third row, 14 - 4 = 10 bytes remain: two whole elements of 4 are copied, and the 2
    // bytes left over are not.
    const Case cases[] = {
        {"all fit", 16, 4, 4, 3, 3, 12},
        {"exactly the rest", 16, 8, 4, 2, 2, 8},
        {"two whole and a partial element", 14, 4, 4, 3, 2, 8},
        {"less than one element", 3, 0, 4, 1, 0, 0},
        {"at the end", 8, 8, 4, 1, 0, 0},
        {"zero elements", 8, 0, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<char> data = bytes(c.bufferSize);
        BundleReader reader;
        reader.init(data.data(), int32_t(data.size()));
        // Origin 0 counts from the start. Seeking exactly to the end, as one row does, is allowed.
        ASSERT_TRUE(reader.seek(int32_t(c.start), 0));
        std::vector<char> out(64, 'x');
        EXPECT_EQ(reader.read(out.data(), c.size, c.count), c.answer) << c.name;
        EXPECT_EQ(std::memcmp(out.data(), data.data() + std::min(c.start, data.size()), c.copied), 0)
            << c.name;
        // The filler just after the copied bytes must survive; a partial element copied before the
        // count was worked out would overwrite it.
        EXPECT_EQ(out[c.copied], 'x') << c.name << ": nothing past the whole elements is written";
        if (c.answer < c.count && c.count > 0) {
            // The leftover bytes of a partial element are skipped, so a following read can't start
            // in the middle of one.
            EXPECT_EQ(reader.remaining(), 0u) << c.name << ": a short read leaves the reader at the end";
        }
    }

    // A reader that was never given a buffer answers 0 and false instead of touching memory.
    BundleReader unattached;
    char out[4];
    EXPECT_EQ(unattached.read(out, 1, 4), 0);
    EXPECT_FALSE(unattached.seek(0, 0));
}

TEST(BundleReaderTest, MatrixNeedsAllSixteenFloats)
{
    // One whole matrix of 16 * 4 = 64 bytes, followed by one that is two bytes short.
    std::vector<char> data(64 + 62);
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    std::memcpy(data.data(), values, 64);
    BundleReader reader;
    reader.init(data.data(), int32_t(data.size()));
    float m[16] = {};
    EXPECT_TRUE(reader.readMatrix(m));
    EXPECT_EQ(std::memcmp(m, values, 64), 0);
    EXPECT_FALSE(reader.readMatrix(m)) << "62 bytes are fifteen floats and a half";
    EXPECT_FALSE(reader.readMatrix(m)) << "at the end";
}

TEST(BundleReaderTest, StringsAndSeeks)
{
    // A string is a four-byte count, lowest byte first, followed by its characters. The second
    // count promises 5 but only 4 follow. The whole is 4 + 5 + 4 + 4 = 17 bytes, without the
    // terminator that the - 1 below leaves out.
    const char text[] = "\x05\0\0\0hello\x05\0\0\0abcd";
    BundleReader reader;
    reader.init(text, int32_t(sizeof text - 1));
    EXPECT_EQ(reader.readString(), "hello");
    EXPECT_EQ(reader.readString(), "") << "a count past the end";
    EXPECT_EQ(reader.tell(), 13) << "the position stays just after the count";

    // The literal is split because a, b and c are hex digits: joined up, they would become part of
    // the last \xff escape.
    const char hostile[] = "\xff\xff\xff\xff"
                           "abc";
    reader.init(hostile, int32_t(sizeof hostile - 1));
    EXPECT_EQ(reader.readString(), "") << "2^32-1 bytes are refused before anything is reserved";
    const char empty[] = "\0\0\0\0";
    reader.init(empty, 4);
    EXPECT_EQ(reader.readString(), "");

    reader.init(text, int32_t(sizeof text - 1));
    // Origins are numbered as in fseek: 0 is the start, 1 the current position and 2 the end.
    EXPECT_TRUE(reader.seek(0, 2));
    EXPECT_EQ(reader.tell(), reader.length());
    char c;
    EXPECT_EQ(reader.read(&c, 1, 1), 0);
    // From 17 back by 4 is 13, the 'a' after the second count. Reading it moves to 14, the
    // position that the refused seek below must keep.
    EXPECT_TRUE(reader.seek(-4, 1));
    EXPECT_EQ(reader.read(&c, 1, 1), 1);
    EXPECT_EQ(c, 'a');
    EXPECT_FALSE(reader.seek(0, 3));
    EXPECT_EQ(reader.tell(), 14) << "a bad origin keeps the position";
    // 14 - 100 = -86 is accepted as a position; the bounds are enforced when reading.
    EXPECT_TRUE(reader.seek(-100, 1));
    EXPECT_EQ(reader.read(&c, 1, 1), 0) << "a position before the start reads nothing";
    // The two seeks add up to 4294967294, which a 32-bit sum would wrap to -2. The position has to
    // be kept in a wider type or limited.
    EXPECT_TRUE(reader.seek(0x7fffffff, 0));
    EXPECT_TRUE(reader.seek(0x7fffffff, 1));
    EXPECT_EQ(reader.read(&c, 1, 1), 0) << "a position past the 32-bit range reads nothing";
}

} // namespace
