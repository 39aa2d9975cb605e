// The renderer's queues: the five groups and their drawing order, group commands and their
// recycled queue ids, the GL state each group runs under and what a queue puts back, clearing,
// the visibility test, and what render does before the view is assigned.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/RenderCommand.h"
#include "renderer/RenderState.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

using engine::CustomCommand;
using engine::GroupCommand;
using engine::Mat4;
using engine::RenderCommand;
using engine::Renderer;
using renderertest::RendererGLTest;

class RendererQueueTest : public RendererGLTest {
protected:
    // A custom command that appends `name` to the drawing log when it runs.
    CustomCommand* logging(const std::string& name)
    {
        _commands.push_back(std::make_unique<CustomCommand>());
        CustomCommand* command = _commands.back().get();
        command->func = [this, name] { drawn.push_back(name); };
        return command;
    }

    std::vector<std::string> drawn;

private:
    std::vector<std::unique_ptr<CustomCommand>> _commands;
};

TEST_F(RendererQueueTest, GroupsAreDrawnInTheirFixedOrder)
{
    CustomCommand* positive = logging("z=1");
    CustomCommand* zero2D = logging("2d");
    CustomCommand* transparent = logging("3d transparent");
    CustomCommand* opaque = logging("3d opaque");
    CustomCommand* negative = logging("z=-1");
    positive->init(1.0f, Mat4(), 0);
    zero2D->init(0.0f, Mat4(), 0);
    transparent->init(0.0f, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    opaque->init(0.0f, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    opaque->setTransparent(false);
    negative->init(-1.0f, Mat4(), 0);
    for (CustomCommand* command : {positive, zero2D, transparent, opaque, negative})
        renderer()->addCommand(command);

    renderer()->render();

    EXPECT_EQ(drawn, (std::vector<std::string>{"z=-1", "3d opaque", "3d transparent", "2d", "z=1"}));
}

TEST_F(RendererQueueTest, SortingKeysWithinGroups)
{
    // Transparent 3D commands far first (depth measured in the visiting camera's view); global
    // orders ascending; 2D commands at order 0 in queuing order; a 3D command with a non-zero
    // global order belongs to the 2D groups.
    engine::Camera* camera = engine::Camera::create();
    ASSERT_NE(camera, nullptr);
    engine::Camera::setVisitingCamera(camera);
    const float baseDepth = camera->getDepthInView(Mat4());
    const float depths[] = {1.0f, 5.0f, 3.0f};
    for (float depth : depths) {
        CustomCommand* command = logging("depth " + std::to_string(static_cast<int>(depth)));
        command->init(0.0f, renderertest::translation(0.0f, 0.0f, baseDepth - depth),
                      RenderCommand::FLAGS_RENDER_AS_3D);
        EXPECT_FLOAT_EQ(command->getDepth(), depth);
        renderer()->addCommand(command);
    }
    engine::Camera::setVisitingCamera(nullptr);

    for (float order : {3.0f, -2.0f, 2.0f, -5.0f}) {
        CustomCommand* command = logging("order " + std::to_string(static_cast<int>(order)));
        command->init(order, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
        renderer()->addCommand(command);
    }
    for (const char* name : {"a", "b", "c"}) {
        CustomCommand* command = logging(name);
        command->init(0.0f);
        renderer()->addCommand(command);
    }
    // The one-argument form sets the order alone: a 3D command so moved off 0 is drawn by it.
    CustomCommand* reordered = logging("order 1");
    reordered->init(0.0f, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    reordered->init(1.0f);
    EXPECT_TRUE(reordered->is3D());
    renderer()->addCommand(reordered);

    renderer()->render();

    EXPECT_EQ(drawn, (std::vector<std::string>{"order -5", "order -2", "depth 5", "depth 3", "depth 1", "a",
                                               "b", "c", "order 1", "order 2", "order 3"}));
}

TEST_F(RendererQueueTest, DepthOutsideACameraPassStaysAsItWas)
{
    engine::Camera* camera = engine::Camera::create();
    ASSERT_NE(camera, nullptr);
    CustomCommand command;
    engine::Camera::setVisitingCamera(camera);
    command.init(0.0f, renderertest::translation(0.0f, 0.0f, -7.0f), RenderCommand::FLAGS_RENDER_AS_3D);
    engine::Camera::setVisitingCamera(nullptr);
    const float depth = command.getDepth();

    command.init(0.0f, renderertest::translation(0.0f, 0.0f, -100.0f), RenderCommand::FLAGS_RENDER_AS_3D);
    EXPECT_TRUE(command.is3D());
    EXPECT_FLOAT_EQ(command.getDepth(), depth);

    command.init(0.0f, Mat4(), 0);
    EXPECT_FALSE(command.is3D());
    EXPECT_FLOAT_EQ(command.getDepth(), 0.0f);
}

TEST_F(RendererQueueTest, GroupQueuesAreDrawnWhereTheirCommandIs)
{
    GroupCommand group;
    group.init(0.0f);
    ASSERT_GT(group.getRenderQueueID(), 0);

    renderer()->addCommand(logging("before"));
    renderer()->addCommand(&group);
    renderer()->pushGroup(group.getRenderQueueID());
    renderer()->addCommand(logging("inside 1"));
    renderer()->addCommand(logging("inside 2"));
    // A group naming its own queue must not draw it again from inside.
    renderer()->addCommand(&group);
    renderer()->popGroup();
    renderer()->addCommand(logging("after"));
    renderer()->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"before", "inside 1", "inside 2", "after"}));

    // Queued in the group while its command is not: nothing, then or at the next render.
    drawn.clear();
    renderer()->pushGroup(group.getRenderQueueID());
    renderer()->addCommand(logging("orphan"));
    renderer()->popGroup();
    renderer()->render();
    renderer()->addCommand(&group);
    renderer()->render();
    EXPECT_TRUE(drawn.empty());

    // The scene's queue at the bottom of the stack survives one pop too many.
    renderer()->popGroup();
    renderer()->addCommand(logging("scene"));
    renderer()->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"scene"}));
}

