// Game code run inside the render (a script-drawn node's draw, a program state's callback): what
// it lets go of stays until the walk of the queues is over, and once it has asked for the queued
// commands to be set aside, whatever it does to the arrays and commands of the commands still
// queued leaves the rest of the frame drawing what was queued; what it asks to run after the walk
// runs at the end of the same render.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadWriterCommand.h"

namespace {

using engine::BlendFunc;
using engine::CustomCommand;
using engine::Mat4;
using engine::QuadWriterCommand;
using engine::Renderer;
using engine::TrianglesCommand;
using engine::VertexQuad;
using renderertest::readPixel;
using renderertest::RendererGLTest;
using namespace test::colours;

using RendererWalkTest = RendererGLTest;

// A Ref that tells when it goes.
class WalkTracked : public engine::Ref {
public:
    explicit WalkTracked(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name))
    {
    }
    ~WalkTracked() override { _log->push_back(_name + " gone"); }

private:
    std::vector<std::string>* _log;
    std::string _name;
};

// A custom command running `work`, as a script-drawn node's command runs its draw.
struct WalkStep {
    CustomCommand command;

    void queue(Renderer* renderer, std::function<void()> work, float globalOrder = 0.0f)
    {
        command.init(globalOrder);
        command.func = std::move(work);
        renderer->addCommand(&command);
    }
};

TEST_F(RendererWalkTest, WhatTheWalkLetsGoOfGoesAsTheWalkEndsUnlessRetainedAgain)
{
    std::vector<std::string> log;
    auto* dropped = new WalkTracked(&log, "dropped");
    auto* retainedAgain = new WalkTracked(&log, "retained again");
    auto* elsewhere = new WalkTracked(&log, "released on another thread");
    WalkStep drop;
    WalkStep check;
    drop.queue(renderer(), [&]() {
        dropped->release();
        retainedAgain->release();
        // The hold is the renderer's thread's: another thread's last release deletes at once.
        std::thread([elsewhere]() { elsewhere->release(); }).join();
        log.push_back("dropped");
    });
    check.queue(renderer(), [&]() {
        retainedAgain->retain();
        log.push_back("still in the walk");
    });
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"released on another thread gone", "dropped",
                                             "still in the walk", "dropped gone"}));
    // The hold's reference went with the walk; the one taken again keeps it.
    ASSERT_EQ(retainedAgain->getReferenceCount(), 1u);
    retainedAgain->release();
    EXPECT_EQ(log.back(), "retained again gone");

    // Outside a render, a last release deletes at once.
    log.clear();
    (new WalkTracked(&log, "outside"))->release();
    EXPECT_EQ(log, (std::vector<std::string>{"outside gone"}));
}

// What a command's owner holds: its quads, or its vertices and indices, and its command.
struct WalkOwner {
    std::vector<VertexQuad> quads;
    std::vector<engine::PosColorTexVertex> vertices;
    std::vector<unsigned short> indices;
    engine::QuadCommand quadCommand;
    TrianglesCommand trianglesCommand;
    QuadWriterCommand writer;
};

// Writes the owner's quads moved by the model view's translation.
void rendererWalkWriteQuads(const void* source, ssize_t quadCount, const Mat4& modelView, VertexQuad* out)
{
    const auto& owner = *static_cast<const WalkOwner*>(source);
    renderertest::writeTranslatedQuads(owner.quads.data(), quadCount, modelView, out);
}

