// RootViewController: the controller that holds the game's EAGL view and the scripts' bridge to
// the platform. Scripts call its class methods through the native-method bridge with one JSON
// text: `jsbHelper` dispatches the commands keyed by "act" (login, role data, payment, channel,
// local notifications, launch values, exit, ad attribution) and `MOX` forwards analytics events.
// In the other direction `eval` queues script text for the main thread, which the purchase flow
// uses to report its progress. `jsbhelper` holds the JSON and evaluation helpers.
//
// On this platform the controller is a plain object: the window, orientation and status bar it
// answers for are the SDL window's, and the information list is the program's information
// dictionary (PlatformApplication::getInfoValue). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "foundation/base/Ref.h"

namespace engine {

class CCEAGLView;
class IOSiAP;

class RootViewController {
public:
    static constexpr int kInterfaceOrientationMaskPortrait = 2;

    // Keeps the screen on and starts the game-analytics side of the analytics client with the
    // application key the build supplies and the channel. Also starts the delivery of due local
    // notifications, which lasts as long as the controller.
    explicit RootViewController(const std::string& gameAnalyticsAppKey);
    ~RootViewController();
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

    int supportedInterfaceOrientations() const { return kInterfaceOrientationMaskPortrait; }
    bool shouldAutorotate() const { return true; }
    bool prefersStatusBarHidden() const { return true; }
    // Tells the application the new pixel size of the director's EAGL view, when there is one.
    void didRotateFromInterfaceOrientation(int fromInterfaceOrientation);
    void didReceiveMemoryWarning() {}
    void viewDidUnload() {}

    // The controller's view (retained).
    void setView(CCEAGLView* view);
    CCEAGLView* getView() const { return _view; }

    // The information list's "tavoChannel", or nothing.
    static std::optional<std::string> getChannel();
    // Schedules the local notification a "setNotify" command describes.
    static void setNotify(const rapidjson::Value& command);

    // The command dispatcher: a JSON text in, the reply out ({"res":"1","act":...}, or for
    // "getChannel" and "getExtra" the bare value, nothing when absent). Text that is not a JSON
    // object (or no text) matches no command and gets {"res":"1"}.
    static std::optional<std::string> jsbHelper(const std::optional<std::string>& json);
    // The analytics forwarder; always "ok".
    static std::string MOX(const std::optional<std::string>& json);
    // Queues `script` for evaluation at the next scheduler update and returns at once.
    static void eval(const std::string& script);

    // The purchase object the first "pay" made, or null.
    static IOSiAP* purchaseObject();
    // Drops the purchase object, as the end of the program does.
    static void destroyPurchaseObject();

    // Enters "jsbHelper:", "MOX:" and "eval:" (class "RootViewController") into the native-method
    // bridge's registry and has jsbhelper evaluate in the script core. The application does this
    // at launch, before the script runtime starts; doing it again changes nothing.
    static void registerScriptBridge();

private:
    RefPtr<CCEAGLView> _view;
};

class jsbhelper {
public:
    // Evaluates script text in the script runtime's global; false when it could not.
    using Evaluator = std::function<bool(const std::string& script)>;

    // Parses `text` (size and depth checked); false leaves `out` null, as for malformed text.
    static bool JSONParse(const std::string& text, rapidjson::Document& out);
    // Compact JSON.
    static std::string JSONStringify(const rapidjson::Value& value);
    // Evaluates at once, on the calling thread, through the evaluator that
    // RootViewController::registerScriptBridge installed; without one the text is dropped with a
    // log line.
    static void eval(const std::string& script);
    static void setEvaluator(Evaluator evaluator);
};

} // namespace engine
