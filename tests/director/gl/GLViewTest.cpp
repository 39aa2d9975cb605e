// The GL view on the headless surface: design resolution policies, what they do to touches in
// pixels, and viewport and scissor conversions.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GLTestFixture.h"
#include "TouchRecorder.h"
#include "director/Director.h"
#include "platform/linux/GLViewImpl.h"
#include "scene/Camera.h"

namespace {

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;
using Code = engine::EventTouch::EventCode;

class GLViewTest : public test::GLTestFixture {
protected:
    // Touches the pixel and lifts again; returns where the touch landed in design units.
    Vec2 touchAt(float x, float y)
    {
        gltest::TouchRecorder recorder;
        const int32_t id = 77;
        test::glView()->handleTouchesBegin(1, &id, &x, &y);
        test::glView()->handleTouchesEnd(1, &id, &x, &y);
        if (recorder.touches.empty())
            return Vec2(std::nanf(""), std::nanf(""));
        return recorder.touches.front().inView;
    }
};

// A phone-shaped surface of 640 x 1136 pixels with a game authored for 640 x 960.
TEST_F(GLViewTest, PoliciesMapTheDesignAreaOntoTheSurface)
{
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        float vpX, vpY, vpW, vpH;
        float designW, designH;
        float visibleW, visibleH, originX, originY;
    };
    const Case cases[] = {
        {ResolutionPolicy::ExactFit, 1.0f, 1.18333f, 0, 0, 640, 1136, 640, 960, 640, 960, 0, 0},
        {ResolutionPolicy::ShowAll, 1.0f, 1.0f, 0, 88, 640, 960, 640, 960, 640, 960, 0, 0},
        {ResolutionPolicy::NoBorder, 1.18333f, 1.18333f, -58.67f, 0, 757.33f, 1136, 640, 960, 540.85f, 960,
         49.58f, 0},
        {ResolutionPolicy::FixedWidth, 1.0f, 1.0f, 0, 0, 640, 1136, 640, 1136, 640, 1136, 0, 0},
        {ResolutionPolicy::FixedHeight, 1.18333f, 1.18333f, -0.09f, 0, 640.18f, 1136, 541, 960, 541, 960, 0,
         0},
    };
    engine::GLViewImpl* view = test::glView();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 960, c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4f);
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.vpX, 0.01f);
        EXPECT_NEAR(view->getViewPortRect().origin.y, c.vpY, 0.01f);
        EXPECT_NEAR(view->getViewPortRect().size.width, c.vpW, 0.01f);
        EXPECT_NEAR(view->getViewPortRect().size.height, c.vpH, 0.01f);
        EXPECT_EQ(view->getDesignResolutionSize().width, c.designW);
        EXPECT_EQ(view->getDesignResolutionSize().height, c.designH);
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleW, 0.01f);
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleH, 0.01f);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.originX, 0.01f);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.originY, 0.01f);
        // The director's window is the (possibly recomputed) design area.
        EXPECT_EQ(director()->getWinSize().width, c.designW);
        EXPECT_EQ(director()->getWinSize().height, c.designH);
    }
}

TEST_F(GLViewTest, TouchesInPixelsLandInDesignUnitsForEveryPolicy)
{
    struct Case {
        ResolutionPolicy policy;
        // A pixel of the surface and the design point it must land on.
        float px, py;
        float dx, dy;
    };
    const Case cases[] = {
        {ResolutionPolicy::ExactFit, 320, 1136, 320, 960},
        {ResolutionPolicy::ExactFit, 64, 113.6f, 64, 96},
        // Letterboxed: the band above the design area lies at negative design y.
        {ResolutionPolicy::ShowAll, 100, 88, 100, 0},
        {ResolutionPolicy::ShowAll, 100, 40, 100, -48},
        {ResolutionPolicy::ShowAll, 640, 1048, 640, 960},
        // Cropped: the surface's corner is the visible origin.
        {ResolutionPolicy::NoBorder, 0, 0, 49.58f, 0},
        {ResolutionPolicy::NoBorder, 640, 1136, 590.42f, 960},
        {ResolutionPolicy::FixedWidth, 320, 1100, 320, 1100},
        {ResolutionPolicy::FixedHeight, 640, 568, 540.92f, 480},
    };
    engine::GLViewImpl* view = test::glView();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.policy) << " at " << c.px << "," << c.py);
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 960, c.policy);
        const Vec2 landed = touchAt(c.px, c.py);
        EXPECT_NEAR(landed.x, c.dx, 0.02f);
        EXPECT_NEAR(landed.y, c.dy, 0.02f);
    }

    // The view's y grows downwards; the engine's location is in GL terms, y up from the bottom.
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    const engine::Director::Projection projection = director()->getProjection();
    director()->setProjection(engine::Director::Projection::_2D);
    gltest::TouchRecorder recorder;
    const int32_t id = 5;
    float x = 100, y = 88 + 160;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    ASSERT_EQ(recorder.touches.size(), 2u);
    EXPECT_NEAR(recorder.touches[0].location.x, 100, 0.01f);
    EXPECT_NEAR(recorder.touches[0].location.y, 800, 0.01f);
    director()->setProjection(projection);
}

