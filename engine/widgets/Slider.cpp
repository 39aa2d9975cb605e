// engine::ui::Slider: its bar, progress bar and ball images, nine-slicing and cap insets, the
// percent, touches on the bar, sizing and cloning.
#include "widgets/Slider.h"

#include <new>
#include <utility>

#include "foundation/events/Touch.h"
#include "scene/Camera.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "widgets/Helper.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
// Children with a lower z order lie further back, so both bars at -2 sit behind the ball at -1.
// The progress bar shares its value with the bar and is added after it.
const int kSliderBarZOrder = -2;
const int kSliderBallZOrder = -1;
const int kSliderRendererTag = -1;

// Pairs an image name with its source type for the file getters. The type is cast to int because
// that is how ResourceData holds it.
ResourceData recordedFile(Widget::TextureResType type, const std::string& name)
{
    ResourceData data;
    data.type = static_cast<int>(type);
    data.file = name;
    return data;
}
} // namespace

ObjectFactory::TInfo Slider::__Type("Slider", []() -> Ref* { return Slider::create(); });

Slider::Slider()
{
    setTouchEnabled(true);
}

Slider::~Slider() = default;

Slider* Slider::create()
{
    auto* slider = new (std::nothrow) Slider();
    // The allocation can yield null, so the null test must come before init(). A null or a failed
    // init() is passed on to autoreleaseOrDelete as a false result.
    return autoreleaseOrDelete(slider, slider && slider->init());
}

Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType)
{
    Slider* slider = create();
    // The loaders use the renderers without a null check, so images can be loaded only once
    // create() has returned an initialised slider.
    if (slider) {
        slider->loadBarTexture(barTextureName, resType);
        slider->loadSlidBallTextureNormal(normalBallTextureName, resType);
    }
    return slider;
}

bool Slider::init()
{
    return Widget::init();
}

// Builds the node tree the rest of the class works on. The three ball sprites hang under one plain
// node, so setPercent moves them together by placing that node, while the press-state methods show
// and hide the sprites inside it.
void Slider::initRenderer()
{
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // The anchor is the middle of the left edge. With the bar placed at x = 0, a change of width
    // moves its right end and leaves the left end fixed.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, kSliderBarZOrder, kSliderRendererTag);
    addProtectedChild(_progressBarRenderer, kSliderBarZOrder, kSliderRendererTag);

    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);

    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    // Colour and opacity cascade has to be on here, or a tint or fade of the slider would stop at
    // this holder node and not reach the ball sprites.
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_slidBallRenderer, kSliderBallZOrder, kSliderRendererTag);
}

std::string Slider::getDescription() const
{
    return "Slider";
}

// Records the name and type for getBackFile, swaps the image, then lets setupBarTexture take over
// the new size. An empty name resets the renderer instead of loading.
void Slider::loadBarTexture(const std::string& fileName, TextureResType resType)
{
    _textureFile = fileName;
    _barTexType = resType;
    if (fileName.empty()) {
        _barRenderer->resetRender();
    } else {
        loadRendererImage(_barRenderer, fileName, resType);
    }
    // A slider that keeps a custom size but has none yet takes the size of the image. A custom
    // size already set is left alone.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _barRenderer->getContentSize();
    setupBarTexture();
}

// Shared by loading and cloning. It does not scale anything itself: it sets the dirty flags and
// adaptRenderers does the work later. The progress bar is marked too, because it is stretched to
// the same content size, which may change here.
void Slider::setupBarTexture()
{
    updateChildrenDisplayedRGBA();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barRenderer->getContentSize());
    _barTextureSize = _barRenderer->getContentSize();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType)
{
    _progressBarTextureFile = fileName;
    _progressBarTexType = resType;
    if (fileName.empty()) {
        _progressBarRenderer->resetRender();
    } else {
        loadRendererImage(_progressBarRenderer, fileName, resType);
    }
    setupProgressBarTexture();
}

