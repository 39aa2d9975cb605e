// engine::experimental::AudioEngine: the engine's second audio interface, a class of static
// operations that plays any number of sounds at once. Each play gives an instance id through
// which the caller changes volume, looping and position, pauses, resumes, stops and learns the
// state, duration and end of that instance. Plays can be limited overall and per named
// AudioProfile (most instances alive, least delay between plays). AudioEngineImpl does the work;
// files are decoded on a pool of four worker threads owned here. All operations are called on
// the main thread; finish and preload callbacks arrive there too.
#pragma once

#include <functional>
#include <list>
#include <string>

namespace engine {
namespace experimental {

class AudioEngineImpl;
class AudioWorkerPool;

struct AudioProfile {
    std::string name;
    // Most instances of this profile alive at once; 0 = no limit.
    unsigned int maxInstances = 0;
    // Least time in seconds between two plays of this profile; up to 0.0001 = no limit.
    double minDelay = 0.0;
};

enum class AudioInstanceState {
    INITIALIZING = 0, // decoding, not yet heard
    PLAYING = 1,
    PAUSED = 2,
};

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;
    static constexpr int MAX_INSTANCE_LIMIT = 24;

    // Makes the implementation (opening OpenAL) and the worker pool when missing.
    static bool lazyInit();
    // Stops every instance, then deletes the worker pool (waiting for running decodes), the
    // implementation (closing OpenAL) and the default profile record. Called from one of the
    // engine's callbacks, the instances stop at once and the rest goes once the callbacks of
    // that update have returned, unless the callback plays or preloads again: the engine then
    // goes on with the same implementation.
    static void end();

    // The instance id, or -1: the engine cannot start, the file does not exist or cannot be
    // decoded, or a limit refuses the play (logged). The sound starts once decoded.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    // Clamped to 0..1.
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    static void stop(int audioID);
    static void stopAll();
    static bool setCurrentTime(int audioID, float time);
    static float getCurrentTime(int audioID);
    // TIME_UNKNOWN until the instance plays.
    static float getDuration(int audioID);
    // An AudioInstanceState value, or -1 for an id that is not alive.
    static int getState(int audioID);
    // Called once, on the main thread, when the instance ends by itself; an empty callable clears.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    // 1 to 24; false and unchanged otherwise.
    static bool setMaxAudioInstance(int maxInstances);

    static void uncache(const std::string& filePath);
    static void uncacheAll();

    // Profiles stay owned by the engine.
    static AudioProfile* getProfile(int audioID);
    static AudioProfile* getProfile(const std::string& profileName);
    // Made on first call; from then on plays without a profile count against it.
    static AudioProfile* getDefaultProfile();

    // The callable receives, on the main thread, whether the file decoded (at once with false
    // for a file that does not exist).
    static void preload(const std::string& filePath, std::function<void(bool)> callback = nullptr);

    // ---- [Used by the back end] -----------------------------------------------------------------
    static void dropInstance(int audioID);
    // The implementation calls the finish callbacks of an update between these; an end() asked
    // in one of them takes effect in callbacksDone(), which may delete the implementation and so
    // is the last thing its caller does.
    static void callbacksBegin();
    static void callbacksDone();
    static void submitTask(std::function<void()> task);
    // The instance started to sound: it becomes PLAYING when it is still alive and belongs to
    // the implementation of that generation.
    static void instanceStarted(int audioID, unsigned int generation);
    static unsigned int implementationGeneration();
    // The path the instance was played with; null for an id that is not alive.
    static const std::string* instanceFilePath(int audioID);
    static AudioEngineImpl* getImplementation();

    // The records behind the tables.
    struct ProfileHelper {
        AudioProfile profile;
        std::list<int> audioIDs;
        double lastPlayTime = 0.0;
    };

    struct AudioInfo {
        const std::string* filePath = nullptr;
        ProfileHelper* profileHelper = nullptr;
        float volume = 1.0f;
        bool loop = false;
        float duration = TIME_UNKNOWN;
        AudioInstanceState state = AudioInstanceState::INITIALIZING;
    };

private:
    static AudioInfo* findInfo(int audioID);
};

} // namespace experimental
} // namespace engine
