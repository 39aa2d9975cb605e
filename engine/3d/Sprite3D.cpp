// engine::Sprite3D: creation and loading, building meshes, skins, child sprites and nodes from the
// model records, materials and textures, attach nodes, the box and the draw, and creation on the
// loader thread.
//
// Sections: [Creation and loading] [Building] [Meshes, materials, textures] [Attach nodes]
// [Box and drawing] [Asynchronous creation]
#include "3d/Sprite3D.h"

#include <cstring>
#include <map>
#include <memory>

#include "3d/AttachNode.h"
#include "3d/Bundle3D.h"
#include "3d/MeshSkin.h"
#include "3d/Scene3DServices.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// The vertex attribute slots genMaterial tests: which of them a vertex layout has decides the
// built-in material its meshes get.
constexpr int SLOT_TEX_COORD = 2;
constexpr int SLOT_NORMAL = 6;
constexpr int SLOT_BLEND_WEIGHT = 7;
constexpr int SLOT_BLEND_INDEX = 8;
constexpr int SLOT_TANGENT = 9;
constexpr int SLOT_BINORMAL = 10;

// Splits the matrix into position, rotation and scale, because the node stores these apart and
// rebuilds its matrix from them. Shear in the file's matrix has no place among the three and is
// not carried over.
void applyTransform(Node* node, const Mat4& transform)
{
    Vec3 scale, translation;
    Quaternion rotation;
    transform.decompose(&scale, &rotation, &translation);
    node->setPosition3D(translation);
    node->setRotationQuat(rotation);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setScaleZ(scale.z);
}

// Linear for both filters, so sampling needs no mip levels. Each wrap is settled by itself: a
// record with wrapS GL_REPEAT and wrapT 0 repeats along s and clamps along t.
void setLinear(Texture2D* texture, const NTextureData& record)
{
    Texture2D::TexParams params{GL_LINEAR, GL_LINEAR, record.wrapS, record.wrapT};
    // A wrap the file did not name is not a wrap: such textures keep clamping.
    if (!params.wrapS)
        params.wrapS = GL_CLAMP_TO_EDGE;
    if (!params.wrapT)
        params.wrapT = GL_CLAMP_TO_EDGE;
    texture->setTexParameters(params);
}

// The textures of a part's material on a new mesh.
void setUpTextures(Mesh* mesh, const ModelData& part, const MaterialDatas& materials)
{
    // A part that names no material takes the diffuse texture of the first one in the file. This
    // path leaves the texture's filter and wrap as they are and sets up no normal map.
    if (part.materialId.empty() && !materials.materials.empty()) {
        if (const NTextureData* diffuse = materials.materials[0].getTextureData(NTextureData::Usage::Diffuse))
            mesh->setTexture(diffuse->filename);
        return;
    }
    const MaterialData* material = materials.getMaterialData(part.materialId);
    if (!material)
        return;
    if (const NTextureData* diffuse = material->getTextureData(NTextureData::Usage::Diffuse)) {
        mesh->setTexture(diffuse->filename);
        // Read back from the mesh, since the name may not have given a texture. The transparent
        // flag is set only once there is one, and depends on the material having a transparency
        // entry, not on the pixels.
        if (Texture2D* texture = mesh->getTexture()) {
            setLinear(texture, *diffuse);
            mesh->setTransparent(material->getTextureData(NTextureData::Usage::Transparency) != nullptr);
        }
    }
    if (const NTextureData* normal = material->getTextureData(NTextureData::Usage::Normal)) {
        TextureCache* cache = directorTextureCache();
        Texture2D* texture = cache ? cache->addImage(normal->filename) : nullptr;
        if (texture)
            setLinear(texture, *normal);
        mesh->setTexture(texture, NTextureData::Usage::Normal, true);
    }
}

// Null means an unskinned mesh, which callers accept. The skeleton must exist before any node is
// built, or parts with bones would silently lose their skins; loadFromCache and initFrom both
// create it first.
MeshSkin* makeSkin(Skeleton3D* skeleton, const ModelData& part)
{
    if (!skeleton || part.bones.empty())
        return nullptr;
    return MeshSkin::create(skeleton, part.bones, part.invBindPose);
}

} // namespace

