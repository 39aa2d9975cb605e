// engine::ParticleBatchNode: draws any number of particle systems that share one texture with a
// single batch command. Its children must be ParticleSystemQuad nodes; in child order (local z
// order, then arrival) each owns a contiguous run of quads in the batch node's atlas, starting at
// its atlas index and as long as its capacity, so child k starts where child k - 1 ends. The
// children keep simulating on their own and write their particles straight into their runs; the
// batch node never visits them for drawing.
//
// Main thread only.
#pragma once

#include <string>

#include "renderer/BatchCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class ParticleSystem;
class ParticleSystemQuad;
class Texture2D;
class TextureAtlas;

class ParticleBatchNode : public Node, public TextureProtocol {
    friend struct engine::Creation;

public:
    static constexpr int kDefaultCapacity = 500;

    // Both return the node whatever the initialiser says.
    static ParticleBatchNode* createWithTexture(Texture2D* tex, int capacity = kDefaultCapacity);
    static ParticleBatchNode* create(const std::string& fileImage, int capacity = kDefaultCapacity);

    // False only when the atlas cannot be made (out of memory); the node then accepts no child.
    bool initWithTexture(Texture2D* tex, int capacity);
    bool initWithFile(const std::string& fileImage, int capacity);

    using Node::addChild;
    // Only ParticleSystemQuad nodes without a parent are accepted; others are refused with a log
    // line. The first child gives the batch node its blend function.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // Opens room for the system's quads at `index` of the atlas and renumbers every child.
    void insertChild(ParticleSystem* system, int index);
    void removeChildAtIndex(int index, bool doCleanup);
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void reorderChild(Node* child, int zOrder) override;

    // Collapses atlas quad `particleIndex` to an invisible point (positions only).
    void disableParticle(int particleIndex);

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retains the new atlas.
    void setTextureAtlas(TextureAtlas* atlas);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    friend class ParticleSystemQuad;

    ParticleBatchNode();
    ~ParticleBatchNode() override;

    void addSystem(Node* child, int zOrder, int tag, const std::string& name, bool setTag);
    // Inserts the child in the child list by z order and enters it; returns its position.
    int insertSystemByZ(ParticleSystem* child, int zOrder, int tag, const std::string& name, bool setTag);
    void getCurrentIndex(int* oldIndex, int* newIndex, Node* child, int z);
    int searchNewPositionInChildrenForZ(int z);
    // Each child's atlas index becomes the sum of the capacities before it.
    void updateAllAtlasIndexes();
    void increaseAtlasCapacityTo(ssize_t quantity);
    // A child's capacity went from `oldTotal` to its current one: its run grows or shrinks in
    // place and the runs after it move with it.
    void resizeSystemQuads(ParticleSystem* system, int oldTotal);

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    BatchCommand _batchCommand;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ParticleBatchNode);
};

} // namespace engine
