// Helpers of the audio tests: loopback devices handed to the engines in place of a sound card,
// rendering them into memory, measuring what was rendered, and stepping the main thread.
//
// Time passes on a loopback device only while the test renders it, so what the engines play is
// measured exactly. Streamed sound is refilled by threads, though; the render helpers that take
// a "refilled" predicate render a little at a time and wait for the refill between steps, as a
// real device never runs ahead of its refill thread.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace audiotest {

// The rate the loopback devices render at.
constexpr int kRenderRate = 48000;

// Installed for the whole test program: every device an engine opens is a loopback device,
// remembered by owner ("effects", "music", "experimental").
class Loopback {
public:
    static void install();
    // The open device of that owner, or null.
    static ALCdevice* device(const char* owner);
    // While set, engines get no device at all (a machine without a sound card).
    static void setNoDevice(bool none);
    static int openDevices();
};

struct Measure {
    double hz = 0.0;
    double rmsLeft = 0.0;
    double rmsRight = 0.0;
    double peak = 0.0;
};

// Renders `frames` interleaved stereo float frames.
std::vector<float> render(ALCdevice* device, int frames);
std::vector<float> renderSeconds(ALCdevice* device, double seconds);
// OpenAL glides to a changed gain over its next mixing block (2048 frames): renders past it.
void settle(ALCdevice* device);
// Renders in steps of `step` seconds, waiting for `refilled` to hold between steps, and ticking
// the main thread after each step. A refill that never comes fails the test (past the safety
// net) and ends the render there.
std::vector<float> renderStreaming(ALCdevice* device, double seconds, const std::function<bool()>& refilled,
                                   double step = 0.05);
// The frequency (rising zero crossings with hysteresis, left channel) and loudness of stereo frames.
Measure measure(const std::vector<float>& stereo, size_t firstFrame = 0, size_t frameCount = 0);
Measure measureMono(const std::vector<float>& samples, int rate);

// Runs one scheduler tick of the director (the main thread's queued functions and timers).
void tick(float dt = 0.05f);
// Ticks until `done` holds; fails as test::waitUntil does, naming `awaited`.
testing::AssertionResult tickUntil(const std::function<bool()>& done, const std::string& awaited);

// tests/fixtures/audio/<name>
std::string fixture(const std::string& name);

// True when no source in `context` among `sources` has played buffers waiting to be refilled.
bool streamsRefilled(ALCcontext* context, const ALuint* sources, int count);

} // namespace audiotest
