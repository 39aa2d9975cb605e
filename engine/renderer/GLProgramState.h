// engine::GLProgramState: one shader program together with the uniform and vertex attribute values
// of one user. Applying it makes the program current, feeds the built-ins, points the attribute
// arrays and uploads every uniform (each upload still filtered by the program's value cache).
// Also engine::UniformValue and engine::VertexAttribValue, which vertex attribute bindings use too.
// GL thread only.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Prefetch.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace engine {

class GLProgram;
class Node;
class Texture2D;
struct Uniform;
struct VertexAttrib;

// The value one user gives one uniform: a plain value, a pointer to a caller-owned array
// (read when applied), or a callback evaluated when applied.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* glprogram);

    void setFloat(float value);
    void setInt(int value);
    // The array must stay valid until the value is applied.
    void setFloatv(ssize_t count, const float* pointer);
    void setVec2(const Vec2& value);
    void setVec2v(ssize_t count, const Vec2* pointer);
    void setVec3(const Vec3& value);
    void setVec3v(ssize_t count, const Vec3* pointer);
    void setVec4(const Vec4& value);
    void setVec4v(ssize_t count, const Vec4* pointer);
    void setMat4(const Mat4& value);
    void setCallback(const Callback& callback);
    void setTexture(GLuint textureId, GLuint textureUnit);

    // Uploads through the program's value cache; a value without a uniform record does nothing.
    void apply();
    // The bytes a plain or pointer value hands the program's value cache, by the uniform's type;
    // false for callbacks, samplers (which also bind their texture) and values that upload
    // nothing.
    bool uploadBytes(const void*& bytes, unsigned int& size) const;

    Uniform* getUniform() const { return _uniform; }

private:
    friend class GLProgramState;

    enum class Kind { VALUE, POINTER, CALLBACK };

    Uniform* _uniform = nullptr;
    GLProgram* _glprogram = nullptr; // not retained: the owning state retains it
    Kind _kind = Kind::VALUE;
    // The largest member comes first: `= {}` zeroes only the first member, and a value starts at
    // zero whichever member it is read through.
    union {
        float matrixValue[16];
        float floatValue;
        int intValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
        struct {
            const float* pointer;
            GLsizei size;
        } floatv;
    } _value = {};
    Callback _callback;
};

// The value one user gives one vertex attribute: an array pointer or a callback.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    explicit VertexAttribValue(VertexAttrib* vertexAttrib = nullptr) : _vertexAttrib(vertexAttrib) {}

    // `pointer` is client memory or an offset into the bound GL_ARRAY_BUFFER.
    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer);
    void setCallback(const Callback& callback);
    // Nothing unless enabled and attached to an attribute record.
    void apply();

    VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    bool isEnabled() const { return _enabled; }

private:
    friend class GLProgramState;
    friend class VertexAttribBinding;

    VertexAttrib* _vertexAttrib = nullptr;
    bool _useCallback = false;
    bool _enabled = false;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        GLvoid* pointer = nullptr;
    } _pointer;
    Callback _callback;
};

class GLProgramState : public Ref {
public:
    // Turns a named auto-binding into uniform updates. Resolvers register themselves on
    // construction and leave the list on destruction; they are asked in registration order.
    class AutoBindingResolver {
    public:
        virtual ~AutoBindingResolver();
        // True when this resolver handled the binding.
        virtual bool resolveAutoBinding(GLProgramState* state, Node* node, const std::string& uniformName,
                                        const std::string& autoBinding) = 0;

    protected:
        AutoBindingResolver();
    };

    // A new private state, autoreleased; null for a null program.
    static GLProgramState* create(GLProgram* glprogram);
    // The program's shared state (from GLProgramStateCache); not autoreleased, not retained.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    // The shared state of the program cached under `glProgramName`; null when there is none.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    // A new private state of the program built from the two files and the defines (compiled once
    // and kept in the program cache under "vertex+fragment+defines"); null when it fails to build.
    static GLProgramState* getOrCreateWithShaders(const std::string& vertexShader,
                                                  const std::string& fragShader,
                                                  const std::string& compileTimeDefines);

    ~GLProgramState() override;

    // A new autoreleased state with the same program and copies of every value; no node binding.
    GLProgramState* clone() const;

    GLProgram* getGLProgram() const { return _glprogram; }
    void setGLProgram(GLProgram* glprogram);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();
    // Notes what applying reads (Prefetch.h): the state's fields, its upload list and the bytes
    // each upload compares.
    void noteApplyLines(LineRecord& record) const;
    // What a draw that only asks whether its values still stand reads.
    void noteStampLine(LineRecord& record) const
    {
        record.note(&_uniformValuesStamp, sizeof _uniformValuesStamp);
    }

