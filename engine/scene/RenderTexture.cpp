// RenderTexture: the frame buffer and its texture, the begin, clear and end commands, auto-draw,
// the read-back and the save into the writable folder.
#include "scene/RenderTexture.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/Configuration.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"

namespace engine {

namespace {

// Decides at init whether a second, copy texture is made. A missing configuration counts as no,
// and without the copy clearThroughCopyTexture returns at once.
bool renderTextureHasQcom()
{
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->checkForGLExtension("GL_QCOM");
}

// Hands back an owning pointer, or null when the texture refuses the data. The object is adopted
// before initWithData runs, so a failed init releases it on return.
RefPtr<Texture2D> renderTextureMakeTexture(const void* data, ssize_t length, Texture2D::PixelFormat format,
                                           int wide, int high, const Size& contentSize)
{
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithData(data, length, format, wide, high, contentSize))
        return nullptr;
    return texture;
}

} // namespace

// ---- [CREATION] ---------------------------------------------------------------------------------

RenderTexture* RenderTexture::create(int w, int h)
{
    return create(w, h, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format)
{
    return create(w, h, format, 0);
}

// The shorter overloads end up here, with RGBA8888 and a depth-stencil format of 0 as defaults; 0
// means that no depth buffer is attached.
RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    RenderTexture* node = new (std::nothrow) RenderTexture();
    return autoreleaseOrDelete(node, node && node->initWithWidthAndHeight(w, h, format, depthStencilFormat));
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format)
{
    return initWithWidthAndHeight(w, h, format, 0);
}

// Works in three sizes: points for the rects, pixels (points times the content scale) for the
// content, and storage, which may be rounded up. At scale 2, 100 x 50 points make 200 x 100
// pixels; without NPOT support they are stored as 256 x 128. The sides must be positive, and a
// node that already has its texture is refused.
bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                           GLuint depthStencilFormat)
{
    ENGINE_FAIL_IF(w <= 0 || h <= 0 || _texture, false, "RenderTexture: cannot make a %d x %d texture", w, h);
    const float scale = _director ? FrameServices::getContentScaleFactor() : 1.0f;
    _viewportRect = _fullRect = Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    const int pixelsWide = utils::clampToInt(static_cast<double>(w) * scale);
    const int pixelsHigh = utils::clampToInt(static_cast<double>(h) * scale);
    _pixelViewport = Rect(0.0f, 0.0f, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    // Checked again in pixels, because the scale can push a size that is fine in points past the
    // limit. It comes before any memory or GL object is made, so a refusal here leaves none of
    // them to undo.
    ENGINE_FAIL_IF(pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::kMaxImageSide ||
                       pixelsHigh > Image::kMaxImageSide,
                   false, "RenderTexture: cannot make a %d x %d pixel texture", pixelsWide, pixelsHigh);

    // init binds its own frame buffer further down; this is the one it puts back before returning.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFrameBuffer);

    int storageWide = pixelsWide;
    int storageHigh = pixelsHigh;
    Configuration* configuration = Configuration::getInstance();
    if (!configuration || !configuration->supportsNPOT()) {
        storageWide = nextPowerOfTwo(pixelsWide);
        storageHigh = nextPowerOfTwo(pixelsHigh);
    }

    // Four bytes a pixel whatever the format: 256 x 128 of storage takes 131072 bytes. The buffer
    // is zeroed so that the texture starts with defined contents rather than whatever was in
    // memory, and it must be freed on each way out from here on.
    const size_t length = static_cast<size_t>(storageWide) * static_cast<size_t>(storageHigh) * 4;
    void* zeros = std::calloc(length, 1);
    if (!zeros)
        return false;

    _pixelFormat = format;
    // The content stays at the unrounded pixel size, so the padding added by the power-of-two
    // rounding is not counted as part of the picture. newImage and applyTextureProjection read
    // this size.
    const Size contentSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _texture = renderTextureMakeTexture(zeros, static_cast<ssize_t>(length), format, storageWide, storageHigh,
                                        contentSize);
    bool ok = _texture != nullptr;
    if (ok && renderTextureHasQcom()) {
        _copyTexture = renderTextureMakeTexture(zeros, static_cast<ssize_t>(length), format, storageWide,
                                                storageHigh, contentSize);
        ok = _copyTexture != nullptr;
    }
    if (!ok) {
        std::free(zeros);
        return false;
    }

    // The render buffer binding is saved as well, since making a depth buffer changes it. Both
    // bindings are put back even when the sprite cannot be made.
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    glGenFramebuffers(1, &_frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
        // Sized by the storage, not the content: OpenGL ES 2 wants the attachments of a frame
        // buffer to have equal dimensions, and the colour texture is storageWide x storageHigh.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, storageWide, storageHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
        // This packed format holds depth and stencil together, so the same render buffer is
        // attached a second time as the stencil. With another format only depth is attached.
        if (depthStencilFormat == 0x88F0) // GL_DEPTH24_STENCIL8_OES
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    }

    _texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(_texture);
    if (sprite) {
        setSprite(sprite);
        // Row 0 of a texture that GL has drawn into is the bottom one, while an image's first row
        // is its top. Without the flip the sprite would show the drawing upside down.
        sprite->setFlippedY(true);
        // Treats the texture's colours as already multiplied by alpha: a stored 0.5 with alpha 0.5
        // is added as 0.5, where GL_SRC_ALPHA would scale it again to 0.25.
        sprite->setBlendFunc(BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    }

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFrameBuffer));
    _autoDraw = false;
    // The sprite is then held both by _sprite and as a child. visit shows it through _sprite, and
    // draw picks it out of the children by comparing with that pointer.
    if (sprite)
        addChild(sprite);
    std::free(zeros);
    return sprite != nullptr;
}

