// OBJ models with their MTL libraries, parsed by tinyobjloader from text the engine's file
// utilities read. The parser gives every face corner its own position, normal and texture
// coordinate index; each distinct triple becomes one vertex of the shape, so that one 16-bit
// index per corner addresses the interleaved vertex.
#include <GLES2/gl2.h>
#include <tiny_obj_loader.h>

#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "3d/Bundle3D.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// The most vertices one shape may have: its indices are 16 bits wide.
constexpr size_t MAX_SHAPE_VERTICES = 65536;
// The most shapes a model keeps: each becomes a mesh and a node of its own (a child sprite with
// its own buffers and material, some kilobytes), however small it is in the file.
constexpr size_t MAX_SHAPES = 4096;

std::string folderOf(const std::string& path, const char* separators)
{
    const size_t at = path.find_last_of(separators);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Material libraries come through the file utilities, named under the material folder.
class LibraryReader : public tinyobj::MaterialReader {
public:
    LibraryReader(std::string folder, std::string objPath)
        : _folder(std::move(folder)), _objPath(std::move(objPath))
    {
    }

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warn, std::string* /*err*/) override
    {
        FileUtils* files = FileUtils::getInstance();
        std::string why;
        const std::string path = files->resolveNameFromData(_folder, name, &why);
        if (path.empty()) {
            log("Bundle3D: %s: material library \"%s\": %s", _objPath.c_str(), name.c_str(), why.c_str());
            if (warn)
                *warn += "material library refused\n";
            return false;
        }
        if (files->getFileSize(path) > Bundle3D::MAX_FILE_BYTES) {
            log("Bundle3D: %s: material library \"%s\" is too large", _objPath.c_str(), name.c_str());
            return false;
        }
        std::istringstream text(files->getStringFromFile(path));
        tinyobj::LoadMtl(names, materials, &text, warn, nullptr);
        return true;
    }

private:
    std::string _folder;
    std::string _objPath;
};

} // namespace

