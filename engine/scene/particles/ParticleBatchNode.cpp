// The particle batch node: the child list kept in z order, the quad runs of the children in the
// shared atlas, and the one batch command.
#include "scene/particles/ParticleBatchNode.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"
#include "scene/particles/ParticleSystemQuad.h"

namespace engine {

namespace {

// Quads the atlas starts with at most; it grows on demand beyond that.
constexpr int kParticleBatchMaxInitialCapacity = 1 << 20;

// The cast is unchecked. It relies on addSystem() refusing every child that is not a
// ParticleSystemQuad.
ParticleSystem* particleBatchSystemAt(const Vector<Node*>& children, size_t index)
{
    return static_cast<ParticleSystem*>(children.at(index));
}

} // namespace

ParticleBatchNode::ParticleBatchNode() = default;

ParticleBatchNode::~ParticleBatchNode()
{
    // Children held elsewhere outlive the batch node: they take back quads of their own rather
    // than go on writing into an atlas that is gone.
    for (size_t i = 0; i < _children.size(); ++i)
        particleBatchSystemAt(_children, i)->setBatchNode(nullptr);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* tex, int capacity)
{
    return createInitialised<ParticleBatchNode>(
        [&](ParticleBatchNode* batch) { return batch->initWithTexture(tex, capacity); });
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileImage, int capacity)
{
    return createInitialised<ParticleBatchNode>(
        [&](ParticleBatchNode* batch) { return batch->initWithFile(fileImage, capacity); });
}

bool ParticleBatchNode::initWithTexture(Texture2D* tex, int capacity)
{
    // An out of range capacity is logged and corrected, not refused: -5 becomes 0, and anything
    // above 1048576 becomes 1048576.
    if (capacity < 0 || capacity > kParticleBatchMaxInitialCapacity) {
        const int clamped = std::clamp(capacity, 0, kParticleBatchMaxInitialCapacity);
        log("ParticleBatchNode: a capacity of %d quads is clamped to %d", capacity, clamped);
        capacity = clamped;
    }
    // The old atlas is dropped before the new one is made, so after a failure the member is null
    // and the return value below is false.
    _textureAtlas = nullptr;
    auto atlas = RefPtr<TextureAtlas>::adopt(new (std::nothrow) TextureAtlas());
    if (!atlas || !atlas->initWithTexture(tex, capacity))
        log("ParticleBatchNode: no memory for an atlas of %d quads", capacity);
    else
        _textureAtlas = std::move(atlas);
    // Room for children is only a hint: a few suffice, the list grows by itself.
    _children.reserve(static_cast<size_t>(std::min(capacity, 64)));
    // A starting value for premultiplied textures; the first child added puts its own blend
    // function in its place.
    _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return _textureAtlas != nullptr;
}

bool ParticleBatchNode::initWithFile(const std::string& fileImage, int capacity)
{
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    // Without a host or a cache the texture is simply null and is passed on, so success is still
    // decided by initWithTexture().
    Texture2D* texture = cache ? cache->addImage(fileImage) : nullptr;
    return initWithTexture(texture, capacity);
}

// ---- [CHILDREN] ---------------------------------------------------------------------------------

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag)
{
    // The last argument picks which label is stored: here the tag is set and the empty name
    // ignored, in the overload taking a name it is the reverse.
    addSystem(child, zOrder, tag, "", true);
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    addSystem(child, zOrder, INVALID_TAG, name, false);
}

void ParticleBatchNode::addSystem(Node* child, int zOrder, int tag, const std::string& name, bool setTag)
{
    // A null child is refused here as well, since dynamic_cast of a null pointer gives null.
    auto* system = dynamic_cast<ParticleSystemQuad*>(child);
    ENGINE_FAIL_IF(!system, ,
                   "ParticleBatchNode::addChild: only particle systems (ParticleSystemQuad) can be added");
    ENGINE_FAIL_IF(system->getParent(), , "ParticleBatchNode::addChild: the child already has a parent");
    // Walks from this node up to the root. Taking in one of its own ancestors would close the tree
    // into a ring, and walks like this one would not end.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->getParent()) {
        ENGINE_FAIL_IF(ancestor == system, ,
                       "ParticleBatchNode::addChild: a node cannot be added below itself");
    }
    ENGINE_FAIL_IF(!_textureAtlas, , "ParticleBatchNode::addChild: the batch node has no atlas");

    // All children share one draw command and so one blend function. The first child decides it,
    // which is why this is asked before the child is inserted.
    if (_children.empty())
        setBlendFunc(system->getBlendFunc());

    const int pos = insertSystemByZ(system, zOrder, tag, name, setTag);
    // Entering may have taken the child out again.
    if (system->getParent() != this)
        return;
    // Runs lie back to back in child order, so the new one begins where its predecessor ends: a
    // previous system at 100 with 50 particles gives 150, and the first child gets 0.
    int atlasIndex = 0;
    if (pos != 0) {
        ParticleSystem* previous = particleBatchSystemAt(_children, static_cast<size_t>(pos - 1));
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    // Told last, when the system already has its atlas index and a run of quads of its own to
    // write into.
    system->setBatchNode(this);
}

