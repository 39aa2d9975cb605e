// ScrollViewBar: the thin rounded indicator a scroll view shows along its right edge (vertical)
// or its bottom edge (horizontal). Two rounded caps and a stretched body, white and tinted by the
// node's colour; its length is the visible fraction of the content, it shrinks fast while the
// container is pulled past an edge, and it fades out shortly after scrolling stops unless
// auto-hide is off. Main thread only.
#pragma once

#include "scene/ProtectedNode.h"
#include "widgets/ScrollView.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ScrollViewBar : public ProtectedNode {
public:
    // Null parents are refused (null result).
    static ScrollViewBar* create(ScrollView* parent, ScrollView::Direction direction);

    // Told of every move of the parent's inner container with its out-of-boundary amount.
    virtual void onScrolled(const Vec2& outOfBoundary);

    // Vertical: (distance from the right edge, distance from the top and bottom); horizontal:
    // (distance from the left and right, distance from the bottom). Used at the next scroll.
    void setPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getPositionFromCorner() const;
    void setWidth(float width);
    float getWidth() const;
    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    void setAutoHideTime(float seconds) { _autoHideTime = seconds; }
    float getAutoHideTime() const { return _autoHideTime; }

    // The opacity the bar shows at while visible; the displayed opacity is the bar's own.
    void setOpacity(uint8_t opacity) override { _opacity = opacity; }
    uint8_t getOpacity() const override { return _opacity; }

    // Touch notices from the scroll view: the bar stays while a finger is down.
    void onTouchBegan();
    void onTouchEnded();

    void onEnter() override;
    void update(float dt) override;
    bool init() override;

protected:
    ScrollViewBar(ScrollView* parent, ScrollView::Direction direction);
    ~ScrollViewBar() override = default;

    void updateLength(float length);

    ScrollView* _parent = nullptr;
    ScrollView::Direction _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    uint8_t _opacity = 102;
    float _marginFromBoundary = 20.0f;
    float _marginForLength = 20.0f;
    bool _touching = false;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
};

} // namespace engine::ui
