// engine::experimental::ui::MoviePlayer: the movie player behind the video view. A thread of its
// own opens the file or stream with FFmpeg, decodes it and converts each picture to RGBA into a
// bounded queue; the main thread, once per frame, takes the picture due at the movie's position,
// uploads it into the texture of the movie's view (a sprite) and feeds the sound track to an
// OpenAL source on the shared output device.
//
// The movie's position advances with MovieClock. Its stepped mode, for tests, moves time only
// when told to, and each frame then waits (a bounded time) for the decoder to reach the position,
// so what is shown after a step is exact.
//
// What a source may reach is checked before any byte is read: http and https URLs, and files under
// a resource root (the default one or a search path's folder), through one open callback that
// every open of the demuxers takes (nested ones too: playlist segments, concat entries), behind
// the protocol list "file,http,https,tcp,tls"; TLS certificates are verified; network reads time
// out; a picture larger than kMaxFramePixels is refused before anything is allocated for it. A
// refused or broken source, a missing file and a stream that ends without a picture give one log
// line and never play. FFmpeg's libraries are opened by the first source a player opens
// (audio/linux/FfmpegLibrary.h); without them every source fails so, the line naming what is
// missing.
//
// A picture stream's display matrix (the rotation phones write for portrait video) turns the view
// by its multiple of 90 degrees; the scaling modes fit the turned picture.
//
// Playback states and notifications follow the phone's movie player: a change of state and the
// end of the movie are posted and delivered to the delegate on a later frame, on the main thread;
// a player that is destroyed joins its thread first and delivers nothing more. A source that
// fails while playing, or that was asked to play, ends as a change to the stopped state followed
// by the finish notification, with FinishReason::PLAYBACK_ERROR.
//
// Full screen, the view covers the GL view's visible rectangle, drawn over the rest of the scene.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

namespace engine::experimental::ui {

// The clock movie positions follow: the steady clock, or a stepped one that tests move.
class MovieClock {
public:
    static double now();
    static void setStepped(bool stepped);
    static bool isStepped();
    // Moves the stepped clock forward; nothing in the steady mode.
    static void step(double seconds);
};

class MoviePlayerDelegate {
public:
    virtual ~MoviePlayerDelegate() = default;
    virtual void moviePlaybackStateDidChange() = 0;
    virtual void moviePlaybackDidFinish() = 0;
};

// Why the movie last finished.
enum class MovieFinishReason { PLAYBACK_ENDED = 0, PLAYBACK_ERROR = 1, USER_EXITED = 2 };

class MoviePlayer {
public:
    enum class PlaybackState { STOPPED = 0, PLAYING = 1, PAUSED = 2, INTERRUPTED = 3 };
    enum class SourceType { UNKNOWN = 0, FILE = 1, STREAMING = 2 };
    enum class ScalingMode { NONE = 0, ASPECT_FIT = 1, ASPECT_FILL = 2, FILL = 3 };

    // Pictures above this many pixels (or wider or higher than kMaxFrameSide) are refused.
    static constexpr int64_t kMaxFramePixels = 4096 * 4096;
    static constexpr int kMaxFrameSide = 8192;
    // Decoded pictures waiting for the main thread.
    static constexpr size_t kQueuedPictures = 4;

    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Starts opening `url` (a URL, or a path for SourceType::FILE) on the player's thread.
    void setContentURL(const std::string& url, SourceType type);
    const std::string& getContentURL() const { return _url; }
    SourceType getMovieSourceType() const { return _sourceType; }

    void play();
    void pause();
    void stop();
    double getCurrentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    PlaybackState getPlaybackState() const { return _state; }
    // -1 while the source is not open.
    double getDuration() const;

    void setScalingMode(ScalingMode mode) { _scalingMode = mode; }
    ScalingMode getScalingMode() const { return _scalingMode; }
    // Full screen, the view is drawn over everything else; its owner gives it the rectangle of
    // the whole view.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return _fullscreen; }
    MovieFinishReason getFinishReason() const { return _finishReason; }
    // The source's rotation for display, counter-clockwise degrees: 0, 90, 180 or 270.
    int getPictureRotation() const { return _pictureRotation; }

