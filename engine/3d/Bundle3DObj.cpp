// OBJ models with their MTL libraries, parsed by tinyobjloader from text the engine's file
// utilities read. The parser gives every face corner its own position, normal and texture
// coordinate index; each distinct triple becomes one vertex of the shape, so that one 16-bit
// index per corner addresses the interleaved vertex. Faces of more than three corners are
// triangulated here as the simple polygons they are (concave ones too), in their own plane and
// keeping their winding; a face that is not a simple polygon is left out with one line.
#include <GLES2/gl2.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "3d/Bundle3D.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "scene/Triangulator.h"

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
        std::string path = files->resolveNameFromData(_folder, name, &why);
        if (!path.empty() && !files->isFileExist(path)) {
            path.clear();
            why = "not found; the model draws without its materials";
        }
        if (path.empty()) {
            log("Bundle3D: %s: material library \"%s\": %s", _objPath.c_str(), name.c_str(), why.c_str());
            if (warn)
                *warn += "material library refused\n";
            return false;
        }
        ENGINE_FAIL_IF(files->getFileSize(path) > Bundle3D::MAX_FILE_BYTES, false,
                       "Bundle3D: %s: material library \"%s\" is too large", _objPath.c_str(), name.c_str());
        std::istringstream text(files->getStringFromFile(path));
        tinyobj::LoadMtl(names, materials, &text, warn, nullptr);
        return true;
    }

private:
    std::string _folder;
    std::string _objPath;
};

// Splits the face of `count` corners from `first` into triangles, as offsets from `first`, wound
// as the face is. False when the face is not a simple polygon (it crosses itself, or encloses no
// area): its triangles would not cover it.
bool triangulateFace(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::index_t>& corners,
                     size_t first, size_t count, std::vector<unsigned int>& triangles)
{
    struct Point {
        double x, y, z;
    };
    std::vector<Point> points(count);
    for (size_t i = 0; i < count; ++i) {
        const float* p = &attrib.vertices[3 * static_cast<size_t>(corners[first + i].vertex_index)];
        points[i] = {p[0], p[1], p[2]};
    }
    // The face's normal by Newell's method, which a concave outline does not mislead.
    Point n{0.0, 0.0, 0.0};
    for (size_t i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    n = {n.x / length, n.y / length, n.z / length};
    // Axes u and v of the face's plane with u x v = n, so that counter-clockwise in (u, v) is the
    // face's own winding.
    const Point axis = std::fabs(n.x) < 0.9 ? Point{1.0, 0.0, 0.0} : Point{0.0, 1.0, 0.0};
    Point u{n.y * axis.z - n.z * axis.y, n.z * axis.x - n.x * axis.z, n.x * axis.y - n.y * axis.x};
    const double uLength = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = {u.x / uLength, u.y / uLength, u.z / uLength};
    const Point v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
    std::vector<TriangulatorPoint> outline(count);
    double area = 0.0; // twice the signed area of the outline
    for (size_t i = 0; i < count; ++i) {
        const Point& p = points[i];
        outline[i] = {p.x * u.x + p.y * u.y + p.z * u.z, p.x * v.x + p.y * v.y + p.z * v.z};
    }
    for (size_t i = 0; i < count; ++i) {
        const TriangulatorPoint& a = outline[i];
        const TriangulatorPoint& b = outline[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<unsigned int> made;
    if (!Triangulator::triangulate(outline, {}, made))
        return false;
    // A simple outline is covered exactly; one that crosses itself is not.
    double covered = 0.0;
    for (size_t t = 0; t + 2 < made.size(); t += 3) {
        const TriangulatorPoint& a = outline[made[t]];
        const TriangulatorPoint& b = outline[made[t + 1]];
        const TriangulatorPoint& c = outline[made[t + 2]];
        covered += (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }
    if (!(area > 0.0) || std::fabs(covered - area) > 1e-6 * area)
        return false;
    triangles.insert(triangles.end(), made.begin(), made.end());
    return true;
}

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
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &libraries, false) ||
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

        // Each face's triangles, grouped by the face's material, -1 (none) first.
        std::map<int, IndexArray> groups;
        std::vector<unsigned int> triangles;
        size_t first = 0;
        size_t leftOut = 0;
        for (size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f) {
            const size_t count = shape.mesh.num_face_vertices[f];
            if (count > corners.size() - first)
                break;
            const int materialIndex = f < shape.mesh.material_ids.size() ? shape.mesh.material_ids[f] : -1;
            triangles.clear();
            if (count == 3)
                triangles = {0, 1, 2};
            else if (count < 3 || !triangulateFace(attrib, corners, first, count, triangles))
                ++leftOut;
            if (!triangles.empty()) {
                IndexArray& list = groups[materialIndex < 0 ? -1 : materialIndex];
                for (unsigned int corner : triangles)
                    list.push_back(cornerIndex[first + corner]);
            }
            first += count;
        }
        if (leftOut > 0)
            log("Bundle3D: %s: shape \"%s\": %zu face(s) are not simple polygons and are left out",
                fullPath.c_str(), shape.name.c_str(), leftOut);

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