bool Bundle3D::loadObj(MeshDatas& meshdatas, MaterialDatas& materialdatas, NodeDatas& nodedatas,
                       const std::string& fullPath, const char* materialBasePath)
{
    meshdatas.resetData();
    materialdatas.resetData();
    nodedatas.resetData();

    FileUtils* files = FileUtils::getInstance();
    auto refuseObj = [&](const std::string& why) {
        log("Bundle3D: %s: %s", fullPath.c_str(), why.c_str());
        meshdatas.resetData();
        materialdatas.resetData();
        nodedatas.resetData();
        return false;
    };
    if (files->getFileSize(fullPath) > MAX_FILE_BYTES)
        return refuseObj("larger than a model may be");
    const std::string text = files->getStringFromFile(fullPath);
    if (text.empty())
        return refuseObj("cannot be read");

    const std::string materialFolder =
        materialBasePath ? std::string(materialBasePath) : folderOf(fullPath, "/\\");
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream stream(text);
    LibraryReader libraries(materialFolder, fullPath);
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &libraries, true) ||
        !err.empty())
        return refuseObj(err.empty() ? std::string("not an OBJ model") : err);
    if (shapes.size() > MAX_SHAPES) {
        log("Bundle3D: %s: %zu shapes, more than the %zu a model keeps; the rest are left out",
            fullPath.c_str(), shapes.size(), MAX_SHAPES);
        shapes.resize(MAX_SHAPES);
    }

    // Textures lie beside the OBJ file, whatever folder the libraries came from.
    const std::string textureFolder = folderOf(fullPath, "/");
    for (size_t i = 0; i < materials.size(); ++i) {
        NTextureData texture;
        const std::string& name = materials[i].diffuse_texname;
        if (!name.empty()) {
            std::string why;
            texture.filename = files->resolveNameFromData(textureFolder, name, &why);
            if (texture.filename.empty())
                log("Bundle3D: %s: texture \"%s\": %s", fullPath.c_str(), name.c_str(), why.c_str());
        }
        texture.type = NTextureData::Usage::Diffuse;
        texture.wrapS = GL_CLAMP_TO_EDGE;
        texture.wrapT = GL_CLAMP_TO_EDGE;
        MaterialData material;
        material.textures.push_back(texture);
        material.id = std::to_string(i);
        materialdatas.materials.push_back(material);
    }

    const size_t positionCount = attrib.vertices.size() / 3;
    const size_t normalCount = attrib.normals.size() / 3;
    const size_t texCoordCount = attrib.texcoords.size() / 2;
    int subMeshCounter = 0;
    for (const tinyobj::shape_t& shape : shapes) {
        const auto& corners = shape.mesh.indices;
        if (corners.empty())
            continue;
        bool hasNormals = false, hasTexCoords = false;
        for (const tinyobj::index_t& corner : corners) {
            if (corner.vertex_index < 0 || static_cast<size_t>(corner.vertex_index) >= positionCount ||
                corner.normal_index >= static_cast<int>(normalCount) ||
                corner.texcoord_index >= static_cast<int>(texCoordCount))
                return refuseObj("shape \"" + shape.name + "\" names a vertex that is not there");
            hasNormals = hasNormals || corner.normal_index >= 0;
            hasTexCoords = hasTexCoords || corner.texcoord_index >= 0;
        }

        auto mesh = std::make_unique<MeshData>();
        mesh->attribs.push_back({3, GL_FLOAT, 0, 12});
        if (hasNormals)
            mesh->attribs.push_back({3, GL_FLOAT, 6, 12});
        if (hasTexCoords)
            mesh->attribs.push_back({2, GL_FLOAT, 2, 8});

        std::map<std::tuple<int, int, int>, uint16_t> made;
        IndexArray cornerIndex;
        cornerIndex.reserve(corners.size());
        for (const tinyobj::index_t& corner : corners) {
            const auto key = std::make_tuple(corner.vertex_index, corner.normal_index, corner.texcoord_index);
            auto found = made.find(key);
            if (found == made.end()) {
                if (made.size() >= MAX_SHAPE_VERTICES)
                    return refuseObj("shape \"" + shape.name + "\" has more than 65536 vertices");
                found = made.emplace(key, static_cast<uint16_t>(made.size())).first;
                const float* p = &attrib.vertices[3 * corner.vertex_index];
                mesh->vertex.insert(mesh->vertex.end(), p, p + 3);
                if (hasNormals) {
                    if (corner.normal_index >= 0) {
                        const float* n = &attrib.normals[3 * corner.normal_index];
                        mesh->vertex.insert(mesh->vertex.end(), n, n + 3);
                    } else {
                        mesh->vertex.insert(mesh->vertex.end(), 3, 0.0f);
                    }
                }
                if (hasTexCoords) {
                    if (corner.texcoord_index >= 0) {
                        const float* t = &attrib.texcoords[2 * corner.texcoord_index];
                        mesh->vertex.insert(mesh->vertex.end(), t, t + 2);
                    } else {
                        mesh->vertex.insert(mesh->vertex.end(), 2, 0.0f);
                    }
                }
            }
            cornerIndex.push_back(found->second);
        }
        mesh->vertexSizeInFloat = static_cast<int32_t>(mesh->vertex.size());

        // Triangles grouped by material, -1 (none) first.
        std::map<int, IndexArray> groups;
        const size_t triangles = cornerIndex.size() / 3;
        for (size_t t = 0; t < triangles; ++t) {
            const int materialIndex = t < shape.mesh.material_ids.size() ? shape.mesh.material_ids[t] : -1;
            IndexArray& list = groups[materialIndex < 0 ? -1 : materialIndex];
            list.insert(list.end(), cornerIndex.begin() + 3 * t, cornerIndex.begin() + 3 * t + 3);
        }

        auto node = std::make_unique<NodeData>();
        node->id = shape.name;
        for (auto& [materialIndex, list] : groups) {
            mesh->subMeshAABB.push_back(calculateAABB(mesh->vertex, mesh->getPerVertexSize(), list));
            mesh->subMeshIds.push_back(std::to_string(subMeshCounter));
            mesh->subMeshIndices.push_back(std::move(list));
            auto* part = new ModelData();
            part->subMeshId = std::to_string(subMeshCounter);
            part->materialId = materialIndex < 0 ? std::string() : std::to_string(materialIndex);
            node->modelNodeDatas.push_back(part);
            ++subMeshCounter;
        }
        nodedatas.nodes.push_back(node.release());
        meshdatas.meshDatas.push_back(mesh.release());
    }
    return true;
}

} // namespace engine