// ---- [Creation and loading] ---------------------------------------------------------------------

Sprite3D::Sprite3D()
{
    // Hands the base class the record that noteDrawnLines fills. It is a member of the sprite, so
    // the pointer stays good for the sprite's whole life.
    _drawnLines = &_drawnLineRecord;
}

// Attach nodes go here, while the base part of the object and its child list still exist for
// removeChild to work on.
Sprite3D::~Sprite3D()
{
    _meshes.clear();
    _meshVertexDatas.clear();
    _indexDataById.clear();
    _skeleton = nullptr;
    removeAllAttachNode();
}

Sprite3D* Sprite3D::create()
{
    auto* sprite = new (std::nothrow) Sprite3D();
    return autoreleaseOrDelete(sprite, sprite && sprite->init());
}

Sprite3D* Sprite3D::create(const std::string& modelPath)
{
    // The size is set here as well as in initWithFile, because a model taken from the cache
    // returns from there before its content size is set.
    Sprite3D* sprite =
        createInitialised<Sprite3D>([&](Sprite3D* made) { return made->initWithFile(modelPath); });
    if (sprite)
        sprite->setContentSize(sprite->getBoundingBox().size);
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath)
{
    Sprite3D* sprite = create(modelPath);
    if (sprite)
        sprite->setTexture(texturePath);
    return sprite;
}

bool Sprite3D::init()
{
    return Node::init();
}

// _indexDataById holds plain pointers to sub-meshes of the vertex data, so the two are emptied
// together. Any new member filled while building a model belongs here too, or a second load would
// mix two models.
void Sprite3D::clearModel()
{
    _meshes.clear();
    _meshVertexDatas.clear();
    _indexDataById.clear();
    _skeleton = nullptr;
    removeAllAttachNode();
}

// Tries the cache first and parses the file only on a miss. The old model is cleared before
// either, so a failed load returns false with the sprite's meshes, skeleton and attach nodes gone.
bool Sprite3D::initWithFile(const std::string& path)
{
    _aabbDirty = true;
    clearModel();
    if (loadFromCache(path))
        return true;

    // Held by unique_ptr because cacheModel may take the node and material records over; the mesh
    // records are needed only until initFrom has built vertex data from them.
    auto meshdatas = std::make_unique<MeshDatas>();
    auto materialdatas = std::make_unique<MaterialDatas>();
    auto nodedatas = std::make_unique<NodeDatas>();
    if (!loadFromFile(path, nodedatas.get(), meshdatas.get(), materialdatas.get()))
        return false;
    initFrom(*nodedatas, *meshdatas, *materialdatas);
    // Must follow initFrom, since the entry copies the vertex data and program states built there.
    // The node and material records may have moved away after this call, so nothing below may read
    // them.
    cacheModel(path, nodedatas, materialdatas);
    setContentSize(getBoundingBox().size);
    return true;
}

// False means the path already had an entry, and the caller keeps its records. Otherwise they move
// into the new entry, and are freed with it here if the cache does not store it.
bool Sprite3D::cacheModel(const std::string& path, std::unique_ptr<NodeDatas>& nodedatas,
                          std::unique_ptr<MaterialDatas>& materialdatas)
{
    Sprite3DCache* cache = Sprite3DCache::getInstance();
    if (cache->getSpriteData(path))
        return false;
    auto data = std::make_unique<Sprite3DCache::Sprite3DData>();
    data->meshVertexDatas = _meshVertexDatas;
    // A mesh without a program state adds nothing, so the list can be shorter than the mesh list;
    // loadFromCache compares the two sizes before it pairs them by index.
    for (Mesh* mesh : _meshes)
        if (GLProgramState* state = mesh->getGLProgramState())
            data->glProgramStates.pushBack(state);
    data->nodedatas = std::move(nodedatas);
    data->materialdatas = std::move(materialdatas);
    // An entry the cache stored is the cache's.
    if (cache->addSprite3DData(path, data.get()))
        data.release();
    return true;
}

