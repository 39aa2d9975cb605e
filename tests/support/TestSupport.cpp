#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        _path = made;
}

TempDir::~TempDir()
{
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
    return full.string();
}

std::string fixturesDir()
{
    if (const char* dir = std::getenv("ENGINE_TEST_FIXTURES"))
        return dir;
    return std::string(ENGINE_SOURCE_DIR_DEFAULT) + "/tests/fixtures";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

LogCapture::LogCapture()
{
    testing::internal::CaptureStdout();
    _active = true;
}

LogCapture::~LogCapture()
{
    if (_active)
        testing::internal::GetCapturedStdout();
}

std::string LogCapture::take()
{
    if (!_active)
        return {};
    _active = false;
    return testing::internal::GetCapturedStdout();
}

int LogCapture::lineCount()
{
    std::string text = take();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace test
