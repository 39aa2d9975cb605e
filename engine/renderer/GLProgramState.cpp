// GLProgramState, UniformValue and VertexAttribValue: storing one user's values for a program and
// applying them before a draw.
//
// Sections: [UNIFORM VALUE] [VERTEX ATTRIBUTE VALUE] [AUTO-BINDING RESOLVERS] [CREATION] [APPLYING]
// [UNIFORM SETTERS] [ATTRIBUTES] [AUTO-BINDINGS]
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/base/Prefetch.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include "renderer/Texture2D.h"

namespace engine {

namespace {

// Resolvers in registration order; process-wide and main-thread only.
std::vector<GLProgramState::AutoBindingResolver*>& glProgramStateResolvers()
{
    // Made inside the function so that a resolver which is itself a static object can register
    // during start-up. The vector is then complete before that resolver's constructor ends, so it
    // is destroyed after the resolver, whose destructor can still use it.
    static std::vector<GLProgramState::AutoBindingResolver*> resolvers;
    return resolvers;
}

// The last stamp given out; stamps only grow.
uint64_t s_glProgramStateLastStamp = 0;

} // namespace

// ---- [UNIFORM VALUE] ----------------------------------------------------------------------------

UniformValue::UniformValue(Uniform* uniform, GLProgram* glprogram) : _uniform(uniform), _glprogram(glprogram)
{
}

// Each setter replaces the value as a whole: it drops a former callback, sets the kind that says
// how _value is to be read, and fills one member of the union. The setter has to suit the
// uniform's GL type, because apply picks the member by that type and not by the setter used.
void UniformValue::setFloat(float value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.floatValue = value;
}

void UniformValue::setInt(int value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.intValue = value;
}

// Keeps only the address, so the array has to stay alive and in place for as long as this value
// may be applied. count is in elements of the uniform's type, not in bytes.
void UniformValue::setFloatv(ssize_t count, const float* pointer)
{
    _callback = nullptr;
    _kind = Kind::POINTER;
    _value.floatv.pointer = pointer;
    _value.floatv.size = static_cast<GLsizei>(count);
}

void UniformValue::setVec2(const Vec2& value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.v2Value[0] = value.x;
    _value.v2Value[1] = value.y;
}

// count is the number of vectors. Three Vec2 are stored as size 3, which uploadBytes turns into 4
// * 2 * 3 = 24 bytes.
void UniformValue::setVec2v(ssize_t count, const Vec2* pointer)
{
    _callback = nullptr;
    _kind = Kind::POINTER;
    // Reading the vectors as one run of floats relies on Vec2 being two floats without padding.
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = static_cast<GLsizei>(count);
}

void UniformValue::setVec3(const Vec3& value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.v3Value[0] = value.x;
    _value.v3Value[1] = value.y;
    _value.v3Value[2] = value.z;
}

// Works like setVec2v, with 12 bytes for each vector.
void UniformValue::setVec3v(ssize_t count, const Vec3* pointer)
{
    _callback = nullptr;
    _kind = Kind::POINTER;
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = static_cast<GLsizei>(count);
}

void UniformValue::setVec4(const Vec4& value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.v4Value[0] = value.x;
    _value.v4Value[1] = value.y;
    _value.v4Value[2] = value.z;
    _value.v4Value[3] = value.w;
}

void UniformValue::setVec4v(ssize_t count, const Vec4* pointer)
{
    _callback = nullptr;
    _kind = Kind::POINTER;
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = static_cast<GLsizei>(count);
}

// The sixteen floats are copied, so the caller's matrix may change or go away afterwards.
void UniformValue::setMat4(const Mat4& value)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    std::copy(value.m, value.m + 16, _value.matrixValue);
}

// Takes the place of a stored value. It runs at every apply, since uploadBytes has no bytes to
// compare for it; an empty callback makes apply do nothing for this uniform.
void UniformValue::setCallback(const Callback& callback)
{
    _kind = Kind::CALLBACK;
    _callback = callback;
}

// Stores the GL name and not a texture object, so nothing here keeps the texture alive.
// uploadBytes refuses sampler types, so applyUniforms does not skip them and the texture is bound
// each time.
void UniformValue::setTexture(GLuint textureId, GLuint textureUnit)
{
    _callback = nullptr;
    _kind = Kind::VALUE;
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
}

