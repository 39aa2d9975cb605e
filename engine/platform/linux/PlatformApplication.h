// engine::PlatformApplication: the shared platform application object a phone system would
// provide, made of SDL and POSIX parts here. It keeps the activity state and announces the
// lifecycle transitions (raised from SDL window and application events by the event pump, or by
// tests) to its delegate and to observers; it holds the program's information dictionary, opens
// URLs with the desktop's opener, and runs the main run loop that fires display links between
// input events. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DisplayLink;

enum class ApplicationState : int32_t {
    Active = 0,
    Inactive = 1,
    Background = 2,
};

enum class ApplicationNotification : int32_t {
    DidBecomeActive,
    WillResignActive,
    DidEnterBackground,
    WillEnterForeground,
    WillTerminate,
    DidReceiveMemoryWarning,
};

// The application shell implements this to hear of lifecycle transitions; it is told before the
// observers are.
class PlatformApplicationDelegate {
public:
    virtual ~PlatformApplicationDelegate() = default;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveMemoryWarning() {}
};

class PlatformApplication {
public:
    static PlatformApplication* sharedApplication();
    // Drops the shared object with its observers, links and settings; tests use it to start
    // from a fresh application.
    static void destroyInstance();

    ApplicationState getApplicationState() const { return _state; }

    // Not owned; null detaches.
    void setDelegate(PlatformApplicationDelegate* delegate) { _delegate = delegate; }
    PlatformApplicationDelegate* getDelegate() const { return _delegate; }

    // Returns a token for removeObserver, unique in the process (a token of an application since
    // destroyed removes nothing). Observers may be added and removed while a notification is
    // being posted; an observer removed then is not called.
    int addObserver(ApplicationNotification name, std::function<void()> callback);
    void removeObserver(int token);

    // The lifecycle transitions. Each one that does not fit the current state is ignored (an
    // inactive application does not resign again), so that repeated or reordered window events
    // give the order a phone keeps: resign active, enter background, enter foreground, become
    // active.
    void resignActive();
    void becomeActive();
    // Resigns first when still active.
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();

    // The program's information dictionary ("CFBundleShortVersionString", ...). "" when unset.
    void setInfoValue(const std::string& key, const std::string& value);
    std::string getInfoValue(const std::string& key) const;

    // Hands the URL to xdg-open as one argument, without a shell. Only http, https and mailto
    // URLs are passed on; anything else, and URLs with spaces or control characters, are
    // refused with one log line. True when the opener was started.
    bool openURL(const std::string& url);
    // Whether openURL would pass `url` on.
    static bool isOpenableURL(const std::string& url);

    // ---- [Run loop] -----------------------------------------------------------------------------
    // Waits for input or the next due display link, handles the input through the SDL event
    // pump, fires the due links, and repeats until requestQuit. Returns at once when a quit was
    // already requested (the request is consumed).
    void run();
    // Handles pending input and fires the links that are due now; never waits.
    void runOnce();
    void requestQuit() { _quitRequested = true; }
    bool isQuitRequested() const { return _quitRequested; }

    // Links are added by DisplayLink::addToRunLoop and removed by DisplayLink::invalidate.
    void addDisplayLink(const std::shared_ptr<DisplayLink>& link);
    void removeDisplayLink(DisplayLink* link);
    size_t getDisplayLinkCount() const { return _displayLinks.size(); }

private:
    PlatformApplication() = default;

    void setStateAndNotify(ApplicationState state, void (PlatformApplicationDelegate::*handler)(),
                           ApplicationNotification name);
    void post(ApplicationNotification name);
    void fireDueLinks(std::chrono::steady_clock::time_point now);

    struct Observer {
        int token;
        ApplicationNotification name;
        std::function<void()> callback;
    };

    ApplicationState _state = ApplicationState::Active;
    PlatformApplicationDelegate* _delegate = nullptr;
    std::vector<Observer> _observers;
    std::map<std::string, std::string> _info;
    std::vector<std::shared_ptr<DisplayLink>> _displayLinks;
    bool _quitRequested = false;
};

// A timer that fires once every `frameInterval` display refreshes, on the main run loop. The run
// loop holds the link from addToRunLoop until invalidate.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    // The refresh rate the links are timed against: vsync does not pace frames on this platform
    // (neither headless nor in an X window), so the run loop keeps the display's rate itself.
    static constexpr double REFRESH_RATE = 60.0;

    static std::shared_ptr<DisplayLink> create(std::function<void(DisplayLink*)> callback);

    // Values below 1 are taken as 1.
    void setFrameInterval(int frameInterval);
    int getFrameInterval() const { return _frameInterval; }
    // Schedules the first tick one period from now.
    void addToRunLoop();
    // Removes the link from the run loop; it never fires again. Safe from inside its callback.
    void invalidate();
    bool isValid() const { return _valid; }

    std::chrono::steady_clock::duration getPeriod() const;
    std::chrono::steady_clock::time_point getNextFireTime() const { return _nextFire; }

private:
    friend class PlatformApplication;
    explicit DisplayLink(std::function<void(DisplayLink*)> callback) : _callback(std::move(callback)) {}

    // Fires when due and moves the next tick on by whole periods (late ticks are not caught up).
    void fireIfDue(std::chrono::steady_clock::time_point now);

    std::function<void(DisplayLink*)> _callback;
    int _frameInterval = 1;
    bool _valid = true;
    bool _scheduled = false;
    std::chrono::steady_clock::time_point _nextFire;
};

} // namespace engine
