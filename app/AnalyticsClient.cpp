// AnalyticsClient: one JSON line per event in the writable path (see AnalyticsClient.h).
#include "AnalyticsClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// Null until the first getInstance and again after destroyInstance. Nothing locks it, which the
// main-thread rule makes acceptable.
AnalyticsClient* s_analyticsClient = nullptr;
} // namespace

AnalyticsClient* AnalyticsClient::getInstance()
{
    if (!s_analyticsClient)
        s_analyticsClient = new AnalyticsClient();
    return s_analyticsClient;
}

// Deleting null does nothing, so a second call is harmless. Clearing the pointer lets the next
// getInstance build a new client; pointers handed out earlier are dead by then.
void AnalyticsClient::destroyInstance()
{
    delete s_analyticsClient;
    s_analyticsClient = nullptr;
}

// Without file utilities the bare file name remains, relative to the working directory. No
// separator is added between the two parts, so the writable path has to end with one.
std::string AnalyticsClient::filePath() const
{
    FileUtils* files = FileUtils::getInstance();
    return (files ? files->getWritablePath() : std::string()) + kFileName;
}

// The whole object is built in memory first, then the file is opened, extended and closed again
// for this one event. For example, onReward(5, "daily") gives
// {"side":"game","event":"onReward","virtualCurrencyAmount":5.0,"reason":"daily","time":...}. A
// failure is only logged: callers get no result and the event is not retried.
void AnalyticsClient::append(const char* side, const char* event, std::initializer_list<Field> fields)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("side");
    writer.String(side);
    writer.Key("event");
    writer.String(event);
    for (const Field& field : fields) {
        writer.Key(field.name);
        // The size is passed along, so a text with a zero byte inside is written whole.
        if (!field.isNumber && field.text)
            writer.String(field.text->c_str(), static_cast<rapidjson::SizeType>(field.text->size()));
        else if (!field.isNumber)
            writer.Null();
        else if (field.isInteger)
            writer.Int64(static_cast<int64_t>(field.number));
        else if (std::isfinite(field.number))
            writer.Double(field.number);
        else
            writer.Null();
    }
    writer.Key("time");
    writer.Int64(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count());
    writer.EndObject();

    const std::string path = filePath();
    // Append mode creates the file when it is missing and keeps the lines of earlier runs.
    FILE* file = std::fopen(path.c_str(), "ab");
    ENGINE_FAIL_IF(!file, , "AnalyticsClient: %s cannot be opened: %s", path.c_str(), std::strerror(errno));
    // One write per line, so that lines of two processes never interleave inside a line.
    std::string line(buffer.GetString(), buffer.GetSize());
    line += '\n';
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts as well. Testing it
    // first also closes the file after a short write.
    if (std::fclose(file) != 0 || !written)
        log("AnalyticsClient: %s could not be written", path.c_str());
}

// Both sides name their first event "sessionStart"; the "side" value is what tells the two apart.
void AnalyticsClient::startGameAnalytics(const Text& appKey, const Text& channel)
{
    append("game", "sessionStart", {{"appKey", appKey}, {"channel", channel}});
}

void AnalyticsClient::setAccount(const Text& accountId, int accountType, int level, const Text& gameServer)
{
    append("game", "setAccount",
           {{"accountId", accountId},
            {"accountType", accountType},
            {"level", level},
            {"gameServer", gameServer}});
}

void AnalyticsClient::onChargeRequest(const Text& orderId, const Text& iapId, double currencyAmount,
                                      const Text& currencyType, double virtualCurrencyAmount,
                                      const Text& paymentType)
{
    append("game", "onChargeRequest",
           {{"orderId", orderId},
            {"iapId", iapId},
            {"currencyAmount", currencyAmount},
            {"currencyType", currencyType},
            {"virtualCurrencyAmount", virtualCurrencyAmount},
            {"paymentType", paymentType}});
}

void AnalyticsClient::onChargeSuccess(const Text& orderId)
{
    append("game", "onChargeSuccess", {{"orderId", orderId}});
}

void AnalyticsClient::onReward(double virtualCurrencyAmount, const Text& reason)
{
    append("game", "onReward", {{"virtualCurrencyAmount", virtualCurrencyAmount}, {"reason", reason}});
}

// The last argument is stored under the shorter key "price".
void AnalyticsClient::onPurchase(const Text& item, int number, double priceInVirtualCurrency)
{
    append("game", "onPurchase", {{"item", item}, {"number", number}, {"price", priceInVirtualCurrency}});
}

void AnalyticsClient::onMissionBegin(const Text& missionId)
{
    append("game", "onMissionBegin", {{"missionId", missionId}});
}

void AnalyticsClient::onMissionCompleted(const Text& missionId)
{
    append("game", "onMissionCompleted", {{"missionId", missionId}});
}

void AnalyticsClient::onMissionFailed(const Text& missionId, const Text& cause)
{
    append("game", "onMissionFailed", {{"missionId", missionId}, {"cause", cause}});
}

void AnalyticsClient::startAdTracking(const Text& appId, const Text& channel)
{
    append("ad", "sessionStart", {{"appId", appId}, {"channel", channel}});
}

void AnalyticsClient::onCreateRole(const Text& name)
{
    append("ad", "onCreateRole", {{"name", name}});
}

void AnalyticsClient::onLogin(const Text& accountId)
{
    append("ad", "onLogin", {{"accountId", accountId}});
}

void AnalyticsClient::onRegister(const Text& accountId)
{
    append("ad", "onRegister", {{"accountId", accountId}});
}

// The amount is an int here and is written without a fraction, while onChargeRequest writes its
// amounts as doubles.
void AnalyticsClient::onPay(const Text& accountId, const Text& orderId, int amount, const Text& currencyType,
                            const Text& payType)
{
    append("ad", "onPay",
           {{"accountId", accountId},
            {"orderId", orderId},
            {"amount", amount},
            {"currencyType", currencyType},
            {"payType", payType}});
}

void AnalyticsClient::onReceiveDeepLink(const Text& url)
{
    append("ad", "onReceiveDeepLink", {{"url", url}});
}

} // namespace engine
