// AppController: the platform side of the application shell. It opens the game's view (an SDL
// window, or the headless surface), puts it under the root view controller, hands it to the
// director, starts the engine-side application and the ad-attribution side of the analytics
// client, and carries every lifecycle notification of the platform application to the
// director, the application and the badge. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "platform/linux/PlatformApplication.h"

namespace engine {
class CCEAGLView;
class RootViewController;
} // namespace engine

class AppController : public engine::PlatformApplicationDelegate {
public:
    static constexpr const char* kAdTrackingChannel = "AppStore";

    // `adTrackingAppId` is the build's configured ad-attribution identifier ("" when the build
    // has none: it is then reported as absent); `gameAnalyticsAppKey` the game-analytics
    // application key the root view controller starts the analytics client with.
    explicit AppController(std::string adTrackingAppId, std::string gameAnalyticsAppKey = std::string());
    ~AppController() override;

    // The launch sequence over a screen of `screenBounds` points. False only when no view could
    // be opened; nothing the scripts do makes it fail.
    bool didFinishLaunching(const engine::Rect& screenBounds);

    // The view the game is shown in (not owned); null before launch.
    engine::CCEAGLView* window() const { return _window; }
    // The controller whose view the game's view is; null before launch.
    engine::RootViewController* viewController() const { return _viewController.get(); }

    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override {}
    void applicationDidReceiveMemoryWarning() override {}

    void didReceiveLocalNotification();
    // The older open-URL callback passes a URL that may be null.
    bool openURL(const char* url);
    // A user activity hands over its web page URL, which may be empty.
    bool continueUserActivity(const std::string& webpageURL);

private:
    std::string _adTrackingAppId;
    std::string _gameAnalyticsAppKey;
    engine::RefPtr<engine::CCEAGLView> _window;
    std::unique_ptr<engine::RootViewController> _viewController;
};
