// The sprite batch node: the atlas slots kept in drawing order, appending and removing subtrees,
// the renumbering after a reorder, and the one batch command.
#include "scene/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>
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
#include "scene/Sprite.h"

namespace engine {

// Keeps the quads of a tree of sprites in one atlas and draws them with a single command. Adding a
// child goes through acceptsChild and Node::addChild to appendChild, which gives the sprite and
// its sprite descendants the last slots and sets _reorderChildDirty. On the next visit
// sortAllChildren moves the quads into drawing order, and draw then updates the children and
// queues the command. Through all this _descendants, the atlas quads and the sprites' atlas
// indices have to agree slot by slot. The pointers in _descendants are raw, so sprites are
// detached from the batch before their references are given up.
SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, ssize_t capacity)
{
    auto* batch = new (std::nothrow) SpriteBatchNode();
    return autoreleaseOrDelete(batch, batch && batch->initWithTexture(tex, capacity));
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    auto* batch = new (std::nothrow) SpriteBatchNode();
    return autoreleaseOrDelete(batch, batch && batch->initWithFile(fileImage, capacity));
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // Sprites held elsewhere outlive the batch: they must not go on naming it.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, ssize_t capacity)
{
    if (!tex)
        return false;
    Node::init();
    _blendFunc = BlendFunc::forAlpha(tex->hasPremultipliedAlpha());
    // Zero or a negative capacity asks for the default of 29 slots; init() passes 0 for that
    // reason.
    if (capacity <= 0)
        capacity = DEFAULT_CAPACITY;

    // The atlas reaches the member only once it has initialised, so a failure here leaves
    // _textureAtlas as it was.
    auto atlas = RefPtr<TextureAtlas>::adopt(new (std::nothrow) TextureAtlas());
    if (!atlas || !atlas->initWithTexture(tex, capacity))
        return false;
    _textureAtlas = std::move(atlas);
    // Works from the atlas's own texture and also sets the opacity mode, which the assignment of
    // _blendFunc above does not.
    refreshBlendFunc();

    // Both lists get room for as many entries as the atlas has slots at the start.
    _children.reserve(static_cast<size_t>(capacity));
    _descendants.reserve(static_cast<size_t>(capacity));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    // Without a current host or its texture cache a null texture is passed on, and initWithTexture
    // answers that with false.
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    return initWithTexture(cache ? cache->addImage(fileImage) : nullptr, capacity);
}

bool SpriteBatchNode::init()
{
    // A batch made this way starts on a Texture2D that has had no image loaded into it; setTexture
    // can exchange it later.
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture)
        return false;
    texture->autorelease();
    return initWithTexture(texture, 0);
}

// Exchanges the atlas alone. The blend function is not refreshed and _descendants keeps its
// indices, so the new atlas has to hold its quads in the same slots.
void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    _textureAtlas = textureAtlas;
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    // Overwrites what setBlendFunc stored: a custom blend function has to be set again after the
    // texture changes.
    refreshBlendFunc();
}

// Premultiplied colours already contain their alpha, so fading such a sprite has to scale RGB as
// well; both settings therefore follow the same flag. A missing texture counts as not
// premultiplied.
void SpriteBatchNode::refreshBlendFunc()
{
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = BlendFunc::forAlpha(premultiplied);
    setOpacityModifyRGB(premultiplied);
}

std::string SpriteBatchNode::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<SpriteBatchNode | tag = %d>", _tag);
    return text;
}

// ---- [Children] ---------------------------------------------------------------------------------

