// The texture atlas: quad slots, the fixed index pattern, the GL buffers and the one-call draw.
#include "renderer/TextureAtlas.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/base/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {

// Quads are edited in a CPU array and copied to a GL vertex buffer only when a draw finds _dirty
// set. The index buffer holds a fixed pattern, so it is refilled only when the capacity changes.
// initWithTexture() allocates both arrays and picks one of two setups; _VAOname records the
// choice, and drawNumberOfQuads() branches on it. Edits before the next draw share one upload.
// Array pointers and slot numbers hold only until resizeCapacity() moves or shortens the arrays.
constexpr size_t kTextureAtlasQuadBytes = sizeof(VertexQuad);
constexpr size_t kTextureAtlasIndexBytes = 6 * sizeof(GLushort);

// One lookup serves every atlas in the process. The flag is set before the lookup, so an absent
// extension is not queried again.
bool s_textureAtlasMapBufferLookupDone = false;
PFNGLMAPBUFFEROESPROC s_textureAtlasMapBuffer = nullptr;
PFNGLUNMAPBUFFEROESPROC s_textureAtlasUnmapBuffer = nullptr;

// EGL hands out a stub for any name, so the extension string decides whether mapping exists.
bool textureAtlasCanMapBuffers()
{
    if (!s_textureAtlasMapBufferLookupDone) {
        s_textureAtlasMapBufferLookupDone = true;
        Configuration* conf = Configuration::getInstance();
        if (conf && conf->checkForGLExtension("GL_OES_mapbuffer")) {
            s_textureAtlasMapBuffer =
                reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
            s_textureAtlasUnmapBuffer =
                reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
        }
    }
    // A mapping that could not be unmapped would leave the buffer unusable for drawing, so both
    // entry points are required.
    return s_textureAtlasMapBuffer && s_textureAtlasUnmapBuffer;
}

// 16-bit indices reach 65,536 vertices, the vertices of 16,384 quads.
constexpr ssize_t kTextureAtlasQuadsPerDraw = 16384;

// Position, colour and texture coordinates of the bound array buffer's 24-byte vertices, starting
// `base` bytes into it.
void textureAtlasSetVertexPointers(uintptr_t base = 0)
{
    // GL ties each attribute to the buffer bound to GL_ARRAY_BUFFER at this call, so the atlas's
    // vertex buffer must be bound first. The pointer arguments are then byte offsets into it.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(PosColorTexVertex),
                          reinterpret_cast<GLvoid*>(base + offsetof(PosColorTexVertex, vertices)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          sizeof(PosColorTexVertex),
                          reinterpret_cast<GLvoid*>(base + offsetof(PosColorTexVertex, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE,
                          sizeof(PosColorTexVertex),
                          reinterpret_cast<GLvoid*>(base + offsetof(PosColorTexVertex, texCoords)));
}

// Draws the quads [start, start + count) of the bound buffers. Runs that reach past slot 16,383
// cannot be named by 16-bit indices: they are drawn in pieces of at most 16,384 quads, each with
// the vertex pointers moved to its first quad so that the index pattern of slot 0 serves it. The
// pointers are left at the buffer's start. Returns the draw calls made.
int textureAtlasDrawRun(ssize_t start, ssize_t count)
{
    // A run ending exactly at slot 16,384 still fits: start 16,380 with count 4 is one draw,
    // reading indices from byte 16,380 * 12 = 196,560.
    if (start + count <= kTextureAtlasQuadsPerDraw) {
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
            reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(start) * kTextureAtlasIndexBytes));
        return 1;
    }
    int draws = 0;
    // With start 0 and count 40,000 the pieces are 16,384, 16,384 and 7,232 quads, so three draws.
    // A short run that crosses the limit, such as start 16,380 with count 10, is still a single
    // piece.
    for (ssize_t done = 0; done < count; done += kTextureAtlasQuadsPerDraw) {
        const ssize_t piece = std::min(kTextureAtlasQuadsPerDraw, count - done);
        textureAtlasSetVertexPointers(static_cast<uintptr_t>(start + done) * kTextureAtlasQuadBytes);
        // The null offset selects slot 0's indices. A piece is never longer than the capacity, so
        // the index buffer holds enough of them.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(piece * 6), GL_UNSIGNED_SHORT, nullptr);
        ++draws;
    }
    textureAtlasSetVertexPointers();
    return draws;
}

} // namespace

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas()
{
    std::free(_quads);
    std::free(_indices);
    // glDeleteBuffers ignores zero names, so one test covers both.
    if (_buffersVBO[0] || _buffersVBO[1])
        glDeleteBuffers(2, _buffersVBO);
    if (_VAOname) {
        GL::deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
    }
}

