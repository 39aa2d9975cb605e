// AudioOutput and ALContextScope: the shared default device and the per-thread context switch.
#include "audio/linux/AudioOutput.h"

#include <AL/alext.h>

#include <map>
#include <mutex>

#include "foundation/base/Log.h"

namespace engine {

namespace {

// Hands out playback devices and switches the calling thread to the context its OpenAL calls need.
// openDevice uses an installed opener if there is one, and otherwise shares a single default
// device among its users by counting them. closeDevice returns a device by whichever route it
// came. The mutex guards the opener, the table of foreign devices and the shared count.
// ALContextScope selects a context for a block of code and puts the thread's previous one back at
// the end.
std::mutex s_audioOutputMutex;
AudioOutput::Opener s_audioOutputOpener;
// Devices handed out by an installed opener, with the closer that takes each back; devices
// opened while the opener changes still go back to the one that made them.
std::map<ALCdevice*, std::function<void(ALCdevice*)>> s_audioOutputForeign;
ALCdevice* s_audioOutputShared = nullptr;
int s_audioOutputSharedUsers = 0;

// Both pointers are set or both are null, so testing one is enough.
struct AudioOutputThreadContextFunctions {
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    PFNALCGETTHREADCONTEXTPROC getThreadContext = nullptr;
};

const AudioOutputThreadContextFunctions& audioOutputThreadContextFunctions()
{
    // Looked up once, on first use; the initialisation of a local static is thread-safe.
    static const AudioOutputThreadContextFunctions functions = [] {
        AudioOutputThreadContextFunctions found;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
            found.setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcSetThreadContext"));
            found.getThreadContext = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcGetThreadContext"));
        }
        if (!found.setThreadContext || !found.getThreadContext)
            found = AudioOutputThreadContextFunctions{};
        return found;
    }();
    return functions;
}

} // namespace

void AudioOutput::setOpener(Opener opener)
{
    std::lock_guard<std::mutex> lock(s_audioOutputMutex);
    s_audioOutputOpener = std::move(opener);
}

ALCdevice* AudioOutput::openDevice(const char* owner, std::vector<ALCint>& attributes)
{
    std::unique_lock<std::mutex> lock(s_audioOutputMutex);
    if (s_audioOutputOpener.open) {
        // Works on a copy and without the lock, so the opener may take its time or call back into
        // AudioOutput.
        Opener opener = s_audioOutputOpener;
        lock.unlock();
        ALCdevice* device = opener.open(owner, attributes);
        ENGINE_FAIL_IF(!device, nullptr, "AudioOutput: no sound device for the %s; audio is off", owner);
        lock.lock();
        s_audioOutputForeign[device] = opener.close;
        return device;
    }
    if (!s_audioOutputShared) {
        s_audioOutputShared = alcOpenDevice(nullptr);
        ENGINE_FAIL_IF(
            !s_audioOutputShared, nullptr,
            "AudioOutput: no sound device could be opened for the %s (ALC error 0x%x); audio is off", owner,
            static_cast<unsigned>(alcGetError(nullptr)));
    }
    // Counted only once the device is open; each success needs one closeDevice.
    ++s_audioOutputSharedUsers;
    return s_audioOutputShared;
}

void AudioOutput::closeDevice(ALCdevice* device)
{
    if (!device)
        return;
    std::unique_lock<std::mutex> lock(s_audioOutputMutex);
    auto foreign = s_audioOutputForeign.find(device);
    if (foreign != s_audioOutputForeign.end()) {
        std::function<void(ALCdevice*)> close = foreign->second;
        // The entry goes before the closer runs, because the same address may be handed out again
        // once the device is closed.
        s_audioOutputForeign.erase(foreign);
        lock.unlock();
        if (close)
            close(device);
        else
            alcCloseDevice(device);
        return;
    }
    // The count drops only for the shared device; an unknown pointer changes nothing.
    if (device == s_audioOutputShared && --s_audioOutputSharedUsers == 0) {
        alcCloseDevice(s_audioOutputShared);
        s_audioOutputShared = nullptr;
    }
}

ALCcontext* AudioOutput::createContext(ALCdevice* device, const std::vector<ALCint>& attributes)
{
    if (!device)
        return nullptr;
    if (attributes.empty())
        return alcCreateContext(device, nullptr);
    std::vector<ALCint> list(attributes);
    // OpenAL reads the list up to a zero, so a frequency pair becomes three integers. The caller's
    // list stays as it was.
    list.push_back(0);
    return alcCreateContext(device, list.data());
}

ALContextScope::ALContextScope(ALCcontext* context, Mode mode)
{
    if (!context)
        return;
    const AudioOutputThreadContextFunctions& functions = audioOutputThreadContextFunctions();
    ALCcontext* current = alcGetCurrentContext();
    // Nested scopes on the same context cost nothing. WhileAnyCurrent also leaves a thread with no
    // current context alone.
    if (current == context || (mode == Mode::WhileAnyCurrent && !current))
        return;
    if (!functions.setThreadContext) {
        // Without thread-local contexts the only way to reach the right objects is to make the
        // context current for the whole process.
        alcMakeContextCurrent(context);
        return;
    }
    // Null when the thread had no context of its own; restoring null makes it follow the
    // process-wide context again.
    _previous = functions.getThreadContext();
    if (functions.setThreadContext(context))
        _switched = true;
}

ALContextScope::~ALContextScope()
{
    // Only a thread-local switch is undone; a process-wide one stays in place.
    if (_switched)
        audioOutputThreadContextFunctions().setThreadContext(_previous);
}

} // namespace engine
