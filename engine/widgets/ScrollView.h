// ScrollView: a clipping layout that shows a window onto a larger inner container. Content lives
// in the inner container, which the view moves inside its own bounds: auto-scrolls with an
// optional quintic slow-down, a bounce back when the container was pulled past an edge, and jumps
// and scrolls to edges, corners and percentages. What happens is reported through a numbered
// scroll event, and one or two scroll bars follow the container. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "widgets/Layout.h"

namespace engine::ui {

// Carries a drag from the touch handlers to the inner container and on into the fling. A touch on
// the view itself arrives through the onTouch methods, one that began on a child through
// interceptTouchEvent, and both feed the same press, move and release steps. A press stops a
// running auto-scroll and empties the samples, a move shifts the container and records a sample,
// and a release starts a bounce back or else turns the samples into a decelerating auto-scroll.
// While _intercepting is set, the view's own handlers skip those steps, so one touch is not
// applied twice.
class ScrollViewBar;

class ScrollView : public Layout {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    // A drag step raises SCROLLING first and then the edges it reached, in the order bottom, top,
    // left, right. The container has already moved by then, so a listener sees the new position.
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
        CONTAINER_MOVED = 9,
        AUTOSCROLL_ENDED = 10,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    static Ref* createInstance();
    // The object-factory record of the class name "ScrollView".
    static ObjectFactory::TInfo __Type;

    std::string getDescription() const override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }

    virtual void stopAutoScroll();

    // ---- [scrolls] ------------------------------------------------------------------------------
    // Duration in seconds, then whether to slow down at the end.
    virtual void scrollToBottom(float timeInSec, bool attenuated);
    virtual void scrollToTop(float timeInSec, bool attenuated);
    virtual void scrollToLeft(float timeInSec, bool attenuated);
    virtual void scrollToRight(float timeInSec, bool attenuated);
    virtual void scrollToTopLeft(float timeInSec, bool attenuated);
    virtual void scrollToTopRight(float timeInSec, bool attenuated);
    virtual void scrollToBottomLeft(float timeInSec, bool attenuated);
    virtual void scrollToBottomRight(float timeInSec, bool attenuated);
    // Percents, not clamped: vertical 0 shows the top of the content, horizontal 0 its left.
    virtual void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    virtual void scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated);

    // ---- [jumps] --------------------------------------------------------------------------------
    virtual void jumpToBottom();
    virtual void jumpToTop();
    virtual void jumpToLeft();
    virtual void jumpToRight();
    virtual void jumpToTopLeft();
    virtual void jumpToTopRight();
    virtual void jumpToBottomLeft();
    virtual void jumpToBottomRight();
    virtual void jumpToPercentVertical(float percent);
    virtual void jumpToPercentHorizontal(float percent);
    virtual void jumpToPercentBothDirection(const Vec2& percent);

    // ---- [the inner container] ------------------------------------------------------------------
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    virtual void addEventListener(const ccScrollViewCallback& callback);

    // ---- [children] -----------------------------------------------------------------------------
    // They go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    // ---- [options] ------------------------------------------------------------------------------
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    // Read at release, and only when no bounce back has started; switching it off leaves the
    // bounce as it is.
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // A fling needs its kept samples to total less than this. With 0.5, five moves 16 ms apart
    // (0.08 s) fling, while five moves 120 ms apart (0.6 s) stop dead.
    void setTouchTotalTimeThreshold(float seconds) { _touchTotalTimeThreshold = seconds; }
    float getTouchTotalTimeThreshold() const { return _touchTotalTimeThreshold; }

    // ---- [scroll bars] --------------------------------------------------------------------------
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    // Each needs the bar it names; without it they do nothing and the getters answer (0, 0).
    void setScrollBarPositionFromCorner(const Vec2& positionFromCorner);
    void setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForVertical() const;
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCornerForHorizontal() const;
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const;
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const;
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const;
    void setScrollBarAutoHideEnabled(bool enabled);
    bool isScrollBarAutoHideEnabled() const;
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const;

    // ---- [touch] --------------------------------------------------------------------------------
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // Travel is measured along the scroll axis from where the sender's touch began, so a sideways
    // drag on a vertical view never takes over. Past the threshold the sender loses its highlight
    // and the container follows. At the end _intercepting is cleared here only if the sender
    // swallows touches; otherwise it stays set so that the view's own end handler skips a second
    // release and then clears it. With touch disabled the event goes to Layout, and with direction
    // NONE it is dropped.
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    // Where the drag samples' milliseconds come from: the wall clock unless a test replaces it
    // (an empty function puts the wall clock back).
    static void setTouchClock(const std::function<int64_t()>& clock);

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    void onEnter() override;
    void update(float dt) override;
    bool init() override;