std::string TextureAtlas::getDescription() const
{
    return "<TextureAtlas | totalQuads = " + std::to_string(_totalQuads) + ">";
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    // The division keeps the byte counts below from overflowing size_t. A quad takes more bytes
    // than its six indices, so checking the quads covers both allocations.
    if (capacity < 0 || static_cast<size_t>(capacity) > SIZE_MAX / kTextureAtlasQuadBytes)
        return false;
    _capacity = capacity;
    _totalQuads = 0;
    setTexture(texture);

    const auto slots = static_cast<size_t>(capacity);
    _quads = static_cast<VertexQuad*>(std::malloc(slots * kTextureAtlasQuadBytes));
    _indices = static_cast<GLushort*>(std::malloc(slots * kTextureAtlasIndexBytes));
    // malloc(0) may return null, so null counts as a failure only when slots were asked for. The
    // failure path leaves an atlas with no slots and no texture, and creates no GL buffers.
    if (capacity > 0 && (!_quads || !_indices)) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        _capacity = 0;
        setTexture(nullptr);
        return false;
    }
    if (capacity > 0) {
        std::memset(static_cast<void*>(_quads), 0, slots * kTextureAtlasQuadBytes);
        std::memset(_indices, 0, slots * kTextureAtlasIndexBytes);
    }
    // The indices must be complete before either setup below, because both upload them straight
    // away.
    setupIndices();

    if (GL::vertexArrayObjectsAvailable())
        setupVBOAndVAO();
    else
        setupVBO();

    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    _texture = texture;
}

VertexQuad* TextureAtlas::getQuads()
{
    // The flag is set when the pointer is handed out, not when it is written through. After a draw
    // has cleared it, writes through a pointer kept from earlier go unnoticed, so fetch the
    // pointer again for each round of edits.
    _dirty = true;
    return _quads;
}

void TextureAtlas::setupIndices()
{
    for (ssize_t i = 0; i < _capacity; ++i) {
        GLushort* slot = _indices + i * 6;
        // 16-bit indices: past slot 16,383 the pattern wraps, and drawing takes such runs in
        // pieces that start at slot 0's pattern.
        const auto first = static_cast<GLushort>(i * 4);
        // Slot 1 starts at vertex 4 and gets 4, 5, 6 and 7, 6, 5: two triangles sharing the edge
        // between vertices 5 and 6. Slot 16,384 would start at 65,536, which wraps to 0.
        slot[0] = first;
        slot[1] = static_cast<GLushort>(first + 1);
        slot[2] = static_cast<GLushort>(first + 2);
        slot[3] = static_cast<GLushort>(first + 3);
        slot[4] = static_cast<GLushort>(first + 2);
        slot[5] = static_cast<GLushort>(first + 1);
    }
}

void TextureAtlas::setupVBOAndVAO()
{
    GL::genVertexArrays(1, &_VAOname);
    // With no name generated, _VAOname stays 0, and drawNumberOfQuads() then takes the path
    // without a vertex array.
    if (!_VAOname) {
        setupVBO();
        return;
    }
    GL::bindVAO(_VAOname);
    glGenBuffers(2, _buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTextureAtlasQuadBytes * _capacity), _quads,
                 GL_DYNAMIC_DRAW);
    // The enabled attributes and their pointers are recorded in the bound vertex array, so a draw
    // only has to bind it.
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    textureAtlasSetVertexPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTextureAtlasIndexBytes * _capacity),
                 _indices, GL_STATIC_DRAW);

    // The element buffer binding belongs to the vertex array: unbind the array first.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::setupVBO()
{
    glGenBuffers(2, _buffersVBO);
    mapBuffers();
}

