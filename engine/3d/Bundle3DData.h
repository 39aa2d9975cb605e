// The records the 3D model readers fill: meshes, materials, node trees, the skin of the oldest
// layouts and animations. They are plain values or plain heap objects, none reference counted;
// the scene side builds its own objects from them and drops them. Ownership runs down the trees:
// MeshDatas owns its meshes, NodeDatas its roots, NodeData its children and model parts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"
#include "scene/AABB.h"

namespace engine {

// Element indices count vertices, not floats; three make a triangle. They are 16 bits wide, as
// the element arrays of the renderer are: a reader refuses an index that does not fit.
using IndexArray = std::vector<uint16_t>;

// One vertex attribute: components per vertex, GL component type (0 when unknown), the
// renderer's attribute slot (-1 when unknown) and bytes per vertex (always size x 4).
struct MeshVertexAttrib {
    int32_t size = 0;
    uint32_t type = 0;
    int32_t vertexAttrib = 0;
    int32_t attribSizeBytes = 0;
};

// The attribute slot of a file's name ("VERTEX_ATTRIB_NORMAL" is 6), or -1.
int32_t vertexAttribFromName(const std::string& name);
// The GL component type of a file's name ("GL_FLOAT" is 5126), or 0.
uint32_t glTypeFromName(const std::string& name);

struct MeshData {
    std::vector<float> vertex;
    int32_t vertexSizeInFloat = 0;
    std::vector<IndexArray> subMeshIndices;
    std::vector<std::string> subMeshIds;
    std::vector<AABB> subMeshAABB;
    int32_t numIndex = 0;
    std::vector<MeshVertexAttrib> attribs;
    int32_t attribCount = 0;

    // Bytes per vertex: the sum of the attributes' sizes.
    int32_t getPerVertexSize() const;
    void resetData();
    ~MeshData() { resetData(); }
};

struct MeshDatas {
    MeshDatas() = default;
    MeshDatas(const MeshDatas&) = delete;
    MeshDatas& operator=(const MeshDatas&) = delete;
    ~MeshDatas() { resetData(); }

    void resetData();

    std::vector<MeshData*> meshDatas;
};

struct NTextureData {
    enum class Usage : int32_t {
        Unknown = 0,
        None = 1,
        Diffuse = 2,
        Emissive = 3,
        Ambient = 4,
        Specular = 5,
        Shininess = 6,
        Normal = 7,
        Bump = 8,
        Transparency = 9,
        Reflection = 10,
    };
    // The usage of a file's name ("DIFFUSE"), Unknown for any other.
    static Usage usageFromName(const std::string& name);
    // GL_REPEAT or GL_CLAMP_TO_EDGE of "REPEAT" or "CLAMP", 0 for any other name.
    static uint32_t wrapFromName(const std::string& name);

    std::string id;
    std::string filename;
    Usage type = Usage::Unknown;
    uint32_t wrapS = 0;
    uint32_t wrapT = 0;
};

struct MaterialData {
    // The first texture of that usage, or null.
    const NTextureData* getTextureData(NTextureData::Usage usage) const;

    std::vector<NTextureData> textures;
    std::string id;
};

struct MaterialDatas {
    // The first material of that id, or null.
    const MaterialData* getMaterialData(const std::string& materialId) const;
    void resetData() { materials.clear(); }

    std::vector<MaterialData> materials;
};

// One drawable part of a node: the sub-mesh, its material and the bones that skin it.
struct ModelData {
    ModelData() = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    virtual ~ModelData() { resetData(); }
    // Empties the bones and their poses; the two ids stay.
    virtual void resetData();

    std::string subMeshId;
    std::string materialId;
    std::vector<std::string> bones;
    std::vector<Mat4> invBindPose;
};

struct NodeData {
    NodeData() = default;
    NodeData(const NodeData&) = delete;
    NodeData& operator=(const NodeData&) = delete;
    virtual ~NodeData() { resetData(); }
    // Empties the id, sets the identity and deletes the children and the model parts.
    virtual void resetData();

    std::string id;
    Mat4 transform;
    std::vector<ModelData*> modelNodeDatas;
    std::vector<NodeData*> children;
};

// The node trees of one file. A root whose reading failed stands as a null entry, which every
// user (and resetData) skips.
struct NodeDatas {
    NodeDatas() = default;
    NodeDatas(const NodeDatas&) = delete;
    NodeDatas& operator=(const NodeDatas&) = delete;
    virtual ~NodeDatas() { resetData(); }
    void resetData();

    std::vector<NodeData*> skeleton;
    std::vector<NodeData*> nodes;
};

// The skin of the two oldest layouts. Bone indices 0 .. skin bones - 1 are the skin bones; node
// bone j has index (skin bones + j).
struct SkinData {
    void resetData();
    void addSkinBoneNames(const std::string& name);
    void addNodeBoneNames(const std::string& name);
    // Position in skinBoneNames, or -1.
    int32_t getSkinBoneNameIndex(const std::string& name) const;
    // Combined index over skin then node bones, or -1.
    int32_t getBoneNameIndex(const std::string& name) const;

    std::vector<std::string> skinBoneNames;
    std::vector<std::string> nodeBoneNames;
    std::vector<Mat4> inverseBindPoseMatrices;
    std::vector<Mat4> skinBoneOriginMatrices;
    std::vector<Mat4> nodeBoneOriginMatrices;
    std::map<int32_t, std::vector<int32_t>> boneChild;
    int32_t rootBoneIndex = -1;
};

struct Animation3DData {
    struct Vec3Key {
        float time = 0.0f;
        Vec3 key;
    };
    struct QuatKey {
        float time = 0.0f;
        Quaternion key;
    };

    void resetData();

    // Per bone, in file order; every bone an animation names has an entry in all three maps.
    std::map<std::string, std::vector<Vec3Key>> translationKeys;
    std::map<std::string, std::vector<QuatKey>> rotationKeys;
    std::map<std::string, std::vector<Vec3Key>> scaleKeys;
    float totalTime = 0.0f;
};

} // namespace engine
