// ScrollViewBar: the two built-in pictures (drawn in code: a 12 x 6 white half disc whose alpha
// fades at the rim, and a 12 x 1 white row), the bar's length and place along its axis, and the
// fade after scrolling.
#include "widgets/ScrollViewBar.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "foundation/base/ScriptSupport.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"

namespace engine::ui {

namespace {

// Builds the bar from two caps and a body, and lays them out again whenever the container moves.
// init creates the sprites, runs a first layout through onScrolled and then hides the result.
// onScrolled derives length and place from the sizes of the view and its container and restarts
// the countdown, which update runs down while dimming the bar. The _opacity field keeps the full
// strength, while the fade is written to the base node through ProtectedNode::setOpacity.
const Color3B kScrollViewBarColor(52, 65, 87);
constexpr int kScrollViewBarImageWidth = 12;
constexpr int kScrollViewBarCapHeight = 6;

// A sprite of its own texture from RGBA rows, the top row first, filtered to the nearest texel.
Sprite* scrollViewBarSprite(const std::vector<uint8_t>& rgba, int width, int height)
{
    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return nullptr;
    Sprite* sprite = nullptr;
    if (texture->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()),
                              Texture2D::PixelFormat::RGBA8888, width, height,
                              Size(static_cast<float>(width), static_cast<float>(height)))) {
        texture->setAliasTexParameters();
        sprite = Sprite::createWithTexture(texture);
    }
    return sprite;
}

// White; the flat side of the half disc is the bottom row.
std::vector<uint8_t> scrollViewBarCapPixels()
{
    const int w = kScrollViewBarImageWidth;
    const int h = kScrollViewBarCapHeight;
    // Starting from opaque white leaves only the alpha byte to compute, and white lets the node's
    // colour show unchanged.
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f;
            // Measured from pixel centres up from the flat side: the bottom row gives 0.5 and the
            // top row 5.5.
            const float dy = static_cast<float>(h - y) - 0.5f;
            // Radius minus distance, so alpha falls from full to none over the last pixel. The top
            // left corner is 7.78 away and gets 0; the left pixel of the bottom row is 5.52 away
            // and gets 0.477, alpha 121.
            const float coverage =
                std::clamp(static_cast<float>(h) - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            rgba[static_cast<size_t>((y * w + x) * 4 + 3)] = static_cast<uint8_t>(coverage * 255.0f);
        }
    }
    return rgba;
}

} // namespace

ScrollViewBar::ScrollViewBar(ScrollView* parent, ScrollView::Direction direction)
    : _parent(parent), _direction(direction)
{
    // Lets the tint and the fade set on this node reach the three sprites.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, ScrollView::Direction direction)
{
    if (!parent)
        return nullptr;
    ScrollViewBar* bar = new (std::nothrow) ScrollViewBar(parent, direction);
    return autoreleaseOrDelete(bar, bar && bar->init());
}

bool ScrollViewBar::init()
{
    if (!ProtectedNode::init())
        return false;
    _upperHalfCircle =
        scrollViewBarSprite(scrollViewBarCapPixels(), kScrollViewBarImageWidth, kScrollViewBarCapHeight);
    _body = scrollViewBarSprite(std::vector<uint8_t>(kScrollViewBarImageWidth * 4, 255),
                                kScrollViewBarImageWidth, 1);
    if (!_upperHalfCircle || !_body)
        return false;
    // Anchored on the flat side, so the cap's position is its seam with the body at any scale.
    _upperHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_upperHalfCircle);

    _lowerHalfCircle =
        Sprite::createWithTexture(_upperHalfCircle->getTexture(), _upperHalfCircle->getTextureRect(),
                                  _upperHalfCircle->isTextureRectRotated());
    if (!_lowerHalfCircle)
        return false;
    // Mirrors the shared picture about its flat side, so this cap points down from the body's
    // foot.
    _lowerHalfCircle->setScaleY(-1.0f);
    _lowerHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_lowerHalfCircle);

    // Anchored at the foot, so stretching grows the body upwards only, as updateLength expects.
    _body->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_body);

    setColor(kScrollViewBarColor);
    // Needs the parent's inner container to exist already. With auto-hide on, this call also shows
    // the bar and starts the countdown, so the two lines that undo both must come after it.
    onScrolled(Vec2::ZERO);
    ProtectedNode::setOpacity(0);
    _autoHideRemainingTime = 0.0f;
    // The parts are laid out upright in both cases; the quarter turn spares updateLength a
    // horizontal case.
    if (_direction == ScrollView::Direction::HORIZONTAL)
        setRotation(90.0f);
    return true;
}

void ScrollViewBar::onEnter()
{
    // When a script takes the event, update is not scheduled here either, and the fade depends on
    // it.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    ProtectedNode::onEnter();
    scheduleUpdate();
}

