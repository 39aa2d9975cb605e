// GLProgram: compiling, linking and inspecting one program, the uniform value cache and the
// built-in uniforms fed from the director.
//
// Sections: [NAMES] [SHADER SOURCE HEADERS] [CREATION] [COMPILING AND LINKING]
// [ATTRIBUTES AND UNIFORMS] [LOGS] [UNIFORM VALUE CACHE] [BUILT-INS]
#include "renderer/GLProgram.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"

namespace engine {

// ---- [NAMES] ------------------------------------------------------------------------------------

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
// The strings do not always mirror their constants: this one has Color in its text but not in its
// name, and SHADER_NAME_POSITION_GRAYSCALE holds "ShaderUIGrayScale". Use the constants instead of
// spelling a key by hand.
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL_NO_MVP = "ShaderLabelNormal_noMVP";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL_NO_MVP = "ShaderLabelDFNormal_noMVP";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* const GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE = "Shader3DPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE =
    "Shader3DSkinPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* const GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* const GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* const GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";

// The built-in names must match the GLSL declarations in kGLProgramBuiltinHeader letter for
// letter, because updateUniforms finds locations by these strings. CC_AmbientColor is not declared
// there, so a shader that uses it has to declare it.
const char* const GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "CC_AmbientColor";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "CC_NormalMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
// This name has no slot in builtinUniformName, and parseUniforms skips it for its CC_ prefix, so
// getUniform does not find it. Its location comes from a lookup by name, such as
// getUniformLocationForName.
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// link() ties these names to fixed locations, so vertex data can be fed by semantic index without
// asking the program. A shader must spell them exactly, case included.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* const GLProgram::ATTRIBUTE_NAME_TANGENT = "a_tangent";
const char* const GLProgram::ATTRIBUTE_NAME_BINORMAL = "a_binormal";

// ---- [SHADER SOURCE HEADERS] --------------------------------------------------------------------

namespace {

const char* const kGLProgramVertexPrecision = "precision highp float;\n precision highp int;\n";
// GL ES 2.0 does not promise highp in fragment shaders, so that stage defaults to mediump. It has
// no default float precision of its own, so without this line a plain float there would not
// compile.
const char* const kGLProgramFragmentPrecision = "precision mediump float;\n precision mediump int;\n";
// Put in front of both stages, so shader sources use these uniforms without declaring them. A
// uniform that a shader does not use is normally not active after linking and gets location -1,
// which updateUniforms turns into a cleared flag.
const char* const kGLProgramBuiltinHeader = "uniform mat4 CC_PMatrix;\n"
                                            "uniform mat4 CC_MVMatrix;\n"
                                            "uniform mat4 CC_MVPMatrix;\n"
                                            "uniform mat3 CC_NormalMatrix;\n"
                                            "uniform vec4 CC_Time;\n"
                                            "uniform vec4 CC_SinTime;\n"
                                            "uniform vec4 CC_CosTime;\n"
                                            "uniform vec4 CC_Random01;\n"
                                            "uniform sampler2D CC_Texture0;\n"
                                            "uniform sampler2D CC_Texture1;\n"
                                            "uniform sampler2D CC_Texture2;\n"
                                            "uniform sampler2D CC_Texture3;\n"
                                            "//CC INCLUDES END\n\n";

// GL logs span several lines; the engine's log keeps one line per event.
std::string glProgramLogAsOneLine(std::string text)
{
    // Trailing breaks and spaces go first, so that they do not end up as blanks at the end of the
    // log line. "a\nb\n" becomes "a b", while a "\r\n" in the middle leaves two spaces.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

bool glProgramIsBuiltinName(const std::string& name)
{
    // Names shorter than the prefix simply do not match: "CC_Time" is built in, "CC" and "cc_Time"
    // are not. The test looks at the prefix alone, so a shader's own uniform must not start with
    // CC_ if getUniform is to find it.
    return name.compare(0, 3, "CC_") == 0;
}

} // namespace

const char* GLProgram::attributeNameForSemantic(int semantic)
{
    // The order must follow the vertex attribute enum, because the semantic is used directly as
    // the index: 0 gives "a_position" and 3 gives "a_texCoord1". An enum value added without a
    // name here would leave a null entry, which link() could pass on to GL.
    static const char* const names[VERTEX_ATTRIB_MAX] = {
        ATTRIBUTE_NAME_POSITION,   ATTRIBUTE_NAME_COLOR,        ATTRIBUTE_NAME_TEX_COORD,
        ATTRIBUTE_NAME_TEX_COORD1, ATTRIBUTE_NAME_TEX_COORD2,   ATTRIBUTE_NAME_TEX_COORD3,
        ATTRIBUTE_NAME_NORMAL,     ATTRIBUTE_NAME_BLEND_WEIGHT, ATTRIBUTE_NAME_BLEND_INDEX,
        ATTRIBUTE_NAME_TANGENT,    ATTRIBUTE_NAME_BINORMAL,
    };
    return (semantic >= 0 && semantic < VERTEX_ATTRIB_MAX) ? names[semantic] : nullptr;
}

const char* GLProgram::builtinUniformName(int slot)
{
    // The order must follow the built-in slot enum. The four samplers have to stay next to each
    // other, since updateUniforms reaches them as UNIFORM_SAMPLER0 plus the texture unit.
    static const char* const names[UNIFORM_MAX] = {
        UNIFORM_NAME_AMBIENT_COLOR, UNIFORM_NAME_P_MATRIX, UNIFORM_NAME_MV_MATRIX, UNIFORM_NAME_MVP_MATRIX,
        UNIFORM_NAME_NORMAL_MATRIX, UNIFORM_NAME_TIME,     UNIFORM_NAME_SIN_TIME,  UNIFORM_NAME_COS_TIME,
        UNIFORM_NAME_RANDOM01,      UNIFORM_NAME_SAMPLER0, UNIFORM_NAME_SAMPLER1,  UNIFORM_NAME_SAMPLER2,
        UNIFORM_NAME_SAMPLER3,
    };
    return (slot >= 0 && slot < UNIFORM_MAX) ? names[slot] : nullptr;
}

// ---- [CREATION] ---------------------------------------------------------------------------------

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeDefines)
{
    // Creation runs in a fixed order: init compiles and attaches the shaders, link gives the
    // program its locations, and updateUniforms reads them. A shader that does not compile makes
    // the result null. The new program is left current, because updateUniforms calls use().
    GLProgram* program = new (std::nothrow) GLProgram();
    program = autoreleaseOrRelease(
        program,
        program && program->initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeDefines));
    if (program) {
        program->link();
        program->updateUniforms();
    }
    return program;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename,
                                          const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines)
{
    // Same steps as createWithByteArrays, with the sources read from files; an unreadable or empty
    // file also gives null.
    GLProgram* program = new (std::nothrow) GLProgram();
    program = autoreleaseOrRelease(
        program, program && program->initWithFilenames(vShaderFilename, fShaderFilename, compileTimeDefines));
    if (program) {
        program->link();
        program->updateUniforms();
    }
    return program;
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram()
{
    // The shader names are still set only when link() has not run since the shaders were compiled,
    // for instance after a compile error; link() deletes them and sets both to 0. After reset()
    // all names are 0 and nothing is deleted here.
    if (_vertShader)
        glDeleteShader(_vertShader);
    if (_fragShader)
        glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    if (_program)
        GL::deleteProgram(_program);
    // Cached values too large for their entry live in malloc'd blocks, which this call frees.
    clearUniformValueCache();
}

// Turns a list separated by semicolons into one #define line per entry: "A 1;B" becomes "#define A
// 1\n#define B\n". A value is written after a space, not an equals sign. The list must not end in
// a semicolon, which would leave a #define without a name.
std::string GLProgram::makeDefinesText(const std::string& compileTimeDefines)
{
    if (compileTimeDefines.empty())
        return std::string();
    std::string text = "#define ";
    for (char c : compileTimeDefines) {
        if (c == ';')
            text += "\n#define ";
        else
            text += c;
    }
    text += '\n';
    return text;
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeDefines)
{
    _program = glCreateProgram();
    const std::string definesText = makeDefinesText(compileTimeDefines);

    // Both fields are zeroed before compiling, so that an error in the first stage does not leave
    // the second holding a name from earlier, which the destructor would delete.
    _vertShader = _fragShader = 0;
    // A null source skips its stage instead of failing. When a compile fails, the program and the
    // failed shader stay in their fields: the log is read from the shader for this message, and
    // the destructor deletes both.
    ENGINE_FAIL_IF(vShaderByteArray &&
                       !compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, definesText),
                   false, "GLProgram: vertex shader failed to compile: %s",
                   glProgramLogAsOneLine(getVertexShaderLog()).c_str());
    ENGINE_FAIL_IF(fShaderByteArray &&
                       !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, definesText),
                   false, "GLProgram: fragment shader failed to compile: %s",
                   glProgramLogAsOneLine(getFragmentShaderLog()).c_str());
    if (_vertShader)
        glAttachShader(_program, _vertShader);
    if (_fragShader)
        glAttachShader(_program, _fragShader);

    // A new program object starts with its own uniform values, so bytes remembered for an earlier
    // one would wrongly suppress uploads.
    clearUniformValueCache();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                  const std::string& compileTimeDefines)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    // A shader file that cannot be read would compile as an empty stage and leave a program
    // that never links: the program is refused instead, before any GL object is made.
    std::string sources[2];
    const std::string* names[2] = {&vShaderFilename, &fShaderFilename};
    // Both files are read and checked before anything is compiled, stage 0 being the vertex shader
    // and stage 1 the fragment shader. Without a FileUtils the source stays empty and is refused
    // in the same way.
    for (int stage = 0; stage < 2; ++stage) {
        if (fileUtils)
            sources[stage] = fileUtils->getStringFromFile(fileUtils->fullPathForFilename(*names[stage]));
        ENGINE_FAIL_IF(sources[stage].empty(), false, "GLProgram: %s: the %s shader cannot be read",
                       names[stage]->c_str(), stage == 0 ? "vertex" : "fragment");
    }
    return initWithByteArrays(sources[0].c_str(), sources[1].c_str(), compileTimeDefines);
}

