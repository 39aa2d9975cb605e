// UIVideoViewWrapperIos: the movie player it owns, the controls passed to it, and the notifications
// turned into play events.
#include "widgets/media/UIVideoViewWrapperIos.h"

#include "scene/Sprite.h"
#include "widgets/VideoPlayer.h"

namespace engine::experimental::ui {

namespace {
const int kMovieViewZOrder = -1;
const int kMovieViewTag = -1;
} // namespace

UIVideoViewWrapperIos::UIVideoViewWrapperIos(VideoPlayer* videoPlayer) : _videoPlayer(videoPlayer) {}

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    releaseMoviePlayer();
    _videoPlayer = nullptr;
}

void UIVideoViewWrapperIos::releaseMoviePlayer()
{
    if (!_moviePlayer)
        return;
    _moviePlayer->setDelegate(nullptr);
    _moviePlayer->stop();
    Sprite* view = _moviePlayer->getView();
    if (_videoPlayer && view->getParent() == _videoPlayer)
        _videoPlayer->removeProtectedChild(view);
    _moviePlayer.reset(); // joins its thread
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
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
    _moviePlayer->setScalingMode(_keepRatioEnabled ? MoviePlayer::ScalingMode::ASPECT_FIT
                                                   : MoviePlayer::ScalingMode::FILL);
    if (_videoPlayer) {
        _videoPlayer->addProtectedChild(_moviePlayer->getView(), kMovieViewZOrder, kMovieViewTag);
        const Size& size = _videoPlayer->getContentSize();
        _moviePlayer->setViewBounds(size.width, size.height);
    }
    _moviePlayer->setDelegate(this);
}

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer)
        return;
    if (_videoPlayer) {
        const Size& size = _videoPlayer->getContentSize();
        _moviePlayer->setViewBounds(size.width, size.height);
    }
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
    if (_moviePlayer)
        _moviePlayer->setFullscreen(enabled);
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const
{
    return _moviePlayer && _moviePlayer->isFullscreen();
}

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
    default:
        break;
    }
}

} // namespace engine::experimental::ui
