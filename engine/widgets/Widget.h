// engine::ui::Widget: the base of every UI control. It is a protected node: subclasses keep their
// drawing nodes (renderers) in the protected child list, so the ordinary child list holds only
// what the user adds. Widget itself draws nothing. It supplies two-phase creation and the hooks
// subclasses fill (initRenderer, the press-state hooks, adaptRenderers, onSizeChanged, the clone
// hooks); the enabled / bright / highlighted state; sizes and positions absolute or relative to
// the parent, or taken over by the "__ui_layout" component; layout parameters per kind; flips as
// negative scales; cloning; touches claimed under the camera that sees them; and the keyboard
// focus with d-pad navigation. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/base/Map.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/math/Geometry.h"
#include "scene/ProtectedNode.h"
#include "widgets/LayoutParameter.h"

namespace engine {

class Camera;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class GLProgramState;
class Sprite;
class Touch;

namespace ui {

class LayoutComponent;
class Scale9Sprite;

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType { ABSOLUTE = 0, PERCENT = 1 };
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    // LOCAL: the name is an image file; PLIST: a sprite-frame name of the sprite-frame cache.
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };

    // Shows image `name` of kind `type` in a renderer: an image file, or a frame of the
    // sprite-frame cache. A nine-slice renderer takes it whole; a plain sprite keeps its image
    // when the cache holds no frame of that name.
    static void loadRendererImage(Scale9Sprite* renderer, const std::string& name, TextureResType type);
    static void loadRendererImage(Sprite* sprite, const std::string& name, TextureResType type);

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    // The editor's event callback: (sender, event code of the subclass's own events).
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;
    // (widget losing the focus, widget getting it); either may be null.
    using ccWidgetFocusChangedCallback = std::function<void(Widget*, Widget*)>;

    // The d-pad navigation of the focus: a keyboard listener on the director's event dispatcher
    // that moves the focus from the first focused widget on the release of a d-pad arrow key.
    class FocusNavigationController {
    public:
        FocusNavigationController() = default;
        ~FocusNavigationController();

        // Adds the keyboard listener when switched on, removes it when switched off.
        void enableFocusNavigation(bool flag);
        void setFirstFocusedWidget(Widget* widget) { _firstFocusedWidget = widget; }
        Widget* getFirstFocusedWidget() const { return _firstFocusedWidget; }
        EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener.get(); }

    protected:
        // The d-pad keys 159-162 (left, right, up, down) move the focus; other keys do nothing.
        void onKeypadKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
        void addKeyboardEventListener();
        void removeKeyboardEventListener();

        // Held here as well as by the dispatcher: one emptied by its removeAllEventListeners
        // lets go of it while the controller may still remove it.
        RefPtr<EventListenerKeyboard> _keyboardListener;
        Widget* _firstFocusedWidget = nullptr; // not owned
        bool _enableFocusNavigation = false;
        const int _keyboardEventPriority = 1;

        friend class Widget;
    };

    // ---- [Creation] -----------------------------------------------------------------------------
    // An initialised, autoreleased widget, or null.
    static Widget* create();

    // ---- [Node overrides] -----------------------------------------------------------------------
    // Answers "Widget".
    std::string getDescription() const override;
    // Flips are negative node scales that the getters hide.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScale(float scaleX, float scaleY) override;
    // Under a widget parent (running, no layout component) also recomputes the position percent.
    void setPosition(const Vec2& pos) override;
    // Every size change goes through here; a size equal within the float epsilon does nothing.
    void setContentSize(const Size& contentSize) override;
    void onEnter() override;
    void onExit() override;
    // Nothing when invisible; otherwise adaptRenderers, then the protected node's visit.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;
    // Widget's init has run (a widget made with `new` has no renderers until then).
    bool isInitialised() const { return _initialised; }

    using Node::setPosition;
    using Node::visit;

    // ---- [Widget's own slots] -------------------------------------------------------------------
    // Disabling also shows the disabled look; enabling shows the normal look.
    virtual void setEnabled(bool enabled);
    // A swallowing single-touch listener with scene-graph priority for this widget, or none.
    virtual void setTouchEnabled(bool enabled);
    virtual void addCCSEventListener(const ccWidgetEventCallback& callback);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    // setContentSize under another name.
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    // The content size.
    virtual Size getLayoutSize() const { return _contentSize; }
    // Whether the world point `pt`, seen through `camera`, falls inside the content rectangle;
    // writes the hit point when `p` is not null. False without a camera or without area.
    virtual bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const;
    virtual bool onTouchBegan(Touch* touch, Event* unusedEvent);
    virtual void onTouchMoved(Touch* touch, Event* unusedEvent);
    virtual void onTouchEnded(Touch* touch, Event* unusedEvent);
    virtual void onTouchCancelled(Touch* touch, Event* unusedEvent);
    // The parameter of the current kind, or null.
    LayoutParameter* getLayoutParameter() const override;
    // On: the content size follows the renderer's natural size; off: the size asked for.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    // Widget answers itself and its content size.
    virtual Node* getVirtualRenderer();
    virtual Size getVirtualRendererSize() const;
    // The widget to focus next from `current` in `direction`; layouts choose the neighbour.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    // What an ancestor does with a touch phase forwarded from `sender`: Widget passes it up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

