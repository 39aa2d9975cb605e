// The root controller's command bridge as scripts reach it, through
// JavaScriptObjCBridge.callStaticMethod: every "act" of jsbHelper and MOX, malformed and
// incomplete commands, what goes to the analytics file and the notification store, and that
// role data never reaches the log.
#include <gtest/gtest.h>

#include <chrono>

#include "AnalyticsClient.h"
#include "IOSiAP.h"
#include "LocalNotifications.h"
#include "NetScriptSupport.h"
#include "RootViewController.h"
#include "platform/Device.h"
#include "platform/linux/PlatformApplication.h"

namespace {

// Drives the root controller from script text and checks what each command leaves behind. SetUp
// defines the script functions command and mox; a test evaluates an expression with value(), then
// compares the reply, the captured log, the last line of the analytics file, the notification
// store or the purchase object. The application's info values, the store and the purchase object
// are reached through static accessors, so they are not tied to one fixture object. Tests that
// count analytics lines start from zero, so nothing may write to that file before their first
// command.
class BridgeCommandTest : public netscript::NetScriptTest {
protected:
    void SetUp() override
    {
        // run(), value() and writable() are inherited, so the base part is set up before any of
        // them is used.
        NetScriptTest::SetUp();
        // command() turns a null reply into the text "null" so that it can be compared as a
        // string; mox() hands its reply on unchanged. Called without an argument, both still pass
        // undefined as a third argument, which is not the same call as leaving that argument out.
        run(R"(
            function command(text) {
                var bridge = new JavaScriptObjCBridge();
                var v = bridge.callStaticMethod("RootViewController", "jsbHelper:", text);
                return v === null ? "null" : v;
            }
            function mox(text) {
                return new JavaScriptObjCBridge().callStaticMethod("RootViewController", "MOX:", text);
            }
        )");
        // The application object is shared, so a channel or server set by one test would still be
        // there in the next. An empty value counts as unset: getChannel and getExtra answer null
        // for it.
        engine::PlatformApplication* application = engine::PlatformApplication::sharedApplication();
        application->setInfoValue("tavoChannel", "");
        application->setInfoValue("GameServer", "");
    }

