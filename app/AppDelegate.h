// AppDelegate: the game's engine-side application. Its launch handler brings up the script
// runtime with every binding module that this build has, runs the start-up scripts and hands the
// game the engine's events; its lifecycle handlers stop and restart frames, tell the game it is
// hidden or shown ("game_on_hide", "game_on_show") and pause or resume the simple audio engine.
// Exactly one lives in a program, made before main runs; main thread only.
#pragma once

#include <functional>
#include <utility>

#include "platform/Application.h"

namespace engine {
class GLView;
}

class AppDelegate : public engine::Application {
public:
    // The view the launch handler makes when the director has none, and its name.
    static constexpr const char* kViewName = "dwyn";
    static constexpr float kFallbackViewWidth = 640.0f;
    static constexpr float kFallbackViewHeight = 960.0f;
    static constexpr const char* kBootScript = "script/jsb_boot.js";
    static constexpr const char* kMainScript = "main.js";

    AppDelegate() = default;
    // Destroys the script-engine manager (and with it the script core) before the
    // application's own teardown.
    ~AppDelegate() override;

    // Run at the start of every launch after the first, before the scripts: a script restart
    // (__restartVM) lets go of every listener and the notification node, and the program puts
    // back what it had installed (its frame counting). The file utilities it makes anew take the
    // game folder as their bundle by themselves.
    void setRelaunchHook(std::function<void()> hook) { _relaunchHook = std::move(hook); }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

private:
    std::function<void()> _relaunchHook;
    bool _launched = false;
};
