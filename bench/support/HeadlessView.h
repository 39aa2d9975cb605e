// The headless GL ES 2.0 view the drawing benchmarks run in, the textures they draw and their
// whole director frames. Header-only, so any benchmark program can take it in.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "director/Director.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace bench {

// A width x height offscreen view (RGBA8, depth and stencil) given to the director, without the
// stats display. Null when there is no view to be had.
inline engine::Director* openHeadlessView(float width, float height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return nullptr;
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, width, height), engine::CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES,
        false, nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!view)
        return nullptr;
    director->setOpenGLView(view);
    director->setDisplayStats(false);
    return director;
}

// An RGBA8888 texture of the pixels with linear filtering, owned by the caller (released by it);
// null when it cannot be made.
inline engine::Texture2D* createBenchTexture(const std::vector<uint8_t>& pixels, int width, int height)
{
    auto* texture = new engine::Texture2D();
    if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                               engine::Texture2D::PixelFormat::RGBA8888, width, height,
                               engine::Size(static_cast<float>(width), static_cast<float>(height)))) {
        texture->release();
        return nullptr;
    }
    texture->setAntiAliasTexParameters();
    return texture;
}

// One whole director frame, finished. The state cache is dropped first: the hand-written loops
// change bindings behind its back.
inline void headlessFrame()
{
    engine::GL::invalidateStateCache();
    engine::Director::getInstance()->mainLoop();
    glFinish();
}

} // namespace bench
