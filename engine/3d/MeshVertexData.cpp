// engine::MeshIndexData and engine::MeshVertexData: the GPU buffers made from a mesh record and the
// lookup of a sub-mesh by id.
//
// Sections: [MeshIndexData] [MeshVertexData]
#include "3d/MeshVertexData.h"

#include "3d/Bundle3D.h"
#include "foundation/base/Log.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace engine {

// ---- [MeshIndexData] ----------------------------------------------------------------------------

MeshIndexData* MeshIndexData::create(const std::string& id, MeshVertexData* vertexData,
                                     IndexBuffer* indexbuffer, const AABB& aabb)
{
    auto* data = new (std::nothrow) MeshIndexData();
    if (!data)
        return nullptr;
    data->_id = id;
    data->_vertexData = vertexData;
    data->_indexBuffer = indexbuffer;
    data->_aabb = aabb;
    data->autorelease();
    return data;
}

MeshIndexData::~MeshIndexData() = default;

VertexBuffer* MeshIndexData::getVertexBuffer() const
{
    return _vertexData ? _vertexData->getVertexBuffer() : nullptr;
}

// ---- [MeshVertexData] ---------------------------------------------------------------------------

MeshVertexData* MeshVertexData::create(const MeshData& meshdata)
{
    const int sizePerVertex = meshdata.getPerVertexSize();
    // A layout of no bytes has no vertices to count: the count would divide by zero.
    ENGINE_FAIL_IF(sizePerVertex < 4, nullptr, "MeshVertexData: a mesh of %d bytes a vertex cannot be drawn",
                   sizePerVertex);
    // The vertex array is counted in floats, the layout in bytes. A 32-byte vertex is 8 floats, so
    // 800 floats make 100 vertices; the division drops a trailing partial vertex.
    const size_t floatsPerVertex = static_cast<size_t>(sizePerVertex / 4);
    const size_t vertexCount = meshdata.vertex.size() / floatsPerVertex;
    // Indices are checked before any buffer is made, since one past the end would have the GPU
    // read outside the vertex buffer. With 100 vertices, index 99 passes and index 100 fails the
    // whole mesh.
    for (const IndexArray& indices : meshdata.subMeshIndices)
        for (uint16_t index : indices)
            ENGINE_FAIL_IF(index >= vertexCount, nullptr,
                           "MeshVertexData: index %u lies past the %zu vertices of the mesh", unsigned(index),
                           vertexCount);

    auto* data = new (std::nothrow) MeshVertexData();
    if (!data)
        return nullptr;
    // Autoreleased before the buffers are made, so the early null returns below need no cleanup of
    // their own.
    data->autorelease();
    data->_vertexBuffer = VertexBuffer::create(sizePerVertex, static_cast<int>(vertexCount), GL_STATIC_DRAW);
    data->_vertexData = VertexData::create();
    if (!data->_vertexBuffer || !data->_vertexData)
        return nullptr;

    // Attributes are interleaved in the order of the list, each starting where the previous one
    // ends: sizes of 12, 12 and 8 bytes give offsets 0, 12 and 24. Reordering the list without the
    // vertex floats would misread every vertex.
    int offset = 0;
    for (const MeshVertexAttrib& attrib : meshdata.attribs) {
        data->_vertexData->setStream(data->_vertexBuffer, VertexStreamAttribute(offset, attrib.vertexAttrib,
                                                                                attrib.type, attrib.size));
        offset += attrib.attribSizeBytes;
    }
    data->_attribs = meshdata.attribs;
    if (vertexCount > 0)
        data->_vertexBuffer->updateVertices(meshdata.vertex.data(), static_cast<int>(vertexCount), 0);

    // Stored boxes are used only when there is one per sub-mesh. With 3 boxes for 4 sub-meshes the
    // pairing is unknown, so all 4 are computed from the vertices instead.
    const bool storedBoxes = meshdata.subMeshAABB.size() == meshdata.subMeshIndices.size();
    for (size_t i = 0; i < meshdata.subMeshIndices.size(); ++i) {
        const IndexArray& indices = meshdata.subMeshIndices[i];
        IndexBuffer* buffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                  static_cast<int>(indices.size()), GL_STATIC_DRAW);
        if (!buffer)
            return nullptr;
        if (!indices.empty())
            buffer->updateIndices(indices.data(), static_cast<int>(indices.size()), 0);
        // The id list may be shorter than the sub-mesh list; sub-meshes beyond its end get an
        // empty id.
        const std::string id = i < meshdata.subMeshIds.size() ? meshdata.subMeshIds[i] : std::string();
        const AABB box = storedBoxes ? meshdata.subMeshAABB[i]
                                     : Bundle3D::calculateAABB(meshdata.vertex, sizePerVertex, indices);
        MeshIndexData* index = MeshIndexData::create(id, data, buffer, box);
        if (!index)
            return nullptr;
        // Pushed in record order, so getMeshIndexDataByIndex(i) matches subMeshIndices[i]. This
        // list owns the index data, which points back unretained, so the two do not keep each
        // other alive.
        data->_indexs.pushBack(index);
    }
    return data;
}

MeshVertexData::~MeshVertexData() = default;

MeshIndexData* MeshVertexData::getMeshIndexDataById(const std::string& id) const
{
    for (MeshIndexData* index : _indexs)
        if (index->getId() == id)
            return index;
    return nullptr;
}

bool MeshVertexData::hasVertexAttrib(int attrib) const
{
    for (const MeshVertexAttrib& a : _attribs)
        if (a.vertexAttrib == attrib)
            return true;
    return false;
}

int MeshVertexData::getSizePerVertex() const
{
    // Zero stands for no vertex buffer, so check it before dividing by the result.
    return _vertexBuffer ? _vertexBuffer->getSizePerVertex() : 0;
}

} // namespace engine
