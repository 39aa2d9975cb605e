// The platform view, its renderer and the platform GL view on real EGL surfaces: formats from the
// context attributes, multisampling with its fallback, pixel sizes at a screen scale, presenting,
// layout (at the surface's size when the window grows), frames in flight, and touch forwarding in
// pixels.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "TouchRecorder.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/CCES2Renderer.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/SDLEventPump.h"

namespace {

using engine::CCEAGLView;
using engine::GLViewImpl;
using engine::Rect;

class EAGLViewTest : public test::GLTestFixture {
protected:
    void TearDown() override
    {
        CCEAGLView::setMainScreenScale(1.0f);
        test::eaglView()->setMultipleTouchEnabled(false);
        test::eaglView()->makeCurrent();
        test::GLTestFixture::TearDown();
    }

    // A second view on screen for one test; taken off the screen (and so freed) by the caller.
    static CCEAGLView* extraView(const Rect& frame, const char* format, GLuint depth,
                                 bool multisampling = false, unsigned int samples = 0)
    {
        return CCEAGLView::viewWithFrame(frame, format, depth, false, nullptr, multisampling, samples);
    }

    static GLint glInteger(GLenum name)
    {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
};

TEST_F(EAGLViewTest, TheLaunchConfigurationGivesRGBA8WithPackedDepthAndStencil)
{
    CCEAGLView* view = test::eaglView();
    EXPECT_EQ(view->pixelFormat(), CCEAGLView::kEAGLColorFormatRGBA8);
    EXPECT_EQ(view->depthFormat(), static_cast<GLuint>(GL_DEPTH24_STENCIL8_OES));
    EXPECT_FALSE(view->multiSampling());
    for (GLenum bits : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS})
        EXPECT_EQ(glInteger(bits), 8);
    EXPECT_EQ(glInteger(GL_DEPTH_BITS), 24);
    EXPECT_EQ(glInteger(GL_STENCIL_BITS), 8);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_TRUE(view->isDiscardFramebufferSupported());

    EXPECT_EQ(view->surfaceSize().width, test::kGLViewWidth);
    EXPECT_EQ(view->surfaceSize().height, test::kGLViewHeight);
    EXPECT_EQ(view->getWidth(), 480);
    EXPECT_EQ(view->getHeight(), 320);
    EXPECT_EQ(test::glView()->getFrameSize().width, 480.0f);

    auto* renderer = static_cast<engine::CCES2Renderer*>(view->getRenderer());
    EXPECT_TRUE(std::regex_match(renderer->description(),
                                 std::regex("<CCES2Renderer = [0-9A-F]{8} \\| size = 480x320>")))
        << renderer->description();

    // Presenting discards the depth buffer and swaps; neither is a GL error.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    test::glView()->swapBuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EAGLViewTest, PixelFormatNamesAndContextAttributes)
{
    EXPECT_EQ(CCEAGLView::convertPixelFormat("EAGLColorFormat565"), static_cast<GLenum>(0x8D62));
    for (const char* other : {"EAGLColorFormatRGBA8", "", "EAGLColorFormat5650", "rgb565"})
        EXPECT_EQ(CCEAGLView::convertPixelFormat(other), static_cast<GLenum>(0x8058)) << other;

    const engine::GLContextAttrs saved = engine::GLView::getGLContextAttrs();
    struct Case {
        engine::GLContextAttrs attrs;
        const char* format;
        GLuint depth;
    };
    const Case cases[] = {
        {{8, 8, 8, 8, 24, 8}, CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES},
        {{5, 6, 5, 0, 0, 0}, CCEAGLView::kEAGLColorFormatRGB565, 0},
        // Unlisted combinations leave both formats as they were.
        {{8, 8, 8, 0, 16, 8}, CCEAGLView::kEAGLColorFormatRGB565, 0},
        {{8, 8, 8, 8, 24, 0}, CCEAGLView::kEAGLColorFormatRGBA8, 0},
    };
    for (const Case& c : cases) {
        engine::GLContextAttrs attrs = c.attrs;
        engine::GLView::setGLContextAttrs(attrs);
        GLViewImpl::convertAttrs();
        EXPECT_EQ(GLViewImpl::getPixelFormat(), c.format);
        EXPECT_EQ(GLViewImpl::getDepthFormat(), c.depth);
    }
    engine::GLContextAttrs restore = saved;
    engine::GLView::setGLContextAttrs(restore);
}

TEST_F(EAGLViewTest, MultisamplingComesFromTheConfigurationOrFallsBack)
{
    CCEAGLView* four =
        extraView(Rect(0, 0, 64, 64), CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, true, 4);
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->multiSampling());
    EXPECT_EQ(static_cast<engine::CCES2Renderer*>(four->getRenderer())->getSamplesToUse(), 4u);
    EXPECT_EQ(glInteger(GL_SAMPLES), 4);
    four->swapBuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    four->removeFromSuperview();