TEST_F(GLViewTest, DegenerateSizesChangeNothing)
{
    engine::GLViewImpl* view = test::glView();
    view->setFrameSize(480, 320);
    view->setDesignResolutionSize(240, 160, ResolutionPolicy::ShowAll);
    ASSERT_EQ(view->getScaleX(), 2.0f);

    // A zero side is not stored at all.
    view->setDesignResolutionSize(0, 100, ResolutionPolicy::NoBorder);
    view->setDesignResolutionSize(100, 0, ResolutionPolicy::NoBorder);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
    EXPECT_EQ(view->getDesignResolutionSize().width, 240.0f);

    // Negative and NaN sides are stored but move no scale; nor does an empty surface.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Size design : {Size(-240, 160), Size(nan, 160), Size(240, nan)}) {
        view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ExactFit);
        EXPECT_EQ(view->getScaleX(), 2.0f);
        EXPECT_EQ(view->getScaleY(), 2.0f);
    }
    view->setFrameSize(0, 0);
    view->setDesignResolutionSize(240, 160, ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getViewPortRect().size.width, 480.0f);
    EXPECT_EQ(director()->getWinSize().width, 240.0f);

    // Touches on such a view still come and go.
    const Vec2 landed = touchAt(10, 20);
    EXPECT_TRUE(std::isfinite(landed.x));
    EXPECT_TRUE(std::isfinite(landed.y));

    // setFrameSize resets the design size without recomputing anything.
    view->setFrameSize(300, 200);
    EXPECT_EQ(view->getDesignResolutionSize().width, 300.0f);
    EXPECT_EQ(view->getScaleX(), 2.0f);
}

TEST_F(GLViewTest, ViewportAndScissorGoFromDesignUnitsToPixels)
{
    engine::GLViewImpl* view = test::glView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::ExactFit);

    view->setScissorInPoints(10.6f, 0, 20.9f, 5);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 21);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 41);
    EXPECT_EQ(box[3], 10);
    const engine::Rect back = view->getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.x, 10.5f);
    EXPECT_FLOAT_EQ(back.size.width, 20.5f);
    EXPECT_FLOAT_EQ(back.size.height, 5.0f);

    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view->isScissorEnabled());

    // With a letterbox the viewport origin is added; the cameras get the result, GL does not.
    view->setFrameSize(960, 800);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
    GLint glViewportBefore[4] = {};
    glGetIntegerv(GL_VIEWPORT, glViewportBefore);
    view->setViewPortInPoints(10, 20, 100, 50);
    const engine::experimental::Viewport& vp = engine::Camera::getDefaultViewport();
    EXPECT_FLOAT_EQ(vp._left, 20.0f);
    EXPECT_FLOAT_EQ(vp._bottom, 80.0f + 40.0f);
    EXPECT_FLOAT_EQ(vp._width, 200.0f);
    EXPECT_FLOAT_EQ(vp._height, 100.0f);
    GLint glViewportAfter[4] = {};
    glGetIntegerv(GL_VIEWPORT, glViewportAfter);
    EXPECT_EQ(glViewportAfter[2], glViewportBefore[2]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
