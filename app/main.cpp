// engine-play: the program. It opens the game's window (or, with --headless or without a
// display, the headless view on SDL's offscreen driver), launches the engine and the game's
// scripts from the game folder, and runs until the window closes, a number of frames is drawn or
// the game ends the director (popping its last scene, or cc.director.end()); the last two, like a
// closed window, end it with status 0.
//
//   engine-play [game-folder] [--headless] [--frames N] [--screenshot FILE]
//               [--touch X,Y@FRAME]... [--key NAME@FRAME]... [--background-at FRAME]
//
// The game folder (the sample game when none is given) stands for the phone's application bundle:
// relative search paths and names resolve inside it, so "main.js" is read from it (and the start-up
// scripts "script/jsb_prepare.js" and "script/jsb_boot.js" where the game has its own copies; the
// engine's lie beside the program, in script/) and a game may add "res" as a search path;
// absolute ones name places on disk. What the game saves goes to a folder of its own, named after
// the game folder, in the program's data folder ($XDG_DATA_HOME/engine-play/<game>/, else
// ~/.local/share/engine-play/<game>/).
// --screenshot writes the last frame to a PNG file. The remaining options drive the game the way
// a player and the platform would, for tests: --touch taps the view at X,Y (points, origin top
// left) once FRAME frames are drawn; --key presses and releases a key (left, right, up, down,
// enter, space, escape, a-z) then; --background-at sends the application to the background then
// and brings it back half a second (30 display refreshes) later.
//
// Sections: [OPTIONS] [SCREENSHOT] [KEYBOARD] [DRIVER] [MAIN]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Allocator.h"
#include "AppController.h"
#include "AppDelegate.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/FrameLoop.h"
#include "platform/Image.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/FileUtilsLinux.h"
#include "platform/linux/PlatformApplication.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"

#ifndef ENGINE_PLAY_VERSION
#define ENGINE_PLAY_VERSION ""
#endif
#ifndef ENGINE_PLAY_DEFAULT_GAME
#define ENGINE_PLAY_DEFAULT_GAME ""
#endif
#ifndef ENGINE_PLAY_AD_TRACKING_APP_ID
#define ENGINE_PLAY_AD_TRACKING_APP_ID ""
#endif

