// The renderer: queuing, sorting, the per-group GL state, triangle batching straight into the
// frame's vertex buffer, mesh batching, clearing and the visibility test.
//
// Sections: [QUEUE] [SETUP] [QUEUING] [DRAWING] [TRIANGLES] [STATE] [VISIBILITY]
#include "renderer/Renderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/base/Configuration.h"
#include "foundation/base/Log.h"
#include "foundation/base/Prefetch.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/Pass.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/QuadWriterCommand.h"
#include "renderer/RenderDefaultState.h"
#include "renderer/RenderView.h"
#include "renderer/TrianglesCommand.h"

namespace engine {

namespace {

PFNGLMAPBUFFEROESPROC s_rendererMapBuffer = nullptr;
PFNGLUNMAPBUFFEROESPROC s_rendererUnmapBuffer = nullptr;
PFNGLMAPBUFFERRANGEEXTPROC s_rendererMapBufferRange = nullptr;

// The extension string decides, never the pointer: EGL hands out stubs for unknown names.
bool rendererLoadMapBuffer()
{
    Configuration* configuration = Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_OES_mapbuffer"))
        return false;
    if (!s_rendererMapBuffer || !s_rendererUnmapBuffer) {
        s_rendererMapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
        s_rendererUnmapBuffer =
            reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    }
    return s_rendererMapBuffer && s_rendererUnmapBuffer;
}

// Mapping a range with its old contents invalidated (GL_EXT_map_buffer_range, unmapped through
// glUnmapBufferOES as that extension asks): needs rendererLoadMapBuffer first.
bool rendererLoadMapBufferRange()
{
    Configuration* configuration = Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_EXT_map_buffer_range"))
        return false;
    if (!s_rendererMapBufferRange)
        s_rendererMapBufferRange =
            reinterpret_cast<PFNGLMAPBUFFERRANGEEXTPROC>(eglGetProcAddress("glMapBufferRangeEXT"));
    return s_rendererMapBufferRange != nullptr;
}

bool rendererCompareGlobalOrder(const RenderCommand* a, const RenderCommand* b)
{
    return a->getGlobalOrder() < b->getGlobalOrder();
}

bool rendererCompareDepth(const RenderCommand* a, const RenderCommand* b)
{
    return a->getDepth() > b->getDepth();
}

void rendererSetPosColorTexPointers()
{
    const auto stride = static_cast<GLsizei>(sizeof(PosColorTexVertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(PosColorTexVertex, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(PosColorTexVertex, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(PosColorTexVertex, texCoords)));
}

// How many commands ahead the queue walk and the batch walk ask for a command, and the batch walk
// for its first vertices: each step is short, and a large scene's commands and vertices are
// misses spread over the heap.
constexpr size_t kRendererCommandAhead = 16;
constexpr size_t kRendererVerticesAhead = 8;

// Whether a command's indices are quads (0, 1, 2, 3, 2, 1, then the same four vertices on): the
// quad commands' shared array, or the six of one quad, as a sprite's are.
bool rendererIsQuads(const TrianglesCommand* command)
{
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    if (indexCount * 4 != vertexCount * 6)
        return false;
    const unsigned short* indices = command->getIndices();
    if (indices == QuadCommand::getSharedIndices())
        return true;
    static constexpr unsigned short quad[6] = {0, 1, 2, 3, 2, 1};
    return indexCount == 6 && std::memcmp(indices, quad, sizeof(quad)) == 0;
}

// Whether a triangles command may be drawn. A command's own indices are 16-bit: one of more
// vertices than they reach is refused, and so is one whose counts are impossible, rather than
// read past its arrays.
bool rendererDrawable(const TrianglesCommand* command)
{
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    return vertexCount >= 0 && indexCount >= 0 && vertexCount <= Renderer::VBO_SIZE &&
           indexCount <= Renderer::INDEX_VBO_SIZE && (vertexCount == 0 || command->getVertices()) &&
           (indexCount == 0 || command->getIndices());
}

} // namespace

// ---- [QUEUE] ------------------------------------------------------------------------------------

RenderQueue::RenderQueue() = default;

void RenderQueue::push_back(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    if (z < 0.0f)
        _commands[GLOBALZ_NEG].push_back(command);
    else if (z > 0.0f)
        _commands[GLOBALZ_POS].push_back(command);
    else if (!command->is3D())
        _commands[GLOBALZ_ZERO].push_back(command);
    else if (command->isTransparent())
        _commands[TRANSPARENT_3D].push_back(command);
    else
        _commands[OPAQUE_3D].push_back(command);
}

ssize_t RenderQueue::size() const
{
    ssize_t total = 0;
    for (const auto& group : _commands)
        total += static_cast<ssize_t>(group.size());
    return total;
}

void RenderQueue::sort()
{
    std::sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(), rendererCompareDepth);
    std::sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), rendererCompareGlobalOrder);
    std::sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), rendererCompareGlobalOrder);
}

void RenderQueue::clear()
{
    // clear keeps the capacity: a steady scene queues without allocating.
    for (auto& group : _commands)
        group.clear();
}

