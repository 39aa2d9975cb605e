// engine::SpriteBatchNode: draws any number of sprites that share one texture with one batch
// command. Its sprite children and all their sprite descendants keep their quads in slots of one
// texture atlas, in drawing order: the descendant at position i of the descendants list owns slot i
// (its atlas index). Children are not visited one by one; before drawing, every child brings its
// quad up to date (Sprite::updateTransform).
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "renderer/BatchCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    bool initWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    bool initWithFile(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);
    bool init() override;

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    // Every sprite of the batch in atlas order.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    void increaseAtlasCapacity();
    void removeChildAtIndex(ssize_t index, bool doCleanup);
    void appendChild(Sprite* sprite);
    void removeSpriteFromAtlas(Sprite* sprite);
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }
    // Puts the sprite's quad at `index` without adding the sprite to the tree.
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    // Adds the sprite to the tree with its atlas index set to z and no quad.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int aTag);

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    std::string getDescription() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;

protected:
    SpriteBatchNode();
    ~SpriteBatchNode() override;

    void refreshBlendFunc();
    // Renumbers the subtree of `sprite` in drawing order from *curIndex on.
    void updateAtlasIndex(Sprite* sprite, ssize_t* curIndex);
    void swap(ssize_t oldIndex, ssize_t newIndex);
    // Children must be sprites drawing the batch node's texture.
    bool acceptsChild(Node* child) const;

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;
};

} // namespace engine
