// AudioOutput: where the engines' sound goes, and ALContextScope, which makes sure a call reaches
// the context it was meant for.
//
// Every engine asks AudioOutput for the OpenAL device it plays through and makes its own context
// on it. By default they all share the system's default device (opened once, closed with its
// last user): OpenAL Soft mixes every context of a device together, so one mix reaches the sound
// card, or the single file of OpenAL Soft's wave writer (ALSOFT_DRIVERS=wave). Where no device
// can be opened the engines get null and keep working with audio off. Tests install an opener
// that hands out loopback devices (ALC_SOFT_loopback) and render those themselves.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <vector>

namespace engine {

class AudioOutput {
public:
    // Who asks for a device.
    static constexpr const char* OWNER_EFFECTS = "effects";
    static constexpr const char* OWNER_MUSIC = "music";
    static constexpr const char* OWNER_EXPERIMENTAL = "experimental";
    static constexpr const char* OWNER_VIDEO = "video";

    // A replacement for the default device. `open` returns a device (or null for "no sound
    // device") and appends to `attributes` the context attributes the device needs (a loopback
    // device needs its render format); `close` receives every device `open` gave out.
    struct Opener {
        std::function<ALCdevice*(const char* owner, std::vector<ALCint>& attributes)> open;
        std::function<void(ALCdevice*)> close;
    };

    // Installs an opener for devices opened from now on; an opener without `open` restores the
    // default device. Devices already open are closed by whoever opened them.
    static void setOpener(Opener opener);

    // The device for `owner`, or null when there is none (one log line says audio is off).
    // `attributes` receives the context attributes the device needs, as key/value pairs.
    static ALCdevice* openDevice(const char* owner, std::vector<ALCint>& attributes);
    // Gives back a device from openDevice; null is ignored.
    static void closeDevice(ALCdevice* device);

    // A context on `device` with `attributes` (key/value pairs, no terminating 0; empty for none).
    static ALCcontext* createContext(ALCdevice* device, const std::vector<ALCint>& attributes);
};

// For the lifetime of the scope, makes `context` the calling thread's current OpenAL context
// (through ALC_EXT_thread_local_context), so that the engine's calls reach its own objects even
// when another engine made its context current last. In the default mode nothing changes while
// no context is current at all: an audio-session interruption detaches every context, and calls
// made meanwhile must fail as they would on a phone. Scopes nest; each restores what it found.
class ALContextScope {
public:
    enum class Mode {
        WhileAnyCurrent,
        Always,
    };

    explicit ALContextScope(ALCcontext* context, Mode mode = Mode::WhileAnyCurrent);
    ~ALContextScope();
    ALContextScope(const ALContextScope&) = delete;
    ALContextScope& operator=(const ALContextScope&) = delete;

private:
    bool _switched = false;
    ALCcontext* _previous = nullptr;
};

} // namespace engine