int ParticleBatchNode::insertSystemByZ(ParticleSystem* child, int zOrder, int tag, const std::string& name,
                                       bool setTag)
{
    if (_children.empty())
        _children.reserve(4);
    // Children with the same z stay in the order they were added, because the position found lies
    // after all of them.
    const int pos = searchNewPositionInChildrenForZ(zOrder);
    _children.insert(static_cast<size_t>(pos), child);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    child->_setLocalZOrder(zOrder);
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    if (_running) {
        // The child's own entry code may remove it from this node. The extra reference keeps it
        // alive until both calls have returned.
        RefPtr<ParticleSystem> keep = child;
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return pos;
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index)
{
    if (!system || !_textureAtlas)
        return;
    system->setAtlasIndex(index);
    const ssize_t total = system->getTotalParticles();
    // The atlas grows to just what is needed: 90 quads in use and 20 new ones in a capacity of 100
    // make it 110, and the fill then empties quads 90 to 109.
    if (_textureAtlas->getTotalQuads() + total > _textureAtlas->getCapacity()) {
        increaseAtlasCapacityTo(_textureAtlas->getTotalQuads() + total);
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getCapacity() - total, total);
    }
    // Open the gap for the new run.
    if (index + total != _textureAtlas->getTotalQuads())
        _textureAtlas->moveQuadsFromIndex(index, index + total);
    _textureAtlas->increaseTotalQuadsWith(total);
    // Every run behind the new one has moved up, so the indexes the children hold have to be
    // counted afresh.
    updateAllAtlasIndexes();
}

// Expects the system to report its new total already, with the old one passed in; its atlas index
// must still be the start of its run.
void ParticleBatchNode::resizeSystemQuads(ParticleSystem* system, int oldTotal)
{
    if (!_textureAtlas || !system)
        return;
    const ssize_t index = system->getAtlasIndex();
    const ssize_t newTotal = system->getTotalParticles();
    if (newTotal > oldTotal) {
        const ssize_t added = newTotal - oldTotal;
        if (_textureAtlas->getTotalQuads() + added > _textureAtlas->getCapacity())
            increaseAtlasCapacityTo(_textureAtlas->getTotalQuads() + added);
        // The runs behind are moved first, then the space they leave is emptied: with index 10 and
        // growth from 20 to 30, quads from 30 on go to 40, and 30 to 39 are cleared.
        _textureAtlas->moveQuadsFromIndex(index + oldTotal, index + newTotal);
        _textureAtlas->fillWithEmptyQuadsFromIndex(index + oldTotal, added);
        _textureAtlas->increaseTotalQuadsWith(added);
    } else if (newTotal < oldTotal) {
        const ssize_t removed = oldTotal - newTotal;
        // Cuts the tail off the run: with index 10 and a change from 30 to 20, the ten quads from
        // 30 on go and the runs behind close up. The places freed at the end are then emptied.
        _textureAtlas->removeQuadsAtIndex(index + newTotal, removed);
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getTotalQuads(), removed);
    }
    updateAllAtlasIndexes();
}

// Restores the rule that each child's index is the sum of the totals before it: totals of 50, 30
// and 20 give 0, 50 and 80. Only the numbers change, so the quads have to be moved by the caller.
void ParticleBatchNode::updateAllAtlasIndexes()
{
    int index = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        ParticleSystem* system = particleBatchSystemAt(_children, i);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

void ParticleBatchNode::increaseAtlasCapacityTo(ssize_t quantity)
{
    if (_textureAtlas && !_textureAtlas->resizeCapacity(quantity))
        log("ParticleBatchNode: no memory for an atlas of %zd quads", quantity);
}

int ParticleBatchNode::searchNewPositionInChildrenForZ(int z)
{
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i) {
        // Strictly greater, so a new child goes behind its equals: among z values 0, 1, 1, 3 a new
        // 1 gets position 3.
        if (_children.at(i)->getLocalZOrder() > z)
            return static_cast<int>(i);
    }
    return static_cast<int>(count);
}

// Gives the child's present position, negative if it is not in the list, and the one it takes once
// it has been lifted out. With z values 0, 1, 2, moving the first child to z 1 finds 2, which
// drops to 1 because its own place closes up.
void ParticleBatchNode::getCurrentIndex(int* oldIndex, int* newIndex, Node* child, int z)
{
    *oldIndex = static_cast<int>(_children.getIndex(child));
    *newIndex = searchNewPositionInChildrenForZ(z);
    // The child leaves its place before it takes the new one.
    if (*oldIndex >= 0 && *oldIndex < *newIndex)
        --*newIndex;
}