namespace {

// ---- [OPTIONS] ----------------------------------------------------------------------------------

// The main screen the game is shown on, in points.
constexpr float kPlayScreenWidth = 800.0f;
constexpr float kPlayScreenHeight = 600.0f;
// How long --background-at keeps the application in the background, in display refreshes.
constexpr long kPlayBackgroundTicks = 30;

struct PlayTouch {
    float x = 0.0f;
    float y = 0.0f;
    long frame = 0;
};

struct PlayKey {
    int code = 0;
    long frame = 0;
};

struct PlayOptions {
    std::string gameFolder;
    bool headless = false;
    // 0: run until the window is closed.
    long frames = 0;
    std::string screenshot;
    std::vector<PlayTouch> touches;
    std::vector<PlayKey> keys;
    long backgroundAt = 0;
    // MiB; 0: the script runtime's default.
    long scriptMemory = 0;
};

void playUsage()
{
    std::fprintf(stderr,
                 "usage: engine-play [game-folder] [--headless] [--frames N] [--screenshot FILE]\n"
                 "                   [--touch X,Y@FRAME]... [--key NAME@FRAME]... [--background-at FRAME]\n"
                 "                   [--script-memory MIB]\n");
}

bool playParseWhole(const char* begin, const char* end, long& out)
{
    auto parsed = std::from_chars(begin, end, out);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

bool playParseNumber(const char* begin, const char* end, float& out)
{
    // from_chars for floats ignores the process locale.
    auto parsed = std::from_chars(begin, end, out);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The key codes the game's scripts receive (EventKeyboard::KeyCode's named codes).
int playKeyCodeForName(const std::string& name)
{
    using Key = engine::EventKeyboard::KeyCode;
    static const struct {
        const char* name;
        Key code;
    } kNamed[] = {{"left", Key::KEY_DPAD_LEFT}, {"right", Key::KEY_DPAD_RIGHT}, {"up", Key::KEY_DPAD_UP},
                  {"down", Key::KEY_DPAD_DOWN}, {"enter", Key::KEY_ENTER},      {"escape", Key::KEY_ESCAPE},
                  {"space", Key::KEY_SPACE},    {"tab", Key::KEY_TAB},          {"delete", Key::KEY_DELETE}};
    for (const auto& named : kNamed) {
        if (name == named.name)
            return static_cast<int>(named.code);
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<int>(Key::KEY_A) + (name[0] - 'a');
    return 0;
}

// The folder of the running program, without a trailing '/' (empty when it cannot be read).
std::string playProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

// "A@FRAME": splits at the last '@' and reads the frame.
bool playSplitAtFrame(const std::string& text, std::string& head, long& frame)
{
    const size_t at = text.rfind('@');
    if (at == std::string::npos)
        return false;
    head = text.substr(0, at);
    return playParseWhole(text.data() + at + 1, text.data() + text.size(), frame) && frame >= 0;
}

bool playParseOptions(int argc, char** argv, PlayOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            options.headless = true;
        } else if ((arg == "--frames" || arg == "--background-at" || arg == "--script-memory") && hasValue) {
            const std::string text = argv[++i];
            long value = 0;
            if (!playParseWhole(text.data(), text.data() + text.size(), value) || value <= 0) {
                std::fprintf(stderr, "engine-play: %s needs a positive whole number, not \"%s\"\n",
                             arg.c_str(), text.c_str());
                return false;
            }
            (arg == "--frames"          ? options.frames
             : arg == "--script-memory" ? options.scriptMemory
                                        : options.backgroundAt) = value;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--touch" && hasValue) {
            const std::string text = argv[++i];
            std::string point;
            PlayTouch touch;
            const bool split = playSplitAtFrame(text, point, touch.frame);
            const size_t comma = point.find(',');
            if (!split || comma == std::string::npos ||
                !playParseNumber(point.data(), point.data() + comma, touch.x) ||
                !playParseNumber(point.data() + comma + 1, point.data() + point.size(), touch.y)) {
                std::fprintf(stderr, "engine-play: --touch needs X,Y@FRAME, not \"%s\"\n", text.c_str());
                return false;
            }
            options.touches.push_back(touch);
        } else if (arg == "--key" && hasValue) {
            const std::string text = argv[++i];
            std::string name;
            PlayKey key;
            if (!playSplitAtFrame(text, name, key.frame) || (key.code = playKeyCodeForName(name)) == 0) {
                std::fprintf(stderr, "engine-play: --key needs NAME@FRAME with a known key, not \"%s\"\n",
                             text.c_str());
                return false;
            }
            options.keys.push_back(key);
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

// Reads the back buffer of the current frame, before it is presented, and writes it as an 8-bit
// RGB PNG. GL's row 0 is the bottom of the surface; the file is written top-down.
bool playSaveScreenshot(const std::string& path, engine::CCEAGLView* view)
{
    const int width = static_cast<int>(view->surfaceSize().width);
    const int height = static_cast<int>(view->surfaceSize().height);
    if (width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> rgba(rowBytes * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ENGINE_FAIL_IF(glGetError() != GL_NO_ERROR, false, "engine-play: could not read the frame back");
    std::vector<unsigned char> topDown(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(topDown.data() + static_cast<size_t>(y) * rowBytes,
                    rgba.data() + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes);
    engine::Image image;
    const bool ok =
        image.initWithRawData(topDown.data(), static_cast<ssize_t>(topDown.size()), width, height, 8) &&
        image.saveToPath(path, true);
    if (!ok)
        engine::log("engine-play: could not write the PNG %s", path.c_str());
    return ok;
}

// Runs `onFrame` at the end of every drawn frame, after everything else the frame draws, while
// the frame is still in the back buffer. Installed as the director's notification node, which is
// drawn on every frame: the director's after-draw event is not, since a scene transition switches
// event dispatch off while it runs, and the frames of a transition would go uncounted.
class PlayFrameEnd : public engine::Node {
public:
    static PlayFrameEnd* create(std::function<void()> onFrame)
    {
        auto* node = new (std::nothrow) PlayFrameEnd();
        if (node)
            node->_onFrame = std::move(onFrame);
        return engine::autoreleaseOrDelete(node, node && node->init());
    }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override
    {
        if (!renderer)
            return;
        // Queued behind every command of the frame, whatever global z-order they have.
        _command.init(std::numeric_limits<float>::max(), transform, flags);
        _command.func = _onFrame;
        renderer->addCommand(&_command);
    }

private:
    std::function<void()> _onFrame;
    engine::CustomCommand _command;
};

// ---- [KEYBOARD] ---------------------------------------------------------------------------------

void playDispatchKey(int code, bool pressed)
{
    engine::EventKeyboard event(static_cast<engine::EventKeyboard::KeyCode>(code), pressed);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

int playKeyCodeForSDL(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT:
        return playKeyCodeForName("left");
    case SDLK_RIGHT:
        return playKeyCodeForName("right");
    case SDLK_UP:
        return playKeyCodeForName("up");
    case SDLK_DOWN:
        return playKeyCodeForName("down");
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return playKeyCodeForName("enter");
    case SDLK_ESCAPE:
        return playKeyCodeForName("escape");
    case SDLK_SPACE:
        return playKeyCodeForName("space");
    case SDLK_TAB:
        return playKeyCodeForName("tab");
    case SDLK_DELETE:
        return playKeyCodeForName("delete");
    default:
        if (key >= SDLK_a && key <= SDLK_z)
            return static_cast<int>(key - SDLK_a) + 'A';
        return 0;
    }
}

// The platform's event pump knows no hardware keys (a phone has none); a desktop does, so the
// program hands them to the game's keyboard listeners. Auto-repeats are not new presses.
int playKeyWatch(void*, SDL_Event* event)
{
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 0;
    if (event->key.repeat)
        return 0;
    const int code = playKeyCodeForSDL(event->key.keysym.sym);
    if (code != 0)
        playDispatchKey(code, event->type == SDL_KEYDOWN);
    return 0;
}

// ---- [DRIVER] -----------------------------------------------------------------------------------

// Plays the options' touches, keys and background visit on a display link of its own, so that
// they happen between frames and go on while the director draws nothing (in the background).
class PlayDriver {
public:
    PlayDriver(const PlayOptions& options, AppController& controller, const long& framesDrawn)
        : _options(options), _controller(controller), _framesDrawn(framesDrawn)
    {
    }

    bool hasWork() const
    {
        return !_options.touches.empty() || !_options.keys.empty() || _options.backgroundAt > 0;
    }

    void start()
    {
        _link = engine::DisplayLink::create([this](engine::DisplayLink*) { tick(); });
        _link->addToRunLoop();
    }

    void stop()
    {
        if (_link)
            _link->invalidate();
        _link.reset();
    }

private:
    void tick()
    {
        const long frame = _framesDrawn;
        engine::CCEAGLView* view = _controller.window();
        for (size_t i = 0; i < _options.touches.size(); ++i) {
            const PlayTouch& touch = _options.touches[i];
            engine::PlatformTouch platformTouch;
            platformTouch.id = static_cast<int32_t>(1000 + i);
            platformTouch.locationInView = engine::Vec2(touch.x, touch.y);
            // Down once the frame is drawn, up two frames later: a tap the menu sees whole.
            if (frame >= touch.frame && _touchState.size() <= i) {
                _touchState.push_back(frame);
                engine::log("engine-play: touch down at %g,%g", static_cast<double>(touch.x),
                            static_cast<double>(touch.y));
                view->touchesBegan({platformTouch});
            } else if (_touchState.size() > i && _touchState[i] >= 0 && frame >= _touchState[i] + 2) {
                _touchState[i] = -1;
                view->touchesEnded({platformTouch});
            }
        }
        for (size_t i = 0; i < _options.keys.size(); ++i) {
            if (_keysDone.size() <= i && frame >= _options.keys[i].frame) {
                _keysDone.push_back(true);
                engine::log("engine-play: key %d", _options.keys[i].code);
                playDispatchKey(_options.keys[i].code, true);
                playDispatchKey(_options.keys[i].code, false);
            }
        }
        engine::PlatformApplication* platform = engine::PlatformApplication::sharedApplication();
        if (_options.backgroundAt > 0 && _backgroundTicks < 0 && frame >= _options.backgroundAt) {
            engine::log("engine-play: entering the background");
            _backgroundTicks = 0;
            platform->enterBackground();
        } else if (_backgroundTicks >= 0 && _backgroundTicks < kPlayBackgroundTicks &&
                   ++_backgroundTicks == kPlayBackgroundTicks) {
            engine::log("engine-play: returning to the foreground");
            platform->enterForeground();
            platform->becomeActive();
        }
    }

    const PlayOptions& _options;
    AppController& _controller;
    const long& _framesDrawn;
    std::shared_ptr<engine::DisplayLink> _link;
    // Per touch: the frame it went down at, -1 once it is up.
    std::vector<long> _touchState;
    std::vector<bool> _keysDone;
    long _backgroundTicks = -1;
};

bool playIsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// ---- [MAIN] -------------------------------------------------------------------------------------

// The one engine-side application of the program, made before main as the shell expects.
static AppDelegate s_appDelegate;

int main(int argc, char** argv)
{
    // First: it may start the program again, and its settings are for everything that follows.
    engine::setUpAllocator(argv);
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

    if (options.gameFolder.empty())
        options.gameFolder = ENGINE_PLAY_DEFAULT_GAME;
    char resolved[PATH_MAX];
    if (options.gameFolder.empty() || !playIsDirectory(options.gameFolder) ||
        !realpath(options.gameFolder.c_str(), resolved)) {
        std::fprintf(stderr, "engine-play: no game folder at \"%s\"\n", options.gameFolder.c_str());
        return 2;
    }
    options.gameFolder = resolved;

    engine::PlatformApplication* platform = engine::PlatformApplication::sharedApplication();
    platform->setInfoValue("CFBundleShortVersionString", ENGINE_PLAY_VERSION);
    // Before anything reads a file or asks for the writable path: the game folder is the bundle,
    // and each game keeps its data in a folder of its own.
    engine::FileUtilsLinux::setGame(platform->getInfoValue("CFBundleIdentifier"), options.gameFolder);
    // The engine's start-up scripts are installed beside the program, in script/.
    if (ScriptingCore* core = ScriptingCore::getInstance())
        core->setStartupScriptRoot(playProgramFolder());
    if (options.scriptMemory > 0) {
        // Held to the runtime's largest limit, which it says; a number past it would overflow here.
        constexpr long kPlayMostMiB = long(1) << 30;
        if (ScriptingCore* core = ScriptingCore::getInstance())
            core->setMemoryLimit(size_t(std::min(options.scriptMemory, kPlayMostMiB)) << 20);
    }
    AppController controller(ENGINE_PLAY_AD_TRACKING_APP_ID, ENGINE_PLAY_GAME_ANALYTICS_APP_KEY);
    platform->setDelegate(&controller);

    engine::Director* director = engine::Director::getInstance();
    long framesDrawn = 0;
    bool screenshotFailed = false;
    // Both hooks below see most frames; the director's frame number counts each frame once.
    long lastFrameSeen = -1;
    auto frameDrawn = [&]() {
        const long frame = static_cast<long>(director->getTotalFrames());
        if (frame == lastFrameSeen)
            return;
        lastFrameSeen = frame;
        ++framesDrawn;
        if (options.frames == 0 || framesDrawn != options.frames)
            return;
        if (!options.screenshot.empty() && !playSaveScreenshot(options.screenshot, controller.window()))
            screenshotFailed = true;
        platform->requestQuit();
    };
    PlayFrameEnd* frameEnd = nullptr;
    // Held by the program as well: a game may remove every listener
    // (cc.eventManager.removeAllListeners), this one with them, before the program removes it.
    engine::RefPtr<engine::EventListenerCustom> counter;
    auto dropCounter = [&]() {
        if (!counter)
            return;
        director->getEventDispatcher()->removeEventListener(counter);
        counter = nullptr;
    };
    auto countFrames = [&]() {
        frameEnd = PlayFrameEnd::create(frameDrawn);
        director->setNotificationNode(frameEnd);
        // Counts on when a game installs a notification node of its own (then without the frames
        // of its scene transitions).
        dropCounter();
        counter = director->getEventDispatcher()->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) { frameDrawn(); });
    };
    countFrames();
    // A script restart runs the same game again from its boot script, with the frames counted on.
    s_appDelegate.setRelaunchHook([&]() { countFrames(); });

    if (!controller.didFinishLaunching(engine::Rect(0, 0, kPlayScreenWidth, kPlayScreenHeight))) {
        std::fprintf(stderr, "engine-play: could not open the %s\n",
                     options.headless ? "headless view" : "window");
        dropCounter();
        if (director->getNotificationNode() == frameEnd)
            director->setNotificationNode(nullptr);
        platform->setDelegate(nullptr);
        return 1;
    }
    SDL_SetWindowTitle(controller.window()->getWindow(), "engine-play");
    engine::log("engine-play: %s video, %dx%d pixels, game %s", SDL_GetCurrentVideoDriver(),
                static_cast<int>(controller.window()->surfaceSize().width),
                static_cast<int>(controller.window()->surfaceSize().height), options.gameFolder.c_str());
    SDL_AddEventWatch(playKeyWatch, nullptr);

    PlayDriver driver(options, controller, framesDrawn);
    if (driver.hasWork())
        driver.start();

    // A director the game ended is gone at the end of that frame (it uninstalls its frame loop),
    // with its view and its display link: nothing would draw again, so the program quits as on a
    // closed window. Watched on a link of its own, which goes on when the director's has stopped.
    const engine::FrameLoop* const directorLoop = director;
    bool directorEnded = false;
    std::shared_ptr<engine::DisplayLink> directorWatch =
        engine::DisplayLink::create([&](engine::DisplayLink*) {
            if (directorEnded || engine::FrameLoop::installed() == directorLoop)
                return;
            directorEnded = true;
            engine::log("engine-play: the game ended the director after %ld frames; quitting", framesDrawn);
            platform->requestQuit();
        });
    if (directorWatch)
        directorWatch->addToRunLoop();

    platform->run();
    // A quit signal that found no script running is done with: the teardown's scripts run whole.
    ScriptingCore::dropStopRequest();

    if (directorWatch)
        directorWatch->invalidate();
    directorWatch.reset();
    // The watch runs between frames: a quit can come in the frame that ended the director too.
    directorEnded = directorEnded || engine::FrameLoop::installed() != directorLoop;
    driver.stop();
    s_appDelegate.setRelaunchHook(nullptr);
    SDL_DelEventWatch(playKeyWatch, nullptr);
    if (!directorEnded) {
        dropCounter();
        if (director->getNotificationNode() == frameEnd)
            director->setNotificationNode(nullptr);
        // Ending the director ends the GL view, which stops the display link and closes the window.
        director->end();
        director->mainLoop();
    }
    // An ended director released its listeners with its dispatcher; the program's hold remains.
    counter = nullptr;
    // The delegate's own teardown would run this only among the static destructors, after the
    // runtime's statics it still needs are gone; it runs here while everything is alive, and the
    // delegate's destructor then finds nothing left to destroy.
    engine::ScriptEngineManager::destroyInstance();
    // Both audio engines close their OpenAL devices, so that a device that writes a file (the wave
    // writer of --wav) finishes it.
    engine::experimental::AudioEngine::end();
    engine::simpleaudio::SimpleAudioEngine::end();
    platform->setDelegate(nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    SDL_Quit();

    if (options.frames > 0 && framesDrawn < options.frames && !directorEnded) {
        std::fprintf(stderr, "engine-play: stopped after %ld of %ld frames\n", framesDrawn, options.frames);
        return 1;
    }
    if (!options.screenshot.empty() && framesDrawn < options.frames) {
        std::fprintf(stderr, "engine-play: no screenshot: the director ended after %ld frames\n",
                     framesDrawn);
        return 1;
    }
    return screenshotFailed ? 1 : 0;
}
