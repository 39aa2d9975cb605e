// AppController: the launch sequence and the lifecycle handlers of the platform application.
#include "AppController.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "AnalyticsClient.h"
#include "LocalNotifications.h"
#include "RootViewController.h"
#include "director/Director.h"
#include "platform/Application.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"

namespace {

void appLowerBadge()
{
    if (engine::LocalNotifications* notifications = engine::LocalNotifications::getInstance())
        notifications->setApplicationIconBadgeNumber(notifications->getApplicationIconBadgeNumber() - 1);
}

engine::AnalyticsClient::Text appOptionalText(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

AppController::AppController(std::string adTrackingAppId, std::string gameAnalyticsAppKey)
    : _adTrackingAppId(std::move(adTrackingAppId)), _gameAnalyticsAppKey(std::move(gameAnalyticsAppKey))
{
}

AppController::~AppController()
{
    if (_window) {
        if (engine::LocalNotifications* notifications = engine::LocalNotifications::getInstance())
            notifications->setReceiver(nullptr);
    }
    // The controller stops the delivery of local notifications and lets go of its view.
    _viewController.reset();
}

bool AppController::didFinishLaunching(const engine::Rect& screenBounds)
{
    // RGBA8 colour, packed 24-bit depth with 8-bit stencil, no retained back buffer, no shared
    // context, no multisampling.
    engine::CCEAGLView* view =
        engine::CCEAGLView::viewWithFrame(screenBounds, engine::CCEAGLView::kEAGLColorFormatRGBA8,
                                          GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    if (!view)
        return false;
    // One touch at a time reaches the engine.
    view->setMultipleTouchEnabled(false);
    _window = view;

    // The controller keeps the screen on, starts the game-analytics side of the analytics client
    // and the delivery of due local notifications, and holds the view.
    _viewController = std::make_unique<engine::RootViewController>(_gameAnalyticsAppKey);
    _viewController->setView(view);

    engine::Director::getInstance()->setOpenGLView(engine::GLViewImpl::createWithEAGLView(view));
    if (engine::Application* application = engine::Application::getInstance())
        application->run();

    if (engine::AnalyticsClient* analytics = engine::AnalyticsClient::getInstance())
        analytics->startAdTracking(appOptionalText(_adTrackingAppId), std::string(kAdTrackingChannel));

    if (engine::LocalNotifications* notifications = engine::LocalNotifications::getInstance())
        notifications->setReceiver(
            [this](const engine::LocalNotification&) { didReceiveLocalNotification(); });
    return true;
}

void AppController::applicationWillResignActive()
{
    engine::Director::getInstance()->pause();
    appLowerBadge();
}

void AppController::applicationDidBecomeActive()
{
    engine::Director::getInstance()->resume();
}

void AppController::applicationDidEnterBackground()
{
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationWillEnterForeground();
}

void AppController::didReceiveLocalNotification()
{
    appLowerBadge();
}

bool AppController::openURL(const char* url)
{
    if (url) {
        if (engine::AnalyticsClient* analytics = engine::AnalyticsClient::getInstance())
            analytics->onReceiveDeepLink(std::string(url));
    }
    return true;
}

bool AppController::continueUserActivity(const std::string& webpageURL)
{
    if (!webpageURL.empty()) {
        if (engine::AnalyticsClient* analytics = engine::AnalyticsClient::getInstance())
            analytics->onReceiveDeepLink(webpageURL);
    }
    return true;
}
