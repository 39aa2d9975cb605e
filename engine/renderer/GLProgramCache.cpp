// GLProgramCache: building the built-in programs from their stored sources and keeping programs
// by key.
#include "renderer/GLProgramCache.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "foundation/base/Configuration.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Macros.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/shaders/BuiltinShaders.h"

namespace engine {

// Keeps shader programs by key and creates the built-in ones from a table indexed by type. init
// puts a new program object under the built-in keys and notes it in _unbuilt; getGLProgram
// compiles and links it when that key is first asked for. _programs and _unbuilt have to change
// together, because _unbuilt holds plain pointers to programs that _programs owns. Storing,
// replacing or removing a program raises s_keysStamp, while the reload methods rebuild the same
// objects and leave it alone. The configuration event rebuilds only those lit 3D types that were
// built before.
GLProgramCache* GLProgramCache::s_sharedGLProgramCache = nullptr;
// Starts at 1 and is only incremented, so a user can keep 0 to mark a lookup that was not made
// yet, as NamedStateMemo does.
uint64_t GLProgramCache::s_keysStamp = 1;

namespace {

// One row of the table. The strings are referenced and not copied, so they have to outlive it.
struct BuiltinProgramSources {
    const char* key;
    const char* vertex;
    const char* fragment;
};

// Indexed by type. Built at first use: some sources are composed during static initialisation of
// another file, so a table initialised here could see them still empty.
const BuiltinProgramSources* builtinProgramSources()
{
    // Rows are matched to the enum by position alone, so a new type needs its row at the same
    // index: TYPE_POSITION_COLOR is 4 and takes the fifth row. The array size comes from TYPE_MAX,
    // so a forgotten row would compile and leave null pointers at the end.
    static const BuiltinProgramSources sources[GLProgramCache::TYPE_MAX] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, shaders::kPositionTextureColorVert,
         shaders::kPositionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, shaders::kPositionTextureColorNoMVPVert,
         shaders::kPositionTextureColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, shaders::kPositionTextureColorVert,
         shaders::kPositionTextureColorAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, shaders::kPositionTextureColorNoMVPVert,
         shaders::kPositionTextureColorAlphaTestFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR, shaders::kPositionColorVert, shaders::kPositionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, shaders::kPositionColorTexAsPointSizeVert,
         shaders::kPositionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, shaders::kPositionTextureColorNoMVPVert,
         shaders::kPositionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE, shaders::kPositionTextureVert,
         shaders::kPositionTextureFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, shaders::kPositionTextureVert,
         shaders::kPositionTextureUColorFrag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, shaders::kPositionTextureColorVert,
         shaders::kPositionTextureA8ColorFrag},
        {GLProgram::SHADER_NAME_POSITION_U_COLOR, shaders::kPositionUColorVert, shaders::kPositionColorFrag},
        {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, shaders::kPositionLengthTextureColorVert,
         shaders::kPositionLengthTextureColorFrag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, shaders::kPositionTextureColorVert,
         shaders::kLabelDistanceFieldNormalFrag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, shaders::kPositionTextureColorVert,
         shaders::kLabelDistanceFieldGlowFrag},
        {GLProgram::SHADER_NAME_POSITION_GRAYSCALE, shaders::kPositionTextureColorNoMVPVert,
         shaders::kPositionGrayScaleFrag},
        {GLProgram::SHADER_NAME_LABEL_NORMAL, shaders::kPositionTextureColorVert, shaders::kLabelNormalFrag},
        {GLProgram::SHADER_NAME_LABEL_OUTLINE, shaders::kPositionTextureColorVert,
         shaders::kLabelOutlineFrag},
        {GLProgram::SHADER_3D_POSITION, shaders::k3DPositionTextureVert, shaders::k3DColorFrag},
        {GLProgram::SHADER_3D_POSITION_TEXTURE, shaders::k3DPositionTextureVert,
         shaders::k3DColorTextureFrag},
        {GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, shaders::k3DSkinPositionTextureVert,
         shaders::k3DColorTextureFrag},
        {GLProgram::SHADER_3D_POSITION_NORMAL, shaders::k3DPositionNormalTextureVert,
         shaders::k3DColorNormalFrag},
        {GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, shaders::k3DPositionNormalTextureVert,
         shaders::k3DColorNormalTextureFrag},
        {GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, shaders::k3DSkinPositionNormalTextureVert,
         shaders::k3DColorNormalTextureFrag},
        {GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE, shaders::k3DPositionNormalTextureVert,
         shaders::k3DColorNormalTextureFrag},
        {GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE, shaders::k3DSkinPositionNormalTextureVert,
         shaders::k3DColorNormalTextureFrag},
        {GLProgram::SHADER_3D_PARTICLE_TEXTURE, shaders::k3DParticleVert, shaders::k3DParticleTextureFrag},
        {GLProgram::SHADER_3D_PARTICLE_COLOR, shaders::k3DParticleVert, shaders::k3DParticleColorFrag},
        {GLProgram::SHADER_3D_SKYBOX, shaders::k3DSkyboxVert, shaders::k3DSkyboxFrag},
        {GLProgram::SHADER_3D_TERRAIN, shaders::k3DTerrainVert, shaders::k3DTerrainFrag},
        {GLProgram::SHADER_CAMERA_CLEAR, shaders::kCameraClearVert, shaders::kCameraClearFrag},
        {GLProgram::SHADER_NAME_LABEL_NORMAL_NO_MVP, shaders::kPositionTextureColorNoMVPVert,
         shaders::kPositionTextureA8ColorFrag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL_NO_MVP, shaders::kPositionTextureColorNoMVPVert,
         shaders::kLabelDistanceFieldVertexColorFrag},
    };
    return sources;
}

