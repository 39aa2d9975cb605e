// The moving-sprites workload shared by the sprite benchmarks, and its baseline: a minimal
// hand-written GL ES 2.0 loop that writes every quad into one client array, uploads it into one
// buffer and draws it in one call. The loop's parts (random numbers, program, quad indices,
// vertex layout) serve the other hand-written loops too, and MovingSpritesNodes is the workload
// as engine sprites. Header-only, so any benchmark program can take it in.
//
// The workload: an 800 x 600 view cleared to 0x1099bb; one 26 x 37 RGBA texture with binary alpha
// made here; N sprites anchored at their bottom centre, started at random positions with velocity
// x in [0, 10) and y in [-5, 5); each frame x += vx, y += vy, vy += 0.5, bouncing off the edges and
// the bottom; random numbers from a seeded mulberry32 generator; linear filtering, premultiplied
// alpha; glFinish ends each counted frame.
#pragma once

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/math/Mat4.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderTypes.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace bench {

constexpr float kMovingSpritesViewW = 800.0f;
constexpr float kMovingSpritesViewH = 600.0f;
constexpr int kMovingSpritesTexW = 26;
constexpr int kMovingSpritesTexH = 37;

inline void clearMovingSpritesView()
{
    glClearColor(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

struct Mulberry32 {
    uint32_t state;
    float next()
    {
        uint32_t t = (state += 0x6D2B79F5u);
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return static_cast<float>((t ^ (t >> 14)) >> 8) / 16777216.0f;
    }
    // In [-1, 1).
    float plusMinus() { return next() * 2.0f - 1.0f; }
};

// Positions in y-down view coordinates, as the workload is defined; drawing flips them.
struct MovingSprites {
    std::vector<float> x, y, vx, vy;
    Mulberry32 random{20240607u};

    explicit MovingSprites(int count)
    {
        for (int i = 0; i < count; ++i) {
            x.push_back(random.next() * kMovingSpritesViewW);
            y.push_back(random.next() * kMovingSpritesViewH);
            vx.push_back(random.next() * 10.0f);
            vy.push_back(random.next() * 10.0f - 5.0f);
        }
    }

    void step()
    {
        const size_t n = x.size();
        for (size_t i = 0; i < n; ++i) {
            x[i] += vx[i];
            y[i] += vy[i];
            vy[i] += 0.5f;
            if (x[i] > kMovingSpritesViewW) {
                vx[i] = -vx[i];
                x[i] = kMovingSpritesViewW;
            } else if (x[i] < 0.0f) {
                vx[i] = -vx[i];
                x[i] = 0.0f;
            }
            if (y[i] > kMovingSpritesViewH) {
                vy[i] *= -0.85f;
                y[i] = kMovingSpritesViewH;
                if (random.next() > 0.5f)
                    vy[i] -= random.next() * 6.0f;
            } else if (y[i] < 0.0f) {
                vy[i] = 0.0f;
                y[i] = 0.0f;
            }
        }
    }
};

// The workload as engine sprites, children of `parent` (premultiplied blending, anchored at the
// bottom centre) and placed at the motion's start; place() moves them to where the motion is.
struct MovingSpritesNodes {
    MovingSprites motion;
    std::vector<engine::Sprite*> sprites;

    MovingSpritesNodes(int count, engine::Node* parent, engine::Texture2D* texture) : motion(count)
    {
        sprites.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
        place();
    }

    void place()
    {
        const size_t n = sprites.size();
        for (size_t i = 0; i < n; ++i)
            sprites[i]->setPosition(motion.x[i], kMovingSpritesViewH - motion.y[i]);
    }
};

// A lozenge of two colours on a transparent ground: alpha is 0 or 255, colours premultiplied.
inline std::vector<uint8_t> movingSpritesPixels()
{
    std::vector<uint8_t> pixels(kMovingSpritesTexW * kMovingSpritesTexH * 4, 0);
    for (int row = 0; row < kMovingSpritesTexH; ++row) {
        for (int col = 0; col < kMovingSpritesTexW; ++col) {
            const float dx = (col + 0.5f) / kMovingSpritesTexW - 0.5f;
            const float dy = (row + 0.5f) / kMovingSpritesTexH - 0.5f;
            if (std::abs(dx) + std::abs(dy) > 0.5f)
                continue;
            uint8_t* p = &pixels[(row * kMovingSpritesTexW + col) * 4];
            p[0] = row < kMovingSpritesTexH / 2 ? 255 : 40;
            p[1] = 200;
            p[2] = static_cast<uint8_t>(col * 9);
            p[3] = 255;
        }
    }
    return pixels;
}

// The engine's sprite shader text with its own uniform names: the same work per vertex and per
// pixel.
inline const char* movingSpritesLoopVertexShader()
{
    return R"(precision highp float;
uniform mat4 u_projection;
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_projection * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";
}

inline const char* movingSpritesLoopFragmentShader()
{
    return R"(precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";
}

// A hand-written loop's program: the shaders above, attributes 0 (position), 1 (colour) and 2
// (texture coordinates) as in PosColorTexVertex.
struct SpriteLoopProgram {
    GLuint program = 0;
    GLint projection = -1;
    GLint sampler = -1;
};

inline GLuint compileSpriteLoopShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// False when the program does not build; a program made but not linked is left in `out`.
inline bool buildSpriteLoopProgram(SpriteLoopProgram& out)
{
    const GLuint vert = compileSpriteLoopShader(GL_VERTEX_SHADER, movingSpritesLoopVertexShader());
    const GLuint frag = compileSpriteLoopShader(GL_FRAGMENT_SHADER, movingSpritesLoopFragmentShader());
    if (!vert || !frag)
        return false;
    out.program = glCreateProgram();
    glAttachShader(out.program, vert);
    glAttachShader(out.program, frag);
    glBindAttribLocation(out.program, 0, "a_position");
    glBindAttribLocation(out.program, 1, "a_color");
    glBindAttribLocation(out.program, 2, "a_texCoord");
    glLinkProgram(out.program);
    glDeleteShader(vert);
    glDeleteShader(frag);
    GLint linked = 0;
    glGetProgramiv(out.program, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    out.projection = glGetUniformLocation(out.program, "u_projection");
    out.sampler = glGetUniformLocation(out.program, "u_texture");
    return true;
}

// The 32-bit indices of `quads` quads of four vertices each, drawn as the triangles (0, 1, 2) and
// (3, 2, 1).
inline std::vector<GLuint> spriteLoopQuadIndices(GLuint quads)
{
    std::vector<GLuint> indices(static_cast<size_t>(quads) * 6);
    for (GLuint q = 0; q < quads; ++q) {
        const GLuint quad[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3, 4 * q + 2, 4 * q + 1};
        std::memcpy(&indices[q * 6], quad, sizeof(quad));
    }
    return indices;
}

// Attributes 0 to 2 read PosColorTexVertex from the bound array buffer.
inline void pointSpriteLoopAttributes()
{
    const auto stride = static_cast<GLsizei>(sizeof(engine::PosColorTexVertex));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const GLvoid*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(16));
}

// The hand-written loop: its own program, one vertex buffer, one 32-bit index buffer, one draw.
class MovingSpritesLoop {
public:
    MovingSprites motion;

    explicit MovingSpritesLoop(int count) : motion(count), _vertices(static_cast<size_t>(count) * 4) {}
    ~MovingSpritesLoop()
    {
        if (_buffers[0] || _buffers[1])
            glDeleteBuffers(2, _buffers);
        if (_program.program)
            glDeleteProgram(_program.program);
    }
    MovingSpritesLoop(const MovingSpritesLoop&) = delete;
    MovingSpritesLoop& operator=(const MovingSpritesLoop&) = delete;

    // Needs GL_OES_element_index_uint. False when the program does not build.
    bool setUp(GLuint texture)
    {
        _texture = texture;
        const engine::Color4B white(255, 255, 255, 255);
        for (size_t i = 0; i < _vertices.size(); i += 4) {
            _vertices[i] = {engine::Vec3(), white, {0.0f, 0.0f}};
            _vertices[i + 1] = {engine::Vec3(), white, {0.0f, 1.0f}};
            _vertices[i + 2] = {engine::Vec3(), white, {1.0f, 0.0f}};
            _vertices[i + 3] = {engine::Vec3(), white, {1.0f, 1.0f}};
        }
        const std::vector<GLuint> indices = spriteLoopQuadIndices(static_cast<GLuint>(motion.x.size()));
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        if (!buildSpriteLoopProgram(_program))
            return false;
        engine::Mat4::createOrthographicOffCenter(0.0f, kMovingSpritesViewW, 0.0f, kMovingSpritesViewH,
                                                  -1024.0f, 1024.0f, &_projection);
        return true;
    }

    // Sets every binding the loop draws with, behind the engine's state cache.
    void bindState()
    {
        engine::GL::bindVAO(0);
        glViewport(0, 0, static_cast<GLsizei>(kMovingSpritesViewW),
                   static_cast<GLsizei>(kMovingSpritesViewH));
        glUseProgram(_program.program);
        glUniformMatrix4fv(_program.projection, 1, GL_FALSE, _projection.m);
        glUniform1i(_program.sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        pointSpriteLoopAttributes();
    }

    void fill()
    {
        const float hw = kMovingSpritesTexW / 2.0f;
        const float h = static_cast<float>(kMovingSpritesTexH);
        const size_t n = motion.x.size();
        for (size_t i = 0; i < n; ++i) {
            const float left = motion.x[i] - hw;
            const float right = motion.x[i] + hw;
            const float bottom = kMovingSpritesViewH - motion.y[i];
            engine::PosColorTexVertex* v = &_vertices[i * 4];
            v[0].vertices.set(left, bottom + h, 0.0f);
            v[1].vertices.set(left, bottom, 0.0f);
            v[2].vertices.set(right, bottom + h, 0.0f);
            v[3].vertices.set(right, bottom, 0.0f);
        }
    }

    void fillAndDraw()
    {
        fill();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(_vertices[0])),
                     _vertices.data(), GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(motion.x.size() * 6), GL_UNSIGNED_INT, nullptr);
    }

private:
    std::vector<engine::PosColorTexVertex> _vertices;
    GLuint _buffers[2] = {0, 0};
    GLuint _texture = 0;
    SpriteLoopProgram _program;
    engine::Mat4 _projection;
};

} // namespace bench