// The extension picks the reader: .obj goes through the static loader, .c3b and .c3t through a
// bundle object, and anything else fails before a file is opened. It must keep off the sprite's
// members, because createAsync runs it on a worker thread.
bool Sprite3D::loadFromFile(const std::string& path, NodeDatas* nodedatas, MeshDatas* meshdatas,
                            MaterialDatas* materialdatas)
{
    if (!nodedatas || !meshdatas || !materialdatas || path.empty())
        return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    const std::string ext = files->getFileExtension(path);
    if (ext == ".obj")
        return Bundle3D::loadObj(*meshdatas, *materialdatas, *nodedatas, fullPath, nullptr);
    if (ext != ".c3b" && ext != ".c3t")
        return false;
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle)
        return false;
    // The steps run in this order and stop at the first failure, so after false the records may be
    // partly filled. The bundle is destroyed on either outcome.
    const bool loaded = bundle->load(fullPath) && bundle->loadMeshDatas(*meshdatas) &&
                        bundle->loadMaterials(*materialdatas) && bundle->loadNodes(*nodedatas);
    Bundle3D::destroyBundle(bundle);
    return loaded;
}

// Rebuilds the sprite from a cached entry without reading the file: the vertex data is shared with
// the entry, while meshes, skeleton and nodes are made anew. It returns false before changing
// anything when the entry or its records are absent.
bool Sprite3D::loadFromCache(const std::string& path)
{
    Sprite3DCache::Sprite3DData* entry = Sprite3DCache::getInstance()->getSpriteData(path);
    if (!entry || !entry->nodedatas || !entry->materialdatas)
        return false;
    for (MeshVertexData* data : entry->meshVertexDatas)
        addVertexData(data);
    _skeleton = Skeleton3D::create(entry->nodedatas->skeleton);

    // With one top-level node, its parts become meshes of this sprite. With two or more, each part
    // without bones becomes a child sprite, which can then carry its own transform.
    const bool single = entry->nodedatas->nodes.size() == 1;
    for (NodeData* node : entry->nodedatas->nodes)
        if (node)
            createNode(node, this, *entry->materialdatas, single);
    for (NodeData* node : entry->nodedatas->skeleton)
        if (node)
            createAttachSprite3DNode(node, *entry->materialdatas);

    // An entry with fewer program states than the sprite has meshes (one that failed to give
    // every mesh a state) cannot dress them all: built-in materials do instead.
    if (entry->glProgramStates.size() < _meshes.size()) {
        log("Sprite3D: %s: the cached model holds %zu program states for %zu meshes", path.c_str(),
            entry->glProgramStates.size(), _meshes.size());
        genMaterial(false);
        return true;
    }
    // States are matched to meshes by index. That holds because createNode walks the same node
    // records in the same order as when the entry was made, so a change to that walk must keep the
    // order. Each mesh gets a clone, so its settings stay apart from those of other sprites of the
    // same model.
    for (size_t i = 0; i < _meshes.size(); ++i)
        if (GLProgramState* clone = entry->glProgramStates.at(i)->clone())
            _meshes.at(i)->setGLProgramState(clone);
    return true;
}

// The order matters: nodes look up sub-meshes in the vertex data and bones in the skeleton, and
// genMaterial needs the finished mesh list. Materials start unlit; draw changes them once a light
// applies.
bool Sprite3D::initFrom(const NodeDatas& nodedatas, const MeshDatas& meshdatas,
                        const MaterialDatas& materialdatas)
{
    for (const MeshData* record : meshdatas.meshDatas)
        if (record)
            if (MeshVertexData* data = MeshVertexData::create(*record))
                addVertexData(data);
    _skeleton = Skeleton3D::create(nodedatas.skeleton);

    const bool single = nodedatas.nodes.size() == 1;
    for (NodeData* node : nodedatas.nodes)
        if (node)
            createNode(node, this, materialdatas, single);
    for (NodeData* node : nodedatas.skeleton)
        if (node)
            createAttachSprite3DNode(node, materialdatas);
    genMaterial(false);
    return true;
}

// ---- [Building] ---------------------------------------------------------------------------------

