// DrawPrimitives: the shared flat-colour program and the immediate draw calls.
#include "scene/DrawPrimitives.h"

#include <GLES2/gl2.h>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Types.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"

namespace engine {
namespace DrawPrimitives {

namespace {

// State shared by the drawing calls and setters. The locations are valid only while `shader` is
// held, whereas the colour and point size survive `free`.
struct PrimitivesState {
    bool initialized = false;
    RefPtr<GLProgram> shader;
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

// Never destroyed, so that nothing frees the program at exit, after the renderer may have gone.
PrimitivesState& primitivesState()
{
    static auto* state = new PrimitivesState();
    return *state;
}

// The common set-up of every call; false when there is no program to draw with.
bool primitivesBegin()
{
    // Runs on every call, so drawing after `free` picks the program up again.
    lazyInit();
    PrimitivesState& state = primitivesState();
    if (!state.shader)
        return false;
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
    state.shader->use();
    state.shader->setUniformsForBuiltins();
    // Sent on every draw, so a colour set between two calls affects only the later one. The four
    // floats are read starting at `r`.
    state.shader->setUniformLocationWith4fv(state.colorLocation, &state.color.r, 1);
    // With no buffer bound, GL takes the pointer given to `glVertexAttribPointer` as client
    // memory; with one bound, it would be read as an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Adds one draw call to the renderer's statistics. Without a current host or renderer the shape is
// still drawn, just not counted.
void primitivesCount(int vertices)
{
    SceneHost* host = SceneHost::current();
    if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertices);
    }
}

} // namespace

void lazyInit()
{
    PrimitivesState& state = primitivesState();
    if (state.initialized)
        return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    state.shader = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR) : nullptr;
    // `initialized` stays false here, so a missing cache or program is looked up again at the next
    // draw.
    if (!state.shader)
        return;
    state.colorLocation = state.shader->getUniformLocation("u_color");
    state.pointSizeLocation = state.shader->getUniformLocation("u_pointSize");
    state.initialized = true;
}

void free()
{
    PrimitivesState& state = primitivesState();
    state.shader = nullptr;
    state.initialized = false;
}

void setDrawColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    primitivesState().color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setPointSize(float pointSize)
{
    // Scaled when set, not when drawn: size 4 at a factor of 2 stores 8, and a later change of
    // factor leaves that 8 alone. The initial 1.0 is unscaled.
    primitivesState().pointSize = pointSize * FrameServices::getContentScaleFactor();
}

void drawPoint(const Vec2& point)
{
    if (!primitivesBegin())
        return;
    PrimitivesState& state = primitivesState();
    // Must follow `primitivesBegin`, because a GL uniform goes to the program in use.
    state.shader->setUniformLocationWith1f(state.pointSizeLocation, state.pointSize);
    // A local array is enough, since `glDrawArrays` reads client memory before it returns.
    const GLfloat vertex[2] = {point.x, point.y};
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertex);
    glDrawArrays(GL_POINTS, 0, 1);
    primitivesCount(1);
}

void drawLine(const Vec2& origin, const Vec2& destination)
{
    if (!primitivesBegin())
        return;
    const GLfloat vertices[4] = {origin.x, origin.y, destination.x, destination.y};
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(GL_LINES, 0, 2);
    primitivesCount(2);
}

void drawPoly(const Vec2* vertices, unsigned int numOfVertices, bool closePolygon)
{
    // Empty input returns before any GL state is touched.
    if (!vertices || numOfVertices == 0 || !primitivesBegin())
        return;
    // Vec2 is two packed floats, so the caller's array is the attribute array.
    static_assert(sizeof(Vec2) == 2 * sizeof(GLfloat), "points are read as packed float pairs");
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    // Four points give four segments as a loop, three as a strip; both count as four vertices.
    glDrawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, 0, static_cast<GLsizei>(numOfVertices));
    primitivesCount(static_cast<int>(numOfVertices));
}

} // namespace DrawPrimitives
} // namespace engine
