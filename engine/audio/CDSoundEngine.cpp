// CDSoundEngine: OpenAL start-up and teardown, the buffer table, source groups, playing, gain,
// mute, enable, asynchronous loading and the whole-file decoders.
//
// Sections: [DECODING] [START-UP] [BUFFERS] [SOURCE GROUPS] [PLAYING] [GAIN] [HANDLES] [LOADER]
#include "audio/CDSoundEngine.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <system_error>

#include "audio/CDSoundSource.h"
#include "audio/linux/AudioDecoder.h"
#include "audio/linux/AudioNotificationCenter.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// Guards the two values below, which all engines share: setMixerSampleRate writes them and
// bringUpOpenAL reads them when an engine starts.
std::mutex s_cdSoundEngineRateMutex;
int s_cdSoundEngineMixerRate = CD_SAMPLE_RATE_DEFAULT;
bool s_cdSoundEngineMixerRateSet = false;

// Effects are decoded whole into memory; a file that decodes to more than this is refused
// rather than allowed to take the memory of the device.
constexpr size_t kCDDecodeMaxBytes = 64u * 1024u * 1024u;
// Frames asked for per read. For 16-bit stereo, at 4 bytes a frame, the chunk buffer is 16384
// bytes.
constexpr int64_t kCDDecodeChunkFrames = 4096;

// True for names ending in .wav in any letter case and for names without an extension. The
// directory part is cut off first, so a dot in a folder name, as in "fx.v2/click", does not count
// as an extension.
bool cdDecodeUsesPlainReader(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return true;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "wav";
}

} // namespace

// ---- [DECODING] ---------------------------------------------------------------------------------

bool CDDecodeAudioFile(const std::string& path, std::vector<unsigned char>& data, ALenum* format,
                       ALsizei* freq, std::string* why)
{
    // The output is empty whenever this function returns false, and format and freq are written
    // only on success. why is written on each failure, so it must not be null.
    data.clear();
    const bool plain = cdDecodeUsesPlainReader(path);
    AudioDecoder decoder;
    if (!decoder.open(path)) {
        *why = decoder.getError();
        return false;
    }
    const int channels = decoder.getChannels();
    if (channels > 2) {
        *why = "it has more than two channels";
        return false;
    }
    int bits = 16;
    // Plain files keep their own sample size, 8 or 16 bits; everything else is read as 16-bit
    // samples whatever the file stores.
    if (plain) {
        bits = decoder.getBitsPerSample();
        if (!decoder.isLinearPCM() || (bits != 8 && bits != 16) || decoder.isBigEndian()) {
            *why = "WAV files must hold 8- or 16-bit little-endian linear PCM";
            return false;
        }
    }
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    const int64_t claimed = decoder.getFrameCount();
    // The frame count a file claims is only a hint, so the reservation is capped at 8 MiB; a wrong
    // count costs little, and longer sounds grow the vector as they are read. For 16-bit stereo
    // the cap is 2097152 frames, about 47 seconds at 44100 Hz.
    if (claimed > 0)
        data.reserve(std::min<size_t>(static_cast<size_t>(std::min<int64_t>(claimed, INT32_MAX)) * frameBytes,
                                      8u * 1024u * 1024u));

    std::vector<unsigned char> chunk(static_cast<size_t>(kCDDecodeChunkFrames) * frameBytes);
    int64_t framesRead = 0;
    for (;;) {
        int64_t got =
            bits == 8 ? decoder.readFrames8(chunk.data(), kCDDecodeChunkFrames)
                      : decoder.readFrames16(reinterpret_cast<int16_t*>(chunk.data()), kCDDecodeChunkFrames);
        // Zero and negative results both end the loop; whether the file really ended here or was
        // cut short is settled by endedEarly below.
        if (got <= 0)
            break;
        size_t bytes = static_cast<size_t>(got) * frameBytes;
        // Tested before the append, so the vector never grows beyond the limit.
        if (data.size() + bytes > kCDDecodeMaxBytes) {
            *why = "it decodes to more than 64 MiB";
            data.clear();
            return false;
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(bytes));
        framesRead += got;
    }
    if (framesRead == 0) {
        *why = "it holds no sound";
        return false;
    }
    if (decoder.endedEarly(framesRead)) {
        *why = decoder.describeEarlyEnd(framesRead);
        data.clear();
        return false;
    }
    // Relies on the OpenAL format values being consecutive: MONO8, MONO16, STEREO8, STEREO16. Two
    // channels add 2 and 16 bits add 1, so 16-bit stereo is MONO8 + 3, which is STEREO16.
    if (plain)
        *format = AL_FORMAT_MONO8 + (channels == 2 ? 2 : 0) + (bits == 16 ? 1 : 0);
    else
        *format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *freq = decoder.getSampleRate();
    return true;
}

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::string found = FileUtils::getInstance()->fullPathForFilename(path);
    // A name that cannot be resolved comes back as given, so the result is empty only for an empty
    // input and a later failure to open can be logged with the name.
    return found.empty() ? path : found;
}