// Gives the bytes that apply would upload, so that applyUniforms can compare them with what the
// program already holds. False means there is nothing to compare, as for callbacks, samplers, and
// null or empty arrays; neither output is set then. The address leads to the user's array or into
// this object, so it is of use only while both stay where they are.
bool UniformValue::uploadBytes(const void*& bytes, unsigned int& size) const
{
    if (_kind == Kind::POINTER) {
        if (!_value.floatv.pointer || _value.floatv.size <= 0)
            return false;
        unsigned int floats = 0;
        // Arrays are covered for float and float vector uniforms only, the same set that apply
        // uploads.
        switch (_uniform->type) {
        case GL_FLOAT:
            floats = 1;
            break;
        case GL_FLOAT_VEC2:
            floats = 2;
            break;
        case GL_FLOAT_VEC3:
            floats = 3;
            break;
        case GL_FLOAT_VEC4:
            floats = 4;
            break;
        default:
            return false;
        }
        bytes = _value.floatv.pointer;
        size =
            static_cast<unsigned int>(sizeof(float)) * floats * static_cast<unsigned int>(_value.floatv.size);
        return true;
    }
    if (_kind != Kind::VALUE)
        return false;
    // The size follows from the GL type, not from the setter used: a matrix is 16 floats of 4
    // bytes, hence 64.
    switch (_uniform->type) {
    case GL_INT:
    case GL_FLOAT:
        size = 4;
        break;
    case GL_FLOAT_VEC2:
        size = 8;
        break;
    case GL_FLOAT_VEC3:
        size = 12;
        break;
    case GL_FLOAT_VEC4:
        size = 16;
        break;
    case GL_FLOAT_MAT4:
        size = 64;
        break;
    default:
        return false;
    }
    // Every member of the value starts at the union's first byte.
    bytes = &_value;
    return true;
}

// Sends the value through its program, which should already be in use, as applyGLProgram arranges.
// Nothing happens when the uniform's record is null, which is possible after
// updateUniformsAndAttributes looked it up again.
void UniformValue::apply()
{
    if (!_uniform || !_glprogram)
        return;
    const GLint location = _uniform->location;

    if (_kind == Kind::CALLBACK) {
        if (_callback) {
            // The game's code, which may change what the renderer has still to draw.
            Renderer::setAsideQueued();
            _callback(_glprogram, _uniform);
        }
        return;
    }

    if (_kind == Kind::POINTER) {
        const unsigned int count = _value.floatv.size > 0 ? static_cast<unsigned int>(_value.floatv.size) : 0;
        if (!_value.floatv.pointer || count == 0)
            return;
        switch (_uniform->type) {
        case GL_FLOAT:
            _glprogram->setUniformLocationWith1fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC2:
            _glprogram->setUniformLocationWith2fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC3:
            _glprogram->setUniformLocationWith3fv(location, _value.floatv.pointer, count);
            break;
        case GL_FLOAT_VEC4:
            _glprogram->setUniformLocationWith4fv(location, _value.floatv.pointer, count);
            break;
        default:
            break;
        }
        return;
    }

    switch (_uniform->type) {
    case GL_INT:
        _glprogram->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glprogram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glprogram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _glprogram->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1],
                                             _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _glprogram->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1],
                                             _value.v4Value[2], _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler uniform takes the unit number and not the texture's name. With unit 2 and
        // texture 17, the uniform becomes 2 and texture 17 is bound on unit 2.
        _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    case GL_SAMPLER_CUBE:
        _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
        break;
    default:
        break;
    }
}

// ---- [VERTEX ATTRIBUTE VALUE] -------------------------------------------------------------------

void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                   GLvoid* pointer)
{
    // Only the layout is stored here; GL receives it when apply runs. As usual for
    // glVertexAttribPointer, the pointer is a byte offset if an array buffer is bound at that
    // moment, and a memory address otherwise.
    _callback = nullptr;
    _useCallback = false;
    _pointer.size = size;
    _pointer.type = type;
    _pointer.normalized = normalized;
    _pointer.stride = stride;
    _pointer.pointer = pointer;
    _enabled = true;
}

// A callback and a pointer exclude each other, and the one set last counts. Either also enables
// the attribute, which is what gives it a bit in _vertexAttribsFlags.
void VertexAttribValue::setCallback(const Callback& callback)
{
    _callback = callback;
    _useCallback = true;
    _enabled = true;
}

