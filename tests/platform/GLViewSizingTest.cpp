// The view's sizing without a window: how each resolution policy maps the design area onto the
// surface (scales, the design size the fixed policies adjust, the viewport, the visible size),
// and design sizes with a zero side, which are not stored.
#include <gtest/gtest.h>

#include "platform/GLView.h"

namespace {

using engine::ResolutionPolicy;
using engine::Size;

// A view with no platform surface behind it: only the sizing of the base class.
class BareView : public engine::GLView {
public:
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

TEST(GLViewSizingTest, PoliciesScaleTheDesignAreaOntoTheSurface)
{
    // A 960 x 640 surface and a 480 x 400 design area: the two scales differ (2 and 1.6).
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Size design;
        float viewportX, viewportY, viewportW, viewportH;
        Size visible;
    };
    const Case cases[] = {
        {ResolutionPolicy::ExactFit, 2.0f, 1.6f, {480, 400}, 0, 0, 960, 640, {480, 400}},
        {ResolutionPolicy::NoBorder, 2.0f, 2.0f, {480, 400}, 0, -80, 960, 800, {480, 320}},
        {ResolutionPolicy::ShowAll, 1.6f, 1.6f, {480, 400}, 96, 0, 768, 640, {480, 400}},
        // The fixed side keeps its scale; the other side of the design is the surface's over it.
        {ResolutionPolicy::FixedHeight, 1.6f, 1.6f, {600, 400}, 0, 0, 960, 640, {600, 400}},
        {ResolutionPolicy::FixedWidth, 2.0f, 2.0f, {480, 320}, 0, 0, 960, 640, {480, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        BareView* view = new BareView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(480, 400, c.policy);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.design.width);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.design.height);
        const engine::Rect& viewport = view->getViewPortRect();
        EXPECT_FLOAT_EQ(viewport.origin.x, c.viewportX);
        EXPECT_FLOAT_EQ(viewport.origin.y, c.viewportY);
        EXPECT_FLOAT_EQ(viewport.size.width, c.viewportW);
        EXPECT_FLOAT_EQ(viewport.size.height, c.viewportH);
        EXPECT_FLOAT_EQ(view->getVisibleSize().width, c.visible.width);
        EXPECT_FLOAT_EQ(view->getVisibleSize().height, c.visible.height);
        view->release();
    }
}

TEST(GLViewSizingTest, ADesignSizeWithAZeroSideIsNotStored)
{
    const Size zeroSided[] = {{0, 100}, {100, 0}};
    for (const Size& design : zeroSided) {
        SCOPED_TRACE(design.width);
        BareView* view = new BareView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(480, 400, ResolutionPolicy::ShowAll);
        view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::NoBorder);
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 480.0f);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 400.0f);
        view->release();
    }
}

} // namespace