bool SpriteBatchNode::acceptsChild(Node* child) const
{
    if (!child)
        return true; // the node's addChild reports it
    auto* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_FAIL_IF(!sprite, false, "SpriteBatchNode::addChild: only sprites can be added to a batch node");
    Texture2D* own = getTexture();
    Texture2D* theirs = sprite->getTexture();
    // Textures are compared by name and not by address, so two Texture2D objects with the same
    // name match. The test is skipped while either side has no texture.
    ENGINE_FAIL_IF(theirs && own && theirs->getName() != own->getName(), false,
                   "SpriteBatchNode::addChild: the sprite uses another texture than the batch node");
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    if (!acceptsChild(child))
        return;
    Node::addChild(child, zOrder, tag);
    // A child that did not end up under this node gets no slot. The static_cast holds because
    // acceptsChild let only sprites through and null is excluded here.
    if (child && child->getParent() == this)
        appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!acceptsChild(child))
        return;
    Node::addChild(child, zOrder, name);
    if (child && child->getParent() == this)
        appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    // The slots are given up before the Node call, which can drop the last reference to the
    // sprite; its children are still needed to clear the whole subtree.
    if (auto* sprite = dynamic_cast<Sprite*>(child))
        removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup)
{
    if (index < 0 || static_cast<size_t>(index) >= _children.size())
        return;
    removeChild(_children.at(static_cast<size_t>(index)), doCleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detaching has to come first: the Node call can release sprites, and the raw pointers in
    // _descendants would then dangle.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder)
{
    // No early return for a child already at zOrder: Node::setLocalZOrder stores the new order
    // before it calls here, so such a test would drop every reorder made through the child.
    if (!child || child->getParent() != this)
        return;
    Node::reorderChild(child, zOrder);
}

void SpriteBatchNode::increaseAtlasCapacity()
{
    // A batch node made without an init, or whose init failed, has no atlas to grow.
    if (!_textureAtlas)
        return;
    // Grows by about a third: 29 slots become (29 + 1) * 4 / 3 = 40. The added 1 makes even the
    // smallest sizes grow, 0 to 1 and 1 to 2.
    const ssize_t quantity = (_textureAtlas->getCapacity() + 1) * 4 / 3;
    if (!_textureAtlas->resizeCapacity(quantity))
        engine::log("SpriteBatchNode: the atlas could not grow to %zd quads", quantity);
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!sprite || !_textureAtlas)
        return;
    // The new slots are at the end whatever the z order says, so the next sortAllChildren has to
    // put them in place.
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    // Growth is tried only when the atlas is full, and the test after it looks at the real
    // capacity, since increaseAtlasCapacity reports nothing back.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity())
        increaseAtlasCapacity();
    if (_textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) {
        // The atlas could not grow: the sprite stays out of the batch rather than break it.
        sprite->setBatchNode(nullptr);
        return;
    }

    // The position in the list becomes the atlas index, and the quad goes into the slot of that
    // number. These steps belong together, or list and atlas drift apart.
    _descendants.push_back(sprite);
    const auto index = static_cast<ssize_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    VertexQuad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);

    // Descendants follow their parent here even with a negative z; sorting corrects that. If the
    // sprite itself found no slot, this loop is not reached and its children stay out too.
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (!sprite)
        return;
    // Read before the sprite is detached, because both the quad's removal and the search in the
    // list rely on it.
    const ssize_t index = sprite->getAtlasIndex();
    if (_textureAtlas)
        _textureAtlas->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);

    // The atlas index finds the sprite at once while the list is consistent.
    auto it = _descendants.end();
    if (index >= 0 && static_cast<size_t>(index) < _descendants.size() &&
        _descendants[static_cast<size_t>(index)] == sprite)
        it = _descendants.begin() + index;
    else
        it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        // Closes the gap in the numbering: when slot 1 of four goes, the sprites at 2 and 3 become
        // 1 and 2, as their quads are expected to move down in the atlas.
        for (auto next = it + 1; next != _descendants.end(); ++next)
            (*next)->setAtlasIndex((*next)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    // The children come after the renumbering above, so each one reads an index that already
    // allows for the slots removed before it.
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
}

// ---- [Order] ------------------------------------------------------------------------------------

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    sortNodes(_children);
    if (!_children.empty()) {
        // Every level has to be sorted before any numbering starts: updateAtlasIndex looks only at
        // a sprite's first child to learn whether some child has a negative z.
        for (Node* child : _children)
            child->sortAllChildren();
        ssize_t index = 0;
        for (Node* child : _children)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                updateAtlasIndex(sprite, &index);
    }
    _reorderChildDirty = false;
}

// Walks the subtree so that children with negative z come before the sprite and the others after
// it. With *curIndex at 5 and children of z -1 and 0, the first child gets 5, the sprite 6 and the
// second child 7; *curIndex ends at 8.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* curIndex)
{
    // Takes the next slot and sends its occupant to the slot left free. To turn A, B, C into C, A,
    // B, C takes 0 and A moves to 2; then A takes 1 and B moves to 2, where it is already right.
    auto takeIndex = [this, sprite, curIndex]() {
        const ssize_t oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*curIndex);
        if (oldIndex != *curIndex)
            swap(oldIndex, *curIndex);
        ++*curIndex;
    };
    const auto& children = sprite->getChildren();
    if (children.empty()) {
        takeIndex();
        return;
    }
    bool needNewIndex = true;
    // Children are sorted, so a first child at z 0 or more means none is drawn behind the sprite,
    // and it takes its index at once.
    if (children.front()->getLocalZOrder() >= 0) {
        takeIndex();
        needNewIndex = false;
    }
    for (Node* child : children) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        if (!childSprite)
            continue;
        if (needNewIndex && childSprite->getLocalZOrder() >= 0) {
            takeIndex();
            needNewIndex = false;
        }
        updateAtlasIndex(childSprite, curIndex);
    }
    // Reached with no index when no sprite child had z of 0 or more: the sprite is drawn after all
    // of them.
    if (needNewIndex)
        takeIndex();
}

