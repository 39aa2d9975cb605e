// IMEDelegate: a mix-in for anything that can receive typed text. A delegate is known to the
// input-method dispatcher for as long as it lives; it holds the keyboard only after the dispatcher
// attached it, which needs the delegate's (and the current holder's) consent.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/events/EventKeyboard.h"
#include "foundation/math/Geometry.h"

namespace engine {

// The keyboard's frame before and after its animation, in the GL view's coordinates.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // The base refuses both: only delegates that override these can hold the keyboard.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // `len` is in bytes of UTF-8.
    virtual void insertText(const char* /*text*/, size_t /*len*/) {}
    virtual void deleteBackward() {}
    virtual void controlKey(EventKeyboard::KeyCode /*keyCode*/) {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

protected:
    IMEDelegate();
};

} // namespace engine
