// Speed (faster, slower, stopped; exact end over uneven frames), Follow (centring, clamping to a
// world rectangle, done when the followed node leaves), and the camera actions (the look-at
// transform around the anchor, the orbit of the eye, NaN start values taken from the eye).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "ActionsTestSupport.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "scene/Node.h"
#include "scene/actions/ActionCamera.h"
#include "scene/actions/ActionInterval.h"

using namespace engine;

namespace {

class SpeedFollowCamera : public actionstest::SteppedActionsTest {};

// Exposes the additional transform a camera action gives its node.
class CameraNode : public Node {
public:
    static CameraNode* create()
    {
        auto* node = new CameraNode();
        node->init();
        node->autorelease();
        return node;
    }
    const Mat4& additional() const { return _additionalTransform; }
    bool usesAdditional() const { return _useAdditionalTransform; }
};

void expectMatrixNear(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

TEST_F(SpeedFollowCamera, SpeedScalesTheInnerTime)
{
    // Twice as fast: a 1 s move completes after 0.5 s of frames, on the exact target, over
    // fixed and uneven frames.
    for (const auto& dts : std::vector<std::vector<float>>{{0.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                                                           {0.3f, 0.07f, 0.21f, 0.013f, 0.4f}}) {
        SCOPED_TRACE(::testing::PrintToString(dts));
        Node* n = Node::create();
        Speed* speed = Speed::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)), 2.0f);
        run(speed, n);
        double elapsed = 0;
        for (size_t i = 0; i < dts.size(); ++i) {
            step(dts[i]);
            if (i > 0)
                elapsed += dts[i];
            EXPECT_NEAR(n->getPositionX(), 100 * std::fmin(2 * elapsed, 1.0), 1e-3);
        }
        EXPECT_EQ(n->getPosition(), Vec2(100.0f, 0.0f));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0);
    }

    // Stopped: it never completes; started again at another speed, it goes on.
    Speed* stopped = Speed::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), 0.0f);
    run(stopped);
    for (int i = 0; i < 20; ++i)
        step(0.5f);
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    stopped->setSpeed(0.5f);
    step(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);

    // Reverse and clone keep the factor.
    Speed* reversed = Speed::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), 4.0f)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getSpeed(), 4.0f);
    EXPECT_NE(reversed->clone()->getInnerAction(), reversed->getInnerAction());
    EXPECT_EQ(Speed::create(MoveTo::create(1.0f, Vec2(1.0f, 1.0f)), 1.0f)->reverse(), nullptr);
}

TEST_F(SpeedFollowCamera, FollowCentresTheFollowedNode)
{
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 half(win.width / 2, win.height / 2);
    Node* hero = Node::create();
    hero->onEnter(); // running, as in a scene
    run(Follow::create(hero));
    hero->setPosition(30.0f, -40.0f);
    step(0.016f);
    EXPECT_EQ(node->getPosition(), half - Vec2(30.0f, -40.0f));
    hero->setPosition(500.0f, 700.0f);
    step(0.016f);
    EXPECT_EQ(node->getPosition(), half - Vec2(500.0f, 700.0f));

    // Done as soon as the followed node leaves the running scene.
    hero->onExit();
    step(0.016f);
    EXPECT_EQ(running(), 0);
}

TEST_F(SpeedFollowCamera, FollowClampsToTheWorld)
{
    const Size win = Director::getInstance()->getWinSize();
    Node* hero = Node::create();
    hero->onEnter();

    // A world larger than the screen, away from the origin: the layer moves, but never shows
    // beyond the world, x within [-1100, -100] and y within [-650, -50].
    const Rect world(100.0f, 50.0f, win.width + 1000.0f, win.height + 600.0f);
    Follow* follow = Follow::create(hero, world);
    EXPECT_TRUE(follow->isBoundarySet());
    run(follow);
    // A world 40 narrower than the screen but taller: x is held at the middle of its bounds, 30
    // and -10.
    Node* narrow = Node::create();
    run(Follow::create(hero, Rect(10.0f, 20.0f, win.width - 40.0f, win.height + 600.0f)), narrow);
    for (const Vec2& at : {Vec2(30.0f, 40.0f), Vec2(-500.0f, 20.0f), Vec2(5000.0f, 5000.0f)}) {
        hero->setPosition(at);
        step(0.016f);
        const Vec2 wanted = Vec2(win.width / 2, win.height / 2) - at;
        EXPECT_FLOAT_EQ(node->getPositionX(), std::fmin(std::fmax(wanted.x, -1100.0f), -100.0f));
        EXPECT_FLOAT_EQ(node->getPositionY(), std::fmin(std::fmax(wanted.y, -650.0f), -50.0f));
        EXPECT_FLOAT_EQ(narrow->getPositionX(), 10.0f);
        EXPECT_FLOAT_EQ(narrow->getPositionY(), std::fmin(std::fmax(wanted.y, -620.0f), -20.0f));
    }

    // A world that the screen covers on both axes: the target is never moved.
    Node* still = Node::create();
    still->setPosition(7.0f, 8.0f);
    run(Follow::create(hero, Rect(5.0f, 5.0f, win.width * 0.0f, win.height * 0.0f)), still);
    hero->setPosition(123.0f, 456.0f);
    step(0.016f);
    step(0.016f);
    EXPECT_EQ(still->getPosition(), Vec2(7.0f, 8.0f));

    EXPECT_NE(follow->clone(), nullptr);
    EXPECT_TRUE(follow->reverse()->isBoundarySet());
    hero->onExit();
    step(0.0f);
}

