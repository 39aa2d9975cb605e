// Key frames of UI-layout actions: the state each kind of frame leaves a node in, the ease each
// easing number picks (checked against the engine's shared easing curves), Bezier easing with
// missing control values, and rotations relative to the frame they start from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/TweenFunction.h"
#include "studio/actions/ActionFrame.h"

using namespace studio;

namespace {

// Runs the frame's transition of `duration` on `node` up to `progress` at once.
void apply(ActionFrame& frame, engine::Node* node, float progress, ActionFrame* src = nullptr)
{
    engine::ActionInterval* action = frame.getAction(1.0f, src);
    ASSERT_NE(action, nullptr);
    action->startWithTarget(node);
    action->update(progress);
}

// Where a move frame at x 100 eased by `easingType` puts a node from x 0 at `progress`.
float easedX(int easingType, const std::vector<float>& parameters, float progress)
{
    engine::Node* node = engine::Node::create();
    ActionMoveFrame frame;
    frame.setPosition(engine::Vec2(100.0f, 0.0f));
    frame.setEasingType(easingType);
    frame.setEasingParameter(parameters);
    apply(frame, node, progress);
    return node->getPositionX();
}

TEST(UiActionFrame, EasingNumbersFollowTheSharedCurves)
{
    for (int type = 0; type <= 30; ++type) {
        SCOPED_TRACE(type);
        for (float t : {0.25f, 0.5f, 0.8f})
            EXPECT_NEAR(easedX(type, {}, t), 100.0f * engine::tweenfunc::tweenTo(t, type, nullptr), 1e-3f);
    }
    // Numbers without a curve of their own (the shared curves would ease them) stay linear.
    for (int type : {31, -2, 1000})
        EXPECT_NEAR(easedX(type, {}, 0.25f), 25.0f, 1e-4f) << type;
}

TEST(UiActionFrame, BezierEasingTakesZeroForMissingControlValues)
{
    // The cubic through p0 at 0 and p3 at 1 with controls p1 and p2, written out.
    const auto bezier = [](float p0, float p1, float p2, float p3, float t) {
        const float u = 1.0f - t;
        return p0 * u * u * u + 3.0f * p1 * t * u * u + 3.0f * p2 * t * t * u + p3 * t * t * t;
    };
    const struct {
        std::vector<float> parameters;
        float p[4];
    } rows[] = {
        {{0.0f, 0.5f, 0.9f, 1.0f}, {0.0f, 0.5f, 0.9f, 1.0f}},
        {{0.0f, 0.5f, 0.9f, 1.0f, 7.0f}, {0.0f, 0.5f, 0.9f, 1.0f}},
        {{0.2f}, {0.2f, 0.0f, 0.0f, 0.0f}},
        {{0.1f, 0.4f, 0.7f}, {0.1f, 0.4f, 0.7f, 0.0f}},
        {{}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parameters.size());
        for (float t : {0.3f, 0.5f, 1.0f})
            EXPECT_NEAR(easedX(kActionEasingBezier, row.parameters, t),
                        100.0f * bezier(row.p[0], row.p[1], row.p[2], row.p[3], t), 1e-3f);
    }
}

TEST(UiActionFrame, EachKindLeavesTheNodeInItsState)
{
    engine::Node* node = engine::Node::create();
    node->setColor(engine::Color3B(10, 20, 30));
    node->setOpacity(40);

    ActionMoveFrame move;
    move.setPosition(engine::Vec2(30.0f, -8.0f));
    apply(move, node, 1.0f);
    EXPECT_EQ(node->getPosition(), engine::Vec2(30.0f, -8.0f));

    ActionScaleFrame scale;
    scale.setScaleX(2.0f);
    apply(scale, node, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f) << "an unset scale is 1";

    // An unset colour is white, an unset opacity 255; opacities keep their low 8 bits.
    ActionTintFrame tint;
    apply(tint, node, 1.0f);
    EXPECT_EQ(node->getColor(), engine::Color3B(255, 255, 255));
    ActionFadeFrame fade;
    apply(fade, node, 1.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    const struct {
        int given;
        int shown;
    } opacities[] = {{128, 128}, {300, 44}, {-1, 255}, {0, 0}};
    for (const auto& row : opacities) {
        fade.setOpacity(row.given);
        apply(fade, node, 1.0f);
        EXPECT_EQ(node->getOpacity(), row.shown) << row.given;
    }

    // The base frame makes no action.
    ActionFrame bare;
    test::LogCapture log;
    EXPECT_EQ(bare.getAction(1.0f), nullptr);
    EXPECT_EQ(bare.getAction(1.0f, &move), nullptr);
    EXPECT_EQ(log.take(), "Need a definition of <getAction> for ActionFrame\n"
                          "Need a definition of <getAction> for ActionFrame\n");
    EXPECT_EQ(bare.getEasingAction(nullptr), nullptr);
}

TEST(UiActionFrame, RotationFromASourceFrameTurnsByTheDifference)
{
    engine::Node* node = engine::Node::create();
    ActionRotationFrame from;
    from.setRotation(10.0f);
    ActionRotationFrame to;
    to.setRotation(350.0f);

    node->setRotation(5.0f);
    apply(to, node, 1.0f, &from);
    EXPECT_FLOAT_EQ(node->getRotation(), 345.0f) << "by +340 from where the node was";
    apply(to, node, 0.5f, &from);
    EXPECT_FLOAT_EQ(node->getRotation(), 345.0f + 170.0f);

    // Without a source it turns to the frame's angle, the short way round.
    node->setRotation(5.0f);
    apply(to, node, 1.0f);
    EXPECT_FLOAT_EQ(std::fmod(node->getRotation() + 360.0f, 360.0f), 350.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), -10.0f);
}

} // namespace
