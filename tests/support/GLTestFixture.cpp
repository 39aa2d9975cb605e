// The GL test fixture: a global test environment that opens the headless view before the first
// test and ends the director (which closes the view) after the last.
#include "GLTestFixture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/PlatformApplication.h"
#include "platform/linux/SDLEventPump.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"

namespace test {

// Mesa's software rasteriser loses about 1 MiB inside its DRI driver whenever a multisampled
// surface is destroyed. The leak is Mesa's, not the engine's; without this the sanitizer build
// reports it on every run.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\n";
}

namespace {

engine::GLViewImpl* glFixtureView = nullptr;

// EGL unloads the DRI driver when the display goes at the end, before the leak check runs, and
// the report would then name no module for the suppression to match: keep the driver loaded.
int glFixturePinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    const size_t length = name ? std::strlen(name) : 0;
    if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
engine::CCEAGLView* glFixtureEAGLView = nullptr;

class GLEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Headless whatever the machine has, so that results do not depend on a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Director* director = engine::Director::getInstance();
        ASSERT_NE(director, nullptr);
        glFixtureEAGLView = engine::CCEAGLView::viewWithFrame(
            engine::Rect(0, 0, kGLViewWidth, kGLViewHeight), engine::CCEAGLView::kEAGLColorFormatRGBA8,
            GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
        ASSERT_NE(glFixtureEAGLView, nullptr) << "the headless view could not be opened";
        dl_iterate_phdr(glFixturePinDriver, nullptr);
        glFixtureView = engine::GLViewImpl::createWithEAGLView(glFixtureEAGLView);
        ASSERT_NE(glFixtureView, nullptr);
        director->setOpenGLView(glFixtureView);
        engine::CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
        // A base scene that stays for the whole program: tests push theirs over it and pop back,
        // so that what they make is freed by their end.
        director->runWithScene(engine::Scene::create());
        stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void TearDown() override
    {
        // Ending the director ends the GL view, which destroys the caller and takes the platform
        // view (and its window and context) off the screen.
        if (engine::Director* director = engine::Director::getInstance()) {
            director->end();
            director->mainLoop();
        }
        glFixtureView = nullptr;
        glFixtureEAGLView = nullptr;
        engine::CCDirectorCaller::destroy();
        engine::PlatformApplication::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        SDL_Quit();
    }
};

testing::Environment* const glFixtureEnvironment = testing::AddGlobalTestEnvironment(new GLEnvironment);

} // namespace

engine::GLViewImpl* glView()
{
    return glFixtureView;
}

engine::CCEAGLView* eaglView()
{
    return glFixtureEAGLView;
}

void injectText(const char* text)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_TEXTINPUT;
    event.text.windowID = eaglView()->getWindowID();
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    engine::SDLEventPump::handleEvent(event);
}

void injectKey(SDL_Keycode key)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_KEYDOWN;
    event.key.windowID = eaglView()->getWindowID();
    event.key.keysym.sym = key;
    engine::SDLEventPump::handleEvent(event);
}

int stepFrames(int frames, float delta)
{
    return engine::CCDirectorCaller::stepFrames(frames, delta);
}

testing::AssertionResult frameUntil(const std::function<bool()>& done, const std::string& awaited,
                                    const std::function<std::string()>& seen, double seconds)
{
    return waitUntil(
        done, awaited,
        [] {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        seen, seconds);
}

void showForOneFrame(engine::Scene* scene, const std::function<void()>& inspect)
{
    // A test may have changed GL behind the renderer's back.
    engine::GL::invalidateStateCache();
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    engine::EventListenerCustom* listener = dispatcher->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&inspect](engine::EventCustom*) { inspect(); });
    director->pushScene(scene);
    stepFrames(1);
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(director->getRunningScene(), scene);
    director->popScene();
    stepFrames(1);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void makeSharedProgramStates(std::initializer_list<const char*> programNames)
{
    engine::GLProgramCache::getInstance();
    for (const char* name : programNames)
        engine::GLProgramState::getOrCreateWithGLProgramName(name);
}

void GLTestFixture::SetUp()
{
    (void)glFixtureEnvironment;
    ASSERT_NE(glView(), nullptr) << "no headless view";
    ASSERT_EQ(engine::Director::getInstance()->getOpenGLView(), glView());
    glFixtureEAGLView->makeCurrent();
}

void GLTestFixture::TearDown()
{
    if (!glFixtureView)
        return;
    glFixtureView->setFrameSize(kGLViewWidth, kGLViewHeight);
    glFixtureView->setDesignResolutionSize(kGLViewWidth, kGLViewHeight, engine::ResolutionPolicy::ExactFit);
    engine::PlatformApplication* application = engine::PlatformApplication::sharedApplication();
    application->setDelegate(nullptr);
    application->enterForeground();
    application->becomeActive();
    engine::CCDirectorCaller* caller = engine::CCDirectorCaller::sharedDirectorCaller();
    caller->setInterval(1);
    caller->startMainLoop();
}

engine::Director* GLTestFixture::director() const
{
    return engine::Director::getInstance();
}

} // namespace test
