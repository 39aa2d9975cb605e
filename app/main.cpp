// engine-play: the program. It opens the game's window (or, with --headless or without a
// display, the headless view on SDL's offscreen driver), brings the engine up the way the launch
// sequence does, runs a small native scene, and optionally stops after a number of frames and
// writes the last one to a PNG file.
//
//   engine-play [game-folder] [--headless] [--frames N] [--screenshot FILE]
//
// The game folder joins the front of the resource search path; until the script runtime exists
// nothing else is read from it.
//
// Sections: [OPTIONS] [SCREENSHOT] [NATIVE SCENE] [APPLICATION] [MAIN]
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Log.h"
#include "foundation/base/Types.h"
#include "foundation/director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/PlatformApplication.h"
#include "scene/Scene.h"

#ifndef ENGINE_PLAY_VERSION
#define ENGINE_PLAY_VERSION ""
#endif

namespace {

// ---- [OPTIONS] ----------------------------------------------------------------------------------

// The window the game is shown in, in points.
constexpr float kPlayWindowWidth = 800.0f;
constexpr float kPlayWindowHeight = 600.0f;
// What the native scene clears to.
const engine::Color4B kPlayBackground(0x10, 0x99, 0xbb, 0xff);

struct PlayOptions {
    std::string gameFolder;
    bool headless = false;
    // 0: run until the window is closed.
    long frames = 0;
    std::string screenshot;
};

void playUsage()
{
    std::fprintf(stderr, "usage: engine-play [game-folder] [--headless] [--frames N] [--screenshot FILE]\n");
}

bool playParseOptions(int argc, char** argv, PlayOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            const char* text = argv[++i];
            const char* end = text + std::strlen(text);
            auto parsed = std::from_chars(text, end, options.frames);
            if (parsed.ec != std::errc() || parsed.ptr != end || options.frames <= 0) {
                std::fprintf(stderr, "engine-play: --frames needs a positive whole number, not \"%s\"\n",
                             text);
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            return false;
        } else if (!arg.empty() && arg[0] != '-' && options.gameFolder.empty()) {
            options.gameFolder = arg;
        } else {
            std::fprintf(stderr, "engine-play: unexpected argument \"%s\"\n", arg.c_str());
            return false;
        }
    }
    // A screenshot is of the last frame, so there must be one.
    if (!options.screenshot.empty() && options.frames == 0)
        options.frames = 1;
    return true;
}

// ---- [SCREENSHOT] -------------------------------------------------------------------------------

// Writes `rgb` (rows top-down, 3 bytes a pixel) as an 8-bit RGB PNG.
bool playWritePNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        engine::log("engine-play: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<size_t>(y)] =
                const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3);
        // libpng reports failure by jumping back here; nothing with a destructor is live below.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            png_write_image(png, rows.data());
            png_write_end(png, nullptr);
            ok = true;
        }
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        engine::log("engine-play: could not write the PNG %s", path.c_str());
    return ok;
}

// Reads the back buffer of the current frame, before it is presented. GL's row 0 is the bottom
// of the surface; the file is written top-down.
bool playSaveScreenshot(const std::string& path, engine::CCEAGLView* view)
{
    const int width = static_cast<int>(view->surfaceSize().width);
    const int height = static_cast<int>(view->surfaceSize().height);
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        engine::log("engine-play: could not read the frame back");
        return false;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        unsigned char* to = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    return playWritePNG(path, width, height, rgb);
}

// ---- [NATIVE SCENE] -----------------------------------------------------------------------------

// The scene the program shows until the game's scripts can bring their own: a background colour,
// which the renderer clears every frame to as the director's clear colour. The default camera's
// depth brush leaves the colour as it is.
class PlayScene : public engine::Scene {
public:
    static PlayScene* create(const engine::Color4B& background)
    {
        auto* scene = new (std::nothrow) PlayScene();
        if (!scene || !scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->_background = background;
        scene->autorelease();
        return scene;
    }

    void onEnter() override
    {
        engine::Scene::onEnter();
        engine::Director::getInstance()->setClearColor(engine::Color4F(
            _background.r / 255.0f, _background.g / 255.0f, _background.b / 255.0f, _background.a / 255.0f));
    }

private:
    engine::Color4B _background;
};

// ---- [APPLICATION] ------------------------------------------------------------------------------

// The engine side of the program.
class PlayApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        engine::Director* director = engine::Director::getInstance();
        director->setAnimationInterval(1.0f / 60.0f);
        if (PlayScene* scene = PlayScene::create(kPlayBackground))
            director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override
    {
        engine::Director* director = engine::Director::getInstance();
        director->stopAnimation();
        director->getEventDispatcher()->dispatchCustomEvent("game_on_hide");
    }

