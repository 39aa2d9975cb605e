// Particle quads: their memory and GL buffers, texture coordinates, the per-frame quad writing
// and the one quad command, and the hand-over of the quads to and from a batch node.
//
// Sections: [CREATION] [MEMORY AND BUFFERS] [TEXTURE] [QUADS AND DRAWING] [CAPACITY AND BATCHING]
#include "scene/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/SpriteFrame.h"
#include "scene/particles/ParticleBatchNode.h"

namespace engine {

namespace {

constexpr float kParticleQuadDegreesToRadians = 0.017453292f;

// Particles are turned into quads in chunks: one pass per attribute fills a small array on the
// stack, and a last pass writes the quads. The passes run over whole blocks of the particle
// arrays (ParticleData::blockCount of the particles they are given), which the compiler turns into
// vector code; the chunk arrays have room for them. The passes that vectorise stay out of line:
// only as functions of their own are their restrict-qualified arrays known not to overlap.
constexpr int kParticleQuadChunk = 256;
static_assert(kParticleQuadChunk % ParticleData::kBlock == 0, "chunks start on a block");

// Colours may run past 0 and 1, as the steps are not clamped: they saturate instead of wrapping
// around. The clamp works on the bits (positive floats order as integers, negative ones have the
// sign bit) so that it stays defined for infinities and NaN and still vectorises.
inline uint8_t particleQuadColorByte(float value)
{
    constexpr int32_t kOneBits = 0x3F800000;
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits = bits < 0 ? 0 : (bits > kOneBits ? kOneBits : bits);
    float clamped;
    std::memcpy(&clamped, &bits, sizeof(clamped));
    return static_cast<uint8_t>(static_cast<int>(clamped * 255.0f));
}

[[gnu::noinline]] void particleQuadBytes(const float* __restrict channel, uint8_t* __restrict out, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i)
        out[i] = particleQuadColorByte(channel[i]);
}

[[gnu::noinline]] void particleQuadPremultipliedBytes(const float* __restrict channel,
                                                      const float* __restrict alpha, uint8_t* __restrict out,
                                                      int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i)
        out[i] = particleQuadColorByte(channel[i] * alpha[i]);
}

// Centres in the space the quads are drawn in, by position type: grouped particles sit at their
// offset; relative ones stay where they were emitted in the parent's space; free ones where they
// were emitted in world space, brought into the node's space.
[[gnu::noinline]] void particleQuadCentresGrouped(const float* __restrict posX, const float* __restrict posY,
                                                  float ox, float oy, float* __restrict x,
                                                  float* __restrict y, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i) {
        x[i] = ox + posX[i];
        y[i] = oy + posY[i];
    }
}

[[gnu::noinline]] void particleQuadCentresRelative(const float* __restrict posX, const float* __restrict posY,
                                                   const float* __restrict startX,
                                                   const float* __restrict startY, float ox, float oy,
                                                   float cx, float cy, float* __restrict x,
                                                   float* __restrict y, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i) {
        x[i] = ox + posX[i] - (cx - startX[i]);
        y[i] = oy + posY[i] - (cy - startY[i]);
    }
}

[[gnu::noinline]] void particleQuadCentresFree(const float* __restrict posX, const float* __restrict posY,
                                               const float* __restrict startX, const float* __restrict startY,
                                               const float* m, float ox, float oy, float cx, float cy,
                                               float* __restrict x, float* __restrict y, int n)
{
    const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m12 = m[12], m13 = m[13];
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i) {
        const float sx = m0 * startX[i] + m4 * startY[i] + m12;
        const float sy = m1 * startX[i] + m5 * startY[i] + m13;
        x[i] = posX[i] - ((cx - sx) - ox);
        y[i] = posY[i] - ((cy - sy) - oy);
    }
}

