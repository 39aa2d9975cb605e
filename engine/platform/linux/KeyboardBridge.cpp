// engine::KeyboardBridge: text and deletions to the input-method dispatcher, keyboard
// notifications to design units, caret, view sliding.
#include "platform/linux/KeyboardBridge.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "foundation/base/FrameServices.h"
#include "foundation/events/IMEDelegate.h"
#include "foundation/events/IMEDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FrameLoop.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"

namespace engine {

namespace {

// Stands between the platform keyboard and the engine's input-method dispatcher, through one
// lazily made instance. Polling notices when SDL text input starts or stops, builds a will/did
// pair of notifications and sends each through the conversion to design units and on to the
// dispatcher. Sliding is a separate path: a request computes a target, the scheduler steps towards
// it, and each step ends in placeView, which raises the GL view. Both paths read the attached
// view's geometry, so setView comes first, though polling can adopt a view by itself.
KeyboardBridge* keyboardBridgeInstance = nullptr;

// The platform's small system font size: the caret is put that far above the keyboard.
constexpr float kKeyboardSmallSystemFontSize = 12.0f;

// The running scheduler, without starting an engine when none runs (the bridge outlives it).
Scheduler* runningScheduler()
{
    FrameServices* services = FrameServices::installed();
    return services ? services->scheduler : nullptr;
}

} // namespace

KeyboardBridge* KeyboardBridge::getInstance()
{
    if (!keyboardBridgeInstance)
        keyboardBridgeInstance = new KeyboardBridge();
    return keyboardBridgeInstance;
}

void KeyboardBridge::destroyInstance()
{
    delete keyboardBridgeInstance;
    keyboardBridgeInstance = nullptr;
}

KeyboardBridge::~KeyboardBridge()
{
    // The scheduled update captures this object, so it must be gone before the memory is.
    if (_sliding)
        if (Scheduler* scheduler = runningScheduler())
            scheduler->unscheduleUpdate(this);
}

void KeyboardBridge::setView(CCEAGLView* view)
{
    _view = view;
    // The frame at this moment becomes the base that later slides are measured from; a view frame
    // that changes afterwards is not picked up until the next setView.
    _originalRect = view ? view->getFrame() : Rect::ZERO;
    _viewFrame = _originalRect;
    if (_sliding)
        if (Scheduler* scheduler = runningScheduler())
            scheduler->unscheduleUpdate(this);
    _sliding = false;
}

// ---- [Responder and key input] ------------------------------------------------------------------

bool KeyboardBridge::canBecomeFirstResponder()
{
    // Asking is not free of effects: a composition in progress is discarded, not committed.
    _markedText.clear();
    _hasMarkedText = false;
    return !_isUseUITextField;
}

bool KeyboardBridge::becomeFirstResponder()
{
    // The flag starts out true and canBecomeFirstResponder refuses while it is set, so it has to
    // be cleared before the question is asked.
    _isUseUITextField = false;
    if (!canBecomeFirstResponder())
        return false;
    return _view ? _view->becomeFirstResponder() : true;
}

bool KeyboardBridge::resignFirstResponder()
{
    _isUseUITextField = true;
    return _view ? _view->resignFirstResponder() : true;
}

void KeyboardBridge::insertText(const std::string& text)
{
    _markedText.clear();
    _hasMarkedText = false;
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
}

void KeyboardBridge::deleteBackward()
{
    _markedText.clear();
    _hasMarkedText = false;
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

// ---- [Composition] ------------------------------------------------------------------------------

void KeyboardBridge::setMarkedText(const std::string& text)
{
    _markedText = text;
    _hasMarkedText = true;
}

void KeyboardBridge::unmarkText()
{
    if (!_hasMarkedText)
        return;
    // The text is copied and the composition closed before dispatching, so code that the dispatch
    // reaches sees no marked text and a nested unmarkText cannot commit it twice.
    const std::string committed = _markedText;
    _markedText.clear();
    _hasMarkedText = false;
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(committed.c_str(), committed.size());
}

// ---- [Keyboard] ---------------------------------------------------------------------------------

KeyboardViewGeometry KeyboardBridge::geometryOfView() const
{
    KeyboardViewGeometry geometry;
    if (_view) {
        geometry.viewSize = _view->getFrame().size;
        geometry.contentScaleFactor = _view->getContentScaleFactor();
    }
    FrameLoop* loop = FrameLoop::current();
    // Without a frame loop or GL view the defaults stay: viewport at 0 and both scales 1.
    if (GLView* glView = loop ? loop->getOpenGLView() : nullptr) {
        geometry.viewPortY = glView->getViewPortRect().origin.y;
        geometry.scaleX = glView->getScaleX();
        geometry.scaleY = glView->getScaleY();
    }
    return geometry;
}

void KeyboardBridge::convertKeyboardFrames(const KeyboardNotification& notification,
                                           const KeyboardViewGeometry& geometry, Rect& begin, Rect& end)
{
    begin = notification.beginFrame;
    end = notification.endFrame;
    // The view's coordinates have y down; the engine's, y up. The root controller keeps the
    // application in portrait.
    const float height = geometry.viewSize.height;
    // The flip yields the bottom edge of the rectangle. In a view 480 high, a keyboard at y 264
    // with height 216 lands at 480 - 264 - 216 = 0. It must happen before the scaling below, since
    // the view height is in points.
    begin.origin.y = height - begin.origin.y - begin.size.height;
    end.origin.y = height - end.origin.y - end.size.height;

    // Points to pixels.
    const float scale = geometry.contentScaleFactor;
    for (Rect* rect : {&begin, &end}) {
        rect->origin.x *= scale;
        rect->origin.y *= scale;
        rect->size.width *= scale;
        rect->size.height *= scale;
    }

    // A viewport that starts below the window cuts into the keyboard's part of it.
    const float viewPortY = geometry.viewPortY;
    if (viewPortY < 0.0f) {
        begin.origin.y += viewPortY;
        // Subtracting the negative value enlarges the height: 432 pixels with a viewport at -20
        // become 452.
        begin.size.height -= viewPortY;
        end.size.height -= viewPortY;
    }

    // Pixels to design units.
    const float scaleX = geometry.scaleX != 0.0f ? geometry.scaleX : 1.0f;
    const float scaleY = geometry.scaleY != 0.0f ? geometry.scaleY : 1.0f;
    // With a design scale of 2, a keyboard 432 pixels high comes out as 216 design units.
    for (Rect* rect : {&begin, &end}) {
        rect->origin.x /= scaleX;
        rect->origin.y /= scaleY;
        rect->size.width /= scaleX;
        rect->size.height /= scaleY;
    }
}

void KeyboardBridge::onKeyboardNotification(const KeyboardNotification& notification)
{
    onKeyboardNotification(notification, geometryOfView());
}

void KeyboardBridge::onKeyboardNotification(const KeyboardNotification& notification,
                                            const KeyboardViewGeometry& geometry)
{
    IMEKeyboardNotificationInfo info;
    convertKeyboardFrames(notification, geometry, info.begin, info.end);
    info.duration = static_cast<float>(notification.duration);

    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    switch (notification.name) {
    case KeyboardNotification::Name::WILL_SHOW:
        // Kept before the dispatch, so a delegate asking for the last show notification already
        // gets this one. On a replay the argument is the kept object itself, copied onto itself.
        _keyboardShowNotification = notification;
        _hasShowNotification = true;
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case KeyboardNotification::Name::DID_SHOW: {
        dispatcher->dispatchKeyboardDidShow(info);
        const float height = geometry.viewSize.height;
        _caretRect = info.end;
        // Back to y down, 12 above the keyboard's top: with all scales 1, a view 480 high and a
        // keyboard of 216 at y 0 give 480 - (0 + 216 + 12) = 252.
        _caretRect.origin.y = height - (_caretRect.origin.y + _caretRect.size.height +
                                        static_cast<int>(kKeyboardSmallSystemFontSize));
        _caretRect.size.height = 0.0f;
        // Set after the dispatch, so delegates handling did-show still read false here; likewise
        // they still read true during did-hide.
        _isKeyboardShown = true;
        break;
    }
    case KeyboardNotification::Name::WILL_HIDE:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case KeyboardNotification::Name::DID_HIDE:
        _caretRect = Rect::ZERO;
        dispatcher->dispatchKeyboardDidHide(info);
        _isKeyboardShown = false;
        break;
    }
}

void KeyboardBridge::pollTextInputState()
{
    // SDL is asked about text input only once its video subsystem is up; until then the answer
    // counts as inactive.
    const bool active = SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE;
    if (active == _textInputWasActive)
        return;
    // Recorded before anything is posted, so a poll made from inside a handler sees no change and
    // does not post again.
    _textInputWasActive = active;
    if (!_view && !CCEAGLView::getViewsOnScreen().empty())
        setView(CCEAGLView::getViewsOnScreen().front());

    // A desktop keyboard takes no room on the view: its frame is a line along the bottom edge,
    // unless a height was set; it then rises from that edge.
    const Size size = _view ? _view->getFrame().size : Size::ZERO;
    // A keyboard taller than the view is cut to the view's height, and with no view the height is
    // 0.
    const float height = std::min(_keyboardHeight, size.height);
    const Rect hidden(0.0f, size.height, size.width, 0.0f);
    // For a 320 by 480 view and a height of 216 this is (0, 264, 320, 216), while the hidden frame
    // is the line at y 480.
    const Rect shown(0.0f, size.height - height, size.width, height);
    KeyboardNotification notification;
    notification.beginFrame = active ? hidden : shown;
    notification.endFrame = active ? shown : hidden;
    notification.duration = 0.0;
    if (active) {
        notification.name = KeyboardNotification::Name::WILL_SHOW;
        onKeyboardNotification(notification);
        notification.name = KeyboardNotification::Name::DID_SHOW;
        onKeyboardNotification(notification);
    } else {
        // Text still being composed when input stops is dropped and never reaches the engine.
        _markedText.clear();
        _hasMarkedText = false;
        notification.name = KeyboardNotification::Name::WILL_HIDE;
        onKeyboardNotification(notification);
        notification.name = KeyboardNotification::Name::DID_HIDE;
        onKeyboardNotification(notification);
    }
}

void KeyboardBridge::addTextInputView(KeyboardTextInputView* view)
{
    // The pointers are not owned: a text view has to be removed before it is destroyed. Null and
    // repeated entries are ignored.
    if (view && std::find(_textInputViews.begin(), _textInputViews.end(), view) == _textInputViews.end())
        _textInputViews.push_back(view);
}

void KeyboardBridge::removeTextInputView(KeyboardTextInputView* view)
{
    _textInputViews.erase(std::remove(_textInputViews.begin(), _textInputViews.end(), view),
                          _textInputViews.end());
}

void KeyboardBridge::handleTouchesAfterKeyboardShow()
{
    for (KeyboardTextInputView* view : _textInputViews) {
        const std::string kind = view->getClassName();
        if ((kind == "UITextView" || kind == "UITextField") && view->isFirstResponder()) {
            view->resignFirstResponder();
            // Only one view resigns per touch. Leaving at once also matters because resigning may
            // add or remove text views, which would invalidate the loop's iterators.
            return;
        }
    }
}

void KeyboardBridge::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    doAnimationWhenKeyboardMoveWithDuration(duration, distance, geometryOfView());
}

void KeyboardBridge::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance,
                                                             const KeyboardViewGeometry& geometry)
{
    const float scale = geometry.contentScaleFactor != 0.0f ? geometry.contentScaleFactor : 1.0f;
    // Design units to pixels to points: a distance of 100 with scaleY 1.5 and 2 pixels per point
    // gives 100 * 1.5 / 2 = 75 points.
    const float offset = std::max(distance, 0.0f) * geometry.scaleY / scale;
    // Portrait: the view moves up by the offset from where it started.
    _slideScale = scale;
    _slideFromY = _viewFrame.origin.y;
    // The target is counted from the original position, not the present one, so repeated requests
    // do not add up, and a distance of 0 brings the view back.
    _slideToY = _originalRect.origin.y - offset;
    _slideDuration = std::isfinite(duration) ? duration : 0.0f;
    _slideElapsed = 0.0f;
    Scheduler* scheduler = runningScheduler();
    // Beyond this test the duration is positive, which stepSlide relies on when it divides by it.
    if (_slideDuration <= 0.0f || _slideFromY == _slideToY || !scheduler) {
        if (_sliding && scheduler)
            scheduler->unscheduleUpdate(this);
        _sliding = false;
        placeView(_slideToY);
        return;
    }
    // Scheduling again revives the update that a director's reset may have dropped.
    scheduler->schedulePerFrame([this](float dt) { stepSlide(dt); }, this, 0, false);
    // The destructor and setView go by this flag to know that an update must be unscheduled.
    _sliding = true;
}

