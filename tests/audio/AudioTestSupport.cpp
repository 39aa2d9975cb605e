// Loopback devices, rendering, measuring and ticking for the audio tests, and the environment
// that makes the director before the first test (so that its services are not counted against
// any test's reference balance) and installs the loopback opener.
#include "AudioTestSupport.h"

#include <AL/alext.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "audio/linux/AudioOutput.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/scheduler/Scheduler.h"

namespace audiotest {

namespace {

// Guards both the device map and the no-device flag below; code that touches either holds it.
std::mutex s_loopbackMutex;
// Keyed by the owner name given to the opener. A later open under the same name replaces the
// entry.
std::map<std::string, ALCdevice*> s_loopbackDevices;
bool s_loopbackNone = false;

// The loopback calls are an ALC extension, so they are fetched by name at run time; the static
// keeps the pointer after the first lookup.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen()
{
    static auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open;
}

LPALCRENDERSAMPLESSOFT loopbackRender()
{
    static auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return renderSamples;
}

class AudioEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        engine::Director::getInstance();
        // Releases what was autoreleased while the director was made, so that it does not linger
        // into the first test.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        Loopback::install();
    }
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
testing::Environment* const audioEnvironment = testing::AddGlobalTestEnvironment(new AudioEnvironment);

} // namespace

void Loopback::install()
{
    engine::AudioOutput::Opener opener;
    opener.open = [](const char* owner, std::vector<ALCint>& attributes) -> ALCdevice* {
        std::lock_guard<std::mutex> lock(s_loopbackMutex);
        if (s_loopbackNone)
            return nullptr;
        ALCdevice* device = loopbackOpen()(nullptr);
        if (!device)
            return nullptr;
        // A loopback device has no hardware format, so the context must be told one. Stereo floats
        // match the two values per frame that render() allocates; another layout would make the
        // mixer write a different amount into that buffer.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, kRenderRate});
        s_loopbackDevices[owner] = device;
        return device;
    };
    opener.close = [](ALCdevice* device) {
        {
            std::lock_guard<std::mutex> lock(s_loopbackMutex);
            // The entry goes before the device is closed, so device() cannot hand out a pointer
            // that is already closed.
            for (auto it = s_loopbackDevices.begin(); it != s_loopbackDevices.end();)
                it = it->second == device ? s_loopbackDevices.erase(it) : std::next(it);
        }
        alcCloseDevice(device);
    };
    engine::AudioOutput::setOpener(opener);
}

ALCdevice* Loopback::device(const char* owner)
{
    std::lock_guard<std::mutex> lock(s_loopbackMutex);
    auto it = s_loopbackDevices.find(owner);
    return it == s_loopbackDevices.end() ? nullptr : it->second;
}

void Loopback::setNoDevice(bool none)
{
    std::lock_guard<std::mutex> lock(s_loopbackMutex);
    s_loopbackNone = none;
}

int Loopback::openDevices()
{
    std::lock_guard<std::mutex> lock(s_loopbackMutex);
    return static_cast<int>(s_loopbackDevices.size());
}

std::vector<float> render(ALCdevice* device, int frames)
{
    // Starts as silence, so a null device still yields the requested length, all zeros.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    if (device && frames > 0)
        loopbackRender()(device, out.data(), frames);
    return out;
}

std::vector<float> renderSeconds(ALCdevice* device, double seconds)
{
    return render(device, static_cast<int>(std::lround(seconds * kRenderRate)));
}

// A loopback device mixes only when asked, so changes reach its output only through rendering.
// These frames are thrown away.
void settle(ALCdevice* device)
{
    render(device, 4096);
}

std::vector<float> renderStreaming(ALCdevice* device, double seconds, const std::function<bool()>& refilled,
                                   double step)
{
    std::vector<float> all;
    // Must come to at least one frame, since a step of zero would never reduce what remains.
    const int stepFrames = static_cast<int>(step * kRenderRate);
    int remaining = static_cast<int>(std::lround(seconds * kRenderRate));
    while (remaining > 0) {
        int frames = std::min(stepFrames, remaining);
        std::vector<float> part = render(device, frames);
        all.insert(all.end(), part.begin(), part.end());
        remaining -= frames;
        // Advances the scheduler by exactly the time rendered, keeping engine time level with the
        // sound.
        tick(static_cast<float>(frames) / kRenderRate);
        if (refilled) {
            // Rendering outruns real time, so without this wait a stream could use up its queued
            // buffers and leave gaps in the result.
            const testing::AssertionResult waited = test::waitUntil(refilled, "the streams' refill");
            if (!waited) {
                ADD_FAILURE() << waited.message() << " after " << all.size() / 2 << " frames rendered";
                break;
            }
        }
    }
    return all;
}