// Skips an attribute that is not enabled or whose record the program no longer has. It does not
// enable the array in GL; applyAttributes does that for all of them at once.
void VertexAttribValue::apply()
{
    if (!_enabled || !_vertexAttrib)
        return;
    if (_useCallback) {
        if (_callback) {
            Renderer::setAsideQueued();
            _callback(_vertexAttrib);
        }
        return;
    }
    glVertexAttribPointer(_vertexAttrib->index, _pointer.size, _pointer.type, _pointer.normalized,
                          _pointer.stride, _pointer.pointer);
}

// ---- [AUTO-BINDING RESOLVERS] -------------------------------------------------------------------

GLProgramState::AutoBindingResolver::AutoBindingResolver()
{
    // The position in this list decides who is asked first in applyAutoBinding.
    glProgramStateResolvers().push_back(this);
}

GLProgramState::AutoBindingResolver::~AutoBindingResolver()
{
    auto& resolvers = glProgramStateResolvers();
    // The remaining resolvers move up and keep their order, so the order in which they are asked
    // does not change.
    resolvers.erase(std::remove(resolvers.begin(), resolvers.end(), this), resolvers.end());
}

// ---- [CREATION] ---------------------------------------------------------------------------------

GLProgramState* GLProgramState::create(GLProgram* glprogram)
{
    if (!glprogram)
        return nullptr;
    GLProgramState* state = new (std::nothrow) GLProgramState();
    // The test of state before init keeps a failed allocation from being initialised.
    return autoreleaseOrDelete(state, state && state->init(glprogram));
}

// Returns the state that the users of this program share, so a uniform set through it affects all
// of them. create or clone gives a state of one's own.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram)
{
    GLProgramStateCache* cache = GLProgramStateCache::getInstance();
    return cache ? cache->getGLProgramState(glprogram) : nullptr;
}

namespace {

// The last few names asked for with their shared states. Every sprite made asks for the same
// built-in name, and this spares it a hash of the name and a lookup of the program's state while
// neither cache has changed.
struct NamedStateMemo {
    std::string name;
    // Zero until the slot is filled. GLProgramCache's stamp is never 0, so an unused slot cannot
    // match.
    uint64_t keysStamp = 0;
    uint64_t statesStamp = 0;
    // Not retained. It may be used only while both stamps still match, since the state may be gone
    // after that.
    GLProgramState* state = nullptr;
};

constexpr size_t kNamedStateMemos = 4;
NamedStateMemo s_namedStateMemos[kNamedStateMemos];
// The slot to overwrite next. Slots are taken in turn, so a fifth name replaces the first one.
size_t s_nextNamedStateMemo = 0;

} // namespace