// The two bumped types use the same sources as the normal-and-texture types, so this define is all
// that tells them apart. It begins with a line break because a directive needs a line of its own.
const char* const kGLProgramCacheNormalMappingDefine = "\n#define USE_NORMAL_MAPPING 1 \n";

// Builds the text put in front of both shaders of a lit type. Counts of 1, 2 and 3 define
// MAX_DIRECTIONAL_LIGHT_NUM as 1, MAX_POINT_LIGHT_NUM as 2 and MAX_SPOT_LIGHT_NUM as 3. The counts
// become part of the compiled source, so a program follows a changed configuration only when it is
// built again.
std::string glProgramCacheLightDefines()
{
    // One light of each kind is assumed when there is no configuration to ask.
    int directional = 1;
    int point = 1;
    int spot = 1;
    if (Configuration* configuration = Configuration::getInstance()) {
        directional = configuration->getMaxSupportDirLightInShader();
        point = configuration->getMaxSupportPointLightInShader();
        spot = configuration->getMaxSupportSpotLightInShader();
    }
    char text[256];
    snprintf(text, sizeof(text),
             "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define "
             "MAX_SPOT_LIGHT_NUM %d \n",
             directional, point, spot);
    return text;
}

} // namespace

// Creates the cache on the first call, and again on the first call after destroyInstance. A failed
// allocation leaves the pointer null, so the next call tries again.
GLProgramCache* GLProgramCache::getInstance()
{
    if (!s_sharedGLProgramCache) {
        GLProgramCache* cache = new (std::nothrow) GLProgramCache();
        if (!cache)
            return nullptr;
        // Stored before init so that code reached while loading sees the cache being filled.
        s_sharedGLProgramCache = cache;
        cache->init();
    }
    return s_sharedGLProgramCache;
}

void GLProgramCache::destroyInstance()
{
    // A raw static, so that nothing is released at exit after the engine may have gone.
    GLProgramCache* cache = s_sharedGLProgramCache;
    // Cleared before the release, so that code running during it does not get the dying object
    // from getInstance. The stamp moves as well, because programs found by key earlier may now be
    // gone.
    s_sharedGLProgramCache = nullptr;
    ++s_keysStamp;
    if (cache)
        cache->release();
}

// The range check turns away negative values and TYPE_MAX itself, which would index outside the
// table.
const char* GLProgramCache::keyForType(int type)
{
    return (type >= 0 && type < TYPE_MAX) ? builtinProgramSources()[type].key : nullptr;
}

GLProgramCache::GLProgramCache() = default;

GLProgramCache::~GLProgramCache()
{
    _programs.clear();

    // The listener's function holds this cache as a plain pointer, so it has to be unregistered
    // before the object is gone.
    if (_eventDispatcher) {
        if (_configListener)
            _eventDispatcher->removeEventListener(_configListener);
        _eventDispatcher.reset();
    }
}

// Called by getInstance, which does not look at the result. Without a dispatcher the programs are
// still there, but a later change of the light counts does not rebuild those already built.
bool GLProgramCache::init()
{
    for (int type = 0; type < TYPE_MAX; ++type)
        storeDefaultGLProgram(type, false);

    EventDispatcher* dispatcher = FrameServices::getEventDispatcher();
    if (dispatcher) {
        _configListener = EventListenerCustom::create(
            "config_file_loaded", [this](EventCustom*) { reloadDefaultGLProgramsRelativeToLights(); });
        if (_configListener) {
            // The dispatcher is kept until the listener is removed: the cache may outlive the
            // director that was current when it was made.
            _eventDispatcher = dispatcher;
            dispatcher->addEventListenerWithFixedPriority(_configListener, -1);
        }
    }
    return true;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto it = _programs.find(key);
    if (it == _programs.end())
        return nullptr;
    GLProgram* program = it->second;
    // With no built-in program left to build, a lookup costs a single find.
    if (!_unbuilt.empty()) {
        auto unbuilt = _unbuilt.find(program);
        if (unbuilt != _unbuilt.end()) {
            const int type = unbuilt->second;
            // Taken off the list before the build, so that asking for the same key during the
            // build returns the program and does not start a second build.
            _unbuilt.erase(unbuilt);
            loadDefaultGLProgram(program, type);
        }
    }
    return program;
}