void RenderQueue::saveRenderState()
{
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _isDepthWrite = depthWrite != GL_FALSE;
}

void RenderQueue::restoreRenderState()
{
    if (_isCullEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (_isDepthEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(_isDepthWrite ? GL_TRUE : GL_FALSE);
    RenderDefaultState::setCullFace(_isCullEnabled);
    RenderDefaultState::setDepthTest(_isDepthEnabled);
    RenderDefaultState::setDepthWrite(_isDepthWrite);
}

// ---- [SETUP] ------------------------------------------------------------------------------------

Renderer::Renderer()
{
    _commandGroupStack.reserve(16);
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _queueBeingVisited.push_back(false);
    _queuedTriangleCommands.reserve(64);
    _triBatchesToDraw =
        static_cast<TriBatchToDraw*>(std::malloc(sizeof(TriBatchToDraw) * _triBatchesToDrawCapacity));
    if (!_triBatchesToDraw)
        _triBatchesToDrawCapacity = 0;
    _groupCommandManager = RefPtr<GroupCommandManager>::adopt(new GroupCommandManager(this));
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    _keptUntilRendered.clear();
    if (_buffersVBO[0] || _buffersVBO[1])
        glDeleteBuffers(2, _buffersVBO);
    if (_quadIndexBuffer)
        glDeleteBuffers(1, &_quadIndexBuffer);
    std::free(_triBatchesToDraw);
    if (_usesVAO && _buffersVAO) {
        GL::deleteVertexArrays(1, &_buffersVAO);
        GL::bindVAO(0);
    }
}

void Renderer::initGLView()
{
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupBuffer()
{
    // Set up again (a new view): what the first set-up made goes first.
    if (_buffersVBO[0] || _buffersVBO[1])
        glDeleteBuffers(2, _buffersVBO);
    if (_quadIndexBuffer)
        glDeleteBuffers(1, &_quadIndexBuffer);
    if (_buffersVAO) {
        GL::deleteVertexArrays(1, &_buffersVAO);
        GL::bindVAO(0);
    }
    _buffersVBO[0] = _buffersVBO[1] = _quadIndexBuffer = _buffersVAO = 0;
    _quadIndexBufferQuads = 0;
    _vertexStoreBytes = 0;
    _usesMapBuffer = rendererLoadMapBuffer();
    _usesMapBufferRange = _usesMapBuffer && rendererLoadMapBufferRange();
    Configuration* configuration = Configuration::getInstance();
    _wideIndices = configuration && configuration->supportsElementIndexUint();
    _batchVertexCapacity = _wideIndices ? WIDE_VBO_SIZE : VBO_SIZE;
    _batchIndexCapacity = _wideIndices ? WIDE_INDEX_VBO_SIZE : INDEX_VBO_SIZE;
    if (GL::vertexArrayObjectsAvailable())
        setupVBOAndVAO();
    else
        setupVBO();
}

void Renderer::setupVBOAndVAO()
{
    // The buffers get their stores with the first batch; the vertex array records the vertex
    // layout once.
    _usesVAO = true;
    GL::genVertexArrays(1, &_buffersVAO);
    GL::bindVAO(_buffersVAO);
    glGenBuffers(2, _buffersVBO);
    glGenBuffers(1, &_quadIndexBuffer);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    rendererSetPosColorTexPointers();

    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO()
{
    _usesVAO = false;
    glGenBuffers(2, _buffersVBO);
    glGenBuffers(1, &_quadIndexBuffer);
}

// ---- [QUEUING] ----------------------------------------------------------------------------------

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    if (!command || renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size()))
        return;
    if (refusesCommands())
        return;
    _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
    ++_commandsQueued;
}

bool Renderer::refusesCommands() const
{
    if (!_isRendering)
        return false;
    static bool logged = false;
    if (!logged) {
        logged = true;
        engine::log("Renderer: a command queued while rendering is dropped");
    }
    return true;
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup()
{
    if (_commandGroupStack.size() > 1)
        _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    _queueBeingVisited.push_back(false);
    return static_cast<int>(_renderGroups.size()) - 1;
}

// ---- [DRAWING] ----------------------------------------------------------------------------------

namespace {

// Renders left before the heap is trimmed; 0 when no trim waits.
int rendererHeapTrimRendersLeft = 0;

// The renderer walking its queues now (the innermost, should one render inside another's walk).
Renderer* rendererWalking = nullptr;

// Marks `renderer` as the one walking for as long as it lives.
class RendererWalk {
public:
    explicit RendererWalk(Renderer* renderer) : _outer(rendererWalking) { rendererWalking = renderer; }
    ~RendererWalk() { rendererWalking = _outer; }
    RendererWalk(const RendererWalk&) = delete;
    RendererWalk& operator=(const RendererWalk&) = delete;

private:
    Renderer* _outer;
};

} // namespace

void Renderer::requestHeapTrim(int renders)
{
    rendererHeapTrimRendersLeft = std::max(renders, 1);
}

void Renderer::render()
{
    GL::forgetClearedDepth();
    _isRendering = true;
    {
        // A command that runs a script may see it let go of the owners of commands still queued:
        // they are kept until the walk is over. What it asks to run after the walk waits for it.
        const LastReleaseHold kept(_keptUntilRendered);
        const HeldWork<std::function<void()>>::Busy afterWalk(_afterWalk);
        const RendererWalk walk(this);
        if (_glViewAssigned) {
            for (RenderQueue& queue : _renderGroups)
                queue.sort();
            visitRenderQueue(0);
        }
        clean();
    }
    _isRendering = false;
    // Let go of once the walk is over: a destructor this runs may queue commands again.
    {
        std::vector<RefPtr<Ref>> drawn;
        drawn.swap(_keptUntilRendered);
    }
    // Not inside the walk of a render this one is nested in.
    if (!_afterWalk.busy())
        _afterWalk.runHeld([](std::function<void()>& work) { work(); });
    if (rendererHeapTrimRendersLeft > 0 && --rendererHeapTrimRendersLeft == 0)
        malloc_trim(0);
}

void Renderer::setAsideQueued()
{
    if (rendererWalking)
        rendererWalking->setAsideQueuedCommands();
}

void Renderer::runAfterWalk(std::function<void()> work)
{
    if (!work)
        return;
    if (rendererWalking)
        rendererWalking->_afterWalk.hold(std::move(work));
    else
        work();
}

void Renderer::keepUntilRendered(Ref* owner)
{
    if (owner)
        _keptUntilRendered.emplace_back(owner);
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups)
        queue.clear();
    _queuedTriangleCommands.clear();
    _ownQuadsUsed = 0;
    _ownQuadCommandsUsed = 0;
    _openOwnQuads = nullptr;
    _filledVertex = 0;
    _filledIndex = 0;
    _queuedOnlyQuads = true;
    _lastBatchedMeshCommand = nullptr;
    _setAsideCommandsUsed = 0;
    _setAsideWritersUsed = 0;
    _queuedSetAside = false;
}

void Renderer::visitRenderQueue(int queueID)
{
    const auto index = static_cast<size_t>(queueID);
    _queueBeingVisited[index] = true;
    // GL a script changed outside a draw is put back first: the queue keeps, and leaves behind,
    // the renderer's state, not the script's.
    GL::runPendingRestore();
    _renderGroups[index].saveRenderState();

    static constexpr RenderQueue::QUEUE_GROUP order[] = {
        RenderQueue::GLOBALZ_NEG,  RenderQueue::OPAQUE_3D,   RenderQueue::TRANSPARENT_3D,
        RenderQueue::GLOBALZ_ZERO, RenderQueue::GLOBALZ_POS,
    };
    for (RenderQueue::QUEUE_GROUP group : order) {
        if (_renderGroups[index].getSubQueueSize(group) == 0)
            continue;
        applyGroupState(group);
        // By index and re-fetched: a callback may open a new queue, which moves the queues.
        for (size_t i = 0; i < _renderGroups[index].getSubQueue(group).size();) {
            const std::vector<RenderCommand*>& commands = _renderGroups[index].getSubQueue(group);
            if (commands[i]->getType() == RenderCommand::Type::TRIANGLES) {
                i = queueTrianglesRun(index, group, i);
                continue;
            }
            prefetchCommandsAhead(commands, i);
            processRenderCommand(commands[i]);
            ++i;
        }
        flush();
    }

    _renderGroups[index].restoreRenderState();
    _queueBeingVisited[index] = false;
}

void Renderer::prefetchCommandsAhead(const std::vector<RenderCommand*>& commands, size_t index)
{
    // A mesh draw reads its command, material, technique, pass, program state and uniform bytes,
    // each its own object: in a large 3D scene every one is a miss unless asked for ahead. The
    // first stage asks for the command's type, the second for a mesh command's fields, the third
    // for what its last draw read.
    prefetchAhead(index, commands.size(), 3, [&commands](size_t at, int stage) {
        const RenderCommand* command = commands[at];
        if (stage == 0) {
            prefetchLine(command);
            return;
        }
        if (command->getType() != RenderCommand::Type::MESH)
            return;
        const auto* mesh = static_cast<const MeshCommand*>(command);
        if (stage == 1)
            prefetchLines(mesh, sizeof(MeshCommand));
        else
            mesh->prefetchDrawnLines();
    });
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    GL::runPendingRestore();
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES:
        processTrianglesCommand(static_cast<TrianglesCommand*>(command));
        break;
    case RenderCommand::Type::MESH:
        processMeshCommand(static_cast<MeshCommand*>(command));
        break;
    case RenderCommand::Type::GROUP: {
        flush();
        const int queueID = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // A group naming a queue that is being drawn would recurse without end.
        if (queueID >= 0 && queueID < static_cast<int>(_renderGroups.size()) &&
            !_queueBeingVisited[static_cast<size_t>(queueID)])
            visitRenderQueue(queueID);
        break;
    }
    case RenderCommand::Type::CUSTOM:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE:
        flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    default:
        break;
    }
}

inline void Renderer::endMeshBatch()
{
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
    }
}