RenderTexture::~RenderTexture()
{
    // The sprite and the textures are let go before the frame buffer is deleted. The node keeps
    // its own reference on the texture, so that the frame buffer's colour target lives as long as
    // the frame buffer whatever happens to the sprite.
    _sprite = nullptr;
    _copyTexture = nullptr;
    _texture = nullptr;
    // Each id is still 0 when init failed early or never ran, or when that buffer was not asked
    // for. The deletes are direct GL calls, not commands, so the GL context must be current when
    // the node dies.
    if (_frameBuffer)
        glDeleteFramebuffers(1, &_frameBuffer);
    if (_depthBuffer)
        glDeleteRenderbuffers(1, &_depthBuffer);
    if (_stencilBuffer)
        glDeleteRenderbuffers(1, &_stencilBuffer);
}

void RenderTexture::setSprite(Sprite* sprite)
{
    _sprite = sprite;
}

// Takes effect when onBegin next runs, which divides the viewport's size by the full rect's, so
// fullRect needs a width and height other than zero. Only the origin of _viewportRect changes; its
// size stays as init set it.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    _viewportRect.origin = rtBegin;
    _fullRect = fullRect;
    _pixelViewport = fullViewport;
}

// ---- [BEGIN AND END] ----------------------------------------------------------------------------

void RenderTexture::applyTextureProjection()
{
    if (!_director || !_texture)
        return;
    _director->setProjection(_director->getProjection());
    const Size window = _director->getWinSizeInPixels();
    const Size& texture = _texture->getContentSizeInPixels();
    // The matrix scales by window over texture. A 1000 x 500 window and a 500 x 500 texture give
    // ratios 2 and 1, so bounds of -0.5 to 0.5 across and -1 to 1 up: x is doubled, y kept. This
    // offsets the texture's smaller viewport, so one window pixel still covers one texture pixel.
    const float widthRatio = window.width / texture.width;
    const float heightRatio = window.height / texture.height;
    Mat4 ortho;
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1.0f, 1.0f, &ortho);
    _director->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
}