// Looks among the remembered names before asking the two caches. A hit also skips getGLProgram,
// which has nothing left to do: the program was built when the slot was filled, and a replaced one
// would have moved the stamp. An unknown name returns null and is not remembered.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName)
{
    // Taken before the caches are touched. If this call is the one that creates the program cache,
    // each program stored raises its stamp, so nothing is remembered and a later call fills the
    // slot.
    const uint64_t keysStamp = GLProgramCache::keysStamp();
    const uint64_t statesStamp = GLProgramStateCache::stamp();
    for (const NamedStateMemo& memo : s_namedStateMemos) {
        // The numbers come before the name because they are cheaper to compare and rule out stale
        // slots at once.
        if (memo.keysStamp == keysStamp && memo.statesStamp == statesStamp && memo.name == glProgramName)
            return memo.state;
    }

    GLProgramCache* programCache = GLProgramCache::getInstance();
    GLProgram* glprogram = programCache ? programCache->getGLProgram(glProgramName) : nullptr;
    if (!glprogram)
        return nullptr;
    GLProgramState* state = getOrCreateWithGLProgram(glprogram);
    // Read again: making the caches changes their stamps.
    if (state && GLProgramCache::keysStamp() == keysStamp && GLProgramStateCache::stamp() == statesStamp) {
        NamedStateMemo& memo = s_namedStateMemos[s_nextNamedStateMemo];
        s_nextNamedStateMemo = (s_nextNamedStateMemo + 1) % kNamedStateMemos;
        memo.name = glProgramName;
        memo.keysStamp = keysStamp;
        memo.statesStamp = statesStamp;
        memo.state = state;
    }
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithShaders(const std::string& vertexShader,
                                                       const std::string& fragShader,
                                                       const std::string& compileTimeDefines)
{
    GLProgramCache* programCache = GLProgramCache::getInstance();
    if (!programCache)
        return nullptr;
    // The files a.vert and b.frag with the define X give the key a.vert+b.frag+X. The defines
    // belong in the key because the same files compiled with others make a different program.
    const std::string key = vertexShader + "+" + fragShader + "+" + compileTimeDefines;
    GLProgram* glprogram = programCache->getGLProgram(key);
    if (!glprogram) {
        // A failure is not stored, so the next call with the same files tries again.
        glprogram = GLProgram::createWithFilenames(vertexShader, fragShader, compileTimeDefines);
        if (!glprogram)
            return nullptr;
        programCache->addGLProgram(glprogram, key);
    }
    // The program is shared through the cache, but the state is new at each call, in spite of the
    // method's name. Its values belong to this caller alone.
    return create(glprogram);
}

GLProgramState::GLProgramState() = default;

GLProgramState::~GLProgramState() = default;

// Has to be called whenever the uniform values may change, since applyUniforms compares this
// number with the one its table was made for. All states draw from one counter whose first stamp
// is 1, which leaves 0 to mean that the table is not valid.
void GLProgramState::restampUniformValues()
{
    _uniformValuesStamp = ++s_glProgramStateLastStamp;
}

// Makes a value for the attributes and uniforms of the program, ready to be set by name or by
// location. _uniforms and _uniformLocations run in parallel, so an element added to or replaced in
// one must fit the other.
bool GLProgramState::init(GLProgram* glprogram)
{
    restampUniformValues();
    _glprogram = glprogram;

    for (auto& attribute : _glprogram->getVertexAttribs()) {
        VertexAttrib* record = _glprogram->getVertexAttrib(attribute.first);
        _attributes[attribute.first] = VertexAttribValue(record);
    }
    std::vector<Uniform*> records;
    for (auto& uniform : _glprogram->getUniforms()) {
        Uniform* record = _glprogram->getUniform(uniform.first);
        records.push_back(record);
        _uniformsByName[uniform.first] = record->location;
    }
    // findUniformValue does a binary search, so the locations have to ascend: records at 7, 2 and
    // 5 are stored as 2, 5 and 7.
    std::sort(records.begin(), records.end(),
              [](const Uniform* a, const Uniform* b) { return a->location < b->location; });
    _uniforms.clear();
    _uniformLocations.clear();
    for (Uniform* record : records) {
        // One value per location, as a map by location keeps: a later record of a location
        // replaces the earlier one.
        if (!_uniformLocations.empty() && _uniformLocations.back() == record->location) {
            _uniforms.back() = UniformValue(record, _glprogram);
            continue;
        }
        _uniformLocations.push_back(record->location);
        _uniforms.emplace_back(record, _glprogram);
    }
    return true;
}

// Leaves the state without a program and without values until init runs again. The names in
// _autoBindings are kept.
void GLProgramState::resetGLProgram()
{
    restampUniformValues();
    _glprogram.reset();
    _uniforms.clear();
    _uniformLocations.clear();
    _attributes.clear();
    // Units 1 to 3 are free when the new program has no second to fourth built-in sampler.
    _textureUnitIndex = 1;
    // With no node, the kept auto-bindings are not resolved for the new program until
    // setNodeBinding is called again.
    _nodeBinding = nullptr;
}

// Copies the values set so far, so later changes to one state do not reach the other. Uniform
// arrays are still shared, as only their addresses are copied. The node is left out, so the copied
// auto-bindings are resolved once the copy gets a node of its own. The result is autoreleased.
GLProgramState* GLProgramState::clone() const
{
    GLProgramState* copy = new (std::nothrow) GLProgramState();
    if (!copy)
        return nullptr;
    copy->_glprogram = _glprogram;
    copy->_attributes = _attributes;
    copy->_vertexAttribsFlags = _vertexAttribsFlags;
    copy->_uniformsByName = _uniformsByName;
    copy->_uniforms = _uniforms;
    copy->_uniformLocations = _uniformLocations;
    copy->_uniformAttributeValueDirty = _uniformAttributeValueDirty;
    copy->_textureUnitIndex = _textureUnitIndex;
    copy->_boundTextureUnits = _boundTextureUnits;
    copy->_autoBindings = _autoBindings;
    // The upload table is not copied, since its entries point into the original's values. The copy
    // makes its own at its first applyUniforms.
    copy->restampUniformValues();
    copy->autorelease();
    return copy;
}

// Null and the program already set are ignored, which keeps the values. Another program drops the
// uniform and attribute values set so far, callbacks included.
void GLProgramState::setGLProgram(GLProgram* glprogram)
{
    if (!glprogram || glprogram == _glprogram)
        return;
    resetGLProgram();
    init(glprogram);
}

// ---- [APPLYING] ---------------------------------------------------------------------------------

void GLProgramState::updateUniformsAndAttributes()
{
    // Returns at once unless the flag is set, so the other methods can call it whenever they need
    // current records.
    if (!_uniformAttributeValueDirty || !_glprogram)
        return;

    // The records belong to the program and may have been replaced, so each is looked up again by
    // name. The stored value itself is kept.
    for (auto& entry : _uniformsByName) {
        if (UniformValue* value = findUniformValue(entry.second))
            value->_uniform = _glprogram->getUniform(entry.first);
    }
    // No state is ever stamped 0, so this makes applyUniforms rebuild the table that was filled
    // from the former records.
    _uniformUploadsStamp = 0;

    // Bit n stands for attribute index n, so enabled attributes at 0 and 2 give 1 + 4 = 5. The
    // test against 32 below keeps the shift within the mask's width.
    _vertexAttribsFlags = 0;
    for (auto& entry : _attributes) {
        VertexAttrib* record = _glprogram->getVertexAttrib(entry.first);
        entry.second._vertexAttrib = record;
        if (entry.second._enabled && record && record->index < 32)
            _vertexAttribsFlags |= 1u << record->index;
    }
    _uniformAttributeValueDirty = false;
}

// Does all the work before a draw. The program comes first because GL sets uniforms on the program
// in use.
void GLProgramState::apply(const Mat4& modelView)
{
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

// Refreshes the records before use, so it can also be called on its own by code that applies
// attributes and uniforms separately.
void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    updateUniformsAndAttributes();
    if (!_glprogram)
        return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

// When no attribute has a bit in the mask, GL's vertex setup is left as the caller made it.
// Passing false sets the pointers but leaves enabling the arrays to the caller.
void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    updateUniformsAndAttributes();
    if (_vertexAttribsFlags == 0)
        return;
    if (applyAttribFlags)
        GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& entry : _attributes)
        entry.second.apply();
}