size_t Renderer::queueTrianglesRun(size_t queue, RenderQueue::QUEUE_GROUP group, size_t at)
{
    // A run of triangles commands only joins the batch: the mesh batch ends and an owed unbind
    // settles once, before the first. Only a batch that fills up draws, and a program state's
    // callback may then set GL behind the cache (put back before the next command, as for any
    // command) or open a queue (the list is fetched again).
    Pass::settleUnbind();
    endMeshBatch();
    for (;;) {
        const std::vector<RenderCommand*>& commands = _renderGroups[queue].getSubQueue(group);
        if (at >= commands.size() || commands[at]->getType() != RenderCommand::Type::TRIANGLES)
            return at;
        // Its kind, then its counts and arrays (the lines before its matrix).
        if (at + kRendererCommandAhead < commands.size())
            prefetchLines(commands[at + kRendererCommandAhead], sizeof(TrianglesCommand) - sizeof(Mat4));
        GL::runPendingRestore();
        if (queueTriangles(static_cast<TrianglesCommand*>(commands[at])))
            ++at;
    }
}

void Renderer::processTrianglesCommand(TrianglesCommand* command)
{
    Pass::settleUnbind();
    endMeshBatch();
    queueTriangles(command);
}

bool Renderer::queueTriangles(TrianglesCommand* command)
{
    const ssize_t vertexCount = command->getVertexCount();
    const ssize_t indexCount = command->getIndexCount();
    if (!rendererDrawable(command)) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            engine::log("Renderer: a triangles command of %zd vertices and %zd indices is not drawn",
                        vertexCount, indexCount);
        }
        return true;
    }
    if (_filledVertex + vertexCount > _batchVertexCapacity ||
        _filledIndex + indexCount > _batchIndexCapacity) {
        // A program state's callback in that draw may set the queues aside, this command's place
        // with them.
        const bool setAside = _queuedSetAside;
        drawBatchedTriangles();
        if (_queuedSetAside != setAside)
            return false;
    }
    _queuedTriangleCommands.push_back(command);
    // Quads draw from the shared quad index buffer, as long as every command before them was
    // quads too (their vertices then start on a multiple of four).
    _queuedOnlyQuads = _queuedOnlyQuads && rendererIsQuads(command);
    _filledVertex += static_cast<int>(vertexCount);
    _filledIndex += static_cast<int>(indexCount);
    return true;
}