void Sprite3D::createNode(NodeData* nodedata, Node* root, const MaterialDatas& materialdatas,
                          bool singleSprite)
{
    Node* node = nullptr;
    for (ModelData* part : nodedata->modelNodeDatas) {
        if (!part)
            continue;
        // Parts with bones stay on this sprite because their skins use its skeleton. A part
        // without bones joins them only when its node is the single one at its level.
        if (!part->bones.empty() || singleSprite) {
            // A node adopted by the sprite names nothing: only a parent of its own takes its name.
            if (singleSprite && root && !(root == this && _adoptingChildren))
                root->setName(nodedata->id);
            // The sub-mesh is found by the id the part names. An unknown id gives null index data,
            // and the part is skipped without failing the model.
            Mesh* mesh = Mesh::create(nodedata->id, getMeshIndexData(part->subMeshId), nullptr);
            if (!mesh || !mesh->getMeshIndexData())
                continue;
            _meshes.pushBack(mesh);
            if (MeshSkin* skin = makeSkin(_skeleton, *part))
                mesh->setSkin(skin);
            // Hiding or showing a mesh changes which boxes getAABB merges, so the mesh marks the
            // cached box stale.
            mesh->setVisibleChanged([this] { onAABBDirty(); });
            setUpTextures(mesh, *part, materialdatas);
            applyTransform(this, nodedata->transform);
        } else {
            Sprite3D* sprite = createSprite3DNode(nodedata, part, materialdatas);
            if (root && sprite)
                root->addChild(sprite);
            // With several such parts, the last child sprite made becomes the parent of this
            // node's children.
            node = sprite;
        }
    }
    // A node with no parts still needs a plain node, so that its transform reaches its children
    // and it can be found by name.
    if (nodedata->modelNodeDatas.empty()) {
        node = Node::create();
        if (node) {
            node->setName(nodedata->id);
            applyTransform(node, nodedata->transform);
            if (root)
                root->addChild(node);
        }
    }
    // The children of a node whose parts all became meshes of this sprite hang on the sprite
    // itself: with no node of their own they would be attached to nothing and vanish.
    const bool adopting = _adoptingChildren;
    // Example: a node whose only part has bones leaves node null, so its children are built with
    // the sprite as root. If there is just one child, singleSprite is true for it, and without
    // this flag its id would replace the sprite's name.
    if (!node)
        _adoptingChildren = true;
    Node* parent = node ? node : this;
    const bool singleChild = nodedata->children.size() == 1;
    for (NodeData* child : nodedata->children)
        if (child)
            createNode(child, parent, materialdatas, singleChild);
    // Put back rather than set to false, because createNode recurses and an outer call may still
    // be adopting.
    _adoptingChildren = adopting;
}

// Runs on the parent sprite: the sub-mesh and the skeleton come from the parent, the mesh goes to
// the new child. addMesh also registers the vertex data with the child, which its genMaterial
// needs to choose a material.
Sprite3D* Sprite3D::createSprite3DNode(NodeData* nodedata, ModelData* modeldata,
                                       const MaterialDatas& materialdatas)
{
    Sprite3D* sprite = createInitialised<Sprite3D>();
    if (!sprite)
        return nullptr;
    sprite->setName(nodedata->id);
    Mesh* mesh = Mesh::create(nodedata->id, getMeshIndexData(modeldata->subMeshId), nullptr);
    // The empty, named sprite is still returned, so the children of the node have a parent to hang
    // on.
    if (!mesh || !mesh->getMeshIndexData())
        return sprite;
    if (MeshSkin* skin = makeSkin(_skeleton, *modeldata))
        mesh->setSkin(skin);
    setUpTextures(mesh, *modeldata, materialdatas);
    applyTransform(sprite, nodedata->transform);
    sprite->addMesh(mesh);
    sprite->genMaterial(false);
    return sprite;
}

// Hangs each part under the attach node of the bone that has the node's id, so it moves with that
// bone. A node without parts asks for no attach node, and parts whose bone is not found are left
// out. The children are walked either way.
void Sprite3D::createAttachSprite3DNode(NodeData* nodedata, const MaterialDatas& materialdatas)
{
    for (ModelData* part : nodedata->modelNodeDatas) {
        if (!part)
            continue;
        if (AttachNode* attach = getAttachNode(nodedata->id))
            if (Sprite3D* sprite = createSprite3DNode(nodedata, part, materialdatas))
                attach->addChild(sprite);
    }
    for (NodeData* child : nodedata->children)
        if (child)
            createAttachSprite3DNode(child, materialdatas);
}