// The size stored here is the full width of the image. setPercent later cuts the visible part down
// from this stored value and not from the current, already cut width, so repeated calls do not
// shrink the image step by step.
void Slider::setupProgressBarTexture()
{
    updateChildrenDisplayedRGBA();
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType texType)
{
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

// Shared by the three ball loaders. An empty name re-initialises the sprite, which drops its image
// while keeping the node in the tree.
void Slider::loadBallImage(Sprite* sprite, const std::string& name, TextureResType resType)
{
    if (name.empty()) {
        sprite->init();
    } else {
        // A name the cache does not hold leaves the image as it was.
        loadRendererImage(sprite, name, resType);
    }
    updateChildrenDisplayedRGBA();
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType resType)
{
    _slidBallNormalTextureFile = normal;
    _ballNTexType = resType;
    loadBallImage(_slidBallNormalRenderer, normal, resType);
}

void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType resType)
{
    _slidBallPressedTextureFile = pressed;
    // This flag, not the sprite, decides how a press is shown: with it false,
    // onPressStateChangedToPressed enlarges the normal ball instead of switching to the pressed
    // one. An empty name therefore brings the enlarging back.
    _isSliderBallPressedTextureLoaded = !pressed.empty();
    _ballPTexType = resType;
    loadBallImage(_slidBallPressedRenderer, pressed, resType);
}

void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType resType)
{
    _slidBallDisabledTextureFile = disabled;
    _isSliderBallDisabledTexturedLoaded = !disabled.empty();
    _ballDTexType = resType;
    loadBallImage(_slidBallDisabledRenderer, disabled, resType);
}

ResourceData Slider::getBackFile() const
{
    return recordedFile(_barTexType, _textureFile);
}

ResourceData Slider::getProgressBarFile() const
{
    return recordedFile(_progressBarTexType, _progressBarTextureFile);
}

ResourceData Slider::getBallNormalFile() const
{
    return recordedFile(_ballNTexType, _slidBallNormalTextureFile);
}

ResourceData Slider::getBallPressedFile() const
{
    return recordedFile(_ballPTexType, _slidBallPressedTextureFile);
}

ResourceData Slider::getBallDisabledFile() const
{
    return recordedFile(_ballDTexType, _slidBallDisabledTextureFile);
}