void Renderer::processMeshCommand(MeshCommand* command)
{
    flushTriangles();
    if (!command->isSkipBatching() && _lastBatchedMeshCommand &&
        _lastBatchedMeshCommand->getMaterialID() == command->getMaterialID()) {
        command->batchDraw();
        return;
    }
    endMeshBatch();
    if (command->isSkipBatching()) {
        command->execute();
    } else {
        command->preBatchDraw();
        command->batchDraw();
        _lastBatchedMeshCommand = command;
    }
}

void Renderer::flush()
{
    Pass::settleUnbind();
    flushTriangles();
    endMeshBatch();
}

// ---- [TRIANGLES] --------------------------------------------------------------------------------

template <typename Index> void Renderer::writeBatchIndices(Index* out) const
{
    Index base = 0;
    for (const TrianglesCommand* command : _queuedTriangleCommands) {
        const auto indexCount = static_cast<size_t>(command->getIndexCount());
        const unsigned short* in = command->getIndices();
        for (size_t i = 0; i < indexCount; ++i)
            out[i] = static_cast<Index>(in[i] + base);
        out += indexCount;
        base = static_cast<Index>(base + command->getVertexCount());
    }
}

bool Renderer::reserveQuadIndices(int quads)
{
    if (quads <= _quadIndexBufferQuads)
        return true;
    // Grown by halves at least, so that a scene growing a few quads a frame does not rebuild it
    // every frame; never past what one batch holds.
    const int most = _batchVertexCapacity / 4;
    const int wanted = std::min(most, std::max(quads, _quadIndexBufferQuads + _quadIndexBufferQuads / 2));
    if (_wideIndices) {
        std::vector<GLuint> indices(static_cast<size_t>(wanted) * 6);
        GLuint* entry = indices.data();
        for (GLuint q = 0; q < static_cast<GLuint>(wanted); ++q, entry += 6) {
            const GLuint base = q * 4;
            entry[0] = base;
            entry[1] = base + 1;
            entry[2] = base + 2;
            entry[3] = base + 3;
            entry[4] = base + 2;
            entry[5] = base + 1;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLuint) * indices.size()),
                     indices.data(), GL_STATIC_DRAW);
    } else {
        // The quad commands' own array is that very pattern, 16-bit.
        const unsigned short* shared = QuadCommand::getSharedIndices();
        if (!shared)
            return false;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * wanted), shared,
                     GL_STATIC_DRAW);
    }
    _quadIndexBufferQuads = wanted;
    return true;
}

