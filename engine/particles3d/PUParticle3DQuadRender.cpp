// The vertex-array renders: the mesh batches they draw through, the entity render's shape drawing,
// and the billboard quad render with its atlas cells.
#include "particles3d/PUParticle3DQuadRender.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "3d/Scene3DServices.h"
#include "foundation/base/Configuration.h"
#include "foundation/math/Mat4.h"
#include "particles3d/PUParticleSystem3D.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexIndexBuffer.h"
#include "scene/Camera.h"

namespace engine {

namespace {

// Each frame the quad render writes four vertices and six indices per live particle into its
// arrays and hands them to drawShapes, which passes them to PUMeshBatches::draw. That uploads them
// in one run, or in several when 16-bit indices are in use, and queues one mesh command per run.
// The batches keep buffers and commands between frames and rebuild them when a draw needs more
// room or another index width. initRender has to come first, since it makes the program state
// without which draw returns at once.
bool gForce16BitIndices = false;

// Vertices one 16-bit index can reach.
constexpr size_t kMaxNarrowVertices = 65536;

// Flag of a mesh command drawn among the 3D commands.
constexpr uint32_t kDrawAs3D = 8;

// Gives null when memory runs out, which prepare checks. The caller owns the command; freeBuffers
// deletes it once it is in a batch.
MeshCommand* newMeshCommand()
{
    auto* command = new (std::nothrow) MeshCommand();
    if (command) {
        command->setTransparent(true);
        command->setSkipBatching(true);
    }
    return command;
}

Vec3 normalized(const Vec3& v)
{
    // Vec3::normalize works in place, so a copy is turned to unit length and the argument keeps
    // its value.
    Vec3 copy = v;
    copy.normalize();
    return copy;
}

Vec3 crossOf(const Vec3& a, const Vec3& b)
{
    Vec3 c;
    Vec3::cross(a, b, &c);
    return c;
}

} // namespace

Vec4 clampedColour(const Vec4& colour)
{
    // NaN fails v > 0 and so falls to 0. For example (1.5, -0.2, NaN, 0.5) becomes (1, 0, 0, 0.5).
    auto unit = [](float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; };
    return Vec4(unit(colour.x), unit(colour.y), unit(colour.z), unit(colour.w));
}

bool particleRenderUses32BitIndices()
{
    // Asked afresh for each draw, so a change of the flag takes effect at the next one, where
    // prepare sees the other index width and makes the buffers again.
    return !gForce16BitIndices &&
           Configuration::getInstance()->checkForGLExtension("GL_OES_element_index_uint");
}

void forceParticleRender16BitIndices(bool force)
{
    gForce16BitIndices = force;
}

// ---- [mesh batches] -----------------------------------------------------------------------------

GLProgramState* createParticleProgramState(bool textured)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
        textured ? GLProgram::SHADER_3D_PARTICLE_TEXTURE : GLProgram::SHADER_3D_PARTICLE_COLOR);
    // A missing program is passed on as a null state, and PUMeshBatches::draw skips its work when
    // it gets one.
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    if (!state)
        return nullptr;
    // The attributes are interleaved: position at byte 0, uv at 12, colour at 20, and 36 bytes
    // from one vertex to the next. A change to PURenderVertex has to be matched here.
    const auto stride = static_cast<GLsizei>(sizeof(PURenderVertex));
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(offsetof(PURenderVertex, position)));
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(offsetof(PURenderVertex, uv)));
    state->setVertexAttribPointer("a_color", 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<GLvoid*>(offsetof(PURenderVertex, color)));
    return state;
}

void PUMeshBatches::freeBuffers()
{
    // The commands are plain owned pointers and need the delete; the buffers are released by their
    // RefPtr when the list is cleared.
    for (Batch& batch : _batches)
        delete batch.command;
    _batches.clear();
    _batchVertices = _batchIndices = 0;
}