void ParticleBatchNode::reorderChild(Node* aChild, int zOrder)
{
    if (!aChild || aChild->getParent() != this)
        return;
    // An unchanged z returns early, so the child keeps its place among its equals instead of going
    // behind them.
    if (zOrder == aChild->getLocalZOrder())
        return;
    auto* child = static_cast<ParticleSystem*>(aChild);
    if (!_children.empty()) {
        int oldIndex = 0;
        int newIndex = 0;
        getCurrentIndex(&oldIndex, &newIndex, child, zOrder);
        if (oldIndex >= 0 && oldIndex != newIndex) {
            {
                // Held while it is out of the list.
                RefPtr<ParticleSystem> keep = child;
                _children.erase(static_cast<size_t>(oldIndex));
                // The index already allows for the erase above, so the two calls must stay in this
                // order.
                _children.insert(static_cast<size_t>(newIndex), child);
            }

            // Kept before the indexes are recounted, because the quads still lie at the old place
            // and have to be moved from there to the new one.
            const int oldAtlasIndex = child->getAtlasIndex();
            updateAllAtlasIndexes();
            if (_textureAtlas)
                _textureAtlas->moveQuadsFromIndex(oldAtlasIndex, child->getTotalParticles(),
                                                  child->getAtlasIndex());
            child->updateWithNoTime();
        }
    }
    // Set even when the position stays the same, since later insertions are sorted by this value.
    child->_setLocalZOrder(zOrder);
}

void ParticleBatchNode::removeChild(Node* aChild, bool cleanup)
{
    if (!aChild || _children.getIndex(aChild) < 0)
        return;
    auto* child = static_cast<ParticleSystem*>(aChild);
    // The run is taken out while the child still knows its atlas index and its total; the places
    // freed at the end are then emptied.
    if (_textureAtlas) {
        _textureAtlas->removeQuadsAtIndex(child->getAtlasIndex(), child->getTotalParticles());
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getTotalQuads(),
                                                   child->getTotalParticles());
    }
    child->setBatchNode(nullptr);
    // Comes after the child has been detached from the atlas, as this may drop the last reference
    // to it. The recount follows once the list no longer contains the child.
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup)
{
    if (index < 0 || static_cast<size_t>(index) >= _children.size())
        return;
    removeChild(_children.at(static_cast<size_t>(index)), doCleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    // The children are detached while the list still holds them. The quads can then go all at
    // once, with no runs left to close up or renumber.
    for (size_t i = 0; i < _children.size(); ++i)
        particleBatchSystemAt(_children, i)->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(doCleanup);
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void ParticleBatchNode::disableParticle(int particleIndex)
{
    // The index counts through the whole atlas, not from the start of one system's run, and is
    // checked against the capacity rather than the quads in use.
    if (!_textureAtlas || particleIndex < 0 || particleIndex >= _textureAtlas->getCapacity())
        return;
    VertexQuad& quad = _textureAtlas->getQuads()[particleIndex];
    // With all four corners at the same x and y the quad has no area and draws nothing. Its place
    // in the run stays taken, so no other quad moves.
    quad.br.vertices.x = quad.br.vertices.y = 0.0f;
    quad.tr.vertices.x = quad.tr.vertices.y = 0.0f;
    quad.tl.vertices.x = quad.tl.vertices.y = 0.0f;
    quad.bl.vertices.x = quad.bl.vertices.y = 0.0f;
}

// ---- [TEXTURE AND DRAWING] ----------------------------------------------------------------------

Texture2D* ParticleBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas)
        _textureAtlas->setTexture(texture);
    const BlendFunc premultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Only the premultiplied setting is exchanged; a blend function chosen otherwise stays.
    // Nothing switches back when a premultiplied texture is set later.
    if (texture && !texture->hasPremultipliedAlpha() && _blendFunc == premultiplied)
        _blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas)
{
    if (atlas == _textureAtlas)
        return;
    _textureAtlas = atlas;
}

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // Done before the camera test, so the transform is kept up to date even for a camera that does
    // not show this node.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    SceneHost* host = _director ? _director : SceneHost::current();
    host->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    host->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // The children are not visited: their quads are in the atlas, and this one call draws them
    // all.
    draw(renderer, _modelViewTransform, flags);
    host->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // An atlas with no quads in use queues no command at all.
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0 || !renderer)
        return;
    // The command is a member and not a local because the renderer is given its address, which has
    // to stay valid after this method returns.
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

} // namespace engine
