// engine::GLProgram: one GL ES 2.0 program made from a vertex and a fragment shader, with the
// engine's fixed header in front of each source, its attributes bound to fixed locations, and the
// built-in "CC_" uniforms fed from the director on every draw. Uniform uploads pass through a
// per-program cache of the last bytes sent to each location, so unchanged values cost no GL call.
// GL thread only.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Mat4.h"

namespace engine {

// An active vertex attribute of a linked program.
struct VertexAttrib {
    GLuint index = 0; // the attribute's location
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

// An active user uniform of a linked program (names beginning with "CC_" are never recorded).
struct Uniform {
    GLint location = -1;
    GLint size = 0; // array length as GL reports it
    GLenum type = 0;
    std::string name; // an array's name without its "[0]"
};

class GLProgram : public Ref {
public:
    // Attribute semantics. The first seven are also the fixed locations bound before every link;
    // the others are known names that the linker places freely.
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
        VERTEX_ATTRIB_TANGENT,
        VERTEX_ATTRIB_BINORMAL,
        VERTEX_ATTRIB_MAX,
    };
    static constexpr int FIXED_ATTRIB_LOCATION_COUNT = VERTEX_ATTRIB_NORMAL + 1;

    // Built-in uniform slots, in the order of the location array.
    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Keys of the built-in programs in the program cache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* const SHADER_NAME_POSITION_GRAYSCALE;
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    // The label programs of batched quads: vertices already in view space, and the text colour
    // in each vertex's colour rather than in a uniform.
    static const char* const SHADER_NAME_LABEL_NORMAL_NO_MVP;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL_NO_MVP;
    static const char* const SHADER_3D_POSITION;
    static const char* const SHADER_3D_POSITION_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* const SHADER_3D_POSITION_NORMAL;
    static const char* const SHADER_3D_POSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE;
    static const char* const SHADER_3D_PARTICLE_TEXTURE;
    static const char* const SHADER_3D_PARTICLE_COLOR;
    static const char* const SHADER_3D_SKYBOX;
    static const char* const SHADER_3D_TERRAIN;
    static const char* const SHADER_CAMERA_CLEAR;

    // Built-in uniform names, by slot, and the alpha-test threshold (not a slot: its users look it
    // up by name and upload it with setUniformLocationWith1f).
    static const char* const UNIFORM_NAME_AMBIENT_COLOR;
    static const char* const UNIFORM_NAME_P_MATRIX;
    static const char* const UNIFORM_NAME_MV_MATRIX;
    static const char* const UNIFORM_NAME_MVP_MATRIX;
    static const char* const UNIFORM_NAME_NORMAL_MATRIX;
    static const char* const UNIFORM_NAME_TIME;
    static const char* const UNIFORM_NAME_SIN_TIME;
    static const char* const UNIFORM_NAME_COS_TIME;
    static const char* const UNIFORM_NAME_RANDOM01;
    static const char* const UNIFORM_NAME_SAMPLER0;
    static const char* const UNIFORM_NAME_SAMPLER1;
    static const char* const UNIFORM_NAME_SAMPLER2;
    static const char* const UNIFORM_NAME_SAMPLER3;
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;

    // Attribute names, by semantic.
    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const ATTRIBUTE_NAME_TEX_COORD1;
    static const char* const ATTRIBUTE_NAME_TEX_COORD2;
    static const char* const ATTRIBUTE_NAME_TEX_COORD3;
    static const char* const ATTRIBUTE_NAME_NORMAL;
    static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* const ATTRIBUTE_NAME_BLEND_INDEX;
    static const char* const ATTRIBUTE_NAME_TANGENT;
    static const char* const ATTRIBUTE_NAME_BINORMAL;

    // The attribute name of a semantic (0 to VERTEX_ATTRIB_MAX - 1), or null.
    static const char* attributeNameForSemantic(int semantic);
    // The built-in uniform name of a slot (0 to UNIFORM_MAX - 1), or null.
    static const char* builtinUniformName(int slot);