    // No configuration has 16 samples: the view comes up without, saying so once.
    test::LogCapture log;
    CCEAGLView* sixteen =
        extraView(Rect(0, 0, 64, 64), CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, true, 16);
    EXPECT_EQ(log.lineCount(), 1);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_FALSE(sixteen->multiSampling());
    EXPECT_EQ(glInteger(GL_SAMPLES), 0);
    sixteen->removeFromSuperview();

    // A sample count without multisampling asked for leaves the surface single-sampled.
    CCEAGLView* unasked =
        extraView(Rect(0, 0, 64, 64), CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false, 4);
    ASSERT_NE(unasked, nullptr);
    EXPECT_FALSE(unasked->multiSampling());
    EXPECT_EQ(glInteger(GL_SAMPLES), 0);
    unasked->removeFromSuperview();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(EAGLViewTest, PointsTimesTheScreenScaleArePixels)
{
    CCEAGLView::setMainScreenScale(2.0f);
    CCEAGLView* view = extraView(Rect(0, 0, 320, 480), CCEAGLView::kEAGLColorFormatRGB565, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getWidth(), 640);
    EXPECT_EQ(view->getHeight(), 960);
    EXPECT_EQ(view->surfaceSize().width, 640.0f);
    EXPECT_EQ(view->surfaceSize().height, 960.0f);
    EXPECT_EQ(view->getBounds().size.width, 320.0f);
    // Any surface of at least these bit counts will do.
    EXPECT_GE(glInteger(GL_RED_BITS), 5);
    EXPECT_EQ(glInteger(GL_DEPTH_BITS), 0);

    GLViewImpl* glview = GLViewImpl::createWithEAGLView(view);
    EXPECT_EQ(glview->getFrameSize().width, 640.0f);
    EXPECT_EQ(glview->getDesignResolutionSize().height, 960.0f);
    EXPECT_TRUE(glview->isRetinaDisplay());
    EXPECT_TRUE(glview->setContentScaleFactor(3.0f));
    EXPECT_FALSE(glview->isRetinaDisplay());
    EXPECT_EQ(glview->getScaleX(), 3.0f);
    EXPECT_EQ(view->getWidth(), 960);
    EXPECT_FALSE(glview->setContentScaleFactor(0.0f));
    EXPECT_EQ(glview->getContentScaleFactor(), 3.0f);

    // Touches on this view reach the director's GL view in this view's pixels.
    view->setContentScaleFactor(2.0f);
    gltest::TouchRecorder recorder;
    engine::PlatformTouch touch;
    touch.id = 9;
    touch.locationInView = engine::Vec2(10, 20);
    view->touchesBegan({touch});
    view->touchesEnded({touch});
    ASSERT_EQ(recorder.touches.size(), 2u);
    EXPECT_EQ(recorder.touches[0].inView.x, 20.0f);
    EXPECT_EQ(recorder.touches[0].inView.y, 40.0f);

    view->removeFromSuperview();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(EAGLViewTest, OneCallPassesAtMostTenTouchesAndMultipleTouchIsHonoured)
{
    std::vector<engine::PlatformTouch> twelve(12);
    for (int i = 0; i < 12; ++i) {
        twelve[i].id = 100 + i;
        twelve[i].locationInView = engine::Vec2(static_cast<float>(i), 1);
    }
    gltest::TouchRecorder recorder;
    test::eaglView()->touchesBegan(twelve);
    EXPECT_TRUE(recorder.take().size() == 1u) << "multiple touch is off on the launch view";
    test::eaglView()->touchesCancelled(twelve);
    EXPECT_EQ(recorder.take().size(), 1u);

    test::eaglView()->setMultipleTouchEnabled(true);
    test::eaglView()->touchesBegan(twelve);
    EXPECT_EQ(recorder.take().size(), 10u);
    // The two left out are unknown to the view from then on.
    test::eaglView()->touchesEnded(twelve);
    EXPECT_EQ(recorder.take().size(), 10u);
    EXPECT_TRUE(test::eaglView()->getTrackedTouchIds().empty());
}

TEST_F(EAGLViewTest, ASizeChangeLaysTheViewOutAndDrawsAFrame)
{
    const unsigned int before = director()->getTotalFrames();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = test::eaglView()->getWindowID();
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&event);
    engine::SDLEventPump::pumpEvents();
    EXPECT_EQ(director()->getTotalFrames(), before + 1);
    EXPECT_EQ(test::eaglView()->surfaceSize().width, test::kGLViewWidth);

    // The offscreen surface keeps the size it was made with when its window grows: the view is as
    // large as what it draws into, not as its window.
    SDL_Window* window = test::eaglView()->getWindow();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_SetWindowSize(window, width + 40, height + 20);
    test::eaglView()->layoutSubviews();
    EXPECT_EQ(test::eaglView()->getBounds().size.width, static_cast<float>(width + 40));
    EXPECT_EQ(test::eaglView()->surfaceSize().width, test::kGLViewWidth);
    EXPECT_EQ(test::eaglView()->surfaceSize().height, test::kGLViewHeight);
    SDL_SetWindowSize(window, width, height);
    test::eaglView()->layoutSubviews();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    EXPECT_EQ(test::eaglView()->getBounds().size.width, static_cast<float>(width));
}

TEST_F(EAGLViewTest, PresentingKeepsAtMostTwoFramesInFlight)
{
    // Frames made as fast as the loop goes: without a wait after the swap the GL is never asked
    // for what it has queued, and every frame stays in flight.
    const int frames = 300;
    ASSERT_EQ(test::stepFrames(frames), frames);
    CCEAGLView* view = test::eaglView();
    // The frame just presented may be done already (a rasterizer working on the calling thread).
    EXPECT_LE(view->framesInFlight(), 2);
    EXPECT_LE(view->mostFramesInFlight(), 2);
    EXPECT_EQ(test::glView()->getMostFramesInFlight(), view->mostFramesInFlight());
}

// Run by test_director_gl_fence_signals, with support/FenceSignalPause.c preloaded: the last of
// the rasterizer's threads to signal a fence pauses inside the signal, where the fence already
// reads as signalled. Frames are made in runs while the frame before a run is in that pause, as
// the frames of a game the rasterizer keeps up with may be: the driver then lets go of its own
// references to a fence as later frames are made, and the view's may be the last. Which of the
// driver's scenes a frame reuses, and so which reference goes last, follows the frames before,
// so the runs take several lengths.
TEST_F(EAGLViewTest, NoFenceIsFreedWhileTheRasterizerIsStillSignallingIt)
{
    const auto pauses = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "fenceSignalPauses"));
    const auto freedWhileLocked = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "fencesFreedWhileLocked"));
    if (!pauses || !freedWhileLocked)
        GTEST_SKIP() << "needs the fence-signal pause preloaded (test_director_gl_fence_signals)";
    const std::vector<std::vector<int>> runLengths = {{1}, {1, 2, 3}, {1, 2, 3, 4}, {2}, {3, 1}};
    for (const std::vector<int>& lengths : runLengths) {
        for (int run = 0; run < 40; ++run) {
            const long before = pauses();
            const int frames = lengths[static_cast<size_t>(run) % lengths.size()];
            ASSERT_EQ(test::stepFrames(frames), frames);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (pauses() == before && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            ASSERT_GT(pauses(), before) << "run " << run << ": no signal of a fence reached the pause";
        }
    }
    EXPECT_EQ(freedWhileLocked(), 0);
}

