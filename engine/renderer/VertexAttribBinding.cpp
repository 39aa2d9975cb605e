// VertexAttribBinding: building, sharing, binding and unbinding mesh attribute bindings.
#include "renderer/VertexAttribBinding.h"

#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>

#include "foundation/base/Macros.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace engine {

namespace {

// A key of two pointers, and its hash: the bindings are shared by their (mesh index data, program
// state), the vertex arrays by their (mesh index data, program).
template <typename Second> struct PointerPairKey {
    const Ref* owner;
    const Second* second;
    bool operator==(const PointerPairKey& other) const
    {
        return owner == other.owner && second == other.second;
    }
};

struct PointerPairKeyHash {
    template <typename Second> size_t operator()(const PointerPairKey<Second>& key) const
    {
        const size_t a = std::hash<const void*>()(key.owner);
        const size_t b = std::hash<const void*>()(key.second);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};

using VertexAttribBindingKey = PointerPairKey<GLProgramState>;
using VertexArrayKey = PointerPairKey<GLProgram>;

// Every live binding by its key: finding one costs the same however many scenes' worth of
// meshes are alive.
std::unordered_map<VertexAttribBindingKey, VertexAttribBinding*, PointerPairKeyHash>&
vertexAttribBindingCache()
{
    static std::unordered_map<VertexAttribBindingKey, VertexAttribBinding*, PointerPairKeyHash> bindings;
    return bindings;
}

GLint s_vertexAttribBindingMaxAttribs = 0;

// The vertex arrays of the bindings, shared by every binding of one mesh index data and program:
// what an array records (buffers, layout, the program's attribute locations) depends on nothing
// else, so the program states of many sprites of one model draw from one array.
struct SharedVertexArray {
    GLuint handle = 0;
    int users = 0;
};

std::unordered_map<VertexArrayKey, SharedVertexArray, PointerPairKeyHash>& sharedVertexArrays()
{
    static std::unordered_map<VertexArrayKey, SharedVertexArray, PointerPairKeyHash> arrays;
    return arrays;
}

} // namespace

VertexAttribBinding* VertexAttribBinding::findCached(Ref* owner, GLProgramState* glProgramState)
{
    const auto& cache = vertexAttribBindingCache();
    const auto found = cache.find(VertexAttribBindingKey{owner, glProgramState});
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

    auto* made = new (std::nothrow) VertexAttribBinding();
    VertexAttribBinding* binding = autoreleaseOrRelease(
        made, made && made->init(owner, vertexBuffer, indexBuffer, layout, glProgramState));
    if (!binding)
        return nullptr;
    vertexAttribBindingCache()[VertexAttribBindingKey{owner, glProgramState}] = binding;
    return binding;
}

VertexAttribBinding::~VertexAttribBinding()
{
    // Only a binding that init made holds a key; a failed one was never cached.
    if (_meshIndexData && _glProgramState) {
        auto& cache = vertexAttribBindingCache();
        const auto found = cache.find(VertexAttribBindingKey{_meshIndexData, _glProgramState});
        if (found != cache.end() && found->second == this)
            cache.erase(found);
    }

    // The last binding of its mesh index data and program deletes the shared array (the program
    // state, released after this, keeps the program alive until then).
    if (_handle) {
        auto& arrays = sharedVertexArrays();
        const auto shared = arrays.find(VertexArrayKey{_meshIndexData, _vertexArrayProgram});
        if (shared != arrays.end() && shared->second.handle == _handle && --shared->second.users == 0) {
            GL::deleteVertexArrays(1, &_handle);
            arrays.erase(shared);
        }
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

    _meshIndexData = owner;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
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

    GLProgram* program = glProgramState->getGLProgram();
    if (GL::vertexArrayObjectsAvailable() && program) {
        SharedVertexArray& shared = sharedVertexArrays()[VertexArrayKey{owner, program}];
        if (shared.handle) {
            ++shared.users;
            _handle = shared.handle;
            _vertexArrayProgram = program;
            return true;
        }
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
        if (_handle) {
            shared.handle = _handle;
            shared.users = 1;
            _vertexArrayProgram = program;
        } else {
            sharedVertexArrays().erase(VertexArrayKey{owner, program});
        }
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