// Fills entry i for _uniforms[i]; applyUniforms depends on that shared index. An entry of size 0
// has nothing to compare and is applied every time. The entries point into _uniforms or to the
// users' arrays, so the table is good only until the stamp changes.
void GLProgramState::rebuildUniformUploads()
{
    _uniformUploads.assign(_uniforms.size(), UniformUpload());
    for (size_t i = 0; i < _uniforms.size(); ++i) {
        UniformValue& value = _uniforms[i];
        UniformUpload& upload = _uniformUploads[i];
        if (value._uniform && value._glprogram == _glprogram && value.uploadBytes(upload.bytes, upload.size))
            upload.location = value._uniform->location;
        else
            upload.size = 0;
    }
    // The link count is noted next to the stamp because linking the program again makes the table
    // outdated even when no value of this state was set.
    _uniformUploadsStamp = _uniformValuesStamp;
    _uniformUploadsLinkCount = _glprogram ? _glprogram->getLinkCount() : 0;
    findHeldUniformBytes();
}

// Finds where the program keeps its copy of each uniform, which saves asking it again at every
// draw. The addresses are good only for the layout number noted at the end. A null entry is left
// to holdsUniformBytes in applyUniforms.
void GLProgramState::findHeldUniformBytes()
{
    if (!_glprogram)
        return;
    for (UniformUpload& upload : _uniformUploads)
        upload.held = upload.size != 0 ? _glprogram->heldUniformBytes(upload.location, upload.size) : nullptr;
    _uniformUploadsLayout = _glprogram->getUniformCacheLayout();
}

