// engine::ui::LoadingBar: its image and direction, nine-slicing, the percent and the bar it shows,
// sizing and cloning.
#include "widgets/LoadingBar.h"

#include <algorithm>
#include <new>

#include "scene/Sprite.h"
#include "widgets/Helper.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
const int kBarRendererZOrder = -1;
const int kBarRendererTag = -1;
} // namespace

ObjectFactory::TInfo LoadingBar::__Type("LoadingBar", []() -> Ref* { return LoadingBar::create(); });

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create()
{
    auto* bar = new (std::nothrow) LoadingBar();
    return autoreleaseOrDelete(bar, bar && bar->init());
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType texType, float percentage)
{
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(textureName, texType);
        bar->setPercent(percentage);
    }
    return bar;
}

void LoadingBar::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, kBarRendererZOrder, kBarRendererTag);
}

std::string LoadingBar::getDescription() const
{
    return "LoadingBar";
}

void LoadingBar::setDirection(int direction)
{
    if (_direction == direction)
        return;
    _direction = direction;
    if (direction == 0) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(0.0f, _contentSize.height * 0.5f);
    } else if (direction == 1) {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(_totalLength, _contentSize.height * 0.5f);
    }
    handleSpriteFlipX();
}

void LoadingBar::handleSpriteFlipX()
{
    if (_scale9Enabled)
        return;
    if (Sprite* sprite = _barRenderer->getSprite())
        sprite->setFlippedX(_direction != 0);
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType texType)
{
    if (texture.empty())
        return;
    _renderBarTexType = texType;
    _textureFile = texture;
    loadRendererImage(_barRenderer, texture, texType);
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _barRenderer->getContentSize();
    setupTexture();
}

void LoadingBar::setupTexture()
{
    _barRendererTextureSize = _barRenderer->getContentSize();
    if (_direction == 0)
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    else if (_direction == 1)
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
    handleSpriteFlipX();
    _barRenderer->setCapInsets(_capInsets);
    updateChildrenDisplayedRGBA();
    barRendererScaleChangedWithSize();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

ResourceData LoadingBar::getRenderFile() const
{
    ResourceData data;
    data.type = static_cast<int>(_renderBarTexType);
    data.file = _textureFile;
    return data;
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    if (enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    updateProgressBar();
    _barRendererAdaptDirty = true;
}

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = Helper::restrictCapInsetRect(capInsets, _barRendererTextureSize);
    if (_scale9Enabled)
        _barRenderer->setCapInsets(_capInsets);
}

void LoadingBar::setPercent(float percent)
{
    percent = std::max(std::min(percent, 100.0f), 0.0f);
    if (_percent == percent)
        return;
    _percent = percent;
    if (_totalLength > 0.0f)
        updateProgressBar();
}

void LoadingBar::updateProgressBar()
{
    if (_scale9Enabled) {
        _barRenderer->setPreferredSize(Size(_percent / 100.0f * _totalLength, _contentSize.height));
        return;
    }
    Sprite* sprite = _barRenderer->getSprite();
    if (!sprite)
        return;
    Rect rect = sprite->getTextureRect();
    rect.size.width = _barRendererTextureSize.width * (_percent / 100.0f);
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* LoadingBar::getVirtualRenderer()
{
    return _barRenderer;
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (!_barRendererAdaptDirty)
        return;
    barRendererScaleChangedWithSize();
    _barRendererAdaptDirty = false;
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    if (_unifySize) {
        _totalLength = _contentSize.width;
    } else if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _contentSize.width;
        if (_scale9Enabled) {
            updateProgressBar();
            _barRenderer->setScale(1.0f);
        } else {
            const Size textureSize = _barRendererTextureSize;
            if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(_contentSize.width / textureSize.width);
            _barRenderer->setScaleY(_contentSize.height / textureSize.height);
        }
    }
    if (_direction == 0)
        _barRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
    else if (_direction == 1)
        _barRenderer->setPosition(_totalLength, _contentSize.height / 2.0f);
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<LoadingBar*>(model);
    if (!source)
        return;
    _prevIgnoreSize = source->_prevIgnoreSize;
    setScale9Enabled(source->_scale9Enabled);
    if (Sprite* sprite = source->_barRenderer->getSprite()) {
        _barRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
        setupTexture();
    }
    setCapInsets(source->_capInsets);
    setPercent(source->_percent);
    setDirection(source->_direction);
}

} // namespace ui
} // namespace engine
