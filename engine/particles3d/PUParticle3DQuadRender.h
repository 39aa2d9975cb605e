// The renders that build their own vertex and index arrays and draw them with mesh commands, and
// the billboard render among them: one camera- or direction-facing quad per particle, placed by
// its anchor, showing the texture atlas cell its frame names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "particles3d/PURender.h"
#include "renderer/VertexIndexBuffer.h"

namespace engine {

class GLProgramState;
class MeshCommand;
class Texture2D;

struct PURenderVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};
static_assert(sizeof(PURenderVertex) == 36, "the vertex layout the particle programs read");

// The particle programs' state for `PURenderVertex` arrays: "Shader3DParticleTexture" when
// `textured`, else "Shader3DParticleColor"; autoreleased, null without the program.
GLProgramState* createParticleProgramState(bool textured);

// The buffers and mesh commands that draw arrays of `PURenderVertex` in runs of equal shapes:
// one command when 32-bit indices are available, else one per run of shapes whose vertices
// 16-bit indices can reach. Used by every render that builds its own vertex arrays.
class PUMeshBatches {
public:
    PUMeshBatches() = default;
    PUMeshBatches(const PUMeshBatches&) = delete;
    PUMeshBatches& operator=(const PUMeshBatches&) = delete;
    ~PUMeshBatches() { freeBuffers(); }

    // Uploads the first `shapes` shapes (`verticesPerShape` and `indicesPerShape` each; indices
    // count from the first vertex of the array and stay inside their own shape) and queues the
    // draws with `state` and `blend`. The buffers hold `bufferShapes` shapes (at least `shapes`)
    // and are made again only when more is asked of them.
    void draw(Renderer* renderer, const Mat4& transform, GLProgramState* programState,
              RenderState::StateBlock* state, const BlendFunc& blend, unsigned int textureId,
              const std::vector<PURenderVertex>& vertices, const std::vector<uint32_t>& indices,
              size_t shapes, size_t verticesPerShape, size_t indicesPerShape, size_t bufferShapes);
    // Drops the buffers and commands (their vertex arrays follow the program state).
    void freeBuffers();

private:
    struct Batch {
        MeshCommand* command = nullptr;
        RefPtr<VertexBuffer> vertexBuffer;
        RefPtr<IndexBuffer> indexBuffer;
    };
    bool prepare(size_t batches, size_t verticesPerBatch, size_t indicesPerBatch, bool wideIndices);

    std::vector<Batch> _batches;
    std::vector<uint16_t> _narrowIndices;
    size_t _batchVertices = 0;
    size_t _batchIndices = 0;
    bool _wideIndices = false;
};

class PUParticle3DEntityRender : public PURender {
public:
    PUParticle3DEntityRender();
    ~PUParticle3DEntityRender() override;

    bool initRender(const std::string& texFile);
    void reset() override { initRender(texFile); }

    RefPtr<RenderState::StateBlock> meshStateBlock;
    Texture2D* texture = nullptr;
    RefPtr<GLProgramState> glProgramState;
    std::vector<PURenderVertex> vertices;
    // 32-bit on the CPU side; narrowed per draw where the driver takes only 16-bit indices.
    std::vector<uint32_t> indices;
    std::string texFile;

protected:
    // Uploads `vertices` and `indices` (`verticesPerShape` and `indicesPerShape` per shape) and
    // queues the draws through `PUMeshBatches`, whose buffers hold the whole quota.
    void drawShapes(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system, size_t shapes,
                    size_t verticesPerShape, size_t indicesPerShape);

private:
    PUMeshBatches _draws;
};

// A colour each of whose components lies in 0..1; NaN becomes 0.
Vec4 clampedColour(const Vec4& colour);

// Whether the renders draw with 32-bit indices: where the driver lists the extension for them,
// unless the split draws of 16-bit indices are forced (which a driver without it would take).
bool particleRenderUses32BitIndices();
void forceParticleRender16BitIndices(bool force);

class PUParticle3DQuadRender : public PUParticle3DEntityRender {
public:
    enum Type {
        POINT = 0,
        ORIENTED_COMMON = 1,
        ORIENTED_SELF = 2,
        ORIENTED_SHAPE = 3,
        PERPENDICULAR_COMMON = 4,
        PERPENDICULAR_SELF = 5
    };
    enum Origin {
        TOP_LEFT = 0,
        TOP_CENTER,
        TOP_RIGHT,
        CENTER_LEFT,
        CENTER,
        CENTER_RIGHT,
        BOTTOM_LEFT,
        BOTTOM_CENTER,
        BOTTOM_RIGHT
    };
    enum RotateType { TEXCOORD = 0, VERTEX = 1 };

    static PUParticle3DQuadRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUParticle3DQuadRender* clone() override;
    void copyAttributesTo(PUParticle3DQuadRender* render) const;

    void setType(Type value);
    void setOrigin(Origin value) { origin = value; }
    void setRotateType(RotateType value) { rotateType = value; }
    void setCommonDirection(const Vec3& value) { commonDirection = value; }
    void setCommonUpVector(const Vec3& value) { commonUpVector = value; }
    // A count of 0 would divide by zero: it is refused and the atlas keeps its shape.
    void setTextureCoordsRows(unsigned short rows);
    void setTextureCoordsColumns(unsigned short columns);
    // The atlas cell of `frame`; frames past the last cell wrap around the atlas.
    void determineUVCoords(PUParticle3D* particle) const;

    Type type = POINT;
    Origin origin = CENTER;
    RotateType rotateType = TEXCOORD;
    Vec3 commonDirection{0, 0, 1};
    Vec3 commonUpVector{0, 1, 0};
    unsigned short textureCoordsRows = 1;
    unsigned short textureCoordsColumns = 1;
    float textureCoordsRowStep = 1.0f;
    float textureCoordsColStep = 1.0f;
};

} // namespace engine
