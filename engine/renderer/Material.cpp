// Materials: reading ".material" files (techniques, passes, shaders with their uniform values and
// samplers, render-state blocks), technique selection and cloning.
#include "renderer/Material.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/Prefetch.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "renderer/Properties.h"
#include "renderer/RenderHost.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"

// Samplers load their images through the director's texture cache.
#include "renderer/TextureCache.h"

namespace engine {

namespace {

// Builds a material's techniques and passes, either from a tree of properties or around one ready
// program state. Each parse method walks one level of the tree and hands the nested namespaces
// down: parseProperties to parseTechnique, then parsePass, then parseShader, which puts uniforms
// and samplers into the pass's program state. parseRenderState serves the material, technique and
// pass levels alike. The callers ignore the results of these nested calls, so a part that cannot
// be read does not stop the rest from loading.
bool materialIsWord(const char* text, const char* word)
{
    return text && std::strcmp(text, word) == 0;
}

bool materialEqualsNoCase(const char* text, const char* word)
{
    if (!text)
        return false;
    for (; *text && *word; ++text, ++word) {
        // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
        // through unsigned char first.
        if (std::toupper(static_cast<unsigned char>(*text)) !=
            std::toupper(static_cast<unsigned char>(*word)))
            return false;
    }
    // The loop ends with the shorter word, so the words match only if both ended there. "LINEAR"
    // against "LINEAR_MIPMAP_LINEAR" stops at the terminator and '_', which differ.
    return *text == *word;
}

struct MaterialGLWord {
    const char* word;
    GLuint value;
};

// The value of `text` in `words`, or of `fallback` (a word of the table) when it is not there.
GLuint materialLookUpWord(const char* text, const char* fallback, const MaterialGLWord* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (materialEqualsNoCase(text, words[i].word))
            return words[i].value;
    }
    for (size_t i = 0; i < count; ++i) {
        if (materialEqualsNoCase(fallback, words[i].word))
            return words[i].value;
    }
    // Reached only when the fallback is not a word of the table either; the calls in parseSampler
    // pass fallbacks that are.
    return 0;
}

const MaterialGLWord kMaterialWrapWords[] = {
    {"REPEAT", GL_REPEAT},
    {"CLAMP_TO_EDGE", GL_CLAMP_TO_EDGE},
};

const MaterialGLWord kMaterialMinFilterWords[] = {
    {"NEAREST", GL_NEAREST},
    {"LINEAR", GL_LINEAR},
    {"NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST},
    {"LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST},
    {"NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR},
    {"LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR},
};

// GL has no mipmap filters for magnification, so a word such as LINEAR_MIPMAP_NEAREST is not found
// here and the fallback is used.
const MaterialGLWord kMaterialMagFilterWords[] = {
    {"NEAREST", GL_NEAREST},
    {"LINEAR", GL_LINEAR},
};

// The table's length N is deduced from the array itself, so words can be added to a table without
// changing a count elsewhere.
template <size_t N>
GLuint materialGLValue(Properties* properties, const char* name, const char* fallback,
                       const MaterialGLWord (&words)[N])
{
    return materialLookUpWord(properties->getString(name, fallback), fallback, words, N);
}

} // namespace

// ---- [Creation] ---------------------------------------------------------------------------------

Material* Material::createWithFilename(const std::string& path)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(path) : std::string();
    if (fullPath.empty())
        return nullptr;
    auto* material = new (std::nothrow) Material();
    return autoreleaseOrDelete(material, material && material->initWithFile(fullPath));
}

Material* Material::createWithProperties(Properties* materialProperties)
{
    auto* material = new (std::nothrow) Material();
    return autoreleaseOrDelete(material, material && material->initWithProperties(materialProperties));
}

Material* Material::createWithGLStateProgram(GLProgramState* state)
{
    auto* material = new (std::nothrow) Material();
    return autoreleaseOrDelete(material, material && material->initWithGLProgramState(state));
}

Material::Material() = default;

Material::~Material() = default;

// The new technique becomes the current one at once, so a material made this way is ready for use
// without a call to setTechnique.
bool Material::initWithGLProgramState(GLProgramState* state)
{
    if (!state || !_state)
        return false;
    Technique* technique = Technique::createWithGLProgramState(this, state);
    if (!technique)
        return false;
    _techniques.pushBack(technique);
    _currentTechnique = technique;
    return true;
}

bool Material::initWithFile(const std::string& fullPath)
{
    if (!_state)
        return false;
    // The tree is freed when this method returns, so nothing that parsing keeps may point into it.
    std::unique_ptr<Properties> properties(Properties::createNonRefCounted(fullPath));
    if (!properties)
        return false;
    Properties* materialProperties = properties.get();
    const char* word = properties->getNamespace();
    // A root with a namespace word of its own is taken as the material. A root without one stands
    // for the whole file, and its first nested namespace is the material; any that follow it are
    // not read. The word itself is not compared with anything.
    if (!word || !*word) {
        properties->rewind();
        materialProperties = properties->getNextNamespace();
    }
    bool loaded = false;
    if (materialProperties)
        loaded = parseProperties(materialProperties);
    else
        log("Material: %s: no material namespace", fullPath.c_str());
    return loaded;
}

bool Material::initWithProperties(Properties* materialProperties)
{
    return materialProperties && _state && parseProperties(materialProperties);
}

// ---- [Reading] ----------------------------------------------------------------------------------

bool Material::parseProperties(Properties* materialProperties)
{
    const char* id = materialProperties->getId();
    setName(id ? id : "");
    // The properties keep a read position, and a caller may have walked them already; without the
    // rewind the loop would start wherever that walk stopped.
    materialProperties->rewind();
    // Namespaces are taken in file order, which fixes the technique indices and decides which
    // technique starts as the current one. Other words are skipped.
    while (Properties* space = materialProperties->getNextNamespace()) {
        const char* word = space->getNamespace();
        if (materialIsWord(word, "technique"))
            parseTechnique(space);
        else if (materialIsWord(word, "renderState"))
            parseRenderState(this, space);
    }
    // True even if no technique was read. The current technique is then null, which clone and the
    // note methods check for.
    return true;
}

bool Material::parseTechnique(Properties* techniqueProperties)
{
    Technique* technique = Technique::create(this);
    if (!technique)
        return false;
    // Added before its contents are read, so the technique keeps its place and index even if one
    // of its passes cannot be made.
    _techniques.pushBack(technique);
    // The file's first technique is the current one.
    if (!_currentTechnique)
        _currentTechnique = technique;
    const char* id = techniqueProperties->getId();
    technique->setName(id ? id : "");

    techniqueProperties->rewind();
    while (Properties* space = techniqueProperties->getNextNamespace()) {
        const char* word = space->getNamespace();
        if (materialIsWord(word, "pass"))
            parsePass(technique, space);
        else if (materialIsWord(word, "renderState"))
            parseRenderState(technique, space);
    }
    return true;
}

bool Material::parsePass(Technique* technique, Properties* passProperties)
{
    Pass* pass = Pass::create(technique);
    if (!pass)
        return false;
    technique->addPass(pass);

    passProperties->rewind();
    // An unknown word ends the reading of this pass, while the material and technique levels skip
    // such a word and go on.
    while (Properties* space = passProperties->getNextNamespace()) {
        const char* word = space->getNamespace();
        if (materialIsWord(word, "shader"))
            parseShader(pass, space);
        else if (materialIsWord(word, "renderState"))
            parseRenderState(pass, space);
        else
            break;
    }
    return true;
}

bool Material::parseShader(Pass* pass, Properties* shaderProperties)
{
    const char* vertexShader = shaderProperties->getString("vertexShader");
    const char* fragmentShader = shaderProperties->getString("fragmentShader");
    const char* defines = shaderProperties->getString("defines", "");
    // Both shader names are required, whereas the defines may be left out and then count as an
    // empty string.
    if (!vertexShader || !fragmentShader)
        return false;

    GLProgramState* glProgramState =
        GLProgramState::getOrCreateWithShaders(vertexShader, fragmentShader, defines ? defines : "");
    if (!glProgramState)
        return false;
    // The pass gets the state before its values are read; the loops below go on to fill this same
    // object.
    pass->setGLProgramState(glProgramState);

    // One rewind serves both walks below: first the plain name and value pairs, then the nested
    // namespaces.
    shaderProperties->rewind();
    while (const char* name = shaderProperties->getNextProperty()) {
        // Any pair other than these three reserved names is a uniform, with the pair's name as the
        // uniform's name.
        if (!materialIsWord(name, "vertexShader") && !materialIsWord(name, "fragmentShader") &&
            !materialIsWord(name, "defines"))
            parseUniform(glProgramState, shaderProperties, name);
    }
    while (Properties* space = shaderProperties->getNextNamespace()) {
        if (materialIsWord(space->getNamespace(), "sampler"))
            parseSampler(glProgramState, space);
    }
    return true;
}

// The type of the value as written in the file picks the setter; the uniform's type in the shader
// is not consulted here.
bool Material::parseUniform(GLProgramState* glProgramState, Properties* properties, const char* uniformName)
{
    // The pair being read is the current one of `properties`.
    switch (properties->getType()) {
    case Properties::Type::NUMBER:
        glProgramState->setUniformFloat(uniformName, properties->getFloat());
        break;
    case Properties::Type::VECTOR2: {
        Vec2 value;
        // A null name asks for the current pair instead of looking one up by name; the larger
        // vectors and the matrix do the same.
        properties->getVec2(nullptr, &value);
        glProgramState->setUniformVec2(uniformName, value);
        break;
    }
    case Properties::Type::VECTOR3: {
        Vec3 value;
        properties->getVec3(nullptr, &value);
        glProgramState->setUniformVec3(uniformName, value);
        break;
    }
    case Properties::Type::VECTOR4: {
        Vec4 value;
        properties->getVec4(nullptr, &value);
        glProgramState->setUniformVec4(uniformName, value);
        break;
    }
    case Properties::Type::MATRIX: {
        Mat4 value;
        properties->getMat4(nullptr, &value);
        glProgramState->setUniformMat4(uniformName, value);
        break;
    }
    default: {
        const char* text = properties->getString();
        // Text that is not a number, vector or matrix is no value at all but the name of an
        // automatic binding for the uniform.
        glProgramState->setParameterAutoBinding(uniformName, text ? text : "");
        break;
    }
    }
    return true;
}

bool Material::parseSampler(GLProgramState* glProgramState, Properties* samplerProperties)
{
    const char* path = samplerProperties->getString("path");
    if (!path || !*path)
        return false;
    RenderHost* host = RenderHost::current();
    TextureCache* textureCache = host ? host->getTextureCache() : nullptr;
    Texture2D* texture = textureCache ? textureCache->addImage(path) : nullptr;
    // Covers a missing render host, a missing texture cache and an image that did not load; in
    // each case the uniform is left unset.
    if (!texture)
        return false;

    const bool mipmap = materialEqualsNoCase(samplerProperties->getString("mipmap", "false"), "true");
    // The mipmaps are made before a mipmap filter is chosen below: in GL a texture with such a
    // filter but without its mip levels is incomplete and samples as black.
    if (mipmap)
        texture->generateMipmap();

    Texture2D::TexParams params;
    // The fallback follows the mipmap flag: with mipmap = true and no minFilter the result is
    // GL_LINEAR_MIPMAP_NEAREST, without mipmap it is GL_LINEAR. A known word in the file wins over
    // both.
    params.minFilter = materialGLValue(samplerProperties, "minFilter",
                                       mipmap ? "LINEAR_MIPMAP_NEAREST" : "LINEAR", kMaterialMinFilterWords);
    params.magFilter = materialGLValue(samplerProperties, "magFilter", "LINEAR", kMaterialMagFilterWords);
    params.wrapS = materialGLValue(samplerProperties, "wrapS", "CLAMP_TO_EDGE", kMaterialWrapWords);
    params.wrapT = materialGLValue(samplerProperties, "wrapT", "CLAMP_TO_EDGE", kMaterialWrapWords);
    // These parameters belong to the texture object, not to this sampler, so they also apply
    // wherever else the same Texture2D is drawn.
    texture->setTexParameters(params);

    const char* id = samplerProperties->getId();
    // The sampler's id is the name of the uniform: a namespace "sampler u_texture" sets the
    // texture of u_texture.
    glProgramState->setUniformTexture(id ? id : "", texture);
    return true;
}

bool Material::parseRenderState(RenderState* renderState, Properties* properties)
{
    // Material, technique and pass each reach this method as a RenderState, so the settings land
    // in the block of the level they were written under.
    StateBlock* block = renderState->getStateBlock();
    if (!block)
        return false;
    properties->rewind();
    while (const char* name = properties->getNextProperty()) {
        const char* value = properties->getString();
        // Names and values are passed on as plain text; their meaning is left to the state block.
        block->setState(name, value ? value : "");
    }
    return true;
}

// ---- [Techniques] -------------------------------------------------------------------------------

Technique* Material::getTechniqueByIndex(ssize_t index) const
{
    // Negative indices are caught before the cast, which would turn -1 into the largest size_t.
    // The upper end is left to at().
    return index < 0 ? nullptr : _techniques.at(static_cast<size_t>(index));
}

Technique* Material::getTechniqueByName(const std::string& name) const
{
    // The first match in list order wins when several techniques share a name; those read without
    // an id have the empty name.
    for (Technique* technique : _techniques) {
        if (technique->getName() == name)
            return technique;
    }
    return nullptr;
}

void Material::setTechnique(const std::string& techniqueName)
{
    // An unknown name leaves the current technique as it was.
    if (Technique* technique = getTechniqueByName(techniqueName))
        _currentTechnique = technique;
}

void Material::addTechnique(Technique* technique)
{
    // Only appends: unlike parseTechnique it does not make the technique current, even when there
    // is none yet.
    _techniques.pushBack(technique);
}

Material* Material::clone() const
{
    auto* material = new (std::nothrow) Material();
    if (!material)
        return nullptr;
    cloneInto(material);
    for (Technique* technique : _techniques) {
        if (Technique* copy = technique->clone()) {
            // The copy has to hang under the new material, not under the one being cloned.
            copy->setParent(material);
            material->_techniques.pushBack(copy);
        }
    }
    // The pointer held here refers to this material's own technique, so the clone looks up its
    // counterpart by name among its copies. This has to come after the loop that fills the list.
    if (_currentTechnique)
        material->_currentTechnique = material->getTechniqueByName(_currentTechnique->getName());
    // The caller gets no reference of its own and must retain the clone to keep it beyond the
    // autorelease pool.
    material->autorelease();
    return material;
}

// Notes the address and size of the memory read on the way to the passes: the two member pointers,
// the state block, the pass vector and its elements. The passes themselves are left to the
// callers.
void Material::notePassList(LineRecord& record) const
{
    record.note(&_currentTechnique, sizeof _currentTechnique);
    record.note(&_state, sizeof _state);
    if (_state)
        record.note(_state, sizeof(StateBlock));
    if (!_currentTechnique)
        return;
    const Vector<Pass*>& passes = _currentTechnique->getPasses();
    record.note(&passes, sizeof passes);
    // Dereferencing begin() of an empty vector is undefined, hence the check. The range covers the
    // pointers only: three passes with 8-byte pointers make 24 bytes.
    if (!passes.empty())
        record.note(&*passes.begin(), passes.size() * sizeof(Pass*));
}

// Adds what each pass notes for binding to the shared pass list; noteVisitLines has the same shape
// but asks the passes for their state lines.
void Material::noteDrawLines(LineRecord& record) const
{
    notePassList(record);
    if (_currentTechnique)
        for (const Pass* pass : _currentTechnique->getPasses())
            pass->noteBindLines(record);
}

void Material::noteVisitLines(LineRecord& record) const
{
    notePassList(record);
    // Without a current technique the record holds just what notePassList noted before its early
    // return.
    if (_currentTechnique)
        for (const Pass* pass : _currentTechnique->getPasses())
            pass->noteStateLines(record);
}

} // namespace engine