void TextureAtlas::mapBuffers()
{
    // Binding an element buffer changes whichever vertex array is bound. Without this, the final
    // unbind to 0 would strip that array of its indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // glBufferData sets the store's size as well as its contents, which is how a resized atlas
    // gets buffers of the new capacity under the same names.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTextureAtlasQuadBytes * _capacity), _quads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTextureAtlasIndexBytes * _capacity),
                 _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---- [Quads] ------------------------------------------------------------------------------------

void TextureAtlas::updateQuad(VertexQuad* quad, ssize_t index)
{
    if (!quad || index < 0 || index >= _capacity)
        return;
    // The index may lie beyond the quads in use. With 2 in use, updating slot 5 makes the total 6,
    // and slots 2 to 4 are then drawn with whatever they hold.
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(VertexQuad* quad, ssize_t index)
{
    if (!quad || index < 0 || index > _totalQuads || _totalQuads >= _capacity)
        return;
    ++_totalQuads;
    // With 5 quads and index 2, the total becomes 6 and remaining is 3: slots 2 to 4 move to 3 to
    // 5. The ranges overlap, hence memmove.
    const ssize_t remaining = _totalQuads - 1 - index;
    if (remaining > 0)
        std::memmove(static_cast<void*>(&_quads[index + 1]), &_quads[index],
                     kTextureAtlasQuadBytes * remaining);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index)
{
    if (index < 0 || index >= _totalQuads)
        return;
    // With 5 quads and index 1, slots 2 to 4 move to 1 to 3. Slot 4 keeps its old bytes but is no
    // longer in use.
    const ssize_t remaining = _totalQuads - 1 - index;
    if (remaining > 0)
        std::memmove(static_cast<void*>(&_quads[index]), &_quads[index + 1],
                     kTextureAtlasQuadBytes * remaining);
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount)
{
    // Comparing with the difference avoids overflow in index + amount. It also rejects an index
    // past the total, where the difference is negative.
    if (index < 0 || amount < 0 || amount > _totalQuads - index)
        return;
    const ssize_t remaining = _totalQuads - (index + amount);
    _totalQuads -= amount;
    if (remaining > 0)
        std::memmove(static_cast<void*>(&_quads[index]), &_quads[index + amount],
                     kTextureAtlasQuadBytes * remaining);
    _dirty = true;
}

void TextureAtlas::removeAllQuads()
{
    // Only the count changes. Slot contents and the changed flag stay, as there is nothing new to
    // upload.
    _totalQuads = 0;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount)
{
    // A negative amount shrinks the count. The changed flag is not set here, so the slots must
    // have been filled through a call that sets it, such as getQuads(), since the last draw.
    const ssize_t total = _totalQuads + amount;
    if (total < 0 || total > _capacity)
        return;
    _totalQuads = total;
}

void TextureAtlas::moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex)
{
    if (oldIndex == newIndex)
        return;
    // The limits are the capacity, not the total, so the run may include slots not yet in use.
    if (amount <= 0 || oldIndex < 0 || newIndex < 0 || amount > _capacity - oldIndex ||
        amount > _capacity - newIndex)
        return;

    const size_t runBytes = kTextureAtlasQuadBytes * static_cast<size_t>(amount);
    auto* run = static_cast<VertexQuad*>(std::malloc(runBytes));
    if (!run)
        return;
    // The run is saved first because the shift overwrites its slots. Moving 2 quads from slot 3 to
    // 0 in A B C D E shifts A B C up by two and gives D E A B C; moving 2 from slot 0 to 3 gives C
    // D E A B.
    std::memcpy(static_cast<void*>(run), &_quads[oldIndex], runBytes);
    if (newIndex < oldIndex)
        std::memmove(static_cast<void*>(&_quads[newIndex + amount]), &_quads[newIndex],
                     kTextureAtlasQuadBytes * (oldIndex - newIndex));
    else
        std::memmove(static_cast<void*>(&_quads[oldIndex]), &_quads[oldIndex + amount],
                     kTextureAtlasQuadBytes * (newIndex - oldIndex));
    std::memcpy(static_cast<void*>(&_quads[newIndex]), run, runBytes);
    std::free(run);
    _dirty = true;
}

void TextureAtlas::moveQuadsFromIndex(ssize_t index, ssize_t newIndex)
{
    // The moved tail must still fit: with 10 quads in use, index 4 and capacity 20, six quads
    // move, so newIndex may be at most 14.
    if (index < 0 || index > _totalQuads || newIndex < 0 || newIndex > _capacity - (_totalQuads - index))
        return;
    // Moving from index 4 to 7 with 10 in use copies slots 4 to 9 into 7 to 12. Slots 4 to 6 keep
    // their old quads until the caller overwrites them.
    const ssize_t count = _totalQuads - index;
    if (count > 0)
        std::memmove(static_cast<void*>(&_quads[newIndex]), &_quads[index], kTextureAtlasQuadBytes * count);
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount)
{
    if (index < 0 || amount < 0 || amount > _capacity - index)
        return;
    // A zeroed quad has all its corners at one point, so it covers no pixels. The total and the
    // changed flag stay as they are.
    if (amount > 0)
        std::memset(static_cast<void*>(&_quads[index]), 0, kTextureAtlasQuadBytes * amount);
}

bool TextureAtlas::resizeCapacity(ssize_t newCapacity)
{
    if (newCapacity == _capacity)
        return true;
    if (newCapacity < 0 || static_cast<size_t>(newCapacity) > SIZE_MAX / kTextureAtlasQuadBytes)
        return false;

    const ssize_t oldCapacity = _capacity;
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;

    // realloc with size 0 behaves differently between C libraries, so an empty atlas frees its
    // arrays explicitly.
    if (newCapacity == 0) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
    } else {
        const auto slots = static_cast<size_t>(newCapacity);
        // When realloc fails the old block stays valid, so the member is replaced only on success
        // and the failure path below can free whichever block it holds.
        auto* quads = static_cast<VertexQuad*>(
            std::realloc(static_cast<void*>(_quads), slots * kTextureAtlasQuadBytes));
        if (quads)
            _quads = quads;
        auto* indices =
            quads ? static_cast<GLushort*>(std::realloc(_indices, slots * kTextureAtlasIndexBytes)) : nullptr;
        if (indices)
            _indices = indices;
        if (!quads || !indices) {
            std::free(_quads);
            std::free(_indices);
            _quads = nullptr;
            _indices = nullptr;
            _totalQuads = 0;
            // With the capacity at 0, drawNumberOfQuads() refuses every run, so the old contents
            // left in the GL buffers are not drawn.
            _capacity = 0;
            return false;
        }
        // realloc leaves the added bytes undefined. Growing from 10 to 25 slots clears quads 10 to
        // 24 and indices 60 to 149.
        if (newCapacity > oldCapacity) {
            const auto added = static_cast<size_t>(newCapacity - oldCapacity);
            std::memset(static_cast<void*>(&_quads[oldCapacity]), 0, added * kTextureAtlasQuadBytes);
            std::memset(&_indices[oldCapacity * 6], 0, added * kTextureAtlasIndexBytes);
        }
    }

    // The indices are rebuilt before mapBuffers(), which uploads them.
    setupIndices();
    // A vertex array keeps referring to the same two buffers, so refilling them is enough.
    mapBuffers();
    _dirty = true;
    return true;
}