    // Which built-in values the linked program reads.
    struct UniformFlags {
        bool usesProjection = false;
        bool usesModelView = false;
        bool usesModelViewProjection = false;
        bool usesNormalMatrix = false;
        bool usesTime = false;
        bool usesRandom = false;
    };

    // Autoreleased, initialised, linked and with its built-in uniforms looked up; null when a
    // shader failed to compile (one log line carries the GL's compile log). `compileTimeDefines`
    // is a ";"-separated list of definitions such as "A;B 2".
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeDefines = "");
    static GLProgram* createWithFilenames(const std::string& vShaderFilename,
                                          const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines = "");

    GLProgram();
    ~GLProgram() override;

    // Creates the GL program and compiles and attaches the shaders; a null source is skipped.
    // Does not link: a caller may bind extra attribute locations, then call link and
    // updateUniforms.
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                            const std::string& compileTimeDefines = "");
    // Reads both files through the file utilities; a file that cannot be read is empty source.
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                           const std::string& compileTimeDefines = "");
    // Binds the fixed attribute locations, links, records the active attributes and uniforms and
    // deletes the shaders. Always true; a failed link leaves no active attributes or uniforms.
    bool link();
    // Looks up the built-in uniforms, sets the flags and points the built-in samplers at units
    // 0 to 3. Makes the program current.
    void updateUniforms();

    // Makes the program current through the GL state cache.
    void use();

    void bindAttribLocation(const std::string& attributeName, GLuint index) const;
    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& attributeName) const;
    GLint getUniformLocationForName(const char* name) const;

    // Valid as long as the program lives (linking again updates the records in place).
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    const UniformFlags& getUniformFlags() const { return _flags; }
    GLuint getProgram() const { return _program; }

    // The shader's info log; meaningful only after a failed compilation (link deletes shaders).
    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    virtual std::string getDescription() const;

    // ---- [Uniform uploads] ----------------------------------------------------------------------
    // Each reaches GL only when its bytes differ from the last upload to
    // the same location; location -1 never does. --------------------------------------------------
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);

    // True when an upload of these bytes to the location would not reach GL: the location is -1,
    // or its last upload began with exactly these bytes. The uploads above make the same test
    // before they store and send; this one only reads, so that a caller can skip building an
    // upload that would be dropped.
    bool holdsUniformBytes(GLint location, const void* data, unsigned int bytes) const
    {
        // -1, the far locations and a slot not made yet are answered out of line.
        if (const CachedUniformBytes* cached = directSlot(location))
            return cached->keeps(bytes) && sameBytes(cached->bytes(), data, bytes);
        return holdsFarUniformBytes(location, data, bytes);
    }

    // Where the cache keeps the bytes GL holds at the location, when it keeps at least `bytes` of
    // them; null when it keeps fewer or none, and for -1 and the far locations. The place holds
    // the location's bytes while getUniformCacheLayout() is unchanged, so a caller that keeps it
    // compares there (sameBytes) what holdsUniformBytes would compare.
    const void* heldUniformBytes(GLint location, unsigned int bytes) const
    {
        const CachedUniformBytes* cached = directSlot(location);
        return cached && cached->keeps(bytes) ? cached->bytes() : nullptr;
    }
    // Counts the changes to where the cache keeps its bytes: a slot made, grown, emptied or
    // dropped. Uploads of bytes a slot has room for change only what it holds.
    unsigned int getUniformCacheLayout() const { return _uniformCacheLayout; }
    // The comparison of the value cache: memcmp without the call for the sizes of most uniforms,
    // 4 to 32 bytes comparing as words loaded from both ends, which overlap when the size is not
    // a multiple of the word.
    static bool sameBytes(const void* a, const void* b, unsigned int bytes)
    {
        const auto* x = static_cast<const unsigned char*>(a);
        const auto* y = static_cast<const unsigned char*>(b);
        if (bytes - 8u <= 8u) // 8 to 16
            return ((word<uint64_t>(x) ^ word<uint64_t>(y)) |
                    (word<uint64_t>(x + bytes - 8) ^ word<uint64_t>(y + bytes - 8))) == 0;
        if (bytes - 4u <= 3u) // 4 to 7
            return ((word<uint32_t>(x) ^ word<uint32_t>(y)) |
                    (word<uint32_t>(x + bytes - 4) ^ word<uint32_t>(y + bytes - 4))) == 0;
        if (bytes - 17u <= 15u) // 17 to 32
            return ((word<uint64_t>(x) ^ word<uint64_t>(y)) |
                    (word<uint64_t>(x + 8) ^ word<uint64_t>(y + 8)) |
                    (word<uint64_t>(x + bytes - 16) ^ word<uint64_t>(y + bytes - 16)) |
                    (word<uint64_t>(x + bytes - 8) ^ word<uint64_t>(y + bytes - 8))) == 0;
        return std::memcmp(a, b, bytes) == 0;
    }
    // Counts the links and resets: a user that keeps uniform locations or types read from the
    // records knows while it is unchanged that they still hold.
    unsigned int getLinkCount() const { return _linkCount; }

    // Feeds the built-ins the program reads from the director: the model-view matrix from the top
    // of its stack, or the one given. The program must be current.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Forgets every GL object without deleting any (they died with the lost context) and empties
    // the value cache; initWithByteArrays, link and updateUniforms then rebuild the program.
    void reset();

    // The text that a defines list becomes in front of the source: "A;B 2" gives
    // "#define A\n#define B 2\n"; an empty list gives "".
    static std::string makeDefinesText(const std::string& compileTimeDefines);