TEST_F(SpeedFollowCamera, CameraLooksAtTheCentreAroundTheAnchor)
{
    // Before it runs there is no node to look through: the values are only stored.
    ActionCamera* camera = new ActionCamera();
    camera->autorelease();
    camera->setEye(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(camera->getEye(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(camera->getCenter(), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->getUp(), Vec3(0.0f, 1.0f, 0.0f));

    // Anchor (0, 0) in points: the bare look-at matrix.
    CameraNode* bare = CameraNode::create();
    bare->setAnchorPoint(Vec2(0.0f, 0.0f));
    run(camera, bare);
    camera->setEye(0.0f, 0.0f, 10.0f);
    Mat4 lookAt;
    Mat4::createLookAt(Vec3(0.0f, 0.0f, 10.0f), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), &lookAt);
    ASSERT_TRUE(bare->usesAdditional());
    expectMatrixNear(bare->additional(), lookAt);

    // With an anchor the look-at is wrapped in translations to and from it.
    CameraNode* anchored = CameraNode::create();
    anchored->setContentSize(Size(100.0f, 60.0f));
    anchored->setAnchorPoint(Vec2(0.5f, 0.5f));
    ActionCamera* second = new ActionCamera();
    second->autorelease();
    run(second, anchored);
    second->setCenter(Vec3(1.0f, 1.0f, 0.0f));
    Mat4::createLookAt(Vec3(0.0f, 0.0f, FLT_EPSILON), Vec3(1.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f),
                       &lookAt);
    Mat4 expected;
    Mat4::createTranslation(50.0f, 30.0f, 0.0f, &expected);
    expected.multiply(lookAt);
    expected.translate(-50.0f, -30.0f, 0.0f);
    expectMatrixNear(anchored->additional(), expected);

    EXPECT_EQ(camera->clone()->getEye(), Vec3(0.0f, 0.0f, FLT_EPSILON)) << "a clone copies nothing";
    EXPECT_NE(dynamic_cast<ReverseTime*>(camera->reverse()), nullptr);
    step(0.0f);
}

TEST_F(SpeedFollowCamera, OrbitMovesTheEyeOverASphere)
{
    // A half turn about the y axis at radius FLT_EPSILON: from +z through +x to -z.
    OrbitCamera* orbit = OrbitCamera::create(1.0f, 1.0f, 0.0f, 0.0f, 180.0f, 0.0f, 0.0f);
    run(orbit);
    step(0.0f);
    const float e = FLT_EPSILON;
    EXPECT_NEAR(orbit->getEye().z, e, e * 1e-3f);
    EXPECT_NEAR(orbit->getEye().x, 0.0f, e * 1e-3f);
    step(0.5f);
    EXPECT_NEAR(orbit->getEye().x, e, e * 1e-3f);
    EXPECT_NEAR(orbit->getEye().z, 0.0f, e * 1e-3f);
    step(0.5f);
    EXPECT_NEAR(orbit->getEye().x, 0.0f, e * 1e-3f);
    EXPECT_NEAR(orbit->getEye().z, -e, e * 1e-3f);
    EXPECT_EQ(running(), 0);

    // NaN start values are taken from the current eye (here the default one on +z).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OrbitCamera* fromEye = OrbitCamera::create(1.0f, nan, 0.0f, nan, 90.0f, nan, 0.0f);
    Node* n = Node::create();
    run(fromEye, n);
    step(0.0f);
    EXPECT_NEAR(fromEye->getEye().z, e, e * 1e-3f);
    step(1.0f);
    EXPECT_NEAR(fromEye->getEye().x, e, e * 1e-3f);
    EXPECT_NEAR(fromEye->getEye().z, 0.0f, e * 1e-3f);

    // The clone orbits the same way; the reverse plays the orbit backwards.
    OrbitCamera* copy = orbit->clone();
    ActionInterval* back = orbit->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.0f);
    Node* m = Node::create();
    run(copy, m);
    step(0.0f);
    step(0.5f);
    EXPECT_NEAR(copy->getEye().x, e, e * 1e-3f);
}

} // namespace