// Switches both bars between nine-slice and plain drawing. Nine-slice needs a custom size, so the
// ignore-size setting is forced off while it lasts and put back when it ends.
void Slider::setScale9Enabled(bool able)
{
    if (_scale9Enabled == able)
        return;
    // Must be set before ignoreContentAdaptWithSize is called below: that method refuses true
    // while nine-slice is on, so restoring a previous true would otherwise be dropped.
    _scale9Enabled = able;
    _barRenderer->setScale9Enabled(able);
    _progressBarRenderer->setScale9Enabled(able);
    if (able) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        // The call above has just overwritten _prevIgnoreSize with false, so the earlier setting
        // is written back for the day nine-slice is turned off.
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // The stored insets are sent through their setters again, because insets given while
    // nine-slice was off were kept here and not passed to the renderers.
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRenderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    // While nine-slice is on, a request to ignore the custom size is dropped without changing
    // _prevIgnoreSize. Turning it off is accepted.
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

void Slider::setCapInsets(const Rect& capInsets)
{
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRenderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets)
{
    // The rect is restricted to the size the renderer has at this moment, so the image should be
    // loaded before its insets are set.
    _capInsetsBarRenderer = Helper::restrictCapInsetRect(capInsets, _barRenderer->getContentSize());
    if (_scale9Enabled)
        _barRenderer->setCapInsets(_capInsetsBarRenderer);
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets)
{
    _capInsetsProgressBarRenderer =
        Helper::restrictCapInsetRect(capInsets, _progressBarRenderer->getContentSize());
    if (_scale9Enabled)
        _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
}

// Clamps the percent, then moves the ball and sizes the progress bar to match. With a maximum of
// 100, a bar length of 200 and percent 25, the ratio is 0.25 and the ball stands at x = 50.
void Slider::setPercent(int percent)
{
    if (percent > _maxPercent)
        percent = _maxPercent;
    if (percent < 0)
        percent = 0;
    _percent = percent;
    // No range to share out: the ball and the progress stay at the start.
    const float ratio =
        _maxPercent > 0 ? static_cast<float>(static_cast<double>(percent) / _maxPercent) : 0.0f;
    const float dis = _barLength * ratio;
    _slidBallRenderer->setPosition(dis, _contentSize.height / 2.0f);
    if (_scale9Enabled) {
        // In nine-slice mode the progress bar is resized to end at the ball, so its end caps stay
        // whole.
        _progressBarRenderer->setPreferredSize(Size(dis, _contentSize.height));
        return;
    }
    Sprite* sprite = _progressBarRenderer->getSprite();
    if (!sprite)
        return;
    Rect rect = sprite->getTextureRect();
    // In plain mode the image is cropped, not squeezed. A 120 wide image at ratio 0.25 shows its
    // first 30 units; stretched by 200 / 120 to fit a 200 wide bar they cover 50, which is where
    // the ball stands.
    rect.size.width = _progressBarTextureSize.width * ratio;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

// The ball is tested as well as the bar because it is placed at the very ends of the bar and can
// reach past them. The normal ball's size is used even when another ball image is showing.
bool Slider::hitTest(const Vec2& pt, const Camera* camera, Vec3* /*p*/) const
{
    const Rect ballRect(Vec2::ZERO, _slidBallNormalRenderer->getContentSize());
    if (isScreenPointInRect(pt, camera, _slidBallNormalRenderer->getWorldToNodeTransform(), ballRect,
                            nullptr))
        return true;
    const Rect barRect(Vec2::ZERO, _barRenderer->getContentSize());
    return isScreenPointInRect(pt, camera, _barRenderer->getWorldToNodeTransform(), barRect, nullptr);
}

int Slider::getPercentWithBallPos(const Vec2& location) const
{
    Vec3 hit;
    // The base version is named outright because this class's own hitTest does not fill the hit
    // point. Its yes or no answer is ignored, so a touch that has left the slider still gives a
    // position.
    Widget::hitTest(location, _hittedByCamera, &hit);
    // A bar of no length has no place along it but its start.
    if (_barLength <= 0.0f)
        return 0;
    // The cast cuts the fraction off: at x = 51.9 on a 200 long bar with maximum 100 the value is
    // 25.95 and the result 25. Places beyond the bar give results outside the range, which
    // setPercent clamps.
    return static_cast<int>((hit.x / _barLength) * static_cast<float>(_maxPercent));
}

bool Slider::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    const bool claimed = Widget::onTouchBegan(touch, unusedEvent);
    // Read after the base handler has run for this touch. The percent is set before the event goes
    // out, so a listener that asks for it gets the new value.
    if (_hit) {
        setPercent(getPercentWithBallPos(_touchBeganPosition));
        percentChangedEvent(EventType::ON_SLIDEBALL_DOWN);
    }
    return claimed;
}

void Slider::onTouchMoved(Touch* touch, Event* /*unusedEvent*/)
{
    // There is no hit test here: the ball follows the touch even off the bar and stops at either
    // end through the clamp. The event is sent for each move, even if the whole-number percent
    // stays the same.
    _touchMovePosition = touch->getLocation();
    setPercent(getPercentWithBallPos(_touchMovePosition));
    percentChangedEvent(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    Widget::onTouchEnded(touch, unusedEvent);
    // Sent even if the touch never moved. A tap changes the percent in onTouchBegan but reports
    // only the ball going down there, so this is where a listener to percentage changes hears of
    // it.
    percentChangedEvent(EventType::ON_PERCENTAGE_CHANGED);
    percentChangedEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* unusedEvent)
{
    Widget::onTouchCancelled(touch, unusedEvent);
    percentChangedEvent(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::percentChangedEvent(EventType event)
{
    // A callback may release the last outside reference to the slider. This one keeps it alive
    // until the second callback has been read and called.
    RefPtr<Slider> keep = this;
    deliverEvent(this, _eventCallback, this, event);
    deliverEvent(this, _ccEventCallback, this, 0);
}

Node* Slider::getVirtualRenderer()
{
    return _barRenderer;
}

Size Slider::getVirtualRendererSize() const
{
    return _barRenderer->getContentSize();
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

void Slider::adaptRenderers()
{
    // The bar goes first because its pass sets _barLength, which the progress bar's pass then uses
    // through setPercent. Each flag is cleared after its pass, so unchanged bars cost nothing.
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        progressBarRendererScaleChangedWithSize();
        _progressBarRendererDirty = false;
    }
}

void Slider::barRendererScaleChangedWithSize()
{
    // Must be set before setPercent at the end of this method, which turns the percent into a
    // place along this length.
    _barLength = _contentSize.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(_contentSize);
        _barRenderer->setScale(1.0f);
    } else if (_barTextureSize.width <= 0.0f || _barTextureSize.height <= 0.0f) {
        _barRenderer->setScale(1.0f);
    } else {
        // Stretches the image to the content size: an image 100 wide on a slider 200 wide gets a
        // scale of 2. The branch above keeps a zero width or height out of the division.
        _barRenderer->setScaleX(_contentSize.width / _barTextureSize.width);
        _barRenderer->setScaleY(_contentSize.height / _barTextureSize.height);
    }
    _barRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    setPercent(_percent);
}

void Slider::progressBarRendererScaleChangedWithSize()
{
    const bool emptyTexture = _progressBarTextureSize.width <= 0.0f || _progressBarTextureSize.height <= 0.0f;
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        if (!_scale9Enabled) {
            // An image of no size has nothing to stretch.
            if (emptyTexture) {
                _progressBarRenderer->setScale(1.0f);
            } else {
                _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
                _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
            }
        }
    } else if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(_contentSize);
        _progressBarRenderer->setScale(1.0f);
    } else if (emptyTexture) {
        _progressBarRenderer->setScale(1.0f);
        return;
    } else {
        _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
    }
    _progressBarRenderer->setPosition(0.0f, _contentSize.height / 2.0f);
    // The branches above size the bar as if it were full. This call has to come last to cut it
    // back to the current percent.
    setPercent(_percent);
}

void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    // Restoring the scale undoes the enlarging that a press applies when there is no pressed
    // image.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::onPressStateChangedToPressed()
{
    _slidBallNormalRenderer->setGLProgramState(getNormalGLProgramState());
    if (!_isSliderBallPressedTextureLoaded) {
        // The zoom is added, not multiplied: with the default scale of 1.0 and zoom of 0.1 the
        // pressed ball is drawn at 1.1.
        _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                          _sliderBallNormalTextureScaleY + _zoomScale);
    } else {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
    }
}

