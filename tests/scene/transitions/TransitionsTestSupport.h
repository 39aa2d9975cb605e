// Helpers of the grid and transition tests: a fixture that makes the shared program states before
// any test counts its objects, scenes that record their lifecycle calls and show one colour, a
// probe that reads pixels at the end of every drawn frame (it works while a transition has event
// dispatch switched off), and a way to step the director until something holds.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace transitiontest {

using test::Pixel;
using namespace test::colours;

constexpr float kW = test::kGLViewWidth;
constexpr float kH = test::kGLViewHeight;

using test::readPixel;

inline constexpr test::PixelNear pixelNear{2, true};

// Every lifecycle call, as "<scene name>.<call>".
using CallLog = std::vector<std::string>;

// A scene that notes its lifecycle calls and, when given a colour, shows it over the whole window.
class RecordingScene : public engine::Scene {
public:
    static RecordingScene* create(const std::string& name, CallLog* log,
                                  const engine::Color4B& colour = engine::Color4B(0, 0, 0, 0))
    {
        auto* scene = new RecordingScene();
        scene->init();
        scene->setName(name);
        scene->_log = log;
        if (colour.a > 0)
            scene->addChild(engine::LayerColor::create(colour, kW, kH));
        scene->autorelease();
        return scene;
    }

    void onEnter() override
    {
        note("onEnter");
        engine::Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("onEnterTransitionDidFinish");
        engine::Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("onExitTransitionDidStart");
        engine::Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("onExit");
        engine::Scene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        engine::Scene::cleanup();
    }

private:
    void note(const char* call)
    {
        if (_log)
            _log->push_back(getName() + "." + call);
    }

    CallLog* _log = nullptr;
};

// Installed as the director's notification node: runs `inspect` at the end of every drawn frame,
// while the frame's pixels are in the default frame buffer.
class FrameProbe : public engine::Node {
public:
    static FrameProbe* create()
    {
        auto* probe = new FrameProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }

    std::function<void()> inspect;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override
    {
        _command.init(1.0e9f, transform, flags);
        _command.func = [this]() {
            if (inspect)
                inspect();
        };
        renderer->addCommand(&_command);
    }

private:
    engine::CustomCommand _command;
};

class TransitionGLTest : public test::GLTestFixture {
protected:
    // The program cache and the shared states that drawing nodes take outlive single tests: they
    // are made before the first test, so that each test's reference balance sees only its own.
    static void SetUpTestSuite()
    {
        test::makeSharedProgramStates({engine::GLProgram::SHADER_CAMERA_CLEAR,
                                       engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV,
                                       engine::GLProgram::SHADER_NAME_POSITION_U_COLOR});
    }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        _baseScene = director()->getRunningScene();
        _probe = FrameProbe::create();
        _probe->retain();
        director()->setNotificationNode(_probe);
    }

    void TearDown() override
    {
        director()->setNotificationNode(nullptr);
        if (_probe)
            _probe->release();
        _probe = nullptr;
        // Back to the scene every test starts from, whatever the test left running.
        for (int i = 0; i < 8 && director()->getRunningScene() != _baseScene; ++i) {
            director()->popScene();
            test::stepFrames(1);
        }
        director()->getEventDispatcher()->setEnabled(true);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    // Steps frames until `done` holds, at most `maxFrames`; whether it came to hold.
    static bool stepUntil(const std::function<bool()>& done, int maxFrames = 600, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            test::stepFrames(1, delta);
        }
        return done();
    }

    // Draws one frame and returns the pixels at the given points, read at the frame's end.
    std::vector<Pixel> pixelsOfNextFrame(const std::vector<std::array<int, 2>>& points)
    {
        std::vector<Pixel> seen;
        _probe->inspect = [&]() {
            seen.clear();
            for (const auto& p : points)
                seen.push_back(readPixel(p[0], p[1]));
        };
        test::stepFrames(1);
        _probe->inspect = nullptr;
        return seen;
    }

    engine::Scene* _baseScene = nullptr;
    FrameProbe* _probe = nullptr;
};

} // namespace transitiontest
