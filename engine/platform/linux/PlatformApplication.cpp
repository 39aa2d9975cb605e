// engine::PlatformApplication and engine::DisplayLink: activity state and lifecycle
// notifications, the information dictionary, URL opening through xdg-open, and the main run loop
// that interleaves SDL input with display-link ticks.
//
// Sections: [SHARED] [LIFECYCLE] [INFO AND URLS] [RUN LOOP] [DISPLAY LINK]
#include "platform/linux/PlatformApplication.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "foundation/base/Log.h"
#include "platform/linux/SDLEventPump.h"

extern char** environ;

namespace engine {

// ---- [SHARED] -----------------------------------------------------------------------------------

namespace {
PlatformApplication* platformApplicationShared = nullptr;
int platformApplicationNextObserverToken = 1;
} // namespace

PlatformApplication* PlatformApplication::sharedApplication()
{
    if (!platformApplicationShared)
        platformApplicationShared = new PlatformApplication();
    return platformApplicationShared;
}

void PlatformApplication::destroyInstance()
{
    delete platformApplicationShared;
    platformApplicationShared = nullptr;
}

// ---- [LIFECYCLE] --------------------------------------------------------------------------------

int PlatformApplication::addObserver(ApplicationNotification name, std::function<void()> callback)
{
    const int token = platformApplicationNextObserverToken++;
    _observers.push_back(Observer{token, name, std::move(callback)});
    return token;
}

void PlatformApplication::removeObserver(int token)
{
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [token](const Observer& o) { return o.token == token; }),
                     _observers.end());
}

void PlatformApplication::post(ApplicationNotification name)
{
    // Callbacks may add or remove observers: walk a snapshot of the tokens and look each one up
    // again before calling it.
    std::vector<int> tokens;
    tokens.reserve(_observers.size());
    for (const Observer& observer : _observers)
        if (observer.name == name)
            tokens.push_back(observer.token);
    for (int token : tokens) {
        auto found = std::find_if(_observers.begin(), _observers.end(),
                                  [token](const Observer& o) { return o.token == token; });
        if (found == _observers.end())
            continue;
        std::function<void()> callback = found->callback;
        if (callback)
            callback();
    }
}

void PlatformApplication::setStateAndNotify(ApplicationState state,
                                            void (PlatformApplicationDelegate::*handler)(),
                                            ApplicationNotification name)
{
    _state = state;
    if (_delegate)
        (_delegate->*handler)();
    post(name);
}

void PlatformApplication::resignActive()
{
    if (_state != ApplicationState::Active)
        return;
    setStateAndNotify(ApplicationState::Inactive, &PlatformApplicationDelegate::applicationWillResignActive,
                      ApplicationNotification::WillResignActive);
}

void PlatformApplication::becomeActive()
{
    if (_state != ApplicationState::Inactive)
        return;
    setStateAndNotify(ApplicationState::Active, &PlatformApplicationDelegate::applicationDidBecomeActive,
                      ApplicationNotification::DidBecomeActive);
}

void PlatformApplication::enterBackground()
{
    resignActive();
    if (_state != ApplicationState::Inactive)
        return;
    setStateAndNotify(ApplicationState::Background,
                      &PlatformApplicationDelegate::applicationDidEnterBackground,
                      ApplicationNotification::DidEnterBackground);
}

void PlatformApplication::enterForeground()
{
    if (_state != ApplicationState::Background)
        return;
    setStateAndNotify(ApplicationState::Inactive,
                      &PlatformApplicationDelegate::applicationWillEnterForeground,
                      ApplicationNotification::WillEnterForeground);
}

void PlatformApplication::terminate()
{
    setStateAndNotify(_state, &PlatformApplicationDelegate::applicationWillTerminate,
                      ApplicationNotification::WillTerminate);
}

void PlatformApplication::receiveMemoryWarning()
{
    setStateAndNotify(_state, &PlatformApplicationDelegate::applicationDidReceiveMemoryWarning,
                      ApplicationNotification::DidReceiveMemoryWarning);
}

// ---- [INFO AND URLS] ----------------------------------------------------------------------------

void PlatformApplication::setInfoValue(const std::string& key, const std::string& value)
{
    _info[key] = value;
}

std::string PlatformApplication::getInfoValue(const std::string& key) const
{
    auto found = _info.find(key);
    return found == _info.end() ? std::string() : found->second;
}

namespace {

// Longer strings are not URLs anyone means to open.
constexpr size_t kPlatformMaxURLLength = 8192;

// The scheme of `url` in lower case, or "" when the string does not start with one.
std::string platformURLScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!alpha && !(i > 0 && other))
            return std::string();
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

} // namespace

