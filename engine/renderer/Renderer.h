// engine::Renderer: turns the render commands queued during the scene visit into GL ES 2.0 draw
// calls. Queue 0 is the scene's; group commands open further queues. Each queue splits its
// commands into five groups by global order and 3D-ness, sorts some of them, and draws them in a
// fixed order with fixed depth, blend and cull state. Consecutive triangle commands are written,
// transformed, straight into the frame's vertex buffer and those of one material drawn in one
// call; consecutive mesh commands of one material share one setup. Every queue is empty again
// after render.
//
// Main (GL) thread only. The renderer never owns the commands: it keeps their pointers until the
// end of render.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/base/HeldWork.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "renderer/RenderTypes.h"
#include "renderer/RenderView.h"

namespace engine {

class GLProgramState;
class GroupCommandManager;
class MeshCommand;
class RenderCommand;
class Size;
class Mat4;
class QuadWriterCommand;
class TrianglesCommand;

// The commands of one render queue, split into the five groups the renderer draws in order.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,    // global order < 0, ascending
        OPAQUE_3D = 1,      // global order 0, 3D, opaque; queue order
        TRANSPARENT_3D = 2, // global order 0, 3D, transparent; far first
        GLOBALZ_ZERO = 3,   // global order 0, 2D; queue order
        GLOBALZ_POS = 4,    // global order > 0, ascending
        QUEUE_COUNT = 5,
    };

    RenderQueue();

    void push_back(RenderCommand* command);
    ssize_t size() const;
    void sort();
    void clear();

    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    // The group's commands, for the renderer putting copies in their places.
    std::vector<RenderCommand*>& editSubQueue(QUEUE_GROUP group) { return _commands[group]; }
    ssize_t getSubQueueSize(QUEUE_GROUP group) const { return static_cast<ssize_t>(_commands[group].size()); }

    // Remember and put back depth test, cull face and depth write around the queue's drawing.
    void saveRenderState();
    void restoreRenderState();

protected:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    bool _isDepthWrite = false;
};

class Renderer {
public:
    // The most vertices, and indices for that many vertices drawn as quads, of one triangles
    // command (its 16-bit indices reach no further) and of one batch drawn with 16-bit indices.
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    // The same for one batch where the driver takes 32-bit indices (GL_OES_element_index_uint,
    // GL ES 3 or desktop GL): a hundred thousand sprites in one draw.
    static constexpr int WIDE_VBO_SIZE = 1 << 20;
    static constexpr int WIDE_INDEX_VBO_SIZE = WIDE_VBO_SIZE * 6 / 4;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the vertex and index buffers (with a vertex array object where available), picks the
    // index width the driver takes (Configuration::supportsElementIndexUint) and lets render
    // draw. The director calls it when it receives its GL view; called again, it makes them
    // anew.
    void initGLView();