namespace {

// Writes `count` vertices, transformed by `m`, from `in` to `out`: each vertex read once from its
// command and written once where the GPU reads it. Most commands carry a plain translation (2D
// nodes without rotation or scale) or nothing: those skip the full multiply.
inline void rendererWriteVertices(const PosColorTexVertex* in, size_t count, const float* m,
                                  PosColorTexVertex* out)
{
    const bool linearIsIdentity = m[0] == 1.0f && m[1] == 0.0f && m[2] == 0.0f && m[4] == 0.0f &&
                                  m[5] == 1.0f && m[6] == 0.0f && m[8] == 0.0f && m[9] == 0.0f &&
                                  m[10] == 1.0f;
    if (linearIsIdentity && m[12] == 0.0f && m[13] == 0.0f && m[14] == 0.0f) {
        if (count > 0)
            std::memcpy(out, in, sizeof(PosColorTexVertex) * count);
    } else if (linearIsIdentity) {
        const float tx = m[12], ty = m[13], tz = m[14];
        for (size_t i = 0; i < count; ++i) {
            out[i].vertices = Vec3(in[i].vertices.x + tx, in[i].vertices.y + ty, in[i].vertices.z + tz);
            out[i].colors = in[i].colors;
            out[i].texCoords = in[i].texCoords;
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            const float x = in[i].vertices.x, y = in[i].vertices.y, z = in[i].vertices.z;
            out[i].vertices =
                Vec3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                     m[2] * x + m[6] * y + m[10] * z + m[14]);
            out[i].colors = in[i].colors;
            out[i].texCoords = in[i].texCoords;
        }
    }
}

// Writes `in`'s four corners, transformed by `m`, to `out` (not `in`), with no test of the
// matrix: the sums of the full product, in its order, for each position (what
// rendererWriteVertices writes for any matrix, to the sign of a zero), the colours and texture
// coordinates copied.
inline void rendererTransformQuad(const VertexQuad& in, const float* m, VertexQuad* out)
{
    const auto* from = reinterpret_cast<const PosColorTexVertex*>(&in);
    auto* to = reinterpret_cast<PosColorTexVertex*>(out);
#if defined(__SSE2__)
    const __m128 c0 = _mm_loadu_ps(m);
    const __m128 c1 = _mm_loadu_ps(m + 4);
    const __m128 c2 = _mm_loadu_ps(m + 8);
    const __m128 c3 = _mm_loadu_ps(m + 12);
    for (int i = 0; i < 4; ++i) {
        const Vec3& v = from[i].vertices;
        const __m128 p = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(v.x)), _mm_mul_ps(c1, _mm_set1_ps(v.y))),
                       _mm_mul_ps(c2, _mm_set1_ps(v.z))),
            c3);
        // Four lanes over the position and the colour's place; the colour is written after.
        _mm_storeu_ps(reinterpret_cast<float*>(&to[i]), p);
        to[i].colors = from[i].colors;
        to[i].texCoords = from[i].texCoords;
    }
#else
    for (int i = 0; i < 4; ++i) {
        const float x = from[i].vertices.x, y = from[i].vertices.y, z = from[i].vertices.z;
        to[i].vertices = Vec3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                              m[2] * x + m[6] * y + m[10] * z + m[14]);
        to[i].colors = from[i].colors;
        to[i].texCoords = from[i].texCoords;
    }
#endif
}

// addQuad's writer: the quads were transformed when they were queued.
void rendererCopyOwnQuads(const void* source, ssize_t quadCount, const Mat4& /*modelView*/, VertexQuad* out)
{
    std::memcpy(out, source, sizeof(VertexQuad) * static_cast<size_t>(quadCount));
}

} // namespace

void Renderer::addQuad(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, const VertexQuad& quad, const Mat4& mv, uint32_t flags)
{
    if (refusesCommands())
        return;
    const size_t block = _ownQuadsUsed / kOwnQuadsABlock;
    const size_t slot = _ownQuadsUsed % kOwnQuadsABlock;
    if (block == _ownQuadBlocks.size()) {
        auto* made = new (std::nothrow) VertexQuad[kOwnQuadsABlock];
        if (!made) {
            engine::log("Renderer: out of memory for quads");
            return;
        }
        _ownQuadBlocks.emplace_back(made);
    }
    VertexQuad* own = &_ownQuadBlocks[block][slot];
    // The same sums as for a quad command's vertices, so that the pixels are the same.
    rendererTransformQuad(quad, mv.m, own);
    ++_ownQuadsUsed;

    const int queue = _commandGroupStack.back();
    QuadWriterCommand* open = _openOwnQuads;
    if (open && slot != 0 && _openOwnQuadsQueuedAt == _commandsQueued && _openOwnQuadsQueue == queue &&
        !(flags & RenderCommand::FLAGS_RENDER_AS_3D) && !open->is3D() && !open->isSkipBatching() &&
        open->getGlobalOrder() == globalOrder && open->getTextureID() == textureID &&
        open->getGLProgramState() == glProgramState && open->getBlendType() == blendType &&
        open->takesQuads(_openOwnQuadCount + 1)) {
        open->takeQuads(++_openOwnQuadCount, mv);
        return;
    }

    if (_ownQuadCommandsUsed == _ownQuadCommands.size()) {
        auto* made = new (std::nothrow) QuadWriterCommand();
        if (!made) {
            // The quad just written is not drawn, and no later one may join a command over it.
            _openOwnQuads = nullptr;
            engine::log("Renderer: out of memory for quad commands");
            return;
        }
        _ownQuadCommands.emplace_back(made);
    }
    QuadWriterCommand* command = _ownQuadCommands[_ownQuadCommandsUsed++].get();
    // The command last served other quads: its batching is decided afresh for this program
    // state.
    if (command->getGLProgramState() != glProgramState)
        command->setSkipBatching(false);
    command->init(globalOrder, textureID, glProgramState, blendType, rendererCopyOwnQuads, own, 1, mv, flags);
    addCommand(command);
    _openOwnQuads = command;
    _openOwnQuadCount = 1;
    _openOwnQuadsQueue = queue;
    _openOwnQuadsQueuedAt = _commandsQueued;
}