// Half the side turned by the rotation: k = h cos(theta), m = h sin(theta). Sine and cosine come
// from a reduction to [-pi/4, pi/4] around the nearest multiple of pi/2 and the usual minimax
// polynomials, in plain arithmetic that vectorises (a libm call per particle would cost more than
// all the rest of the quad); both are within a few units in the last place of the library's.
// The reduction is exact while the multiple stays below 2^16, so larger angles (and infinities)
// take the library's functions afterwards.
constexpr float kParticleQuadExactAngle = 1.0e5f;

[[gnu::noinline]] void particleQuadCorners(const float* __restrict size, const float* __restrict rotation,
                                           float* __restrict k, float* __restrict m, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i) {
        const float h = size[i] * 0.5f;
        const float x = rotation[i] * kParticleQuadDegreesToRadians;
        // Adding and taking away 1.5 * 2^23 rounds to the nearest whole number.
        const float q = (x * 0.636619772f + 12582912.0f) - 12582912.0f;
        float r = x - q * 1.5703125f;
        r -= q * 4.837512969970703125e-4f;
        r -= q * 7.54978995489188216e-8f;
        const float r2 = r * r;
        const float s = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
        const float c =
            1.0f - 0.5f * r2 +
            r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
        // The quadrant as t = q - 4 round(q / 4), one of -2 .. 2: odd quadrants swap sine and
        // cosine (signed by t), even ones keep them (negated for t = +-2).
        const float t = q - 4.0f * ((q * 0.25f + 12582912.0f) - 12582912.0f);
        const float t2 = t * t;
        const float swap = t2 * (4.0f - t2) * (1.0f / 3.0f);
        const float keep = (1.0f - swap) * (1.0f - 0.5f * t2);
        const float sine = swap * t * c + keep * s;
        const float cosine = keep * c - swap * t * s;
        k[i] = h * cosine;
        m[i] = h * sine;
    }
    for (int i = 0; i < n; ++i) {
        const float x = rotation[i] * kParticleQuadDegreesToRadians;
        if (std::fabs(x) > kParticleQuadExactAngle) {
            const float h = size[i] * 0.5f;
            k[i] = h * std::cos(x);
            m[i] = h * std::sin(x);
        }
    }
}

} // namespace

// ---- [CREATION] ---------------------------------------------------------------------------------

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad::~ParticleSystemQuad()
{
    if (!_batchNode) {
        freeMemory();
        deleteBuffers();
    }
}

ParticleSystemQuad* ParticleSystemQuad::create()
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseOrDelete(system, system && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& filename)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseOrDelete(system, system && system->initWithFile(filename));
}

ParticleSystemQuad* ParticleSystemQuad::create(ValueMap& dictionary)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseOrDelete(system, system && system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseOrDelete(system, system && system->initWithTotalParticles(numberOfParticles));
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles)
{
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    // Inside a batch node the quads are the batch node's.
    if (!_batchNode) {
        if (!allocMemory())
            return false;
        initIndices();
        setupBuffers();
    }
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

std::string ParticleSystemQuad::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag,
                  _totalParticles);
    return text;
}

// ---- [MEMORY AND BUFFERS] -----------------------------------------------------------------------

bool ParticleSystemQuad::allocMemory()
{
    freeMemory();
    if (_allocatedParticles <= 0)
        return true;
    const auto slots = static_cast<size_t>(_allocatedParticles);
    _quads = static_cast<VertexQuad*>(std::malloc(slots * sizeof(VertexQuad)));
    _indices = static_cast<GLushort*>(std::malloc(slots * 6 * sizeof(GLushort)));
    if (!_quads || !_indices) {
        log("ParticleSystemQuad: no memory for the quads of %d particles", _allocatedParticles);
        freeMemory();
        return false;
    }
    std::memset(static_cast<void*>(_quads), 0, slots * sizeof(VertexQuad));
    std::memset(_indices, 0, slots * 6 * sizeof(GLushort));
    return true;
}

void ParticleSystemQuad::freeMemory()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

