// engine::experimental::ui::VideoPlayer: its source, the controls forwarded to the platform object,
// placement and visibility, and the play events it sends.
#include "widgets/VideoPlayer.h"

#include <new>

#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "scene/SceneHost.h"
#include "widgets/media/UIVideoViewWrapperIos.h"

namespace engine::experimental::ui {

// Drives a platform movie object owned by the widget, while the source, aspect setting and playing
// state are also kept here so that a clone can be filled from them. The playback controls do
// nothing while the source is empty. When the transform changes, draw converts the widget's
// corners into view coordinates and moves the movie there. Events travel the other way, through
// onPlayEvent to the listener.
VideoPlayer::VideoPlayer() : _videoView(std::make_unique<UIVideoViewWrapperIos>(this)) {}

VideoPlayer::~VideoPlayer()
{
    // The movie's thread is joined here, before any part of the widget goes: nothing follows.
    _eventCallback = nullptr;
    // With the listener already cleared, an event that arrives while the platform object is being
    // destroyed calls nobody.
    _videoView.reset();
}

VideoPlayer* VideoPlayer::create()
{
    auto* player = new (std::nothrow) VideoPlayer();
    return autoreleaseOrDelete(player, player && player->init());
}

std::string VideoPlayer::getDescription() const
{
    return "VideoPlayer";
}

void VideoPlayer::setFileName(const std::string& fileName)
{
    // A name that resolves to nothing is kept as given: the movie player says it was not found.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    _videoURL = fullPath.empty() ? fileName : fullPath;
    _videoSource = Source::FILENAME;
    _videoView->setURL(int(Source::FILENAME), _videoURL);
}

void VideoPlayer::setURL(const std::string& videoURL)
{
    _videoURL = videoURL;
    _videoSource = Source::URL;
    _videoView->setURL(int(Source::URL), _videoURL);
}

void VideoPlayer::play()
{
    if (!_videoURL.empty())
        _videoView->play();
}

void VideoPlayer::stop()
{
    if (!_videoURL.empty())
        _videoView->stop();
}

void VideoPlayer::pause()
{
    if (!_videoURL.empty())
        _videoView->pause();
}

void VideoPlayer::resume()
{
    if (!_videoURL.empty())
        _videoView->resume();
}

void VideoPlayer::seekTo(float sec)
{
    if (!_videoURL.empty())
        _videoView->seekTo(sec);
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enable)
{
    if (_keepAspectRatioEnabled == enable)
        return;
    _keepAspectRatioEnabled = enable;
    _videoView->setKeepRatioEnabled(enable);
}

void VideoPlayer::setFullScreenEnabled(bool enabled)
{
    _videoView->setFullScreenEnabled(enabled);
}

bool VideoPlayer::isFullScreenEnabled() const
{
    return _videoView->isFullScreenEnabled();
}

void VideoPlayer::setVisible(bool visible)
{
    Widget::setVisible(visible);
    // Without a source only the widget's own visibility changes.
    if (!_videoURL.empty())
        _videoView->setVisible(visible);
}

void VideoPlayer::onEnter()
{
    Widget::onEnter();
    _videoView->setVisible(true);
}

void VideoPlayer::onExit()
{
    Widget::onExit();
    _videoView->setVisible(false);
}

void VideoPlayer::addEventListener(const ccVideoPlayerCallback& callback)
{
    _eventCallback = callback;
}

void VideoPlayer::onPlayEvent(int event)
{
    // Every event other than PLAYING clears the state, and this happens before the callback, which
    // thus sees the new value.
    _isPlaying = event == int(EventType::PLAYING);
    if (_eventCallback) {
        RefPtr<VideoPlayer> keep = this; // the callback may remove the player
        // The callback may set another listener; running a copy keeps the function alive until it
        // returns.
        ccVideoPlayerCallback callback = _eventCallback;
        callback(this, EventType(event));
    }
}

void VideoPlayer::onSizeChanged()
{
    Widget::onSizeChanged();
    _videoView->layoutMovieView();
}

void VideoPlayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // The frame is recomputed just when the transform has changed.
    if (!(flags & FLAGS_TRANSFORM_DIRTY))
        return;
    if (isFullScreenEnabled())
        _videoView->layoutMovieView(); // the whole view, seen from where the player now is
    SceneHost* host = SceneHost::current();
    GLView* glView = host ? host->getOpenGLView() : nullptr;
    if (!glView)
        return;
    const Size frameSize = glView->getFrameSize();
    const float scale = glView->getContentScaleFactor();
    const Size winSize = host->getWinSize();
    const float sx = glView->getScaleX();
    const float sy = glView->getScaleY();
    const Vec2 a = convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height));
    const float left = (frameSize.width / 2.0f + (a.x - winSize.width / 2.0f) * sx) / scale;
    // World y grows upwards and view y downwards, so the top edge comes from the upper corner b
    // and is subtracted. With a frame of 800 by 600, a window of 400 by 300, all scales 2, and
    // corners (100, 50) and (300, 200), left is 100, top is (300 - 50 * 2) / 2 = 100, and the size
    // is 200 by 150.
    const float top = (frameSize.height / 2.0f - (b.y - winSize.height / 2.0f) * sy) / scale;
    const float width = (b.x - a.x) * sx / scale;
    const float height = (b.y - a.y) * sy / scale;
    // The casts drop fractions, so 100.7 becomes 100.
    _videoView->setFrame(int(left), int(top), int(width), int(height));
}

engine::ui::Widget* VideoPlayer::createCloneInstance()
{
    return VideoPlayer::create();
}

void VideoPlayer::copySpecialProperties(engine::ui::Widget* widget)
{
    auto* model = dynamic_cast<VideoPlayer*>(widget);
    if (!model)
        return;
    // The clone keeps its own platform object and loads the source into it.
    _isPlaying = model->_isPlaying;
    _keepAspectRatioEnabled = model->_keepAspectRatioEnabled;
    _videoView->setKeepRatioEnabled(_keepAspectRatioEnabled);
    _eventCallback = model->_eventCallback;
    _videoSource = model->_videoSource;
    _videoURL = model->_videoURL;
    // The stored source is passed on directly with its kind, since a file name was already
    // resolved by the model's setFileName.
    if (!_videoURL.empty())
        _videoView->setURL(int(_videoSource), _videoURL);
}

} // namespace engine::experimental::ui
