// Helpers of the net tier: local peer processes on free ports (NetTestSupportPeer.h),
// certificates made with openssl for the run, and pumping the main thread's scheduler until an
// event has come, or for a number of frames once nothing more can come.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetTestSupportPeer.h"
#include "TestSupport.h"

namespace nettest {

// Certificates for one test program, made once: a CA and a server certificate it signs for
// 127.0.0.1 and localhost; a certificate from the same CA for another host name; and an
// unrelated CA. Each as PEM, and the CAs also as DER.
struct Certificates {
    std::string dir;
    std::string caPem, caDer;
    std::string serverCert, serverKey;
    std::string wrongHostCert, wrongHostKey;
    std::string otherCaPem, otherCaDer;
    bool ok = false;
};
const Certificates& certificates();

std::string peersDir();

// Steps the director's scheduler, as frames would (each advancing its clock by the real time that
// passed), until `done` holds; fails as test::waitUntil does, naming `awaited` and what `seen`
// shows.
testing::AssertionResult pumpUntil(const std::function<bool()>& done, const std::string& awaited,
                                   const std::function<std::string()>& seen = {},
                                   double seconds = test::kSafetyNetSeconds);
// As pumpUntil, with frames of no length: the scheduler's clock, and so its timers, stay where
// the test put them.
testing::AssertionResult pumpUntilHeld(const std::function<bool()>& done, const std::string& awaited,
                                       const std::function<std::string()>& seen = {});
// Pumps until every Ref made since `before` (Ref::liveObjectCount with the autorelease pool
// drained) is freed again: what a client lets go of once its connection's end has come back to
// the main thread.
testing::AssertionResult pumpUntilFreed(long before);
// Pumps until the process runs no more threads than `threads` (a threadCount taken before the
// test's transfers), then runs pumpFrames: once the clients' threads have ended, what they handed
// over has been delivered, and nothing more can come. The task pool's workers, which stay, are
// made before the first test.
testing::AssertionResult pumpUntilThreadsEnd(int threads);
// Runs `frames` scheduler updates of `delta` seconds each, with no pause between them: they
// deliver what the network threads have already handed to the main thread, and run each poll of
// the clients (the downloader's runs every 0.1 s) once a frame. After the event that shows a
// client has nothing more to hand over (its thread has ended, its last callback has come), they
// are what lets a test see that nothing more arrives.
void pumpFrames(int frames = 3, float delta = 0.1f);

} // namespace nettest
