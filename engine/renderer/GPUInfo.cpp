// The GL driver's probe: its strings, limits and extensions read once a context is current and
// written into the configuration and the typed GPU information.
#include "renderer/GPUInfo.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstring>
#include <string>

#include "foundation/base/Configuration.h"
#include "foundation/base/Value.h"

namespace engine {

namespace {

// Sample-count queries of the multisample extensions; GLES 3 contexts answer the first in core.
constexpr GLenum kConfigurationMaxSamples = 0x8D57;
constexpr GLenum kConfigurationMaxSamplesIMG = 0x9135;

std::string configurationGLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

bool offersElementIndexUint(const std::string& version, const std::string& extensions)
{
    if (extensions.find("GL_OES_element_index_uint") != std::string::npos)
        return true;
    if (version.empty())
        return false;
    // "OpenGL ES 3.2 Mesa ..." against a desktop "4.5 (Compatibility Profile) ...".
    static constexpr const char embedded[] = "OpenGL ES ";
    if (version.rfind(embedded, 0) != 0)
        return version[0] >= '1' && version[0] <= '9';
    const size_t major = sizeof(embedded) - 1;
    return version.size() > major && version[major] >= '3' && version[major] <= '9';
}

void gatherGPUInfo(Configuration& configuration)
{
    Configuration::GPUInfo info;
    configuration.setValue("gl.vendor", Value(configurationGLString(GL_VENDOR)));
    configuration.setValue("gl.renderer", Value(configurationGLString(GL_RENDERER)));
    configuration.setValue("gl.version", Value(configurationGLString(GL_VERSION)));
    info.extensions = configurationGLString(GL_EXTENSIONS);
    auto has = [&info](const char* name) {
        return !info.extensions.empty() && std::strstr(info.extensions.c_str(), name) != nullptr;
    };

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    info.maxTextureSize = value;
    configuration.setValue("gl.max_texture_size", Value(info.maxTextureSize));

    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    info.maxTextureUnits = value;
    configuration.setValue("gl.max_texture_units", Value(info.maxTextureUnits));

    // Only ask when the driver knows the query; an unknown enum would leave a GL error behind for
    // the next caller of glGetError.
    value = 0;
    if (has("GL_IMG_multisampled_render_to_texture"))
        glGetIntegerv(kConfigurationMaxSamplesIMG, &value);
    else if (has("multisample") || configurationGLString(GL_VERSION).rfind("OpenGL ES 3", 0) == 0)
        glGetIntegerv(kConfigurationMaxSamples, &value);
    info.maxSamplesAllowed = value;
    configuration.setValue("gl.max_samples_allowed", Value(info.maxSamplesAllowed));

    struct Flag {
        const char* key;
        const char* extension;
        bool* field;
    } flags[] = {
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture", &info.supportsETC1},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", &info.supportsS3TC},
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &info.supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &info.supportsPVRTC},
        // Every GLES 2 driver takes textures of any size.
        {"gl.supports_NPOT", nullptr, &info.supportsNPOT},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &info.supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer", &info.supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object", &info.supportsShareableVAO},
        {"gl.supports_OES_depth24", "GL_OES_depth24", &info.supportsOESDepth24},
        {"gl.supports_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil",
         &info.supportsOESPackedDepthStencil},
    };
    for (const Flag& flag : flags) {
        *flag.field = !flag.extension || has(flag.extension);
        configuration.setValue(flag.key, Value(*flag.field));
    }

    info.supportsElementIndexUint =
        offersElementIndexUint(configurationGLString(GL_VERSION), info.extensions);
    configuration.setValue("gl.supports_element_index_uint", Value(info.supportsElementIndexUint));

    configuration.setGPUInfo(info);
}

} // namespace engine
