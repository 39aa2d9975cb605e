// engine::ParticleSystemQuad: the drawable particle emitter. Every live particle becomes one
// textured, coloured, rotated square; the squares go to the renderer as one quad command per
// frame covering exactly the live particles. The system owns a quad and an index array for its
// capacity and GL buffers kept in step with them, or, inside a ParticleBatchNode, writes its
// particles straight into its range of the batch node's atlas and owns none of them.
//
// Main thread only.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "foundation/math/Geometry.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/particles/ParticleSystem.h"

namespace engine {

class EventCustom;
class SpriteFrame;

class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& filename);
    static ParticleSystemQuad* create(ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    bool initWithTotalParticles(int numberOfParticles) override;

    // The whole texture.
    void setTexture(Texture2D* texture) override;
    // `rect` is in points. A texture with the GL name of the current one only changes the
    // texture coordinates.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // Takes the frame's texture, whole; a frame of the current texture changes nothing.
    void setDisplayFrame(SpriteFrame* spriteFrame);

    void updateParticleQuads() override;
    void postStep() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // A larger capacity reallocates; a smaller one keeps every array and buffer. Either way the
    // emission rate is recomputed and the system restarts. Negative counts are ignored and counts
    // above kMaxTotalParticles are capped, with a log line.
    void setTotalParticles(int totalParticles) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;

    // For a renderer whose GL objects are gone: forgets their names without deleting them and
    // makes them anew from the arrays.
    void listenRendererRecreated(EventCustom* event);

    std::string getDescription() const override;

protected:
    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

    // Fresh zeroed quads and indices for the allocated slots; false (with none) when out of
    // memory.
    bool allocMemory();
    void freeMemory();
    void initIndices();
    void initTexCoordsWithRect(const Rect& pointRect);
    // The GL buffers (and vertex array object where available) for the own quads.
    void setupBuffers();
    void setupVBOandVAO();
    void setupVBO();
    void deleteBuffers();

    VertexQuad* _quads = nullptr;
    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0}; // vertex buffer, index buffer
    QuadCommand _quadCommand;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ParticleSystemQuad);
};

} // namespace engine
