// LocalNotifications: scheduled notifications in a JSON file of the writable path (see
// LocalNotifications.h).
#include "LocalNotifications.h"

#include <rapidjson/document.h>

#include <chrono>
#include <new>

#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

LocalNotifications* s_localNotifications = nullptr;
constexpr const char* kLocalNotificationsTimerKey = "LocalNotifications.deliver";
// More would only be a file that someone else grew: the store drops the rest on load.
constexpr size_t kLocalNotificationsMax = 1024;

int64_t localNotificationsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string localNotificationsString(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = shelljson::member(&object, key);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

} // namespace

LocalNotifications* LocalNotifications::getInstance()
{
    if (!s_localNotifications) {
        s_localNotifications = new (std::nothrow) LocalNotifications();
        if (s_localNotifications)
            s_localNotifications->load();
    }
    return s_localNotifications;
}

void LocalNotifications::destroyInstance()
{
    delete s_localNotifications;
    s_localNotifications = nullptr;
}

LocalNotifications::~LocalNotifications()
{
    stopDelivery();
}

std::string LocalNotifications::filePath() const
{
    FileUtils* files = FileUtils::getInstance();
    return (files ? files->getWritablePath() : std::string()) + kFileName;
}

void LocalNotifications::load()
{
    _scheduled.clear();
    rapidjson::Document doc;
    const std::string text = shelljson::stringify(doc);
    std::string reason;
    const std::string path = filePath();
    if (!shelljson::readFile(path, doc, &reason)) {
        if (reason != "missing")
            log("LocalNotifications: %s: ignored: %s", path.c_str(), reason.c_str());
        return;
    }
    const rapidjson::Value* list = shelljson::member(&doc, "notifications");
    ENGINE_FAIL_IF(!list || !list->IsArray(), , "LocalNotifications: %s: ignored: no \"notifications\" list",
                   path.c_str());
    for (const rapidjson::Value& item : list->GetArray()) {
        if (!item.IsObject() || _scheduled.size() >= kLocalNotificationsMax)
            continue;
        const rapidjson::Value* fire = shelljson::member(&item, "fireDate");
        if (!fire || !fire->IsInt64())
            continue;
        LocalNotification notification;
        notification.fireDate = fire->GetInt64();
        notification.repeatInterval = shelljson::intValue(shelljson::member(&item, "repeatInterval"));
        notification.alertBody = localNotificationsString(item, "alertBody");
        notification.alertAction = localNotificationsString(item, "alertAction");
        const rapidjson::Value* hasAction = shelljson::member(&item, "hasAction");
        notification.hasAction = !hasAction || !hasAction->IsBool() || hasAction->GetBool();
        notification.soundName = localNotificationsString(item, "soundName");
        notification.applicationIconBadgeNumber =
            shelljson::intValue(shelljson::member(&item, "applicationIconBadgeNumber"));
        notification.timeZone = localNotificationsString(item, "timeZone");
        _scheduled.push_back(notification);
    }
}

bool LocalNotifications::save()
{
    rapidjson::Document doc;
    doc.SetObject();
    auto& alloc = doc.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const LocalNotification& n : _scheduled) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("fireDate", rapidjson::Value(static_cast<int64_t>(n.fireDate)), alloc);
        item.AddMember("repeatInterval", n.repeatInterval, alloc);
        item.AddMember("alertBody", rapidjson::Value(n.alertBody.c_str(), alloc), alloc);
        item.AddMember("alertAction", rapidjson::Value(n.alertAction.c_str(), alloc), alloc);
        item.AddMember("hasAction", n.hasAction, alloc);
        item.AddMember("soundName", rapidjson::Value(n.soundName.c_str(), alloc), alloc);
        item.AddMember("applicationIconBadgeNumber", n.applicationIconBadgeNumber, alloc);
        item.AddMember("timeZone", rapidjson::Value(n.timeZone.c_str(), alloc), alloc);
        list.PushBack(item, alloc);
    }
    doc.AddMember("notifications", list, alloc);
    const std::string text = shelljson::stringify(doc);
    std::string reason;
    const std::string path = filePath();
    ENGINE_FAIL_IF(!writeFileAtomically(path, text.data(), text.size(), &reason), false,
                   "LocalNotifications: %s not saved: %s", path.c_str(), reason.c_str());
    return true;
}

bool LocalNotifications::schedule(const LocalNotification& notification)
{
    ENGINE_FAIL_IF(_scheduled.size() >= kLocalNotificationsMax, false,
                   "LocalNotifications: %zu notifications are scheduled already; this one is dropped",
                   _scheduled.size());
    _scheduled.push_back(notification);
    return save();
}

int LocalNotifications::deliverDue(int64_t now)
{
    std::vector<LocalNotification> due;
    std::vector<LocalNotification> kept;
    for (LocalNotification& n : _scheduled) {
        if (n.fireDate > now) {
            kept.push_back(n);
            continue;
        }
        due.push_back(n);
        if (n.repeatInterval == kRepeatDaily) {
            // A program that was not running for days delivers once, then keeps the daily time.
            const int64_t day = 24 * 60 * 60;
            LocalNotification next = n;
            next.fireDate += ((now - n.fireDate) / day + 1) * day;
            kept.push_back(next);
        }
    }
    if (due.empty())
        return 0;
    _scheduled = std::move(kept);
    save();
    // The receiver may schedule more; it sees the store as it is now.
    for (const LocalNotification& n : due) {
        if (_receiver)
            _receiver(n);
    }
    return static_cast<int>(due.size());
}

void LocalNotifications::startDelivery()
{
    Director* director = Director::getInstance();
    Scheduler* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler || _delivering)
        return;
    _delivering = true;
    scheduler->schedule([this](float) { deliverDue(localNotificationsNow()); }, this, 1.0f, false,
                        kLocalNotificationsTimerKey);
}

void LocalNotifications::stopDelivery()
{
    if (!_delivering)
        return;
    _delivering = false;
    Director* director = Director::getInstance();
    if (Scheduler* scheduler = director ? director->getScheduler() : nullptr)
        scheduler->unschedule(kLocalNotificationsTimerKey, this);
}

} // namespace engine