// ---- [COMPILING AND LINKING] --------------------------------------------------------------------

bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source,
                              const std::string& definesText)
{
    if (!source)
        return false;

    // The order matters: precision has to come before the uniforms that depend on it, and the
    // defines before the source whose #ifdef lines test them. As the source comes last, a #version
    // line in it would not be at the start of the text, where GLSL requires it.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kGLProgramVertexPrecision : kGLProgramFragmentPrecision,
        kGLProgramBuiltinHeader,
        definesText.c_str(),
        source,
    };
    *shader = glCreateShader(type);
    // With null lengths GL reads each of the four pieces up to its terminating zero. Empty defines
    // add nothing.
    glShaderSource(*shader, sizeof(sources) / sizeof(sources[0]), sources, nullptr);
    glCompileShader(*shader);

    // Starting from 0 means that a query which writes nothing counts as a failed compile.
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    // A failed shader stays in its field so that its log can be read; the destructor deletes it.
    return status == GL_TRUE;
}

bool GLProgram::link()
{
    // The count changes with each link and with reset(), the two points after which locations read
    // earlier no longer hold.
    ++_linkCount;
    // Bindings take effect at the next link, so they must be made before glLinkProgram. The
    // location equals the semantic: an attribute with semantic 2 is bound at location 2 in each
    // program that has it.
    for (int location = 0; location < FIXED_ATTRIB_LOCATION_COUNT; ++location)
        glBindAttribLocation(_program, location, attributeNameForSemantic(location));
    // The length-texture-colour shader spells its coordinate "a_texcoord"; its buffers feed it
    // at the texture-coordinate location like every other shader's, so it is bound there too
    // rather than left wherever the driver places it.
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, "a_texcoord");

    glLinkProgram(_program);

    // Starts as GL_TRUE, so a query that writes nothing is not logged as a failure.
    GLint status = GL_TRUE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE && _program) {
        GLint length = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::string text;
        if (length > 0) {
            // One byte more than GL reports and filled with zeros, so the text is terminated
            // whatever the driver writes.
            std::vector<GLchar> buffer(static_cast<size_t>(length) + 1, 0);
            glGetProgramInfoLog(_program, length, nullptr, buffer.data());
            text = buffer.data();
        }
        log("GLProgram: program %u failed to link: %s", _program, glProgramLogAsOneLine(text).c_str());
    }

    // The lists of active attributes and uniforms and their locations are results of the link, so
    // both are read after it.
    parseVertexAttribs();
    parseUniforms();

    // GL only marks an attached shader for deletion and keeps it while the program holds it, so
    // the program goes on working. Zeroing the fields keeps the destructor from deleting the names
    // again; from here on the shader logs come back empty.
    if (_vertShader)
        glDeleteShader(_vertShader);
    if (_fragShader)
        glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    return true;
}