// Chooses one material per vertex data, then hands it to the meshes built on it. Example: texture
// coordinates and normals but no tangents give DIFFUSE with useLight true and UNLIT with it false.
// BUMPED_DIFFUSE needs light, texture coordinates, normals, tangents and binormals together.
void Sprite3D::genMaterial(bool useLight)
{
    _shaderUsingLight = useLight;
    std::map<MeshVertexData*, Sprite3DMaterial*> chosen;
    for (MeshVertexData* data : _meshVertexDatas) {
        const bool textured = data->hasVertexAttrib(SLOT_TEX_COORD);
        const bool skinned =
            data->hasVertexAttrib(SLOT_BLEND_INDEX) && data->hasVertexAttrib(SLOT_BLEND_WEIGHT);
        const bool lit = data->hasVertexAttrib(SLOT_NORMAL) && useLight;
        const bool bumped = data->hasVertexAttrib(SLOT_TANGENT) && data->hasVertexAttrib(SLOT_BINORMAL);
        using Type = Sprite3DMaterial::MaterialType;
        Type type;
        if (textured)
            type = lit ? (bumped ? Type::BUMPED_DIFFUSE : Type::DIFFUSE) : Type::UNLIT;
        else
            type = lit ? Type::DIFFUSE_NOTEX : Type::UNLIT_NOTEX;
        chosen[data] = Sprite3DMaterial::createBuiltInMaterial(type, skinned);
    }
    for (Mesh* mesh : _meshes) {
        MeshIndexData* index = mesh->getMeshIndexData();
        const auto found = index ? chosen.find(index->getMeshVertexData()) : chosen.end();
        if (found == chosen.end() || !found->second)
            continue;
        Material* material = found->second;
        // Carries over the state block of the material being replaced, so culling set through
        // setCullFace or setCullFaceEnabled survives when draw switches between lit and unlit.
        if (Material* old = mesh->getMaterial())
            material->setStateBlock(old->getStateBlock());
        // A count of 1 means nobody has taken the material yet, so this mesh may have it as it is.
        // Once it is held elsewhere, the mesh gets a clone, so that meshes sharing vertex data do
        // not share one material.
        if (material->getReferenceCount() == 1) {
            mesh->setMaterial(material);
        } else {
            Material* copy = material->clone();
            if (copy)
                mesh->setMaterial(copy);
        }
    }
}

// ---- [Meshes, materials, textures] --------------------------------------------------------------

Mesh* Sprite3D::getMeshByIndex(int index) const
{
    ENGINE_FAIL_IF(index < 0 || static_cast<size_t>(index) >= _meshes.size(), nullptr,
                   "Sprite3D: mesh %d asked of a sprite with %zu meshes", index, _meshes.size());
    return _meshes.at(index);
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const
{
    for (Mesh* mesh : _meshes)
        if (mesh->getName() == name)
            return mesh;
    return nullptr;
}

void Sprite3D::addMesh(Mesh* mesh)
{
    if (!mesh)
        return;
    if (MeshIndexData* index = mesh->getMeshIndexData())
        if (MeshVertexData* data = index->getMeshVertexData())
            addVertexData(data);
    _meshes.pushBack(mesh);
}

// emplace keeps the entry already there, so when two sub-meshes have the same id the first one
// added stays the one found.
void Sprite3D::addVertexData(MeshVertexData* data)
{
    _meshVertexDatas.pushBack(data);
    for (ssize_t i = 0; i < data->getMeshIndexDataCount(); ++i) {
        MeshIndexData* index = data->getMeshIndexDataByIndex(static_cast<int>(i));
        _indexDataById.emplace(index->getId(), index);
    }
}

MeshIndexData* Sprite3D::getMeshIndexData(const std::string& indexId) const
{
    const auto found = _indexDataById.find(indexId);
    return found == _indexDataById.end() ? nullptr : found->second;
}

void Sprite3D::setMaterial(Material* material)
{
    setMaterial(material, -1);
}

void Sprite3D::setMaterial(Material* material, int meshIndex)
{
    if (!material)
        return;
    if (meshIndex == -1) {
        // Each further mesh gets a clone, so a later change to one mesh's material leaves the
        // others alone.
        for (size_t i = 0; i < _meshes.size(); ++i)
            _meshes.at(i)->setMaterial(i == 0 ? material : material->clone());
    } else if (Mesh* mesh = getMeshByIndex(meshIndex)) {
        mesh->setMaterial(material);
    }
    // From now on draw no longer swaps materials when the lighting changes, which would replace
    // the one set here.
    _usingAutogeneratedGLProgram = false;
}

Material* Sprite3D::getMaterial(int meshIndex) const
{
    Mesh* mesh = getMeshByIndex(meshIndex);
    return mesh ? mesh->getMaterial() : nullptr;
}

void Sprite3D::setTexture(const std::string& texFile)
{
    TextureCache* cache = directorTextureCache();
    setTexture(cache ? cache->addImage(texFile) : nullptr);
}

void Sprite3D::setTexture(Texture2D* texture)
{
    for (Mesh* mesh : _meshes)
        mesh->setTexture(texture);
}

void Sprite3D::setGLProgramState(GLProgramState* glProgramState)
{
    Node::setGLProgramState(glProgramState);
    for (Mesh* mesh : _meshes)
        mesh->setGLProgramState(glProgramState);
}

void Sprite3D::setGLProgram(GLProgram* glprogram)
{
    if (GLProgramState* state = GLProgramState::create(glprogram))
        setGLProgramState(state);
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blend == blendFunc)
        return;
    _blend = blendFunc;
    for (Mesh* mesh : _meshes)
        mesh->setBlendFunc(blendFunc);
}