protected:
    virtual void onSizeChanged();
    // Makes the renderers as protected children; empty in Widget.
    virtual void initRenderer();
    // The three looks; empty in Widget.
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    // A release inside: the focus request, then ENDED, then the click. A release outside or a
    // cancelled touch: CANCELED.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Re-fits the renderers to the content size just before drawing; empty in Widget.
    virtual void adaptRenderers();
    // A new autoreleased widget of this class, or null.
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

public:
    // ---- [State and look] -----------------------------------------------------------------------
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }

    // ---- [Size and position] --------------------------------------------------------------------
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    const Vec2& getSizePercent();
    const Size& getCustomSize() const { return _customSize; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // With unify size on, the content size always follows the size asked for.
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent();
    // Against the parent node's content size (zero without a parent node).
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    // In the parent's space, from the position, the anchor and the unscaled content size.
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    // The anchor point in world space.
    Vec2 getWorldPosition() const;
    // Only stores the switch; the component is made on first use.
    void setLayoutComponentEnabled(bool enable) { _usingLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }

    // ---- [Layout parameters] --------------------------------------------------------------------
    // Keyed by the parameter's kind, which becomes the current one; null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);

    // ---- [Editor data] --------------------------------------------------------------------------
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    // ---- [Cloning] ------------------------------------------------------------------------------
    // A new autoreleased widget without a parent, with cloned widget children; null when this
    // class cannot make an instance.
    Widget* clone();

    // ---- [Touch] --------------------------------------------------------------------------------
    bool isTouchEnabled() const { return _touchEnabled; }
    // Sets the listener's switch; without a listener nothing (a new listener swallows).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPropagateTouchEvents(bool isPropagate) { _propagateTouchEvents = isPropagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    // Replace the callbacks; an empty one clears.
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventListener = callback; }
    // Whether every clipping layout above this widget contains the world point.
    bool isClippingParentContainsPoint(const Vec2& pt);
    // Hands the phase to the widget parent's interceptTouchEvent under this widget's camera,
    // holding the parent for the call.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    // Whether the current touch began on this widget, and the camera that saw it.
    bool isHit() const { return _hit; }
    const Camera* getHittingCamera() const { return _hittedByCamera; }
    bool isAffectedByClipping() const { return _affectByClipping; }

    // ---- [Focus] --------------------------------------------------------------------------------
    bool isFocused() const { return _focused; }
    // True also makes this the focused widget (and the d-pad controller's first one).
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // Moves the focus here unless it is here already.
    void requestFocus();
    // Tells `widgetGetFocus`, then `widgetLoseFocus`, then the director's event dispatcher (an
    // EventFocus). A `widgetLoseFocus` that is not focused stands for the focused widget.
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    // The default focus-change callback: `widgetLostFocus` loses it, `widgetGetFocus` gets it.
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    static Widget* getCurrentFocusedWidget();
    static void enableDpadNavigation(bool enable);
    // The d-pad controller, or null while d-pad navigation is off.
    static FocusNavigationController* getFocusNavigationController();

    // Set by init to onFocusChange; focus dispatch calls it.
    ccWidgetFocusChangedCallback onFocusChanged;

    // The object-factory record of the class name "Widget".
    static ObjectFactory::TInfo __Type;

protected:
    Widget();
    ~Widget() override;

    // The parent when it is a widget, else null.
    Widget* getWidgetParent();
    // After a subclass loads an image: the image's size when unify or ignore size is on.
    void updateContentSizeWithTextureSize(const Size& size);
    // Colour and opacity cascade again, to renderers made after they were set.
    void updateChildrenDisplayedRGBA();
    GLProgramState* getNormalGLProgramState() const;
    GLProgramState* getGrayGLProgramState() const;
    // The "__ui_layout" component, added on first use.
    LayoutComponent* getOrCreateLayoutComponent();
    void copyProperties(Widget* model);

    void pushDownEvent();
    void moveEvent();

    // What the percent rules measure against: the content size of the widget parent, or of the
    // parent node when it is not a widget; zero without a parent.
    Size parentSizeForPercents() const;
    // The removal of the touch listener and, for the focused widget, of the d-pad controller.
    void cleanupWidget();

    bool _usingLayoutComponent = false;
    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;

    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;

    int _actionTag = 0;

    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;

    bool _hit = false;
    const Camera* _hittedByCamera = nullptr; // not owned
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

    bool _flippedX = false;
    bool _flippedY = false;

    Map<int, LayoutParameter*> _layoutParameterDictionary;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;

    bool _focused = false;
    bool _focusEnabled = true;
    bool _initialised = false;

    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventListener;
    ccWidgetEventCallback _ccEventCallback;

    std::string _callbackType;
    std::string _callbackName;

    static Widget* _focusedWidget; // not owned
    static std::unique_ptr<FocusNavigationController> _focusNavigationController;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Widget);
};

// Calls one of a widget's callbacks while `holder` (the widget, or the object that sends) is held,
// through a copy of the callback: a callback that takes its widget out of its parent with the last
// reference to it, or that replaces itself, does not pull either out from under its own call.
// Whoever reads its own members after the call holds itself across the whole dispatch.
template <typename Callback, typename... Args>
void deliverEvent(Ref* holder, const Callback& callback, Args... args)
{
    if (!callback)
        return;
    const Callback copy(callback);
    RefPtr<Ref> keep = holder;
    copy(args...);
}

} // namespace ui
} // namespace engine
