// engine::experimental::AudioEngine: the tables of instances, files and profiles, the limits,
// and the worker pool that decodes files.
//
// Sections: [WORKER POOL] [LIFECYCLE] [PLAYING] [INSTANCES] [CACHES AND PROFILES]
#include "audio/AudioEngine.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <queue>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioEngineImpl.h"
#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"

namespace engine {
namespace experimental {

// ---- [WORKER POOL] ------------------------------------------------------------------------------

class AudioWorkerPool {
public:
    AudioWorkerPool(size_t threads, bool detach) : _detach(detach)
    {
        for (size_t i = 0; i < threads; ++i) {
            try {
                _workers.emplace_back([this] { run(); });
            } catch (const std::system_error& failure) {
                log("AudioEngine: cannot start a decoding thread: %s", failure.what());
                break;
            }
            if (_detach)
                _workers.back().detach();
        }
    }

    ~AudioWorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _stop = true;
        }
        _taskCondition.notify_all();
        if (!_detach)
            for (std::thread& worker : _workers)
                if (worker.joinable())
                    worker.join();
    }

    void addTask(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _tasks.push(std::move(task));
        }
        _taskCondition.notify_one();
    }

    size_t threadCount() const { return _workers.size(); }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(_queueMutex);
                _taskCondition.wait(lock, [this] { return _stop || !_tasks.empty(); });
                if (_stop)
                    return;
                task = std::move(_tasks.front());
                _tasks.pop();
            }
            if (task)
                task();
        }
    }

    std::vector<std::thread> _workers;
    std::queue<std::function<void()>> _tasks;
    std::mutex _queueMutex;
    std::condition_variable _taskCondition;
    bool _detach;
    bool _stop = false;
};

namespace {

AudioEngineImpl* s_audioEngineImpl = nullptr;
AudioWorkerPool* s_audioEngineThreadPool = nullptr;
AudioEngine::ProfileHelper* s_audioEngineDefaultProfileHelper = nullptr;
int s_audioEngineMaxInstances = AudioEngine::MAX_INSTANCE_LIMIT;
unsigned int s_audioEngineGeneration = 0;
// The implementation's callbacks under way, and an end() one of them asked for.
int s_audioEngineCallbackDepth = 0;
bool s_audioEngineEndPending = false;

// Function-local statics, so that they exist before any static initialiser can play a sound.
std::unordered_map<std::string, std::list<int>>& audioEnginePathIDMap()
{
    static std::unordered_map<std::string, std::list<int>> table;
    return table;
}

std::unordered_map<std::string, AudioEngine::ProfileHelper>& audioEngineProfileHelpers()
{
    static std::unordered_map<std::string, AudioEngine::ProfileHelper> table;
    return table;
}

std::unordered_map<int, AudioEngine::AudioInfo>& audioEngineIDInfoMap()
{
    static std::unordered_map<int, AudioEngine::AudioInfo> table;
    return table;
}

float audioEngineClampVolume(float volume)
{
    if (volume < 0.0f)
        return 0.0f;
    if (volume > 1.0f)
        return 1.0f;
    return volume;
}

} // namespace

// ---- [LIFECYCLE] --------------------------------------------------------------------------------

AudioEngineImpl* AudioEngine::getImplementation()
{
    return s_audioEngineImpl;
}

unsigned int AudioEngine::implementationGeneration()
{
    return s_audioEngineGeneration;
}

bool AudioEngine::lazyInit()
{
    // A play or preload after an end() asked from a callback keeps the implementation.
    s_audioEngineEndPending = false;
    if (!s_audioEngineImpl) {
        auto impl = RefPtr<AudioEngineImpl>::adopt(new (std::nothrow) AudioEngineImpl());
        if (!impl || !impl->init())
            return false;
        // Held raw by the static, so that nothing releases it at exit.
        s_audioEngineImpl = impl.detach();
        ++s_audioEngineGeneration;
    }
    if (s_audioEngineImpl && !s_audioEngineThreadPool)
        s_audioEngineThreadPool = new AudioWorkerPool(4, false);
    return true;
}

void AudioEngine::end()
{
    // Every instance goes first, so that no record outlives the implementation whose ids it
    // holds: a later implementation numbers its instances from 0 again.
    stopAll();
    delete s_audioEngineDefaultProfileHelper;
    s_audioEngineDefaultProfileHelper = nullptr;
    // Inside a callback the implementation is still running its update.
    if (s_audioEngineCallbackDepth > 0 && s_audioEngineImpl) {
        s_audioEngineEndPending = true;
        return;
    }
    s_audioEngineEndPending = false;
    delete s_audioEngineThreadPool;
    s_audioEngineThreadPool = nullptr;
    RefPtr<AudioEngineImpl>::adopt(std::exchange(s_audioEngineImpl, nullptr)).reset();
}

void AudioEngine::callbacksBegin()
{
    ++s_audioEngineCallbackDepth;
}