// ---- [Drawing] ----------------------------------------------------------------------------------

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::uploadDirtyQuadsMapped()
{
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // Re-specifying the store first lets the driver hand out fresh memory instead of waiting for
    // draws that still read the old quads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kTextureAtlasQuadBytes * _capacity), nullptr,
                 GL_DYNAMIC_DRAW);
    // The store is sized for the whole capacity, but only the quads in use are copied.
    const size_t bytes = kTextureAtlasQuadBytes * static_cast<size_t>(_totalQuads);
    void* mapped =
        textureAtlasCanMapBuffers() ? s_textureAtlasMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
    // The buffer must be unmapped before a draw may read it. If mapping is unavailable or fails,
    // glBufferSubData fills the same store.
    if (mapped) {
        std::memcpy(mapped, _quads, bytes);
        s_textureAtlasUnmapBuffer(GL_ARRAY_BUFFER);
    } else if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _quads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start)
{
    // An empty atlas returns here, before any GL call and with the changed flag kept for a later
    // draw.
    if (numberOfQuads <= 0 || start < 0 || numberOfQuads > _capacity - start)
        return;

    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    const auto indexCount = static_cast<GLsizei>(numberOfQuads * 6);
    int draws = 0;
    if (_VAOname) {
        if (_dirty) {
            uploadDirtyQuadsMapped();
            _dirty = false;
        }
        GL::bindVAO(_VAOname);
        // Moving the vertex pointers of the vertex array needs its buffer bound.
        if (start + numberOfQuads > kTextureAtlasQuadsPerDraw)
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        draws = textureAtlasDrawRun(start, numberOfQuads);
        // Unbinding keeps later element buffer bindings elsewhere from altering this atlas's
        // vertex array.
        GL::bindVAO(0);
        if (start + numberOfQuads > kTextureAtlasQuadsPerDraw)
            glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        // Here the quads are written into the existing store, which mapBuffers() has already sized
        // to the capacity.
        if (_dirty) {
            if (_totalQuads > 0)
                glBufferSubData(GL_ARRAY_BUFFER, 0,
                                static_cast<GLsizeiptr>(kTextureAtlasQuadBytes * _totalQuads), _quads);
            _dirty = false;
        }
        // No vertex array remembers this state, so attributes, pointers and the index buffer are
        // set on each draw.
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        textureAtlasSetVertexPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        draws = textureAtlasDrawRun(start, numberOfQuads);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    RenderHost* host = RenderHost::current();
    // The statistics are skipped without a host or renderer. Vertices are counted as indices
    // drawn, so 10 quads add 60, while batches count the actual glDrawElements calls.
    if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
        renderer->addDrawnBatches(draws);
        renderer->addDrawnVertices(indexCount);
    }
}

} // namespace engine