CDBufferLoadRequest* CDBufferLoadRequest::create(int soundId, const std::string& filePath)
{
    return createInitialised<CDBufferLoadRequest>(
        [&](CDBufferLoadRequest* request) { return request->init(soundId, filePath); });
}

bool CDBufferLoadRequest::init(int soundId, const std::string& filePath)
{
    _soundId = soundId;
    _filePath = filePath;
    return true;
}

// ---- [START-UP] ---------------------------------------------------------------------------------

void CDSoundEngine::setMixerSampleRate(int sampleRate)
{
    // The rate is read once, while an engine starts, so a call made later affects only engines
    // initialised after it.
    std::lock_guard<std::mutex> lock(s_cdSoundEngineRateMutex);
    s_cdSoundEngineMixerRate = sampleRate;
    s_cdSoundEngineMixerRateSet = true;
}

CDSoundEngine::CDSoundEngine() = default;

bool CDSoundEngine::init()
{
    _asynchLoadProgress.store(0.0f);
    // Must come before bringUpOpenAL, which generates one OpenAL buffer name for each entry
    // already in the table.
    _buffers.assign(CD_BUFFERS_START, _bufferInfo{});
    // Lack of audio does not fail init: the engine exists but is marked as not functioning, and
    // loading and playing then refuse their calls.
    if (!bringUpOpenAL()) {
        _functioning = false;
        return true;
    }
    // Until the caller defines groups, group 0 holds every source that could be created.
    int everySource = _sourceTotal;
    defineSourceGroups(&everySource, 1);
    _functioning = true;
    _preMuteGain = masterGain();
    _mute = false;
    _enabled = true;

    if (_sourceTotal > 0) {
        ALContextScope scope(_context);
        ALuint source = _sources[0].alSource;
        // Checks whether a source's gain can be read back. Writing 0 first means that a driver
        // which ignores the second write cannot pass with an old value. The source is left at 0.7,
        // which does no harm because playSound and soundSourceForSound both set the gain before
        // use.
        alSourcef(source, AL_GAIN, 0.0f);
        alSourcef(source, AL_GAIN, 0.7f);
        ALfloat readBack = 0.0f;
        alGetSourcef(source, AL_GAIN, &readBack);
        _getGainWorks = readBack == 0.7f;
        alGetError();
    }
    return true;
}

