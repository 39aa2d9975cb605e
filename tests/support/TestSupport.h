// Helpers shared by the test programs: scratch folders, fixture paths, environment variables, log
// capture, and the wait for an event.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SafetyNet.h"

namespace test {

// A fresh folder under the system temp dir, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes `content` to `relative` (parent folders are made) and returns the full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string _path;
};

// The committed fixtures folder (tests/fixtures) of the source tree.
std::string fixturesDir();
// The committed fixture `name` of the area folder `area`: fixturesDir() + "/<area>/<name>".
std::string fixture(const std::string& area, const std::string& name);
// Noto Color Emoji, a font of colour bitmaps and no outlines, where Debian's
// fonts-noto-color-emoji (tools/deps) installs it.
inline const char* colourEmojiFontPath()
{
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}
std::string readFile(const std::string& path);

// Runs `write`, which rewrites the existing file `path`, and says whether it replaced the file
// whole by a rename (a reader that had the old file open still reads all of it, and no
// temporary file is left beside it) rather than truncating and rewriting it in place, which a
// crash in the middle would leave torn. Empty when it did; otherwise the reason.
std::string replacedWhole(const std::string& path, const std::function<void()>& write);

// Sets (or with null unsets) an environment variable for the scope, and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

// Captures what engine::log writes to standard output between construction and take().
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string take();
    // Number of lines captured so far (consumes the capture).
    int lineCount();

private:
    bool _active = false;
};

// Checks `done`, running `step` between checks (a frame, a scheduler update; a millisecond's
// sleep when empty), until it holds. Once `seconds` of wall-clock time (the safety net of
// SafetyNet.h unless given) have gone by it gives up: the failure names what was awaited, for
// how long, and what `seen` (when given) shows then.
testing::AssertionResult waitUntil(const std::function<bool()>& done, const std::string& awaited,
                                   const std::function<void()>& step = {},
                                   const std::function<std::string()>& seen = {},
                                   double seconds = kSafetyNetSeconds);

} // namespace test
