// Peers, registration and frame stepping of the native-side network, storage and bridge tests
// (see NetScriptSupport.h).
#include "NetScriptSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "AnalyticsClient.h"
#include "LocalNotifications.h"
#include "LocalStore.h"
#include "RootViewController.h"
#include "ScriptTestBindings.h"
#include "foundation/base/AutoreleasePool.h"
#include "network/HttpClient.h"
#include "network/SocketIO.h"
#include "platform/FileUtils.h"
#include "platform/LocalStorage.h"
#include "scripting/js-bindings/manual/engine/js_bindings_system_functions.h"
#include "scripting/js-bindings/manual/engine/jsb_native_bridge.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/network/XMLHTTPRequest.h"
#include "scripting/js-bindings/manual/network/jsb_socketio.h"
#include "scripting/js-bindings/manual/network/jsb_websocket.h"

namespace netscript {

std::string peersDir()
{
    return test::fixturesDir() + "/../peers";
}

int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

void NetScriptTest::SetUpTestSuite()
{
    signal(SIGPIPE, SIG_IGN);
    // Made before the first test, so that the reference check does not count these singletons.
    engine::network::HttpClient::getInstance();
    engine::network::SocketIO::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

namespace {

// The shell keeps its purchase object, store queue, notification store and analytics client for
// the life of the program; each test starts them afresh over its own writable path.
void netScriptDropShellState()
{
    engine::RootViewController::destroyPurchaseObject();
    engine::LocalStorePaymentQueue::destroyInstance();
    engine::LocalNotifications::destroyInstance();
    engine::AnalyticsClient::destroyInstance();
}

} // namespace

void NetScriptTest::SetUp()
{
    netScriptDropShellState();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _previousWritable = files->getWritablePath();
    _writable = std::make_unique<test::TempDir>();
    files->setWritablePath(_writable->path() + "/");
    // The database follows the writable path of this test.
    engine::localStorageFree();

    JSContext* context = cx();
    JS::RootedObject globalObject(context, global());
    js_register_MinXmlHttpRequest(context, globalObject);
    jsb_register_system(context, globalObject);
    js_register_engine_extension_WebSocket(context, globalObject);
    js_register_engine_SocketIO(context, globalObject);
    register_javascript_objc_bridge(context, globalObject);
    engine::RootViewController::registerScriptBridge();
    ASSERT_TRUE(core()->runScript("netscript/helpers.js"));
}

void NetScriptTest::TearDown()
{
    // What the test queued for the main thread (store answers, script events) runs now, not in
    // the next test.
    pumpFrames(kQueuedFrames);
    netScriptDropShellState();
    engine::localStorageFree();
    engine::FileUtils::getInstance()->setWritablePath(_previousWritable);
    _writable.reset();
}

void NetScriptTest::run(const std::string& source)
{
    JS::RootedValue ignored(cx());
    eval(source.c_str(), &ignored);
}

std::string NetScriptTest::value(const std::string& expression)
{
    const std::string source = "(function () { try { return String(" + expression +
                               "); } catch (e) { return '<threw: ' + e.message + '>'; } })()";
    JS::RootedValue result(cx());
    if (!eval(source.c_str(), &result))
        return "<eval failed>";
    std::string text;
    jsval_to_std_string(cx(), result, &text);
    return text;
}

namespace {

// A frame, then a little real time for the clients' threads.
void netScriptFrameAndPause()
{
    scripttest::stepFrame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

testing::AssertionResult NetScriptTest::pumpUntilNative(const std::function<bool()>& done,
                                                        const std::string& awaited)
{
    return test::waitUntil(done, awaited, netScriptFrameAndPause,
                           [&] { return "the recorder's log \"" + value("netlog.text()") + "\""; });
}

testing::AssertionResult NetScriptTest::pumpUntil(const std::string& expression)
{
    return pumpUntilNative([&] { return value("!!(" + expression + ")") == "true"; }, expression);
}

void NetScriptTest::pumpFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        scripttest::stepFrame(1.0 / 60.0);
}

} // namespace netscript
