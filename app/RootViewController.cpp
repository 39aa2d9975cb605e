// RootViewController and jsbhelper: the command bridge of the application shell (see
// RootViewController.h).
//
// Sections: [CONTROLLER] [COMMANDS] [ANALYTICS] [NOTIFICATIONS] [SCRIPT BRIDGE] [HELPER]
#include "RootViewController.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "AnalyticsClient.h"
#include "IOSiAP.h"
#include "LocalNotifications.h"
#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/PlatformApplication.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_native_bridge.h"

namespace engine {

namespace {

// Held by the file and not by a controller, because the commands are static and can run with no
// RootViewController alive. Every "pay" reuses the same object; after destroyPurchaseObject the
// next "pay" makes a new one.
std::unique_ptr<IOSiAP> s_rootPurchaseObject;
// Empty until jsbhelper::setEvaluator fills it, and jsbhelper::eval checks for that before each
// call.
jsbhelper::Evaluator s_rootEvaluator;

using RootText = std::optional<std::string>;

// The result owns its text, so it stays valid once the command document is gone. An empty result
// is left to the caller: "pay" turns it into "", while the analytics calls pass it on as it is.
RootText rootField(const rapidjson::Value* command, const char* key)
{
    return shelljson::text(shelljson::member(command, key));
}

// A plain int has no value for "absent", so a command that depends on a key being there must test
// shelljson::member itself, as setNotify does for "repeat".
int rootInt(const rapidjson::Value* command, const char* key)
{
    return shelljson::intValue(shelljson::member(command, key));
}

// Folds three cases into "nothing": no key given, no application object yet, and an empty value.
// getChannel and "getExtra" both rely on this to answer nil to the script.
RootText rootInfoValue(const RootText& key)
{
    if (!key)
        return std::nullopt;
    PlatformApplication* application = PlatformApplication::sharedApplication();
    const std::string value = application ? application->getInfoValue(*key) : std::string();
    // The information dictionary answers "" for a key it does not hold.
    if (value.empty())
        return std::nullopt;
    return value;
}

// The step runs after the caller has returned, so it must capture by value. With no director or
// scheduler it is dropped without a log line.
void rootPostToMain(std::function<void()> step)
{
    Director* director = Director::getInstance();
    if (Scheduler* scheduler = director ? director->getScheduler() : nullptr)
        scheduler->performFunctionInMainThread(step);
}

} // namespace

// ---- [CONTROLLER] -------------------------------------------------------------------------------

RootViewController::RootViewController(const std::string& gameAnalyticsAppKey)
{
    Device::setKeepScreenOn(true);
    // getChannel is static and reads only the information dictionary, so it can be used before a
    // view is set.
    if (AnalyticsClient* analytics = AnalyticsClient::getInstance())
        analytics->startGameAnalytics(gameAnalyticsAppKey, getChannel());
    if (LocalNotifications* notifications = LocalNotifications::getInstance())
        notifications->startDelivery();
}

RootViewController::~RootViewController()
{
    // Releases the view before delivery is stopped; left to the member's own destructor, it would
    // be held until after this body.
    setView(nullptr);
    if (LocalNotifications* notifications = LocalNotifications::getInstance())
        notifications->stopDelivery();
}

void RootViewController::setView(CCEAGLView* view)
{
    // The RefPtr retains the new view and releases the old one; null just releases.
    _view = view;
}

void RootViewController::didRotateFromInterfaceOrientation(int)
{
    Director* director = Director::getInstance();
    GLView* glview = director ? director->getOpenGLView() : nullptr;
    // The cast is unchecked, so it relies on getEAGLView handing out a CCEAGLView. The size comes
    // from the director's view, not from _view, and a missing GL view ends in the same early
    // return as a missing EAGL view.
    auto* eaglview = glview ? static_cast<CCEAGLView*>(glview->getEAGLView()) : nullptr;
    if (!eaglview)
        return;
    if (Application* application = Application::getInstance())
        application->applicationScreenSizeChanged(eaglview->getWidth(), eaglview->getHeight());
}

std::optional<std::string> RootViewController::getChannel()
{
    return rootInfoValue(std::string("tavoChannel"));
}

IOSiAP* RootViewController::purchaseObject()
{
    // Borrowed pointer: it dangles once destroyPurchaseObject has run, so fetch it again instead
    // of storing it.
    return s_rootPurchaseObject.get();
}

void RootViewController::destroyPurchaseObject()
{
    s_rootPurchaseObject.reset();
}

void RootViewController::eval(const std::string& script)
{
    // The text is copied into the step because the caller's string may be gone by the time it
    // runs. The evaluator's success or failure does not come back to the caller.
    rootPostToMain([script] { jsbhelper::eval(script); });
}

// ---- [COMMANDS] ---------------------------------------------------------------------------------

std::optional<std::string> RootViewController::jsbHelper(const std::optional<std::string>& json)
{
    // Starts as JSON null and stays null when the text is missing or malformed, so the parse
    // result needs no check of its own.
    rapidjson::Document command;
    if (json)
        jsbhelper::JSONParse(*json, command);
    // Points into `command`, which therefore has to live until the reply has copied the value.
    const rapidjson::Value* act = shelljson::member(&command, "act");
    const std::string name =
        act && act->IsString() ? std::string(act->GetString(), act->GetStringLength()) : "";
    const bool named = act && act->IsString();
    AnalyticsClient* analytics = AnalyticsClient::getInstance();

    if (named && name == "exit") {
        // After the reply has gone back to the script. The script runtime is still alive here,
        // and its static teardown crashes under a live context, so the process ends without
        // running static destructors; everything the shell stores is on disk already.
        rootPostToMain([] {
            log("exit requested by the scripts");
            // _Exit does not flush stdio buffers, so the log line above could be lost without
            // this.
            std::fflush(nullptr);
            std::_Exit(0);
        });
    } else if (named && name == "login") {
    } else if (named && name == "setRoleData") {
        // Role data is the player's: its presence is logged, its values never are.
        int present = 0;
        // Counts keys and never reads their values: a command with just "roleId" and "zoneId" logs
        // 2 of 5.
        for (const char* key : {"roleId", "roleName", "roleLevel", "zoneId", "zoneName"})
            present += shelljson::member(&command, key) ? 1 : 0;
        log("setRoleData=(%d of 5 fields given; values are not logged)", present);
    } else if (named && name == "pay") {
        if (!s_rootPurchaseObject) {
            s_rootPurchaseObject.reset(new (std::nothrow) IOSiAP());
            // The callback is set once, before the first goBuy, so progress reports have a way
            // back to the scripts. A failed allocation leaves the pointer null, and both steps are
            // then skipped.
            if (s_rootPurchaseObject)
                s_rootPurchaseObject->setRootViewController(&RootViewController::eval);
        }
        if (s_rootPurchaseObject)
            s_rootPurchaseObject->goBuy(rootField(&command, "proid").value_or(""));
    } else if (named && name == "getChannel") {
        return getChannel();
    } else if (named && name == "setNotify") {
        // Returns nothing, so the reply is the same whether or not a notification was scheduled.
        setNotify(command);
    } else if (named && name == "getExtra") {
        const RootText value = rootInfoValue(rootField(&command, "key"));
        log("getExtra=%s", value ? value->c_str() : "(null)");
        return value;
    } else if (named && name == "REVLO_create") {
        if (analytics)
            analytics->onCreateRole(rootField(&command, "name"));
    } else if (named && name == "REVLO_login") {
        if (analytics)
            analytics->onLogin(rootField(&command, "binduid"));
    } else if (named && name == "REVLO_reg") {
        if (analytics)
            analytics->onRegister(rootField(&command, "binduid"));
    } else if (named && name == "REVLO_pay") {
        if (analytics)
            analytics->onPay(rootField(&command, "binduid"), rootField(&command, "orderid"),
                             rootInt(&command, "amount"), rootField(&command, "currencyType"),
                             rootField(&command, "payType"));
    }

    rapidjson::Document reply;
    reply.SetObject();
    reply.AddMember("res", "1", reply.GetAllocator());
    // A deep copy with the reply's own allocator, since the original belongs to `command`. The
    // value is echoed whatever its type: {"act":5} runs no command and gets {"res":"1","act":5}.
    if (act)
        reply.AddMember("act", rapidjson::Value(*act, reply.GetAllocator()), reply.GetAllocator());
    return jsbhelper::JSONStringify(reply);
}

// ---- [ANALYTICS] --------------------------------------------------------------------------------

std::string RootViewController::MOX(const std::optional<std::string>& json)
{
    rapidjson::Document command;
    if (json)
        jsbhelper::JSONParse(*json, command);
    const rapidjson::Value* act = shelljson::member(&command, "act");
    AnalyticsClient* analytics = AnalyticsClient::getInstance();
    // A bad command, a missing client and an unknown name all give the same answer, so scripts
    // cannot tell from it whether an event was forwarded.
    if (!act || !act->IsString() || !analytics)
        return "ok";
    const std::string name(act->GetString(), act->GetStringLength());
    if (name == "setAccount") {
        analytics->setAccount(rootField(&command, "uid"), 1, rootInt(&command, "lv"),
                              rootField(&command, "servername"));
    } else if (name == "onChargeRequest") {
        // The currency is fixed here; the command has no field to change it.
        analytics->onChargeRequest(rootField(&command, "orderid"), rootField(&command, "proname"),
                                   rootInt(&command, "money"), std::string("CNY"),
                                   rootInt(&command, "vmoney"), rootField(&command, "paytype"));
    } else if (name == "onChargeSuccess") {
        analytics->onChargeSuccess(rootField(&command, "orderid"));
    } else if (name == "onReward") {
        analytics->onReward(rootInt(&command, "vmoney"), rootField(&command, "reason"));
    } else if (name == "onPurchase") {
        analytics->onPurchase(rootField(&command, "proname"), rootInt(&command, "num"),
                              rootInt(&command, "sprice"));
    } else if (name == "missionBegin") {
        analytics->onMissionBegin(rootField(&command, "name"));
    } else if (name == "missionCompleted") {
        analytics->onMissionCompleted(rootField(&command, "name"));
    } else if (name == "missionFailed") {
        analytics->onMissionFailed(rootField(&command, "name"), rootField(&command, "why"));
    }
    return "ok";
}

// ---- [NOTIFICATIONS] ----------------------------------------------------------------------------

void RootViewController::setNotify(const rapidjson::Value& command)
{
    LocalNotification notification;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // fireDate is an absolute time in epoch seconds: at 1000 with a delay of 60 it is 1060. The
    // sum is made in 64 bits, so a large delay does not overflow.
    notification.fireDate = now + rootInt(&command, "delay");
    // Presence alone decides: "repeat": false also asks for the daily interval.
    notification.repeatInterval =
        shelljson::member(&command, "repeat") ? LocalNotifications::kRepeatDaily : 0;
    notification.alertBody = rootField(&command, "content").value_or("");
    if (shelljson::member(&command, "randCont")) {
        rapidjson::Document choices;
        jsbhelper::JSONParse(notification.alertBody, choices);
        // Malformed text leaves `choices` null and fails the array test. The emptiness test also
        // keeps the modulo below from dividing by zero.
        if (!choices.IsArray() || choices.Empty()) {
            // There is nothing to pick from: a notification whose body is the list's source
            // text would only puzzle the player.
            log("setNotify: \"randCont\" needs \"content\" to be a non-empty JSON list; nothing is "
                "scheduled");
            return;
        }
        std::random_device source;
        const uint32_t pick = static_cast<uint32_t>(source());
        // The remainder is always a valid index: a pick of 7 from 3 entries gives 7 % 3 = 1.
        const rapidjson::Value& chosen = choices[pick % choices.Size()];
        // Replaces the list's source text with the chosen entry, copied out before `choices` goes
        // out of scope.
        notification.alertBody = shelljson::text(&chosen).value_or("");
    }
    notification.timeZone = "default";
    notification.soundName = "default";
    // The label is Chinese for "open".
    notification.alertAction = "打开";
    notification.hasAction = false;
    // Adds to the default of a fresh object, so the number does not grow from one call to the
    // next.
    notification.applicationIconBadgeNumber += 1;
    if (LocalNotifications* notifications = LocalNotifications::getInstance())
        notifications->schedule(notification);
}

// ---- [SCRIPT BRIDGE] ----------------------------------------------------------------------------

namespace {

RootText rootBridgeText(const std::vector<JsbBridgeValue>& arguments, size_t index)
{
    // The bounds test must come first, as it guards the element access. A missing or non-string
    // argument then reaches jsbHelper and MOX as "no text".
    if (index >= arguments.size() || arguments[index].kind != JsbBridgeValue::Kind::String)
        return std::nullopt;
    return arguments[index].text;
}

} // namespace

void RootViewController::registerScriptBridge()
{
    // "@" marks an object result and "v" none, as in Objective-C type encodings. An absent reply
    // becomes nil, which "getChannel" and "getExtra" can produce.
    jsb_bridge_register_static_method("RootViewController", "jsbHelper:", "@", [](const auto& arguments) {
        const RootText reply = jsbHelper(rootBridgeText(arguments, 0));
        return reply ? JsbBridgeValue::string(*reply) : JsbBridgeValue::nil();
    });
    jsb_bridge_register_static_method("RootViewController", "MOX:", "@", [](const auto& arguments) {
        return JsbBridgeValue::string(MOX(rootBridgeText(arguments, 0)));
    });
    jsb_bridge_register_static_method("RootViewController", "eval:", "v", [](const auto& arguments) {
        // Inside this class `eval` is the queueing RootViewController::eval, not jsbhelper::eval,
        // so the text does not run inside the script call that passed it.
        if (RootText script = rootBridgeText(arguments, 0))
            eval(*script);
        return JsbBridgeValue::nil();
    });
    // The script core is looked up at each evaluation and not captured, which lets registration
    // come before the runtime starts.
    jsbhelper::setEvaluator([](const std::string& script) {
        return ScriptingCore::getInstance()->evalString(script.c_str()) != 0;
    });
}

// ---- [HELPER] -----------------------------------------------------------------------------------

bool jsbhelper::JSONParse(const std::string& text, rapidjson::Document& out)
{
    return shelljson::parse(text, out);
}

std::string jsbhelper::JSONStringify(const rapidjson::Value& value)
{
    return shelljson::stringify(value);
}

void jsbhelper::eval(const std::string& script)
{
    // Calling an empty std::function would throw, so this check has to stay ahead of the call.
    ENGINE_FAIL_IF(!s_rootEvaluator, , "jsbhelper: no script runtime to evaluate in; the text is dropped");
    s_rootEvaluator(script);
}

void jsbhelper::setEvaluator(Evaluator evaluator)
{
    // Replaces any earlier evaluator; an empty one puts jsbhelper::eval back to dropping its text.
    s_rootEvaluator = std::move(evaluator);
}

} // namespace engine