bool PUMeshBatches::prepare(size_t batches, size_t verticesPerBatch, size_t indicesPerBatch, bool wideIndices)
{
    // Spare room is fine for reuse, but the index width must match exactly, because an index
    // buffer is created for one type.
    if (batches <= _batches.size() && verticesPerBatch <= _batchVertices &&
        indicesPerBatch <= _batchIndices && wideIndices == _wideIndices)
        return true;
    // Sized once for the quota; made again only when more is alive than they hold.
    const size_t keepBatches = std::max(batches, _batches.size());
    // The old sizes are read before freeBuffers sets them to zero. Taking the larger value means
    // the buffers do not shrink: after room for 800 quads, a draw of 300 fits without a rebuild.
    const size_t vertices = std::max(verticesPerBatch, _batchVertices);
    const size_t indices = std::max(indicesPerBatch, _batchIndices);
    freeBuffers();
    for (size_t i = 0; i < keepBatches; ++i) {
        Batch batch;
        batch.vertexBuffer =
            VertexBuffer::create(static_cast<int>(sizeof(PURenderVertex)), static_cast<int>(vertices));
        batch.indexBuffer = IndexBuffer::create(wideIndices ? IndexBuffer::IndexType::INDEX_TYPE_UINT_32
                                                            : IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                static_cast<int>(indices));
        batch.command = newMeshCommand();
        // This batch is not in the list yet, so its command is deleted here and freeBuffers
        // handles the earlier ones. The object is left empty and the next draw tries again.
        if (!batch.vertexBuffer || !batch.indexBuffer || !batch.command) {
            delete batch.command;
            freeBuffers();
            return false;
        }
        _batches.push_back(std::move(batch));
    }
    _batchVertices = vertices;
    _batchIndices = indices;
    _wideIndices = wideIndices;
    return true;
}

void PUMeshBatches::draw(Renderer* renderer, const Mat4& transform, GLProgramState* programState,
                         RenderState::StateBlock* state, const BlendFunc& blend, unsigned int textureId,
                         const std::vector<PURenderVertex>& vertices, const std::vector<uint32_t>& indices,
                         size_t shapes, size_t verticesPerShape, size_t indicesPerShape, size_t bufferShapes)
{
    // Besides the empty cases, this keeps perBatch from becoming 0, which would divide by zero
    // below, and keeps the uploads inside both arrays. Longer arrays are allowed; the rest is
    // ignored.
    if (shapes == 0 || verticesPerShape == 0 || indicesPerShape == 0 || !programState || !state ||
        verticesPerShape > kMaxNarrowVertices || vertices.size() < shapes * verticesPerShape ||
        indices.size() < shapes * indicesPerShape)
        return;
    const bool wide = particleRenderUses32BitIndices();
    // 16-bit indices reach only so many vertices: without 32-bit ones the shapes go in runs.
    const size_t wanted = std::max(bufferShapes, shapes);
    // Runs hold whole shapes. With 4 vertices per quad a 16-bit run takes 65536 / 4 = 16384 quads,
    // so 20000 quads make two runs, of 16384 and 3616. With 32-bit indices perBatch is at least
    // shapes, which gives one run.
    const size_t perBatch = wide ? wanted : kMaxNarrowVertices / verticesPerShape;
    const size_t batches = (shapes + perBatch - 1) / perBatch;
    // Small systems stay small: a quota of 500 quads asks for 2000 vertices and 3000 indices, not
    // for all that a 16-bit run could reach.
    const size_t held = std::min(perBatch, wanted);
    if (!prepare(batches, held * verticesPerShape, held * indicesPerShape, wide))
        return;

    state->setBlendFunc(blend);
    for (size_t b = 0; b < batches; ++b) {
        const size_t first = b * perBatch;
        const size_t count = std::min(perBatch, shapes - first);
        const size_t vertexCount = count * verticesPerShape;
        const size_t indexCount = count * indicesPerShape;
        const size_t firstIndex = first * indicesPerShape;
        const auto base = static_cast<uint32_t>(first * verticesPerShape);
        Batch& batch = _batches[b];
        batch.vertexBuffer->updateVertices(&vertices[first * verticesPerShape], static_cast<int>(vertexCount),
                                           0);
        if (wide) {
            // The single wide run starts at vertex 0, so its indices need no shift.
            batch.indexBuffer->updateIndices(&indices[firstIndex], static_cast<int>(indexCount), 0);
        } else {
            _narrowIndices.resize(indexCount);
            // Each run's vertices start at 0 in their own buffer, so the base is taken off before
            // narrowing. In the second run of quads base is 65536 and index 65539 becomes 3.
            for (size_t i = 0; i < indexCount; ++i)
                _narrowIndices[i] = static_cast<uint16_t>(indices[firstIndex + i] - base);
            batch.indexBuffer->updateIndices(_narrowIndices.data(), static_cast<int>(indexCount), 0);
        }
        batch.command->init(0, textureId, programState, state, batch.vertexBuffer->getVBO(),
                            batch.indexBuffer->getVBO(), GL_TRIANGLES,
                            wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, static_cast<ssize_t>(indexCount),
                            transform, kDrawAs3D);
        // Set after init, so the queued command carries both flags whatever init does to them.
        batch.command->setTransparent(true);
        batch.command->setSkipBatching(true);
        programState->setUniformVec4("u_color", Vec4(1, 1, 1, 1));
        // The renderer gets a plain pointer while the batch keeps ownership, so the command has to
        // stay alive until it has been drawn.
        renderer->addCommand(batch.command);
    }
}