    // The lines the analytics client appended in this test.
    std::vector<std::string> analyticsLines() const
    {
        // Only text closed by a newline counts as a line. "a\nb\n" gives "a" (start 0, end 1) and
        // "b" (start 2, end 3), then the search from 4 finds nothing; in "a\nb" the unfinished "b"
        // is left out.
        std::vector<std::string> lines;
        const std::string text = test::readFile(writable() + "/" + engine::AnalyticsClient::kFileName);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
};

TEST_F(BridgeCommandTest, RepliesNameTheActOrLeaveItOutWhenThereIsNone)
{
    // "res" is "1" in every row, even for an act nobody knows, so a reply does not tell whether
    // the command did anything. The act is echoed with its JSON type: 5 stays unquoted and an
    // array stays an array. Text that does not parse completely, or parses to something other than
    // an object, gives a reply without an act. The join row builds 199 nested brackets, since
    // joining 200 empty items puts 199 separators between them.
    const struct {
        const char* command;
        const char* reply;
    } cases[] = {
        {"command('{\"act\":\"login\",\"token\":\"t\"}')", "{\"res\":\"1\",\"act\":\"login\"}"},
        {"command('{\"act\":\"dance\"}')", "{\"res\":\"1\",\"act\":\"dance\"}"},
        {"command('{\"act\":5}')", "{\"res\":\"1\",\"act\":5}"},
        {"command('{\"act\":[\"login\"]}')", "{\"res\":\"1\",\"act\":[\"login\"]}"},
        {"command('{}')", "{\"res\":\"1\"}"},
        {"command('{not json')", "{\"res\":\"1\"}"},
        {"command('{\"act\":\"login\"} trailing')", "{\"res\":\"1\"}"},
        {"command('[1,2]')", "{\"res\":\"1\"}"},
        {"command(new Array(200).join('[') + new Array(200).join(']'))", "{\"res\":\"1\"}"},
        {"command(12)", "{\"res\":\"1\"}"},
        {"command()", "{\"res\":\"1\"}"},
        {"new JavaScriptObjCBridge().callStaticMethod('RootViewController', 'jsbHelper:')",
         "{\"res\":\"1\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.command), c.reply) << c.command;
}

TEST_F(BridgeCommandTest, ChannelAndExtraValuesComeBackBare)
{
    // Both values were emptied in SetUp, so this is the answer for a value that is not configured.
    EXPECT_EQ(value("command('{\"act\":\"getChannel\"}')"), "null");
    EXPECT_EQ(value("command('{\"act\":\"getExtra\",\"key\":\"GameServer\"}')"), "null");
    engine::PlatformApplication* application = engine::PlatformApplication::sharedApplication();
    // The quote inside the value shows that these two acts return the text as it is: neither
    // escaped nor wrapped in the {"res":...} reply of the other acts.
    application->setInfoValue("tavoChannel", "App\"Store");
    application->setInfoValue("GameServer", "s1.example");
    // Capturing begins after the two unset lookups above, so the "(null)" looked for below can
    // only come from the getExtra command that has no key.
    test::LogCapture capture;
    EXPECT_EQ(value("command('{\"act\":\"getChannel\"}')"), "App\"Store");
    EXPECT_EQ(value("command('{\"act\":\"getExtra\",\"key\":\"GameServer\"}')"), "s1.example");
    EXPECT_EQ(value("command('{\"act\":\"getExtra\"}')"), "null");
    const std::string log = capture.take();
    EXPECT_NE(log.find("getExtra=s1.example"), std::string::npos) << log;
    EXPECT_NE(log.find("getExtra=(null)"), std::string::npos) << log;
}

TEST_F(BridgeCommandTest, RoleDataIsNeverWrittenToTheLog)
{
    test::LogCapture capture;
    EXPECT_EQ(value("command(JSON.stringify({act: 'setRoleData', roleId: 'r-8812', roleName: 'Hidden Name', "
                    "roleLevel: 31, zoneId: 'z9', zoneName: 'North'}))"),
              "{\"res\":\"1\",\"act\":\"setRoleData\"}");
    const std::string log = capture.take();
    // The entry itself must be in the log; without this check the loop below would also pass if
    // nothing had been logged at all.
    EXPECT_NE(log.find("setRoleData="), std::string::npos) << log;
    // The whole captured text is searched, not just the setRoleData entry, so a value that slips
    // out through another log line during the command is found too. The level is sent as a number
    // and looked for as its digits.
    for (const char* secret : {"r-8812", "Hidden Name", "31", "z9", "North"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
}

TEST_F(BridgeCommandTest, AdAttributionActsReachTheAnalyticsFile)
{
    // The commands are script object literals, turned into JSON by the loop. The rows also fix the
    // conversions: the number 77 becomes the text "77", the text '12.9' is cut to the whole number
    // 12, and with no fields given the texts become null and the amount 0.
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"{act: 'REVLO_create', name: 'Mage'}", "\"event\":\"onCreateRole\",\"name\":\"Mage\""},
        {"{act: 'REVLO_login', binduid: 'u1'}", "\"event\":\"onLogin\",\"accountId\":\"u1\""},
        {"{act: 'REVLO_reg', binduid: 77}", "\"event\":\"onRegister\",\"accountId\":\"77\""},
        {"{act: 'REVLO_pay', binduid: 'u1', orderid: 'o-1', amount: '12.9', currencyType: 'CNY', payType: "
         "'iap'}",
         "\"event\":\"onPay\",\"accountId\":\"u1\",\"orderId\":\"o-1\",\"amount\":12,\"currencyType\":"
         "\"CNY\","
         "\"payType\":\"iap\""},
        {"{act: 'REVLO_pay'}", "\"event\":\"onPay\",\"accountId\":null,\"orderId\":null,\"amount\":0,"
                               "\"currencyType\":null,\"payType\":null"},
    };
    size_t expected = 0;
    for (const auto& c : cases) {
        // The parentheses make the braces an object expression; without them a script would read
        // them as a block. For the first row this evaluates ({act: 'REVLO_create', name:
        // 'Mage'}).act.
        const std::string act = value(std::string("(") + c.command + ").act");
        EXPECT_EQ(value(std::string("command(JSON.stringify(") + c.command + "))"),
                  "{\"res\":\"1\",\"act\":\"" + act + "\"}");
        const auto lines = analyticsLines();
        // Each command must append exactly one line: after the first row the size is 1, after the
        // second 2. The check has to stop the test on failure, because back() on an empty list is
        // undefined.
        ASSERT_EQ(lines.size(), ++expected) << c.command;
        EXPECT_NE(lines.back().find("{\"side\":\"ad\",\"event\""), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.line), std::string::npos) << lines.back() << "\n  wanted " << c.line;
    }
}

TEST_F(BridgeCommandTest, AnalyticsActsAreForwardedAndEveryAnswerIsOk)
{
    // Some fields are filled in by the native side: accountType 1 and currencyType "CNY" appear in
    // no command. Text levels become numbers ('12' gives 12), and money loses its fraction but is
    // still written as a decimal, so 6.8 becomes 6.0.
    const struct {
        const char* command;
        const char* line;
    } cases[] = {
        {"{act: 'setAccount', uid: 'u9', lv: '12', servername: 's1'}",
         "\"event\":\"setAccount\",\"accountId\":\"u9\",\"accountType\":1,\"level\":12,\"gameServer\":"
         "\"s1\""},
        {"{act: 'onChargeRequest', orderid: 'o2', proname: 'gem.60', money: 6.8, vmoney: 60, paytype: 'iap'}",
         "\"event\":\"onChargeRequest\",\"orderId\":\"o2\",\"iapId\":\"gem.60\",\"currencyAmount\":6.0,"
         "\"currencyType\":\"CNY\",\"virtualCurrencyAmount\":60.0,\"paymentType\":\"iap\""},
        {"{act: 'onChargeSuccess', orderid: 'o2'}", "\"event\":\"onChargeSuccess\",\"orderId\":\"o2\""},
        {"{act: 'onReward', vmoney: 5, reason: 'daily'}",
         "\"event\":\"onReward\",\"virtualCurrencyAmount\":5.0,\"reason\":\"daily\""},
        {"{act: 'onPurchase', proname: 'sword', num: 2, sprice: 30}",
         "\"event\":\"onPurchase\",\"item\":\"sword\",\"number\":2,\"price\":30.0"},
        {"{act: 'missionBegin', name: 'm1'}", "\"event\":\"onMissionBegin\",\"missionId\":\"m1\""},
        {"{act: 'missionCompleted', name: 'm1'}", "\"event\":\"onMissionCompleted\",\"missionId\":\"m1\""},
        {"{act: 'missionFailed', name: 'm2', why: 'timeout'}",
         "\"event\":\"onMissionFailed\",\"missionId\":\"m2\",\"cause\":\"timeout\""},
    };
    size_t expected = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(value(std::string("mox(JSON.stringify(") + c.command + "))"), "ok") << c.command;
        const auto lines = analyticsLines();
        ASSERT_EQ(lines.size(), ++expected) << c.command;
        // These acts are marked with the side "game", where the REVLO acts of command() are marked
        // "ad"; the marker tells the two kinds apart in the one file.
        EXPECT_NE(lines.back().find("{\"side\":\"game\",\"event\""), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.line), std::string::npos) << lines.back() << "\n  wanted " << c.line;
    }
    // "ok" is no proof that an event was written: an unknown act, text that is not JSON and a
    // missing argument get it too. The line count must stay at the eight events forwarded above.
    for (const char* other : {"mox('{\"act\":\"unknown\"}')", "mox('not json')", "mox()"})
        EXPECT_EQ(value(other), "ok") << other;
    EXPECT_EQ(analyticsLines().size(), expected);
}

TEST_F(BridgeCommandTest, SetNotifySchedulesIntoTheNotificationStore)
{
    // Read before the first command, so a fire date can never be earlier than now plus its delay.
    // The upper bound further down leaves a minute for a slow run.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_EQ(value("command(JSON.stringify({act: 'setNotify', delay: 3600, content: 'Energy is full'}))"),
              "{\"res\":\"1\",\"act\":\"setNotify\"}");
    // The delay may come as text: '60' counts as sixty seconds, as the delivery at now + 120 below
    // shows.
    run("command(JSON.stringify({act: 'setNotify', delay: '60', repeat: false, content: 'Daily'}))");
    // With randCont the content is itself a JSON list, and one of its entries becomes the body.
    // Which one is not fixed, so the test accepts either.
    run("command(JSON.stringify({act: 'setNotify', delay: 5, randCont: 1, content: '[\"a\",\"b\"]'}))");
    {
        test::LogCapture capture;
        run("command(JSON.stringify({act: 'setNotify', delay: 5, randCont: 1, content: 'not a list'}))");
        EXPECT_NE(capture.take().find("nothing is scheduled"), std::string::npos);
    }
    engine::LocalNotifications* store = engine::LocalNotifications::getInstance();
    // Four commands were sent, but the one whose content is no list only logs a message, so three
    // entries remain, in the order they were scheduled.
    ASSERT_EQ(store->scheduled().size(), 3u);
    // Despite the variable's name this entry fires once: 3600 is its delay, and its repeatInterval
    // is 0.
    const engine::LocalNotification& hourly = store->scheduled()[0];
    EXPECT_GE(hourly.fireDate, now + 3600);
    EXPECT_LE(hourly.fireDate, now + 3600 + 60);
    EXPECT_EQ(hourly.repeatInterval, 0);
    EXPECT_EQ(hourly.alertBody, "Energy is full");
    // The command gave only a delay and a content; the badge number, action, sound and time zone
    // checked here are defaults set on the native side.
    EXPECT_EQ(hourly.applicationIconBadgeNumber, 1);
    EXPECT_EQ(hourly.alertAction, "打开");
    EXPECT_FALSE(hourly.hasAction);
    EXPECT_EQ(hourly.soundName, "default");
    // "repeat" repeats daily whatever its value.
    EXPECT_EQ(store->scheduled()[1].repeatInterval, engine::LocalNotifications::kRepeatDaily);
    const std::string picked = store->scheduled()[2].alertBody;
    EXPECT_TRUE(picked == "a" || picked == "b") << picked;

