// The scene's camera passes on a real GL surface, read back as pixels: each camera draws only the
// nodes of its flag, into its own frame buffer and viewport, right after its own visit; the
// background brushes clear colour and depth as their kinds say, a depth brush leaving out only the
// quad the frame's clear already drew; the director's clear colour fills an empty scene; and a
// node's program state is held, bound and let go.
//
// Sections: [Fixture] [Camera passes and brushes] [Statistics] [Node program states]
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/CustomCommand.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Scene.h"

namespace {

using engine::Camera;
using engine::CameraBackgroundBrush;
using engine::CameraFlag;
using engine::Color4F;
using engine::Director;
using engine::GLProgram;
using engine::GLProgramState;
using engine::Node;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using FrameBuffer = engine::experimental::FrameBuffer;

using test::Pixel;
using namespace test::colours;

constexpr float kW = test::kGLViewWidth;
constexpr float kH = test::kGLViewHeight;

// Float colours are rounded to bytes by GL.
constexpr test::PixelNear pixelNear{1, true};

Color4F pixelColor(const Pixel& pixel)
{
    return Color4F(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f);
}

unsigned short sceneMaskOf(CameraFlag flag)
{
    return static_cast<unsigned short>(flag);
}

// ---- [Fixture] ----------------------------------------------------------------------------------

// A rectangle of its content size in one colour, drawn through a custom command with the camera's
// projection. With a depth probe it is depth-tested (GL_LESS, no depth writes), so it shows only
// where the depth buffer lies behind it.
class RectNode : public Node {
public:
    static RectNode* create(const Pixel& colour, const Size& size, bool depthProbe = false)
    {
        auto* node = new (std::nothrow) RectNode();
        if (!node || !node->init()) {
            delete node;
            return nullptr;
        }
        node->_colour = pixelColor(colour);
        node->_depthProbe = depthProbe;
        node->setContentSize(size);
        node->autorelease();
        return node;
    }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override
    {
        _command.init(_globalZOrder, transform, flags);
        _command.func = [this, transform]() { drawRect(transform); };
        renderer->addCommand(&_command);
    }

private:
    void drawRect(const engine::Mat4& transform)
    {
        GLProgram* program =
            engine::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins(transform);
        program->setUniformLocationWith4f(program->getUniformLocation("u_color"), _colour.r, _colour.g,
                                          _colour.b, _colour.a);
        engine::GL::blendFunc(GL_ONE, GL_ZERO);

        const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
        GLboolean depthWrite = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        if (_depthProbe) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_FALSE);
        }

        const Size& size = getContentSize();
        const GLfloat corners[8] = {0.0f, 0.0f, size.width, 0.0f, 0.0f, size.height, size.width, size.height};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        if (_depthProbe) {
            if (!depthWasOn)
                glDisable(GL_DEPTH_TEST);
            glDepthMask(depthWrite);
        }
    }

    engine::CustomCommand _command;
    Color4F _colour;
    bool _depthProbe = false;
};

class SceneRenderTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _oldClearColor = director()->getRenderer()->getClearColor();
    }

    void TearDown() override
    {
        director()->setClearColor(_oldClearColor);
        test::GLTestFixture::TearDown();
    }

    // A scene whose default camera is hidden, so that only the test's cameras draw.
    static Scene* bareScene()
    {
        Scene* scene = Scene::create();
        scene->getDefaultCamera()->setVisible(false);
        return scene;
    }

    // An orthographic camera over the window, at the origin: world points are window pixels.
    static Camera* windowCamera(CameraFlag flag, int8_t depth)
    {
        Camera* camera = Camera::createOrthographic(kW, kH, -1024.0f, 1024.0f);
        camera->setCameraFlag(flag);
        camera->setDepth(depth);
        return camera;
    }

private:
    Color4F _oldClearColor;
};

// ---- [Camera passes and brushes] ----------------------------------------------------------------

