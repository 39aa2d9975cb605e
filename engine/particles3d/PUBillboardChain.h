// Chains of camera-facing strips: each chain a ring of elements (a point with a width, a texture
// coordinate and a colour) drawn as one strip of quads, and the ribbon trail that lays such a
// chain behind each node it follows. Neither is a node nor counted: their owner deletes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "particles3d/PUParticle3DQuadRender.h"

namespace engine {

class Node;

class PUBillboardChain {
public:
    enum TexCoordDirection { TCD_U = 0, TCD_V = 1 };

    struct ChainElement {
        ChainElement() = default;
        ChainElement(const Vec3& position, float width, float texCoord, const Vec4& color,
                     const Quaternion& orientation)
            : position(position), width(width), texCoord(texCoord), color(color), orientation(orientation)
        {
        }
        Vec3 position{0, 0, 0};
        float width = 0.0f;
        float texCoord = 0.0f;
        Vec4 color{0, 0, 0, 0};
        Quaternion orientation;
    };

    static constexpr uint32_t SPAN_EMPTY = 0xffffffffu;
    // Elements of one chain: a strip's vertices must stay within what one 16-bit draw reaches.
    static constexpr unsigned kMaxElementsPerChain = 4096;
    // Element slots of all chains together (two vertices and six indices each).
    static constexpr size_t kMaxElementSlots = 1u << 20;

    PUBillboardChain(const std::string& texFile = "", unsigned maxElements = 20, unsigned numberOfChains = 1,
                     bool useTextureCoords = true, bool useColours = true, bool dynamic = true);
    PUBillboardChain(const PUBillboardChain&) = delete;
    PUBillboardChain& operator=(const PUBillboardChain&) = delete;
    virtual ~PUBillboardChain();

    // Both counts are held to the caps above (the chain count to what the slots leave for the
    // capacity); either empties every chain.
    virtual void setMaxChainElements(unsigned maxElements);
    unsigned getMaxChainElements() const { return _maxElementsPerChain; }
    virtual void setNumberOfChains(unsigned numChains);
    unsigned getNumberOfChains() const { return _chainCount; }
    void setUseTextureCoords(bool use);
    bool getUseTextureCoords() const { return _useTexCoords; }
    void setTextureCoordDirection(TexCoordDirection direction);
    TexCoordDirection getTextureCoordDirection() const { return _texCoordDirection; }
    void setOtherTextureCoordRange(float start, float end);
    std::pair<float, float> getOtherTextureCoordRange() const
    {
        return {_otherTexCoordRange[0], _otherTexCoordRange[1]};
    }
    void setUseVertexColours(bool use);
    bool getUseVertexColours() const { return _useVertexColour; }
    void setDynamic(bool dynamic);
    bool getDynamic() const { return _dynamic; }

    // Chain indices at or past the chain count are ignored (reads give a default element).
    virtual void addChainElement(size_t chainIndex, const ChainElement& element);
    virtual void removeChainElement(size_t chainIndex);
    // Element 0 is the newest; an index past the capacity wraps.
    virtual void updateChainElement(size_t chainIndex, size_t elementIndex, const ChainElement& element);
    virtual const ChainElement& getChainElement(size_t chainIndex, size_t elementIndex) const;
    // 0 for an empty chain.
    virtual size_t getNumChainElements(size_t chainIndex) const;
    virtual void clearChain(size_t chainIndex);
    virtual void clearAllChains();

    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    bool isDepthTestEnabled() const;
    bool isDepthWriteEnabled() const;
    unsigned int getTextureName() const;

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system);

    // What the last render drew: the strip vertices and indices (for the tests).
    const std::vector<PURenderVertex>& getVertices() const { return _vertices; }

protected:
    struct ChainSpan {
        size_t start = 0;
        uint32_t head = SPAN_EMPTY;
        uint32_t tail = SPAN_EMPTY;
    };

