// The director's statistics overlay: the frame rate and seconds per frame, the draw calls and the
// vertices of the last frame, drawn by three labels over the embedded glyph image.
#include <charconv>
#include <cstdio>
#include <new>
#include <string>

#include "director/Director.h"
#include "director/LabelStatsImage.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/LabelAtlas.h"

namespace engine {

namespace {

// The smoothing is shared by the whole process, not kept per director.
float directorStatisticsSmoothedSecondsPerFrame = 0.0f;

} // namespace

void Director::drawStatistics()
{
    if (_isStatusLabelUpdated) {
        buildStatisticsLabels();
        _isStatusLabelUpdated = false;
    }

    _accumDt += _deltaTime;

    if (_displayStats && _FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel) {
        // statistics overlay: smoothed frame rate, the three label texts and their visits. The
        // smoothing and the last counts shown are kept for the whole process.
        static float smoothedDelta = 0.016f;
        static unsigned long lastShownBatches = 0;
        static unsigned long lastShownVertices = 0;
        smoothedDelta = _deltaTime * 0.1f + smoothedDelta * 0.9f;
        _frameRate = 1.0f / smoothedDelta;
        if (_accumDt > 0.1f) {
            // "%.1f / %.3f", in the "C" locale whatever the process locale is.
            char text[64];
            char* end = text + sizeof(text);
            auto written = std::to_chars(text, end - 16, _frameRate, std::chars_format::fixed, 1);
            char* at = written.ec == std::errc() ? written.ptr : text;
            for (const char* separator = " / "; *separator; ++separator)
                *at++ = *separator;
            written = std::to_chars(at, end - 1, _secondsPerFrame, std::chars_format::fixed, 3);
            at = written.ec == std::errc() ? written.ptr : at;
            _FPSLabel->setString(std::string(text, at));
            _accumDt = 0.0f;
        }
        const auto batches = static_cast<unsigned long>(_renderer ? _renderer->getDrawnBatches() : 0);
        const auto vertices = static_cast<unsigned long>(_renderer ? _renderer->getDrawnVertices() : 0);
        char count[32];
        if (batches != lastShownBatches) {
            std::snprintf(count, sizeof(count), "GL calls:%6lu", batches);
            _drawnBatchesLabel->setString(count);
            lastShownBatches = batches;
        }
        if (vertices != lastShownVertices) {
            std::snprintf(count, sizeof(count), "GL verts:%6lu", vertices);
            _drawnVerticesLabel->setString(count);
            lastShownVertices = vertices;
        }
        if (_renderer) {
            _drawnVerticesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
            _drawnBatchesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
            _FPSLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
        }
    }
}

void Director::buildStatisticsLabels()
{
    // statistics overlay: the three LabelAtlas labels over the embedded glyph image, registered
    // in the texture cache as "/cc_fps_images". Until they exist no statistics are drawn.
    std::string fpsText = "00.0";
    std::string batchesText = "000";
    std::string verticesText = "00000";
    if (_FPSLabel) {
        fpsText = _FPSLabel->getString();
        batchesText = _drawnBatchesLabel->getString();
        verticesText = _drawnVerticesLabel->getString();
        releaseStatisticsLabels();
        if (_textureCache)
            _textureCache->removeTextureForKey("/cc_fps_images");
        if (FileUtils* fileUtils = FileUtils::getInstance())
            fileUtils->purgeCachedEntries();
    }
    if (!_textureCache)
        return;

    const Texture2D::PixelFormat currentFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image || !image->initWithImageData(getStatsImageData(), getStatsImageDataLength())) {
        Texture2D::setDefaultAlphaPixelFormat(currentFormat);
        return;
    }
    Texture2D* texture = _textureCache->addImage(image, "/cc_fps_images");

    const float scale = _services.contentScaleFactor > 0.0f ? _services.contentScaleFactor : 1.0f;
    RefPtr<LabelAtlas>* labels[] = {&_FPSLabel, &_drawnBatchesLabel, &_drawnVerticesLabel};
    const std::string* texts[] = {&fpsText, &batchesText, &verticesText};
    for (int i = 0; i < 3; ++i) {
        LabelAtlas* label = LabelAtlas::create();
        if (!label)
            continue;
        label->setIgnoreContentScale(true);
        label->initWithString(*texts[i], texture, 12, 32, '.');
        label->setScale(1.0f / scale);
        *labels[i] = label;
    }
    Texture2D::setDefaultAlphaPixelFormat(currentFormat);

    const int spacing = static_cast<int>(22.0f / scale);
    const Vec2 origin = _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
    if (_drawnVerticesLabel)
        _drawnVerticesLabel->setPosition(Vec2(origin.x, origin.y + static_cast<float>(2 * spacing)));
    if (_drawnBatchesLabel)
        _drawnBatchesLabel->setPosition(Vec2(origin.x, origin.y + static_cast<float>(spacing)));
    if (_FPSLabel)
        _FPSLabel->setPosition(origin);
}

void Director::releaseStatisticsLabels()
{
    // statistics overlay: the three labels go with the director's state.
    _FPSLabel = nullptr;
    _drawnBatchesLabel = nullptr;
    _drawnVerticesLabel = nullptr;
}

void Director::updateSecondsPerFrame()
{
    long seconds = 0;
    long microseconds = 0;
    if (!readWallClock(seconds, microseconds))
        return;
    const double elapsed = static_cast<double>(seconds - _lastUpdate.seconds) +
                           static_cast<double>(microseconds - _lastUpdate.microseconds) / 1000000.0;
    _secondsPerFrame = static_cast<float>(elapsed * 0.1 + directorStatisticsSmoothedSecondsPerFrame * 0.9);
    directorStatisticsSmoothedSecondsPerFrame = _secondsPerFrame;
}

} // namespace engine