// Runs while the frame is being queued and does no drawing itself: it prepares the matrix stacks
// for the code that queues next, and leaves the GL side to onBegin. It must be matched by end,
// which pops the two matrices and the group pushed here.
void RenderTexture::begin()
{
    if (!canDraw())
        return;
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    // Copied before applyTextureProjection, because onBegin loads this copy at render time and
    // applies the mapping itself.
    _beginProjection = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _beginModelView = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (!_keepMatrix)
        applyTextureProjection();

    Renderer* renderer = _director->getRenderer();
    // The commands run this node's code when the frame is drawn: a game that lets go of the node
    // (or of its scene) before then must not leave them pointing into a freed node.
    renderer->keepUntilRendered(this);
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // From here until popGroup, added commands go into this group's queue. The begin command is
    // the first one added to it, ahead of the clear and the drawing, which need the frame buffer
    // bound.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::end()
{
    // The same test as in begin, so that a begin that did nothing is matched by an end that pops
    // nothing. The answer must not change between the two calls.
    if (!canDraw())
        return;
    Renderer* renderer = _director->getRenderer();
    renderer->keepUntilRendered(this);
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this]() { onEnd(); };
    // Added before popGroup so that it belongs to the group and follows the drawing; after
    // popGroup it would land in the outer queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    _director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Expects _frameBuffer to be bound. The colour clear lands in the copy texture, so what _texture
// already holds survives, but an attached depth buffer is really cleared. The clear uses whatever
// clear values GL holds at that moment.
void RenderTexture::clearThroughCopyTexture()
{
    if (!_copyTexture)
        return;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _copyTexture->getName(), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

void RenderTexture::onBegin()
{
    if (_director) {
        // By render time the stacks hold something other than what begin saw. The current tops are
        // set aside for onEnd, and the matrices copied in begin are loaded over them.
        _savedProjection = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _beginProjection);
        _savedModelView = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _beginModelView);
        if (!_keepMatrix)
            applyTextureProjection();
    }

    // Pixels per unit of the full rect, used to shift the viewport. With a full rect of 100 x 50
    // at the origin, a pixel viewport of 200 x 100 and a begin point of (10, 20), both ratios are
    // 2 and the viewport starts at (-20, -40), still 200 x 100 in size.
    const float widthRatio = _pixelViewport.size.width / _fullRect.size.width;
    const float heightRatio = _pixelViewport.size.height / _fullRect.size.height;
    glViewport(static_cast<GLint>(widthRatio * (_fullRect.origin.x - _viewportRect.origin.x)),
               static_cast<GLint>(heightRatio * (_fullRect.origin.y - _viewportRect.origin.y)),
               static_cast<GLsizei>(_pixelViewport.size.width),
               static_cast<GLsizei>(_pixelViewport.size.height));

    // Read at render time rather than at begin, so that onEnd returns to the target in use just
    // before this pass, which need not be the screen.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer);
    clearThroughCopyTexture();
}

void RenderTexture::onEnd()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFrameBuffer));
    if (!_director)
        return;
    // The viewport is GL state of its own and does not come back with the frame buffer; left
    // alone, later drawing would keep the texture's size.
    _director->setViewport();
    if (GLView* view = _director->getOpenGLView()) {
        const Rect& rect = view->getViewPortRect();
        glViewport(static_cast<GLint>(rect.origin.x), static_cast<GLint>(rect.origin.y),
                   static_cast<GLsizei>(rect.size.width), static_cast<GLsizei>(rect.size.height));
    }
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _savedProjection);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _savedModelView);
}

// ---- [CLEARING] ---------------------------------------------------------------------------------

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // Depth and stencil are passed as 0 and stored too, but the flags leave those buffers alone.
    // The stored flags also govern later auto-draw clears.
    beginWithClear(r, g, b, a, 0.0f, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   GLbitfield flags)
{
    // The values go into fields that onClear reads at render time, so a setter called after this
    // and before the frame is drawn still changes the clear.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    begin();
    // begin returns nothing, so its condition is tested again before the director is used. The
    // clear is queued after the begin command and so runs with the texture as its target.
    if (!canDraw())
        return;
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this]() { onClear(); };
    _director->getRenderer()->addCommand(&_beginWithClearCommand);
}

// Queues a complete empty pass; the texture changes when the frame is rendered, not at the call.
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

// Serves both beginWithClear and auto-draw. GL's clear values are shared state, so those about to
// be changed are read first and put back afterwards, and values for buffers outside the flags are
// not touched.
void RenderTexture::onClear()
{
    GLfloat oldColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat oldDepth = 0.0f;
    GLint oldStencil = 0;
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(_clearStencil);
    }
    glClear(_clearFlags);
    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(oldDepth);
    if (_clearFlags & GL_STENCIL_BUFFER_BIT)
        glClearStencil(oldStencil);
}

void RenderTexture::clearDepth(float depthValue)
{
    // Shares _clearDepth with beginWithClear and auto-draw, so the value given here stays in force
    // for their later depth clears.
    setClearDepth(depthValue);
    begin();
    if (canDraw()) {
        _clearDepthCommand.init(_globalZOrder);
        _clearDepthCommand.func = [this]() { onClearDepth(); };
        _director->getRenderer()->addCommand(&_clearDepthCommand);
    }
    end();
}

void RenderTexture::onClearDepth()
{
    GLfloat oldDepth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepthf(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepth);
}

void RenderTexture::clearStencil(int stencilValue)
{
    GLint oldStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencil);
}

// ---- [VISIT AND AUTO-DRAW] ----------------------------------------------------------------------

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        // begin copies the top of this stack, so the node's transform has to be on it before draw
        // is called.
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    // Of the children, only the sprite is visited directly. The others are queued by draw, so this
    // visit leaves them out while auto-draw is off.
    if (_sprite)
        _sprite->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_autoDraw || !canDraw())
        return;
    begin();
    // _clearFlags is 0 until someone sets it, and glClear(0) clears nothing: the children are then
    // drawn over what earlier frames left in the texture.
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this]() { onClear(); };
    renderer->addCommand(&_clearCommand);

    sortAllChildren();
    walkNodesSafely(_children, [&](Node* child) {
        // The sprite shows this very texture; drawing it here would sample the texture while it is
        // being rendered to, which GL leaves undefined.
        if (child != _sprite)
            child->visit(renderer, transform, flags);
        return false;
    });
    end();
}