    EXPECT_EQ(hourly.timeZone, "default");

    // The store is in the writable path and comes back after the program ends, each field as
    // it was scheduled.
    const std::vector<engine::LocalNotification> before = store->scheduled();
    // Destroying the store stands in for the end of the program, so the next getInstance() has to
    // load the entries again. The old store pointer and the reference hourly must not be used past
    // this point; before is a copy and stays valid.
    engine::LocalNotifications::destroyInstance();
    store = engine::LocalNotifications::getInstance();
    ASSERT_EQ(store->scheduled().size(), 3u);
    EXPECT_EQ(store->scheduled()[1].alertBody, "Daily");
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::LocalNotification& again = store->scheduled()[i];
        EXPECT_EQ(again.fireDate, before[i].fireDate);
        EXPECT_EQ(again.repeatInterval, before[i].repeatInterval);
        EXPECT_EQ(again.alertBody, before[i].alertBody);
        EXPECT_EQ(again.alertAction, before[i].alertAction);
        EXPECT_EQ(again.hasAction, before[i].hasAction);
        EXPECT_EQ(again.soundName, before[i].soundName);
        EXPECT_EQ(again.applicationIconBadgeNumber, before[i].applicationIconBadgeNumber);
        EXPECT_EQ(again.timeZone, before[i].timeZone);
    }

    // Due notifications go to the receiver; a daily one moves on a day, a one-shot one goes.
    std::vector<std::string> delivered;
    store->setReceiver([&](const engine::LocalNotification& n) { delivered.push_back(n.alertBody); });
    // At now + 120 the entries with delays 60 and 5 are due and the one with 3600 is not. Delivery
    // follows the scheduling order rather than the fire dates: "Daily" comes first although the
    // other was due earlier.
    EXPECT_EQ(store->deliverDue(now + 120), 2);
    EXPECT_EQ(delivered, (std::vector<std::string>{"Daily", picked}));
    ASSERT_EQ(store->scheduled().size(), 2u);
    // Only the 3600 second entry is due here, as the daily one has already moved to the next day.
    // Being a one-shot it leaves the store, and one entry remains.
    EXPECT_EQ(store->deliverDue(now + 7200), 1);
    EXPECT_EQ(delivered.back(), "Energy is full");
    ASSERT_EQ(store->scheduled().size(), 1u);
    EXPECT_EQ(store->scheduled()[0].alertBody, "Daily");
    const int64_t day = 24 * 60 * 60;
    // The next date is counted from the entry's own fire date, not from the moment of delivery, so
    // late deliveries do not shift the daily time.
    EXPECT_EQ(store->scheduled()[0].fireDate, before[1].fireDate + day);
    EXPECT_EQ(engine::LocalNotifications::getInstance()->deliverDue(now + 7200), 0);
    // Days without a run: delivered once, and the next is still at the daily time.
    EXPECT_EQ(store->deliverDue(before[1].fireDate + 3 * day + 5), 1);
    ASSERT_EQ(store->scheduled().size(), 1u);
    // With T as the first fire date, the entry stood at T + 1 day and is checked at T + 3 days + 5
    // seconds. It is delivered once for all the days passed and moves to T + 4 days, the first
    // daily time still ahead.
    EXPECT_EQ(store->scheduled()[0].fireDate, before[1].fireDate + 4 * day);
}

