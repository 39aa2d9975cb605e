// NavMeshDebugDraw: the debug-draw sink of the navigation utilities. Primitives and coloured
// vertices collect in one vertex list that one custom render command draws per frame.
#pragma once

#include <vector>

#include <GLES2/gl2.h>

#include <DebugDraw.h>

#include "renderer/CustomCommand.h"
#include "renderer/RenderState.h"

namespace engine {

// Declares a sink that buffers debug geometry as index ranges over one vertex list and draws it
// later from a render command. The begin, vertex and end calls fill the list, clear empties it,
// and draw hands the renderer a command that reads it.
class GLProgram;
class Renderer;

class NavMeshDebugDraw : public duDebugDraw {
public:
    // Primitive ranges are 16-bit: vertices past this many in one frame are dropped.
    static constexpr int kMaxVertices = 65535;

    struct Primitive {
        GLenum type = GL_POINTS;
        bool depthMask = true;
        // First index of the range in the shared vertex list; end is one past the last, so equal
        // values mean an empty primitive.
        unsigned short start = 0;
        unsigned short end = 0;
        float size = 1.0f;
    };

    // Uploaded to the GPU as it stands: the attribute pointers take their offsets and stride from
    // this layout, with the position at byte 0, the colour at 12 and 28 bytes per vertex.
    struct Vertex {
        float position[3];
        float color[4];
    };

    NavMeshDebugDraw();
    ~NavMeshDebugDraw() override;

    void depthMask(bool state) override;
    void texture(bool state) override;
    void begin(duDebugDrawPrimitives prim, float size = 1.0f) override;
    void vertex(const float* pos, unsigned int color) override;
    void vertex(const float x, const float y, const float z, unsigned int color) override;
    void vertex(const float* pos, unsigned int color, const float* uv) override;
    void vertex(const float x, const float y, const float z, unsigned int color, const float u,
                const float v) override;
    void end() override;

    void clear();
    void draw(Renderer* renderer);

    static void getColor(unsigned int packed, float rgba[4]);

    const std::vector<Vertex>& getVertices() const { return _vertices; }
    const std::vector<Primitive*>& getPrimitives() const { return _primitives; }
    bool isPrimitiveOpen() const { return _currentPrimitive != nullptr; }

private:
    void drawImplement(const Mat4& transform, uint32_t flags);

    std::vector<Vertex> _vertices;
    // Owns its elements, which clear deletes.
    std::vector<Primitive*> _primitives;
    // Set between begin and end, and owned here until end moves it into _primitives.
    Primitive* _currentPrimitive = nullptr;
    GLProgram* _program = nullptr;
    CustomCommand _customCommand;
    RefPtr<RenderState::StateBlock> _stateBlock;
    bool _currentDepthMask = true;
    GLuint _vbo = 0;
    // Starts true so that the first draw gives the new buffer its storage.
    bool _dirtyBuffer = true;
    Renderer* _renderer = nullptr;
    bool _overflowLogged = false;
};

} // namespace engine