protected:
    enum class Side { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };
    enum class Edge { BOTTOM, TOP, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    ScrollView();
    ~ScrollView() override = default;

    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual void createScrollBars();
    virtual void removeScrollBars();
    // Dragging calls it with zero to ask whether the container is past an edge now, and with a
    // planned delta to get the correction, which it adds to that delta.
    virtual Vec2 getOutOfBoundaryAmount(const Vec2& addition);
    // Drag steps pass false for mayBounceBack: the container must stay under the finger, and the
    // release decides on the bounce.
    virtual void moveInnerContainerBy(const Vec2& delta, bool mayBounceBack);
    virtual float getAutoScrollEndTolerance() const;
    // The duration is the fourth root of speed / 5, so faster flings last only a little longer. At
    // 80 points per second that is the fourth root of 16, 2 s, and the release passes 0.7 of the
    // velocity as distance, 56 points.
    virtual void startDecelerationScroll(const Vec2& deltaMove, const Vec2& initialVelocity);
    // With bounce on, an axis already past its edge moves at half speed, 10 points becoming 5;
    // with bounce off the delta is trimmed instead. The edge tests add the delta to the present
    // boundaries, so they must run before the container moves.
    virtual bool scrollByTouchDelta(const Vec2& delta);
    // Restarting the timestamp and clearing the samples together makes the first sample's time run
    // from this press and keeps an earlier drag out of the next fling.
    virtual void onScrollPress(Touch* touch);
    virtual void onScrollMove(Touch* touch);
    // Records the last displacement before the velocity is computed. A bounce back takes
    // precedence over inertia, and the bars are told last.
    virtual void onScrollRelease(Touch* touch);

    // On false neither output is written, so callers must not use them. That happens without a hit
    // camera or when either point misses the view's plane.
    bool getTouchPointsInView(Touch* touch, Vec2* current, Vec2* previous) const;
    // Keeps the last five samples, dropping the oldest from both lists at once. Time runs from the
    // previous sample, so a pause before the release lowers the speed.
    void recordTouchMove(const Vec2& delta);
    // Total displacement over total time: moves of 10, 20 and 30 points at 0.02 s each give 60 /
    // 0.06 = 1000 points per second. A total time of zero gives no velocity, which also avoids the
    // division.
    Vec2 computeTouchVelocity() const;
    static float pointsToInches(const Vec2& distance);

    Vec2 constrainToDirection(const Vec2& delta) const;
    bool isOutOfBoundaryAt(Side side);
    void startAutoScroll(const Vec2& delta, float timeInSec, bool attenuated);
    void startAutoScrollTo(const Vec2& destination, float timeInSec, bool attenuated);
    bool needsAutoScrollBrake();
    void processAutoScrolling(float dt);
    // The result steers the release: true means a bounce has begun and the fling is skipped.
    bool startBounceBack();
    void jumpTo(const Vec2& destination);
    Vec2 edgeDestination(Edge edge) const;
    bool edgeAllowed(Edge edge) const;
    void scrollToEdge(Edge edge, float timeInSec, bool attenuated);
    void jumpToEdge(Edge edge);
    void updateScrollBars(const Vec2& outOfBoundary);
    void dispatchScrollEvent(EventType event);
    void raiseEdgeEvent(Side side, bool bounce);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;

    // Limits that the container's own edges are compared with: a drag has reached the top once the
    // container's top is at or below _topBoundary, and the bottom once its bottom is at or above
    // _bottomBoundary.
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;

    bool _pressed = false;
    bool _intercepting = false;
    // Inches a touch that began on a child travels before the view takes it over.
    float _childFocusCancelOffsetInInch = 7.0f / 160.0f;
    // Paired entry by entry with _touchMoveTimeDeltas; push, pop and clear both together.
    std::list<Vec2> _touchMoveDisplacements;
    std::list<float> _touchMoveTimeDeltas;
    // Milliseconds of the press or of the latest sample; the recorded deltas are in seconds.
    int64_t _touchMovePreviousTimestamp = 0;
    float _touchTotalTimeThreshold = 0.5f;

    bool _autoScrolling = false;
    bool _autoScrollAttenuate = true;
    Vec2 _autoScrollStartPosition;
    Vec2 _autoScrollTargetDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollAccumulatedTime = 0.0f;
    bool _autoScrollCurrentlyOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _autoScrollBrakingStartPosition;

    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;

    Vec2 _outOfBoundaryAmount;
    bool _outOfBoundaryAmountDirty = true;

    bool _scrollBarEnabled = true;
    // Either bar may be null, so test the pointer before use.
    ScrollViewBar* _verticalScrollBar = nullptr;
    ScrollViewBar* _horizontalScrollBar = nullptr;

    ccScrollViewCallback _eventCallback;
};

} // namespace engine::ui