TEST_F(SceneRenderTest, EachCameraDrawsOnlyItsNodesIntoItsTargetAndViewport)
{
    director()->setClearColor(pixelColor(kBlue));
    Scene* scene = bareScene();

    // The screen camera sees the red and the yellow rectangle; a camera drawing into a frame
    // buffer, onto its right half, sees the green and the yellow one.
    Camera* screen = windowCamera(CameraFlag::USER1, 0);
    Camera* offscreen = windowCamera(CameraFlag::USER2, 0);
    FrameBuffer* fbo = FrameBuffer::create(1, 200, 100);
    ASSERT_NE(fbo, nullptr);
    fbo->attachRenderTarget(engine::experimental::RenderTargetRenderBuffer::create(200, 100));
    fbo->attachDepthStencilTarget(engine::experimental::RenderTargetDepthStencil::create(200, 100));
    fbo->setClearColor(Color4F(0, 0, 0, 1));
    offscreen->setFrameBufferObject(fbo);
    offscreen->setViewport(engine::experimental::Viewport(0.5f, 0.0f, 0.5f, 1.0f));
    scene->addChild(screen);
    scene->addChild(offscreen);

    RectNode* red = RectNode::create(kRed, Size(kW, kH));
    red->setCameraMask(sceneMaskOf(CameraFlag::USER1));
    RectNode* green = RectNode::create(kGreen, Size(kW, kH));
    green->setCameraMask(sceneMaskOf(CameraFlag::USER2));
    // A quarter of the window, drawn after the others by both cameras.
    RectNode* yellow = RectNode::create(kYellow, Size(kW / 4, kH / 4));
    yellow->setCameraMask(sceneMaskOf(CameraFlag::USER1) | sceneMaskOf(CameraFlag::USER2));
    scene->addChild(red);
    scene->addChild(green);
    scene->addChild(yellow);

    EXPECT_EQ(offscreen->getRenderOrder(), 1 * 256 + 0);
    EXPECT_EQ(screen->getRenderOrder(), 127 * 256 + 0);
    int x = 0, y = 0, width = 0, height = 0;
    offscreen->getViewportInPixels(&x, &y, &width, &height);
    EXPECT_EQ((std::array<int, 4>{x, y, width, height}), (std::array<int, 4>{100, 0, 100, 100}));

    Pixel screenLow, screenHigh, fboLeft, fboRightLow, fboRightHigh;
    test::showForOneFrame(scene, [&]() {
        screenLow = test::readPixel(20, 20);
        screenHigh = test::readPixel(400, 300);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo->getFBO());
        fboLeft = test::readPixel(50, 50);
        // The frame buffer's right half is the whole window seen smaller: the yellow quarter
        // fills its lower-left eighth.
        fboRightLow = test::readPixel(110, 10);
        fboRightHigh = test::readPixel(180, 80);
        FrameBuffer::applyDefaultFBO();
    });

    EXPECT_TRUE(pixelNear(screenLow, kYellow));
    EXPECT_TRUE(pixelNear(screenHigh, kRed)) << "green is not drawn on the screen";
    EXPECT_TRUE(pixelNear(fboLeft, Pixel{0, 0, 0, 255})) << "outside the camera's viewport";
    EXPECT_TRUE(pixelNear(fboRightLow, kYellow));
    EXPECT_TRUE(pixelNear(fboRightHigh, kGreen)) << "red is not drawn into the frame buffer";
}

TEST_F(SceneRenderTest, BrushesClearColourAndDepthByKind)
{
    // A first camera paints the window red at depth 1; the camera under test clears with its
    // brush and then draws a green depth probe over the right half at window depth 0.75.
    struct Case {
        const char* name;
        std::function<CameraBackgroundBrush*()> brush;
        Pixel left;
        Pixel right;
    };
    const Case cases[] = {
        {"none", [] { return CameraBackgroundBrush::createNoneBrush(); }, kRed, kGreen},
        {"depth 1", [] { return CameraBackgroundBrush::createDepthBrush(1.0f); }, kRed, kGreen},
        {"depth 0", [] { return CameraBackgroundBrush::createDepthBrush(0.0f); }, kRed, kRed},
        {"colour, depth 1", [] { return CameraBackgroundBrush::createColorBrush(pixelColor(kBlue), 1.0f); },
         kBlue, kGreen},
        {"colour, depth 0", [] { return CameraBackgroundBrush::createColorBrush(pixelColor(kBlue), 0.0f); },
         kBlue, kBlue},
        {"switched-off skybox",
         [] {
             engine::CameraBackgroundSkyBoxBrush* sky = engine::CameraBackgroundSkyBoxBrush::create();
             sky->setActived(false);
             return sky;
         },
         kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = bareScene();
        Camera* painter = windowCamera(CameraFlag::USER1, 0);
        painter->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(pixelColor(kRed), 1.0f));
        Camera* tested = windowCamera(CameraFlag::USER2, 1);
        tested->setBackgroundBrush(c.brush());
        scene->addChild(painter);
        scene->addChild(tested);

        RectNode* probe = RectNode::create(kGreen, Size(kW / 2, kH), true);
        probe->setCameraMask(sceneMaskOf(CameraFlag::USER2));
        probe->setPosition(Vec2(kW / 2, 0.0f));
        // Normalised depth -z / 1024 = 0.5 under the cameras' depth range.
        probe->setPositionZ(-512.0f);
        scene->addChild(probe);

        Pixel left, right;
        test::showForOneFrame(scene, [&]() {
            left = test::readPixel(100, 160);
            right = test::readPixel(380, 160);
        });
        EXPECT_TRUE(pixelNear(left, c.left));
        EXPECT_TRUE(pixelNear(right, c.right));
    }
}