bool CDSoundEngine::bringUpOpenAL()
{
    _context = nullptr;
    int rate;
    {
        std::lock_guard<std::mutex> lock(s_cdSoundEngineRateMutex);
        // With no rate chosen, the default is stored and from then on counts as the chosen one.
        if (!s_cdSoundEngineMixerRateSet) {
            s_cdSoundEngineMixerRate = CD_SAMPLE_RATE_DEFAULT;
            s_cdSoundEngineMixerRateSet = true;
        }
        rate = s_cdSoundEngineMixerRate;
    }
    std::vector<ALCint> attributes;
    _device = AudioOutput::openDevice(AudioOutput::OWNER_EFFECTS, attributes);
    if (!_device)
        return false;
    // The mixing rate goes in as a context attribute, unless the device already fixes its own.
    bool rateGiven = false;
    // The list holds name and value pairs, so only even positions are names; a value that happens
    // to equal ALC_FREQUENCY is not mistaken for one. The i + 1 bound skips a lone trailing
    // element.
    for (size_t i = 0; i + 1 < attributes.size(); i += 2)
        rateGiven = rateGiven || attributes[i] == ALC_FREQUENCY;
    if (!rateGiven && rate > 0) {
        attributes.push_back(ALC_FREQUENCY);
        attributes.push_back(rate);
    }
    _context = AudioOutput::createContext(_device, attributes);
    if (!_context) {
        // A device without a context is no use: count as having no device at all.
        log("CDSoundEngine: no OpenAL context could be made (ALC error 0x%x); audio is off",
            static_cast<unsigned>(alcGetError(_device)));
        AudioOutput::closeDevice(_device);
        _device = nullptr;
        return false;
    }
    alcMakeContextCurrent(_context);
    {
        ALContextScope scope(_context);
        generateBufferNames(0, static_cast<int>(_buffers.size()) - 1);
        createSources();
        alGetError();
    }
    return true;
}

void CDSoundEngine::generateBufferNames(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        // OpenAL keeps the first error until it is read, so an older one is cleared here;
        // otherwise it would be blamed on this alGenBuffers call.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        _buffers[i].alBuffer = name;
        _buffers[i].data = nullptr;
        // A slot that got no name is marked failed, not lost: the next load into it goes through
        // unloadBufferLocked, which asks for a new name.
        _buffers[i].state = alGetError() != AL_NO_ERROR ? CD_BUFFER_FAILED : CD_BUFFER_EMPTY;
    }
}

void CDSoundEngine::createSources()
{
    // Takes as many sources as OpenAL will give, up to the limit, and stops at the first failure.
    // The valid ones are therefore always indices 0 to _sourceTotal - 1, which every loop over the
    // sources relies on.
    _sources.assign(CD_SOURCE_LIMIT, _sourceInfo{});
    _sourceTotal = 0;
    for (int i = 0; i < CD_SOURCE_LIMIT; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        // A source counts only if it also accepts a buffer setting; one that does not is deleted
        // again and ends the search.
        alSourcei(source, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            alGetError();
            break;
        }
        _sources[i].alSource = source;
        _sources[i].usable = true;
        ++_sourceTotal;
    }
}

CDSoundEngine::~CDSoundEngine()
{
    // Loader threads call loadBuffer on this engine, so they must have ended before anything they
    // use is torn down. This blocks until the last queued request is done.
    reapFinishedLoaders(true);
    stopAllSounds();
    freeSourceGroups();
    if (_context) {
        {
            ALContextScope scope(_context);
            for (int i = 0; i < _sourceTotal; ++i) {
                // OpenAL refuses to delete a buffer that is still attached to a source, so the
                // sources are detached and deleted first and the buffers after them.
                alSourcei(_sources[i].alSource, AL_BUFFER, 0);
                _lastErrorCode = alGetError();
                alDeleteSources(1, &_sources[i].alSource);
                _lastErrorCode = alGetError();
            }
            for (_bufferInfo& buffer : _buffers)
                alDeleteBuffers(1, &buffer.alBuffer);
            alGetError();
        }
        // Only this engine's own context and device: the experimental engine may still be using
        // the one that is current.
        if (alcGetCurrentContext() == _context)
            alcMakeContextCurrent(nullptr);
        // The context goes before the device, because OpenAL does not close a device that still
        // has contexts.
        alcDestroyContext(_context);
        _context = nullptr;
    }
    AudioOutput::closeDevice(_device);
    _device = nullptr;
}

// ---- [BUFFERS] ----------------------------------------------------------------------------------

int CDSoundEngine::bufferTotal()
{
    // Loader threads can grow the table at any time, so even reading its size takes the lock.
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return static_cast<int>(_buffers.size());
}

