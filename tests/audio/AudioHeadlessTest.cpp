// What a headless run hears: with OpenAL Soft's wave writer as the output (ALSOFT_DRIVERS=wave
// and a configuration naming the file), both engines play through the one shared default device
// into one WAV file. A child copy of this program plays an effect through the simple engine and
// then a sound through the experimental engine; the parent reads the file back and finds both
// tones, in that order. The child waits on what the writer has written, since the writer mixes in
// real time and a busy machine may keep it behind the clock.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "TestSupport.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/linux/AudioOutput.h"

extern char** environ;

namespace {

// Names the file the wave writer writes, for the child.
constexpr const char* kHeadlessChildVariable = "ENGINE_AUDIO_HEADLESS_CHILD";

// Seconds of sound the wave writer has put into the WAV file at `path` so far, by the file's size
// past its header (which gives the rate and the frame size); 0 before the header is there.
double writtenSeconds(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    in.clear();
    in.seekg(0, std::ios::end);
    const double size = static_cast<double>(in.tellg());
    auto u32 = [&](size_t at) {
        return head[at] | head[at + 1] << 8 | head[at + 2] << 16 | uint32_t(head[at + 3]) << 24;
    };
    if (head.size() < 12 || std::string(head.begin(), head.begin() + 4) != "RIFF")
        return 0.0;
    double rate = 0.0, frameBytes = 0.0;
    for (size_t at = 12; at + 8 <= head.size(); at += 8 + u32(at + 4)) {
        const std::string id(head.begin() + static_cast<long>(at), head.begin() + static_cast<long>(at) + 4);
        if (id == "fmt " && at + 22 <= head.size()) {
            rate = u32(at + 12);
            frameBytes = head[at + 20] | head[at + 21] << 8;
        } else if (id == "data") {
            return rate > 0.0 && frameBytes > 0.0 ? (size - static_cast<double>(at + 8)) / frameBytes / rate
                                                  : 0.0;
        }
    }
    return 0.0;
}

// Waits until the writer has written `seconds` more of sound than it had at `from`.
testing::AssertionResult writtenPast(const std::string& wav, double from, double seconds)
{
    return test::waitUntil([&] { return writtenSeconds(wav) >= from + seconds; },
                           std::to_string(seconds) + " s more of sound in " + wav, {},
                           [&] { return std::to_string(writtenSeconds(wav) - from) + " s written"; });
}

TEST(AudioHeadlessTest, ChildPlaysThroughTheDefaultDevice)
{
    const char* wav = std::getenv(kHeadlessChildVariable);
    if (!wav)
        GTEST_SKIP() << "run by AudioHeadlessTest.BothEnginesReachTheWaveWriter";
    engine::AudioOutput::setOpener({});
    auto* simple = engine::simpleaudio::SimpleAudioEngine::getInstance();
    ASSERT_LT(simple->playEffect(audiotest::fixture("sine440.wav").c_str()), 267312043u);
    // The effect's half second and a little more are written before the sound starts.
    ASSERT_TRUE(writtenPast(wav, writtenSeconds(wav), 0.7));
    ASSERT_NE(engine::experimental::AudioEngine::play2d(audiotest::fixture("music660.ogg")), -1);
    ASSERT_TRUE(writtenPast(wav, writtenSeconds(wav), 1.0));
    engine::experimental::AudioEngine::end();
    engine::simpleaudio::SimpleAudioEngine::end();
    audiotest::Loopback::install();
}

TEST(AudioHeadlessTest, BothEnginesReachTheWaveWriter)
{
    if (std::getenv(kHeadlessChildVariable))
        GTEST_SKIP();
    test::TempDir dir;
    const std::string wav = dir.file("out.wav");
    const std::string conf = dir.write("alsoft.conf", "[wave]\nfile = " + wav + "\n");

    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    std::string filter = "--gtest_filter=AudioHeadlessTest.ChildPlaysThroughTheDefaultDevice";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kHeadlessChildVariable) + "=" + wav);
    environment.push_back("ALSOFT_DRIVERS=wave");
    environment.push_back("ALSOFT_CONF=" + conf);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(info.channels, 2);
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    frames.resize(static_cast<size_t>(sf_readf_float(file, frames.data(), info.frames)) * 2);
    sf_close(file);

    // Tenths of a second, each heard as 440 Hz, 660 Hz, something else, or silence: the effect
    // must come first and the experimental engine's sound after it. The wave writer runs in real
    // time, so where exactly each starts depends on how busy the machine was.
    const size_t rate = static_cast<size_t>(info.samplerate);
    const size_t window = rate / 10;
    int firstOf440 = -1, lastOf440 = -1, firstOf660 = -1, windowsOf660 = 0, windowsOf440 = 0;
    for (size_t begin = 0, index = 0; begin + window <= frames.size() / 2; begin += window, ++index) {
        std::vector<float> left;
        for (size_t i = begin; i < begin + window; ++i)
            left.push_back(frames[i * 2]);
        audiotest::Measure tone = audiotest::measureMono(left, info.samplerate);
        if (tone.rmsLeft < 0.05)
            continue;
        if (std::fabs(tone.hz - 440.0) < 5.0) {
            ++windowsOf440;
            if (firstOf440 < 0)
                firstOf440 = static_cast<int>(index);
            lastOf440 = static_cast<int>(index);
        } else if (std::fabs(tone.hz - 660.0) < 5.0) {
            ++windowsOf660;
            if (firstOf660 < 0)
                firstOf660 = static_cast<int>(index);
        }
    }
    // Half a second of the effect and most of the sound's second (windows at either edge may
    // straddle a start or an end).
    EXPECT_GE(windowsOf440, 3);
    EXPECT_GE(windowsOf660, 5);
    EXPECT_GT(firstOf660, lastOf440);
    EXPECT_GE(firstOf440, 0);
}

} // namespace
