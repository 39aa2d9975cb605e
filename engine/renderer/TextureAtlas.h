// engine::TextureAtlas: an array of textured quads sharing one texture, with the fixed index
// array and the GL buffers (and vertex array, where available) that draw any run of them in one
// glDrawElements. Batch nodes, tile layers, particle batches and atlas labels fill it; the caller
// binds program and blend function before drawing. Main (GL) thread only.
//
// Quad operations that would reach past the allocated slots, and removals or inserts outside the
// quads in use, do nothing.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <string>

#include "foundation/base/Ref.h"
#include "renderer/RenderTypes.h"

namespace engine {

class Texture2D;

class TextureAtlas : public Ref {
public:
    TextureAtlas();
    ~TextureAtlas() override;

    virtual std::string getDescription() const;

    // Allocates `capacity` zeroed quad slots and their GL buffers; the texture is retained.
    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // The quad array, which the caller may write into: the atlas counts as changed.
    VertexQuad* getQuads();

    // Writes slot `index` (below the capacity); the quads in use grow to cover it.
    void updateQuad(VertexQuad* quad, ssize_t index);
    // Needs a free slot: index <= getTotalQuads() < getCapacity().
    void insertQuad(VertexQuad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads();
    // The caller has already filled the slots.
    void increaseTotalQuadsWith(ssize_t amount);
    // Moves the run of `amount` quads at oldIndex so that it starts at newIndex, shifting the
    // quads in between.
    void moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex);
    // Moves the quads from index to the end of those in use so that they start at newIndex; counts
    // and the changed flag stay.
    void moveQuadsFromIndex(ssize_t index, ssize_t newIndex);
    void fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount);

    // Keeps min(quads in use, newCapacity) quads; new slots are zero. On an allocation failure the
    // atlas is left empty with no slots and the result is false.
    bool resizeCapacity(ssize_t newCapacity);

    void drawQuads();
    // One draw of `numberOfQuads` quads from slot `start` (within the capacity).
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);

protected:
    void setupIndices();
    void setupVBOAndVAO();
    void setupVBO();
    // Uploads every slot and the indices into the two buffers.
    void mapBuffers();
    void uploadDirtyQuadsMapped();

    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    RefPtr<Texture2D> _texture;
    VertexQuad* _quads = nullptr;
};

} // namespace engine
