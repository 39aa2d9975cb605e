// The frame services the director installs for the layers below it: the shorthands read what is
// installed, and the starter is asked to start the engine only while nothing is.
#include <gtest/gtest.h>

#include "foundation/base/FrameServices.h"

using namespace engine;

namespace {

// Both starters below raise this count, so a test can tell how many times a starter ran, whether
// or not it installed anything.
int startsAsked = 0;
FrameServices started;

// With a height of 100, y 10 becomes 90 while x stays, so a converted point cannot be mistaken for
// one passed through.
Vec2 flipInAHundredHighView(const Vec2& point)
{
    return Vec2(point.x, 100.0f - point.y);
}

void installStarted()
{
    ++startsAsked;
    FrameServices::install(&started);
}

void startNothing()
{
    ++startsAsked;
}

class FrameServicesTest : public ::testing::Test {
protected:
    // The installed services and the starter are static and outlive a test, so each test begins
    // with nothing installed and a count of zero.
    void SetUp() override
    {
        startsAsked = 0;
        started = FrameServices();
        FrameServices::install(nullptr);
    }
    // The first test ends with its local byHand still installed; clearing the pointer here keeps
    // the next test from reading a destroyed object.
    void TearDown() override
    {
        FrameServices::setStarter(nullptr);
        FrameServices::install(nullptr);
    }
};

} // namespace

TEST_F(FrameServicesTest, TheStarterRunsOnlyWhileNothingIsInstalled)
{
    started.contentScaleFactor = 2.5f;
    started.convertToGL = flipInAHundredHighView;
    FrameServices::setStarter(installStarted);
    // Asking what is installed does not run the starter: the count is still 0 after it.
    EXPECT_EQ(FrameServices::installed(), nullptr);
    EXPECT_EQ(startsAsked, 0);

    EXPECT_FLOAT_EQ(FrameServices::getContentScaleFactor(), 2.5f);
    EXPECT_EQ(startsAsked, 1);
    EXPECT_EQ(FrameServices::installed(), &started);
    const Vec2 gl = FrameServices::toGL(Vec2(3.0f, 10.0f));
    EXPECT_FLOAT_EQ(gl.x, 3.0f);
    EXPECT_FLOAT_EQ(gl.y, 90.0f);
    FrameServices::start();
    EXPECT_EQ(startsAsked, 1);

    // Services installed by hand win over the starter and are read as they are.
    FrameServices byHand;
    byHand.contentScaleFactor = 1.5f;
    FrameServices::install(&byHand);
    EXPECT_EQ(FrameServices::current(), &byHand);
    EXPECT_FLOAT_EQ(FrameServices::getContentScaleFactor(), 1.5f);
    // byHand was given no convertToGL, so y stays 10 instead of becoming 90.
    const Vec2 unconverted = FrameServices::toGL(Vec2(3.0f, 10.0f));
    EXPECT_FLOAT_EQ(unconverted.y, 10.0f);
    EXPECT_EQ(startsAsked, 1);
}

TEST_F(FrameServicesTest, AStarterThatInstallsNothingLeavesTheDefaultsAndIsAskedAgain)
{
    FrameServices::setStarter(startNothing);
    EXPECT_EQ(FrameServices::getScheduler(), nullptr);
    EXPECT_EQ(FrameServices::getEventDispatcher(), nullptr);
    EXPECT_FLOAT_EQ(FrameServices::getContentScaleFactor(), 1.0f);
    const Vec2 point = FrameServices::toGL(Vec2(3.0f, 10.0f));
    EXPECT_FLOAT_EQ(point.x, 3.0f);
    EXPECT_FLOAT_EQ(point.y, 10.0f);
    // One start for each of the four reads above: scheduler, event dispatcher, scale factor and
    // toGL.
    EXPECT_EQ(startsAsked, 4);

    FrameServices::setStarter(nullptr);
    EXPECT_EQ(FrameServices::current(), nullptr);
    EXPECT_EQ(startsAsked, 4);
}
