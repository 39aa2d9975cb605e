// The GL object census: the names of each kind made and not yet deleted, whoever made them (a
// test's own GL calls, the renderer's textures).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "RendererTestSupport.h"
#include "renderer/GLObjectCensus.h"
#include "renderer/Texture2D.h"

namespace {

using engine::GLObjectCounts;
using engine::liveGLObjects;

class GLObjectCensusTest : public renderertest::RendererGLTest {};

// One name from a function that makes `n` at once.
GLuint genOne(void (*gen)(GLsizei, GLuint*))
{
    GLuint name = 0;
    gen(1, &name);
    return name;
}

// Each kind on its own, so that a count moved by the wrong call shows.
struct CensusKind {
    const char* name;
    size_t GLObjectCounts::*count;
    GLuint (*make)();
    void (*destroy)(GLuint);
};

const CensusKind kCensusKinds[] = {
    {"texture", &GLObjectCounts::textures, [] { return genOne(glGenTextures); },
     [](GLuint name) { glDeleteTextures(1, &name); }},
    {"buffer", &GLObjectCounts::buffers, [] { return genOne(glGenBuffers); },
     [](GLuint name) { glDeleteBuffers(1, &name); }},
    {"program", &GLObjectCounts::programs, [] { return glCreateProgram(); },
     [](GLuint name) { glDeleteProgram(name); }},
    {"shader", &GLObjectCounts::shaders, [] { return glCreateShader(GL_VERTEX_SHADER); },
     [](GLuint name) { glDeleteShader(name); }},
    {"framebuffer", &GLObjectCounts::framebuffers, [] { return genOne(glGenFramebuffers); },
     [](GLuint name) { glDeleteFramebuffers(1, &name); }},
    {"renderbuffer", &GLObjectCounts::renderbuffers, [] { return genOne(glGenRenderbuffers); },
     [](GLuint name) { glDeleteRenderbuffers(1, &name); }},
};

TEST_F(GLObjectCensusTest, EachKindCountsWhatIsMadeUntilItIsDeleted)
{
    for (const CensusKind& kind : kCensusKinds) {
        SCOPED_TRACE(kind.name);
        const GLObjectCounts before = liveGLObjects();
        const GLuint first = kind.make();
        const GLuint second = kind.make();
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        GLObjectCounts expected = before;
        expected.*kind.count += 2;
        EXPECT_EQ(liveGLObjects(), expected) << "two of this kind and nothing of the others";
        kind.destroy(first);
        kind.destroy(first);
        kind.destroy(0);
        expected.*kind.count -= 1;
        EXPECT_EQ(liveGLObjects(), expected) << "a name deleted twice, and 0, go once or not at all";
        kind.destroy(second);
        EXPECT_EQ(liveGLObjects(), before);
    }
    // Deleting a program or shader twice is an error of GL's own; it is not this test's concern.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(GLObjectCensusTest, ANamesArrayCountsItsNamesAndTheRenderersTexturesCountToo)
{
    const GLObjectCounts before = liveGLObjects();
    std::vector<GLuint> names(5, 0);
    glGenTextures(5, names.data());
    EXPECT_EQ(liveGLObjects().textures, before.textures + 5);
    glDeleteTextures(3, names.data());
    EXPECT_EQ(liveGLObjects().textures, before.textures + 2);
    glDeleteTextures(2, names.data() + 3);

    const unsigned char pixels[16] = {};
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels, sizeof pixels, engine::Texture2D::PixelFormat::RGBA8888, 2, 2,
                                      engine::Size(2, 2)));
    EXPECT_EQ(liveGLObjects().textures, before.textures + 1);
    texture->release();
    EXPECT_EQ(liveGLObjects().textures, before.textures);
}

} // namespace