bool PlatformApplication::isOpenableURL(const std::string& url)
{
    if (url.empty() || url.size() > kPlatformMaxURLLength)
        return false;
    // Spaces, control characters and raw non-ASCII bytes do not occur in a well-formed URL.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    const std::string scheme = platformURLScheme(url);
    const std::string rest = url.substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
    if (scheme == "mailto")
        return !rest.empty();
    return false;
}

bool PlatformApplication::openURL(const std::string& url)
{
    if (!isOpenableURL(url)) {
        // The URL itself is not logged: it may carry a query with secrets in it.
        const std::string scheme = platformURLScheme(url);
        if (scheme.empty())
            engine::log("openURL: refused a string that is not a URL");
        else
            engine::log("openURL: refused a URL with scheme \"%s\" (only http, https and mailto are opened)",
                        scheme.c_str());
        return false;
    }

    // The URL is one argument of its own: no shell ever sees it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    ENGINE_FAIL_IF(spawned != 0, false, "openURL: could not start xdg-open: %s", std::strerror(spawned));
    // The opener may live as long as the browser it starts; reap it off the main thread so that
    // it never lingers as a zombie. A std::thread can throw; without a reaper the child is left
    // to init, which is harmless.
    try {
        std::thread([pid]() {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception&) {
    }
    return true;
}

// ---- [RUN LOOP] ---------------------------------------------------------------------------------

void PlatformApplication::addDisplayLink(const std::shared_ptr<DisplayLink>& link)
{
    if (!link)
        return;
    if (std::find(_displayLinks.begin(), _displayLinks.end(), link) == _displayLinks.end())
        _displayLinks.push_back(link);
}

void PlatformApplication::removeDisplayLink(DisplayLink* link)
{
    // The entry itself stays until the next firing pass sweeps it, so that a link invalidated
    // from inside its own callback is not destroyed under it.
    if (link)
        link->_valid = false;
}

void PlatformApplication::fireDueLinks(std::chrono::steady_clock::time_point now)
{
    // Links added by a callback are in the vector already and wait for the next pass.
    const size_t count = _displayLinks.size();
    for (size_t i = 0; i < count && i < _displayLinks.size(); ++i) {
        std::shared_ptr<DisplayLink> link = _displayLinks[i];
        if (link->_valid)
            link->fireIfDue(now);
    }
    _displayLinks.erase(std::remove_if(_displayLinks.begin(), _displayLinks.end(),
                                       [](const std::shared_ptr<DisplayLink>& l) { return !l->_valid; }),
                        _displayLinks.end());
}

void PlatformApplication::runOnce()
{
    SDLEventPump::pumpEvents();
    fireDueLinks(std::chrono::steady_clock::now());
}

void PlatformApplication::run()
{
    using Clock = std::chrono::steady_clock;
    while (!_quitRequested) {
        const Clock::time_point now = Clock::now();
        // Without links the loop still wakes now and then to notice a quit request.
        Clock::time_point next = now + std::chrono::milliseconds(100);
        for (const std::shared_ptr<DisplayLink>& link : _displayLinks)
            if (link->_valid && link->_scheduled)
                next = std::min(next, link->_nextFire);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now);
        SDLEventPump::waitAndPumpEvents(static_cast<int>(std::max<long long>(0, wait.count())));
        if (_quitRequested)
            break;
        fireDueLinks(Clock::now());
    }
    _quitRequested = false;
}

// ---- [DISPLAY LINK] -----------------------------------------------------------------------------

std::shared_ptr<DisplayLink> DisplayLink::create(std::function<void(DisplayLink*)> callback)
{
    try {
        return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(callback)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void DisplayLink::setFrameInterval(int frameInterval)
{
    _frameInterval = frameInterval < 1 ? 1 : frameInterval;
}

std::chrono::steady_clock::duration DisplayLink::getPeriod() const
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(_frameInterval) / REFRESH_RATE));
}

void DisplayLink::addToRunLoop()
{
    if (!_valid)
        return;
    PlatformApplication* application = PlatformApplication::sharedApplication();
    if (!application)
        return;
    _nextFire = std::chrono::steady_clock::now() + getPeriod();
    _scheduled = true;
    application->addDisplayLink(shared_from_this());
}

void DisplayLink::invalidate()
{
    _valid = false;
    _scheduled = false;
    if (PlatformApplication* application = platformApplicationShared)
        application->removeDisplayLink(this);
}

void DisplayLink::fireIfDue(std::chrono::steady_clock::time_point now)
{
    if (!_scheduled || now < _nextFire)
        return;
    const auto period = getPeriod();
    // A late tick moves the schedule to the next period still ahead: no burst of catch-up ticks.
    while (_nextFire <= now)
        _nextFire += period;
    if (_callback)
        _callback(this);
}

} // namespace engine
