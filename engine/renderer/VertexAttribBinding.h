// engine::VertexAttribBinding: binds a 3D mesh range's vertex and index buffers to the vertex
// attributes of a program state, recorded once into a vertex array object where vertex arrays are
// available and applied call by call otherwise. Bindings are shared by (mesh index data, program
// state), and the vertex array by (mesh index data, program). GL thread only.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Prefetch.h"
#include "foundation/base/Ref.h"
#include "renderer/GLProgramState.h"

namespace engine {

class GLProgram;
class IndexBuffer;
class VertexBuffer;

class VertexAttribBinding : public Ref {
public:
    // One attribute of a mesh's vertex layout, in vertex order.
    struct LayoutAttrib {
        GLint size = 0;          // components
        GLenum type = GL_FLOAT;  // component type
        int vertexAttrib = 0;    // semantic, 0 to GLProgram::VERTEX_ATTRIB_MAX - 1
        int attribSizeBytes = 0; // bytes the attribute takes in the vertex
    };

    // The binding of the mesh index data and program state: the cached one when there is one (as
    // it is, not autoreleased again), otherwise a new autoreleased one; null when it cannot be
    // made. `MeshIndex` is the 3D module's MeshIndexData (a Ref that gives getVertexBuffer,
    // getIndexBuffer and getMeshVertexData, whose getMeshVertexAttribCount and
    // getMeshVertexAttrib give the layout); the renderer reads only those.
    template <typename MeshIndex>
    static VertexAttribBinding* create(MeshIndex* meshIndexData, GLProgramState* glProgramState)
    {
        if (!meshIndexData || !glProgramState)
            return nullptr;
        Ref* owner = meshIndexData;
        if (VertexAttribBinding* cached = findCached(owner, glProgramState))
            return cached;
        std::vector<LayoutAttrib> layout;
        if (const auto* vertexData = meshIndexData->getMeshVertexData()) {
            const int count = static_cast<int>(vertexData->getMeshVertexAttribCount());
            for (int k = 0; k < count; ++k) {
                const auto& attrib = vertexData->getMeshVertexAttrib(k);
                LayoutAttrib entry;
                entry.size = attrib.size;
                entry.type = attrib.type;
                entry.vertexAttrib = attrib.vertexAttrib;
                entry.attribSizeBytes = attrib.attribSizeBytes;
                layout.push_back(entry);
            }
        }
        return createWithLayout(owner, meshIndexData->getVertexBuffer(), meshIndexData->getIndexBuffer(),
                                layout, glProgramState);
    }

    // The same from the parts: `owner` is the mesh index data the buffers and layout come from
    // (retained; with the program state it is the cache key).
    static VertexAttribBinding* createWithLayout(Ref* owner, VertexBuffer* vertexBuffer,
                                                 IndexBuffer* indexBuffer,
                                                 const std::vector<LayoutAttrib>& layout,
                                                 GLProgramState* glProgramState);

    ~VertexAttribBinding() override;

    void bind();
    void unbind();

    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    // 0 when vertex array objects are not used.
    GLuint getHandle() const { return _handle; }
    // Notes what bind and getVertexAttribsFlags read (Prefetch.h).
    void noteBindLines(LineRecord& record) const
    {
        record.note(&_handle, sizeof _handle);
        record.note(&_vertexAttribsFlags, sizeof _vertexAttribsFlags);
    }

protected:
    VertexAttribBinding() = default;
    static VertexAttribBinding* findCached(Ref* owner, GLProgramState* glProgramState);
    bool init(Ref* owner, VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
              const std::vector<LayoutAttrib>& layout, GLProgramState* glProgramState);
    void parseAttributes();
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, GLvoid* pointer);

    GLuint _handle = 0;
    // The program the vertex array was recorded for: with the mesh index data, the key of the
    // array shared by every binding of the two.
    GLProgram* _vertexArrayProgram = nullptr;
    RefPtr<Ref> _meshIndexData;
    RefPtr<VertexBuffer> _vertexBuffer; // held: the mesh's vertex data is not owned by the range
    RefPtr<IndexBuffer> _indexBuffer;
    RefPtr<GLProgramState> _glProgramState;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
};

} // namespace engine
