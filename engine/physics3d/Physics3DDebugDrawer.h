// Physics3DDebugDrawer: Bullet's debug-draw interface for the 3D world. Once per frame the world
// clears it, Bullet describes itself as coloured segments, and the drawer queues one custom
// command that uploads every segment in one buffer and draws them in one GL_LINES call with the
// position-colour program.
#pragma once

#include <LinearMath/btIDebugDraw.h>

#include <GLES2/gl2.h>

#include "foundation/math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderTypes.h"

namespace engine {

class GLProgram;
class Renderer;

class Physics3DDebugDrawer : public btIDebugDraw {
public:
    // Bullet's wireframe, constraints and constraint limits.
    static constexpr int kDefaultDebugMode =
        DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;

    struct V3F_V4F {
        float position[3];
        float color[4];
    };

    Physics3DDebugDrawer();
    ~Physics3DDebugDrawer() override;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    using btIDebugDraw::drawLine;
    void drawContactPoint(const btVector3& PointOnB, const btVector3& normalOnB, btScalar distance,
                          int lifeTime, const btVector3& color) override;
    void reportErrorWarning(const char* warningString) override;
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int debugMode) override { _debugMode = debugMode; }
    int getDebugMode() const override { return _debugMode; }

    void clear() { _buffer.count = 0; }
    void draw(Renderer* renderer);
    void drawLines(const Mat4& transform, uint32_t flags);
    void ensureCapacity(int count);

    int getCapacity() const { return _buffer.capacity; }
    int getCount() const { return _buffer.count; }
    const V3F_V4F* getVertices() const { return _buffer.vertices; }

    // Forgets the GL names of a lost context (without deleting them) and makes new ones.
    void reloadGLObjects();

private:
    void init();
    void makeGLObjects();

    GLuint _vao = 0;
    GLuint _vbo = 0;
    struct {
        int capacity = 0;
        int count = 0;
        V3F_V4F* vertices = nullptr;
    } _buffer;
    BlendFunc _blendFunc = BlendFunc::DISABLE;
    CustomCommand _customCommand;
    GLProgram* _program = nullptr;
    // The renderer of the last draw, whose counters the command adds to.
    Renderer* _renderer = nullptr;
    bool _dirty = true;
    int _debugMode = kDefaultDebugMode;
};

} // namespace engine
