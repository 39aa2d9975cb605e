// engine::Configuration: the settings dictionary, the merge of configuration files and the GL
// capability queries.
#include "foundation/base/Configuration.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstring>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

const char* const kConfigurationLoadedEvent = "config_file_loaded";

// Sample-count queries of the multisample extensions; GLES 3 contexts answer the first in core.
constexpr GLenum kConfigurationMaxSamples = 0x8D57;
constexpr GLenum kConfigurationMaxSamplesIMG = 0x9135;

std::string configurationGLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration* Configuration::getInstance()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new (std::nothrow) Configuration();
        if (s_sharedConfiguration)
            s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    ENGINE_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

Configuration::Configuration()
{
    _loadedEvent = new (std::nothrow) EventCustom(kConfigurationLoadedEvent);
}

Configuration::~Configuration()
{
    ENGINE_SAFE_RELEASE(_loadedEvent);
}

bool Configuration::init()
{
    _valueDict["engine.version"] = "engine-3.11.1";
    _valueDict["engine.compiled_with_profiler"] = false;
    _valueDict["engine.compiled_with_gl_state_cache"] = true;
    _valueDict["engine.build_type"] = "RELEASE";
    return true;
}

void Configuration::gatherGPUInfo()
{
    _valueDict["gl.vendor"] = configurationGLString(GL_VENDOR);
    _valueDict["gl.renderer"] = configurationGLString(GL_RENDERER);
    _valueDict["gl.version"] = configurationGLString(GL_VERSION);
    _glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    _maxTextureSize = value;
    _valueDict["gl.max_texture_size"] = _maxTextureSize;

    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    _maxTextureUnits = value;
    _valueDict["gl.max_texture_units"] = _maxTextureUnits;

    // Only ask when the driver knows the query; an unknown enum would leave a GL error behind for
    // the next caller of glGetError.
    value = 0;
    if (checkForGLExtension("GL_IMG_multisampled_render_to_texture"))
        glGetIntegerv(kConfigurationMaxSamplesIMG, &value);
    else if (checkForGLExtension("multisample") ||
             configurationGLString(GL_VERSION).rfind("OpenGL ES 3", 0) == 0)
        glGetIntegerv(kConfigurationMaxSamples, &value);
    _maxSamplesAllowed = value;
    _valueDict["gl.max_samples_allowed"] = _maxSamplesAllowed;

    _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _valueDict["gl.supports_ETC1"] = _supportsETC1;

    _supportsS3TC = checkForGLExtension("GL_EXT_texture_compression_s3tc");
    _valueDict["gl.supports_S3TC"] = _supportsS3TC;

    _supportsATITC = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    _valueDict["gl.supports_ATITC"] = _supportsATITC;

    _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    _valueDict["gl.supports_PVRTC"] = _supportsPVRTC;

    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = true;

    _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    _valueDict["gl.supports_BGRA8888"] = _supportsBGRA8888;

    _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    _valueDict["gl.supports_discard_framebuffer"] = _supportsDiscardFramebuffer;

    _supportsShareableVAO = checkForGLExtension("vertex_array_object");
    _valueDict["gl.supports_vertex_array_object"] = _supportsShareableVAO;

    _supportsOESDepth24 = checkForGLExtension("GL_OES_depth24");
    _valueDict["gl.supports_OES_depth24"] = _supportsOESDepth24;

    _supportsOESPackedDepthStencil = checkForGLExtension("GL_OES_packed_depth_stencil");
    _valueDict["gl.supports_OES_packed_depth_stencil"] = _supportsOESPackedDepthStencil;
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    return _glExtensions && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value)
{
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const
{
    return Value(_valueDict).getDescription();
}

void Configuration::loadConfigFile(const std::string& filename)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return;
    // The file utilities have already logged a file they could not read or parse.
    ValueMap dict = fileUtils->getValueMapFromFile(filename);
    if (dict.empty())
        return;

    auto metadata = dict.find("metadata");
    ENGINE_FAIL_IF(metadata == dict.end() || metadata->second.getType() != Value::Type::MAP, ,
                   "Configuration: ignoring '%s': no \"metadata\" dictionary", filename.c_str());
    const ValueMap& metadataMap = metadata->second.asValueMap();
    auto format = metadataMap.find("format");
    ENGINE_FAIL_IF(format == metadataMap.end() || format->second.asInt() != 1, ,
                   "Configuration: ignoring '%s': \"format\" is not 1", filename.c_str());
    auto data = dict.find("data");
    ENGINE_FAIL_IF(data == dict.end() || data->second.getType() != Value::Type::MAP, ,
                   "Configuration: ignoring '%s': no \"data\" dictionary", filename.c_str());

    // Values already set (by init, the driver, setValue or an earlier file) win.
    for (const auto& entry : data->second.asValueMap())
        _valueDict.emplace(entry.first, entry.second);

    struct LightSetting {
        const char* key;
        int* field;
    } settings[] = {
        {"engine.3d.max_dir_light_in_shader", &_maxDirLightInShader},
        {"engine.3d.max_point_light_in_shader", &_maxPointLightInShader},
        {"engine.3d.max_spot_light_in_shader", &_maxSpotLightInShader},
        {"engine.3d.animate_quality", &_animate3DQuality},
    };
    for (const LightSetting& setting : settings) {
        auto it = _valueDict.find(setting.key);
        if (it != _valueDict.end())
            *setting.field = it->second.asInt();
        else
            _valueDict[setting.key] = *setting.field;
    }

    if (_loadedEvent) {
        if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
            dispatcher->dispatchEvent(_loadedEvent);
    }
}

} // namespace engine
