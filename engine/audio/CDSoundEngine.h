// CDSoundEngine: the simple audio engine's player of short sounds (effects) over OpenAL. It owns
// its own OpenAL context, a growable table of sound buffers indexed by small sound ids, up to 32
// sources, and a division of those sources into source groups, each served round robin. Files
// are decoded whole (AudioDecoder) into 8- or 16-bit PCM and copied into OpenAL buffers, on the
// calling thread or on a background loader. The audio manager makes and owns one engine; the
// simple audio engine plays every effect through it in source group 0; sound-source handles and
// faders wrap its sources.
//
// Main thread, except asynchronous loading, whose buffer work runs under the load lock. Every
// OpenAL call is made with this engine's context selected (ALContextScope), so the experimental
// engine making its own context current does not redirect these calls to its objects.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"

namespace engine {

class CDSoundSource;

// Results of playSound (and of the simple audio engine's playEffect) that are not source names.
constexpr unsigned int CD_PLAY_REFUSED = 267312043;       // 0x0FEEDBAB
constexpr unsigned int CD_SOURCE_UNAVAILABLE = 267313068; // 0x0FEEDFAC
constexpr int CD_BUFFER_NONE = -1;

constexpr int CD_BUFFER_EMPTY = 0;
constexpr int CD_BUFFER_LOADED = 1;
constexpr int CD_BUFFER_FAILED = 2;

constexpr int CD_SOURCE_LIMIT = 32;
constexpr int CD_BUFFERS_START = 64;
constexpr int CD_BUFFERS_INCREMENT = 16;
constexpr int CD_SAMPLE_RATE_DEFAULT = 44100;

// Notifications posted to the AudioNotificationCenter.
constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

// Objects that take mute and enable settings from an interrupt target group.
class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// One file to load into one sound id, for loadBuffersAsynchronously.
class CDBufferLoadRequest : public Ref {
public:
    static CDBufferLoadRequest* create(int soundId, const std::string& filePath);
    bool init(int soundId, const std::string& filePath);

    const std::string& filePath() const { return _filePath; }
    int soundId() const { return _soundId; }

private:
    friend struct engine::Creation;
    CDBufferLoadRequest() = default;
    std::string _filePath;
    int _soundId = 0;
};

class CDSoundEngine;

// The queued work of loadBuffersAsynchronously: loads each request in order on a background
// thread, advancing the engine's progress, then posts "kCDN_AsynchLoadComplete". It keeps the
// requests; the engine outlives it (the engine waits for its loaders when it goes).
class CDAsynchBufferLoader {
public:
    CDAsynchBufferLoader(const Vector<CDBufferLoadRequest*>& loadRequests, CDSoundEngine* soundEngine);
    void main();

private:
    Vector<CDBufferLoadRequest*> _loadRequests;
    CDSoundEngine* _soundEngine;
};

class CDUtilities {
public:
    // A path beginning with "/" comes back unchanged; any other is looked up among the
    // application's resources (the file utilities' search paths), and comes back unchanged when
    // nothing is found there.
    static std::string fullPathFromRelativePath(const std::string& path);
};

class CDSoundEngine : public Ref, public CDAudioInterruptProtocol {
public:
    struct _bufferInfo {
        ALuint alBuffer = 0;
        int state = CD_BUFFER_EMPTY;
        void* data = nullptr;
        ALenum alFormat = 0;
        ALsizei byteSize = 0;
        ALsizei sampleRate = 0;
    };

    struct _sourceInfo {
        bool usable = false;
        ALuint alSource = 0;
        ALuint attachedBuffer = 0;
    };

    struct _sourceGroup {
        int nextPosition = 0;
        int scanPosition = 0;
        int size = 0;
        bool silenced = false;
        bool nonInterruptible = false;
        std::vector<int> entries;
    };

    CDSoundEngine();
    ~CDSoundEngine() override;
    // Always true: an engine without OpenAL exists and reports functioning() false.
    bool init();

    // The mixing rate for engines made afterwards.
    static void setMixerSampleRate(int sampleRate);

    bool loadBuffer(int soundId, const std::string& filePath);
    // The data is copied; the caller keeps it.
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
    // Loads on a background thread, posting "kCDN_AsynchLoadComplete" from it at the end.
    void loadBuffersAsynchronously(const Vector<CDBufferLoadRequest*>& loadRequests);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);

    // The OpenAL source name now playing, CD_PLAY_REFUSED or CD_SOURCE_UNAVAILABLE.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // One group per element, of the element's size (elements that are not numbers count as 0).
    void defineSourceGroups(const ValueVector& sourceGroupDefinitions);
    void defineSourceGroups(const int* sourceGroupDefinitions, int total);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // true silences the group (and stops it); false lets it play again.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId);

    // An autoreleased handle on a source of the group holding the sound, or null.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    float masterGain();
    void setMasterGain(float newGainValue);
    bool mute() const override { return _mute; }
    void setMute(bool newMuteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;
    ALCcontext* openALContext() const { return _context; }
    void _dumpSourceGroupsInfo() {}

    int lastErrorCode() const { return _lastErrorCode; }
    bool functioning() const { return _functioning; }
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    unsigned int sourceGroupTotal() const { return _sourceGroupTotal; }
    float asynchLoadProgress() const { return _asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress.store(progress); }
    int bufferTotal();

    // ---- [Used by sound-source handles and the engine itself] -----------------------------------
    bool _soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(CDSoundSource* soundSource);
    void _lockSource(int sourceIndex, bool lock);
    ALuint _getSourceIndexForSourceGroup(int sourceGroupId);

private:
    bool bringUpOpenAL();
    void generateBufferNames(int first, int last);
    void createSources();
    bool growBufferTable(int increment);
    void freeSourceGroups();
    bool unloadBufferLocked(int soundId);
    void reapFinishedLoaders(bool wait);
    void reapFinishedLoadersLocked();

    std::vector<_bufferInfo> _buffers;
    std::vector<_sourceInfo> _sources;
    std::vector<_sourceGroup> _sourceGroups;
    ALCcontext* _context = nullptr;
    ALCdevice* _device = nullptr;
    unsigned int _sourceGroupTotal = 0;
    float _preMuteGain = 1.0f;
    // Serialises every use of the buffer table, which a loader thread may grow at any time;
    // recursive because a load unloads the entry it replaces.
    std::recursive_mutex _mutexBufferLoad;
    bool _mute = false;
    bool _enabled = true;
    int _lastErrorCode = 0;
    bool _functioning = false;
    std::atomic<float> _asynchLoadProgress{0.0f};
    bool _getGainWorks = false;
    int _sourceTotal = 0;

    struct LoaderThread {
        std::unique_ptr<CDAsynchBufferLoader> loader;
        std::shared_ptr<std::atomic<bool>> done;
        std::thread thread;
    };
    std::mutex _loadersMutex;
    std::vector<LoaderThread> _loaders;
};

// Decodes a whole file for the engine: the plain reader (8- or 16-bit little-endian linear
// PCM only) for names ending in ".wav" (any case) or without an extension, the converting reader
// (anything decodable, as 16-bit) for the rest; at most 2 channels. False, with `why` for the
// log, when the file cannot be used.
bool CDDecodeAudioFile(const std::string& path, std::vector<unsigned char>& data, ALenum* format,
                       ALsizei* freq, std::string* why);

} // namespace engine