TEST_F(RendererQueueTest, GroupIdsAreRecycledLastReleasedFirst)
{
    auto first = std::make_unique<GroupCommand>();
    auto second = std::make_unique<GroupCommand>();
    const int firstID = first->getRenderQueueID();
    const int secondID = second->getRenderQueueID();
    EXPECT_NE(firstID, secondID);
    const ssize_t queues = renderer()->getRenderQueueCount();

    second->init(1.0f);
    EXPECT_EQ(second->getRenderQueueID(), secondID);

    first.reset();
    second.reset();
    GroupCommand third;
    GroupCommand fourth;
    EXPECT_EQ(third.getRenderQueueID(), secondID);
    EXPECT_EQ(fourth.getRenderQueueID(), firstID);
    EXPECT_EQ(renderer()->getRenderQueueCount(), queues);
}

TEST_F(RendererQueueTest, CommandsQueuedWhileRenderingAreRefused)
{
    test::LogCapture log;
    CustomCommand* late = logging("late");
    CustomCommand* queuing = logging("queuing");
    queuing->func = [this, late] {
        drawn.push_back("queuing");
        renderer()->addCommand(late);
    };
    renderer()->addCommand(queuing);
    renderer()->render();
    renderer()->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"queuing"}));
    // Said once per process, not once per refused command.
    EXPECT_LE(log.lineCount(), 1);
}

TEST_F(RendererQueueTest, UnknownAndQuadTypesAreSkipped)
{
    struct PlainCommand : RenderCommand {};
    PlainCommand plain;
    renderer()->addCommand(&plain);
    renderer()->addCommand(nullptr);
    renderer()->addCommand(logging("drawn"));
    renderer()->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"drawn"}));
}