// The caller holds _mutexBufferLoad. If memory runs out, the table keeps its old size and false is
// returned.
bool CDSoundEngine::growBufferTable(int increment)
{
    const int first = static_cast<int>(_buffers.size());
    try {
        _buffers.resize(_buffers.size() + static_cast<size_t>(increment));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    ALContextScope scope(_context);
    generateBufferNames(first, static_cast<int>(_buffers.size()) - 1);
    return true;
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei freq)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (soundId < 0 || !_functioning)
        return false;
    const int total = static_cast<int>(_buffers.size());
    if (soundId >= total) {
        // Grows in whole steps that are just enough to include soundId. With 100 entries and a
        // step of 50, id 100 would add (0 / 50 + 1) * 50 = 50 and id 160 would add (60 / 50 + 1) *
        // 50 = 100.
        int increment = ((soundId - total) / CD_BUFFERS_INCREMENT + 1) * CD_BUFFERS_INCREMENT;
        if (!growBufferTable(increment))
            return false;
    }
    // Taken only after any growth, since resizing can move the entries.
    _bufferInfo* entry = &_buffers[soundId];
    // Null data is how loadBuffer records a failed load. The slot then counts as failed, so
    // playSound refuses it even if it held a sound before.
    if (!soundData) {
        entry->state = CD_BUFFER_FAILED;
        return false;
    }
    // A slot in any other state, failed ones included, first gets a fresh buffer name, because
    // OpenAL does not let the data of a buffer be replaced while a source uses it. Sounds playing
    // from the old buffer are stopped by this.
    if (entry->state != CD_BUFFER_EMPTY && !unloadBufferLocked(soundId))
        return false;
    entry = &_buffers[soundId];
    ALContextScope scope(_context);
    alGetError();
    alBufferData(entry->alBuffer, format, soundData, size, freq);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        entry->state = CD_BUFFER_FAILED;
        return false;
    }
    entry->alFormat = format;
    entry->byteSize = size;
    entry->sampleRate = freq;
    entry->state = CD_BUFFER_LOADED;
    return true;
}

// Finding and decoding the file happen without the buffer lock, which is taken only inside
// loadBufferFromData. A loader thread can therefore spend a long time on a file while other
// threads go on playing loaded sounds.
bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    if (soundId < 0 || !_functioning)
        return false;
    std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    if (path.empty()) {
        log("CDSoundEngine: cannot load an effect: the name did not resolve to a file");
        // Marks the slot as failed, growing the table if the id lies beyond it.
        loadBufferFromData(soundId, nullptr, 0, 0, 0);
        return false;
    }
    std::vector<unsigned char> data;
    ALenum format = 0;
    ALsizei freq = 0;
    std::string why;
    if (!CDDecodeAudioFile(path, data, &format, &freq, &why)) {
        log("CDSoundEngine: %s: cannot load: %s", path.c_str(), why.c_str());
        loadBufferFromData(soundId, nullptr, 0, 0, 0);
        return false;
    }
    bool loaded = loadBufferFromData(soundId, data.data(), format, static_cast<ALsizei>(data.size()), freq);
    if (!loaded)
        log("CDSoundEngine: %s: cannot load: OpenAL refused the data (error 0x%x)", path.c_str(),
            static_cast<unsigned>(_lastErrorCode));
    return loaded;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return unloadBufferLocked(soundId);
}