    // ---- [Uniforms] -----------------------------------------------------------------------------
    // Unknown names and locations, and "CC_" names, change nothing.
    void setUniformInt(const std::string& uniformName, int value);
    void setUniformInt(GLint uniformLocation, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformFloat(GLint uniformLocation, float value);
    void setUniformFloatv(const std::string& uniformName, ssize_t count, const float* pointer);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec2(GLint uniformLocation, const Vec2& value);
    void setUniformVec2v(const std::string& uniformName, ssize_t count, const Vec2* pointer);
    void setUniformVec2v(GLint uniformLocation, ssize_t count, const Vec2* pointer);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec3(GLint uniformLocation, const Vec3& value);
    void setUniformVec3v(const std::string& uniformName, ssize_t count, const Vec3* pointer);
    void setUniformVec3v(GLint uniformLocation, ssize_t count, const Vec3* pointer);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformVec4(GLint uniformLocation, const Vec4& value);
    void setUniformVec4v(const std::string& uniformName, ssize_t count, const Vec4* pointer);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformMat4(GLint uniformLocation, const Mat4& value);
    void setUniformCallback(const std::string& uniformName, const UniformValue::Callback& callback);
    void setUniformCallback(GLint uniformLocation, const UniformValue::Callback& callback);
    // The sampler gets its own texture unit the first time it receives a texture and keeps it. The
    // Texture2D forms take the texture's GL name (a null texture changes nothing).
    void setUniformTexture(const std::string& uniformName, Texture2D* texture);
    void setUniformTexture(const std::string& uniformName, GLuint textureId);
    void setUniformTexture(GLint uniformLocation, Texture2D* texture);
    void setUniformTexture(GLint uniformLocation, GLuint textureId);

    // ---- [Attributes] ---------------------------------------------------------------------------
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, GLvoid* pointer);
    void setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback);
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }
    ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniforms.size()); }

    // A stamp that changes whenever a uniform value may have changed (any uniform setter, a new
    // program) and is never given to two states or moments: a user that remembers it after
    // setting its values knows while it is unchanged that the state still holds them.
    uint64_t getUniformValuesStamp() const { return _uniformValuesStamp; }

    // ---- [Auto-bindings and node] ---------------------------------------------------------------
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    // Not retained.
    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return _nodeBinding; }

protected:
    friend class GLProgramStateCache;

    GLProgramState();
    bool init(GLProgram* program);
    void resetGLProgram();
    void updateUniformsAndAttributes();
    UniformValue* getUniformValue(const std::string& uniformName);
    UniformValue* getUniformValue(GLint uniformLocation);
    // The value stored under the location, without restamping; null when there is none.
    UniformValue* findUniformValue(GLint uniformLocation);
    GLuint textureUnitFor(const std::string& uniformName);

    void restampUniformValues();

    bool _uniformAttributeValueDirty = true;
    uint64_t _uniformValuesStamp = 0;
    std::unordered_map<std::string, GLint> _uniformsByName;
    // The uniform values by location, in one block sorted by location, so that a draw walks them
    // without chasing one allocation per value; `_uniformLocations` holds the keys beside them.
    std::vector<UniformValue> _uniforms;
    std::vector<GLint> _uniformLocations;
    // What applying walks, one entry per value in the same order (entry i is `_uniforms[i]`'s):
    // the bytes a plain or pointer value uploads, so that a value the program already holds costs
    // one comparison; size 0 for a value that applies itself (callbacks, samplers, values that
    // upload nothing). `held` is where the program's value cache keeps the bytes GL holds at the
    // location (null when it keeps none to compare with), so that the comparison needs no look-up.
    // Three words an entry: a scene of many meshes walks every state's entries each frame.
    // Rebuilt when the stamp or the program's link count has moved since; `held` is found again
    // when the program's cache layout has.
    struct UniformUpload {
        const void* bytes = nullptr;
        const void* held = nullptr;
        unsigned int size = 0;
        GLint location = -1;
    };
    static_assert(sizeof(UniformUpload) <= 24, "an upload entry is three words");
    void rebuildUniformUploads();
    void findHeldUniformBytes();
    std::vector<UniformUpload> _uniformUploads;
    uint64_t _uniformUploadsStamp = 0;
    unsigned int _uniformUploadsLinkCount = 0;
    unsigned int _uniformUploadsLayout = 0;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::unordered_map<std::string, int> _boundTextureUnits;
    int _textureUnitIndex = 4;
    uint32_t _vertexAttribsFlags = 0;
    RefPtr<GLProgram> _glprogram;
    Node* _nodeBinding = nullptr;
    std::unordered_map<std::string, std::string> _autoBindings;
};

} // namespace engine
