// VertexAttribBinding: building, sharing, binding and unbinding mesh attribute bindings.
#include "renderer/VertexAttribBinding.h"

#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

#include "foundation/base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace engine {

namespace {

// Every live binding by its (mesh index data, program state), for sharing: one lookup, however
// many meshes a model brings.
using BindingKey = std::pair<const Ref*, const GLProgramState*>;
struct BindingKeyHash {
    size_t operator()(const BindingKey& key) const
    {
        const size_t owner = std::hash<const void*>()(key.first);
        return owner ^
               (std::hash<const void*>()(key.second) + 0x9e3779b97f4a7c15ULL + (owner << 6) + (owner >> 2));
    }
};

std::unordered_map<BindingKey, VertexAttribBinding*, BindingKeyHash>& vertexAttribBindingCache()
{
    static std::unordered_map<BindingKey, VertexAttribBinding*, BindingKeyHash> bindings;
    return bindings;
}

GLint s_vertexAttribBindingMaxAttribs = 0;

} // namespace

VertexAttribBinding* VertexAttribBinding::findCached(Ref* owner, GLProgramState* glProgramState)
{
    const auto& cache = vertexAttribBindingCache();
    const auto found = cache.find(BindingKey(owner, glProgramState));
    return found == cache.end() ? nullptr : found->second;
}

VertexAttribBinding* VertexAttribBinding::createWithLayout(Ref* owner, VertexBuffer* vertexBuffer,
                                                           IndexBuffer* indexBuffer,
                                                           const std::vector<LayoutAttrib>& layout,
                                                           GLProgramState* glProgramState)
{
    if (!owner || !vertexBuffer || !glProgramState)
        return nullptr;
    if (VertexAttribBinding* cached = findCached(owner, glProgramState))
        return cached;

    VertexAttribBinding* binding = new (std::nothrow) VertexAttribBinding();
    if (!binding)
        return nullptr;
    if (!binding->init(owner, vertexBuffer, indexBuffer, layout, glProgramState)) {
        binding->release();
        return nullptr;
    }
    binding->autorelease();
    vertexAttribBindingCache().emplace(BindingKey(owner, glProgramState), binding);
    return binding;
}

VertexAttribBinding::~VertexAttribBinding()
{
    auto& cache = vertexAttribBindingCache();
    const auto found = cache.find(BindingKey(_meshIndexData, _glProgramState));
    if (found != cache.end() && found->second == this)
        cache.erase(found);

    ENGINE_SAFE_RELEASE_NULL(_meshIndexData);
    ENGINE_SAFE_RELEASE_NULL(_vertexBuffer);
    ENGINE_SAFE_RELEASE_NULL(_indexBuffer);
    ENGINE_SAFE_RELEASE_NULL(_glProgramState);
    _attributes.clear();
    if (_handle) {
        GL::deleteVertexArrays(1, &_handle);
        _handle = 0;
    }
}

bool VertexAttribBinding::init(Ref* owner, VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
                               const std::vector<LayoutAttrib>& layout, GLProgramState* glProgramState)
{
    if (s_vertexAttribBindingMaxAttribs == 0) {
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &s_vertexAttribBindingMaxAttribs);
        if (s_vertexAttribBindingMaxAttribs <= 0) {
            s_vertexAttribBindingMaxAttribs = 0;
            return false;
        }
    }

    owner->retain();
    _meshIndexData = owner;
    vertexBuffer->retain();
    _vertexBuffer = vertexBuffer;
    if (indexBuffer)
        indexBuffer->retain();
    _indexBuffer = indexBuffer;
    glProgramState->retain();
    _glProgramState = glProgramState;

    parseAttributes();

    const GLsizei stride = vertexBuffer->getSizePerVertex();
    intptr_t offset = 0;
    for (const LayoutAttrib& attrib : layout) {
        if (const char* name = GLProgram::attributeNameForSemantic(attrib.vertexAttrib))
            setVertexAttribPointer(name, attrib.size, attrib.type, GL_FALSE, stride,
                                   reinterpret_cast<GLvoid*>(offset));
        offset += attrib.attribSizeBytes;
    }

    if (GL::vertexArrayObjectsAvailable()) {
        // Array 0 first: the element binding below must not land in whatever array was bound.
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        GL::genVertexArrays(1, &_handle);
        GL::bindVAO(_handle);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer->getVBO());
        for (GLuint index = 0; index < 32; ++index) {
            if (_vertexAttribsFlags & (1u << index))
                glEnableVertexAttribArray(index);
        }
        if (_indexBuffer)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer->getVBO());
        for (auto& attribute : _attributes)
            attribute.second.apply();
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    return true;
}

void VertexAttribBinding::parseAttributes()
{
    _attributes.clear();
    _vertexAttribsFlags = 0;
    GLProgram* program = _glProgramState->getGLProgram();
    if (!program)
        return;
    for (const auto& attribute : program->getVertexAttribs())
        _attributes[attribute.first] = VertexAttribValue(program->getVertexAttrib(attribute.first));
}

void VertexAttribBinding::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                                 GLboolean normalized, GLsizei stride, GLvoid* pointer)
{
    auto it = _attributes.find(name);
    if (it == _attributes.end() || !it->second.getVertexAttrib())
        return;
    const GLuint index = it->second.getVertexAttrib()->index;
    // An index GL cannot have (or a bit the mask cannot hold) is never enabled.
    if (index >= 32 || static_cast<GLint>(index) >= s_vertexAttribBindingMaxAttribs)
        return;
    it->second.setPointer(size, type, normalized, stride, pointer);
    _vertexAttribsFlags |= 1u << index;
}

void VertexAttribBinding::bind()
{
    if (_handle) {
        GL::bindVAO(_handle);
        return;
    }
    // enableVertexAttribs leaves array 0 bound, so the buffer bindings below stay in it.
    GL::enableVertexAttribs(_vertexAttribsFlags);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer->getVBO());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer ? _indexBuffer->getVBO() : 0);
    for (auto& attribute : _attributes)
        attribute.second.apply();
}

void VertexAttribBinding::unbind()
{
    if (_handle) {
        GL::bindVAO(0);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace engine
