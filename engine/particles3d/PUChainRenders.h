// The renders that draw particles as strips of a billboard chain: a trail behind every particle
// (each particle slot owns a node the trail follows), and a jittering beam from the technique to
// every particle along a spline through deviated midpoints.
#pragma once

#include <string>
#include <vector>

#include "particles3d/PUBehaviour.h"
#include "particles3d/PUBillboardChain.h"
#include "particles3d/PURender.h"

namespace engine {

class PURibbonTrailVisualData : public Ref {
public:
    PURibbonTrailVisualData(Node* node, PURibbonTrail* trail, unsigned index)
        : node(node), trail(trail), index(index)
    {
    }
    virtual void setVisible(bool visible);

    Node* node = nullptr;
    bool addedToTrail = false;
    PURibbonTrail* trail = nullptr;
    unsigned index = 0;
};

class PURibbonTrailRender : public PURender, public PUListener {
public:
    static PURibbonTrailRender* create(const std::string& texFile = "");
    ~PURibbonTrailRender() override;

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void setRendererScale(const Vec3& scale) override;
    void prepare() override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    PURibbonTrailRender* clone() override;
    void copyAttributesTo(PURibbonTrailRender* render) const;

    void particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* system, PUParticle3D* particle) override;

    void setUseVertexColours(bool use) { useVertexColours = use; }
    void setMaxChainElements(unsigned maxElements) { maxChainElements = maxElements; }
    void setTrailLength(float length)
    {
        trailLength = length;
        lengthSet = true;
    }
    void setTrailWidth(float width)
    {
        trailWidth = width;
        widthSet = true;
    }
    void setRandomInitialColour(bool random) { randomInitialColour = random; }
    void setInitialColour(const Vec4& colour) { initialColour = colour; }
    void setColourChange(const Vec4& change) { colourChange = change; }

    std::vector<RefPtr<PURibbonTrailVisualData>> allVisualData;
    // Those of `allVisualData` no particle uses now.
    std::vector<PURibbonTrailVisualData*> freeVisualData;
    unsigned quota = 0;
    PURibbonTrail* trail = nullptr;
    bool useVertexColours = true;
    unsigned maxChainElements = 10;
    float trailLength = 400.0f;
    float trailWidth = 5.0f;
    bool randomInitialColour = true;
    bool lengthSet = false;
    bool widthSet = false;
    Vec4 initialColour{1, 1, 1, 1};
    Vec4 colourChange{0.5f, 0.5f, 0.5f, 0.5f};
    // Held here too: the parent may let it go first when the tree is taken down.
    RefPtr<Node> childNode;
    std::string texFile;

private:
    bool updateParticles(const ParticleStore& pool);
    // Deletes the trail and drops the visual data, and empties the child node.
    void freeTrail();
};

// The deviated midpoints a beam may have.
constexpr unsigned MAX_BEAM_SEGMENTS = 100;

class PUParticle3DBeamVisualData : public Ref {
public:
    PUParticle3DBeamVisualData(int chainIndex, PUBillboardChain* chain)
        : chainIndex(chainIndex), billboardChain(chain)
    {
    }
    virtual void setVisible(bool visible, float width);

    int chainIndex = 0;
    Vec3 half[MAX_BEAM_SEGMENTS];
    Vec3 destinationHalf[MAX_BEAM_SEGMENTS];
    float timeSinceLastUpdate = 0.0f;
    PUBillboardChain* billboardChain = nullptr;
};

class PUBeamRender : public PURender, public PUListener {
public:
    static PUBeamRender* create(const std::string& texFile = "");
    ~PUBeamRender() override;

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void prepare() override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    PUBeamRender* clone() override;
    void copyAttributesTo(PUBeamRender* render) const;

    void particleEmitted(PUParticleSystem3D* system, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* system, PUParticle3D* particle) override;

    // A beam uses either vertex colours or texture coordinates.
    void setUseVertexColours(bool use);
    void setMaxChainElements(unsigned maxElements) { maxChainElements = maxElements; }
    void setUpdateInterval(float interval) { updateInterval = interval; }
    void setDeviation(float value) { deviation = value; }
    // Held to MAX_BEAM_SEGMENTS: the visual data have room for that many midpoints.
    void setNumberOfSegments(unsigned segments) { numberOfSegments = std::min(segments, MAX_BEAM_SEGMENTS); }
    void setJump(bool value) { jump = value; }
    void setTexCoordDirection(PUBillboardChain::TexCoordDirection direction)
    {
        texCoordDirection = direction;
    }

    std::string texFile;
    PUBillboardChain* billboardChain = nullptr;
    std::vector<RefPtr<PUParticle3DBeamVisualData>> allVisualData;
    // Those of `allVisualData` no particle uses now.
    std::vector<PUParticle3DBeamVisualData*> freeVisualData;
    unsigned quota = 0;
    bool useVertexColours = false;
    unsigned maxChainElements = 10;
    float updateInterval = 0.1f;
    float deviation = 300.0f;
    unsigned numberOfSegments = 2;
    bool jump = false;
    PUBillboardChain::TexCoordDirection texCoordDirection = PUBillboardChain::TCD_V;

private:
    friend struct engine::Creation;
    PUBeamRender() { skipRotationOffset = true; }
    // Deletes the billboard chain and drops the visual data.
    void freeBeam();
};

} // namespace engine
