// engine::experimental::ui::VideoPlayer: a widget that plays a video file or a network stream in
// a movie view over its rectangle. The platform object (UIVideoViewWrapperIos) owns the movie
// player, which decodes on a thread of its own; the widget forwards its controls there, and the
// movie player's notifications come back as play events. Each time its transform changes the
// widget gives the platform object its rectangle in platform view points (y down). Leaving the
// scene pauses the movie and hides its view; entering resumes and shows it. While full screen is
// enabled the movie's view covers the whole GL view. A source that fails to open or to give a
// picture ends with the stopped event (the movie player's finish reason tells the error). Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "widgets/Widget.h"

namespace engine::experimental::ui {

class UIVideoViewWrapperIos;

class VideoPlayer : public engine::ui::Widget {
public:
    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    using ccVideoPlayerCallback = std::function<void(Ref*, EventType)>;

    static VideoPlayer* create();

    // A name resolved to its full path through the file utilities.
    virtual void setFileName(const std::string& videoPath);
    virtual const std::string& getFileName() const { return _videoURL; }
    virtual void setURL(const std::string& videoURL);
    virtual const std::string& getURL() const { return _videoURL; }
    virtual void play();
    virtual void stop();
    virtual void seekTo(float sec);
    virtual bool isPlaying() const { return _isPlaying; }
    virtual void setKeepAspectRatioEnabled(bool enable);
    virtual bool isKeepAspectRatioEnabled() const { return _keepAspectRatioEnabled; }
    virtual void setFullScreenEnabled(bool enabled);
    virtual bool isFullScreenEnabled() const;
    virtual void addEventListener(const ccVideoPlayerCallback& callback);
    virtual void onPlayEvent(int event);

    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Go to the movie when a source is set, in place of the node's scheduled work and actions.
    void resume() override;
    void pause() override;
    std::string getDescription() const override;

    // The platform object, for tests.
    UIVideoViewWrapperIos* getVideoView() const { return _videoView.get(); }

protected:
    VideoPlayer();
    ~VideoPlayer() override;

    void onSizeChanged() override;
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

    enum class Source { FILENAME = 0, URL = 1 };

    bool _isPlaying = false;
    bool _keepAspectRatioEnabled = false;
    std::string _videoURL;
    Source _videoSource = Source::FILENAME;
    ccVideoPlayerCallback _eventCallback;
    std::unique_ptr<UIVideoViewWrapperIos> _videoView;
};

} // namespace engine::experimental::ui