void GLProgramState::noteApplyLines(LineRecord& record) const
{
    // Notes the memory that applyUniforms is going to read, in much the same order: the table, the
    // program pointer, the entries, then their bytes. Nothing is brought up to date here.
    noteStampLine(record);
    record.note(&_uniformUploads, sizeof _uniformUploads);
    record.note(&_glprogram, sizeof _glprogram);
    record.note(_uniformUploads.data(), _uniformUploads.size() * sizeof(UniformUpload));
    // Both sizes are tested because the table may be older than _uniforms and differ in length.
    for (size_t i = 0; i < _uniformUploads.size() && i < _uniforms.size(); ++i) {
        const UniformUpload& upload = _uniformUploads[i];
        // An entry with a size is compared by its bytes, while the others go straight to apply,
        // which reads the whole UniformValue.
        if (upload.size != 0)
            record.note(upload.bytes, upload.size);
        else
            record.note(&_uniforms[i], sizeof(UniformValue));
    }
}

// Sends only the uniforms whose bytes differ from what the program already holds, because most GL
// calls can be saved when many draws use equal values. Callbacks, samplers and other entries of
// size 0 are applied each time. The program has to be in use, as after applyGLProgram.
void GLProgramState::applyUniforms()
{
    updateUniformsAndAttributes();
    // Each value carries its own program pointer, so apply can decide for itself; there is no
    // program here to compare with.
    if (!_glprogram) {
        for (UniformValue& value : _uniforms)
            value.apply();
        return;
    }
    // A new stamp or a new link needs the whole table rebuilt. If only the program's cache was
    // rearranged, finding the held addresses again is enough.
    if (_uniformUploadsStamp != _uniformValuesStamp || _uniformUploadsLinkCount != _glprogram->getLinkCount())
        rebuildUniformUploads();
    else if (_uniformUploadsLayout != _glprogram->getUniformCacheLayout())
        findHeldUniformBytes();
    // Remembered so that the loop can tell when a callback has set values of this state.
    const uint64_t stamp = _uniformValuesStamp;
    size_t count = _uniformUploads.size();
    for (size_t i = 0; i < count; ++i) {
        // Compared where the program keeps what GL holds, as the entry last found it; an entry
        // that found nothing there asks the program as any upload would.
        const UniformUpload& upload = _uniformUploads[i];
        if (upload.held) {
            // The bytes are read afresh at every call, so a change inside a user's array is
            // noticed even though no setter was called.
            if (GLProgram::sameBytes(upload.held, upload.bytes, upload.size))
                continue;
        } else if (upload.size != 0 &&
                   _glprogram->holdsUniformBytes(upload.location, upload.bytes, upload.size)) {
            continue;
        }
        _uniforms[i].apply();
        // A callback that set values of this state: the rest are applied as they are now.
        if (_uniformValuesStamp != stamp) {
            // The table no longer fits, so the rest go out without comparison. If the callback at
            // index 1 of four sets a value, 2 and 3 are applied here; index 0 was already passed
            // and is looked at again in the next call, which rebuilds the table.
            for (size_t j = i + 1; j < _uniforms.size(); ++j)
                _uniforms[j].apply();
            return;
        }
        // The upload may have made or grown a slot of the program's cache.
        if (_uniformUploadsLayout != _glprogram->getUniformCacheLayout())
            findHeldUniformBytes();
        count = _uniformUploads.size();
    }
}

// ---- [UNIFORM SETTERS] --------------------------------------------------------------------------

UniformValue* GLProgramState::getUniformValue(const std::string& uniformName)
{
    // Only the setters ask, each to change the value it gets.
    restampUniformValues();
    // The records are refreshed before a value is handed out, because a caller may read them, as
    // setUniformTexture does for the name.
    updateUniformsAndAttributes();
    auto location = _uniformsByName.find(uniformName);
    if (location == _uniformsByName.end())
        return nullptr;
    return findUniformValue(location->second);
}

// Saves the lookup by name, but the location has to belong to the program this state holds now. A
// location without a value gives null.
UniformValue* GLProgramState::getUniformValue(GLint uniformLocation)
{
    restampUniformValues();
    updateUniformsAndAttributes();
    return findUniformValue(uniformLocation);
}