void Sprite3D::setCullFaceEnabled(bool enable)
{
    for (Mesh* mesh : _meshes)
        if (Material* material = mesh->getMaterial())
            material->getStateBlock()->setCullFace(enable);
}

void Sprite3D::setCullFace(RenderState::CullFaceSide side)
{
    for (Mesh* mesh : _meshes)
        if (Material* material = mesh->getMaterial())
            material->getStateBlock()->setCullFaceSide(side);
}

void Sprite3D::setForce2DQueue(bool force2D)
{
    for (Mesh* mesh : _meshes)
        mesh->setForce2DQueue(force2D);
}

// ---- [Attach nodes] -----------------------------------------------------------------------------

AttachNode* Sprite3D::getAttachNode(const std::string& boneName)
{
    const auto found = _attachments.find(boneName);
    if (found != _attachments.end())
        return found->second;
    Bone3D* bone = _skeleton ? _skeleton->getBoneByName(boneName) : nullptr;
    if (!bone)
        return nullptr;
    AttachNode* node = AttachNode::create(bone);
    if (!node)
        return nullptr;
    // The child list keeps the node alive, and the map holds only a plain pointer. Take such a
    // node off through removeAttachNode, which drops both, so the map never points to a node that
    // is gone.
    addChild(node);
    _attachments[boneName] = node;
    return node;
}

void Sprite3D::removeAttachNode(const std::string& boneName)
{
    const auto found = _attachments.find(boneName);
    if (found == _attachments.end())
        return;
    // The child is removed before the erase, because the iterator that names it is invalid
    // afterwards.
    removeChild(found->second, true);
    _attachments.erase(found);
}

void Sprite3D::removeAllAttachNode()
{
    for (auto& [name, node] : _attachments)
        removeChild(node, true);
    _attachments.clear();
}

// ---- [Box and drawing] --------------------------------------------------------------------------

const AABB& Sprite3D::getAABB() const
{
    const Mat4 world = getNodeToWorldTransform();
    // The matrix is compared byte by byte with the one the cached box was made for, so the
    // slightest move recomputes the box, and a sprite at rest returns it at once.
    if (!_aabbDirty && std::memcmp(world.m, _nodeToWorldTransform.m, sizeof world.m) == 0)
        return _aabb;
    _aabb.reset();
    if (_meshes.empty())
        return _aabb;
    // Mesh boxes are merged first and the world matrix is applied once to the result. Hidden
    // meshes do not count.
    for (Mesh* mesh : _meshes)
        if (mesh->isVisible())
            _aabb.merge(mesh->getAABB());
    _aabb.transform(world);
    _nodeToWorldTransform = world;
    _aabbDirty = false;
    return _aabb;
}

