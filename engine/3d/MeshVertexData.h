// engine::MeshVertexData and engine::MeshIndexData: the GPU buffers of one mesh record, shared by
// every mesh and every cached sprite of the same model file. The vertex data holds the
// interleaved vertex buffer and the layout; each index data one sub-mesh's 16-bit index buffer,
// id and box, and leads back to its vertex data. Main thread only (GL buffers are made here).
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "scene/AABB.h"

namespace engine {

class IndexBuffer;
class MeshVertexData;
class VertexBuffer;
class VertexData;

class MeshIndexData : public Ref {
public:
    // The index buffer is retained, the vertex data (its owner) is not.
    static MeshIndexData* create(const std::string& id, MeshVertexData* vertexData, IndexBuffer* indexbuffer,
                                 const AABB& aabb);

    ~MeshIndexData() override;

    VertexBuffer* getVertexBuffer() const;
    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    MeshVertexData* getMeshVertexData() const { return _vertexData; }
    const AABB& getAABB() const { return _aabb; }
    const std::string& getId() const { return _id; }
    GLenum getPrimitiveType() const { return _primitiveType; }

protected:
    MeshIndexData() = default;

    RefPtr<IndexBuffer> _indexBuffer;
    MeshVertexData* _vertexData = nullptr; // not retained: the vertex data holds this
    AABB _aabb;
    std::string _id;
    GLenum _primitiveType = GL_TRIANGLES;
};

class MeshVertexData : public Ref {
public:
    // The buffers of a record, autoreleased; null for a record without a usable vertex layout
    // (no attributes, or fewer than four bytes a vertex) or whose buffers cannot be made.
    static MeshVertexData* create(const MeshData& meshdata);

    ~MeshVertexData() override;

    // The first sub-mesh of that id, or null.
    MeshIndexData* getMeshIndexDataById(const std::string& id) const;
    ssize_t getMeshIndexDataCount() const { return _indexs.size(); }
    MeshIndexData* getMeshIndexDataByIndex(int index) const { return _indexs.at(index); }

    bool hasVertexAttrib(int attrib) const;
    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    ssize_t getMeshVertexAttribCount() const { return static_cast<ssize_t>(_attribs.size()); }
    const MeshVertexAttrib& getMeshVertexAttrib(int index) const { return _attribs[index]; }
    // Bytes per vertex of the vertex buffer.
    int getSizePerVertex() const;

protected:
    MeshVertexData() = default;

    RefPtr<VertexData> _vertexData;
    RefPtr<VertexBuffer> _vertexBuffer;
    Vector<MeshIndexData*> _indexs;
    std::vector<MeshVertexAttrib> _attribs;
};

} // namespace engine