void Renderer::setAsideQueuedCommands()
{
    if (_queuedSetAside)
        return;
    _queuedSetAside = true;
    // Every queued command is looked at, those drawn already included: telling them apart costs
    // more than their copies, in the few frames that ask. The renderer's own quads stay.
    const auto readsOwner = [](const RenderCommand* command) {
        if (command->getType() != RenderCommand::Type::TRIANGLES)
            return false;
        const auto* triangles = static_cast<const TrianglesCommand*>(command);
        return rendererDrawable(triangles) &&
               !(triangles->writesOwnVertices() &&
                 static_cast<const QuadWriterCommand*>(triangles)->writesWith(rendererCopyOwnQuads));
    };
    size_t vertices = 0;
    size_t indices = 0;
    for (RenderQueue& queue : _renderGroups) {
        for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
            for (RenderCommand* command : queue.getSubQueue(static_cast<RenderQueue::QUEUE_GROUP>(group))) {
                if (!readsOwner(command))
                    continue;
                const auto* triangles = static_cast<const TrianglesCommand*>(command);
                vertices += static_cast<size_t>(triangles->getVertexCount());
                if (triangles->getIndices() != QuadCommand::getSharedIndices())
                    indices += static_cast<size_t>(triangles->getIndexCount());
            }
        }
    }
    // Sized once: the copies point into these arrays.
    if (_setAsideVertices.size() < vertices)
        _setAsideVertices.resize(vertices);
    if (_setAsideIndices.size() < indices)
        _setAsideIndices.resize(indices);
    const auto takeCommand = [this]() {
        if (_setAsideCommandsUsed == _setAsideCommands.size())
            _setAsideCommands.push_back(std::make_unique<TrianglesCommand>());
        return _setAsideCommands[_setAsideCommandsUsed++].get();
    };
    PosColorTexVertex* vertexAt = _setAsideVertices.data();
    unsigned short* indexAt = _setAsideIndices.data();
    for (RenderQueue& queue : _renderGroups) {
        for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
            for (RenderCommand*& command : queue.editSubQueue(static_cast<RenderQueue::QUEUE_GROUP>(group))) {
                if (!readsOwner(command))
                    continue;
                auto* triangles = static_cast<TrianglesCommand*>(command);
                const auto vertexCount = static_cast<size_t>(triangles->getVertexCount());
                if (triangles->writesOwnVertices()) {
                    const auto* writer = static_cast<const QuadWriterCommand*>(triangles);
                    writer->writeQuads(vertexAt);
                    if (_setAsideWritersUsed == _setAsideWriters.size())
                        _setAsideWriters.push_back(std::make_unique<QuadWriterCommand>());
                    QuadWriterCommand* copy = _setAsideWriters[_setAsideWritersUsed++].get();
                    copy->copyWriting(*writer, rendererCopyOwnQuads, vertexAt);
                    command = copy;
                } else {
                    TrianglesCommand::Triangles arrays = triangles->getTriangles();
                    if (vertexCount > 0)
                        std::memcpy(vertexAt, arrays.verts, sizeof(PosColorTexVertex) * vertexCount);
                    arrays.verts = vertexAt;
                    // The shared quad indices never move.
                    if (arrays.indices != QuadCommand::getSharedIndices()) {
                        const auto indexCount = static_cast<size_t>(arrays.indexCount);
                        if (indexCount > 0)
                            std::memcpy(indexAt, arrays.indices, sizeof(unsigned short) * indexCount);
                        arrays.indices = indexAt;
                        indexAt += indexCount;
                    }
                    TrianglesCommand* copy = takeCommand();
                    copy->copyDrawing(*triangles, arrays);
                    command = copy;
                }
                vertexAt += vertexCount;
            }
        }
    }
    // The batch being drawn has written its vertices: what is left of it is its materials.
    for (int i = 0; i < _batchEntriesDrawing; ++i) {
        TriBatchToDraw& entry = _triBatchesToDraw[i];
        if (!entry.cmd)
            continue;
        TrianglesCommand* copy = takeCommand();
        copy->copyDrawing(*entry.cmd, TrianglesCommand::Triangles());
        entry.cmd = copy;
    }
}