void ParticleSystemQuad::initIndices()
{
    if (!_indices)
        return;
    for (int i = 0; i < _allocatedParticles; ++i) {
        const auto first = static_cast<GLushort>(i * 4);
        GLushort* slot = _indices + i * 6;
        slot[0] = first;
        slot[1] = static_cast<GLushort>(first + 1);
        slot[2] = static_cast<GLushort>(first + 2);
        slot[3] = static_cast<GLushort>(first + 3);
        slot[4] = static_cast<GLushort>(first + 2);
        slot[5] = static_cast<GLushort>(first + 1);
    }
}

void ParticleSystemQuad::deleteBuffers()
{
    if (_buffersVBO[0] || _buffersVBO[1])
        glDeleteBuffers(2, _buffersVBO);
    _buffersVBO[0] = 0;
    _buffersVBO[1] = 0;
    if (_VAOname) {
        GL::deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
        _VAOname = 0;
    }
}

void ParticleSystemQuad::setupBuffers()
{
    if (GL::vertexArrayObjectsAvailable())
        setupVBOandVAO();
    else
        setupVBO();
}

void ParticleSystemQuad::setupVBOandVAO()
{
    deleteBuffers();
    GL::bindVAO(0);
    GL::genVertexArrays(1, &_VAOname);
    if (!_VAOname) {
        setupVBO();
        return;
    }
    GL::bindVAO(_VAOname);
    glGenBuffers(2, _buffersVBO);

    const auto stride = static_cast<GLsizei>(sizeof(PosColorTexVertex));
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexQuad) * _totalParticles), _quads,
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(PosColorTexVertex, vertices)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(PosColorTexVertex, colors)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(PosColorTexVertex, texCoords)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * _totalParticles),
                 _indices, GL_STATIC_DRAW);

    // The element buffer binding belongs to the vertex array: unbind the array first.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::setupVBO()
{
    deleteBuffers();
    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexQuad) * _totalParticles), _quads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * _totalParticles),
                 _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::listenRendererRecreated(EventCustom*)
{
    // The old names died with the old context: forget them rather than delete someone else's.
    _buffersVBO[0] = 0;
    _buffersVBO[1] = 0;
    if (GL::vertexArrayObjectsAvailable())
        _VAOname = 0;
    if (!_batchNode)
        setupBuffers();
}

