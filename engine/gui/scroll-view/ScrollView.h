// engine::extension::ScrollView: a window of the view size onto a larger container node. One
// finger drags the container (with inertia after release and an elastic overshoot at the edges),
// two fingers zoom it; drawing is clipped to the window with the GL scissor, and a delegate hears
// of every scroll and zoom. The table view builds on it.
#pragma once

#include "renderer/CustomCommand.h"
#include "scene/Layer.h"
#include "scene/actions/ActionTween.h"

#include <vector>

namespace engine {

class Action;
class EventListenerTouchOneByOne;
class Touch;

namespace extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static ScrollView* create();
    static ScrollView* create(Size size, Node* container = nullptr);
    ~ScrollView() override;

    bool init() override;
    // A null container gets an empty layer anchored at its origin.
    bool initWithViewSize(Size size, Node* container = nullptr);

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset();
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    void stopAnimatedContentOffset();

    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }

    Vec2 minContainerOffset();
    Vec2 maxContainerOffset();
    // Whether any part of the node, a child of the container, lies in the window.
    bool isNodeVisible(Node* node);

    using Node::pause;
    using Node::resume;
    void pause(Ref* sender);
    void resume(Ref* sender);

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _scrollTouchListener != nullptr; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    const Size& getViewSize() const { return _viewSize; }
    void setViewSize(Size size);
    // Null after removeAllChildren until a new container is set.
    Node* getContainer() { return _container; }
    // Null is ignored; the old container goes with every other child.
    void setContainer(Node* container);
    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    ScrollViewDelegate* getDelegate() { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    // A delegate that is the user object goes with it: replacing the user object drops it first.
    void setUserObject(Ref* userObject) override;
    void updateInset();
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool hasVisibleParents() const;

    void updateTweenAction(float value, const std::string& key) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // The content size is the container's; the view's own node size is the view size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    using Layer::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    using Layer::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ScrollView();

    // Brings the container back inside the allowed offsets.
    void settleContainer(bool animated);
    void stepDeceleration(float dt);
    void stepAnimatedScroll(float dt);
    void finishAnimatedScroll(Node* node);
    void beginClipping();
    void endClipping();
    Rect viewRectInWorld();
    bool isTracked(Touch* touch) const;
    void untrack(Touch* touch);

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0.0f;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 0.0f;
    float _maxScale = 0.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    RefPtr<EventListenerTouchOneByOne> _scrollTouchListener;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
    Action* _animatedScroll = nullptr;
};

} // namespace extension
} // namespace engine