// The caller holds _mutexBufferLoad. The slot ends up empty with a new OpenAL name, so a buffer
// name obtained earlier for this id is no longer valid.
bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
        return false;
    ALContextScope scope(_context);
    _bufferInfo& entry = _buffers[soundId];
    // Each source playing or holding this buffer is stopped and detached, since the delete below
    // fails while one is attached. The engine finds them by attachedBuffer, so every place that
    // attaches a buffer must record it there.
    for (int i = 0; i < _sourceTotal; ++i) {
        if (_sources[i].attachedBuffer != entry.alBuffer)
            continue;
        alSourceStop(_sources[i].alSource);
        _lastErrorCode = alGetError();
        alSourcei(_sources[i].alSource, AL_BUFFER, 0);
        _lastErrorCode = alGetError();
        if (_lastErrorCode == AL_NO_ERROR)
            _sources[i].attachedBuffer = 0;
    }
    alDeleteBuffers(1, &entry.alBuffer);
    if (alGetError() != AL_NO_ERROR) {
        entry.state = CD_BUFFER_FAILED;
        return false;
    }
    // Cleared first, so that if no new name can be had the slot holds 0, which alDeleteBuffers
    // ignores at teardown.
    entry.alBuffer = 0;
    alGenBuffers(1, &entry.alBuffer);
    if (alGetError() != AL_NO_ERROR) {
        entry.state = CD_BUFFER_FAILED;
        return false;
    }
    entry.state = CD_BUFFER_EMPTY;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return soundId >= 0 && soundId < static_cast<int>(_buffers.size()) &&
           _buffers[soundId].state == CD_BUFFER_LOADED;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    // Takes the same lock a second time, which is why the mutex is recursive. An id that is not
    // loaded gives -1, distinct from the 0 of a sound without a known format or rate.
    if (!validateBufferId(soundId))
        return -1.0f;
    const _bufferInfo& entry = _buffers[soundId];
    float factor = 0.0f;
    // The factor is one over the bytes per frame. 176400 bytes of 16-bit stereo at 44100 Hz give
    // 0.25 * 4 = 1 second.
    switch (entry.alFormat) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    if (entry.sampleRate == 0)
        return 0.0f;
    return factor * (static_cast<float>(entry.byteSize) / static_cast<float>(entry.sampleRate));
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    // -1 means that the id is out of range or not loaded.
    return validateBufferId(soundId) ? _buffers[soundId].byteSize : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return validateBufferId(soundId) ? _buffers[soundId].sampleRate : -1;
}

// ---- [SOURCE GROUPS] ----------------------------------------------------------------------------

void CDSoundEngine::freeSourceGroups()
{
    _sourceGroups.clear();
    _sourceGroupTotal = 0;
}

void CDSoundEngine::defineSourceGroups(const ValueVector& sourceGroupDefinitions)
{
    std::vector<int> sizes;
    sizes.reserve(sourceGroupDefinitions.size());
    for (const Value& definition : sourceGroupDefinitions) {
        switch (definition.getType()) {
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            sizes.push_back(definition.asInt());
            break;
        default:
            // A definition that is not a number becomes an empty group instead of being skipped,
            // so the groups after it keep their ids.
            sizes.push_back(0);
            break;
        }
    }
    defineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

void CDSoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total)
{
    // The marks for locked sources live in the group entries, so they go when the groups are
    // redefined. A total of 0 or less leaves no groups, and playSound then finds no source.
    if (!_sourceGroups.empty()) {
        stopAllSounds();
        freeSourceGroups();
    }
    if (total <= 0 || !sourceGroupDefinitions)
        return;
    _sourceGroups.resize(static_cast<size_t>(total));
    _sourceGroupTotal = static_cast<unsigned int>(total);
    int first = 0;
    for (int i = 0; i < total; ++i) {
        _sourceGroup& group = _sourceGroups[i];
        // Groups cannot hold more sources than exist; sizes beyond that only waste entries.
        group.size = std::clamp(sourceGroupDefinitions[i], 0, CD_SOURCE_LIMIT);
        group.entries.resize(static_cast<size_t>(group.size));
        // Each entry is the source index times two, with the lowest bit free as the lock mark.
        // Groups of 8 and 4 give the second group sources 8 to 11, stored as 16, 18, 20 and 22.
        for (int j = 0; j < group.size; ++j)
            group.entries[j] = (first + j) * 2;
        // Groups take consecutive ranges, so no source belongs to two of them.
        first += group.size;
    }
}

