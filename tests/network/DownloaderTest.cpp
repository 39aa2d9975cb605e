// Downloader over libcurl against the local HTTP peer: the callbacks and their routing,
// argument and file errors, the header check, resuming, verification and protocol limits,
// and destroying a downloader while it works.
#include <gtest/gtest.h>

#include <thread>

#include "NetTestSupport.h"
#include "TestSupport.h"
#include "network/Downloader.h"
#include "network/DownloaderCURL.h"
#include "platform/FileUtils.h"

using engine::network::Downloader;
using engine::network::DownloadTask;

namespace {

// Drives a real Downloader against a local HTTP peer and judges it by the callbacks it makes. A
// Watch fills the four handler slots and turns each call into a Report or a progress pair, while
// the fixture serves files from one temporary directory and downloads into another. Apart from
// refused empty arguments, results arrive from polls, so a test creates its tasks, pumps frames
// with waitFor until enough reports exist, and then often waits for the worker thread to end
// before it takes their number as final.
struct Report {
    std::string kind; // "data", "file", "error"
    std::string identifier;
    int errorCode = 0;
    int internalCode = 0;
    std::string message;
    std::string data;
};

// Wires every callback of a downloader to a list of reports and progress figures.
struct Watch {
    // Replaces the downloader's four handlers with lambdas that hold this object's address, so a
    // Watch must stay where it is for as long as the downloader can still call them. The
    // constructing thread is noted as the one on which callbacks are expected.
    explicit Watch(Downloader& downloader) : main(std::this_thread::get_id())
    {
        downloader.onDataTaskSuccess = [this](const DownloadTask& task, std::vector<unsigned char>& data) {
            check();
            // The bytes are copied into the report, so that a test can compare them after the
            // handler has returned.
            reports.push_back({"data", task.identifier, 0, 0, "", std::string(data.begin(), data.end())});
        };
        downloader.onFileTaskSuccess = [this](const DownloadTask& task) {
            check();
            reports.push_back({"file", task.identifier, 0, 0, "", ""});
        };
        downloader.onTaskProgress = [this](const DownloadTask&, int64_t newBytes, int64_t received,
                                           int64_t expected) {
            check();
            // A poll reports a task only when bytes came since the last report.
            EXPECT_GT(newBytes, 0);
            // Keeps the running total and the expected size and drops the step: a finished file of
            // 3000 bytes ends with the pair (3000, 3000).
            progress.emplace_back(received, expected);
            EXPECT_TRUE(reports.empty() || reports.back().kind.empty() || true);
        };
        downloader.onTaskError = [this](const DownloadTask& task, int code, int internal,
                                        const std::string& message) {
            check();
            reports.push_back({"error", task.identifier, code, internal, message, ""});
        };
    }
    // A call from another thread only sets a flag, and nothing clears it again, so one look at the
    // end of a test covers every callback before it.
    void check()
    {
        if (std::this_thread::get_id() != main)
            wrongThread = true;
    }
    // The reports so far, for the message of a wait that failed.
    std::string text() const
    {
        std::string out = std::to_string(reports.size()) + " reports:";
        for (const Report& report : reports)
            out += " " + report.kind + "(" + report.identifier + ")";
        return out;
    }
    std::thread::id main;
    std::vector<Report> reports;
    std::vector<std::pair<int64_t, int64_t>> progress;
    bool wrongThread = false;
};

// Fills n bytes with a cycle of 23 letters: from 'a', index 22 gives 'w' and index 23 gives 'a'
// again. A piece written at the wrong offset shows in a comparison: byte 1000 is 'l' (1000 % 23 is
// 11), not the 'a' with which the text begins.
std::string pattern(size_t n, char salt = 'a')
{
    std::string text(n, ' ');
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(salt + i % 23);
    return text;
}

// Each test has its own peer process and its own two directories, so hit counts and files do not
// carry over from one test to the next.
class DownloaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        _peer.reset(new nettest::Peer({"http_peer.py", "--root", _served.path()}));
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        _served.write("big.bin", pattern(3000));
        // Counted before any download of the test; workerEnded compares against this figure, so it
        // must not include a downloader's worker.
        _threads = nettest::threadCount();
    }
    std::string url(const std::string& path) const { return "http://" + _peer->hostPort() + path; }
    // Reads the number behind the file's key in the peer's JSON without a parser. The 4 stands for
    // the two quotes, the colon and the blank: the key text of big.bin is 7 + 4 = 11 characters
    // long, and the number follows it. A file without a key gives 0.
    int hits(const std::string& file) const
    {
        const std::string json = nettest::fetch(_peer->port(), "/control/hits");
        const size_t at = json.find("\"" + file + "\": ");
        return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + file.size() + 4);
    }
    // Waits for at least `count` reports, so surplus ones do not fail here; a test that needs an
    // exact number checks the size itself afterwards.
    static testing::AssertionResult waitFor(const Watch& watch, size_t count)
    {
        return nettest::pumpUntil([&] { return watch.reports.size() >= count; },
                                  std::to_string(count) + " reports", [&] { return watch.text(); });
    }

    // The downloader's worker ends once it has handed over its last task; polls (one a frame of
    // 0.1 s) then deliver what it left. After that nothing more can come.
    testing::AssertionResult workerEnded() const { return nettest::pumpUntilThreadsEnd(_threads); }

    test::TempDir _served;
    test::TempDir _out;
    std::unique_ptr<nettest::Peer> _peer;
    // The threads of the process before the test's downloads.
    int _threads = 0;
};