Rect Sprite3D::getBoundingBox() const
{
    const AABB& box = getAABB();
    // Drops the depth of the world box: min (-1, 0, -5) and max (3, 2, 5) give a rectangle at (-1,
    // 0), 4 wide and 2 high.
    return Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void Sprite3D::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // The node's walk with the render-as-3D bit added to what the children and draw receive.
    Node::visit(renderer, parentTransform, parentFlags | FLAGS_RENDER_AS_3D);
}

void Sprite3D::noteDrawnLines(bool drawing)
{
    LineRecord& record = _drawnLineRecord;
    if (!record.due())
        return;
    record.clear();
    record.note(&_skeleton, sizeof _skeleton);
    // Covers the members declared from _blend through _adoptingChildren, so it depends on their
    // order in the class. A field that draw reads and that is declared outside this range would
    // not be noted.
    record.noteSpan(&_blend, &_adoptingChildren);
    if (!drawing)
        return;
    if (_skeleton)
        _skeleton->noteUpdateLines(record);
    // The pointers lie in one contiguous block, noted from its first element; an empty list has no
    // first element to take the address of.
    if (!_meshes.empty())
        record.note(&*_meshes.begin(), _meshes.size() * sizeof(Mesh*));
    for (const Mesh* mesh : _meshes)
        mesh->noteDrawLines(record);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    const Camera* camera = Camera::getVisitingCamera();
    // The box covers only this sprite's own meshes, so the test is made only for a sprite without
    // children. An attach node is a child too, so a sprite that has one is not culled here.
    if (_children.empty() && camera) {
        const AABB& box = getAABB();
        if (!camera->isVisibleInFrustum(box)) {
            noteDrawnLines(false);
            return;
        }
    }
    // Comes after the culling test, so a sprite out of view does not pay for its bones, and before
    // the meshes are drawn, so their skins see this frame's pose.
    if (_skeleton)
        _skeleton->updateBoneMatrix();

    const Color3B& c = getDisplayedColor();
    const Vec4 color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f);

    Scene* scene = directorRunningScene();
    if (scene && _usingAutogeneratedGLProgram) {
        bool usingLight = false;
        // One enabled light whose flag shares a bit with the mask is enough. With the default mask
        // of all ones, any nonzero flag matches; with mask 2, a light of flag 1 does not count.
        for (const BaseLight* light : scene->getLights())
            if (light->isEnabled() && (static_cast<unsigned int>(light->getLightFlag()) & _lightMask)) {
                usingLight = true;
                break;
            }
        // Materials are made again only when the answer changes, not every frame; genMaterial
        // records the new state in _shaderUsingLight.
        if (usingLight != _shaderUsingLight)
            genMaterial(usingLight);
    }
    for (Mesh* mesh : _meshes)
        mesh->draw(renderer, getGlobalZOrder(), transform, flags, _lightMask, color, _forceDepthWrite);
    noteDrawnLines(true);
}

Action* Sprite3D::runAction(Action* action)
{
    // Depth writing stays forced after the action ends, until setForceDepthWrite(false) is called.
    setForceDepthWrite(true);
    return Node::runAction(action);
}

// ---- [Asynchronous creation] --------------------------------------------------------------------

void Sprite3D::createAsync(const std::string& modelPath,
                           const std::function<void(Sprite3D*, void*)>& callback, void* callbackparam)
{
    createAsync(modelPath, std::string(), callback, callbackparam);
}