// ---- [entity render] ----------------------------------------------------------------------------

PUParticle3DEntityRender::PUParticle3DEntityRender()
{
    // initRender and setType use this block without a check, so it must exist before either runs.
    // The values are starting ones; initRender replaces the depth settings and turns culling on.
    meshStateBlock = RenderState::StateBlock::create();
    meshStateBlock->setCullFace(false);
    meshStateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    meshStateBlock->setDepthTest(false);
    meshStateBlock->setDepthWrite(false);
    meshStateBlock->setBlend(true);
}

PUParticle3DEntityRender::~PUParticle3DEntityRender()
{
    _draws.freeBuffers();
}

bool PUParticle3DEntityRender::initRender(const std::string& file)
{
    // reset passes texFile itself, in which case the string is assigned to itself and stays the
    // same.
    texFile = file;
    texture = nullptr;
    if (!texFile.empty())
        if (TextureCache* cache = directorTextureCache())
            texture = cache->addImage(texFile);
    // With no file name, no cache or no loaded image, texture is null and the colour-only program
    // is chosen, so the render still draws, with texture id 0.
    glProgramState = createParticleProgramState(texture != nullptr);
    // The commands' vertex arrays follow the program state: they are made again.
    _draws.freeBuffers();
    meshStateBlock->setDepthTest(depthTest);
    meshStateBlock->setDepthWrite(depthWrite);
    meshStateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    meshStateBlock->setCullFace(true);
    return true;
}

void PUParticle3DEntityRender::drawShapes(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system,
                                          size_t shapes, size_t verticesPerShape, size_t indicesPerShape)
{
    // Asking for the whole quota keeps the buffers from being remade as the number of particles
    // climbs. draw raises the figure to shapes when more are alive.
    const size_t quota = std::min<size_t>(system->getParticleQuota(), kMaxParticleRecordsPerSystem);
    _draws.draw(renderer, transform, glProgramState, meshStateBlock, system->getBlendFunc(),
                texture ? texture->getName() : 0, vertices, indices, shapes, verticesPerShape,
                indicesPerShape, quota);
}

// ---- [quad render] ------------------------------------------------------------------------------

PUParticle3DQuadRender* PUParticle3DQuadRender::create(const std::string& texFile)
{
    return createInitialised<PUParticle3DQuadRender>(
        [&](PUParticle3DQuadRender* render) { return render->initRender(texFile); });
}