protected:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& definesText);
    void parseVertexAttribs();
    void parseUniforms();
    // Stores the value under the location; true when GL needs the upload. Always inline for a
    // slot that already holds at least as many bytes, which every upload after a location's first
    // is: the fixed size of each upload then picks its comparison as it compiles. The rest (first
    // uploads, growth, -1 and far locations) is storeUniformBytes'.
    [[gnu::always_inline]] bool updateUniformValueCache(GLint location, const void* data, unsigned int bytes)
    {
        CachedUniformBytes* cached = directSlot(location);
        if (cached && cached->keeps(bytes)) {
            void* held = cached->bytes();
            if (sameBytes(held, data, bytes))
                return false;
            std::memcpy(held, data, bytes);
            return true;
        }
        return storeUniformBytes(location, data, bytes);
    }
    bool storeUniformBytes(GLint location, const void* data, unsigned int bytes);
    bool holdsFarUniformBytes(GLint location, const void* data, unsigned int bytes) const;
    template <typename Word> static Word word(const unsigned char* at)
    {
        Word value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    void clearUniformValueCache();
    std::string shaderLog(GLuint shader) const;

    GLuint _program = 0;
    unsigned int _linkCount = 0;
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    UniformFlags _flags;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;

    // The bytes last uploaded to one location: up to a matrix in place, larger arrays on the
    // heap. Locations below kDirectUniformSlots (all that the GLs here give out) are found by
    // index, any others by a map.
    struct CachedUniformBytes {
        static constexpr unsigned int kLocalBytes = 64;
        unsigned int size = 0;
        bool held = false;
        void* heap = nullptr;
        alignas(16) unsigned char local[kLocalBytes];
        void* bytes() { return heap ? heap : local; }
        const void* bytes() const { return heap ? heap : local; }
        // Whether the slot holds what GL holds for at least `count` bytes.
        bool keeps(unsigned int count) const { return held && size >= count; }
    };
    static constexpr GLint kDirectUniformSlots = 1024;
    // A location's slot found by index (-1 wraps past every slot), or null for -1, the far
    // locations and a slot not made yet.
    const CachedUniformBytes* directSlot(GLint location) const
    {
        const auto index = static_cast<size_t>(static_cast<unsigned int>(location));
        return index < _uniformValueCache.size() ? &_uniformValueCache[index] : nullptr;
    }
    CachedUniformBytes* directSlot(GLint location)
    {
        return const_cast<CachedUniformBytes*>(static_cast<const GLProgram*>(this)->directSlot(location));
    }
    unsigned int _uniformCacheLayout = 0;
    std::vector<CachedUniformBytes> _uniformValueCache;
    std::unordered_map<GLint, CachedUniformBytes> _farUniformValueCache;
};

} // namespace engine