void AudioEngine::callbacksDone()
{
    if (--s_audioEngineCallbackDepth == 0 && s_audioEngineEndPending)
        end();
}

void AudioEngine::submitTask(std::function<void()> task)
{
    lazyInit();
    if (s_audioEngineImpl && s_audioEngineThreadPool)
        s_audioEngineThreadPool->addTask(std::move(task));
}

// ---- [PLAYING] ----------------------------------------------------------------------------------

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile)
{
    if (!lazyInit())
        return INVALID_AUDIO_ID;
    ENGINE_FAIL_IF(!FileUtils::getInstance()->isFileExist(filePath), INVALID_AUDIO_ID,
                   "AudioEngine: cannot play %s: no such file", filePath.c_str());

    ProfileHelper* helper = s_audioEngineDefaultProfileHelper;
    if (profile && (!helper || profile != &helper->profile)) {
        helper = &audioEngineProfileHelpers()[profile->name];
        helper->profile.name = profile->name;
        helper->profile.maxInstances = profile->maxInstances;
        helper->profile.minDelay = profile->minDelay;
    }

    ENGINE_FAIL_IF(audioEngineIDInfoMap().size() >= static_cast<size_t>(s_audioEngineMaxInstances),
                   INVALID_AUDIO_ID, "Fail to play %s cause by limited max instance of AudioEngine",
                   filePath.c_str());
    if (helper) {
        ENGINE_FAIL_IF(helper->profile.maxInstances != 0 &&
                           helper->audioIDs.size() >= helper->profile.maxInstances,
                       INVALID_AUDIO_ID, "Fail to play %s cause by limited max instance of AudioProfile",
                       filePath.c_str());
        if (helper->profile.minDelay > 0.0001 && helper->lastPlayTime > 0.0001) {
            double elapsed = utils::getTimeInSeconds() - helper->lastPlayTime;
            ENGINE_FAIL_IF(elapsed <= helper->profile.minDelay, INVALID_AUDIO_ID,
                           "Fail to play %s cause by limited minimum delay", filePath.c_str());
        }
    }

    volume = audioEngineClampVolume(volume);
    int audioID = s_audioEngineImpl->play2d(filePath, loop, volume);
    if (audioID == INVALID_AUDIO_ID)
        return INVALID_AUDIO_ID;

    auto pathEntry = audioEnginePathIDMap().try_emplace(filePath).first;
    pathEntry->second.push_back(audioID);
    AudioInfo& info = audioEngineIDInfoMap()[audioID];
    info.volume = volume;
    info.loop = loop;
    info.filePath = &pathEntry->first;
    info.duration = TIME_UNKNOWN;
    info.state = AudioInstanceState::INITIALIZING;
    if (helper) {
        helper->lastPlayTime = utils::getTimeInSeconds();
        helper->audioIDs.push_back(audioID);
    }
    info.profileHelper = helper;
    return audioID;
}

void AudioEngine::instanceStarted(int audioID, unsigned int generation)
{
    if (generation != s_audioEngineGeneration)
        return;
    if (AudioInfo* info = findInfo(audioID))
        info->state = AudioInstanceState::PLAYING;
}

// ---- [INSTANCES] --------------------------------------------------------------------------------

AudioEngine::AudioInfo* AudioEngine::findInfo(int audioID)
{
    auto it = audioEngineIDInfoMap().find(audioID);
    return it == audioEngineIDInfoMap().end() ? nullptr : &it->second;
}

const std::string* AudioEngine::instanceFilePath(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    return info ? info->filePath : nullptr;
}

void AudioEngine::dropInstance(int audioID)
{
    auto it = audioEngineIDInfoMap().find(audioID);
    if (it == audioEngineIDInfoMap().end())
        return;
    if (it->second.profileHelper)
        it->second.profileHelper->audioIDs.remove(audioID);
    auto pathEntry = audioEnginePathIDMap().find(*it->second.filePath);
    if (pathEntry != audioEnginePathIDMap().end())
        pathEntry->second.remove(audioID);
    audioEngineIDInfoMap().erase(it);
}

void AudioEngine::setLoop(int audioID, bool loop)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->loop == loop)
        return;
    s_audioEngineImpl->setLoop(audioID, loop);
    info->loop = loop;
}

bool AudioEngine::isLoop(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    ENGINE_FAIL_IF(!info, false, "AudioEngine::isLoop-->The audio instance %d is non-existent", audioID);
    return info->loop;
}

void AudioEngine::setVolume(int audioID, float volume)
{
    volume = audioEngineClampVolume(volume);
    AudioInfo* info = findInfo(audioID);
    if (!info || info->volume == volume)
        return;
    s_audioEngineImpl->setVolume(audioID, volume);
    info->volume = volume;
}

float AudioEngine::getVolume(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    ENGINE_FAIL_IF(!info, 0.0f, "AudioEngine::getVolume-->The audio instance %d is non-existent", audioID);
    return info->volume;
}