ALuint CDSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(_sourceGroupTotal))
        return CD_SOURCE_UNAVAILABLE;
    _sourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.size <= 0)
        return CD_SOURCE_UNAVAILABLE;
    if (group.nextPosition >= group.size || group.nextPosition < 0)
        group.nextPosition = 0;
    ALContextScope scope(_context);
    // Searches once round the group from the position after the last source handed out. With 4
    // entries and nextPosition 2 the order is 2, 3, 0, 1.
    const int start = group.nextPosition;
    int position = start;
    do {
        group.scanPosition = position;
        const int entry = group.entries[position];
        const int sourceIndex = entry >> 1;
        bool take = false;
        // Entries past the sources actually created never reach OpenAL.
        if ((entry & 1) == 0 && sourceIndex < _sourceTotal) {
            // An interruptible group gives its next unlocked source even if that is still playing,
            // so the one handed out longest ago is cut off first.
            if (!group.nonInterruptible) {
                take = true;
            } else {
                ALint state = AL_STOPPED;
                alGetSourcei(_sources[sourceIndex].alSource, AL_SOURCE_STATE, &state);
                // Only a playing source is passed over; a paused one counts as free and can be
                // taken for another sound.
                take = state != AL_PLAYING;
            }
        }
        if (take) {
            group.nextPosition = position + 1 >= group.size ? 0 : position + 1;
            return static_cast<ALuint>(sourceIndex);
        }
        position = position + 1 >= group.size ? 0 : position + 1;
    } while (position != start);
    return CD_SOURCE_UNAVAILABLE;
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (sourceGroupId >= 0 && sourceGroupId < static_cast<int>(_sourceGroupTotal))
        _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(_sourceGroupTotal))
        return;
    // A true value marks the group as silenced, so playSound refuses it, and stops what it is
    // playing; false lifts the refusal.
    _sourceGroups[sourceGroupId].silenced = enabled;
    if (enabled)
        stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(_sourceGroupTotal))
        return false;
    return _sourceGroups[sourceGroupId].silenced;
}

void CDSoundEngine::_lockSource(int sourceIndex, bool lock)
{
    for (_sourceGroup& group : _sourceGroups)
        for (int& entry : group.entries)
            if ((entry >> 1) == sourceIndex) {
                // Only the lowest bit changes: source 5 is stored as 10 when free and 11 when
                // locked, and shifting right by one gives 5 for both. The search can stop here
                // because a source is in at most one group.
                entry = lock ? (entry | 1) : (entry & ~1);
                return;
            }
}

// ---- [PLAYING] ----------------------------------------------------------------------------------

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!_enabled || !_functioning)
        return CD_PLAY_REFUSED;
    ALuint alBuffer;
    {
        // Held only long enough to check the slot and copy the buffer name, not while the sound is
        // started.
        std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
        if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()) ||
            _buffers[soundId].state != CD_BUFFER_LOADED)
            return CD_PLAY_REFUSED;
        alBuffer = _buffers[soundId].alBuffer;
    }
    if (sourceGroupId < 0 || sourceGroupId >= static_cast<int>(_sourceGroupTotal))
        return CD_SOURCE_UNAVAILABLE;
    if (_sourceGroups[sourceGroupId].silenced)
        return CD_PLAY_REFUSED;
    ALuint sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == CD_SOURCE_UNAVAILABLE)
        return CD_SOURCE_UNAVAILABLE;

    ALContextScope scope(_context);
    const ALuint source = _sources[sourceIndex].alSource;
    alGetError();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // OpenAL rejects a new buffer on a playing source, and an interruptible group may have handed
    // out one that is in use.
    if (state == AL_PLAYING)
        alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(alBuffer));
    // A source keeps its settings from the last sound, so all of them are written for each play.
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Panning is done by moving the source along the x axis. OpenAL positions only mono sounds, so
    // pan has no effect on a stereo buffer.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the settings above are dropped here; only alSourcePlay decides whether the call
    // succeeded.
    alGetError();
    alSourcePlay(source);
    _lastErrorCode = alGetError();
    if (_lastErrorCode == AL_NO_ERROR) {
        // Recorded so that unloadBufferLocked can find and detach this source.
        _sources[sourceIndex].attachedBuffer = alBuffer;
        // The result is the OpenAL source name, which stopSound, pauseSound and resumeSound
        // expect, not the index into _sources.
        return source;
    }
    if (!alcGetCurrentContext())
        AudioNotificationCenter::getInstance()->postNotification(kCDN_BadAlContext);
    return CD_SOURCE_UNAVAILABLE;
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    ALContextScope scope(_context);
    alSourceStop(sourceId);
    // An id that names no source only raises an OpenAL error, which is cleared here so that it
    // does not show up in a later check.
    alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    ALContextScope scope(_context);
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    ALContextScope scope(_context);
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Playing a source that is stopped or already playing would start it from the beginning, so
    // only a paused one is resumed.
    if (state == AL_PAUSED)
        alSourcePlay(sourceId);
    alGetError();
}

