// The scissor box: set in design units, given to GL in pixels (scaled on each axis, moved by the
// viewport and the view's raise), and read back in design units.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "GLTestFixture.h"
#include "director/Director.h"
#include "platform/GLView.h"

namespace {

class GLViewScissorTest : public test::GLTestFixture {};

TEST_F(GLViewScissorTest, TheBoxIsScaledOnEachAxisAndFollowsTheRaise)
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width / 2, frame.height / 4, engine::ResolutionPolicy::ExactFit);
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.0f);
    ASSERT_FLOAT_EQ(view->getScaleY(), 4.0f);
    struct Case {
        float raise;
        GLint box[4];
    };
    const Case cases[] = {{0, {20, 80, 60, 160}}, {6, {20, 86, 60, 160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise);
        view->setViewRaise(c.raise);
        view->setScissorInPoints(10, 20, 30, 40);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_TRUE(std::equal(box, box + 4, c.box))
            << box[0] << ", " << box[1] << ", " << box[2] << ", " << box[3];
        EXPECT_TRUE(view->getScissorRect().equals(engine::Rect(10, 20, 30, 40)));
    }
    view->setViewRaise(0);
}

} // namespace