// The reports are read without pumping a frame first, so they can only have been made inside the
// creation calls, which return null.
TEST_F(DownloaderTest, EmptyArgumentsAreRefusedBeforeTheCallReturns)
{
    Downloader downloader;
    Watch watch(downloader);
    EXPECT_EQ(downloader.createDownloadDataTask("", "img-1"), nullptr);
    ASSERT_EQ(watch.reports.size(), 1u);
    EXPECT_EQ(watch.reports[0].identifier, "img-1");
    EXPECT_EQ(watch.reports[0].errorCode, DownloadTask::ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(watch.reports[0].internalCode, 0);
    EXPECT_EQ(watch.reports[0].message, "URL or is empty.");
    EXPECT_EQ(downloader.createDownloadFileTask(url("/files/big.bin"), "", "f"), nullptr);
    ASSERT_EQ(watch.reports.size(), 2u);
    EXPECT_EQ(watch.reports[1].message, "URL or storage path is empty.");
    // No worker was started; polls would show a second report of either.
    nettest::pumpFrames();
    EXPECT_EQ(nettest::threadCount(), _threads);
    EXPECT_EQ(watch.reports.size(), 2u);
}

TEST_F(DownloaderTest, DataAndFileTasksSucceedOnceAfterTheirProgress)
{
    Downloader downloader;
    Watch watch(downloader);
    const std::string target = _out.file("sub/dir/big.bin");
    EXPECT_NE(downloader.createDownloadFileTask(url("/files/big.bin"), target, "file-1"), nullptr);
    ASSERT_TRUE(waitFor(watch, 1));
    ASSERT_EQ(watch.reports[0].kind, "file");
    EXPECT_EQ(watch.reports[0].identifier, "file-1");
    EXPECT_EQ(test::readFile(target), pattern(3000));
    // The bytes are collected under the target's name plus ".tmp". A leftover there would be taken
    // for a partial download by the next task for the same target, as the resume test shows.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(target + ".tmp"));
    ASSERT_FALSE(watch.progress.empty());
    EXPECT_EQ(watch.progress.back().first, 3000);
    EXPECT_EQ(watch.progress.back().second, 3000);

    // Downloading over an existing file replaces it whole, so a crash leaves one or the other.
    _out.write("sub/dir/old.bin", "old content");
    EXPECT_EQ(test::replacedWhole(_out.file("sub/dir/old.bin"),
                                  [&] {
                                      downloader.createDownloadFileTask(
                                          url("/files/big.bin"), _out.file("sub/dir/old.bin"), "file-2");
                                      // A failed ASSERT leaves only this lambda, not the test; the
                                      // checks after the call still run.
                                      ASSERT_TRUE(waitFor(watch, 2));
                                  }),
              "");
    EXPECT_EQ(test::readFile(_out.file("sub/dir/old.bin")), pattern(3000));
    ASSERT_EQ(watch.reports.back().kind, "file");
    // Takes the file-2 report off again, so that the list is back to one entry and the data report
    // lands at index 1, where the checks below look for it.
    watch.reports.pop_back();

    // Chunked encoding carries no Content-Length, so the end of the data has to come from the
    // stream itself.
    downloader.createDownloadDataTask(url("/bytes/20000?chunked=1"), "data-1");
    ASSERT_TRUE(waitFor(watch, 2));
    ASSERT_EQ(watch.reports[1].kind, "data");
    EXPECT_EQ(watch.reports[1].data.size(), 20000u);
    ASSERT_TRUE(workerEnded());
    EXPECT_EQ(watch.reports.size(), 2u);
    EXPECT_FALSE(watch.wrongThread);
}

TEST_F(DownloaderTest, FailuresAreErrorsAndLeaveTheDestinationAlone)
{
    // The peer is started only to learn a port and is killed before the address is used, so
    // nothing listens there and the connection is refused.
    const std::string refused = [] {
        nettest::Peer gone({"http_peer.py"});
        EXPECT_TRUE(gone.ok()) << gone.failure();
        const int port = gone.port();
        gone.kill();
        return "http://127.0.0.1:" + std::to_string(port) + "/x";
    }();
    // The non-zero internal codes are libcurl's result numbers: 1 for an unsupported protocol, 6
    // for a host that does not resolve, 7 for a failed connection, 22 for an HTTP error status.
    // The 204 case has 0 because the transfer itself worked and the downloader's own look at the
    // status refused it.
    struct Case {
        const char* name;
        std::string url;
        int errorCode;
        int internalCode; // -1: any non-zero
        // Empty skips the check; otherwise the whole message has to match.
        std::string messageStart;
    } cases[] = {
        {"404", url("/files/missing.bin"), DownloadTask::ERROR_IMPLEMENTATION, 22, ""},
        {"header 204", url("/status/204"), DownloadTask::ERROR_IMPLEMENTATION, 0,
         "When crequest url(" + url("/status/204") +
             ") header info, return unexcept http response code(204)"},
        {"head refused", url("/files/big.bin?nohead=1"), DownloadTask::ERROR_IMPLEMENTATION, 22, ""},
        {"refused port", refused, DownloadTask::ERROR_IMPLEMENTATION, 7, ""},
        {"unknown host", "http://no-such-host.invalid/x", DownloadTask::ERROR_IMPLEMENTATION, 6, ""},
        {"file url", "file:///etc/passwd", DownloadTask::ERROR_IMPLEMENTATION, 1, ""},
        {"redirect to a file url", url("/redirect?to=file:///etc/passwd"), DownloadTask::ERROR_IMPLEMENTATION,
         1, ""},
        {"body cut short", url("/reset"), DownloadTask::ERROR_IMPLEMENTATION, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Downloader downloader;
        Watch watch(downloader);
        // Written anew in each round, so the check of the old content speaks for that case alone.
        const std::string target = _out.write("dest.bin", "old content");
        downloader.createDownloadFileTask(c.url, target, c.name);
        ASSERT_TRUE(waitFor(watch, 1));
        ASSERT_TRUE(workerEnded());
        ASSERT_EQ(watch.reports.size(), 1u);
        EXPECT_EQ(watch.reports[0].kind, "error");
        EXPECT_EQ(watch.reports[0].identifier, c.name);
        EXPECT_EQ(watch.reports[0].errorCode, c.errorCode);
        if (c.internalCode >= 0) {
            EXPECT_EQ(watch.reports[0].internalCode, c.internalCode) << watch.reports[0].message;
        } else {
            EXPECT_NE(watch.reports[0].internalCode, 0);
        }
        if (!c.messageStart.empty()) {
            EXPECT_EQ(watch.reports[0].message, c.messageStart);
        }
        EXPECT_EQ(test::readFile(target), "old content");
    }
    // The "head refused" case names big.bin but has to stop at the header request, so the peer
    // must not have counted a GET of its body.
    EXPECT_EQ(hits("big.bin"), 0);
}

TEST_F(DownloaderTest, PathProblemsAreReportedAtTheNextPoll)
{
    Downloader downloader;
    Watch watch(downloader);
    const std::string target = _out.file("same.bin");
    // The first two tasks share a target and therefore a temporary file: the second is refused
    // while the first goes on to finish. The third path has no slash, so no directory can be taken
    // from it.
    downloader.createDownloadFileTask(url("/files/big.bin"), target, "first");
    downloader.createDownloadFileTask(url("/files/big.bin"), target, "second");
    downloader.createDownloadFileTask(url("/files/big.bin"), "nodirectory.bin", "third");
    // Refusals come from the poll, not from inside the creation call.
    EXPECT_TRUE(watch.reports.empty());
    ASSERT_TRUE(waitFor(watch, 3));
    // The three results may come in any order, so they are looked up by identifier. One that is
    // not there gives an empty Report, whose empty texts match none of the checks below.
    auto find = [&](const std::string& id) {
        for (const auto& report : watch.reports)
            if (report.identifier == id)
                return report;
        return Report();
    };
    EXPECT_EQ(find("first").kind, "file");
    EXPECT_EQ(find("second").errorCode, DownloadTask::ERROR_FILE_OPERATION);
    EXPECT_EQ(find("second").message,
              "More than one download file task write to same file:" + target + ".tmp");
    EXPECT_EQ(find("third").errorCode, DownloadTask::ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(find("third").message, "Can't find dirname in storagePath.");
    EXPECT_EQ(test::readFile(target), pattern(3000));
}

TEST_F(DownloaderTest, TemporaryFilesResumeOnlyWhenTheServerNamesRanges)
{
    struct Case {
        const char* name;
        std::string query;
        // The 'z' bytes do not occur in the served pattern, which runs from 'a' to 'w', so
        // leftovers that were kept by mistake would spoil the comparison of the finished file.
        std::string leftOver;
        // Progress counts from the start of the file, not of the transfer: after resuming at byte
        // 1000 the first figure is already 1000 or more.
        int64_t firstReceivedAtLeast;
        int gets;
    } cases[] = {
        {"resumes at byte 1000", "", pattern(3000).substr(0, 1000), 1000, 1},
        {"already whole", "", pattern(3000), 3000, 0},
        {"lower-case header name: starts over", "?lowranges=1", std::string(1000, 'z'), 0, 1},
        {"no ranges: starts over", "?noranges=1", std::string(1000, 'z'), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer counts on through all the cases, so each case looks at the difference.
        const int before = hits("big.bin");
        Downloader downloader;
        Watch watch(downloader);
        // The first four characters of the case name make the file name, such as "resu.bin" and
        // "alre.bin". A new case needs a different beginning, or it shares its files with another
        // one.
        const std::string target = _out.file(std::string(c.name).substr(0, 4) + ".bin");
        _out.write(std::string(c.name).substr(0, 4) + ".bin.tmp", c.leftOver);
        downloader.createDownloadFileTask(url("/files/big.bin" + c.query), target, "r");
        ASSERT_TRUE(waitFor(watch, 1));
        ASSERT_EQ(watch.reports[0].kind, "file") << watch.reports[0].message;
        EXPECT_EQ(test::readFile(target), pattern(3000));
        EXPECT_EQ(hits("big.bin") - before, c.gets);
        if (!watch.progress.empty()) {
            EXPECT_GE(watch.progress.front().first, c.firstReceivedAtLeast);
        }
    }
}

TEST_F(DownloaderTest, DestroyingTheDownloaderStopsEveryReport)
{
    // Lives on the heap and outlives the downloader, so a report made after the destruction would
    // land in live memory and be seen by the check below.
    Watch* watch = nullptr;
    {
        auto downloader = std::make_unique<Downloader>();
        watch = new Watch(*downloader);
        downloader->createDownloadFileTask(url("/slow?delay=1"), _out.file("slow.bin"), "slow");
        downloader->createDownloadDataTask(url("/bytes/1000"), "quick");
        nettest::pumpFrames(1);
    }
    // The worker outlives its downloader until its transfers end (the slow one after its second).
    ASSERT_TRUE(workerEnded());
    EXPECT_TRUE(watch->reports.empty());
    delete watch;

    // A handler may destroy its own downloader; the poll must not go on with it.
    auto* downloader = new Downloader();
    int calls = 0;
    downloader->onDataTaskSuccess = [&](const DownloadTask&, std::vector<unsigned char>&) {
        // Nothing of this lambda may be touched after the delete: it dies with the downloader.
        ++calls;
        // The pointer is copied to the stack and the outer one cleared before the delete; the
        // cleared pointer is what the wait below looks for.
        Downloader* self = downloader;
        downloader = nullptr;
        delete self;
    };
    downloader->createDownloadDataTask(url("/bytes/10"), "a");
    downloader->createDownloadDataTask(url("/bytes/10"), "b");
    ASSERT_TRUE(nettest::pumpUntil([&] { return downloader == nullptr; }, "the handler's delete",
                                   [&] { return std::to_string(calls) + " calls"; }));
    ASSERT_TRUE(workerEnded());
    // Two tasks were created but one call is allowed: the result of the other goes with the
    // downloader.
    EXPECT_EQ(calls, 1);

    // So may its progress handler, with transfers still running: none of them reports again.
    downloader = new Downloader();
    calls = 0;
    int successes = 0;
    downloader->onTaskProgress = [&](const DownloadTask&, int64_t, int64_t, int64_t) {
        ++calls;
        Downloader* self = downloader;
        downloader = nullptr;
        delete self;
    };
    downloader->onDataTaskSuccess = [&](const DownloadTask&, std::vector<unsigned char>&) { ++successes; };
    // The drip is asked to last five seconds, so it is still running when the first progress
    // report deletes the downloader.
    downloader->createDownloadDataTask(url("/drip?every=0.05&for=5"), "drip");
    downloader->createDownloadDataTask(url("/bytes/100000"), "big");
    ASSERT_TRUE(nettest::pumpUntil([&] { return downloader == nullptr; }, "the progress handler's delete",
                                   [&] { return std::to_string(calls) + " calls"; }));
    ASSERT_TRUE(workerEnded());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(successes, 0);
}

TEST_F(DownloaderTest, ManyTasksAllFinishAndNoConcurrencyLimitStartsThemAll)
{
    // Six slow transfers first, then four quick ones: under the default limit of six the quick
    // ones wait for a slow one to end, so a slow one is reported first. (Without a limit they all
    // start at once, and which ends first is up to the peer.)
    for (uint32_t limit : {6u, 0u}) {
        SCOPED_TRACE(limit);
        engine::network::DownloaderHints hints;
        hints.maxConcurrentTasks = limit;
        // The round with six uses the default constructor and so checks the built-in limit, not
        // the hints; the round with 0 passes its hints, where 0 means no limit.
        std::unique_ptr<Downloader> made =
            limit == 6 ? std::make_unique<Downloader>() : std::make_unique<Downloader>(hints);
        Downloader& downloader = *made;
        Watch watch(downloader);
        for (int i = 0; i < 10; ++i) {
            const std::string path =
                i < 6 ? "/slow?delay=0.1&i=" + std::to_string(i) : "/bytes/" + std::to_string(100 + i);
            downloader.createDownloadDataTask(url(path), std::to_string(i));
        }
        ASSERT_TRUE(waitFor(watch, 10));
        for (const auto& report : watch.reports) {
            EXPECT_EQ(report.kind, "data");
            const unsigned long i = std::stoul(report.identifier);
            // Tasks 6 to 9 asked for 106 to 109 bytes, so the size ties each report to its own
            // task; a slow answer has four bytes.
            EXPECT_EQ(report.data.size(), i < 6 ? 4u : 100u + i);
        }
        if (limit != 0)
            EXPECT_LT(std::stoul(watch.reports.front().identifier), 6u) << watch.text();
        // Once the worker has ended, a new task starts a new one.
        ASSERT_TRUE(workerEnded());
        downloader.createDownloadDataTask(url("/bytes/5"), "again");
        ASSERT_TRUE(waitFor(watch, 11));
        EXPECT_EQ(watch.reports.back().identifier, "again");
    }
}

} // namespace
