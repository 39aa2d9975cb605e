// engine::ui::ImageView: loading its image, the texture rect, nine-slicing and cap insets, sizing
// and cloning.
#include "widgets/ImageView.h"

#include <new>

#include "scene/Sprite.h"
#include "widgets/Helper.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
// Shows one image through a protected Scale9Sprite child and keeps the widget's size in step with
// it. Loading fills the renderer and then runs setupTexture(), which records the image size,
// updates the widget and marks the renderer for fitting; adaptRenderers() does the fitting later
// and clears the mark. The recorded size also bounds the cap insets, so insets belong after the
// image they are meant for.
const int kImageViewZOrder = -1;
const int kImageViewTag = -1;
} // namespace

ObjectFactory::TInfo ImageView::__Type("ImageView", []() -> Ref* { return ImageView::create(); });

ImageView::ImageView() : _imageTextureSize(_contentSize) {}

ImageView::~ImageView() = default;

ImageView* ImageView::create()
{
    auto* view = new (std::nothrow) ImageView();
    return autoreleaseOrDelete(view, view && view->init());
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType)
{
    auto* view = new (std::nothrow) ImageView();
    return autoreleaseOrDelete(view, view && view->init(imageFileName, texType));
}

bool ImageView::init()
{
    const bool ok = Widget::init();
    if (ok)
        _imageTexType = TextureResType::LOCAL;
    return ok;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType)
{
    // The renderer from initRenderer() has to exist once this returns, since loadTexture() uses it
    // straight away.
    if (!Widget::init())
        return false;
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Scale9Sprite::create();
    _imageRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_imageRenderer, kImageViewZOrder, kImageViewTag);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty())
        return;
    _textureFile = fileName;
    _imageTexType = texType;
    loadRendererImage(_imageRenderer, fileName, texType);
    // A widget that keeps its own size but has none yet adopts the image's: a 64 x 32 image makes
    // the custom size 64 x 32, and a later load finds it set and leaves it alone.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _imageRenderer->getContentSize();
    setupTexture();
}

void ImageView::setupTexture()
{
    _imageTextureSize = _imageRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setTextureRect(const Rect& rect)
{
    if (_scale9Enabled)
        return;
    if (Sprite* sprite = _imageRenderer->getSprite())
        sprite->setTextureRect(rect);
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    _imageRenderer->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                             : Scale9Sprite::RenderingType::SIMPLE);
    if (enabled) {
        // ignoreContentAdaptWithSize() overwrites _prevIgnoreSize with its argument, so the old
        // setting is saved first and put back afterwards. Otherwise turning scale-9 off would
        // restore false each time.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        // _scale9Enabled is already false here, so the guard in ignoreContentAdaptWithSize() lets
        // a restored true through.
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Insets stored while scale-9 was off have not reached the renderer; storing them again sends
    // them.
    setCapInsets(_capInsets);
    _imageRendererAdaptDirty = true;
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = Helper::restrictCapInsetRect(capInsets, _imageTextureSize);
    if (_scale9Enabled)
        _imageRenderer->setCapInsets(_capInsets);
}

ResourceData ImageView::getRenderFile() const
{
    ResourceData data;
    data.type = static_cast<int>(_imageTexType);
    data.file = _textureFile;
    return data;
}

std::string ImageView::getDescription() const
{
    return "ImageView";
}

void ImageView::setGLProgram(GLProgram* glProgram)
{
    Widget::setGLProgram(glProgram);
    _imageRenderer->setGLProgram(glProgram);
}

void ImageView::setGLProgramState(GLProgramState* glProgramState)
{
    Widget::setGLProgramState(glProgramState);
    _imageRenderer->setGLProgramState(glProgramState);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* ImageView::getVirtualRenderer()
{
    return _imageRenderer;
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (!_imageRendererAdaptDirty)
        return;
    // Size and centre both come from _contentSize, which is why a size change needs only to raise
    // the flag.
    _imageRenderer->setPreferredSize(_contentSize);
    _imageRenderer->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    _imageRendererAdaptDirty = false;
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<ImageView*>(model);
    if (!source)
        return;
    _prevIgnoreSize = source->_prevIgnoreSize;
    setScale9Enabled(source->_scale9Enabled);
    // The picture comes from the source's current sprite frame, not from its file name; a source
    // without a sprite leaves the clone's image as it is.
    if (Sprite* sprite = source->_imageRenderer->getSprite()) {
        _imageRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
        setupTexture();
    }
    // This comes last because insets are restricted to _imageTextureSize, which setupTexture() has
    // just filled; against an empty size they would collapse to nothing.
    setCapInsets(source->_capInsets);
}

} // namespace ui
} // namespace engine
