// The input-method dispatcher and the delegate base that registers with it.
#include "foundation/events/IMEDispatcher.h"

#include <algorithm>
#include <list>
#include <new>
#include <vector>

namespace engine {

// ---- [IMEDelegate] ------------------------------------------------------------------------------

IMEDelegate::IMEDelegate()
{
    // Runs before the derived constructor, so addDelegate() may only store the pointer and must
    // call no virtual on it.
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    // The derived part is already gone here, so a holder that is destroyed gives up the keyboard
    // without a didDetachWithIME() call.
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kEmptyContent;
    return kEmptyContent;
}

// ---- [IMEDispatcher] ----------------------------------------------------------------------------

struct IMEDispatcher::Impl {
    // Newest first.
    std::list<IMEDelegate*> delegates;
    // Null while nobody holds the keyboard; otherwise a member of `delegates`.
    IMEDelegate* delegateWithIme = nullptr;

    bool contains(IMEDelegate* delegate) const
    {
        return std::find(delegates.begin(), delegates.end(), delegate) != delegates.end();
    }

    // Calls `notify` on every delegate, newest first. A delegate may destroy others (or itself)
    // from its notification; only delegates still alive are called.
    template <typename F> void notifyAll(F&& notify)
    {
        // A copy is walked because a notification may change the list. With delegates C, B, A, if
        // C destroys B, the loop skips B and still reaches A. A delegate added meanwhile waits for
        // the next notification.
        const std::vector<IMEDelegate*> snapshot(delegates.begin(), delegates.end());
        for (IMEDelegate* delegate : snapshot) {
            if (contains(delegate))
                notify(delegate);
        }
    }
};

IMEDispatcher::IMEDispatcher() : _impl(std::make_unique<Impl>()) {}

IMEDispatcher::~IMEDispatcher()
{
    // Delegates destroyed later in process exit find no state and do nothing.
    _impl.reset();
}

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (!_impl || !delegate || _impl->contains(delegate))
        return;
    _impl->delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (!_impl || !delegate)
        return;
    auto position = std::find(_impl->delegates.begin(), _impl->delegates.end(), delegate);
    if (position == _impl->delegates.end())
        return;
    // Cleared along with the list entry, or typed text would go to a destroyed delegate.
    if (_impl->delegateWithIme == delegate)
        _impl->delegateWithIme = nullptr;
    _impl->delegates.erase(position);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!_impl || !delegate || !_impl->contains(delegate))
        return false;

    IMEDelegate* current = _impl->delegateWithIme;
    if (current) {
        // Attaching the holder again succeeds without asking for consent or notifying it.
        if (current == delegate)
            return true;
        // Both are asked before anything changes, so a refusal by either leaves the current holder
        // in place. The newcomer is not asked if the holder refuses.
        if (!current->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        // Cleared before the callback, so inside didDetachWithIME() nobody holds the keyboard and
        // text dispatched then is dropped.
        _impl->delegateWithIme = nullptr;
        current->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }

    // Set before the callback, so the delegate is already the holder when didAttachWithIME() runs.
    _impl->delegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    // Consent is asked last, and only of the actual holder; any other delegate gets false.
    if (!_impl || !delegate || _impl->delegateWithIme != delegate || !delegate->canDetachWithIME())
        return false;
    _impl->delegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len)
{
    // Empty text never reaches the holder, so insertText() can count on a non-null pointer and at
    // least one byte.
    if (!_impl || !text || len == 0)
        return;
    if (_impl->delegateWithIme)
        _impl->delegateWithIme->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_impl && _impl->delegateWithIme)
        _impl->delegateWithIme->deleteBackward();
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    // The same `info` object goes to each delegate by reference, so a change made by one is seen
    // by those called after it.
    if (_impl)
        _impl->notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    if (_impl)
        _impl->notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    if (_impl)
        _impl->notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    if (_impl)
        _impl->notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

} // namespace engine