int Renderer::writeBatch(PosColorTexVertex* out)
{
    _triBatchesToDraw[0] = {nullptr, 0, 0};
    int batch = 0;
    // Whether the previous command may be merged into, and its material: a separate flag rather
    // than a -1 material, since -1 is a possible hash.
    bool previousMergeable = false;
    uint32_t previousMaterialID = 0;
    bool first = true;
    const size_t count = _queuedTriangleCommands.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + kRendererCommandAhead < count)
            prefetchLines(_queuedTriangleCommands[at + kRendererCommandAhead], sizeof(TrianglesCommand));
        if (at + kRendererVerticesAhead < count)
            prefetchLines(_queuedTriangleCommands[at + kRendererVerticesAhead]->getVertices(),
                          4 * sizeof(PosColorTexVertex));
        TrianglesCommand* command = _queuedTriangleCommands[at];
        const bool mergeable = !command->isSkipBatching();
        const uint32_t materialID = command->getMaterialID();
        const auto indexCount = static_cast<uint32_t>(command->getIndexCount());

        if (mergeable && (first || (previousMergeable && previousMaterialID == materialID))) {
            _triBatchesToDraw[batch].indicesToDraw += indexCount;
            _triBatchesToDraw[batch].cmd = command;
        } else {
            if (!first) {
                ++batch;
                _triBatchesToDraw[batch].offset =
                    _triBatchesToDraw[batch - 1].offset + _triBatchesToDraw[batch - 1].indicesToDraw;
            }
            _triBatchesToDraw[batch].cmd = command;
            _triBatchesToDraw[batch].indicesToDraw = indexCount;
        }

        const auto vertexCount = static_cast<size_t>(command->getVertexCount());
        if (command->writesOwnVertices())
            static_cast<const QuadWriterCommand*>(command)->writeQuads(out);
        else
            rendererWriteVertices(command->getVertices(), vertexCount, command->getModelView().m, out);
        out += vertexCount;

        if (batch + 1 >= _triBatchesToDrawCapacity) {
            const int capacity = static_cast<int>(_triBatchesToDrawCapacity * 1.4);
            auto* grown = static_cast<TriBatchToDraw*>(
                std::realloc(_triBatchesToDraw, sizeof(TriBatchToDraw) * capacity));
            if (!grown) {
                // No room for another entry: what is already described is drawn, the rest not.
                engine::log("Renderer: out of memory for batch entries");
                break;
            }
            _triBatchesToDraw = grown;
            _triBatchesToDrawCapacity = capacity;
        }

        previousMergeable = mergeable;
        previousMaterialID = materialID;
        first = false;
    }
    return batch;
}

void Renderer::drawBatchedTriangles()
{
    if (_queuedTriangleCommands.empty())
        return;
    // Commands without vertices leave nothing to upload, and mapping an empty buffer is a GL
    // error.
    if (_triBatchesToDraw && _filledVertex > 0 && _filledIndex > 0) {
        // The vertex array recorded at setup only serves while vertex arrays are in use; once
        // they are switched off the buffers are pointed at directly.
        const bool useVAO = _usesVAO && GL::vertexArrayObjectsAvailable();
        const int batch = uploadBatchedTriangles(useVAO);

        const GLenum indexType = _wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const uintptr_t indexBytes = _wideIndices ? sizeof(GLuint) : sizeof(GLushort);
        // Each material applied may run a program state's callback (setAsideQueued).
        _batchEntriesDrawing = batch + 1;
        for (int i = 0; i <= batch; ++i) {
            const TriBatchToDraw& entry = _triBatchesToDraw[i];
            if (!entry.cmd || entry.indicesToDraw == 0)
                continue;
            entry.cmd->useMaterial();
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(entry.indicesToDraw), indexType,
                reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(entry.offset) * indexBytes));
            addDrawnBatches(1);
            addDrawnVertices(entry.indicesToDraw);
        }
        _batchEntriesDrawing = 0;

        if (useVAO) {
            GL::bindVAO(0);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
    }
    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _queuedOnlyQuads = true;
}