void CDSoundEngine::stopAllSounds()
{
    ALContextScope scope(_context);
    for (int i = 0; i < _sourceTotal; ++i)
        alSourceStop(_sources[i].alSource);
    alGetError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        pauseSound(_sources[i].alSource);
}

void CDSoundEngine::resumeAllSounds()
{
    // Resumes every paused source, including those paused one by one through pauseSound.
    for (int i = 0; i < _sourceTotal; ++i)
        resumeSound(_sources[i].alSource);
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!_functioning || sourceGroupId < 0 || sourceGroupId >= static_cast<int>(_sourceGroupTotal))
        return;
    ALContextScope scope(_context);
    for (int entry : _sourceGroups[sourceGroupId].entries) {
        // The shift drops the lock mark, so sources held by a CDSoundSource are stopped too.
        int sourceIndex = entry >> 1;
        if (sourceIndex < _sourceTotal)
            alSourceStop(_sources[sourceIndex].alSource);
    }
    alGetError();
}

// ---- [GAIN] -------------------------------------------------------------------------------------

float CDSoundEngine::masterGain()
{
    // While muted the listener gain is 0, so the gain that will return on unmuting is reported
    // instead.
    if (_mute)
        return _preMuteGain;
    ALContextScope scope(_context);
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float newGainValue)
{
    if (_mute) {
        // Kept until unmuting, so a CDSoundEngineFader running during mute changes the later level
        // without becoming audible.
        _preMuteGain = newGainValue;
        return;
    }
    ALContextScope scope(_context);
    alListenerf(AL_GAIN, newGainValue);
    alGetError();
}

void CDSoundEngine::setMute(bool newMuteValue)
{
    if (newMuteValue == _mute)
        return;
    ALContextScope scope(_context);
    if (newMuteValue) {
        ALfloat gain = 0.0f;
        alGetListenerf(AL_GAIN, &gain);
        // Read before the listener is set to 0. With gain 0.8, muting and then setting 0.5 makes
        // masterGain report 0.5, and unmuting applies 0.5. Sounds go on playing silently
        // meanwhile.
        _preMuteGain = gain;
        _mute = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        _mute = false;
        alListenerf(AL_GAIN, _preMuteGain);
    }
    alGetError();
}

void CDSoundEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == _enabled)
        return;
    _enabled = enabledValue;
    // Sounds are stopped, not paused, so enabling again does not bring them back.
    if (!_enabled)
        stopAllSounds();
}

// ---- [HANDLES] ----------------------------------------------------------------------------------

CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!_functioning)
        return nullptr;
    ALuint sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == CD_SOURCE_UNAVAILABLE)
        return nullptr;
    auto* made = new (std::nothrow) CDSoundSource();
    if (!made || !made->init(_sources[sourceIndex].alSource, static_cast<int>(sourceIndex), this)) {
        deleteRef(made);
        return nullptr;
    }
    auto handle = RefPtr<CDSoundSource>::adopt(made);
    // A locked source is skipped by _getSourceIndexForSourceGroup, so playSound cannot take it
    // while the handle owns it; _soundSourcePreRelease clears the mark.
    _lockSource(static_cast<int>(sourceIndex), true);
    if (!_soundSourceAttachToBuffer(handle, soundId))
        return nullptr;
    // Replaces whatever settings the last sound left on the source.
    handle->setPitch(1.0f);
    handle->setPan(0.0f);
    handle->setGain(1.0f);
    handle->setLooping(false);
    // The handle's reference passes to the autorelease pool, so the caller must retain the result
    // to keep it.
    handle.detach()->autorelease();
    return made;
}