void Sprite3D::createAsync(const std::string& modelPath, const std::string& texturePath,
                           const std::function<void(Sprite3D*, void*)>& callback, void* callbackparam)
{
    auto* sprite = new (std::nothrow) Sprite3D();
    if (!sprite || !sprite->init()) {
        deleteRef(sprite);
        return;
    }
    // On a hit the callback runs inside this call, so the caller must have everything it uses
    // ready beforehand. The sprite is autoreleased, and a callback that wants to keep it must
    // retain it.
    if (sprite->loadFromCache(modelPath)) {
        sprite->autorelease();
        sprite->_asyncLoadParam.result = true;
        if (!texturePath.empty())
            sprite->setTexture(texturePath);
        if (callback)
            callback(sprite, callbackparam);
        return;
    }

    // Everything is filled in before the request is queued, since the worker may start at once.
    // modelPath stays as the caller gave it, because that is the key loadFromCache looks up; the
    // worker gets the full path separately.
    AsyncLoadParam& param = sprite->_asyncLoadParam;
    param.afterLoadCallback = callback;
    param.texPath = texturePath;
    param.modelPath = modelPath;
    param.callbackParam = callbackparam;
    param.materialDatas = std::make_unique<MaterialDatas>();
    param.meshDatas = std::make_unique<MeshDatas>();
    param.nodeDatas = std::make_unique<NodeDatas>();

    // The request holds the sprite's creation reference until its completion runs, which hands it
    // to the sprite (afterAsyncLoad autoreleases it). A request the pool drops unrun (its IO queue
    // cleared or stopped) lets go of the sprite and its records when the pool drops it, instead of
    // keeping them for a completion that never comes.
    struct Request {
        // adopt takes over the creation reference without adding one, so the request is the
        // sprite's only owner while it waits.
        explicit Request(Sprite3D* s) : sprite(RefPtr<Sprite3D>::adopt(s)) {}
        ~Request()
        {
            // Still holding the sprite here means that no completion detached it, so the load was
            // dropped; after a normal end the pointer is null and nothing is logged.
            if (sprite)
                log("Sprite3D: %s: the load was dropped by the task pool",
                    sprite->_asyncLoadParam.modelPath.c_str());
        }
        RefPtr<Sprite3D> sprite;
    };
    auto request = std::make_shared<Request>(sprite);
    // The file utilities find names on the main thread only; the worker reads by full path.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(modelPath);
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    const bool queued = pool && pool->enqueue(
                                    AsyncTaskPool::TaskType::TASK_IO,
                                    [request](void*) {
                                        // detach gives up the reference without releasing it, and
                                        // afterAsyncLoad then autoreleases it. Releasing here as
                                        // well would count it down twice.
                                        Sprite3D* s = request->sprite.detach();
                                        s->afterAsyncLoad(&s->_asyncLoadParam);
                                    },
                                    nullptr,
                                    [request, fullPath] {
                                        // Runs on the worker and writes only the three records and
                                        // the result flag. Building the sprite from them waits for
                                        // the completion.
                                        Sprite3D* s = request->sprite;
                                        AsyncLoadParam& p = s->_asyncLoadParam;
                                        p.result = !fullPath.empty() &&
                                                   s->loadFromFile(fullPath, p.nodeDatas.get(),
                                                                   p.meshDatas.get(), p.materialDatas.get());
                                    });
    if (!queued) {
        // The pool takes no more work: the request ends here, as a failed load.
        log("Sprite3D: %s: cannot be loaded, the loading worker has stopped", modelPath.c_str());
        param.result = false;
        // The local request still holds the sprite, so param is valid here, and the caller gets
        // its callback before createAsync returns.
        request->sprite.detach()->afterAsyncLoad(&param);
    }
}

void Sprite3D::afterAsyncLoad(void* param)
{
    // Comes first, so that every way out of this method leaves the creation reference with the
    // pool; the sprite still lives through the callback below.
    autorelease();
    auto* p = static_cast<AsyncLoadParam*>(param);
    if (!p)
        return;
    if (p->result) {
        clearModel();
        initFrom(*p->nodeDatas, *p->meshDatas, *p->materialDatas);
        // Another load of the same path may have finished first. cacheModel then leaves that entry
        // in place, and this sprite keeps what it built itself.
        cacheModel(p->modelPath, p->nodeDatas, p->materialDatas);
        if (!p->texPath.empty())
            setTexture(p->texPath);
    } else {
        log("Sprite3D: %s: the model could not be loaded", p->modelPath.c_str());
    }
    // Frees the records whether or not they were used; those already moved into the cache are null
    // here, and resetting them does nothing.
    p->meshDatas.reset();
    p->materialDatas.reset();
    p->nodeDatas.reset();
    // Copied: the callback may release the sprite, and with it this parameter.
    const auto callback = p->afterLoadCallback;
    void* callbackParam = p->callbackParam;
    if (callback)
        callback(this, callbackParam);
}

} // namespace engine
