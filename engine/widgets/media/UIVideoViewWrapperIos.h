// UIVideoViewWrapperIos: the video player's platform object. It owns the current movie player,
// adds the movie's view over its owner's rectangle (over the whole GL view while full screen),
// keeps the last frame it was given, and turns the movie player's state-change and finish
// notifications into its owner's play events. The owner is held by a plain pointer and outlives
// the wrapper. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "widgets/media/MoviePlayer.h"

namespace engine::experimental::ui {

class VideoPlayer;

class UIVideoViewWrapperIos : public MoviePlayerDelegate {
public:
    explicit UIVideoViewWrapperIos(VideoPlayer* videoPlayer);
    // Stops the movie, removes its view and joins its thread; no event follows.
    ~UIVideoViewWrapperIos() override;
    UIVideoViewWrapperIos(const UIVideoViewWrapperIos&) = delete;
    UIVideoViewWrapperIos& operator=(const UIVideoViewWrapperIos&) = delete;

    void setFrame(int left, int top, int width, int height);
    // Source 1: a URL; any other: a file path. Replaces the movie player; playback does not start.
    void setURL(int source, const std::string& url);
    void play();
    void pause();
    // Plays again only a paused movie.
    void resume();
    void stop();
    void seekTo(float seconds);
    void setVisible(bool visible);
    void setKeepRatioEnabled(bool enabled);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    // Fits the movie's view to its owner's rectangle, or to the whole view while full screen.
    void layoutMovieView();

    void videoFinished();
    void playStateChange();

    MoviePlayer* moviePlayer() const { return _moviePlayer.get(); }
    // The last frame given, in platform view points.
    int left() const { return _left; }
    int top() const { return _top; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    void moviePlaybackStateDidChange() override { playStateChange(); }
    void moviePlaybackDidFinish() override { videoFinished(); }
    void releaseMoviePlayer();

    int _left = 0;
    int _top = 0;
    int _width = 0;
    int _height = 0;
    bool _keepRatioEnabled = false;
    VideoPlayer* _videoPlayer = nullptr;
    std::unique_ptr<MoviePlayer> _moviePlayer;
};

} // namespace engine::experimental::ui
