// Helpers of the native-side tests of the script classes over networking, storage and the
// platform bridge: local peer processes (tests/peers) on free ports, the registration of those
// classes into the shared runtime, frame stepping until a script condition holds, and a scratch
// writable path per test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptNativeFixture.h"
#include "TestSupport.h"
#include "network/NetTestSupportPeer.h"

namespace netscript {

// The folder of the local peers (tests/peers), for nettest::Peer.
std::string peersDir();

// A port on 127.0.0.1 where nothing listens (bound once, then closed).
int closedPort();

// Frames past the longest chain of steps the main thread runs one a frame (the store's answers
// and the script events they raise): after them, anything more would have shown.
constexpr int kQueuedFrames = 30;

// The fixture of these tests: the runtime of ScriptRuntimeTest with XMLHttpRequest,
// sys.localStorage, WebSocket, SocketIO and JavaScriptObjCBridge registered (with the root view
// controller's class methods in its registry, as the application enters them), the recorder of
// fixtures/netscript/helpers.js loaded afresh, and the writable path moved to a scratch folder
// for the test (the local-storage database is reopened there).
class NetScriptTest : public scriptnative::ScriptRuntimeTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs a script source; fails the test when it throws.
    void run(const std::string& source);
    // The value of an expression as text (String(value)); "<threw: message>" when it throws.
    std::string value(const std::string& expression);
    // Steps frames (1/60 s each on the test clock, with a little real time between them) until
    // the expression is truthy; fails as test::waitUntil does, with the recorder's log.
    testing::AssertionResult pumpUntil(const std::string& expression);
    // Steps frames until the native condition holds; `awaited` names it in a failure.
    testing::AssertionResult pumpUntilNative(const std::function<bool()>& done, const std::string& awaited);
    // Steps `frames` frames of 1/60 s with no pause between them: what the main thread was handed
    // (by the clients' threads, or by steps that queue the next one, as the store's do) runs.
    void pumpFrames(int frames);

    const std::string& writable() const { return _writable->path(); }

private:
    std::unique_ptr<test::TempDir> _writable;
    std::string _previousWritable;
};

} // namespace netscript