// With locations 2, 5 and 7, asking for 5 gives index 1, while 6 stops at 7 and gives null. The
// pointer leads into _uniforms, so it must not be kept across a change of program.
UniformValue* GLProgramState::findUniformValue(GLint uniformLocation)
{
    const auto at = std::lower_bound(_uniformLocations.begin(), _uniformLocations.end(), uniformLocation);
    if (at == _uniformLocations.end() || *at != uniformLocation)
        return nullptr;
    return &_uniforms[static_cast<size_t>(at - _uniformLocations.begin())];
}

// Gives a sampler name a unit the first time and the same one from then on. After resetGLProgram
// set the index to 1, the first new name gets unit 1 and the next one 2.
GLuint GLProgramState::textureUnitFor(const std::string& uniformName)
{
    auto unit = _boundTextureUnits.find(uniformName);
    if (unit != _boundTextureUnits.end())
        return static_cast<GLuint>(unit->second);
    const int assigned = _textureUnitIndex++;
    _boundTextureUnits[uniformName] = assigned;
    return static_cast<GLuint>(assigned);
}

// Like the other setters, it does nothing when the program has no such uniform, for instance
// because the GLSL compiler dropped it as unused. The stamp moves even then, which costs one
// rebuild of the table.
void GLProgramState::setUniformInt(const std::string& uniformName, int value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setInt(value);
}

void GLProgramState::setUniformInt(GLint uniformLocation, int value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setInt(value);
}

void GLProgramState::setUniformFloat(const std::string& uniformName, float value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setFloat(value);
}

void GLProgramState::setUniformFloat(GLint uniformLocation, float value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setFloat(value);
}

// The array is not copied. It has to outlive its use by this state, but its contents may be
// changed in place and are picked up at the next applyUniforms.
void GLProgramState::setUniformFloatv(const std::string& uniformName, ssize_t count, const float* pointer)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setFloatv(count, pointer);
}

void GLProgramState::setUniformVec2(const std::string& uniformName, const Vec2& value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec2(value);
}

void GLProgramState::setUniformVec2(GLint uniformLocation, const Vec2& value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setVec2(value);
}

void GLProgramState::setUniformVec2v(const std::string& uniformName, ssize_t count, const Vec2* pointer)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec2v(count, pointer);
}

// count is in vectors, and the array stays the caller's, as in setUniformFloatv.
void GLProgramState::setUniformVec2v(GLint uniformLocation, ssize_t count, const Vec2* pointer)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setVec2v(count, pointer);
}

void GLProgramState::setUniformVec3(const std::string& uniformName, const Vec3& value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec3(value);
}

void GLProgramState::setUniformVec3(GLint uniformLocation, const Vec3& value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setVec3(value);
}

void GLProgramState::setUniformVec3v(const std::string& uniformName, ssize_t count, const Vec3* pointer)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec3v(count, pointer);
}

void GLProgramState::setUniformVec3v(GLint uniformLocation, ssize_t count, const Vec3* pointer)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setVec3v(count, pointer);
}

void GLProgramState::setUniformVec4(const std::string& uniformName, const Vec4& value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec4(value);
}

void GLProgramState::setUniformVec4(GLint uniformLocation, const Vec4& value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setVec4(value);
}

// Here count 2 means two vectors, that is 8 floats or 32 bytes. The array is not copied.
void GLProgramState::setUniformVec4v(const std::string& uniformName, ssize_t count, const Vec4* pointer)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setVec4v(count, pointer);
}

// Copies the matrix, unlike the array setters, so a temporary may be passed.
void GLProgramState::setUniformMat4(const std::string& uniformName, const Mat4& value)
{
    if (UniformValue* v = getUniformValue(uniformName))
        v->setMat4(value);
}

void GLProgramState::setUniformMat4(GLint uniformLocation, const Mat4& value)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setMat4(value);
}

void GLProgramState::setUniformCallback(const std::string& uniformName,
                                        const UniformValue::Callback& callback)
{
    // The callback runs inside applyUniforms at every apply. It may set other values of this
    // state, which applyUniforms notices by the stamp.
    if (UniformValue* v = getUniformValue(uniformName))
        v->setCallback(callback);
}

void GLProgramState::setUniformCallback(GLint uniformLocation, const UniformValue::Callback& callback)
{
    if (UniformValue* v = getUniformValue(uniformLocation))
        v->setCallback(callback);
}