    // The movie's view: a sprite showing the current picture, held by the player. Its owner adds
    // it to the scene; the player fits it into a rectangle of `width` x `height` from (x, y) in
    // the view's parent, after the scaling mode.
    Sprite* getView() const { return _view; }
    void setViewBounds(float x, float y, float width, float height);
    // A hidden view stays hidden while pictures arrive.
    void setViewHidden(bool hidden);

    // Not owned; null detaches.
    void setDelegate(MoviePlayerDelegate* delegate) { _delegate = delegate; }

    // Whether the source failed to open or decode (after its one log line).
    bool hasFailed() const { return _failed.load(); }
    // Whether the source is open and its pictures are known.
    bool isReady() const { return _ready.load(); }
    // Pictures decoded so far (for tests of the bounded queue).
    int64_t decodedPictures() const { return _decodedPictures.load(); }
    // The movie time up to which sound is queued on the OpenAL source (main thread; for tests
    // that listen to a stretch of it).
    double queuedSoundEnd() const { return _alQueuedUntil; }

private:
    struct Picture {
        double pts = 0.0;
        int width = 0;
        int height = 0;
        int rotation = 0;
        uint64_t generation = 0;
        std::vector<uint8_t> rgba;
    };
    struct SoundChunk {
        double pts = 0.0;
        double duration = 0.0;
        uint64_t generation = 0;
        std::vector<int16_t> samples; // interleaved stereo
    };
    struct Decoder; // FFmpeg state, used only on the player's thread

    void startThread();
    void joinThread();
    void threadMain(std::string url, SourceType type);
    bool openSource(Decoder& decoder, const std::string& url, SourceType type, std::string* why);
    void decodeLoop(Decoder& decoder);

    void frameTick();
    void presentPicture(double position);
    void feedSound(double position);
    void layoutView();
    void setState(PlaybackState state);
    enum class Posted { STATE_CHANGED, FINISHED };
    void post(Posted what);
    void fail(const std::string& why);
    void seekDecoder(double seconds);
    void flushSound();
    void releaseSound();
    double position() const;

    std::string _url;
    SourceType _sourceType = SourceType::UNKNOWN;
    PlaybackState _state = PlaybackState::STOPPED;
    ScalingMode _scalingMode = ScalingMode::FILL;
    bool _fullscreen = false;
    bool _wantsPlay = false;
    double _basePosition = 0.0; // position when playing last started, or the frozen one
    double _startedAt = 0.0;    // MovieClock time when playing last started
    MoviePlayerDelegate* _delegate = nullptr;
    MovieFinishReason _finishReason = MovieFinishReason::PLAYBACK_ENDED;
    std::deque<Posted> _posted;

    RefPtr<Sprite> _view;
    RefPtr<Texture2D> _texture;
    int _pictureWidth = 0; // of the picture shown
    int _pictureHeight = 0;
    int _pictureRotation = 0;
    float _boundsX = 0.0f;
    float _boundsY = 0.0f;
    float _boundsWidth = 0.0f;
    float _boundsHeight = 0.0f;
    double _shownPts = -1.0;
    bool _viewHidden = false;

    // Shared with the player's thread, under _mutex.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _thread;
    std::deque<Picture> _pictures;
    std::deque<SoundChunk> _sound;
    uint64_t _generation = 0;
    double _seekTarget = -1.0;
    double _duration = -1.0;
    double _playhead = 0.0; // the main thread's position, for the decoder's look-ahead
    bool _endOfStream = false;
    bool _hasSound = false;
    std::atomic<bool> _quit{false};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _ready{false};
    std::atomic<int64_t> _decodedPictures{0};

    // OpenAL, main thread only.
    void* _alContext = nullptr; // ALCcontext*
    void* _alDevice = nullptr;  // ALCdevice*
    unsigned int _alSource = 0;
    std::vector<unsigned int> _alFree;
    std::deque<unsigned int> _alQueued;
    double _alQueuedUntil = 0.0;
};

} // namespace engine::experimental::ui
