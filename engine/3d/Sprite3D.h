// engine::Sprite3D: the scene node that shows a 3D model (.c3b, .c3t or .obj). It reads the file
// into model records (or takes the built data of the path from Sprite3DCache), and turns them
// into vertex data, meshes, a skeleton and skins, child sprites for the other drawable nodes,
// plain child nodes and attach nodes that follow bones. It picks a built-in material for every mesh from its
// vertex layout and whether a scene light reaches it, culls itself against the visiting camera and queues one
// mesh command per visible mesh. Main thread only, except loadFromFile, which a worker runs for
// createAsync.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "3d/Bundle3DData.h"
#include "3d/Mesh.h"
#include "3d/MeshVertexData.h"
#include "foundation/base/Prefetch.h"
#include "foundation/base/Vector.h"
#include "renderer/RenderState.h"
#include "scene/AABB.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class AttachNode;
class Material;
class Skeleton3D;
class Texture2D;

class Sprite3D : public Node, public BlendProtocol {
public:
    // Bit 3 (value 8) of a visit's flags: draw as 3D, with depth from the visiting camera.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 1u << 3;

    struct AsyncLoadParam {
        std::function<void(Sprite3D*, void*)> afterLoadCallback;
        void* callbackParam = nullptr;
        // Whether the model was read. A sprite whose load failed reaches the callback empty, with
        // this false.
        bool result = false;
        std::string modelPath;
        std::string texPath;
        std::unique_ptr<MeshDatas> meshDatas;
        std::unique_ptr<MaterialDatas> materialDatas;
        std::unique_ptr<NodeDatas> nodeDatas;
    };

    static Sprite3D* create();
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
    // Reads and parses the file on the IO worker and builds the sprite on the main thread; the
    // callback gets the sprite once, built or (on failure, see AsyncLoadParam::result) empty. A
    // path already cached calls back before this returns.
    static void createAsync(const std::string& modelPath,
                            const std::function<void(Sprite3D*, void*)>& callback, void* callbackparam);
    static void createAsync(const std::string& modelPath, const std::string& texturePath,
                            const std::function<void(Sprite3D*, void*)>& callback, void* callbackparam);

    bool init() override;
    bool initWithFile(const std::string& path);
    bool loadFromCache(const std::string& path);
    // Reads a model file into the three records; touches nothing of the sprite.
    bool loadFromFile(const std::string& path, NodeDatas* nodedatas, MeshDatas* meshdatas,
                      MaterialDatas* materialdatas);
    bool initFrom(const NodeDatas& nodedatas, const MeshDatas& meshdatas, const MaterialDatas& materialdatas);

    const Vector<Mesh*>& getMeshes() const { return _meshes; }
    ssize_t getMeshCount() const { return static_cast<ssize_t>(_meshes.size()); }
    Mesh* getMesh() const { return _meshes.empty() ? nullptr : _meshes.at(0); }
    // Null for an index at or past the mesh count.
    Mesh* getMeshByIndex(int index) const;
    Mesh* getMeshByName(const std::string& name) const;
    void addMesh(Mesh* mesh);
    MeshIndexData* getMeshIndexData(const std::string& indexId) const;
    // Null when the model has no skeleton nodes.
    Skeleton3D* getSkeleton() const { return _skeleton; }

    void setMaterial(Material* material);
    // -1 gives the first mesh `material` and every other one a clone of it.
    void setMaterial(Material* material, int meshIndex);
    // Null for an index at or past the mesh count.
    Material* getMaterial(int meshIndex) const;
    void setTexture(const std::string& texFile);
    void setTexture(Texture2D* texture);
    void setGLProgramState(GLProgramState* glProgramState) override;
    void setGLProgram(GLProgram* glprogram) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blend; }
    void setCullFaceEnabled(bool enable);
    void setCullFace(RenderState::CullFaceSide side);
    void setForce2DQueue(bool force2D);

    void setLightMask(unsigned int mask) { _lightMask = mask; }
    unsigned int getLightMask() const { return _lightMask; }
    void setForceDepthWrite(bool value) { _forceDepthWrite = value; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }
    void onAABBDirty() { _aabbDirty = true; }

    // The attach node of that bone, made on first request; null without such a bone.
    AttachNode* getAttachNode(const std::string& boneName);
    void removeAttachNode(const std::string& boneName);
    void removeAllAttachNode();

    // The world box of the visible meshes, recomputed only when the node-to-world matrix or a
    // mesh's visibility changed.
    const AABB& getAABB() const;
    Rect getBoundingBox() const override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    Action* runAction(Action* action) override;

    const AsyncLoadParam& getAsyncLoadParam() const { return _asyncLoadParam; }

protected:
    friend struct engine::Creation;
    Sprite3D();
    ~Sprite3D() override;

    void createNode(NodeData* nodedata, Node* root, const MaterialDatas& materialdatas, bool singleSprite);
    Sprite3D* createSprite3DNode(NodeData* nodedata, ModelData* modeldata,
                                 const MaterialDatas& materialdatas);
    void createAttachSprite3DNode(NodeData* nodedata, const MaterialDatas& materialdatas);
    // Keeps the vertex data and notes its sub-meshes by id.
    void addVertexData(MeshVertexData* data);
    void genMaterial(bool useLight = false);
    void afterAsyncLoad(void* param);
    // Notes what the draw reads when the record is due, for the next visit to ask for ahead
    // (Prefetch.h): the sprite's fields and, once it draws, its skeleton and meshes.
    void noteDrawnLines(bool drawing);
    // Empties meshes, vertex data, skeleton and attach nodes.
    void clearModel();
    // The cache entry of what this sprite now holds; the records move into it.
    bool cacheModel(const std::string& path, std::unique_ptr<NodeDatas>& nodedatas,
                    std::unique_ptr<MaterialDatas>& materialdatas);

    RefPtr<Skeleton3D> _skeleton;
    Vector<MeshVertexData*> _meshVertexDatas;
    // The first sub-mesh of each id among the vertex data, in the order they came: what a node of
    // the model names is one lookup, however many shapes the model has.
    std::unordered_map<std::string, MeshIndexData*> _indexDataById;
    std::unordered_map<std::string, AttachNode*> _attachments;
    BlendFunc _blend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    Vector<Mesh*> _meshes;
    mutable AABB _aabb;
    mutable Mat4 _nodeToWorldTransform;
    mutable bool _aabbDirty = true;
    unsigned int _lightMask = 0xFFFFFFFFu;
    bool _shaderUsingLight = false;
    bool _forceDepthWrite = false;
    bool _usingAutogeneratedGLProgram = true;
    // While createNode builds the children of a node that got no node of its own, which hang on
    // the sprite.
    bool _adoptingChildren = false;
    LineRecord _drawnLineRecord;
    AsyncLoadParam _asyncLoadParam;
};

} // namespace engine