TEST_F(SceneRenderTest, DepthAndColourBrushesPutTheGLStateBack)
{
    Camera* camera = windowCamera(CameraFlag::DEFAULT, 0);
    struct GLDepthState {
        bool test;
        GLint function;
        bool write;
    };
    const GLDepthState states[] = {{false, GL_LESS, false}, {true, GL_LEQUAL, true}};
    for (bool colour : {false, true}) {
        CameraBackgroundBrush* brush = colour
                                           ? CameraBackgroundBrush::createColorBrush(pixelColor(kGreen), 0.5f)
                                           : CameraBackgroundBrush::createDepthBrush(0.5f);
        for (const GLDepthState& state : states) {
            SCOPED_TRACE(std::string(colour ? "colour" : "depth") +
                         (state.test ? ", test on" : ", test off"));
            glViewport(0, 0, static_cast<GLsizei>(kW), static_cast<GLsizei>(kH));
            glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            if (state.test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            glDepthFunc(static_cast<GLenum>(state.function));
            glDepthMask(state.write ? GL_TRUE : GL_FALSE);

            brush->drawBackground(camera);

            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, state.test);
            GLint function = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &function);
            EXPECT_EQ(function, state.function);
            GLboolean write = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &write);
            EXPECT_EQ(write == GL_TRUE, state.write);
            GLboolean colourMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
            glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
            for (GLboolean channel : colourMask)
                EXPECT_EQ(channel, GL_TRUE);
            EXPECT_TRUE(pixelNear(test::readPixel(240, 160), colour ? kGreen : kRed));
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
}

// A green quad over the viewport at window depth 0.75, depth-tested GL_LESS without writing:
// it shows only where the depth buffer lies behind it.
void drawDepthProbe()
{
    GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(program, nullptr);
    program->use();
    program->setUniformsForBuiltins(engine::Mat4::IDENTITY);
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 0.0f, 1.0f, 0.0f, 1.0f);
    engine::GL::blendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    const GLfloat corners[12] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_DEPTH_TEST);
}

void noRestore() {}