void ParticleSystemQuad::postStep()
{
    if (!_buffersVBO[0] || !_quads)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(VertexQuad) * _totalParticles),
                    _quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// ---- [TEXTURE] ----------------------------------------------------------------------------------

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    setTextureWithRect(texture, Rect(0.0f, 0.0f, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    if (!_texture || !texture || texture->getName() != _texture->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return;
    Texture2D* texture = spriteFrame->getTexture();
    if (_texture && texture && texture->getName() == _texture->getName())
        return;
    setTexture(texture);
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    const float scale = FrameServices::getContentScaleFactor();
    const float x = pointRect.origin.x * scale;
    const float y = pointRect.origin.y * scale;
    const float w = pointRect.size.width * scale;
    const float h = pointRect.size.height * scale;

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    if (wide > 0.0f && high > 0.0f) {
        left = x / wide;
        right = left + w / wide;
        top = y / high;
        bottom = top + h / high;
    }

    VertexQuad* quads = nullptr;
    int count = _totalParticles;
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        if (atlas && atlas->getQuads() && _atlasIndex >= 0) {
            quads = atlas->getQuads() + _atlasIndex;
            count = std::min<ssize_t>(count, atlas->getCapacity() - _atlasIndex);
        }
    } else {
        quads = _quads;
        count = std::min(count, _allocatedParticles);
    }
    if (!quads)
        return;
    for (int i = 0; i < count; ++i) {
        VertexQuad& quad = quads[i];
        quad.tl.texCoords = {left, top};
        quad.bl.texCoords = {left, bottom};
        quad.tr.texCoords = {right, top};
        quad.br.texCoords = {right, bottom};
    }
}

// ---- [QUADS AND DRAWING] ------------------------------------------------------------------------

void ParticleSystemQuad::updateParticleQuads()
{
    if (_particleCount <= 0)
        return;

    VertexQuad* quads = nullptr;
    Vec2 offset;
    int count = _particleCount;
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        if (!atlas || !atlas->getQuads() || _atlasIndex < 0)
            return;
        quads = atlas->getQuads() + _atlasIndex;
        // Never past the atlas, whatever the ranges say.
        count = static_cast<int>(std::min<ssize_t>(count, atlas->getCapacity() - _atlasIndex));
        offset = _position;
    } else {
        quads = _quads;
        count = std::min(count, _allocatedParticles);
    }
    if (!quads || count <= 0)
        return;

    const ParticleData& d = _particleData;
    const Vec2 current = emissionReferencePoint();
    // For free particles: where the current reference point lies in the node's space.
    Mat4 worldToNode;
    Vec2 reference;
    if (_positionType == PositionType::free) {
        worldToNode = getWorldToNodeTransform();
        const float* m = worldToNode.m;
        reference.x = m[0] * current.x + m[4] * current.y + m[12];
        reference.y = m[1] * current.x + m[5] * current.y + m[13];
    }

    float x[kParticleQuadChunk];
    float y[kParticleQuadChunk];
    float k[kParticleQuadChunk];
    float m[kParticleQuadChunk];
    uint8_t r[kParticleQuadChunk];
    uint8_t g[kParticleQuadChunk];
    uint8_t b[kParticleQuadChunk];
    uint8_t a[kParticleQuadChunk];
    for (int first = 0; first < count; first += kParticleQuadChunk) {
        const int n = std::min(kParticleQuadChunk, count - first);
        switch (_positionType) {
        case PositionType::relative:
            particleQuadCentresRelative(d.posX + first, d.posY + first, d.startPosX + first,
                                        d.startPosY + first, offset.x, offset.y, current.x, current.y, x, y,
                                        n);
            break;
        case PositionType::free:
            particleQuadCentresFree(d.posX + first, d.posY + first, d.startPosX + first, d.startPosY + first,
                                    worldToNode.m, offset.x, offset.y, reference.x, reference.y, x, y, n);
            break;
        case PositionType::grouped:
        default:
            particleQuadCentresGrouped(d.posX + first, d.posY + first, offset.x, offset.y, x, y, n);
            break;
        }
        if (_opacityModifyRGB) {
            particleQuadPremultipliedBytes(d.colorR + first, d.colorA + first, r, n);
            particleQuadPremultipliedBytes(d.colorG + first, d.colorA + first, g, n);
            particleQuadPremultipliedBytes(d.colorB + first, d.colorA + first, b, n);
        } else {
            particleQuadBytes(d.colorR + first, r, n);
            particleQuadBytes(d.colorG + first, g, n);
            particleQuadBytes(d.colorB + first, b, n);
        }
        particleQuadBytes(d.colorA + first, a, n);
        particleQuadCorners(d.size + first, d.rotation + first, k, m, n);

        VertexQuad* chunk = quads + first;
        for (int i = 0; i < n; ++i) {
            VertexQuad& quad = chunk[i];
            quad.bl.vertices.x = x[i] - k[i] - m[i];
            quad.bl.vertices.y = y[i] - k[i] + m[i];
            quad.br.vertices.x = x[i] + k[i] - m[i];
            quad.br.vertices.y = y[i] - k[i] - m[i];
            quad.tl.vertices.x = x[i] - k[i] + m[i];
            quad.tl.vertices.y = y[i] + k[i] + m[i];
            quad.tr.vertices.x = x[i] + k[i] + m[i];
            quad.tr.vertices.y = y[i] + k[i] - m[i];
            const Color4B color(r[i], g[i], b[i], a[i]);
            quad.bl.colors = color;
            quad.br.colors = color;
            quad.tl.colors = color;
            quad.tr.colors = color;
        }
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Inside a batch node the batch node draws; no live particle, no command.
    if (_particleCount <= 0 || !_quads || _batchNode || !renderer)
        return;
    _quadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, getGLProgramState(), _blendFunc,
                      _quads, std::min(_particleCount, _allocatedParticles), transform, flags);
    renderer->addCommand(&_quadCommand);
}