TEST_F(BridgeCommandTest, PayCommandsShareOnePurchaseObject)
{
    // The object is made by the first pay command, so before that there is none.
    EXPECT_EQ(engine::RootViewController::purchaseObject(), nullptr);
    EXPECT_EQ(value("command('{\"act\":\"pay\",\"proid\":\"gem.60\"}')"), "{\"res\":\"1\",\"act\":\"pay\"}");
    engine::IOSiAP* first = engine::RootViewController::purchaseObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PID(), "gem.60");
    run("command('{\"act\":\"pay\",\"proid\":\"gem.120\"}')");
    // A second pay command keeps the same object and replaces its product id, so a pointer taken
    // earlier stays valid but reads the newest id.
    EXPECT_EQ(engine::RootViewController::purchaseObject(), first);
    EXPECT_EQ(first->PID(), "gem.120");
}

TEST_F(BridgeCommandTest, TheControllerStartsAnalyticsAndKeepsTheScreenOn)
{
    // The channel has to be set before the controller is built, because the session start event
    // written during its life carries it.
    engine::PlatformApplication::sharedApplication()->setInfoValue("tavoChannel", "AppStore");
    {
        engine::RootViewController controller("0123456789ABCDEF0123456789ABCDEF");
        EXPECT_TRUE(engine::Device::isKeepScreenOn());
        EXPECT_EQ(controller.supportedInterfaceOrientations(), 2);
        EXPECT_TRUE(controller.shouldAutorotate());
        EXPECT_TRUE(controller.prefersStatusBarHidden());
        // Without an EAGL view there is nobody to tell.
        controller.didRotateFromInterfaceOrientation(1);
    }
    // The controller is gone by now, and one line in total means that neither the rotation call
    // nor its destruction added an event.
    const auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"side\":\"game\",\"event\":\"sessionStart\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"appKey\":\"0123456789ABCDEF0123456789ABCDEF\",\"channel\":\"AppStore\""),
              std::string::npos)
        << lines[0];
}