PUParticle3DQuadRender* PUParticle3DQuadRender::clone()
{
    // The copy gets its own state block, program state and empty arrays from create; after that
    // just the settings are carried over.
    PUParticle3DQuadRender* copy = create(texFile);
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

void PUParticle3DQuadRender::copyAttributesTo(PUParticle3DQuadRender* render) const
{
    PURender::copyAttributesTo(render);
    // Goes through setType, not a plain assignment, so that the copy's own state block also gets
    // the culling that belongs to the type.
    render->setType(type);
    render->origin = origin;
    render->rotateType = rotateType;
    render->commonDirection = commonDirection;
    render->commonUpVector = commonUpVector;
    render->textureCoordsRows = textureCoordsRows;
    render->textureCoordsColumns = textureCoordsColumns;
    render->textureCoordsRowStep = textureCoordsRowStep;
    render->textureCoordsColStep = textureCoordsColStep;
}

void PUParticle3DQuadRender::setType(Type value)
{
    type = value;
    // Perpendicular quads do not turn to the camera and can be seen from behind, so both of their
    // sides are drawn.
    meshStateBlock->setCullFace(!(value == PERPENDICULAR_COMMON || value == PERPENDICULAR_SELF));
}

void PUParticle3DQuadRender::setTextureCoordsRows(unsigned short rows)
{
    if (rows == 0)
        return;
    textureCoordsRows = rows;
    // The float literal matters: 4 rows give 0.25, where an integer division would give 0.
    textureCoordsRowStep = 1.0f / rows;
}

void PUParticle3DQuadRender::setTextureCoordsColumns(unsigned short columns)
{
    if (columns == 0)
        return;
    textureCoordsColumns = columns;
    textureCoordsColStep = 1.0f / columns;
}

void PUParticle3DQuadRender::determineUVCoords(PUParticle3D* particle) const
{
    // With a single cell the particle keeps the texture corners it already has.
    if (textureCoordsRows <= 1 && textureCoordsColumns <= 1)
        return;
    const unsigned rows = std::max<unsigned>(textureCoordsRows, 1);
    const unsigned columns = std::max<unsigned>(textureCoordsColumns, 1);
    // Cells count from the left along the top row and then downwards, while v grows upwards, hence
    // rows - 1 - row. In a 4 by 4 atlas frame 5 is row 1, column 1, with corners (0.25, 0.5) and
    // (0.5, 0.75); frame 21 wraps to the same cell.
    const unsigned cell = particle->textureFrame % (rows * columns);
    const unsigned row = cell / columns;
    const unsigned column = cell - row * columns;
    particle->uvBottomLeft = Vec2(column * textureCoordsColStep, (rows - 1 - row) * textureCoordsRowStep);
    particle->uvTopRight = particle->uvBottomLeft + Vec2(textureCoordsColStep, textureCoordsRowStep);
}

void PUParticle3DQuadRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!visible || !system)
        return;
    const ParticleStore::List& active = system->getParticlePool().activeList();
    const size_t n = std::min<size_t>(active.size(), kMaxParticleRecordsPerSystem);
    if (n == 0)
        return;
    if (vertices.size() < 4 * n) {
        vertices.resize(4 * n);
        indices.resize(6 * n);
    }

    // The world axes serve when no camera is visiting. Otherwise the first three matrix columns
    // give the camera's right, up and backward; backward points towards the viewer.
    Vec3 right(1, 0, 0), up(0, 1, 0), backward(0, 0, 1);
    if (const Camera* camera = Camera::getVisitingCamera()) {
        const Mat4 m = camera->getNodeToWorldTransform();
        right = Vec3(m.m[0], m.m[1], m.m[2]);
        up = Vec3(m.m[4], m.m[5], m.m[6]);
        backward = Vec3(m.m[8], m.m[9], m.m[10]);
    }
    // The common types fix their axes once, here; the types that follow a particle set theirs in
    // the loop. With the default vectors PERPENDICULAR_COMMON gets right = (0, 1, 0) x (0, 0, 1) =
    // (1, 0, 0).
    if (type == ORIENTED_COMMON) {
        up = normalized(commonDirection);
        right = normalized(crossOf(up, backward));
    } else if (type == PERPENDICULAR_COMMON) {
        up = normalized(commonUpVector);
        right = normalized(crossOf(up, commonDirection));
        backward = commonDirection;
    }
    static const float kFactors[9][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0},
                                         {-1, 0}, {1, 1},  {0, 1},   {-1, 1}};
    // An origin outside the table falls back to TOP_LEFT. The factors shift the quad in half
    // sizes: TOP_LEFT moves it right and down, which puts its top left corner on the particle's
    // position.
    const unsigned originIndex = static_cast<unsigned>(origin) < 9 ? static_cast<unsigned>(origin) : 0;
    const float rightFactor = kFactors[originIndex][0];
    const float upFactor = kFactors[originIndex][1];

    size_t i = 0;
    for (auto it = active.begin(); it != active.end() && i < n; ++it, ++i) {
        auto* particle = static_cast<PUParticle3D*>(*it);
        // Has to run before the corners are read below, as it writes them into the particle.
        determineUVCoords(particle);
        if (type == PERPENDICULAR_SELF) {
            const Vec3 d = normalized(particle->direction);
            right = normalized(crossOf(commonUpVector, d));
            // up is rebuilt from direction and right, so the quad stays a rectangle when the
            // direction is not square to commonUpVector.
            up = normalized(crossOf(d, right));
            backward = d;
        } else if (type == ORIENTED_SHAPE) {
            // The x, y and z of the orientation are read as an up direction here, not as a
            // rotation.
            up = normalized(Vec3(particle->orientation.x, particle->orientation.y, particle->orientation.z));
            right = normalized(crossOf(up, backward));
        } else if (type == ORIENTED_SELF) {
            up = normalized(particle->direction);
            right = normalized(crossOf(particle->direction, backward));
        }
        const Vec3 halfRight = right * (particle->width * 0.5f);
        const Vec3 halfUp = up * (particle->height * 0.5f);
        const Vec3 offset = halfRight * rightFactor + halfUp * upFactor;
        const Vec3 corners[4] = {-halfRight - halfUp + offset, halfRight - halfUp + offset,
                                 -halfRight + halfUp + offset, halfRight + halfUp + offset};
        const Vec2& bl = particle->uvBottomLeft;
        const Vec2& tr = particle->uvTopRight;
        Vec2 uvs[4] = {Vec2(bl.x, bl.y), Vec2(tr.x, bl.y), Vec2(bl.x, tr.y), Vec2(tr.x, tr.y)};
        PURenderVertex* out = &vertices[4 * i];
        // The corners already hold the anchor offset, so the quad swings about the particle's
        // position, not its own centre. The position is added after the turn for the same reason.
        if (rotateType == VERTEX) {
            Mat4 rotation;
            Mat4::createRotation(backward, -particle->zRotation, &rotation);
            for (int k = 0; k < 4; ++k) {
                Vec3 turned;
                rotation.transformPoint(corners[k], &turned);
                out[k].position = turned + particle->position;
            }
        } else {
            // The corners stay put and the uvs turn about the middle of the cell. For a cell from
            // (0, 0) to (1, 1) and a quarter turn, uv (0, 0) becomes (0, 1).
            const float cu = (bl.x + tr.x) * 0.5f;
            const float cv = (bl.y + tr.y) * 0.5f;
            const float c = std::cos(particle->zRotation);
            const float s = std::sin(particle->zRotation);
            for (int k = 0; k < 4; ++k) {
                out[k].position = corners[k] + particle->position;
                const float du = uvs[k].x - cu;
                const float dv = uvs[k].y - cv;
                uvs[k] = Vec2(cu + du * c + dv * s, cv - du * s + dv * c);
            }
        }
        const Vec4 colour = clampedColour(particle->color);
        for (int k = 0; k < 4; ++k) {
            out[k].uv = uvs[k];
            out[k].color = colour;
        }
        const auto v = static_cast<uint32_t>(4 * i);
        uint32_t* idx = &indices[6 * i];
        // The corners are bottom left, bottom right, top left, top right. Both triangles run
        // counter-clockwise seen from the front; culling would drop a reversed one.
        idx[0] = v;
        idx[1] = v + 1;
        idx[2] = v + 3;
        idx[3] = v;
        idx[4] = v + 3;
        idx[5] = v + 2;
    }
    // Trims what a fuller earlier frame left. Both arrays are cut together, which is why the one
    // size test at the top can serve for both.
    vertices.resize(4 * n);
    indices.resize(6 * n);
    drawShapes(renderer, transform, system, n, 4, 6);
}

} // namespace engine