TEST_F(SceneRenderTest, DepthBrushLeavesOutOnlyTheQuadTheFrameClearAlreadyDrew)
{
    // Each case starts from depth 0.25 over the window, then runs the frame's clear or not, then
    // what may happen before the camera's brush. Whether the brush drew shows in the program it
    // left current; what it left in the depth buffer shows in the probe.
    engine::Renderer* renderer = director()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    struct Case {
        const char* name;
        std::function<CameraBackgroundBrush*()> brush;
        bool frameClear;
        bool scissoredClear;
        std::function<void()> between;
        bool drawn;
        bool probeShows;
    };
    auto depthOne = [] { return CameraBackgroundBrush::createDepthBrush(1.0f); };
    auto noop = [] {};
    const Case cases[] = {
        {"depth 1 after the clear", depthOne, true, false, noop, false, true},
        {"depth 1 without a clear", depthOne, false, false, noop, true, true},
        {"depth 1 after a pass drew", depthOne, true, false,
         [renderer] {
             glDepthMask(GL_TRUE);
             glClearDepthf(0.25f);
             glClear(GL_DEPTH_BUFFER_BIT);
             glClearDepthf(1.0f);
             renderer->render();
         },
         true, true},
        {"depth 1 after a script's GL call", depthOne, true, false,
         [] { engine::GL::setPendingRestore(&noRestore); }, true, true},
        {"depth 1 after a clear inside a scissor box", depthOne, true, true,
         [] { glDisable(GL_SCISSOR_TEST); }, true, true},
        {"depth 0 after the clear", [] { return CameraBackgroundBrush::createDepthBrush(0.0f); }, true, false,
         noop, true, false},
        {"colour, depth 1 after the clear",
         [] { return CameraBackgroundBrush::createColorBrush(pixelColor(kBlue), 1.0f); }, true, false, noop,
         true, true},
    };
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraBackgroundBrush* brush = c.brush();
        auto* depthBrush = static_cast<engine::CameraBackgroundDepthBrush*>(brush);
        Camera* camera = windowCamera(CameraFlag::DEFAULT, 0);
        glViewport(0, 0, static_cast<GLsizei>(kW), static_cast<GLsizei>(kH));
        glDepthMask(GL_TRUE);
        glClearDepthf(0.25f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepthf(1.0f);
        glUseProgram(0);
        engine::GL::invalidateStateCache();
        if (c.scissoredClear) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 8, 8);
        }
        if (c.frameClear)
            renderer->clear();
        c.between();

        depthBrush->drawBackground(camera);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        engine::GL::runPendingRestore();
        ASSERT_NE(depthBrush->getProgramState(), nullptr);
        EXPECT_EQ(current == static_cast<GLint>(depthBrush->getProgramState()->getGLProgram()->getProgram()),
                  c.drawn);

        director()->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        director()->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        drawDepthProbe();
        director()->popMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        EXPECT_EQ(pixelNear(test::readPixel(240, 160), kGreen), c.probeShows);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    engine::GL::invalidateStateCache();
    glDepthFunc(GL_LESS);
}

TEST_F(SceneRenderTest, ActiveSkyboxDrawsItsCubeOverTheViewport)
{
    Camera* camera = windowCamera(CameraFlag::DEFAULT, 0);
    engine::Renderer* renderer = director()->getRenderer();
    for (bool vertexArrays : {true, false}) {
        SCOPED_TRACE(vertexArrays ? "with a vertex array object" : "with plain buffers");
        engine::GL::setVertexArrayObjectsDisabled(!vertexArrays);
        engine::CameraBackgroundSkyBoxBrush* sky = engine::CameraBackgroundSkyBoxBrush::create();
        ASSERT_NE(sky, nullptr);
        glViewport(0, 0, static_cast<GLsizei>(kW), static_cast<GLsizei>(kH));
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDepthMask(GL_FALSE);
        const auto batches = renderer->getDrawnBatches();
        const auto vertices = renderer->getDrawnVertices();

        sky->drawBackground(camera);

        // Without a cube texture the environment samples as opaque black, on every pixel.
        EXPECT_TRUE(pixelNear(test::readPixel(240, 160), Pixel{0, 0, 0, 255}));
        EXPECT_TRUE(pixelNear(test::readPixel(1, 318), Pixel{0, 0, 0, 255}));
        EXPECT_EQ(renderer->getDrawnBatches(), batches + 1);
        EXPECT_EQ(renderer->getDrawnVertices(), vertices + 8);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLint function = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &function);
        EXPECT_EQ(function, GL_ALWAYS);
        GLboolean depthWrite = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(depthWrite, GL_TRUE) << "the box writes the far depth";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    engine::GL::setVertexArrayObjectsDisabled(false);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
}

TEST_F(SceneRenderTest, DirectorClearColourFillsAnEmptyScene)
{
    for (const Pixel& colour : {Pixel{64, 128, 191, 255}, Pixel{16, 153, 187, 255}}) {
        director()->setClearColor(pixelColor(colour));
        Pixel centre, corner;
        // The scene's default camera keeps its depth brush, which leaves the colour alone.
        test::showForOneFrame(Scene::create(), [&]() {
            centre = test::readPixel(240, 160);
            corner = test::readPixel(0, 319);
        });
        EXPECT_TRUE(pixelNear(centre, colour));
        EXPECT_TRUE(pixelNear(corner, colour));
    }
}

// The director makes its statistics labels once and keeps them: they exist before any test
// counts its objects.
// ---- [Statistics] -------------------------------------------------------------------------------