bool CDSoundEngine::_soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId)
{
    ALuint alBuffer;
    {
        std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
        // Only the range is checked, not the state, so a handle can be attached to a slot that
        // holds no loaded sound.
        if (soundId < 0 || soundId >= static_cast<int>(_buffers.size()))
            return false;
        alBuffer = _buffers[soundId].alBuffer;
    }
    ALContextScope scope(_context);
    const ALuint source = soundSource->_sourceId;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourceStop(source);
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(alBuffer));
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR)
        return false;
    // Keeps the record unloadBufferLocked searches, so unloading the sound also detaches it from
    // this handle's source.
    if (soundSource->_sourceIndex < static_cast<ALuint>(_sourceTotal))
        _sources[soundSource->_sourceIndex].attachedBuffer = alBuffer;
    soundSource->_soundId = soundId;
    return true;
}

void CDSoundEngine::_soundSourcePreRelease(CDSoundSource* soundSource)
{
    _lockSource(static_cast<int>(soundSource->_sourceIndex), false);
}

// ---- [LOADER] -----------------------------------------------------------------------------------

CDAsynchBufferLoader::CDAsynchBufferLoader(const Vector<CDBufferLoadRequest*>& loadRequests,
                                           CDSoundEngine* soundEngine)
    : _loadRequests(loadRequests), _soundEngine(soundEngine)
{
}

// Runs on the loader thread, one request after another in list order.
void CDAsynchBufferLoader::main()
{
    _soundEngine->setAsynchLoadProgress(0.0f);
    const size_t count = _loadRequests.size();
    for (size_t i = 0; i < count; ++i) {
        CDBufferLoadRequest* request = _loadRequests.at(i);
        // The result is not used: a failed file is logged and marked by loadBuffer, counts towards
        // progress like the others and does not stop the rest.
        _soundEngine->loadBuffer(request->soundId(), request->filePath());
        _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() +
                                            1.0f / static_cast<float>(count));
    }
    // Sets the end exactly, since adding fractions such as 1/3 can miss 1. An empty list skips the
    // loop, and so the division by zero, and also completes here.
    _soundEngine->setAsynchLoadProgress(1.0f);
    AudioNotificationCenter::getInstance()->postNotification(kCDN_AsynchLoadComplete);
}

void CDSoundEngine::loadBuffersAsynchronously(const Vector<CDBufferLoadRequest*>& loadRequests)
{
    std::lock_guard<std::mutex> lock(_loadersMutex);
    _asynchLoadProgress.store(0.0f);
    reapFinishedLoadersLocked();
    LoaderThread job;
    // The thread keeps a plain pointer to the loader, so the loader is allocated on its own:
    // moving the job into _loaders does not move it.
    job.loader = std::make_unique<CDAsynchBufferLoader>(loadRequests, this);
    job.done = std::make_shared<std::atomic<bool>>(false);
    CDAsynchBufferLoader* loader = job.loader.get();
    std::shared_ptr<std::atomic<bool>> done = job.done;
    try {
        job.thread = std::thread([loader, done] {
            loader->main();
            // Set as the thread's last action, so a join made after seeing it returns almost at
            // once.
            done->store(true);
        });
    } catch (const std::system_error& failure) {
        // The job and its loader are dropped here, so no completion notification follows and the
        // progress stays at 0.
        log("CDSoundEngine: cannot start the loader thread: %s", failure.what());
        return;
    }
    _loaders.push_back(std::move(job));
}

void CDSoundEngine::reapFinishedLoaders(bool wait)
{
    std::lock_guard<std::mutex> lock(_loadersMutex);
    if (wait) {
        // Every thread is joined before the list is cleared, because destroying a std::thread that
        // is still joinable ends the program.
        for (LoaderThread& job : _loaders)
            if (job.thread.joinable())
                job.thread.join();
        _loaders.clear();
        return;
    }
    reapFinishedLoadersLocked();
}

void CDSoundEngine::reapFinishedLoadersLocked()
{
    // Finished loaders are joined here, on the main thread, so that the requests they keep are
    // released where they were retained.
    for (auto it = _loaders.begin(); it != _loaders.end();) {
        // Only finished jobs are joined, so starting another load does not wait for one still
        // running.
        if (it->done->load()) {
            if (it->thread.joinable())
                it->thread.join();
            it = _loaders.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
