// The shared test helpers: scratch folders, fixture paths, whole-file reads, environment variables,
// log capture and the wait for an event.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in this buffer, so the string has to be mutable. If it fails
    // it returns null and _path stays empty, which the destructor checks before removing anything.
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        _path = made;
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!_path.empty())
        std::filesystem::remove_all(_path, ec);
}

std::string TempDir::file(const std::string& relative) const
{
    return _path + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& content) const
{
    std::filesystem::path full = file(relative);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << content;
    // The stream closes as the function returns, so the content is flushed before the caller can
    // open the path.
    return full.string();
}

std::string fixturesDir()
{
    // The variable wins whenever it is set, even to an empty string; the source tree is used only
    // when it is unset.
    if (const char* dir = std::getenv("ENGINE_TEST_FIXTURES"))
        return dir;
    return std::string(ENGINE_SOURCE_DIR_DEFAULT) + "/tests/fixtures";
}

std::string fixture(const std::string& area, const std::string& name)
{
    return fixturesDir() + "/" + area + "/" + name;
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string replacedWhole(const std::string& path, const std::function<void()>& write)
{
    namespace fs = std::filesystem;
    const std::string before = readFile(path);
    // Opened before the write and read only after it. The open handle also keeps the old inode
    // alive, so its number can't be reused by the new file and fool the comparison below.
    std::ifstream old(path, std::ios::binary);
    std::error_code error;
    const auto folder = fs::path(path).parent_path();
    const auto entriesBefore = std::distance(fs::directory_iterator(folder, error), fs::directory_iterator());
    struct stat first {};
    if (!old || ::stat(path.c_str(), &first) != 0)
        return "the file " + path + " is not there to be rewritten";
    write();
    struct stat second {};
    if (::stat(path.c_str(), &second) != 0)
        return "the file " + path + " is gone after the write";
    // A rename brings in another inode, while truncating and rewriting keeps the same one.
    if (first.st_ino == second.st_ino)
        return "the file " + path + " was rewritten in place";
    const std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (kept != before)
        return "a reader of the old file saw it change";
    // Replacing by rename keeps the entry count: 3 before and 4 after means a leftover file.
    const auto entriesAfter = std::distance(fs::directory_iterator(folder, error), fs::directory_iterator());
    if (entriesAfter != entriesBefore)
        return "the write left another file beside " + path;
    return std::string();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : _name(name)
{
    // The old value is copied before setenv can invalidate getenv's pointer. _had tells a variable
    // set to empty from one that was unset.
    if (const char* old = std::getenv(name)) {
        _had = true;
        _old = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (_had)
        ::setenv(_name.c_str(), _old.c_str(), 1);
    else
        ::unsetenv(_name.c_str());
}

LogCapture::LogCapture()
{
    // GoogleTest allows one stdout capture at a time, so two active LogCaptures must not overlap.
    testing::internal::CaptureStdout();
    _active = true;
}

LogCapture::~LogCapture()
{
    // Without a take(), this ends the capture and discards its text.
    if (_active)
        testing::internal::GetCapturedStdout();
}

std::string LogCapture::take()
{
    if (!_active)
        return {};
    // Cleared so that neither a second take() nor the destructor ends the capture again.
    _active = false;
    return testing::internal::GetCapturedStdout();
}

int LogCapture::lineCount()
{
    std::string text = take();
    // Counts newlines, so "a\nb" gives 1; after a take() the result is 0.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

testing::AssertionResult waitUntil(const std::function<bool()>& done, const std::string& awaited,
                                   const std::function<void()>& step,
                                   const std::function<std::string()>& seen, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds passes without a
    // step, and one met by a step that overran still passes. A step that blocks is not
    // interrupted.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "awaited " << awaited << " for " << seconds << " s";
            if (seen)
                failure << "; seen: " << seen();
            return failure;
        }
        if (step)
            step();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return testing::AssertionSuccess();
}

} // namespace test