TEST_F(RendererQueueTest, EachGroupRunsUnderItsStateAndTheQueuePutsGLBack)
{
    struct Seen {
        GLboolean depthTest, depthWrite, blend, cull;
    };
    struct Case {
        bool depthTestFor2D;
        uint32_t flags;
        bool transparent;
        Seen expected;
    };
    const Case cases[] = {
        {false, 0, true, {GL_FALSE, GL_FALSE, GL_TRUE, GL_FALSE}},
        {true, 0, true, {GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE}},
        {false, RenderCommand::FLAGS_RENDER_AS_3D, false, {GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE}},
        {false, RenderCommand::FLAGS_RENDER_AS_3D, true, {GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE}},
    };
    // The shadow exists while the director runs; made here for this test when it does not.
    const bool ownShadow = engine::RenderState::StateBlock::_defaultState == nullptr;
    if (ownShadow)
        engine::RenderState::initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth for 2D " << c.depthTestFor2D << ", flags " << c.flags
                                        << ", transparent " << c.transparent);
        renderer()->setDepthTest(c.depthTestFor2D);
        // Something else than any group asks for, to be put back afterwards.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);

        Seen seen{};
        CustomCommand command;
        command.init(0.0f, Mat4(), c.flags);
        command.setTransparent(c.transparent);
        command.func = [&seen] {
            seen.depthTest = glIsEnabled(GL_DEPTH_TEST);
            glGetBooleanv(GL_DEPTH_WRITEMASK, &seen.depthWrite);
            seen.blend = glIsEnabled(GL_BLEND);
            seen.cull = glIsEnabled(GL_CULL_FACE);
        };
        renderer()->addCommand(&command);
        renderer()->render();

        EXPECT_EQ(seen.depthTest, c.expected.depthTest);
        EXPECT_EQ(seen.depthWrite, c.expected.depthWrite);
        EXPECT_EQ(seen.blend, c.expected.blend);
        EXPECT_EQ(seen.cull, c.expected.cull);

        GLboolean depthWrite = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
        EXPECT_EQ(depthWrite, GL_TRUE);
        // The shadow of that GL state agrees.
        const engine::RenderState::StateBlock* shadow = engine::RenderState::StateBlock::_defaultState;
        ASSERT_NE(shadow, nullptr);
        EXPECT_FALSE(shadow->isDepthTestEnabled());
        EXPECT_TRUE(shadow->isCullFaceEnabled());
        EXPECT_TRUE(shadow->isDepthWriteEnabled());
    }
    renderer()->setDepthTest(false);
    if (ownShadow)
        engine::RenderState::finalize();
}

TEST_F(RendererQueueTest, ClearUsesTheClearColourAndLeavesDepthWritingOff)
{
    const engine::Color4F before = renderer()->getClearColor();
    renderer()->setClearColor(engine::Color4F(0.0f, 1.0f, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);
    glClearDepthf(0.25f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.0f);
    renderer()->clear();

    EXPECT_EQ(renderertest::readPixel(10, 10), (renderertest::Pixel{0, 255, 0, 255}));
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_FALSE);

    // The depth buffer was cleared to 1: a draw at depth 0.5 passes GL_LESS.
    CustomCommand probe;
    probe.init(0.0f);
    renderer()->setDepthTest(true);
    glDepthFunc(GL_LESS);
    renderer()->setClearColor(before);
    GLint passed = 0;
    probe.func = [&passed] {
        // Clip-space quad at z 0 (window depth 0.5) drawn with the position-uColor program.
        engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(
            engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
        ASSERT_NE(program, nullptr);
        engine::Director* director = engine::Director::getInstance();
        director->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        director->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        program->use();
        program->setUniformsForBuiltins(Mat4());
        const GLfloat red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        program->setUniformLocationWith4fv(program->getUniformLocation("u_color"), red, 1);
        static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        director->popMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        passed = renderertest::readPixel(10, 10)[0];
    };
    renderer()->addCommand(&probe);
    renderer()->render();
    renderer()->setDepthTest(false);
    EXPECT_EQ(passed, 255);
}

TEST_F(RendererQueueTest, RenderBeforeTheViewDrawsNothingAndEmptiesTheQueues)
{
    Renderer fresh;
    fresh.addCommand(logging("early"));
    fresh.render();
    EXPECT_TRUE(drawn.empty());
    fresh.initGLView();
    fresh.render();
    EXPECT_TRUE(drawn.empty());
    fresh.addCommand(logging("late"));
    fresh.render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"late"}));
}