void KeyboardBridge::stepSlide(float dt)
{
    // A bad or negative frame time leaves the clock where it is, so the slide never runs
    // backwards.
    if (std::isfinite(dt) && dt > 0.0f)
        _slideElapsed += dt;
    const float t = std::min(_slideElapsed / _slideDuration, 1.0f);
    // Eases in and out, as the platform's view animations do by default.
    const float eased = t * t * (3.0f - 2.0f * t);
    if (t >= 1.0f) {
        _sliding = false;
        if (Scheduler* scheduler = runningScheduler())
            scheduler->unscheduleUpdate(this);
        placeView(_slideToY);
        return;
    }
    // A quarter of the way through the time, eased is 0.0625 * 2.5 = 0.15625, so a 75 point slide
    // has moved about 11.7 points; at half time it is exactly halfway.
    placeView(_slideFromY + (_slideToY - _slideFromY) * eased);
}

void KeyboardBridge::placeView(float y)
{
    _viewFrame = _originalRect;
    _viewFrame.origin.y = y;
    FrameLoop* loop = FrameLoop::current();
    // With y down, a smaller y is a higher view, so the difference is positive when raised: 75
    // points at 2 pixels per point raise the GL view by 150 pixels.
    if (GLView* glView = loop ? loop->getOpenGLView() : nullptr)
        glView->setViewRaise((_originalRect.origin.y - _viewFrame.origin.y) * _slideScale);
}

void KeyboardBridge::doAnimationWhenAnotherEditBeClicked()
{
    // The kept notification survives a hide, and it is converted afresh with the present geometry.
    // Before the first will-show nothing is posted.
    if (_hasShowNotification)
        onKeyboardNotification(_keyboardShowNotification);
}

} // namespace engine
