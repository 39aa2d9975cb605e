// IMEDispatcher: the process-wide router of the platform keyboard. It knows every live
// IMEDelegate (newest first) and the one that holds the keyboard, negotiates attaching and
// detaching with them, sends typed text to the holder and keyboard notifications to all.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "foundation/events/IMEDelegate.h"

namespace engine {

class IMEDispatcher {
public:
    ~IMEDispatcher();

    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

protected:
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

private:
    IMEDispatcher();
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
