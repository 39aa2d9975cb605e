// engine::Bundle3D: reads one 3D model file (.c3b binary, .c3t text, each in several layout
// versions; .obj through a static reader) into the records of Bundle3DData.h. A user creates a
// bundle, loads a file, asks for the parts it wants and destroys the bundle. The records hold
// copies, never pointers into the bundle.
//
// Every refusal is a false answer (or an empty result) and one log line
// "Bundle3D: <file>: <reason>". Files are capped in size before they are read, every count is
// checked against the bytes (or text) left before anything is reserved for it, node and bone
// trees are capped in depth, and texture and material-library names resolve under the model's
// folder in the resource roots.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "3d/BundleReader.h"
#include "foundation/base/Data.h"
#include "foundation/math/Vec3.h"
#include "scene/AABB.h"

namespace engine {

class Bundle3D {
public:
    // One entry of a binary file's section directory.
    struct Reference {
        std::string id;
        uint32_t type = 0;
        uint32_t offset = 0;
    };

    // The largest model file read, checked before reading.
    static constexpr int MAX_FILE_BYTES = 64 * 1024 * 1024;
    // The deepest node or bone tree kept; a deeper tree is refused.
    static constexpr int MAX_TREE_DEPTH = 64;

    static Bundle3D* createBundle();
    static void destroyBundle(Bundle3D* bundle);

    // Forgets the loaded content; the stored path, folder and version stay.
    virtual void clear();
    virtual bool load(const std::string& path);
    // The skin of the oldest layouts; the id is ignored.
    virtual bool loadSkinData(const std::string& id, SkinData* skindata);
    virtual bool loadAnimationData(const std::string& id, Animation3DData* animationdata);
    virtual bool loadMeshDatas(MeshDatas& meshdatas);
    // Appends to `nodedatas`; does not reset it.
    virtual bool loadNodes(NodeDatas& nodedatas);
    virtual bool loadMaterials(MaterialDatas& materialdatas);
    virtual ~Bundle3D();

    // One mesh and one node per shape, one sub-mesh per material a shape uses, one material per
    // library material with its diffuse texture. `materialBasePath` may be null: the folder of
    // `fullPath` is used.
    static bool loadObj(MeshDatas& meshdatas, MaterialDatas& materialdatas, NodeDatas& nodedatas,
                        const std::string& fullPath, const char* materialBasePath = nullptr);
    // Every indexed vertex position of the model, three per triangle.
    static std::vector<Vec3> getTrianglesList(const std::string& path);
    // The box over the first three floats of each vertex the indices name. An index whose
    // vertex lies past the end of `vertex` is skipped.
    static AABB calculateAABB(const std::vector<float>& vertex, int stride, const IndexArray& indices);

    const std::string& getPath() const { return _path; }
    const std::string& getVersion() const { return _version; }
    const std::string& getModelPath() const { return _modelPath; }

protected:
    Bundle3D() = default;
    Bundle3D(const Bundle3D&) = delete;
    Bundle3D& operator=(const Bundle3D&) = delete;

    bool loadJson(const std::string& path);
    bool loadBinary(const std::string& path);

    // Binary part readers.
    bool loadMeshDatasBinary(MeshDatas& meshdatas);
    bool loadMeshDatasBinaryOld(MeshDatas& meshdatas);
    bool loadMaterialsBinary(MaterialDatas& materialdatas);
    bool loadMaterialsBinaryOld(MaterialDatas& materialdatas, bool oneTexture);
    bool loadNodesBinary(NodeDatas& nodedatas);
    NodeData* parseNodesRecursivelyBinary(bool& skeleton, bool singleSprite, int depth);
    bool loadSkinDataBinary(SkinData* skindata);
    bool loadAnimationDataBinary(const std::string& id, Animation3DData* animationdata);

    // Text part readers.
    bool loadMeshDatasJson(MeshDatas& meshdatas);
    bool loadMeshDataJsonOld(MeshDatas& meshdatas);
    bool loadMaterialsJson(MaterialDatas& materialdatas);
    bool loadMaterialDataJsonOld(MaterialDatas& materialdatas, bool baseOnly);
    bool loadNodesJson(NodeDatas& nodedatas);
    bool loadSkinDataJson(SkinData* skindata);
    bool loadAnimationDataJson(const std::string& id, Animation3DData* animationdata);

    // The nodes of the oldest layouts, made from the skin.
    void getModelRelation(NodeDatas& nodedatas);

    // The section of that type (and id, when not empty) with the cursor at its start, or null.
    const Reference* seekToFirstType(uint32_t type, const std::string& id = std::string());
    // The texture name of a material, resolved under the model's folder; "" (and a log line)
    // when refused.
    std::string textureFileName(const std::string& name) const;
    // Logs "Bundle3D: <path>: <reason>" and answers false.
    bool refuse(const char* format, ...) const;
    bool isOldLayout() const;
    // Whether the layout version is one of `versions`.
    bool versionIs(std::initializer_list<const char*> versions) const;

    std::string _modelPath;
    std::string _path;
    std::string _version;
    std::string _jsonBuffer;
    rapidjson::Document _jsonReader;
    Data _binaryBuffer;
    BundleReader _binaryReader;
    std::vector<Reference> _references;
    bool _isBinary = false;
    // The file being opened or last opened, for log lines.
    std::string _logName;
};

} // namespace engine