// Storing null removes the key. The stamp moves on every path except when the key already holds
// this program.
void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        if (it->second == program)
            return;
        // The pointer has to leave _unbuilt before the program may be freed; otherwise a later
        // program at the same address could be taken for an unbuilt built-in one.
        _unbuilt.erase(it->second);
        _programs.erase(it);
    }
    if (program)
        _programs[key] = program;
    ++s_keysStamp;
}

// Expects a program that is new or was just reset, and a type below TYPE_MAX, since it is used as
// an index without a check. The order matters: sources, then attribute bindings, then link, then
// the uniforms, whose locations exist only after linking.
void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type)
{
    const BuiltinProgramSources& sources = builtinProgramSources()[type];
    switch (type) {
    case TYPE_3D_POSITION_NORMAL:
    case TYPE_3D_POSITION_NORMAL_TEXTURE:
    case TYPE_3D_SKINPOSITION_NORMAL_TEXTURE: {
        // Both stages get the same text, so that whatever depends on the light counts agrees
        // between the vertex and the fragment shader.
        const std::string defines = glProgramCacheLightDefines();
        program->initWithByteArrays((defines + sources.vertex).c_str(), (defines + sources.fragment).c_str());
        break;
    }
    case TYPE_3D_POSITION_BUMPEDNORMAL_TEXTURE:
    case TYPE_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE: {
        const std::string defines = glProgramCacheLightDefines() + kGLProgramCacheNormalMappingDefine;
        program->initWithByteArrays((defines + sources.vertex).c_str(), (defines + sources.fragment).c_str());
        break;
    }
    case TYPE_POSITION_U_COLOR:
        program->initWithByteArrays(sources.vertex, sources.fragment);
        // A location bound this way takes effect at the next link, so the call has to come before
        // link below.
        program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
        break;
    default:
        program->initWithByteArrays(sources.vertex, sources.fragment);
        break;
    }
    // A program whose source failed to compile is still linked and kept: it simply has no
    // attributes or uniforms.
    program->link();
    program->updateUniforms();
}

// Puts a fresh object under the type's key, so pointers to the former program no longer match the
// key and the stamp has to move. If the allocation fails, the key keeps what it had.
void GLProgramCache::storeDefaultGLProgram(int type, bool build)
{
    auto program = RefPtr<GLProgram>::adopt(new (std::nothrow) GLProgram());
    if (!program)
        return;
    if (build)
        loadDefaultGLProgram(program, type);
    // Indexing the map makes an empty slot on first use, hence the test before the old program is
    // dropped from _unbuilt.
    RefPtr<GLProgram>& slot = _programs[builtinProgramSources()[type].key];
    if (slot)
        _unbuilt.erase(slot);
    if (!build)
        _unbuilt[program] = type;
    // The cache keeps the program's initial reference.
    slot = std::move(program);
    ++s_keysStamp;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    for (int type = 0; type < TYPE_MAX; ++type)
        storeDefaultGLProgram(type, true);
}

// Rebuilds within the same object, so the stamp stays. The old GL program is not deleted here; a
// caller whose context is still alive has to do that first.
void GLProgramCache::reloadType(int type)
{
    auto it = _programs.find(builtinProgramSources()[type].key);
    // One never built has nothing to rebuild: it is built with whatever is current when asked for.
    if (it == _programs.end() || _unbuilt.count(it->second))
        return;
    GLProgram* program = it->second;
    program->reset();
    loadDefaultGLProgram(program, type);
}

void GLProgramCache::reloadDefaultGLPrograms()
{
    for (int type = 0; type < TYPE_MAX; ++type)
        reloadType(type);
}

void GLProgramCache::reloadDefaultGLProgramsRelativeToLights()
{
    // Relies on the lit types being neighbours in the enum: the range runs from 20 to 24, the five
    // types that receive light defines in loadDefaultGLProgram. A type inserted between them would
    // be rebuilt here too.
    for (int type = TYPE_3D_POSITION_NORMAL; type <= TYPE_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE; ++type) {
        auto it = _programs.find(builtinProgramSources()[type].key);
        if (it == _programs.end() || _unbuilt.count(it->second))
            continue;
        GLProgram* program = it->second;
        // Unlike after a lost context, the old GL objects still exist here and would leak.
        if (program->getProgram())
            GL::deleteProgram(program->getProgram());
        reloadType(type);
    }
}

} // namespace engine
