// Tests of engine::log (cutting, newline, thread safety) and of the console it mirrors to.
#include <gtest/gtest.h>

#include "foundation/base/Console.h"
#include "foundation/base/Log.h"
#include "support/TestSupport.h"

#include <atomic>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using namespace engine;

TEST(LogTest, CutsLongMessagesAndEndsEveryMessageWithOneNewline)
{
    struct Case {
        size_t length;
        size_t expectedLength;
    };
    // The limit of 16380 leaves out the newline: 16381 characters lose one, and the newline is
    // still added. An empty message gives a lone newline.
    for (const Case& c :
         {Case{0, 0}, Case{10, 10}, Case{16380, 16380}, Case{16381, 16380}, Case{20000, 16380}}) {
        const std::string message(c.length, 'x');
        test::LogCapture capture;
        engine::log("%s", message.c_str());
        EXPECT_EQ(capture.take(), std::string(c.expectedLength, 'x') + "\n") << "length " << c.length;
    }
}

TEST(LogTest, EmptyFormatWritesOneNewline)
{
    test::LogCapture capture;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    engine::log("");
#pragma GCC diagnostic pop
    EXPECT_EQ(capture.take(), "\n");
}

TEST(LogTest, FormattingErrorDropsTheMessageInsteadOfRetryingForever)
{
    // A wide character that the "C" locale cannot encode makes vsnprintf fail, however large the
    // buffer is.
    test::LogCapture capture;
    // The whole message is dropped, including the part before the bad character and its newline.
    // The second call shows that logging still works afterwards.
    engine::log("before %ls after", L"\u00e9");
    engine::log("next");
    EXPECT_EQ(capture.take(), "next\n");
}

TEST(LogTest, LinesFromManyThreadsNeverInterleave)
{
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 200;
    // Long lines make a torn write likely if the line were written in pieces.
    const std::string padding(3000, '.');
    // The order between threads is not fixed, so the lines are compared as a set. Thread and line
    // numbers make each of the 800 lines unique.
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLinesPerThread; ++i)
            expected.insert("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding);

    // Created before the threads start and read only after all have been joined, so it holds all
    // their output.
    test::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it; the padding can be a reference
        // because the threads are joined before it goes away.
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < kLinesPerThread; ++i)
                engine::log("thread %d line %d %s", t, i, padding.c_str());
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::istringstream lines(capture.take());
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        // A line mixed from two messages matches none of the expected ones.
        EXPECT_EQ(expected.count(line), 1u) << "torn line: " << line.substr(0, 40);
        seen.insert(line);
    }
    // Every line seen was checked above, so a smaller set here means that lines were lost.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(ConsoleTest, BuildsTheCommandRegistryAndKeepsNoLogLines)
{
    auto* console = new Console();
    // The comparison below goes position by position, so a new command must be added here at its
    // place in alphabetical order.
    const std::vector<std::string> names = {"allocator",  "config",  "debugmsg", "director",   "exit",
                                            "fileutils",  "fps",     "help",     "projection", "resolution",
                                            "scenegraph", "texture", "touch",    "upload",     "version"};
    std::vector<std::string> registered;
    for (const auto& entry : console->getCommands()) {
        registered.push_back(entry.first);
        EXPECT_EQ(entry.second.name, entry.first);
        EXPECT_TRUE(static_cast<bool>(entry.second.callback));
    }
    EXPECT_EQ(registered, names);
    EXPECT_EQ(console->getCommands().at("debugmsg").help,
              "Whether or not to forward the debug messages on the console. Args: [on | off]");
    EXPECT_EQ(console->getCommands().at("fileutils").help,
              "Flush or print the FileUtils info. Args: [flush | ] ");
    EXPECT_EQ(console->getCommands().at("version").help, "print version string ");

    // Forwarding is never turned on: what the console is handed, directly or through
    // engine::log, is dropped.
    Console::setCurrent(console);
    {
        test::LogCapture capture;
        for (int i = 0; i < 100; ++i)
            engine::log("line %d", i);
        console->log("direct");
        // The 100 lines come from engine::log alone; the text handed straight to the console does
        // not reach the captured output.
        EXPECT_EQ(capture.lineCount(), 100);
    }
    EXPECT_TRUE(console->getDebugMessages().empty());
    Console::setCurrent(nullptr);
    console->release();
}

TEST(ConsoleTest, ConsoleDestroyedWhileRegisteredIsNoLongerReachedByLogFromOtherThreads)
{
    // Threads keep logging while consoles come and go, as a director may be made and purged
    // while workers log. Under the sanitizers a use of a freed console would be reported.
    std::atomic<bool> stop{false};
    test::LogCapture capture;
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t) {
        loggers.emplace_back([&stop] {
            while (!stop.load())
                engine::log("worker");
        });
    }
    // Many short lives in a row give the workers many chances to log just as a console is
    // registered or destroyed.
    for (int i = 0; i < 200; ++i) {
        auto* console = new Console();
        Console::setCurrent(console);
        // The destructor unregisters the console it finds registered.
        console->release();
    }
    stop.store(true);
    for (auto& thread : loggers)
        thread.join();
    // Logged after the workers are joined, so it must be the last output; its six characters,
    // newline included, are compared below.
    engine::log("after");
    const std::string output = capture.take();
    EXPECT_EQ(output.substr(output.size() - 6), "after\n");
}

namespace {
int failIfValue(bool refuse, int* checks)
{
    // The comma expression counts each evaluation and then yields refuse. Its parentheses keep the
    // comma from splitting the macro's first argument.
    ENGINE_FAIL_IF((++*checks, refuse), -1, "Reader: %s: %s", "file.bin", "truncated");
    return 1;
}

void failIfVoid(bool refuse, int* reached)
{
    // The empty second argument is the return value, left out because the function returns void.
    ENGINE_FAIL_IF(refuse, , "Reader: %s", "refused");
    ++*reached;
}
} // namespace

TEST(LogTest, FailIfLogsOneLineAndReturnsOnlyWhenTheConditionHolds)
{
    // When the condition is false the macro must neither log nor return, so the code after it runs
    // and the capture stays empty.
    for (bool refuse : {false, true}) {
        int checks = 0;
        test::LogCapture valueCapture;
        EXPECT_EQ(failIfValue(refuse, &checks), refuse ? -1 : 1);
        EXPECT_EQ(checks, 1) << "the condition is evaluated once";
        EXPECT_EQ(valueCapture.take(), refuse ? "Reader: file.bin: truncated\n" : "");

        int reached = 0;
        test::LogCapture voidCapture;
        failIfVoid(refuse, &reached);
        EXPECT_EQ(reached, refuse ? 0 : 1);
        EXPECT_EQ(voidCapture.take(), refuse ? "Reader: refused\n" : "");
    }
}
