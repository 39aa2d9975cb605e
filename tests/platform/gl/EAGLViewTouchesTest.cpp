// Which touches the platform view tracks: a finger is tracked from its first touch down until it
// lifts or is cancelled, touches it does not track are dropped, and with multiple touch off the
// first finger down has the view to itself.
#include <gtest/gtest.h>

#include <vector>

#include "GLTestFixture.h"
#include "platform/linux/CCEAGLView.h"

namespace {

using engine::CCEAGLView;

class EAGLViewTouchesTest : public test::GLTestFixture {
protected:
    void TearDown() override
    {
        test::eaglView()->touchesCancelled(touches({1, 2, 3, 4, 5, 6, 7}));
        test::eaglView()->setMultipleTouchEnabled(false);
        test::GLTestFixture::TearDown();
    }

    static std::vector<engine::PlatformTouch> touches(const std::vector<int32_t>& ids)
    {
        std::vector<engine::PlatformTouch> out(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            out[i].id = ids[i];
            out[i].locationInView = engine::Vec2(10.0f + static_cast<float>(i), 20.0f);
        }
        return out;
    }
};

TEST_F(EAGLViewTouchesTest, FingersAreTrackedFromTheirFirstTouchDownUntilTheyLift)
{
    CCEAGLView* view = test::eaglView();
    using Call = void (CCEAGLView::*)(const std::vector<engine::PlatformTouch>&);
    struct Step {
        const char* name;
        bool multipleTouch;
        Call call;
        std::vector<int32_t> ids;
        std::vector<int32_t> tracked; // afterwards
    };
    const Step steps[] = {
        {"two fingers down", true, &CCEAGLView::touchesBegan, {1, 2}, {1, 2}},
        {"one of them again, and a third", true, &CCEAGLView::touchesBegan, {2, 3}, {1, 2, 3}},
        {"a finger never down moves", true, &CCEAGLView::touchesMoved, {4}, {1, 2, 3}},
        {"one lifts, with one never down", true, &CCEAGLView::touchesEnded, {1, 4}, {2, 3}},
        {"one is cancelled", true, &CCEAGLView::touchesCancelled, {3}, {2}},
        {"single touch: another finger while one is down", false, &CCEAGLView::touchesBegan, {5}, {2}},
        {"single touch: it lifts", false, &CCEAGLView::touchesEnded, {2}, {}},
        {"single touch: two fingers at once", false, &CCEAGLView::touchesBegan, {6, 7}, {6}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        view->setMultipleTouchEnabled(step.multipleTouch);
        (view->*step.call)(touches(step.ids));
        EXPECT_EQ(view->getTrackedTouchIds(), step.tracked);
    }
}

} // namespace