// ---- [READ-BACK AND SAVING] ---------------------------------------------------------------------

Image* RenderTexture::newImage(bool flipImage)
{
    if (!_texture)
        return nullptr;
    const Size& size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);

    Image* image = new (std::nothrow) Image();
    if (!image || width <= 0 || height <= 0)
        return image;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t length = rowBytes * static_cast<size_t>(height);
    auto* pixels = static_cast<unsigned char*>(std::malloc(length));
    auto* flipped = static_cast<unsigned char*>(std::malloc(length));
    if (!pixels || !flipped) {
        std::free(pixels);
        std::free(flipped);
        return image;
    }

    GLint oldFrameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer);
    // The colour clear goes to the copy texture, so the pixels about to be read are kept.
    clearThroughCopyTexture();
    {
        // The buffer holds width * 4 bytes a row with no padding. A pack alignment of 8 would
        // stretch a 3-pixel row from 12 bytes to 16 and write past the end.
        const GL::PixelAlignmentScope rows(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFrameBuffer));

    // GL's rows run bottom-up; an image's run top-down.
    if (flipImage) {
        // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        for (int row = 0; row < height; ++row)
            std::memcpy(flipped + static_cast<size_t>(height - 1 - row) * rowBytes,
                        pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    image->initWithRawData(flipImage ? flipped : pixels, static_cast<ssize_t>(length), width, height, 8,
                           false);
    std::free(pixels);
    std::free(flipped);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback)
{
    std::string lower = fileName;
    // The cast to unsigned char matters for names with non-ASCII bytes: tolower is undefined for
    // negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(".png") != std::string::npos)
        return saveToFile(fileName, SaveFormat::PNG, isRGBA, std::move(callback));
    return saveToFile(fileName, SaveFormat::JPEG, false, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& fileName, SaveFormat /*format*/, bool isRGBA,
                               SaveCallback callback)
{
    // The name is the game's, perhaps built from outside input: the file must land inside the
    // writable folder, so names that are absolute or climb out of it are refused here.
    FileUtils* files = FileUtils::getInstance();
    const std::string writable = files ? files->getWritablePath() : std::string();
    std::string why = "there is no writable folder";
    const std::string fullPath =
        writable.empty() ? std::string() : files->resolvePathUnderRoot(writable, fileName, &why);
    // An empty path stands for both failures, a missing writable folder and a refused name; `why`
    // starts with the first reason and is handed to the resolver for the second.
    ENGINE_FAIL_IF(fullPath.empty(), false, "RenderTexture: cannot save %s: %s", fileName.c_str(),
                   why.c_str());

    if (!_director)
        return false;
    // Finished entries are dropped here and not in onSaveToFile, where the entry's own command is
    // still running and would be destroyed under itself.
    _pendingSaves.remove_if([](const PendingSave& save) { return save.done; });
    _pendingSaves.emplace_back();
    PendingSave& save = _pendingSaves.back();
    save.callback = std::move(callback);
    save.command.init(_globalZOrder);
    // The lambda keeps a reference to the entry, which holds because a std::list does not move its
    // elements when others are added or removed. The path is copied, since the local is gone by
    // render time.
    save.command.func = [this, &save, fullPath, isRGBA]() { onSaveToFile(save, fullPath, isRGBA); };
    _director->getRenderer()->keepUntilRendered(this);
    _director->getRenderer()->addCommand(&save.command);
    return true;
}

void RenderTexture::onSaveToFile(PendingSave& save, const std::string& fullPath, bool isRGBA)
{
    // Runs as a command, so the image includes the drawing that ran before it in the queue.
    // newImage hands over ownership, which adopt takes on.
    auto image = RefPtr<Image>::adopt(newImage(true));
    if (image)
        image->saveToFile(fullPath, !isRGBA);
    // Called once the frame's commands have run, and this texture kept for it: the callback may
    // change anything, those commands' owners included.
    if (save.callback) {
        // The callback is moved out of the entry because it may itself ask for another save, which
        // would erase this entry once it is done.
        Renderer::runAfterWalk([texture = RefPtr<RenderTexture>(this), callback = std::move(save.callback),
                                fullPath]() { callback(texture, fullPath); });
        save.callback = nullptr;
    }
    save.done = true;
}

} // namespace engine