void GLProgramState::setUniformTexture(const std::string& uniformName, GLuint textureId)
{
    // A unit is assigned only once the uniform is known to exist, so misspelt names use up none.
    if (UniformValue* v = getUniformValue(uniformName))
        v->setTexture(textureId, textureUnitFor(uniformName));
}

// The unit is looked up by the record's name, so setting a sampler by location and by name leads
// to the same unit.
void GLProgramState::setUniformTexture(GLint uniformLocation, GLuint textureId)
{
    UniformValue* v = getUniformValue(uniformLocation);
    if (v && v->getUniform())
        v->setTexture(textureId, textureUnitFor(v->getUniform()->name));
}

// A null texture is ignored and the one set before stays. Only the GL name is passed on, so the
// caller has to keep the texture alive while this state is in use.
void GLProgramState::setUniformTexture(const std::string& uniformName, Texture2D* texture)
{
    if (texture)
        setUniformTexture(uniformName, static_cast<GLuint>(texture->getName()));
}

void GLProgramState::setUniformTexture(GLint uniformLocation, Texture2D* texture)
{
    if (texture)
        setUniformTexture(uniformLocation, static_cast<GLuint>(texture->getName()));
}

// ---- [ATTRIBUTES] -------------------------------------------------------------------------------

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                            GLboolean normalized, GLsizei stride, GLvoid* pointer)
{
    // Current records are needed here, because the attribute's index decides which bit is set
    // below.
    updateUniformsAndAttributes();
    auto it = _attributes.find(name);
    if (it == _attributes.end() || !it->second.getVertexAttrib())
        return;
    it->second.setPointer(size, type, normalized, stride, pointer);
    // Set here directly, because updateUniformsAndAttributes works out the mask anew only when its
    // flag is set. Without the bit, applyAttributes would not enable this array.
    if (it->second.getVertexAttrib()->index < 32)
        _vertexAttribsFlags |= 1u << it->second.getVertexAttrib()->index;
}

void GLProgramState::setVertexAttribCallback(const std::string& name,
                                             const VertexAttribValue::Callback& callback)
{
    updateUniformsAndAttributes();
    auto it = _attributes.find(name);
    if (it == _attributes.end() || !it->second.getVertexAttrib())
        return;
    // Replaces a pointer set for this attribute earlier; from now on the callback is run at each
    // applyAttributes.
    it->second.setCallback(callback);
    if (it->second.getVertexAttrib()->index < 32)
        _vertexAttribsFlags |= 1u << it->second.getVertexAttrib()->index;
}

// ---- [AUTO-BINDINGS] ----------------------------------------------------------------------------

void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding)
{
    // Stored in either case, replacing an earlier binding of the same uniform. Without a node it
    // waits until setNodeBinding supplies one.
    _autoBindings[uniformName] = autoBinding;
    if (_nodeBinding)
        applyAutoBinding(uniformName, autoBinding);
}

// Asks the resolvers in the order they registered and stops at the first that returns true. When
// none does, the binding simply stays stored and can be tried again with the next node.
void GLProgramState::applyAutoBinding(const std::string& uniformName, const std::string& autoBinding)
{
    // A copy: a resolver may register or remove resolvers while it runs.
    const std::vector<AutoBindingResolver*> resolvers = glProgramStateResolvers();
    for (AutoBindingResolver* resolver : resolvers) {
        // A resolver that ran earlier in this loop may have destroyed this one. Only its address
        // is compared with the current list, so a dead object is not called; one registered
        // meanwhile is not asked until the next binding.
        const auto& live = glProgramStateResolvers();
        if (std::find(live.begin(), live.end(), resolver) == live.end())
            continue;
        if (resolver->resolveAutoBinding(this, _nodeBinding, uniformName, autoBinding))
            break;
    }
}

// Has to be called again when the node changes, since the resolvers receive the node that is set
// at that moment. Null is passed on to them in the same way if there are bindings.
void GLProgramState::setNodeBinding(Node* node)
{
    // Set before the bindings are resolved, because applyAutoBinding hands this member to the
    // resolvers.
    _nodeBinding = node;
    // The shared state of a plain sprite has none: every sprite made and dropped sets it twice.
    if (_autoBindings.empty())
        return;
    // A copy: a resolver may add bindings while it runs.
    const std::unordered_map<std::string, std::string> bindings = _autoBindings;
    for (const auto& binding : bindings)
        applyAutoBinding(binding.first, binding.second);
}

} // namespace engine