    bool validChain(size_t chainIndex) const { return chainIndex < _chainCount; }
    uint32_t nextSlot(uint32_t e) const { return e + 1 == _maxElementsPerChain ? 0 : e + 1; }
    uint32_t previousSlot(uint32_t e) const { return e == 0 ? _maxElementsPerChain - 1 : e - 1; }
    ChainElement& slot(size_t chainIndex, uint32_t offset)
    {
        return _chainElementList[_chainSpanList[chainIndex].start + offset];
    }
    void setupChainContainers();
    void updateVertexBuffer(const Mat4& cameraTransform);
    void updateIndexBuffer();
    void init(const std::string& texFile);
    void markChanged(bool vertices, bool indices)
    {
        _vertexContentDirty |= vertices;
        _indexContentDirty |= indices;
    }

    unsigned _maxElementsPerChain = 1;
    unsigned _chainCount = 0;
    bool _useTexCoords = true;
    bool _useVertexColour = true;
    bool _dynamic = true;
    bool _indexContentDirty = true;
    bool _vertexContentDirty = true;
    TexCoordDirection _texCoordDirection = TCD_U;
    float _otherTexCoordRange[2] = {0.0f, 1.0f};
    std::vector<ChainElement> _chainElementList;
    std::vector<ChainSpan> _chainSpanList;

    RefPtr<RenderState::StateBlock> _meshStateBlock;
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _glProgramState;
    std::vector<PURenderVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::string _texFile;
    PUMeshBatches _draws;
};

class PURibbonTrail : public PUBillboardChain {
public:
    // A node that owns no chain.
    static constexpr unsigned NO_CHAIN = 0xffffffffu;

    PURibbonTrail(const std::string& texFile = "", size_t maxElements = 20, size_t numberOfChains = 1,
                  bool useTextureCoords = true, bool useColours = true);
    ~PURibbonTrail() override;

    void setMaxChainElements(unsigned maxElements) override;
    void setNumberOfChains(unsigned numChains) override;
    void clearChain(size_t chainIndex) override;

    // A node already followed, or one for which no chain is free, is not added.
    void addNode(Node* node);
    void removeNode(Node* node);
    // NO_CHAIN for a node that is not followed.
    unsigned getChainIndexForNode(const Node* node) const;

    void setTrailLength(float length);
    float getTrailLength() const { return _trailLength; }
    void setInitialColour(size_t chainIndex, const Vec4& colour);
    void setInitialColour(size_t chainIndex, float r, float g, float b, float a = 1.0f);
    Vec4 getInitialColour(size_t chainIndex) const;
    void setColourChange(size_t chainIndex, const Vec4& valuePerSecond);
    void setColourChange(size_t chainIndex, float r, float g, float b, float a);
    Vec4 getColourChange(size_t chainIndex) const;
    void setInitialWidth(size_t chainIndex, float width);
    float getInitialWidth(size_t chainIndex) const;
    void setWidthChange(size_t chainIndex, float widthDeltaPerSecond);
    float getWidthChange(size_t chainIndex) const;

    // Followed positions are taken into this node's space while it is set.
    void setParentNode(Node* node) { _parentNode = node; }
    Node* getParentNode() const { return _parentNode; }

    void update(float deltaTime);
    void resetTrail(size_t chainIndex, const Node* node);
    void resetAllTrails();
    void updateTrail(size_t chainIndex, const Node* node);
    void timeUpdate(float deltaTime);

    const std::vector<unsigned>& getFreeChains() const { return _freeChainList; }
    float getElementLength() const { return _elemLength; }

private:
    Vec3 followedPosition(const Node* node) const;
    ChainElement newElement(size_t chainIndex, const Node* node) const;
    void refreshTimeUpdateFlag();

    std::vector<Node*> _nodeList;
    std::vector<unsigned> _nodeToChainIndex;
    std::vector<unsigned> _freeChainList;
    std::map<const Node*, unsigned> _nodeToChainMap;
    float _trailLength = 100.0f;
    float _elemLength = 5.0f;
    float _squaredElemLength = 25.0f;
    std::vector<Vec4> _initialColour;
    std::vector<Vec4> _deltaColour;
    std::vector<float> _initialWidth;
    std::vector<float> _deltaWidth;
    Node* _parentNode = nullptr;
    bool _needTimeUpdate = false;
};

} // namespace engine
