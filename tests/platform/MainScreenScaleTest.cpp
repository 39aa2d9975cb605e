// The main screen's scale that new platform views start with: only a finite scale above zero is
// taken; anything else leaves the one before.
#include <gtest/gtest.h>

#include <limits>

#include "platform/linux/CCEAGLView.h"

namespace {

using engine::CCEAGLView;

TEST(MainScreenScaleTest, OnlyAFiniteScaleAboveZeroIsTaken)
{
    CCEAGLView::setMainScreenScale(2.0f);
    for (float refused : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        CCEAGLView::setMainScreenScale(refused);
        EXPECT_EQ(CCEAGLView::getMainScreenScale(), 2.0f) << refused;
    }
    CCEAGLView::setMainScreenScale(0.5f);
    EXPECT_EQ(CCEAGLView::getMainScreenScale(), 0.5f);
    CCEAGLView::setMainScreenScale(1.0f);
}

} // namespace