void ScrollViewBar::setPositionFromCorner(const Vec2& positionFromCorner)
{
    if (_direction == ScrollView::Direction::VERTICAL) {
        _marginForLength = positionFromCorner.y;
        _marginFromBoundary = positionFromCorner.x;
    } else {
        _marginForLength = positionFromCorner.x;
        _marginFromBoundary = positionFromCorner.y;
    }
}

Vec2 ScrollViewBar::getPositionFromCorner() const
{
    if (_direction == ScrollView::Direction::VERTICAL)
        return Vec2(_marginFromBoundary, _marginForLength);
    return Vec2(_marginForLength, _marginFromBoundary);
}

void ScrollViewBar::setWidth(float width)
{
    const float ratio = width / _body->getContentSize().width;
    _body->setScaleX(ratio);
    _upperHalfCircle->setScale(ratio);
    // A negative scale keeps the cap pointing down. It also mirrors it sideways, which does not
    // show because the picture is symmetric.
    _lowerHalfCircle->setScale(-ratio);
}

float ScrollViewBar::getWidth() const
{
    return _body->getBoundingBox().size.width;
}

void ScrollViewBar::setAutoHideEnabled(bool enabled)
{
    _autoHideEnabled = enabled;
    if (!_autoHideEnabled && !_touching && _autoHideRemainingTime <= 0.0f)
        ProtectedNode::setOpacity(_opacity);
    else
        ProtectedNode::setOpacity(0);
}

void ScrollViewBar::updateLength(float length)
{
    // The body's picture is one unit high, so a length of 80 is a scale of 80. The caps lie
    // outside this length.
    const float ratio = length / _body->getTextureRect().size.height;
    _body->setScaleY(ratio);
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary)
{
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        ProtectedNode::setOpacity(_opacity);
    }

    Layout* inner = _parent->getInnerContainer();
    const bool vertical = _direction == ScrollView::Direction::VERTICAL;
    const float contentLength = vertical ? inner->getContentSize().height : inner->getContentSize().width;
    const float viewLength = vertical ? _parent->getContentSize().height : _parent->getContentSize().width;
    const float outAmount = vertical ? outOfBoundary.y : outOfBoundary.x;
    // The container moves to negative coordinates as it scrolls, so -100 means 100 along the axis.
    const float position = vertical ? -inner->getPositionY() : -inner->getPositionX();

    // A pull past an edge shrinks the bar 20 times faster than it moves the content. An empty
    // view over empty content has no length to divide by: the bar has no length then.
    float denominator = contentLength;
    if (outAmount != 0.0f)
        denominator += std::fabs(outAmount) * 20.0f;
    // With content 400, view 200 and margin 20 the length is 160 * 200 / 400 = 80; a pull of 20
    // past an edge makes the divisor 800 and the length 40.
    const float length = denominator > 0.0f
                             ? std::fabs(viewLength - 2.0f * _marginForLength) * viewLength / denominator
                             : 0.0f;
    updateLength(length);

    float scrollable = contentLength - viewLength;
    if (outAmount != 0.0f)
        scrollable += std::fabs(outAmount);
    // Content exactly as long as the view has nothing to scroll, so the bar rests at its start
    // instead of dividing by zero.
    const float ratio = scrollable == 0.0f ? 0.0f : std::clamp(position / scrollable, 0.0f, 1.0f);
    // In the same example, position 100 of 200 gives 20 + 0.5 * (200 - 80 - 40) = 60. At ratio 1
    // the bar starts at 100 and ends at 180, one margin short of the edge.
    const float along = _marginForLength + ratio * (viewLength - length - 2.0f * _marginForLength);
    if (vertical)
        setPosition(Vec2(_parent->getContentSize().width - _marginFromBoundary, along));
    else
        setPosition(Vec2(along, _marginFromBoundary));
}

void ScrollViewBar::onTouchBegan()
{
    if (_autoHideEnabled)
        _touching = true;
}

void ScrollViewBar::onTouchEnded()
{
    if (!_autoHideEnabled)
        return;
    _touching = false;
    // Only a bar still showing gets a fresh countdown; a touch that scrolled nothing does not
    // bring back a faded one.
    if (_autoHideRemainingTime > 0.0f)
        _autoHideRemainingTime = _autoHideTime;
}

void ScrollViewBar::update(float dt)
{
    if (!_autoHideEnabled || _autoHideRemainingTime <= 0.0f || _touching)
        return;
    _autoHideRemainingTime -= dt;
    // If the hide time was shortened during a countdown, the bar holds its opacity until the rest
    // fits the new time. This also keeps the fraction below from exceeding 1.
    if (_autoHideRemainingTime <= _autoHideTime) {
        // Stops the last step at zero, so no negative value reaches the conversion to uint8_t.
        _autoHideRemainingTime = std::max(_autoHideRemainingTime, 0.0f);
        // Linear fade: opacity 102 with 0.1 s of 0.2 s left shows at 51.
        ProtectedNode::setOpacity(static_cast<uint8_t>(_opacity * _autoHideRemainingTime / _autoHideTime));
    }
}

} // namespace engine::ui