int Renderer::uploadBatchedTriangles(bool useVAO)
{
    const auto vertexCount = static_cast<size_t>(_filledVertex);
    const auto vertexBytes = static_cast<GLsizeiptr>(sizeof(PosColorTexVertex) * vertexCount);
    if (useVAO)
        GL::bindVAO(_buffersVAO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // The draws still reading the old contents must not be waited for. Where a range can be
    // mapped invalidated, the store is kept (grown by halves to the most vertices drawn) and the
    // driver renames it only if it is still read: a driver that reads vertices at the draw hands
    // back the same memory, warm, with no page to fault in. Else the store is re-specified, which
    // gives fresh memory every batch. The vertices are written into the mapped store where it can
    // be mapped, and copied from a client array where not.
    void* mapped = nullptr;
    if (_usesMapBufferRange) {
        if (vertexBytes > _vertexStoreBytes) {
            const auto most = static_cast<GLsizeiptr>(sizeof(PosColorTexVertex)) * _batchVertexCapacity;
            _vertexStoreBytes =
                std::min(most, std::max(vertexBytes, _vertexStoreBytes + _vertexStoreBytes / 2));
            glBufferData(GL_ARRAY_BUFFER, _vertexStoreBytes, nullptr, GL_DYNAMIC_DRAW);
        }
        mapped = s_rendererMapBufferRange(GL_ARRAY_BUFFER, 0, vertexBytes,
                                          GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT);
    } else if (_usesMapBuffer) {
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_DYNAMIC_DRAW);
        mapped = s_rendererMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    }
    int batch = 0;
    if (mapped) {
        batch = writeBatch(static_cast<PosColorTexVertex*>(mapped));
        s_rendererUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        if (_stagedVertices.size() < vertexCount)
            _stagedVertices.resize(vertexCount);
        batch = writeBatch(_stagedVertices.data());
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, _stagedVertices.data(), GL_DYNAMIC_DRAW);
        // The store now holds just this batch: a later mapped batch re-specifies it first.
        _vertexStoreBytes = vertexBytes;
    }
    if (!useVAO) {
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        rendererSetPosColorTexPointers();
    }

    // The element binding belongs to the vertex array while one is bound.
    if (_queuedOnlyQuads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
        if (reserveQuadIndices(_filledVertex / 4))
            return batch;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    const auto indexCount = static_cast<size_t>(_filledIndex);
    if (_wideIndices) {
        if (_stagedWideIndices.size() < indexCount)
            _stagedWideIndices.resize(indexCount);
        writeBatchIndices(_stagedWideIndices.data());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLuint) * indexCount),
                     _stagedWideIndices.data(), GL_DYNAMIC_DRAW);
    } else {
        if (_stagedIndices.size() < indexCount)
            _stagedIndices.resize(indexCount);
        writeBatchIndices(_stagedIndices.data());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * indexCount),
                     _stagedIndices.data(), GL_DYNAMIC_DRAW);
    }
    return batch;
}

// ---- [STATE] ------------------------------------------------------------------------------------

void Renderer::applyGroupState(RenderQueue::QUEUE_GROUP group)
{
    bool depthTest = _isDepthTestFor2D;
    bool depthWrite = _isDepthTestFor2D;
    bool blend = true;
    bool cull = false;
    if (group == RenderQueue::OPAQUE_3D) {
        depthTest = true;
        depthWrite = true;
        blend = false;
        cull = true;
    } else if (group == RenderQueue::TRANSPARENT_3D) {
        depthTest = true;
        depthWrite = false;
        cull = true;
    }

    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // Blending goes through the state cache, which owns the blend switch together with the
    // factors: enabling GL_BLEND behind its back would leave it believing blending is off, and a
    // later GL_ONE, GL_ZERO command would be drawn blended.
    if (blend)
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        GL::blendFunc(GL_ONE, GL_ZERO);

    RenderDefaultState::setDepthTest(depthTest);
    RenderDefaultState::setDepthWrite(depthWrite);
    RenderDefaultState::setCullFace(cull);
    RenderDefaultState::setBlend(blend);
}

void Renderer::clear()
{
    // The frame starts from the renderer's state, whatever a script changed outside a draw.
    GL::runPendingRestore();
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    RenderDefaultState::setDepthWrite(false);

    // What the clear left, for a brush that would write the same depth again.
    GLfloat clearDepth = 0.0f;
    GLfloat depthRange[2] = {0.0f, 0.0f};
    GLint framebuffer = -1;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (clearDepth == 1.0f && depthRange[0] == 0.0f && depthRange[1] == 1.0f && !glIsEnabled(GL_SCISSOR_TEST))
        GL::noteClearedToFarDepth(framebuffer);
    else
        GL::forgetClearedDepth();
}

void Renderer::setDepthTest(bool enable)
{
    if (enable) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        RenderDefaultState::setDepthTest(true);
        RenderDefaultState::setDepthFunction(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
        RenderDefaultState::setDepthTest(false);
    }
    _isDepthTestFor2D = enable;
}

// ---- [VISIBILITY] -------------------------------------------------------------------------------

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    const RenderView* visiting = RenderView::getVisiting();
    if (!visiting)
        return true;
    // What the view culls with is taken once and kept while the view of the pass and all it is
    // made of stand: a pass culls thousands of nodes against the same view.
    if (visiting != _cullingView || RenderView::getChangeCount() != _cullingTakenAt) {
        visiting->getCulling(&_culling);
        _cullingView = _culling.steady ? visiting : nullptr;
        _cullingTakenAt = RenderView::getChangeCount();
    }
    // Only the default camera culls.
    if (!_culling.culls)
        return true;

    Rect visibleRect = _culling.visibleArea;

    const float hw = size.width / 2.0f;
    const float hh = size.height / 2.0f;
    Vec3 centre(hw, hh, 0.0f);
    transform.transformPoint(&centre);
    const Vec2 projected = RenderView::projectToWindow(_culling.viewProjection, _culling.viewport, centre);

    const float* m = transform.m;
    const float ew = std::max(std::fabs(hw * m[0] + hh * m[4]), std::fabs(hw * m[0] - hh * m[4]));
    const float eh = std::max(std::fabs(hw * m[1] + hh * m[5]), std::fabs(hw * m[1] - hh * m[5]));

    visibleRect.origin.x -= ew;
    visibleRect.origin.y -= eh;
    visibleRect.size.width += ew * 2.0f;
    visibleRect.size.height += eh * 2.0f;
    return visibleRect.containsPoint(projected);
}

} // namespace engine