// Exchanges two slots in the atlas and in _descendants. Only the displaced sprite gets its index
// here; takeIndex has already set that of the other. An index outside the list or the atlas makes
// the call do nothing.
void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex)
{
    const auto count = static_cast<ssize_t>(_descendants.size());
    if (!_textureAtlas || oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count ||
        oldIndex >= _textureAtlas->getTotalQuads() || newIndex >= _textureAtlas->getTotalQuads())
        return;
    VertexQuad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    _descendants[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[static_cast<size_t>(oldIndex)], _descendants[static_cast<size_t>(newIndex)]);
}

// Numbers a subtree depth first, negative z before the parent and the rest after it, and returns
// the next free index. Only the sprites' numbers change: neither quads nor _descendants are moved.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index)
{
    if (!parent)
        return index;
    for (Node* child : parent->getChildren())
        if (child->getLocalZOrder() < 0)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                index = rebuildIndexInOrder(sprite, index);
    if (static_cast<Node*>(parent) != static_cast<Node*>(this)) {
        parent->setAtlasIndex(index);
        ++index;
    }
    for (Node* child : parent->getChildren())
        if (child->getLocalZOrder() >= 0)
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                index = rebuildIndexInOrder(sprite, index);
    return index;
}

// Follows the last child down until a sprite has no children or its last child is no sprite, and
// returns that sprite's index. The children have to be sorted for this to mean anything; null
// gives 0.
ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite)
{
    while (sprite && !sprite->getChildren().empty()) {
        auto* last = dynamic_cast<Sprite*>(sprite->getChildren().back());
        if (!last)
            break;
        sprite = last;
    }
    return sprite ? sprite->getAtlasIndex() : 0;
}

ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite)
{
    while (sprite && !sprite->getChildren().empty()) {
        auto* first = dynamic_cast<Sprite*>(sprite->getChildren().front());
        if (!first)
            break;
        sprite = first;
    }
    return sprite ? sprite->getAtlasIndex() : 0;
}

// Works out the slot for a sprite already in its parent's child list. Directly under the batch it
// is one past the previous sibling's last branch. Under a sprite at index 4, a first child gets 4
// when z is negative, pushing the parent up, and 5 otherwise. A previous sibling on the same side
// of zero is followed directly; after a sibling on the other side the slot is again 5.
ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z)
{
    Node* parent = sprite ? sprite->getParent() : nullptr;
    if (!parent)
        return 0;
    const auto& siblings = parent->getChildren();
    const ptrdiff_t childIndex = siblings.getIndex(sprite);
    Sprite* prev =
        childIndex > 0 ? dynamic_cast<Sprite*>(siblings.at(static_cast<size_t>(childIndex) - 1)) : nullptr;
    if (parent == this) {
        if (childIndex <= 0)
            return 0;
        return highestAtlasIndexInChild(prev) + 1;
    }
    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    if (!parentSprite)
        return 0;
    if (childIndex <= 0)
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    if (prev && ((prev->getLocalZOrder() < 0 && z < 0) || (prev->getLocalZOrder() >= 0 && z >= 0)))
        return highestAtlasIndexInChild(prev) + 1;
    return parentSprite->getAtlasIndex() + 1;
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || index < 0 || !_textureAtlas)
        return;
    // Repeats until `index` lies inside the capacity and one slot is free. A round that gains no
    // capacity ends the call, which would otherwise loop for ever.
    while (index >= _textureAtlas->getCapacity() ||
           _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        const ssize_t before = _textureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (_textureAtlas->getCapacity() <= before)
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    VertexQuad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);
    // The dirty flag is set before updateTransform so that the quad just inserted is brought up to
    // date at once.
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int aTag)
{
    if (!child)
        return this;
    child->setAtlasIndex(z);
    // Inserts before the first sprite whose index is not below z, which keeps the list in
    // ascending index order.
    auto it = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](const Sprite* sprite) { return sprite->getAtlasIndex() >= z; });
    _descendants.insert(it, child);
    Node::addChild(child, z, aTag);
    // Clears any request to sort: the indices set here are the caller's and must not be renumbered
    // on the next visit.
    _reorderChildDirty = false;
    return this;
}

// ---- [Drawing] ----------------------------------------------------------------------------------

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // Sorting has to precede draw, which hands the quads over in slot order.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    SceneHost* host = _director ? _director : SceneHost::current();
    host->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    host->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    host->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)
        return;
    // By index: a child's update may not change the list, but a stale iterator would be worse.
    for (size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->updateTransform();
    // The command is a member because the renderer is given its address, which has to stay valid
    // after this call returns.
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

} // namespace engine