class StatisticsTest : public SceneRenderTest {
protected:
    static void SetUpTestSuite()
    {
        Director* director = Director::getInstance();
        director->setDisplayStats(true);
        test::stepFrames(1);
        director->setDisplayStats(false);
    }

    void SetUp() override
    {
        SceneRenderTest::SetUp();
        // The overlay draws with the director's own projection, which an earlier test's
        // invalidation of the GL state cache has reset.
        director()->setProjection(director()->getProjection());
    }
};

TEST_F(StatisticsTest, ThreeRowsShowAtTheBottomLeft)
{
    // The rows are labels 32 pixels high, 22 apart from the visible origin up: frame rate, draw
    // calls, vertices. Each has a band that only it covers.
    director()->setClearColor(Color4F(0, 0, 0, 1));
    struct Band {
        const char* row;
        int low, high;
    };
    const Band bands[] = {{"frame rate", 0, 22}, {"draw calls", 32, 44}, {"vertices", 54, 76}};
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        director()->setDisplayStats(shown);
        std::array<int, 3> lit{};
        Scene* scene = Scene::create();
        director()->pushScene(scene);
        // Counts reach the labels a frame after they are drawn.
        test::stepFrames(2);
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::EventListenerCustom* listener =
            dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
                for (size_t i = 0; i < lit.size(); ++i)
                    for (int y = bands[i].low; y < bands[i].high; y += 2)
                        for (int x = 0; x < 200; x += 2) {
                            const Pixel pixel = test::readPixel(x, y);
                            lit[i] += pixel[0] + pixel[1] + pixel[2] > 30;
                        }
            });
        test::stepFrames(1);
        dispatcher->removeEventListener(listener);
        director()->popScene();
        test::stepFrames(1);
        for (size_t i = 0; i < lit.size(); ++i) {
            if (shown)
                EXPECT_GT(lit[i], 20) << bands[i].row;
            else
                EXPECT_EQ(lit[i], 0) << bands[i].row;
        }
    }
}

// Shared program states are kept by their cache for good: the ones these tests use exist before
// any test counts its objects.
// ---- [Node program states] ----------------------------------------------------------------------

class NodeProgramStateTest : public test::GLTestFixture {
protected:
    static void SetUpTestSuite()
    {
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    }

    static GLProgram* program(const char* name)
    {
        return engine::GLProgramCache::getInstance()->getGLProgram(name);
    }
};

TEST_F(NodeProgramStateTest, NodeHoldsBindsAndLetsGoOfItsState)
{
    GLProgramState* shared =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(shared, nullptr);
    const unsigned int sharedCount = shared->getReferenceCount();
    GLProgramState* own = GLProgramState::create(program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    ASSERT_NE(own, nullptr);
    own->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    Node* node = Node::create();
    EXPECT_EQ(node->getGLProgram(), nullptr);
    node->setGLProgramState(own);
    EXPECT_EQ(node->getGLProgramState(), own);
    EXPECT_EQ(own->getNodeBinding(), node);
    EXPECT_EQ(own->getReferenceCount(), 2u);
    EXPECT_EQ(node->getGLProgram(), program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));

    // The same program keeps the state; another takes that program's shared state.
    node->setGLProgram(program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    EXPECT_EQ(node->getGLProgramState(), own);
    node->setGLProgram(program(GLProgram::SHADER_NAME_POSITION_U_COLOR));
    EXPECT_EQ(node->getGLProgramState(), shared);
    EXPECT_EQ(shared->getReferenceCount(), sharedCount + 1);
    EXPECT_EQ(shared->getNodeBinding(), node);
    EXPECT_EQ(own->getReferenceCount(), 1u);
    EXPECT_EQ(own->getNodeBinding(), nullptr) << "a state let go of no longer names the node";

    // A shared state outlives the node and must not point at it afterwards.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(shared->getReferenceCount(), sharedCount);
    EXPECT_EQ(shared->getNodeBinding(), nullptr);

    Node* cleared = Node::create();
    cleared->setGLProgramState(own);
    cleared->setGLProgramState(nullptr);
    EXPECT_EQ(cleared->getGLProgram(), nullptr);
    EXPECT_EQ(own->getReferenceCount(), 1u);
    own->release();
}

} // namespace