    // Appends to the queue on top of the group stack. Refused while render is walking the queues
    // (the walk must not change under it) and for null commands.
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueID);
    // Queues `quad`, transformed by `mv` here and now, into the renderer's own vertices, for an
    // owner that draws one quad each frame (a sprite): the render pass reads neither the owner
    // nor its quad again, and each call draws at its own matrix, a node visited twice in a frame
    // included. Quads of one material queued one after another in one 2D queue, with nothing
    // queued between them, make one quad command of the renderer's own, whose last quad's matrix
    // is the one the material is applied with, as when such commands merge into one draw.
    // Refused as addCommand refuses.
    void addQuad(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                 const BlendFunc& blendType, const VertexQuad& quad, const Mat4& mv, uint32_t flags);
    void pushGroup(int renderQueueID);
    // The scene's queue 0 at the bottom is never popped.
    void popGroup();
    // Appends an empty queue and returns its id; the group command manager's business.
    int createRenderQueue();
    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    // Number of queues, the scene's included.
    ssize_t getRenderQueueCount() const { return static_cast<ssize_t>(_renderGroups.size()); }

    // Draws queue 0 (and the group queues its group commands name), then empties every queue and
    // lets go of what keepUntilRendered holds. Before initGLView it only empties them. What loses
    // its last reference on this thread while the queues are walked is kept with what
    // keepUntilRendered holds (LastReleaseHold): a command still queued never outlives its owner.
    void render();

    // For code that may change nodes (a script) about to run inside the walk of the renderer
    // walking its queues now, if any: a script-drawn node's draw, a program state's callback.
    // Every triangles command queued that reads its owner's arrays when its batch is written is
    // replaced by a copy of the renderer's own over a copy of its vertices and indices (a command
    // whose owner writes its quads has them written out), so that the rest of the walk reads
    // nothing that code may move or free; the batch being drawn keeps only copies of its
    // materials. Once a frame, and only in a frame that asks: after it nothing queued reads its
    // owner's arrays. Outside a walk it does nothing.
    static void setAsideQueued();
    // Runs `work` once the walk of the renderer walking now is over, at the end of its render
    // (what keepUntilRendered held, and what the walk let go of, gone first), in the order asked;
    // at once outside a walk. For a callback that need not draw at its place in the queue (a
    // render texture's save callback), which may then change anything.
    static void runAfterWalk(std::function<void()> work);

    // Holds `owner` until the queued commands have been drawn (the end of the next render): for
    // commands queued outside the scene's own visit (a node a script visits, a render texture
    // begun from an update), whose owner the game may let go of before the frame is drawn.
    void keepUntilRendered(Ref* owner);

    // Gives the heap's free pages back to the system once `renders` more renders (of any renderer)
    // have ended: the GL driver lets go of a deleted texture's storage only once the frames that
    // drew it are done, and the freed blocks lie between blocks in use, where the allocator would
    // keep them resident. A request while one waits starts its count again.
    static constexpr int HeapTrimRenders = 3;
    static void requestHeapTrim(int renders = HeapTrimRenders);

    // Clears colour and depth with the clear colour; depth writing is off afterwards.
    void clear();
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }

    // Depth testing (GL_LEQUAL) for the three 2D groups.
    void setDepthTest(bool enable);

    // Whether a node of `size` under `transform` may be seen by the scene's default camera;
    // always true while another camera is being visited.
    bool checkVisibility(const Mat4& transform, const Size& size);

    // Statistics of the frame: every drawing path adds its draw calls and vertices here.
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    void clearDrawStats()
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }

    // Whether the buffers were set up with a vertex array object (used while vertex arrays are
    // not switched off, GL::setVertexArrayObjectsDisabled).
    bool usesVertexArrayObject() const { return _usesVAO; }
    // Whether batches are drawn with 32-bit indices, and the vertices one batch holds.
    bool usesWideIndices() const { return _wideIndices; }
    int getBatchVertexCapacity() const { return _batchVertexCapacity; }

