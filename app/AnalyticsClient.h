// AnalyticsClient: the shell's analytics service client, in place of the closed analytics and
// ad-attribution package of a phone build. Each session start and each event is appended as one
// JSON line ("side", "event", the event's own fields, then "time" in milliseconds since
// the epoch) to "analytics.jsonl" in the writable path, where a collector of the game's own can
// pick it up. Two sides, as the package had them: the game-analytics side (accounts, charges,
// rewards, purchases, missions) and the ad-attribution side (roles, logins, registrations,
// payments, deep links). Main thread only.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

class AnalyticsClient {
public:
    // A text that may be absent (the platform's nil); an absent one is written as null.
    using Text = std::optional<std::string>;

    static constexpr const char* kFileName = "analytics.jsonl";

    static AnalyticsClient* getInstance();
    static void destroyInstance();

    // The file the lines go to: the writable path at the time of the call plus kFileName.
    std::string filePath() const;

    // ---- [Game-analytics side] ------------------------------------------------------------------
    void startGameAnalytics(const Text& appKey, const Text& channel);
    void setAccount(const Text& accountId, int accountType, int level, const Text& gameServer);
    void onChargeRequest(const Text& orderId, const Text& iapId, double currencyAmount,
                         const Text& currencyType, double virtualCurrencyAmount, const Text& paymentType);
    void onChargeSuccess(const Text& orderId);
    void onReward(double virtualCurrencyAmount, const Text& reason);
    void onPurchase(const Text& item, int number, double priceInVirtualCurrency);
    void onMissionBegin(const Text& missionId);
    void onMissionCompleted(const Text& missionId);
    void onMissionFailed(const Text& missionId, const Text& cause);

    // ---- [Ad-attribution side] ------------------------------------------------------------------
    void startAdTracking(const Text& appId, const Text& channel);
    void onCreateRole(const Text& name);
    void onLogin(const Text& accountId);
    void onRegister(const Text& accountId);
    void onPay(const Text& accountId, const Text& orderId, int amount, const Text& currencyType,
               const Text& payType);
    void onReceiveDeepLink(const Text& url);

private:
    AnalyticsClient() = default;

    struct Field {
        Field(const char* n, const Text& t) : name(n), text(t) {}
        Field(const char* n, double v) : name(n), isNumber(true), number(v) {}
        Field(const char* n, int v) : name(n), isNumber(true), isInteger(true), number(v) {}
        const char* name;
        Text text;
        bool isNumber = false;
        bool isInteger = false;
        double number = 0;
    };
    void append(const char* side, const char* event, std::initializer_list<Field> fields);
};

} // namespace engine