TEST_F(EAGLViewTest, CreateWithRectMakesAViewWithMultipleTouch)
{
    engine::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    engine::GLView::setGLContextAttrs(attrs);
    GLViewImpl* glview = GLViewImpl::createWithRect("dwyn", Rect(0, 0, 64, 96), 0.5f);
    ASSERT_NE(glview, nullptr);
    EXPECT_TRUE(glview->isOpenGLReady());
    EXPECT_EQ(glview->getFrameSize().width, 64.0f);
    EXPECT_EQ(glview->getFrameSize().height, 96.0f);
    EXPECT_EQ(glview->getFrameZoomFactor(), 1.0f);
    EXPECT_EQ(glview->getViewName(), "");
    auto* view = static_cast<CCEAGLView*>(glview->getEAGLView());
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    EXPECT_EQ(view->pixelFormat(), CCEAGLView::kEAGLColorFormatRGBA8);
    EXPECT_EQ(view->depthFormat(), static_cast<GLuint>(GL_DEPTH24_STENCIL8_OES));

    // Ending gives up the reference a director would hold and takes the view off the screen; it
    // also destroys the display-link caller (the fixture starts a new one).
    const size_t onScreen = CCEAGLView::getViewsOnScreen().size();
    glview->retain();
    glview->end();
    EXPECT_EQ(CCEAGLView::getViewsOnScreen().size(), onScreen - 1);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    // A zero-sized view still comes up, with a zero-sized GL view on it.
    CCEAGLView* empty = extraView(Rect(0, 0, 0, 0), CCEAGLView::kEAGLColorFormatRGBA8, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getWidth(), 0);
    GLViewImpl* emptyGL = GLViewImpl::createWithEAGLView(empty);
    emptyGL->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(emptyGL->getScaleX(), 1.0f);
    empty->removeFromSuperview();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
