// The renderer's probe of the GL driver on llvmpipe: the configuration's "gl." keys, typed
// getters and extension checks must say what the driver itself answers.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GLReadBack.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Value.h"
#include "renderer/GPUInfo.h"

namespace {

using engine::Configuration;
using engine::Value;
using test::glInteger;

// A null answer from glGetString becomes an empty string here, because a std::string must not be
// built from a null pointer.
std::string driverString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

TEST(GPUInfo, TheConfigurationSaysWhatTheDriverAnswers)
{
    Configuration* config = Configuration::getInstance();
    ASSERT_NE(config, nullptr);
    // Start from nothing, so that only the probe can have written what is checked below.
    for (const char* key : {"gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size",
                            "gl.max_texture_units", "gl.supports_NPOT", "gl.supports_OES_depth24"})
        config->setValue(key, Value("unset"));
    // The typed values are reset along with the keys, so a getter that still holds an earlier
    // probe's answer cannot pass the checks below.
    config->setGPUInfo(Configuration::GPUInfo());
    // glGetError hands back one recorded error per call, so the loop runs until none is left. An
    // error from earlier GL calls would otherwise be blamed on the probe at the check after it.
    while (glGetError() != GL_NO_ERROR) {
    }

    engine::gatherGPUInfo(*config);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the probe asks only what the driver knows";

    EXPECT_EQ(config->getValue("gl.vendor").asString(), driverString(GL_VENDOR));
    EXPECT_EQ(config->getValue("gl.renderer").asString(), driverString(GL_RENDERER));
    EXPECT_EQ(config->getValue("gl.version").asString(), driverString(GL_VERSION));
    // The driver's own answer is compared with both the typed getter and the "gl." key, so a value
    // stored in one place but not the other is noticed.
    const int maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    EXPECT_GT(maxTextureSize, 0);
    EXPECT_EQ(config->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), maxTextureSize);
    const int units = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    EXPECT_EQ(config->getMaxTextureUnits(), units);
    EXPECT_EQ(config->getValue("gl.max_texture_units").asInt(), units);
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getValue("gl.supports_NPOT").asBool());

    const std::string extensions = driverString(GL_EXTENSIONS);
    ASSERT_FALSE(extensions.empty());
    // One row ties a key to the text searched for in the extension string and to the typed getter.
    // A null getter means that the key and checkForGLExtension are compared but no getter is
    // called.
    struct Case {
        const char* key;
        const char* extension;
        bool (Configuration::*getter)() const;
    } cases[] = {
        {"gl.supports_ATITC", "GL_AMD_compressed_ATC_texture", &Configuration::supportsATITC},
        {"gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc", &Configuration::supportsPVRTC},
        {"gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888", &Configuration::supportsBGRA8888},
        {"gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer",
         &Configuration::supportsDiscardFramebuffer},
        {"gl.supports_vertex_array_object", "vertex_array_object", &Configuration::supportsShareableVAO},
        {"gl.supports_OES_depth24", "GL_OES_depth24", &Configuration::supportsOESDepth24},
        {"gl.supports_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil",
         &Configuration::supportsOESPackedDepthStencil},
        // Kept as keys, though the getters say no on this platform.
        {"gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture", nullptr},
        {"gl.supports_S3TC", "GL_EXT_texture_compression_s3tc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // This is a plain substring search, which is why the row for "vertex_array_object" can
        // leave out the prefix: it matches "GL_OES_vertex_array_object" as well as a name with
        // another vendor's prefix.
        const bool offered = extensions.find(c.extension) != std::string::npos;
        // The type is checked before the value: "gl.supports_OES_depth24" was set to the string
        // "unset" above, and a BOOLEAN here shows that the probe replaced it.
        EXPECT_EQ(config->getValue(c.key).getType(), Value::Type::BOOLEAN);
        EXPECT_EQ(config->getValue(c.key).asBool(), offered);
        EXPECT_EQ(config->checkForGLExtension(c.extension), offered);
        if (c.getter) {
            EXPECT_EQ((config->*c.getter)(), offered);
        }
    }
    EXPECT_FALSE(config->supportsETC());
    EXPECT_FALSE(config->supportsS3TC());
    // This driver has the extension and is GL ES 3.2 besides.
    EXPECT_TRUE(config->supportsElementIndexUint());
    EXPECT_TRUE(config->getValue("gl.supports_element_index_uint").asBool());
    EXPECT_FALSE(config->checkForGLExtension("GL_no_such_extension"));
}

TEST(GPUInfo, ThirtyTwoBitIndicesComeByExtensionOnGLES2AndInCoreAfter)
{
    // These rows feed the decision with literal strings, so versions other than the running
    // driver's are covered too. ES 2.0 needs GL_OES_element_index_uint in the list, wherever it
    // stands; ES 3.x and the desktop 4.5 string need no extension; ES-CM 1.1 and an empty version
    // get no for an answer.
    const struct {
        const char* version;
        const char* extensions;
        bool offered;
    } cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", "GL_OES_rgb8_rgba8 GL_OES_mapbuffer", false},
        {"OpenGL ES 2.0 Mesa 22.3.6", "GL_OES_mapbuffer GL_OES_element_index_uint GL_OES_rgb8_rgba8", true},
        {"OpenGL ES 3.0 V@415.0", "", true},
        {"OpenGL ES 3.2 Mesa 22.3.6", "GL_OES_mapbuffer", true},
        {"OpenGL ES-CM 1.1", "", false},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The trace joins version and extensions, since two rows share the same version string and
        // differ in their extensions.
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        EXPECT_EQ(engine::offersElementIndexUint(c.version, c.extensions), c.offered);
    }
}

} // namespace