// ---- [ATTRIBUTES AND UNIFORMS] ------------------------------------------------------------------

void GLProgram::parseVertexAttribs()
{
    GLint activeAttributes = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
    if (activeAttributes < 1)
        return;

    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (maxLength < 1)
        return;
    // One buffer serves all names. It has the longest reported length plus one, which leaves room
    // for the terminator written in the loop even when a name fills it.
    std::vector<GLchar> nameBuffer(static_cast<size_t>(maxLength) + 1, 0);
    for (GLint i = 0; i < activeAttributes; ++i) {
        VertexAttrib attribute;
        GLsizei length = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, &length, &attribute.size,
                          &attribute.type, nameBuffer.data());
        nameBuffer[static_cast<size_t>(length < 0 ? 0 : length)] = '\0';
        attribute.name = nameBuffer.data();
        // The location is asked for by name, because the position in the active list says nothing
        // about it: the attribute at i = 0 may well sit at location 2.
        attribute.index = static_cast<GLuint>(glGetAttribLocation(_program, attribute.name.c_str()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms()
{
    GLint activeUniforms = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    if (activeUniforms < 1)
        return;

    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (maxLength < 1)
        return;
    std::vector<GLchar> nameBuffer(static_cast<size_t>(maxLength) + 1, 0);
    for (GLint i = 0; i < activeUniforms; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, &length, &uniform.size, &uniform.type,
                           nameBuffer.data());
        nameBuffer[static_cast<size_t>(length < 0 ? 0 : length)] = '\0';
        uniform.name = nameBuffer.data();
        // Built-ins are left out here: their locations are kept by slot in _builtInUniforms and
        // filled by updateUniforms.
        if (glProgramIsBuiltinName(uniform.name))
            continue;
        // Arrays are reported as name[0]; they are looked up and stored by their bare name.
        const std::string::size_type bracket = uniform.name.rfind('[');
        // An array u_bones of 60 elements arrives as "u_bones[0]" with size 60. It is stored as
        // "u_bones", and the location of the bare name is that of element 0.
        if (bracket != std::string::npos)
            uniform.name.erase(bracket);
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        // An error here belongs to this lookup only; leave none behind for the caller.
        glGetError();
        _userUniforms[uniform.name] = uniform;
    }
}

// Must follow each link, since it caches locations that the link decides. It fills the slots,
// derives the flags that tell setUniformsForBuiltins which values to compute, and points the
// samplers at their texture units.
void GLProgram::updateUniforms()
{
    for (int slot = 0; slot < UNIFORM_MAX; ++slot)
        _builtInUniforms[slot] = glGetUniformLocation(_program, builtinUniformName(slot));

    _flags.usesProjection = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesModelView = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesModelViewProjection = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesNormalMatrix = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    // One flag covers the three time uniforms, as they share one computed value. A shader that has
    // only CC_Time still sets it, and the other two are then dropped in the cache for their
    // location of -1.
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;

    // glUniform calls write to the current program, so this one has to be made current before the
    // samplers are set.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // CC_Texture0 reads unit 0, CC_Texture2 unit 2. The assignment is kept in the program
        // object, so it does not have to be repeated at each draw.
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1)
            setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use()
{
    // Goes through the GL:: wrapper instead of calling glUseProgram here, as the destructor does
    // for deletion.
    GL::useProgram(_program);
}

void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const
{
    // Has no effect on a program already linked until link() runs again. That call binds the fixed
    // names anew, so a fixed attribute name given here is overridden.
    glBindAttribLocation(_program, index, attributeName.c_str());
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const
{
    return glGetAttribLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocation(const std::string& attributeName) const
{
    return glGetUniformLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocationForName(const char* name) const
{
    // A null name gets the same answer GL gives for an unknown one.
    if (!name)
        return -1;
    return glGetUniformLocation(_program, name);
}

// Finds a uniform that parseUniforms stored; the result points into this program's map and must
// not outlive the program. Arrays are found by their bare name, "u_bones" and not "u_bones[0]".
// Built-ins and uniforms that are not active give null.
Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    return it != _userUniforms.end() ? &it->second : nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    // Null also means that the shader declares the attribute without using it, since GL lists
    // active attributes only.
    auto it = _vertexAttribs.find(name);
    return it != _vertexAttribs.end() ? &it->second : nullptr;
}

// ---- [LOGS] -------------------------------------------------------------------------------------

std::string GLProgram::shaderLog(GLuint shader) const
{
    // The shader is 0 before compiling and again after link(), so a log is available only between
    // the two.
    if (!shader)
        return std::string();
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::vector<GLchar> buffer(static_cast<size_t>(length) + 1, 0);
    glGetShaderInfoLog(shader, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

std::string GLProgram::getVertexShaderLog() const
{
    return shaderLog(_vertShader);
}

std::string GLProgram::getFragmentShaderLog() const
{
    return shaderLog(_fragShader);
}

std::string GLProgram::getDescription() const
{
    // Large enough: the fixed text takes 63 characters, a 64-bit address up to 16 and three ints
    // up to 11 each, 112 in all plus the terminator.
    char text[160];
    snprintf(text, sizeof(text), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
             reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
             static_cast<int>(_fragShader));
    return text;
}

// ---- [UNIFORM VALUE CACHE] ----------------------------------------------------------------------

bool GLProgram::storeUniformBytes(GLint location, const void* data, unsigned int bytes)
{
    // Returns true when the caller has to upload and false when GL already holds the same bytes.
    // Location -1 stands for a uniform the shader does not have, so there is nothing to upload or
    // remember.
    if (location < 0)
        return false;

    CachedUniformBytes* cached = nullptr;
    // Low locations index a vector, which avoids a map lookup on the common path. The vector grows
    // on demand: with 3 entries, location 7 resizes it to 8 and leaves empty entries between.
    // Locations from kDirectUniformSlots up go to the map, so one huge location cannot inflate the
    // vector.
    if (location < kDirectUniformSlots) {
        const auto index = static_cast<size_t>(location);
        if (index >= _uniformValueCache.size())
            _uniformValueCache.resize(index + 1);
        cached = &_uniformValueCache[index];
    } else {
        cached = &_farUniformValueCache[location];
    }

    if (cached->keeps(bytes)) {
        if (sameBytes(cached->bytes(), data, bytes))
            return false;
        // The stored size stays as it is when fewer bytes arrive. After an array of four vec4 (64
        // bytes), one vec4 replaces the first 16; the other 48 still describe GL, which leaves the
        // remaining elements untouched.
        std::memcpy(cached->bytes(), data, bytes);
        return true;
    }

    // First upload, or more bytes than the cache holds: the slot (and the vector of slots) may
    // move.
    ++_uniformCacheLayout;
    if (bytes > CachedUniformBytes::kLocalBytes) {
        // realloc acts as malloc while heap is null. When it fails the old block is still
        // allocated, which is why it is freed below.
        void* grown = std::realloc(cached->heap, bytes);
        if (!grown) {
            // The old bytes no longer describe what GL holds; forget them rather than compare
            // later. Without memory for the copy the upload still happens; only the skipping is
            // lost.
            std::free(cached->heap);
            cached->heap = nullptr;
            // With held cleared, the next upload to this location comes back to this path and
            // tries to allocate again.
            cached->held = false;
            cached->size = 0;
            return true;
        }
        cached->heap = grown;
    }
    std::memcpy(cached->bytes(), data, bytes);
    cached->size = bytes;
    cached->held = true;
    return true;
}

bool GLProgram::holdsFarUniformBytes(GLint location, const void* data, unsigned int bytes) const
{
    // True means that no upload is needed, which also fits a uniform the shader does not have.
    if (location < 0)
        return true;
    if (location < kDirectUniformSlots)
        return false; // a direct slot not made yet: nothing uploaded there
    // find instead of the index operator, so that asking adds no entry to the map.
    const auto found = _farUniformValueCache.find(location);
    if (found == _farUniformValueCache.end())
        return false;
    const CachedUniformBytes& cached = found->second;
    return cached.keeps(bytes) && sameBytes(cached.bytes(), data, bytes);
}

// Frees the blocks by hand before emptying the containers, which would otherwise lose the
// pointers. The layout count goes up because all slots disappear, and each value set afterwards is
// uploaded again.
void GLProgram::clearUniformValueCache()
{
    ++_uniformCacheLayout;
    for (CachedUniformBytes& entry : _uniformValueCache)
        std::free(entry.heap);
    for (auto& entry : _farUniformValueCache)
        std::free(entry.second.heap);
    _uniformValueCache.clear();
    _farUniformValueCache.clear();
}

// Like the other setters, uploads only when the cache says the value has changed. The program must
// be current: glUniform writes to the current program, while the cache is this program's, so with
// another one in use the cache would record a value this program never received.
void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformValueCache(location, &i1, sizeof(i1)))
        glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    // The values are gathered in one array so that the cache compares and stores them as one
    // block, here 8 bytes.
    const GLint values[2] = {i1, i2};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3)
{
    const GLint values[3] = {i1, i2, i3};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform3i(location, i1, i2, i3);
}

void GLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4)
{
    const GLint values[4] = {i1, i2, i3, i4};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform4i(location, i1, i2, i3, i4);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformValueCache(location, &f1, sizeof(f1)))
        glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    const GLfloat values[2] = {f1, f2};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat values[3] = {f1, f2, f3};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat values[4] = {f1, f2, f3, f4};
    if (updateUniformValueCache(location, values, sizeof(values)))
        glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    // The count is in array elements, not bytes; a null pointer uploads nothing and leaves the
    // cache as it was.
    if (floats && updateUniformValueCache(location, floats, sizeof(float) * numberOfArrays))
        glUniform1fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (floats && updateUniformValueCache(location, floats, sizeof(float) * 2 * numberOfArrays))
        glUniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    // Three floats per element, so an array of 4 vec3 is compared as 48 bytes while GL is told 4.
    if (floats && updateUniformValueCache(location, floats, sizeof(float) * 3 * numberOfArrays))
        glUniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (floats && updateUniformValueCache(location, floats, sizeof(float) * 4 * numberOfArrays))
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    // Four floats per matrix, stored column by column. GL ES 2.0 accepts only GL_FALSE for the
    // transpose argument, so a row-major matrix has to be transposed by the caller.
    if (matrixArray && updateUniformValueCache(location, matrixArray, sizeof(float) * 4 * numberOfMatrices))
        glUniformMatrix2fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    if (matrixArray && updateUniformValueCache(location, matrixArray, sizeof(float) * 9 * numberOfMatrices))
        glUniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    // Sixteen floats per matrix: a palette of 60 matrices is 3840 bytes, and one changed float
    // uploads all of it again.
    if (matrixArray && updateUniformValueCache(location, matrixArray, sizeof(float) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

// ---- [BUILT-INS] --------------------------------------------------------------------------------

void GLProgram::setUniformsForBuiltins()
{
    RenderHost* host = RenderHost::current();
    if (!host)
        return;
    // Uses the top of the director's model-view stack; code that carries its own matrix, such as a
    // queued command, calls the overload below.
    setUniformsForBuiltins(host->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW));
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    // Looked up at each draw rather than kept: a program may outlive the director that was
    // current when it was made.
    RenderHost* host = RenderHost::current();
    // Without a host there is no projection, frame count or interval to read, so the uniforms keep
    // their last values.
    if (!host)
        return;
    const Mat4& projection = host->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);

    // The uploads of setUniformLocationWithMatrix4fv and 3fv for one matrix, with the sizes fixed
    // here so that the cache compares and stores them without looking at the size.
    auto matrix4 = [this](GLint location, const GLfloat* m) {
        if (updateUniformValueCache(location, m, sizeof(GLfloat) * 16))
            glUniformMatrix4fv(location, 1, GL_FALSE, m);
    };
    auto matrix3 = [this](GLint location, const GLfloat* m) {
        if (updateUniformValueCache(location, m, sizeof(GLfloat) * 9))
            glUniformMatrix3fv(location, 1, GL_FALSE, m);
    };

    // The flags come from updateUniforms, and a value the shader does not use is neither computed
    // nor compared. This program must be current for the uploads.
    if (_flags.usesProjection)
        matrix4(_builtInUniforms[UNIFORM_P_MATRIX], projection.m);

    if (_flags.usesModelView)
        matrix4(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m);

    if (_flags.usesModelViewProjection) {
        // Projection stands on the left, so a vertex is taken to eye space by the model-view
        // matrix first and projected afterwards.
        const Mat4 modelViewProjection = projection * modelView;
        matrix4(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m);
    }

    if (_flags.usesNormalMatrix) {
        GLfloat normalMatrix[9];
        modelView.getNormalMatrix(normalMatrix);
        matrix3(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normalMatrix);
    }

    if (_flags.usesTime) {
        // Time is counted in frames, not read from a clock: 120 frames at an interval of 1/60 give
        // 2 seconds, and CC_Time becomes (0.2, 2, 4, 8). It does not advance while the frame count
        // stands still.
        const float time =
            static_cast<float>(host->getTotalFrames()) * static_cast<float>(host->getAnimationInterval());
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2.0f,
                                 time * 4.0f);
        // Only the last component carries the sine. At time 2 the vector is (0.25, 0.5, 1, 0.909),
        // and CC_CosTime has the same first three with -0.416 at the end.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    if (_flags.usesRandom) {
        // Single precision rounds the largest draws up to 1; keep the values below it.
        auto draw = [] {
            // With a RAND_MAX of 2147483647 the largest draw divides to about 0.9999999995, which
            // becomes 1 as a float; the next line replaces it with the largest float below 1.
            const float value = static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
            return value < 1.0f ? value : 0x1.fffffep-1f;
        };
        // Four separate statements fix the order of the draws; as arguments of one call they could
        // be evaluated in any order, and the same seed could give different vectors.
        const float x = draw();
        const float y = draw();
        const float z = draw();
        const float w = draw();
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], x, y, z, w);
    }
}

// Forgets the GL names without deleting them, which suits a context whose objects are already
// gone; in a live context they would stay allocated. The program has to go through init, link()
// and updateUniforms() again before it draws.
void GLProgram::reset()
{
    ++_linkCount;
    _vertShader = 0;
    _fragShader = 0;
    _program = 0;
    for (GLint& location : _builtInUniforms)
        location = 0;
    // The values went with the old program object; if they were kept, the first uploads to the new
    // one could be skipped as unchanged.
    clearUniformValueCache();
}

} // namespace engine