protected:
    // The quads of addQuad's vertex blocks; a command of them never runs past its block.
    static constexpr size_t kOwnQuadsABlock = 4096;

    struct TriBatchToDraw {
        TrianglesCommand* cmd;
        uint32_t indicesToDraw;
        uint32_t offset;
    };

    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();

    // Whether render is walking the queues, when nothing may be queued (logged once).
    bool refusesCommands() const;
    void visitRenderQueue(int queueID);
    void processRenderCommand(RenderCommand* command);
    // Asks for what the commands a few steps after `index` will read (Prefetch.h).
    static void prefetchCommandsAhead(const std::vector<RenderCommand*>& commands, size_t index);
    void processTrianglesCommand(TrianglesCommand* command);
    // setAsideQueued's work for this renderer.
    void setAsideQueuedCommands();
    // Queues the triangles commands from `at` on in `group` of queue `queue`, up to the first of
    // another kind; returns its index (or the group's size).
    size_t queueTrianglesRun(size_t queue, RenderQueue::QUEUE_GROUP group, size_t at);
    // Adds a command to the batch (drawing the batch first when it would overflow). False, with
    // nothing added, when that draw set the queues aside (setAsideQueued): the command's place
    // now holds a copy, to be fetched again.
    bool queueTriangles(TrianglesCommand* command);
    void processMeshCommand(MeshCommand* command);
    // Ends the run of mesh commands being drawn as one batch, if there is one.
    [[gnu::always_inline]] inline void endMeshBatch();
    void applyGroupState(RenderQueue::QUEUE_GROUP group);
    void flush();
    void flushTriangles() { drawBatchedTriangles(); }
    void drawBatchedTriangles();
    // Writes every queued command's vertices, transformed by its model-view matrix, to `out`
    // (room for _filledVertex of them) and splits the commands into draws by material; returns
    // the last draw's entry.
    int writeBatch(PosColorTexVertex* out);
    // Writes every queued command's indices, moved to where its vertices went, to `out`.
    template <typename Index> void writeBatchIndices(Index* out) const;
    // Fills the vertex buffer with the batch's vertices and binds the index buffer the batch is
    // drawn from (the shared quad indices when every command is quads); returns writeBatch's.
    int uploadBatchedTriangles(bool useVAO);
    // Makes the shared quad index buffer hold at least `quads` quads.
    bool reserveQuadIndices(int quads);
    void clean();

    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    // One flag per queue: a queue being drawn is not entered again through a group command.
    std::vector<bool> _queueBeingVisited;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    std::vector<TrianglesCommand*> _queuedTriangleCommands;
    // addQuad's transformed quads, in blocks of kOwnQuadsABlock, and its commands, each kept
    // from frame to frame, with how many of them this frame has used: a steady scene makes the
    // same commands of the same quads each frame. The last command made takes the next quad
    // while it is the last command queued (`_commandsQueued` has not moved since) in the queue
    // it went to, and the quad's material, order and 2D placement are its own.
    std::vector<std::unique_ptr<VertexQuad[]>> _ownQuadBlocks;
    size_t _ownQuadsUsed = 0;
    std::vector<std::unique_ptr<QuadWriterCommand>> _ownQuadCommands;
    size_t _ownQuadCommandsUsed = 0;
    QuadWriterCommand* _openOwnQuads = nullptr;
    ssize_t _openOwnQuadCount = 0;
    int _openOwnQuadsQueue = 0;
    uint64_t _openOwnQuadsQueuedAt = 0;
    uint64_t _commandsQueued = 0;

    // Client copies of a batch, used only where the driver cannot map a buffer (vertices) or a
    // batch holds commands of their own indices.
    std::vector<PosColorTexVertex> _stagedVertices;
    std::vector<GLushort> _stagedIndices;
    std::vector<GLuint> _stagedWideIndices;

    GLuint _buffersVAO = 0;
    // The vertex buffer, the index buffer of batches of their own indices, and the shared quad
    // indices (0, 1, 2, 3, 2, 1 and on, every four vertices), grown to the most quads drawn.
    GLuint _buffersVBO[2] = {0, 0};
    GLuint _quadIndexBuffer = 0;
    int _quadIndexBufferQuads = 0;

    int _triBatchesToDrawCapacity = 500;
    TriBatchToDraw* _triBatchesToDraw = nullptr;

    int _filledVertex = 0;
    int _filledIndex = 0;
    // Whether every command of the batch queued so far is quads over the shared quad indices.
    bool _queuedOnlyQuads = true;
    // The entries of the batch being drawn, while drawBatchedTriangles draws them (0 otherwise).
    int _batchEntriesDrawing = 0;

    // setAsideQueued's copies, kept from frame to frame: the vertices and indices (in one array
    // each, sized for the frame at once), the commands of triangles and those of written quads,
    // with how many of them this frame has used, and whether this frame's queues are set aside.
    std::vector<PosColorTexVertex> _setAsideVertices;
    std::vector<unsigned short> _setAsideIndices;
    std::vector<std::unique_ptr<TrianglesCommand>> _setAsideCommands;
    size_t _setAsideCommandsUsed = 0;
    std::vector<std::unique_ptr<QuadWriterCommand>> _setAsideWriters;
    size_t _setAsideWritersUsed = 0;
    bool _queuedSetAside = false;
    // What runAfterWalk holds while the queues are walked.
    HeldWork<std::function<void()>> _afterWalk;

    bool _wideIndices = false;
    int _batchVertexCapacity = VBO_SIZE;
    int _batchIndexCapacity = INDEX_VBO_SIZE;

    bool _glViewAssigned = false;
    bool _usesVAO = false;
    bool _usesMapBuffer = false;
    bool _usesMapBufferRange = false;
    // The bytes of the vertex buffer's store while it is kept between batches (mapped ranges).
    GLsizeiptr _vertexStoreBytes = 0;
    bool _isRendering = false;

    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    bool _isDepthTestFor2D = false;

    // What checkVisibility last took of the view it culled against, the view (null when the
    // culling was not steady) and the change count then.
    RenderViewCulling _culling;
    const RenderView* _cullingView = nullptr;
    uint64_t _cullingTakenAt = 0;

    RefPtr<GroupCommandManager> _groupCommandManager;
    // What keepUntilRendered holds: the owners of commands still queued, and what lost its last
    // reference during the walk.
    std::vector<RefPtr<Ref>> _keptUntilRendered;
};

} // namespace engine