void AudioEngine::pause(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (info && info->state == AudioInstanceState::PLAYING) {
        s_audioEngineImpl->pause(audioID);
        info->state = AudioInstanceState::PAUSED;
    }
}

void AudioEngine::pauseAll()
{
    for (auto& entry : audioEngineIDInfoMap())
        if (entry.second.state == AudioInstanceState::PLAYING) {
            s_audioEngineImpl->pause(entry.first);
            entry.second.state = AudioInstanceState::PAUSED;
        }
}

void AudioEngine::resume(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (info && info->state == AudioInstanceState::PAUSED) {
        s_audioEngineImpl->resume(audioID);
        info->state = AudioInstanceState::PLAYING;
    }
}

void AudioEngine::resumeAll()
{
    for (auto& entry : audioEngineIDInfoMap())
        if (entry.second.state == AudioInstanceState::PAUSED) {
            s_audioEngineImpl->resume(entry.first);
            entry.second.state = AudioInstanceState::PLAYING;
        }
}

void AudioEngine::stop(int audioID)
{
    if (!findInfo(audioID))
        return;
    s_audioEngineImpl->stop(audioID);
    dropInstance(audioID);
}

void AudioEngine::stopAll()
{
    if (!s_audioEngineImpl)
        return;
    s_audioEngineImpl->stopAll();
    for (auto& entry : audioEngineIDInfoMap())
        if (entry.second.profileHelper)
            entry.second.profileHelper->audioIDs.remove(entry.first);
    audioEnginePathIDMap().clear();
    audioEngineIDInfoMap().clear();
}

bool AudioEngine::setCurrentTime(int audioID, float time)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->state == AudioInstanceState::INITIALIZING)
        return false;
    return s_audioEngineImpl->setCurrentTime(audioID, time);
}

float AudioEngine::getCurrentTime(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->state == AudioInstanceState::INITIALIZING)
        return 0.0f;
    return s_audioEngineImpl->getCurrentTime(audioID);
}

float AudioEngine::getDuration(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    if (!info || info->state == AudioInstanceState::INITIALIZING)
        return TIME_UNKNOWN;
    if (info->duration == TIME_UNKNOWN)
        info->duration = s_audioEngineImpl->getDuration(audioID);
    return info->duration;
}

int AudioEngine::getState(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    return info ? static_cast<int>(info->state) : -1;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    if (findInfo(audioID))
        s_audioEngineImpl->setFinishCallback(audioID, callback);
}

int AudioEngine::getMaxAudioInstance()
{
    return s_audioEngineMaxInstances;
}

bool AudioEngine::setMaxAudioInstance(int maxInstances)
{
    if (maxInstances < 1 || maxInstances > MAX_INSTANCE_LIMIT)
        return false;
    s_audioEngineMaxInstances = maxInstances;
    return true;
}

// ---- [CACHES AND PROFILES] ----------------------------------------------------------------------

void AudioEngine::uncache(const std::string& filePath)
{
    auto pathEntry = audioEnginePathIDMap().find(filePath);
    if (pathEntry != audioEnginePathIDMap().end()) {
        for (int audioID : pathEntry->second) {
            s_audioEngineImpl->stop(audioID);
            auto info = audioEngineIDInfoMap().find(audioID);
            if (info != audioEngineIDInfoMap().end()) {
                if (info->second.profileHelper)
                    info->second.profileHelper->audioIDs.remove(audioID);
                audioEngineIDInfoMap().erase(info);
            }
        }
        audioEnginePathIDMap().erase(pathEntry);
    }
    if (s_audioEngineImpl)
        s_audioEngineImpl->uncache(filePath);
}

void AudioEngine::uncacheAll()
{
    if (!s_audioEngineImpl)
        return;
    stopAll();
    s_audioEngineImpl->uncacheAll();
}

AudioProfile* AudioEngine::getProfile(int audioID)
{
    AudioInfo* info = findInfo(audioID);
    return info && info->profileHelper ? &info->profileHelper->profile : nullptr;
}

AudioProfile* AudioEngine::getProfile(const std::string& profileName)
{
    auto it = audioEngineProfileHelpers().find(profileName);
    return it == audioEngineProfileHelpers().end() ? nullptr : &it->second.profile;
}

AudioProfile* AudioEngine::getDefaultProfile()
{
    if (!s_audioEngineDefaultProfileHelper)
        s_audioEngineDefaultProfileHelper = new (std::nothrow) ProfileHelper();
    return s_audioEngineDefaultProfileHelper ? &s_audioEngineDefaultProfileHelper->profile : nullptr;
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    lazyInit();
    if (!s_audioEngineImpl)
        return;
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        log("AudioEngine: cannot preload %s: no such file", filePath.c_str());
        if (callback)
            callback(false);
        return;
    }
    s_audioEngineImpl->preload(filePath, callback);
}

} // namespace experimental
} // namespace engine