TEST_F(RendererWalkTest, CommandsQueuedAfterGameCodeDrawWhatTheyWereQueuedWith)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);

    // Each kind of command a node queues that the renderer reads when it writes the batch, queued
    // after the game code at 40, 40 (moved by its matrix); the code sets the queue aside, then
    // moves the owner's quad to 200, 200 and frees the owner, command and arrays with it.
    using Queue = std::function<void(WalkOwner&, Renderer*, engine::GLProgramState*, GLuint)>;
    const std::pair<const char*, Queue> kinds[] = {
        {"a quad command",
         [](WalkOwner& owner, Renderer* renderer, engine::GLProgramState* state, GLuint texture) {
             owner.quadCommand.init(0.0f, texture, state, BlendFunc::DISABLE, owner.quads.data(), 1,
                                    renderertest::translation(30.0f, 30.0f), 0);
             renderer->addCommand(&owner.quadCommand);
         }},
        {"triangles of their own indices",
         [](WalkOwner& owner, Renderer* renderer, engine::GLProgramState* state, GLuint texture) {
             const VertexQuad& quad = owner.quads[0];
             owner.vertices = {quad.bl, quad.br, quad.tl, quad.tr};
             owner.indices = {0, 1, 2, 2, 1, 3};
             TrianglesCommand::Triangles triangles;
             triangles.verts = owner.vertices.data();
             triangles.indices = owner.indices.data();
             triangles.vertCount = 4;
             triangles.indexCount = 6;
             owner.trianglesCommand.init(0.0f, texture, state, BlendFunc::DISABLE, triangles,
                                         renderertest::translation(30.0f, 30.0f), 0);
             renderer->addCommand(&owner.trianglesCommand);
         }},
        {"quads their owner writes",
         [](WalkOwner& owner, Renderer* renderer, engine::GLProgramState* state, GLuint texture) {
             owner.writer.init(0.0f, texture, state, BlendFunc::DISABLE, rendererWalkWriteQuads, &owner, 1,
                               renderertest::translation(30.0f, 30.0f), 0);
             renderer->addCommand(&owner.writer);
         }},
    };
    for (const bool inAGroup : {false, true}) {
        for (const auto& [name, queue] : kinds) {
            SCOPED_TRACE(std::string(name) + (inAGroup ? ", in a group's queue" : ""));
            renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
            auto owner = std::make_unique<WalkOwner>();
            owner->quads = {renderertest::makeQuad(10, 10, 20, 20)};
            WalkStep code;
            engine::GroupCommand group;
            code.queue(renderer(), [&owner]() {
                Renderer::setAsideQueued();
                owner->quads[0] = renderertest::makeQuad(170, 170, 20, 20);
                owner.reset();
            });
            if (inAGroup) {
                group.init(0.0f);
                renderer()->addCommand(&group);
                renderer()->pushGroup(group.getRenderQueueID());
            }
            queue(*owner, renderer(), sprite, red);
            if (inAGroup)
                renderer()->popGroup();
            renderer()->render();
            EXPECT_FALSE(owner);
            EXPECT_EQ(readPixel(50, 50), kRed) << "as queued";
            EXPECT_EQ(readPixel(210, 210), kBlack) << "not as the code left it";
        }
    }
}

TEST_F(RendererWalkTest, AProgramStateCallbackInTheBatchLeavesTheBatchDrawingWhatWasQueued)
{
    // A state whose uniform callback frees the owner, command and quad, of a command queued after
    // its own: applied as the batch holding both draws (the second draws its material as queued),
    // or as the batch it fills is drawn before the second joins the next batch (the second is
    // taken from its place again, where the copy now is).
    engine::GLProgram* program = programtest::makeProgram(R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
}
)",
                                                          R"(
varying mediump vec2 v_texCoord;
uniform float u_gain;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_gain;
}
)");
    ASSERT_NE(program, nullptr);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);
    // The most quads one command holds, all at one place: as many commands of them as fill a
    // batch.
    constexpr ssize_t kMostQuads = Renderer::VBO_SIZE / 4;
    std::vector<VertexQuad> filling(static_cast<size_t>(kMostQuads), renderertest::makeQuad(10, 10, 20, 20));
    const int fillingCommands = renderer()->getBatchVertexCapacity() / Renderer::VBO_SIZE;
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "the batch filled first" : "one batch");
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        engine::GLProgramState* gained = engine::GLProgramState::create(program);
        auto second = std::make_unique<renderertest::QuadSprite>();
        second->quad = renderertest::makeQuad(100, 10, 20, 20);
        int calls = 0;
        gained->setUniformCallback("u_gain", [&](engine::GLProgram* p, engine::Uniform* u) {
            p->setUniformLocationWith1f(u->location, 1.0f);
            if (++calls == 1)
                second.reset();
        });
        std::vector<engine::QuadCommand> fills(filled ? static_cast<size_t>(fillingCommands) : 1u);
        for (engine::QuadCommand& command : fills) {
            command.init(0.0f, green, gained, BlendFunc::DISABLE, filling.data(), filled ? kMostQuads : 1,
                         Mat4(), 0);
            renderer()->addCommand(&command);
        }
        second->queue(renderer(), red, sprite);
        renderer()->render();
        EXPECT_GE(calls, 1);
        EXPECT_FALSE(second);
        EXPECT_EQ(readPixel(20, 20), kGreen);
        EXPECT_EQ(readPixel(110, 20), kRed);
    }
    program->release();
}

TEST_F(RendererWalkTest, WorkAskedForInsideTheWalkRunsAtTheEndOfTheSameRender)
{
    std::vector<std::string> log;
    WalkStep first;
    WalkStep second;
    first.queue(renderer(), [&]() {
        Renderer::runAfterWalk([&]() {
            log.push_back("after, first");
            // Asked for while the held work runs: at once, the walk being over.
            Renderer::runAfterWalk([&]() { log.push_back("asked for after"); });
        });
        log.push_back("first");
    });
    second.queue(renderer(), [&]() {
        Renderer::runAfterWalk([&]() { log.push_back("after, second"); });
        log.push_back("second");
    });
    renderer()->render();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "after, first", "asked for after",
                                             "after, second"}));
    log.clear();
    Renderer::runAfterWalk([&]() { log.push_back("outside a render"); });
    EXPECT_EQ(log, (std::vector<std::string>{"outside a render"}));
    renderer()->render();
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