    void applicationWillEnterForeground() override
    {
        engine::Director* director = engine::Director::getInstance();
        director->startAnimation();
        director->getEventDispatcher()->dispatchCustomEvent("game_on_show");
    }
};

// The platform side: carries the platform's lifecycle to the director and the application.
class PlayShell : public engine::PlatformApplicationDelegate {
public:
    void applicationWillResignActive() override { engine::Director::getInstance()->pause(); }
    void applicationDidBecomeActive() override { engine::Director::getInstance()->resume(); }
    void applicationDidEnterBackground() override
    {
        if (engine::Application* application = engine::Application::getInstance())
            application->applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override
    {
        if (engine::Application* application = engine::Application::getInstance())
            application->applicationWillEnterForeground();
    }
};

bool playIsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// ---- [MAIN] -------------------------------------------------------------------------------------

int main(int argc, char** argv)
{
    PlayOptions options;
    if (!playParseOptions(argc, argv, options)) {
        playUsage();
        return 2;
    }

    const char* display = std::getenv("DISPLAY");
    if (options.headless || !display || !*display) {
        options.headless = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else {
        setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 0);
    }

    if (!options.gameFolder.empty()) {
        if (!playIsDirectory(options.gameFolder)) {
            std::fprintf(stderr, "engine-play: no game folder at %s\n", options.gameFolder.c_str());
            return 2;
        }
        if (engine::FileUtils* files = engine::FileUtils::getInstance())
            files->addSearchPath(options.gameFolder, true);
    }

    static PlayApplication application;
    PlayShell shell;
    engine::PlatformApplication* platform = engine::PlatformApplication::sharedApplication();
    platform->setDelegate(&shell);
    platform->setInfoValue("CFBundleShortVersionString", ENGINE_PLAY_VERSION);

    // The launch configuration: RGBA8 colour, packed 24-bit depth and 8-bit stencil, no retained
    // back buffer, no multisampling, one touch at a time.
    engine::CCEAGLView* eaglview = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, kPlayWindowWidth, kPlayWindowHeight), engine::CCEAGLView::kEAGLColorFormatRGBA8,
        GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    if (!eaglview) {
        std::fprintf(stderr, "engine-play: could not open the %s\n",
                     options.headless ? "headless view" : "window");
        return 1;
    }
    eaglview->setMultipleTouchEnabled(false);
    SDL_SetWindowTitle(eaglview->getWindow(), "engine-play");
    engine::log("engine-play: %s video, %dx%d pixels", SDL_GetCurrentVideoDriver(),
                static_cast<int>(eaglview->surfaceSize().width),
                static_cast<int>(eaglview->surfaceSize().height));

    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLViewImpl::createWithEAGLView(eaglview));

    long framesDrawn = 0;
    bool screenshotFailed = false;
    engine::EventListenerCustom* counter = nullptr;
    if (options.frames > 0) {
        counter = director->getEventDispatcher()->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
                if (++framesDrawn != options.frames)
                    return;
                if (!options.screenshot.empty() && !playSaveScreenshot(options.screenshot, eaglview))
                    screenshotFailed = true;
                platform->requestQuit();
            });
    }

    application.run();
    platform->run();

    if (counter)
        director->getEventDispatcher()->removeEventListener(counter);
    // Ending the director ends the GL view, which stops the display link and closes the window.
    director->end();
    director->mainLoop();
    platform->setDelegate(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    SDL_Quit();

    if (options.frames > 0 && framesDrawn < options.frames) {
        std::fprintf(stderr, "engine-play: stopped after %ld of %ld frames\n", framesDrawn, options.frames);
        return 1;
    }
    return screenshotFailed ? 1 : 0;
}