// ---- [CAPACITY AND BATCHING] --------------------------------------------------------------------

void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    ENGINE_FAIL_IF(totalParticles < 0, , "ParticleSystemQuad: a capacity of %d particles is ignored",
                   totalParticles);
    if (totalParticles > kMaxTotalParticles) {
        log("ParticleSystemQuad: a capacity of %d particles is capped to %d", totalParticles,
            kMaxTotalParticles);
        totalParticles = kMaxTotalParticles;
    }
    const int oldTotal = _totalParticles;

    if (totalParticles > _allocatedParticles) {
        // Everything new is allocated before anything old goes: out of memory, the system stays
        // as it was.
        ParticleData fresh;
        const auto slots = static_cast<size_t>(totalParticles);
        VertexQuad* quads = nullptr;
        GLushort* indices = nullptr;
        bool allocated = fresh.init(totalParticles);
        if (allocated && !_batchNode) {
            quads = static_cast<VertexQuad*>(std::malloc(slots * sizeof(VertexQuad)));
            indices = static_cast<GLushort*>(std::malloc(slots * 6 * sizeof(GLushort)));
            allocated = quads && indices;
        }
        if (!allocated) {
            std::free(quads);
            std::free(indices);
            log("ParticleSystemQuad: no memory for %d particles; the capacity stays %d", totalParticles,
                _totalParticles);
            return;
        }
        _particleData.swap(fresh);
        // The new arrays hold no particle yet.
        _particleCount = 0;
        _allocatedParticles = totalParticles;
        _totalParticles = totalParticles;
        for (int i = 0; i < totalParticles; ++i)
            _particleData.quadIndex[i] = static_cast<unsigned int>(i);
        if (!_batchNode) {
            freeMemory();
            _quads = quads;
            _indices = indices;
            std::memset(static_cast<void*>(_quads), 0, slots * sizeof(VertexQuad));
            initIndices();
            setupBuffers();
        } else {
            _batchNode->resizeSystemQuads(this, oldTotal);
        }
        if (_texture) {
            const Size size = _texture->getContentSize();
            initTexCoordsWithRect(Rect(0.0f, 0.0f, size.width, size.height));
        }
    } else {
        _totalParticles = totalParticles;
        // The batch node keeps the ranges of its children contiguous.
        if (_batchNode && totalParticles != oldTotal)
            _batchNode->resizeSystemQuads(this, oldTotal);
    }
    _emissionRate = static_cast<float>(_totalParticles) / _life;
    resetSystem();
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode)
{
    if (_batchNode == batchNode)
        return;
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);

    if (batchNode && !oldBatch) {
        // The quads move into the batch node's atlas.
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas && atlas->getQuads() && _quads && _atlasIndex >= 0) {
            const ssize_t room = std::max<ssize_t>(0, atlas->getCapacity() - _atlasIndex);
            const ssize_t count = std::min<ssize_t>({_totalParticles, _allocatedParticles, room});
            if (count > 0)
                std::memcpy(static_cast<void*>(atlas->getQuads() + _atlasIndex), _quads,
                            static_cast<size_t>(count) * sizeof(VertexQuad));
        }
        freeMemory();
        deleteBuffers();
    } else if (!batchNode) {
        // Back to quads of its own, with the texture it was drawn with.
        allocMemory();
        initIndices();
        setTexture(oldBatch ? oldBatch->getTexture() : nullptr);
        setupBuffers();
    }
}

} // namespace engine