TEST_F(BridgeCommandTest, DueNotificationsAreDeliveredWhileTheControllerRuns)
{
    // A delay of 0 makes the entry due at once, yet it waits in the store until something calls
    // for delivery.
    run("command(JSON.stringify({act: 'setNotify', delay: 0, content: 'Now'}))");
    std::vector<std::string> delivered;
    // The receiver is in place before the controller exists, so the entry is still caught if it is
    // delivered as soon as the controller starts.
    engine::LocalNotifications::getInstance()->setReceiver(
        [&](const engine::LocalNotification& n) { delivered.push_back(n.alertBody); });
    {
        engine::RootViewController controller("0123456789ABCDEF0123456789ABCDEF");
        // Runs frames until the list is filled, and fails if that does not happen in time. The
        // controller must stay alive meanwhile, since it is what asks the store for due entries.
        ASSERT_TRUE(pumpUntilNative([&] { return !delivered.empty(); }, "the due notification"));
    }
    EXPECT_EQ(delivered, std::vector<std::string>{"Now"});
    EXPECT_TRUE(engine::LocalNotifications::getInstance()->scheduled().empty());
}

TEST_F(BridgeCommandTest, ExitRepliesFirstThenEndsTheProgram)
{
    // In this style the child starts the test binary afresh and runs this test from its beginning,
    // instead of carrying on from a fork of a process that may have threads. The framework
    // restores the flag after the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends the program past every destructor, so its scratch folders are made inside
    // one of this process's, which goes with the test.
    test::TempDir childScratch;
    // Declared after the folder, so it is destroyed first and TMPDIR stops naming the folder
    // before the folder goes.
    test::ScopedEnv childTemp("TMPDIR", childScratch.path().c_str());
    // The reply is printed and flushed before any frame runs, which shows that the command returns
    // first and the program ends later. If it does not end, the child leaves with code 3 and the
    // parent's check for code 0 fails; a failed EXPECT_TRUE inside the child could not reach the
    // parent by itself.
    EXPECT_EXIT(
        {
            std::fprintf(stderr, "reply=%s\n", value("command('{\"act\":\"exit\"}')").c_str());
            std::fflush(stderr);
            // Frames until the program ends; past the safety net it is still running.
            EXPECT_TRUE(pumpUntilNative([] { return false; }, "the program to end"));
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "reply=\\{\"res\":\"1\",\"act\":\"exit\"\\}");
}

} // namespace
