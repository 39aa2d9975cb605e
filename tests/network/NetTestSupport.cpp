// Peer processes, certificates and scheduler pumping for the net tier.
#include "NetTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpClient.h"
#include "network/SocketIO.h"

// Gives the network tests a prepared process, a set of throwaway certificates and ways to run the
// director's scheduler by hand. The environment object creates the shared singletons before the
// first test, so that later counts of objects and threads start from a steady state. Certificates
// are made on first request by running openssl commands and are then shared by all callers. The
// pumping functions step one scheduler on the calling thread: the waiting ones hand a condition
// and a frame step to test::waitUntil, and the freed and threads-end variants build their
// conditions on top of pumpUntil.
extern char** environ;

namespace nettest {

namespace {

// Made before the first test so that the singletons every test shares are not counted against
// it by the reference balance check.
class NetEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Writing to a socket whose peer has gone raises SIGPIPE, which by default ends the whole
        // process. Ignored, the write fails with EPIPE instead, so a test can kill its peer and
        // carry on.
        signal(SIGPIPE, SIG_IGN);
        // Without a GL view the director keeps its dispatcher off; events are what is tested here.
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::network::HttpClient::getInstance();
        engine::network::SocketIO::getInstance();
        // The task pool's workers live as long as the program: made now, they are among the
        // threads counted before every test.
        engine::AsyncTaskPool::getInstance();
        // Releases whatever creating the singletons left in the autorelease pool, which would
        // otherwise be freed during some test and shift its object count.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
testing::Environment* const netEnvironment = testing::AddGlobalTestEnvironment(new NetEnvironment);

// Blocks until the command ends; true only for a normal exit with status 0, so a command that
// cannot be started or dies from a signal counts as failed. No shell is involved, so arguments
// need no quoting.
bool runCommand(const std::vector<std::string>& argv)
{
    std::vector<char*> raw;
    // The loop must bind by reference: raw keeps pointers into argv's own strings, and a copy
    // would leave them dangling.
    for (const auto& arg : argv)
        raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string peersDir()
{
    return test::fixturesDir() + "/../peers";
}

Peer::Peer(const std::vector<std::string>& args) : Peer(peersDir(), args) {}

const Certificates& certificates()
{
    // Removed as the program ends, after every test that reads it.
    static test::TempDir dir;
    // Initialized after dir, whose path the lambda reads, and only once: a failed run is kept too,
    // with ok false and the paths still filled in.
    static Certificates made = [] {
        Certificates c;
        c.dir = dir.path();
        auto at = [&](const char* name) { return c.dir + "/" + name; };
        c.caPem = at("ca.pem");
        c.caDer = at("ca.der");
        c.serverCert = at("server.pem");
        c.serverKey = at("server.key");
        c.wrongHostCert = at("wronghost.pem");
        c.wrongHostKey = at("wronghost.key");
        c.otherCaPem = at("otherca.pem");
        c.otherCaDer = at("otherca.der");
        const std::string serverExt = at("server.ext");
        const std::string wrongExt = at("wrong.ext");
        FILE* f = std::fopen(serverExt.c_str(), "w");
        std::fputs("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n", f);
        std::fclose(f);
        f = std::fopen(wrongExt.c_str(), "w");
        std::fputs("subjectAltName=DNS:wrong.example\nbasicConstraints=CA:FALSE\n", f);
        std::fclose(f);
        const std::string caKey = at("ca.key"), otherKey = at("otherca.key");
        // The chain stops at the first failing command. The CA key written here signs both leaf
        // certificates below.
        c.ok = runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey,
                           "-out", c.caPem, "-days", "2", "-subj", "/CN=Engine Test CA"}) &&
               runCommand({"openssl", "x509", "-in", c.caPem, "-outform", "DER", "-out", c.caDer}) &&
               runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", otherKey,
                           "-out", c.otherCaPem, "-days", "2", "-subj", "/CN=Other Test CA"}) &&
               runCommand({"openssl", "x509", "-in", c.otherCaPem, "-outform", "DER", "-out", c.otherCaDer});
        for (const auto& leaf : {std::make_pair(std::make_pair(c.serverCert, c.serverKey), serverExt),
                                 std::make_pair(std::make_pair(c.wrongHostCert, c.wrongHostKey), wrongExt)}) {
            const std::string csr = leaf.first.first + ".csr";
            c.ok = c.ok &&
                   runCommand({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout",
                               leaf.first.second, "-out", csr, "-subj", "/CN=127.0.0.1"}) &&
                   runCommand({"openssl", "x509", "-req", "-in", csr, "-CA", c.caPem, "-CAkey", caKey,
                               "-CAcreateserial", "-out", leaf.first.first, "-days", "2", "-extfile",
                               leaf.second});
        }
        return c;
    }();
    return made;
}

testing::AssertionResult pumpUntil(const std::function<bool()>& done, const std::string& awaited,
                                   const std::function<std::string()>& seen, double seconds)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Frames advance the clock by the real time that passed, as the display link would.
    auto last = std::chrono::steady_clock::now();
    return test::waitUntil(
        done, awaited,
        [&] {
            // Taken before the update, so time spent in callbacks counts towards the next frame: 1
            // ms of work plus the 2 ms sleep gives a delta of about 0.003.
            const auto now = std::chrono::steady_clock::now();
            scheduler->update(std::chrono::duration<float>(now - last).count());
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        seen, seconds);
}

testing::AssertionResult pumpUntilHeld(const std::function<bool()>& done, const std::string& awaited,
                                       const std::function<std::string()>& seen)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    return test::waitUntil(
        done, awaited,
        [&] {
            scheduler->update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        seen);
}

testing::AssertionResult pumpUntilFreed(long before)
{
    // Drains the pool at every check, since an autoreleased object stays counted until then.
    auto live = [] {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return engine::Ref::liveObjectCount();
    };
    // Uses <= because older objects may be freed meanwhile as well. With before at 40 and 43 live,
    // the message reads "3 still live".
    return pumpUntil([&] { return live() <= before; }, "the objects made since to be freed",
                     [&] { return std::to_string(live() - before) + " still live"; });
}

testing::AssertionResult pumpUntilThreadsEnd(int threads)
{
    // The result is held back so that the closing frames run whether or not the wait succeeded.
    const testing::AssertionResult ended =
        pumpUntil([&] { return threadCount() <= threads; }, "the clients' threads to end",
                  [&] { return std::to_string(threadCount() - threads) + " threads more than before"; });
    pumpFrames();
    return ended;
}

void pumpFrames(int frames, float delta)
{
    // The delta is nominal, not measured: the defaults move the scheduler's clock by 3 x 0.1 = 0.3
    // s with no real waiting.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (int i = 0; i < frames; ++i)
        scheduler->update(delta);
}

} // namespace nettest