// Finds pitch by counting rises from below -0.02 to above 0.02; the band between keeps small noise
// around zero from counting as extra cycles. The level lands in rmsLeft whichever channel is read.
static Measure measureChannel(const float* data, size_t frames, int stride, int channel, int rate)
{
    Measure result;
    size_t crossings = 0, first = 0, last = 0;
    bool low = false;
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        float v = data[i * stride + channel];
        sum += double(v) * v;
        result.peak = std::max(result.peak, double(std::fabs(v)));
        if (v < -0.02f) {
            low = true;
        } else if (low && v > 0.02f) {
            low = false;
            if (!crossings)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods: 44 crossings spread over 4310 frames at 44100 Hz give 43
    // * 44100 / 4310, about 440 Hz. Fewer than two crossings give 0.
    result.hz = crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0.0;
    result.rmsLeft = frames ? std::sqrt(sum / frames) : 0.0;
    return result;
}

Measure measure(const std::vector<float>& stereo, size_t firstFrame, size_t frameCount)
{
    size_t total = stereo.size() / 2;
    if (firstFrame > total)
        firstFrame = total;
    // A count of 0 means up to the end, and a longer one is cut: with 1000 frames, first 900 and
    // count 200 measure the last 100.
    if (frameCount == 0 || firstFrame + frameCount > total)
        frameCount = total - firstFrame;
    const float* data = stereo.data() + firstFrame * 2;
    Measure left = measureChannel(data, frameCount, 2, 0, kRenderRate);
    Measure right = measureChannel(data, frameCount, 2, 1, kRenderRate);
    Measure result;
    // Falls back to the right channel so that a sound panned fully right still has a pitch.
    result.hz = left.hz > 0.0 ? left.hz : right.hz;
    result.rmsLeft = left.rmsLeft;
    result.rmsRight = right.rmsLeft;
    result.peak = std::max(left.peak, right.peak);
    return result;
}

Measure measureMono(const std::vector<float>& samples, int rate)
{
    return measureChannel(samples.data(), samples.size(), 1, 0, rate);
}

void tick(float dt)
{
    engine::Director::getInstance()->getScheduler()->update(dt);
}

// Each step moves engine time on by 0.05 s but sleeps only 2 ms, which lets other threads work
// while scheduled waits pass quickly.
testing::AssertionResult tickUntil(const std::function<bool()>& done, const std::string& awaited)
{
    return test::waitUntil(done, awaited, [] {
        tick(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}

std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/audio/" + name;
}

// True when no playing stream holds a used-up buffer. With no context or sources there is nothing
// to wait for.
bool streamsRefilled(ALCcontext* context, const ALuint* sources, int count)
{
    if (!context || !sources)
        return true;
    auto setThread =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    auto getThread =
        reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
    ALCcontext* previous = getThread();
    // Sets the context for this thread alone, leaving the process-wide one that other threads may
    // rely on untouched.
    setThread(context);
    bool refilled = true;
    for (int i = 0; i < count && refilled; ++i) {
        // A failed query leaves its variable unchanged, so a source that no longer exists reads as
        // stopped and does not hold up the wait.
        ALint state = AL_STOPPED, processed = 0, type = AL_UNDETERMINED;
        alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
        alGetSourcei(sources[i], AL_SOURCE_TYPE, &type);
        alGetSourcei(sources[i], AL_BUFFERS_PROCESSED, &processed);
        if (state == AL_PLAYING && type == AL_STREAMING && processed > 0)
            refilled = false;
    }
    // Clears any error raised by such queries, so that a later check on this context does not
    // report it.
    alGetError();
    setThread(previous);
    return refilled;
}

} // namespace audiotest

// libsndfile 1.2.0 loses the Vorbis stream description it allocated when a damaged Ogg file fails
// to open (vorbis_info_init, about 6 KB a time); the tests open such files on purpose, and the
// loss is the library's, so the leak checker of the sanitizer build is told to pass over it.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker looks this function up by name, hence the C linkage. The pattern covers
    // leaks with a frame of that library in their allocation stack.
    return "leak:libvorbis.so\n";
}
