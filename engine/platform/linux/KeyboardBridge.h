// engine::KeyboardBridge: the keyboard-client half of CCEAGLView. It takes what the platform's
// keyboard delivers (SDL text input, composition and key events, handed over by the event pump)
// and passes typed text and deletions to the engine's input-method dispatcher; it turns keyboard
// show/hide notifications into IMEKeyboardNotificationInfo in design units for the dispatcher,
// remembers the caret rectangle, and slides the view out of the keyboard's way for edit boxes.
//
// On this machine the keyboard shows and hides as SDL text input starts and stops (the view
// becoming and resigning first responder); the pump notices and posts the four notifications. A
// desktop keyboard covers nothing of the view, so its frames have no height unless a height is
// set (an on-screen keyboard of the desktop's, or a test standing for a phone's). The slide is a
// raise of the GL view: drawing and touches move with it, frame by frame over the slide's
// duration (the scheduler's per-frame update drives it). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/math/Geometry.h"

namespace engine {

class CCEAGLView;

// One keyboard notification as the platform posts it: frames in the view's points.
struct KeyboardNotification {
    enum class Name { WILL_SHOW, DID_SHOW, WILL_HIDE, DID_HIDE };
    Name name = Name::WILL_SHOW;
    Rect beginFrame;
    Rect endFrame;
    double duration = 0.0;
};

// What the conversion of keyboard frames needs to know of the views.
struct KeyboardViewGeometry {
    Size viewSize;                   // the platform view's frame, points
    float contentScaleFactor = 1.0f; // the platform view's pixels per point
    float viewPortY = 0.0f;          // the GL view's viewport origin y, pixels
    float scaleX = 1.0f;             // the GL view's design scale
    float scaleY = 1.0f;
};

// A platform text field or text view inside the view (the edit box's, for instance).
class KeyboardTextInputView {
public:
    virtual ~KeyboardTextInputView() = default;
    // "UITextField", "UITextView" or the name of any other kind of view.
    virtual std::string getClassName() const = 0;
    virtual bool isFirstResponder() const = 0;
    virtual bool resignFirstResponder() = 0;
};

class KeyboardBridge {
public:
    static KeyboardBridge* getInstance();
    static void destroyInstance();

    // The view whose keyboard this is; its frame is the base position for sliding.
    void setView(CCEAGLView* view);
    CCEAGLView* getView() const { return _view; }

    // ---- [Responder and key input] --------------------------------------------------------------
    // Drops any composition; true unless a platform text field holds the keyboard.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isUseUITextField() const { return _isUseUITextField; }
    bool hasText() const { return false; }
    // Drops any composition, then passes the UTF-8 bytes on (nothing for an empty text).
    void insertText(const std::string& text);
    void deleteBackward();

    // ---- [Composition] --------------------------------------------------------------------------
    // Composing text reaches the engine only when it is committed.
    void setMarkedText(const std::string& text);
    void unmarkText();
    const std::string& getMarkedText() const { return _markedText; }
    bool hasMarkedText() const { return _hasMarkedText; }

    // ---- [Keyboard] -----------------------------------------------------------------------------
    void onKeyboardNotification(const KeyboardNotification& notification,
                                const KeyboardViewGeometry& geometry);
    // The same with the geometry of the bridge's view and the director's GL view.
    void onKeyboardNotification(const KeyboardNotification& notification);
    // The keyboard info a notification gives the dispatcher, in design units.
    static void convertKeyboardFrames(const KeyboardNotification& notification,
                                      const KeyboardViewGeometry& geometry, Rect& begin, Rect& end);

    bool isKeyboardShown() const { return _isKeyboardShown; }
    const Rect& caretRectForPosition() const { return _caretRect; }
    // The last will-show notification, when one came.
    const KeyboardNotification* getKeyboardShowNotification() const
    {
        return _hasShowNotification ? &_keyboardShowNotification : nullptr;
    }

    // Posts the notifications when SDL text input started or stopped since the last call (the
    // event pump calls this after each batch of events).
    void pollTextInputState();
    // The height, in view points, of the keyboard that the notifications describe: it rises from
    // the bottom edge of the view. 0 (the start) is a keyboard that covers nothing.
    void setKeyboardHeight(float points) { _keyboardHeight = points > 0.0f ? points : 0.0f; }
    float getKeyboardHeight() const { return _keyboardHeight; }

    // Platform text views inside the view, in order.
    void addTextInputView(KeyboardTextInputView* view);
    void removeTextInputView(KeyboardTextInputView* view);
    // A touch began while the keyboard is shown: the first text field or view that is first
    // responder resigns.
    void handleTouchesAfterKeyboardShow();

    // Slides the view up by `distance` design units (never down) from where it started: the
    // frame below records it and the GL view is raised by as many pixels. The slide starts from
    // where the view is now and eases in and out over `duration` seconds of frames; a duration
    // of 0 (or no running scheduler) moves it at once.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance,
                                                 const KeyboardViewGeometry& geometry);
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Posts the kept will-show notification again, for a newly focused edit box.
    void doAnimationWhenAnotherEditBeClicked();
    // Where the slide has put the view (its frame at attachment before any slide).
    const Rect& getViewFrame() const { return _viewFrame; }
    const Rect& getOriginalRect() const { return _originalRect; }
    bool isSliding() const { return _sliding; }

private:
    KeyboardBridge() = default;
    ~KeyboardBridge();
    KeyboardViewGeometry geometryOfView() const;
    void stepSlide(float dt);
    void placeView(float y);

    CCEAGLView* _view = nullptr;
    bool _isUseUITextField = true;
    std::string _markedText;
    bool _hasMarkedText = false;
    Rect _caretRect;
    Rect _originalRect;
    Rect _viewFrame;
    KeyboardNotification _keyboardShowNotification;
    bool _hasShowNotification = false;
    bool _isKeyboardShown = false;
    bool _textInputWasActive = false;
    float _keyboardHeight = 0.0f;
    std::vector<KeyboardTextInputView*> _textInputViews;
    // The slide under way: the frame's y from and to, in points, and its clock.
    bool _sliding = false;
    float _slideFromY = 0.0f;
    float _slideToY = 0.0f;
    float _slideDuration = 0.0f;
    float _slideElapsed = 0.0f;
    float _slideScale = 1.0f;
};

} // namespace engine