TEST_F(RendererQueueTest, VisibilityIsTestedOnlyForTheDefaultCamera)
{
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getDefaultCamera(), nullptr);
    const engine::Size size(100.0f, 100.0f);
    const engine::Vec2 origin = director()->getVisibleOrigin();

    struct Case {
        float centreX;
        bool visible;
    };
    // The visible rectangle grows by half the node's size: a centre up to 50 points outside it
    // still counts.
    const Case cases[] = {{origin.x + 100.0f, true}, {origin.x - 40.0f, true}, {origin.x - 60.0f, false}};
    engine::Camera::setVisitingCamera(scene->getDefaultCamera());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centreX);
        const Mat4 transform = renderertest::translation(c.centreX - 50.0f, origin.y + 100.0f);
        EXPECT_EQ(renderer()->checkVisibility(transform, size), c.visible);
    }

    engine::Camera* other = engine::Camera::create();
    engine::Camera::setVisitingCamera(other);
    EXPECT_TRUE(renderer()->checkVisibility(renderertest::translation(-5000.0f, -5000.0f), size));
    engine::Camera::setVisitingCamera(nullptr);
}

// The renderer keeps what it culls with between checks: whatever changes the view between two
// checks of one pass (a script's update, a node's visit) is seen by the second. Each change moves
// the view 20 points right, which takes a node whose centre lies 40 points left of the visible
// area (still seen, within half its size) to 60 points left (not seen).
TEST_F(RendererQueueTest, VisibilityFollowsAViewChangedBetweenTwoChecks)
{
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    engine::Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    const engine::Size size(100.0f, 100.0f);
    const engine::Vec2 origin = director()->getVisibleOrigin();
    const float width = director()->getWinSize().width;
    const Mat4 nearTheLeftEdge = renderertest::translation(origin.x - 90.0f, origin.y + 100.0f);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the camera moves", [&] { camera->setPositionX(camera->getPositionX() + 20.0f); }},
        {"what the camera hangs from moves", [&] { scene->setPositionX(scene->getPositionX() + 20.0f); }},
        {"the camera's projection changes",
         [&] { camera->setAdditionalProjection(renderertest::translation(-40.0f / width, 0.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Camera::setVisitingCamera(camera);
        EXPECT_TRUE(renderer()->checkVisibility(nearTheLeftEdge, size));
        EXPECT_TRUE(renderer()->checkVisibility(nearTheLeftEdge, size));
        c.change();
        EXPECT_FALSE(renderer()->checkVisibility(nearTheLeftEdge, size));
        engine::Camera::setVisitingCamera(nullptr);
        scene->setPosition(engine::Vec2::ZERO);
        camera->initDefault();
    }

    // A camera that is not the running scene's default never culls, even at the same place.
    engine::Camera* other = engine::Camera::create();
    other->setPosition3D(camera->getPosition3D());
    engine::Camera::setVisitingCamera(camera);
    EXPECT_FALSE(renderer()->checkVisibility(renderertest::translation(-5000.0f, 0.0f), size));
    engine::Camera::setVisitingCamera(other);
    EXPECT_TRUE(renderer()->checkVisibility(renderertest::translation(-5000.0f, 0.0f), size));
    engine::Camera::setVisitingCamera(camera);
    EXPECT_FALSE(renderer()->checkVisibility(renderertest::translation(-5000.0f, 0.0f), size));
    engine::Camera::setVisitingCamera(nullptr);
}

} // namespace
