// The model records: the model files' names, meshes and materials, node trees, skins and
// animations, with the copies and deletions their ownership asks for.
//
// Sections: [Names of the model files] [Meshes and materials] [Node trees] [Skins and animations]
#include "3d/Bundle3DData.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace engine {

namespace {

// Deletes what the list points to, so the list must be the sole owner of its items. A null entry
// is harmless, since deleting null does nothing.
template <class T> void deleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    // Without this the destructors, which call resetData() again after an explicit reset, would
    // delete the same items twice.
    list.clear();
}

int32_t indexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
}

// Keeps the first occurrence in place, so adding a duplicate never shifts an index already handed
// out.
void addUnique(std::vector<std::string>& names, const std::string& name)
{
    if (indexOf(names, name) < 0)
        names.push_back(name);
}

} // namespace

// ---- [Names of the model files] -----------------------------------------------------------------

int32_t vertexAttribFromName(const std::string& name)
{
    // The position in this table is the slot returned, so the order matters: loadObj() writes the
    // same slots as plain numbers, 0 for position, 2 for texture coordinates and 6 for normals.
    static const char* const NAMES[] = {
        "VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",        "VERTEX_ATTRIB_TEX_COORD",
        "VERTEX_ATTRIB_TEX_COORD1", "VERTEX_ATTRIB_TEX_COORD2",   "VERTEX_ATTRIB_TEX_COORD3",
        "VERTEX_ATTRIB_NORMAL",     "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
        "VERTEX_ATTRIB_TANGENT",    "VERTEX_ATTRIB_BINORMAL",
    };
    for (int32_t slot = 0; slot < int32_t(std::size(NAMES)); ++slot)
        if (name == NAMES[slot])
            return slot;
    return -1;
}

uint32_t glTypeFromName(const std::string& name)
{
    static const struct {
        const char* name;
        uint32_t type;
    } TYPES[] = {
        {"GL_BYTE", GL_BYTE},   {"GL_UNSIGNED_BYTE", GL_UNSIGNED_BYTE},
        {"GL_SHORT", GL_SHORT}, {"GL_UNSIGNED_SHORT", GL_UNSIGNED_SHORT},
        {"GL_INT", GL_INT},     {"GL_UNSIGNED_INT", GL_UNSIGNED_INT},
        {"GL_FLOAT", GL_FLOAT},
    };
    for (const auto& entry : TYPES)
        if (name == entry.name)
            return entry.type;
    return 0;
}

NTextureData::Usage NTextureData::usageFromName(const std::string& name)
{
    // Listed in the order of Usage starting at None, which is 1; hence the i + 1 below. "DIFFUSE"
    // stands at 1 and gives 2, Usage::Diffuse.
    static const char* const NAMES[] = {"NONE",      "DIFFUSE", "EMISSIVE", "AMBIENT",      "SPECULAR",
                                        "SHININESS", "NORMAL",  "BUMP",     "TRANSPARENCY", "REFLECTION"};
    for (size_t i = 0; i < std::size(NAMES); ++i)
        if (name == NAMES[i])
            return static_cast<Usage>(i + 1);
    return Usage::Unknown;
}

uint32_t NTextureData::wrapFromName(const std::string& name)
{
    if (name == "REPEAT")
        return GL_REPEAT;
    if (name == "CLAMP")
        return GL_CLAMP_TO_EDGE;
    return 0;
}

// ---- [Meshes and materials] ---------------------------------------------------------------------

int32_t MeshData::getPerVertexSize() const
{
    // Sums over attribs itself and does not consult attribCount. Position, normal and one texture
    // coordinate give 12 + 12 + 8 = 32 bytes, or 8 floats.
    int32_t bytes = 0;
    for (const MeshVertexAttrib& attrib : attribs)
        bytes += attrib.attribSizeBytes;
    return bytes;
}

void MeshData::resetData()
{
    vertex.clear();
    subMeshIndices.clear();
    subMeshIds.clear();
    subMeshAABB.clear();
    attribs.clear();
    vertexSizeInFloat = 0;
    numIndex = 0;
    attribCount = 0;
}

void MeshDatas::resetData()
{
    deleteAll(meshDatas);
}

const NTextureData* MaterialData::getTextureData(NTextureData::Usage usage) const
{
    // The result points into the vector, so it is valid only until textures is changed or
    // destroyed.
    for (const NTextureData& texture : textures)
        if (texture.type == usage)
            return &texture;
    return nullptr;
}

const MaterialData* MaterialDatas::getMaterialData(const std::string& materialId) const
{
    // Ids are compared as text; loadObj() uses the material's position, "0", "1" and so on. The
    // result points into materials and does not outlive a change to that vector.
    for (const MaterialData& material : materials)
        if (material.id == materialId)
            return &material;
    return nullptr;
}

// ---- [Node trees] -------------------------------------------------------------------------------

void ModelData::resetData()
{
    bones.clear();
    invBindPose.clear();
}

void NodeData::resetData()
{
    id.clear();
    transform.setIdentity();
    // Each child's destructor calls resetData() in turn, so the whole subtree goes, with one level
    // of recursion per level of the tree.
    deleteAll(children);
    deleteAll(modelNodeDatas);
}

void NodeDatas::resetData()
{
    deleteAll(skeleton);
    deleteAll(nodes);
}

// ---- [Skins and animations] ---------------------------------------------------------------------

void SkinData::resetData()
{
    skinBoneNames.clear();
    nodeBoneNames.clear();
    inverseBindPoseMatrices.clear();
    skinBoneOriginMatrices.clear();
    nodeBoneOriginMatrices.clear();
    boneChild.clear();
    // Zero is a valid bone index, so -1 marks that there is no root.
    rootBoneIndex = -1;
}

void SkinData::addSkinBoneNames(const std::string& name)
{
    addUnique(skinBoneNames, name);
}

// Only the node list is checked for duplicates, so a name may stand in both lists.
void SkinData::addNodeBoneNames(const std::string& name)
{
    addUnique(nodeBoneNames, name);
}

int32_t SkinData::getSkinBoneNameIndex(const std::string& name) const
{
    return indexOf(skinBoneNames, name);
}

int32_t SkinData::getBoneNameIndex(const std::string& name) const
{
    // Skin bones are searched first, so a name in both lists gets its skin index.
    const int32_t skin = indexOf(skinBoneNames, name);
    if (skin >= 0)
        return skin;
    const int32_t node = indexOf(nodeBoneNames, name);
    // With 3 skin bones, the node bone at position 1 gets 3 + 1 = 4. Adding a skin bone later
    // shifts every node bone's index, so combined indices hold only once skinBoneNames is
    // complete.
    return node < 0 ? -1 : static_cast<int32_t>(skinBoneNames.size()) + node;
}

void Animation3DData::resetData()
{
    totalTime = 0.0f;
    // The three maps are emptied together, as they share the same set of bone names.
    translationKeys.clear();
    rotationKeys.clear();
    scaleKeys.clear();
}

} // namespace engine