void Slider::onPressStateChangedToDisabled()
{
    // Without a disabled image the normal ball stays visible and is drawn with the gray shader
    // state. The return to normal sets the ordinary shader state again.
    if (!_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setGLProgramState(getGrayGLProgramState());
        _slidBallNormalRenderer->setVisible(true);
    } else {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    }
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _slidBallPressedRenderer->setVisible(false);
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* widget)
{
    auto* source = dynamic_cast<Slider*>(widget);
    if (!source)
        return;
    _prevIgnoreSize = source->_prevIgnoreSize;
    setScale9Enabled(source->_scale9Enabled);
    // Images are taken over as sprite frames from the source's renderers, so nothing is loaded by
    // name. The setup call that follows records the new size and marks the bars for adaptation.
    if (Sprite* sprite = source->_barRenderer->getSprite()) {
        _barRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
        setupBarTexture();
    }
    if (Sprite* sprite = source->_progressBarRenderer->getSprite()) {
        _progressBarRenderer->initWithSpriteFrame(sprite->getSpriteFrame());
        setupProgressBarTexture();
    }
    const std::pair<Sprite*, Sprite*> balls[] = {
        {_slidBallNormalRenderer, source->_slidBallNormalRenderer},
        {_slidBallPressedRenderer, source->_slidBallPressedRenderer},
        {_slidBallDisabledRenderer, source->_slidBallDisabledRenderer},
    };
    for (const auto& ball : balls) {
        // A source ball without a frame is skipped, so this slider's own sprite stays as it is.
        if (SpriteFrame* frame = ball.second->getSpriteFrame())
            ball.first->setSpriteFrame(frame);
    }
    updateChildrenDisplayedRGBA();
    setPercent(source->_percent);
    _maxPercent = source->_maxPercent;
    _isSliderBallPressedTextureLoaded = source->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = source->_isSliderBallDisabledTexturedLoaded;
    _eventCallback = source->_eventCallback;
    _ccEventCallback = source->_ccEventCallback;
}

} // namespace ui
} // namespace engine
