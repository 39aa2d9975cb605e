// CPU time per second of audio: effect instances mixed at once through the experimental audio
// engine (play2d of one looping effect, the engine's timer ticking at 60 frames a second) against
// OpenAL Soft mixing the same decoded buffer on as many sources, called directly. Both render a
// stereo float loopback device at 48 kHz in blocks of 1024 frames, as a sound card would pull
// them; the time is the process's CPU time, so the engine's threads count too.
//
// The engine plays at most 24 instances at once (its source set and its instance limit), so the
// figures compare 24 instances; the direct baseline at 64 shows how mixing cost grows past that.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "audio/AudioEngine.h"
#include "audio/linux/AudioOutput.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/scheduler/Scheduler.h"

namespace {

constexpr int kAudioBenchRate = 48000;
constexpr int kAudioBenchBlock = 1024;
// 48000 / 60 is exactly 800 sample frames, so the frame ticks keep to the audio clock with no
// rounding drift.
constexpr int kAudioBenchFrame = kAudioBenchRate / 60;

// The loopback calls are an OpenAL Soft extension, so their addresses are looked up at run time. A
// null device asks for functions that do not belong to one device.
LPALCLOOPBACKOPENDEVICESOFT audioBenchLoopbackOpen()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT audioBenchRender()
{
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// Process-wide CPU time in seconds: it adds up the work of all threads and does not advance while
// they all sleep, so only differences between two readings mean anything.
double audioBenchCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Key and value pairs without the closing zero that ALC expects; BM_OpenALDirect appends it to its
// own copy.
const ALCint kAudioBenchAttributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                        ALC_FLOAT_SOFT,           ALC_FREQUENCY,   kAudioBenchRate};

// Set by the opener in BM_ExperimentalEngine, so that the benchmark can pull samples from the very
// device the engine mixes on.
ALCdevice* s_audioBenchEngineDevice = nullptr;

// One second of audio in device-sized blocks; `frameTick` runs once per 60 Hz frame.
template <class Tick>
void audioBenchRenderSecond(ALCdevice* device, std::vector<float>& block, Tick frameTick)
{
    // Blocks and ticks do not line up, so the remainder is carried over: the first block of 1024
    // gives one tick and leaves 224, and the fourth reaches 1696 and gives two, leaving 96.
    int sinceFrame = 0;
    // 1024 does not divide 48000, so the loop runs 47 times and renders 48128 frames, slightly
    // over a second, with 60 ticks. Every case renders the same amount.
    for (int rendered = 0; rendered < kAudioBenchRate; rendered += kAudioBenchBlock) {
        // The length counts sample frames, not floats: the block must hold 1024 * 2 values for
        // stereo.
        audioBenchRender()(device, block.data(), kAudioBenchBlock);
        sinceFrame += kAudioBenchBlock;
        while (sinceFrame >= kAudioBenchFrame) {
            sinceFrame -= kAudioBenchFrame;
            frameTick();
        }
    }
}

void BM_ExperimentalEngine(benchmark::State& state)
{
    using engine::experimental::AudioEngine;
    const int instances = static_cast<int>(state.range(0));
    engine::AudioOutput::Opener opener;
    opener.open = [](const char*, std::vector<ALCint>& attributes) -> ALCdevice* {
        s_audioBenchEngineDevice = audioBenchLoopbackOpen()(nullptr);
        attributes.assign(std::begin(kAudioBenchAttributes), std::end(kAudioBenchAttributes));
        return s_audioBenchEngineDevice;
    };
    opener.close = [](ALCdevice* device) { alcCloseDevice(device); };
    // Has to be in place before lazyInit, or the engine would not start on the loopback device.
    engine::AudioOutput::setOpener(opener);

    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (!AudioEngine::lazyInit()) {
        state.SkipWithError("the experimental engine did not start");
        return;
    }
    std::vector<int> ids;
    // A gain of 1 / instances keeps the sum of all instances within the level of a single one at
    // full gain.
    for (int i = 0; i < instances; ++i)
        ids.push_back(AudioEngine::play2d(ENGINE_AUDIO_BENCH_FIXTURE, true, 1.0f / instances));
    // Starting is not immediate: each pass ticks the scheduler, then sleeps 1 ms to let other
    // threads work. After 2000 passes it gives up. None of this is timed.
    for (int waited = 0; waited < 2000; ++waited) {
        scheduler->update(1.0f / 60.0f);
        bool allPlaying = true;
        for (int id : ids)
            allPlaying = allPlaying && AudioEngine::getState(id) == 1;
        if (allPlaying)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The wait may also have ended by running out of passes, so the states are checked once more;
    // fewer playing instances would make the mixing look cheaper.
    for (int id : ids)
        if (AudioEngine::getState(id) != 1) {
            state.SkipWithError("not every instance started");
            AudioEngine::end();
            return;
        }

    std::vector<float> block(static_cast<size_t>(kAudioBenchBlock) * 2);
    for (auto _ : state) {
        double start = audioBenchCpuSeconds();
        audioBenchRenderSecond(s_audioBenchEngineDevice, block,
                               [scheduler] { scheduler->update(1.0f / 60.0f); });
        state.SetIterationTime(audioBenchCpuSeconds() - start);
        benchmark::DoNotOptimize(block.data());
    }
    AudioEngine::end();
    engine::AudioOutput::setOpener({});
    // No director loop runs here to empty the autorelease pool, so it is cleared by hand.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The fixture decoded once, as the engine decodes it: 16-bit, the file's rate.
std::vector<int16_t> audioBenchDecode(int* rate, int* channels)
{
    // When the file cannot be opened the result is empty and rate and channels stay untouched, so
    // callers test for emptiness first.
    std::vector<int16_t> pcm;
    SF_INFO info{};
    SNDFILE* file = sf_open(ENGINE_AUDIO_BENCH_FIXTURE, SFM_READ, &info);
    if (!file)
        return pcm;
    pcm.resize(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(file, pcm.data(), info.frames);
    // Trims to what was really read. The count is in frames, so 1000 stereo frames make 2000
    // values.
    pcm.resize(static_cast<size_t>(got) * info.channels);
    sf_close(file);
    *rate = info.samplerate;
    *channels = info.channels;
    return pcm;
}

void BM_OpenALDirect(benchmark::State& state)
{
    const int instances = static_cast<int>(state.range(0));
    int rate = 0, channels = 0;
    std::vector<int16_t> pcm = audioBenchDecode(&rate, &channels);
    ALCdevice* device = audioBenchLoopbackOpen()(nullptr);
    std::vector<ALCint> attributes(std::begin(kAudioBenchAttributes), std::end(kAudioBenchAttributes));
    attributes.push_back(0);
    ALCcontext* context = device ? alcCreateContext(device, attributes.data()) : nullptr;
    if (pcm.empty() || !context) {
        state.SkipWithError("no loopback device or no fixture");
        if (device)
            alcCloseDevice(device);
        return;
    }
    // Kept so that the context current before this case can be restored at the end.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    std::vector<ALuint> sources(static_cast<size_t>(instances));
    alGenSources(instances, sources.data());
    // All sources share the one buffer. A loopback device advances only when rendered, so they all
    // start on the same sample.
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_GAIN, 1.0f / instances);
        alSourcePlay(source);
    }

    std::vector<float> block(static_cast<size_t>(kAudioBenchBlock) * 2);
    for (auto _ : state) {
        double start = audioBenchCpuSeconds();
        audioBenchRenderSecond(device, block, [] {});
        state.SetIterationTime(audioBenchCpuSeconds() - start);
        benchmark::DoNotOptimize(block.data());
    }
    // Order matters: a buffer still attached to a source cannot be deleted, and the context must
    // go before its device is closed.
    alDeleteSources(instances, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(previous);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

// Name, argument and the manual time suffix form the case name that main passes to bench::compare,
// so a change here needs the same change there.
BENCHMARK(BM_ExperimentalEngine)
    ->Name("experimental-engine")
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_OpenALDirect)
    ->Name("openal-direct")
    ->Arg(24)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    engine::Director::getInstance();
    bench::compare("audio", "experimental-engine/24/manual_time", "openal-direct/24/manual_time", "ms");
    // If the cost were strictly proportional to the sources, 64 would take 64 / 24, about 2.67
    // times as long as 24.
    bench::compare("audio", "openal-direct/64/manual_time", "openal-direct/24/manual_time", "ms");
    return bench::runAndReport(argc, argv);
}
