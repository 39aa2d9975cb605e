// Input-method dispatcher: attaching and detaching negotiated with the delegates, text routed to
// the attached delegate only, keyboard notifications to every live delegate newest first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/events/IMEDispatcher.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// A delegate that answers the two questions as told and writes down what reaches it.
class RecordingDelegate : public IMEDelegate {
public:
    // Delegates of one test share a single call list, which is what lets the tests check the order
    // between delegates. It is held by reference, so the list must be declared before them and
    // outlive them.
    RecordingDelegate(std::string name, Calls& calls, bool canAttach = true, bool canDetach = true)
        : name(std::move(name)), calls(calls), canAttach(canAttach), canDetach(canDetach)
    {
    }

    // The answers are read from the fields at each question, so a test can change a delegate's
    // mind after it is built.
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { note("attached"); }
    void didDetachWithIME() override { note("detached"); }
    void insertText(const char* text, size_t len) override { note("text " + std::string(text, len)); }
    void deleteBackward() override { note("backspace"); }
    // The height is cut to an integer to keep the expected text simple: 216.0 is noted as
    // "willShow 216".
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override
    {
        note("willShow " + std::to_string(static_cast<int>(info.end.size.height)));
    }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { note("didShow"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { note("willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { note("didHide"); }

    void note(const std::string& what) { calls.push_back(name + " " + what); }

    std::string name;
    Calls& calls;
    bool canAttach;
    bool canDetach;
};

// The base delegate, which refuses both questions.
class PlainDelegate : public IMEDelegate {};

// One dispatcher serves all the tests in the process, so a test must not leave a delegate attached
// when it ends.
IMEDispatcher* ime()
{
    return IMEDispatcher::sharedDispatcher();
}

TEST(IMEDispatcher, AttachingIsNegotiatedWithBothDelegates)
{
    Calls calls;
    RecordingDelegate a("a", calls), b("b", calls);

    EXPECT_TRUE(a.attachWithIME());
    // Attaching the holder again succeeds without a second notification, so the list below has one
    // entry.
    EXPECT_TRUE(a.attachWithIME()) << "already attached";
    EXPECT_EQ(calls, (Calls{"a attached"}));
    calls.clear();

    a.canDetach = false;
    EXPECT_FALSE(b.attachWithIME()) << "the holder refuses to let go";
    b.canAttach = false;
    a.canDetach = true;
    EXPECT_FALSE(b.attachWithIME()) << "the newcomer refuses";
    // A refusal from either side leaves things as they were: neither delegate is told anything,
    // and a still holds the keyboard, as its later "detached" shows.
    EXPECT_TRUE(calls.empty());

    b.canAttach = true;
    EXPECT_TRUE(b.attachWithIME());
    // The old holder is told it lost the keyboard before the new one is told it has it.
    EXPECT_EQ(calls, (Calls{"a detached", "b attached"}));
    calls.clear();

    // a.canDetach is true here, so the failure comes from a not being the holder, not from a
    // refusal.
    EXPECT_FALSE(a.detachWithIME()) << "not the attached one";
    b.canDetach = false;
    EXPECT_FALSE(b.detachWithIME());
    b.canDetach = true;
    EXPECT_TRUE(b.detachWithIME());
    // With nobody attached any more, a repeated detach fails and adds no second "detached".
    EXPECT_FALSE(b.detachWithIME());
    EXPECT_EQ(calls, (Calls{"b detached"}));

    PlainDelegate plain;
    EXPECT_FALSE(plain.attachWithIME()) << "the base delegate never attaches";
    EXPECT_EQ(plain.getContentText(), "");
}

TEST(IMEDispatcher, TextGoesToTheAttachedDelegateOnlyAndNowhereAfterItDies)
{
    Calls calls;
    // This one stays unattached while text is sent, so text routed to the wrong delegate would
    // show up under its name.
    RecordingDelegate other("other", calls);
    auto holder = std::make_unique<RecordingDelegate>("holder", calls);

    ime()->dispatchInsertText("lost", 4);
    ime()->dispatchDeleteBackward();
    EXPECT_TRUE(calls.empty()) << "nobody attached";

    ASSERT_TRUE(holder->attachWithIME());
    calls.clear();
    // The length counts bytes, not characters: the accented letter takes two in UTF-8, so five
    // letters make 6.
    ime()->dispatchInsertText("h\xC3\xA9llo", 6);
    // This call and the next two deliver nothing: a zero length is ignored whatever the pointer,
    // and a null pointer is ignored even with a length of 3. Only the first text and the backspace
    // are recorded.
    ime()->dispatchInsertText("", 0);
    ime()->dispatchInsertText("x", 0);
    ime()->dispatchInsertText(nullptr, 3);
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(calls, (Calls{"holder text h\xC3\xA9llo", "holder backspace"}));
    calls.clear();

    holder.reset();
    EXPECT_TRUE(calls.empty()) << "destruction does not report a detach";
    ime()->dispatchInsertText("gone", 4);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(other.attachWithIME()) << "nobody holds the keyboard any more";
    EXPECT_TRUE(other.detachWithIME());
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryLiveDelegateNewestFirst)
{
    Calls calls;
    RecordingDelegate first("first", calls);
    auto middle = std::make_unique<RecordingDelegate>("middle", calls);
    RecordingDelegate last("last", calls);
    ASSERT_TRUE(first.attachWithIME());
    calls.clear();

    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 320, 216);
    info.duration = 0.25f;
    // Only the first delegate is attached, yet all three are told; the order is the reverse of
    // their construction.
    ime()->dispatchKeyboardWillShow(info);
    EXPECT_EQ(calls, (Calls{"last willShow 216", "middle willShow 216", "first willShow 216"}));
    calls.clear();

    // Removing the one in the middle shows that the delegates on both sides of it are still
    // reached, in the same order.
    middle.reset();
    ime()->dispatchKeyboardDidShow(info);
    ime()->dispatchKeyboardWillHide(info);
    ime()->dispatchKeyboardDidHide(info);
    EXPECT_EQ(calls, (Calls{"last didShow", "first didShow", "last willHide", "first willHide",
                            "last didHide", "first didHide"}));
    EXPECT_TRUE(first.detachWithIME());
}

} // namespace
