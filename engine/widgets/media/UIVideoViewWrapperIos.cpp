// UIVideoViewWrapperIos: the movie player it owns, the controls passed to it, and the notifications
// turned into play events.
#include "widgets/media/UIVideoViewWrapperIos.h"

#include <algorithm>
#include <cmath>

#include "platform/GLView.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "widgets/VideoPlayer.h"

namespace engine::experimental::ui {

namespace {
// Hands each control call to the current movie player and turns that player's notifications back
// into play events for the owner. setURL builds the player, so until it has run, play, pause,
// seek, visibility and full-screen calls are dropped rather than remembered; only the frame and
// the keep-ratio choice are stored here. Geometry goes through layoutMovieView, which has to run
// again whenever the owner's size or the full-screen flag changes.
const int kMovieViewZOrder = -1;
const int kMovieViewTag = -1;
} // namespace

UIVideoViewWrapperIos::UIVideoViewWrapperIos(VideoPlayer* videoPlayer) : _videoPlayer(videoPlayer) {}

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    // Has to come before the owner pointer is cleared: taking the view out of the scene needs it.
    releaseMoviePlayer();
    _videoPlayer = nullptr;
}

void UIVideoViewWrapperIos::releaseMoviePlayer()
{
    if (!_moviePlayer)
        return;
    // Detached before stop(), so the resulting state change cannot reach the owner as a STOPPED
    // event.
    _moviePlayer->setDelegate(nullptr);
    _moviePlayer->stop();
    Sprite* view = _moviePlayer->getView();
    if (_videoPlayer && view->getParent() == _videoPlayer)
        _videoPlayer->removeProtectedChild(view);
    _moviePlayer.reset(); // joins its thread
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    // Only recorded for the getters; the movie's view is placed from the owner's content size
    // instead.
    _left = left;
    _top = top;
    _width = width;
    _height = height;
}

void UIVideoViewWrapperIos::setURL(int source, const std::string& url)
{
    releaseMoviePlayer();
    _moviePlayer = std::make_unique<MoviePlayer>();
    _moviePlayer->setContentURL(url, source == 1 ? MoviePlayer::SourceType::STREAMING
                                                 : MoviePlayer::SourceType::FILE);
    // A new player starts with FILL, so the stored choice is applied to each one.
    _moviePlayer->setScalingMode(_keepRatioEnabled ? MoviePlayer::ScalingMode::ASPECT_FIT
                                                   : MoviePlayer::ScalingMode::FILL);
    if (_videoPlayer)
        _videoPlayer->addProtectedChild(_moviePlayer->getView(), kMovieViewZOrder, kMovieViewTag);
    layoutMovieView();
    _moviePlayer->setDelegate(this);
}

void UIVideoViewWrapperIos::layoutMovieView()
{
    if (!_moviePlayer || !_videoPlayer)
        return;
    const Size& size = _videoPlayer->getContentSize();
    Rect bounds(0.0f, 0.0f, size.width, size.height);
    SceneHost* host = SceneHost::current();
    GLView* glView = host ? host->getOpenGLView() : nullptr;
    if (_moviePlayer->isFullscreen() && glView) {
        // The visible rectangle of the GL view, in the player's own space.
        const Vec2 origin = glView->getVisibleOrigin();
        const Size visible = glView->getVisibleSize();
        // Two opposite corners are converted, then ordered with min and abs, since a mirrored
        // owner swaps them. For an unscaled owner whose lower left corner is at (100, 50) and a
        // visible area of 960 x 640 from (0, 0), a = (-100, -50) and b = (860, 590), giving a 960
        // x 640 rectangle from (-100, -50).
        const Vec2 a = _videoPlayer->convertToNodeSpace(origin);
        const Vec2 b = _videoPlayer->convertToNodeSpace(origin + Vec2(visible.width, visible.height));
        bounds = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    _moviePlayer->setViewBounds(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
}

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer)
        return;
    // The owner may have been resized since the last layout.
    layoutMovieView();
    _moviePlayer->play();
}

void UIVideoViewWrapperIos::pause()
{
    if (_moviePlayer)
        _moviePlayer->pause();
}

void UIVideoViewWrapperIos::resume()
{
    if (_moviePlayer && _moviePlayer->getPlaybackState() == MoviePlayer::PlaybackState::PAUSED)
        _moviePlayer->play();
}

void UIVideoViewWrapperIos::stop()
{
    if (_moviePlayer)
        _moviePlayer->stop();
}

void UIVideoViewWrapperIos::seekTo(float seconds)
{
    if (_moviePlayer)
        _moviePlayer->setCurrentPlaybackTime(double(seconds));
}

void UIVideoViewWrapperIos::setVisible(bool visible)
{
    if (_moviePlayer)
        _moviePlayer->setViewHidden(!visible);
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    _keepRatioEnabled = enabled;
    if (_moviePlayer)
        _moviePlayer->setScalingMode(enabled ? MoviePlayer::ScalingMode::ASPECT_FIT
                                             : MoviePlayer::ScalingMode::FILL);
}

void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (!_moviePlayer)
        return;
    // The flag goes first because layoutMovieView reads it to choose the rectangle.
    _moviePlayer->setFullscreen(enabled);
    layoutMovieView();
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return _moviePlayer && _moviePlayer->isFullscreen();
}

// A source that fails reaches STOPPED before its finish notification, so the owner gets STOPPED
// from playStateChange and no COMPLETED here.
void UIVideoViewWrapperIos::videoFinished()
{
    if (_videoPlayer && _moviePlayer &&
        _moviePlayer->getPlaybackState() != MoviePlayer::PlaybackState::STOPPED)
        _videoPlayer->onPlayEvent(int(VideoPlayer::EventType::COMPLETED));
}

void UIVideoViewWrapperIos::playStateChange()
{
    if (!_videoPlayer || !_moviePlayer)
        return;
    // Notifications arrive on a later frame, so this reads the state at delivery: after play() and
    // pause() within one frame, it sees PAUSED.
    switch (_moviePlayer->getPlaybackState()) {
    case MoviePlayer::PlaybackState::STOPPED:
        _videoPlayer->onPlayEvent(int(VideoPlayer::EventType::STOPPED));
        break;
    case MoviePlayer::PlaybackState::PLAYING:
        _videoPlayer->onPlayEvent(int(VideoPlayer::EventType::PLAYING));
        break;
    case MoviePlayer::PlaybackState::PAUSED:
        _videoPlayer->onPlayEvent(int(VideoPlayer::EventType::PAUSED));
        break;
    // INTERRUPTED gives the owner no event.
    default:
        break;
    }
}

} // namespace engine::experimental::ui
