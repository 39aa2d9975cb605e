// Engine events into scripts, seen from native code: ignored event kinds, configuration text,
// component and action events, the override test, and the primitive that calls script
// functions by name.
#include <cstring>
#include <string>

#include "ScriptNativeFixture.h"
#include "ScriptTestBindings.h"
#include "TestSupport.h"
#include "foundation/events/Touch.h"
#include "scene/Component.h"
#include "scene/actions/Action.h"
#include "scripting/js-bindings/manual/engine/engine_specifics.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_name_keys.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

using scriptnative::ScriptRuntimeTest;

class PlainComponent : public engine::Component {
public:
    static PlainComponent* make() { return new PlainComponent(); }
};

class StepAction : public engine::Action {
public:
    static StepAction* make() { return new StepAction(); }
    StepAction* clone() const override { return make(); }
    void update(float t) override { lastNative = t; }
    float lastNative = -1.0f;
};

class EventsTest : public ScriptRuntimeTest {
protected:
    // Binds the native object to the script object that `source` evaluates to.
    template <class T> JSObject* bind(T* native, const char* source)
    {
        JS::RootedValue value(cx());
        if (!eval(source, &value) || !value.isObject())
            return nullptr;
        JS::RootedObject obj(cx(), &value.toObject());
        jsb_root_proxy(jsb_new_proxy(native, obj));
        // The roots above end when bind returns. A caller that goes on using the object has to
        // root it again at once, as the action test does with obj.
        return obj;
    }
    std::string globalText(const char* source)
    {
        JS::RootedValue value(cx());
        eval(source, &value);
        JS::RootedString str(cx(), JS::ToString(cx(), value));
        JSStringWrapper text(str, cx());
        // The std::string being returned is filled before text is destroyed, so no pointer into
        // the wrapper leaves this function.
        return text.get();
    }
};

TEST_F(EventsTest, IgnoredEventsGiveZero)
{
    EXPECT_EQ(core()->sendEvent(nullptr), 0);
    int code = 0;
    engine::BasicScriptData data(nullptr, &code);
    engine::ScriptEvent editBox(engine::kCommonEvent, &data);
    EXPECT_EQ(core()->sendEvent(&editBox), 0);
    engine::ScriptEvent unknown(42, &data);
    EXPECT_EQ(core()->sendEvent(&unknown), 0);
    engine::ScriptEvent nodeWithoutData(engine::kNodeEvent, nullptr);
    EXPECT_EQ(core()->sendEvent(&nodeWithoutData), 0);
}

TEST_F(EventsTest, ParseConfigCallsTheScriptsWhenTheyDefineTheHandler)
{
    // This has to come before the eval below: false is the answer while no script has defined
    // __onParseConfig.
    EXPECT_FALSE(core()->parseConfig(engine::ConfigType::STUDIO, "text"));
    JS::RootedValue ignored(cx());
    eval("var __onParseConfig = function (type, text) { parsedConfig = type + ':' + text; }", &ignored);
    EXPECT_TRUE(core()->parseConfig(engine::ConfigType::STUDIO, "h\xC3\xA9"));
    // The handler receives STUDIO as the number 1. The bytes C3 A9 are a single character for the
    // script; text taken in byte by byte would become two characters and come back as four bytes
    // after the h.
    EXPECT_EQ(globalText("parsedConfig"), "1:h\xC3\xA9");
    eval("delete __onParseConfig", &ignored);
}

TEST_F(EventsTest, ComponentEventsCallTheirMethodsWithOne)
{
    PlainComponent* component = PlainComponent::make();
    // The last expression is the value that bind receives, and its parentheses make the braces an
    // object instead of a block. onRemove is left out so that the third call below finds no
    // method.
    ASSERT_TRUE(bind(component,
                     "componentCalls = []; ({update: function (a) { componentCalls.push('update ' + a); },"
                     "onAdd: function (a) { componentCalls.push('add ' + a); }})"));
    // The script method sees 1, not the 0.25 passed here: the step does not reach the script on
    // this path.
    component->update(0.25f);
    component->onAdd();
    component->onRemove();
    EXPECT_EQ(globalText("componentCalls.join()"), "update 1,add 1") << "no onRemove: nothing called";
    int code = 5;
    engine::BasicScriptData data(component, &code);
    engine::ScriptEvent event(engine::kComponentEvent, &data);
    EXPECT_EQ(core()->sendEvent(&event), 0) << "codes above 4 are refused";
    component->release();
}

TEST_F(EventsTest, ActionUpdatesReachOnlyScriptOverrides)
{
    StepAction* action = StepAction::make();
    JS::RootedObject obj(cx(), bind(action, "({})"));
    float t = 0.5f;
    int code = engine::kActionUpdate;
    // The data is given the addresses of code and t, so the later change of code reaches the same
    // event without building a new one.
    engine::ActionObjectScriptData data(action, &code, &t);
    engine::ScriptEvent event(engine::kScriptActionEvent, &data);
    EXPECT_EQ(core()->sendEvent(&event), 0) << "no update property";
    JS::RootedValue native(cx());
    JSFunction* base = JS_NewFunction(cx(), js_engine_Action_update, 1, 0, "update");
    // From here on the property exists, yet it is the engine's own update. A check for mere
    // presence would answer 1 below; the function has to be compared with the base native.
    native.setObject(*JS_GetFunctionObject(base));
    JS_SetProperty(cx(), obj, "update", native);
    EXPECT_EQ(core()->sendEvent(&event), 0) << "the base native is not an override";
    JS::RootedValue ignored(cx());
    JS::RootedValue override(cx());
    eval("(function (t) { actionTime = t; })", &override);
    JS_SetProperty(cx(), obj, "update", override);
    EXPECT_EQ(core()->sendEvent(&event), 1);
    EXPECT_EQ(globalText("actionTime"), "0.5");
    // The script override is still in place, so the 0 now comes from the code alone and not from a
    // missing function.
    code = 1;
    EXPECT_EQ(core()->sendEvent(&event), 0) << "only update events";
    action->release();
}

TEST_F(EventsTest, OverrideTest)
{
    JS::RootedValue value(cx());
    eval("({own: function () {}, num: 3, nul: null, obj: {}})", &value);
    JS::RootedObject obj(cx(), &value.toObject());
    JS::RootedValue native(cx(), JS::ObjectValue(*JS_GetFunctionObject(
                                     JS_NewFunction(cx(), js_engine_Node_onEnter, 0, 0, "onEnter"))));
    JS_SetProperty(cx(), obj, "base", native);
    EXPECT_TRUE(core()->isFunctionOverridedInJS(obj, "own", js_engine_Node_onEnter));
    EXPECT_FALSE(core()->isFunctionOverridedInJS(obj, "base", js_engine_Node_onEnter));
    // This is the same property as in the check before: the answer depends on which native is
    // asked about, not on the property being native code.
    EXPECT_TRUE(core()->isFunctionOverridedInJS(obj, "base", js_engine_Node_onExit)) << "another native";
    EXPECT_FALSE(core()->isFunctionOverridedInJS(obj, "num", js_engine_Node_onEnter));
    EXPECT_FALSE(core()->isFunctionOverridedInJS(obj, "nul", js_engine_Node_onEnter));
    EXPECT_FALSE(core()->isFunctionOverridedInJS(obj, "missing", js_engine_Node_onEnter));
    // An object that cannot be called still counts as an override, so true from this test does not
    // promise that a call will succeed.
    EXPECT_TRUE(core()->isFunctionOverridedInJS(obj, "obj", js_engine_Node_onEnter)) << "any other object";
}

TEST_F(EventsTest, ExecuteFunctionWithOwner)
{
    JS::RootedValue owner(cx());
    eval("({add: function (a, b) { return a + b; }, nothing: undefined,"
         " fails: function () { throw new RangeError('from the callback'); }})",
         &owner);
    JS::RootedValueArray<2> args(cx());
    args[0].setInt32(2);
    args[1].setInt32(3);
    JS::RootedValue result(cx());
    EXPECT_TRUE(core()->executeFunctionWithOwner(owner, "add", args, &result));
    EXPECT_EQ(result.toInt32(), 5);
    EXPECT_FALSE(core()->executeFunctionWithOwner(owner, "nothing", args, &result));
    EXPECT_FALSE(core()->executeFunctionWithOwner(owner, "missing", args, &result));
    JS::RootedValue notObject(cx(), JS::NullValue());
    EXPECT_FALSE(core()->executeFunctionWithOwner(notObject, "add", args, &result));
    test::LogCapture log;
    EXPECT_FALSE(core()->executeFunctionWithOwner(owner, "fails", args, &result));
    EXPECT_FALSE(JS_IsExceptionPending(cx())) << "reported and cleared on the way out";
    EXPECT_NE(log.take().find("native-test.js:1:RangeError: from the callback"), std::string::npos);
}

// The function is found by its name on every call, whatever the name's buffer held before: a
// method the script replaces or removes between two calls, a buffer that is rewritten with
// another name, names that are indexes or not ASCII, and a function a getter gives.
TEST_F(EventsTest, ExecuteFunctionWithOwnerFindsTheNamedFunctionOnEveryCall)
{
    JS::RootedValue owner(cx());
    // The assignment is also the value of the script, so owner and the global callbackOwner are
    // one object: native calls go through the first, script changes through the second. The
    // functions append this.tag, so a wrong this shows up in the text.
    ASSERT_TRUE(
        eval("globalThis.callbackOwner = {tag: 'owner', getterRuns: 0,"
             " which: function () { return 'first:' + this.tag; },"
             " 0: function () { return 'index:' + this.tag; },"
             " '\u00fcn\u00ef': function () { return 'utf8:' + this.tag; },"
             " get viaGetter() { this.getterRuns++; return function () { return 'getter:' + this.tag; }; }}",
             &owner));
    JS::RootedValue result(cx());
    auto call = [&](const char* name) -> std::string {
        if (!core()->executeFunctionWithOwner(owner, name, JS::HandleValueArray::empty(), &result))
            return "(not called)";
        std::string text;
        return jsval_to_std_string(cx(), result, &text) ? text : "(not a string)";
    };
    JS::RootedValue ignored(cx());
    EXPECT_EQ(call("which"), "first:owner");
    ASSERT_TRUE(eval("callbackOwner.which = function () { return 'second:' + this.tag; }", &ignored));
    EXPECT_EQ(call("which"), "second:owner") << "the function the script put there since";
    ASSERT_TRUE(eval("delete callbackOwner.which", &ignored));
    EXPECT_EQ(call("which"), "(not called)") << "removed since";

    // One buffer carries three names in turn, so a lookup that remembered the address instead of
    // the characters would call the wrong function. The longest, viaGetter, takes 10 bytes with
    // its terminator.
    char buffer[16];
    std::strcpy(buffer, "viaGetter");
    EXPECT_EQ(call(buffer), "getter:owner");
    // The engine stores the property 0 under an integer key, so the text "0" has to be turned into
    // that index; a plain string key would not match it.
    std::strcpy(buffer, "0");
    EXPECT_EQ(call(buffer), "index:owner") << "the same buffer, another name";
    std::strcpy(buffer, "missing");
    EXPECT_EQ(call(buffer), "(not called)");
    EXPECT_EQ(call("\xc3\xbcn\xc3\xaf"), "utf8:owner");
    // A lookup that read the property once to test it and again to call it would leave 2 here.
    EXPECT_EQ(globalText("callbackOwner.getterRuns"), "1") << "the getter ran once for its call";
    ASSERT_TRUE(eval("delete callbackOwner", &ignored));
}

// More distinct names than the runtime keeps keys for, each in the same short-lived buffer: every
// one reaches its own function, on the first call and on the next.
TEST_F(EventsTest, ExecuteFunctionWithOwnerCallsEveryOneOfManyNames)
{
    // Going 200 past the limit means that the second round also meets names whose keys could not
    // all have been kept from the first.
    const int count = static_cast<int>(kJsbNamePinnedMost) + 200;
    JS::RootedValue owner(cx());
    // The inner function takes i as its own k. Without it the functions would share the one var i
    // and all return count; with it, many7 returns 7.
    ASSERT_TRUE(eval(("(function () { var o = {}; for (var i = 0; i < " + std::to_string(count) +
                      "; i++) o['many' + i] = (function (k) { return function () { return k; }; })(i);"
                      " return o; })()")
                         .c_str(),
                     &owner));
    JS::RootedValue result(cx());
    for (int round = 0; round < 2; ++round) {
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const std::string name = "many" + std::to_string(i);
            // The return value is tested first, so a refused call counts as wrong even if result
            // still holds a fitting number from before.
            if (!core()->executeFunctionWithOwner(owner, name.c_str(), JS::HandleValueArray::empty(),
                                                  &result) ||
                !result.isInt32() || result.toInt32() != i)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "names that missed their function, round " << round;
    }
}

// Native code calls in from outside the owner's realm too (no realm, another global's): the
// call is made in the owner's realm, so its function runs with the owner as this, the TypeError
// for a value that is not a function is the owner's global's own, and what a function throws is
// reported.
TEST_F(EventsTest, ExecuteFunctionWithOwnerEntersTheOwnersRealm)
{
    JS::RootedValue owner(cx());
    // sum shows three things in one number: 2 from the argument, 3 from this.tag, and 100 if it
    // runs in the test's own global, 105 together. In another global it would give 5.
    ASSERT_TRUE(eval("({tag: 3, notFunction: 5,"
                     " sum: function (a) { return a + this.tag + (globalThis === ownGlobal ? 100 : 0); },"
                     " fails: function () { throw new RangeError('from another realm'); }})",
                     &owner));
    JS::RootedValue ownGlobal(cx(), JS::ObjectValue(*global()));
    ASSERT_TRUE(JS_SetProperty(cx(), global(), "ownGlobal", ownGlobal));
    JS::RootedObject otherGlobal(cx(), jsb_new_global_object(cx(), false));
    ASSERT_TRUE(otherGlobal);
    for (JSObject* callerGlobal : {static_cast<JSObject*>(nullptr), otherGlobal.get()}) {
        const char* caller = callerGlobal ? "from another global" : "from no realm";
        JS::RootedValue result(cx());
        {
            JSAutoNullableRealm outside(cx(), callerGlobal);
            const JS::Realm* callerRealm = JS::GetCurrentRealmOrNull(cx());
            JS::RootedValueArray<1> args(cx());
            args[0].setInt32(2);
            EXPECT_TRUE(core()->executeFunctionWithOwner(owner, "sum", args, &result)) << caller;
            EXPECT_TRUE(result.isInt32() && result.toInt32() == 105) << caller;
            // The call enters the owner's realm and has to undo that on return, also when it
            // started from none.
            EXPECT_EQ(JS::GetCurrentRealmOrNull(cx()), callerRealm)
                << "the caller's realm afterwards, " << caller;
            test::LogCapture log;
            EXPECT_FALSE(core()->executeFunctionWithOwner(owner, "fails", args, &result));
            EXPECT_FALSE(JS_IsExceptionPending(cx())) << caller;
            EXPECT_NE(log.take().find("RangeError: from another realm"), std::string::npos) << caller;
            // Unlike executeFunctionWithOwner above, this call leaves its exception pending, and
            // the lines after the block read it.
            EXPECT_FALSE(core()->callFunctionWithOwner(owner, "notFunction", args, &result)) << caller;
        }
        // Checked after the block, back in the fixture's realm, because taking the exception out
        // and handing it to script need a current realm.
        ASSERT_TRUE(JS_IsExceptionPending(cx())) << caller;
        JS::RootedValue thrown(cx());
        ASSERT_TRUE(JS_GetPendingException(cx(), &thrown));
        JS_ClearPendingException(cx());
        ASSERT_TRUE(JS_SetProperty(cx(), global(), "thrownByCall", thrown));
        // instanceof compares with the TypeError of the test's global, so an error made in
        // otherGlobal would give false.
        EXPECT_EQ(globalText("thrownByCall instanceof TypeError"), "true") << caller;
    }
    JS::RootedValue ignored(cx());
    ASSERT_TRUE(eval("delete ownGlobal; delete thrownByCall", &ignored));
}

TEST_F(EventsTest, TouchHandlersDropTheRecordsOfTheirArguments)
{
    auto* target = new scripttest::TestObject(0);
    // Storing t in touchSeen keeps the script object alive past the call, so the missing record
    // checked below cannot be put down to garbage collection.
    ASSERT_TRUE(bind(target, "({onTouchBegan: function (t) { touchSeen = t; return true; }})"));
    auto* touch = new engine::Touch();
    touch->setTouchInfo(3, 1, 2);
    // Creates the touch's record ahead of the call, so the check below covers a record that the
    // handler call did not make itself.
    JS::RootedObject existing(cx(), js_get_or_create_jsobject<engine::Touch>(cx(), touch));
    ASSERT_TRUE(existing);
    JS::RootedValue result(cx());
    EXPECT_TRUE(
        core()->handleTouchEvent(target, engine::EventTouch::EventCode::BEGAN, touch, nullptr, &result));
    EXPECT_TRUE(result.isTrue());
    EXPECT_EQ(jsb_get_native_proxy(touch), nullptr) << "a record that existed before is dropped too";
    EXPECT_FALSE(
        core()->handleTouchEvent(target, engine::EventTouch::EventCode::MOVED, touch, nullptr, &result))
        << "no onTouchMoved";
    EXPECT_FALSE(core()->handleMouseEvent(target, 0, nullptr, &result)) << "mouse type 0 names nothing";
    JS::RootedObject nobody(cx());
    EXPECT_TRUE(core()->executeCustomTouchEvent(engine::EventTouch::EventCode::BEGAN, nullptr, nobody))
        << "no touch: nothing called";
    // touch serves here as a target whose own record was dropped by the BEGAN call above.
    EXPECT_FALSE(
        core()->handleTouchEvent(touch, engine::EventTouch::EventCode::BEGAN, touch, nullptr, &result))
        << "a target without a record";

    // A script's own target: one argument, the touch or the list of touches, by the phase's name.
    JS::RootedValue custom(cx());
    // The call with one touch looks for onTouchEnded, the call with a list for onTouchesCancelled.
    // Both handlers write arguments.length, so a second argument would show as 2.
    ASSERT_TRUE(eval("({onTouchEnded: function () { customSeen = 'one:' + arguments.length; },"
                     " onTouchesCancelled: function (list) {"
                     " customSeen = 'list:' + arguments.length + ':' + list.length; }})",
                     &custom));
    JS::RootedObject customTarget(cx(), &custom.toObject());
    auto* second = new engine::Touch();
    second->setTouchInfo(4, 5, 6);
    EXPECT_TRUE(
        core()->executeCustomTouchEvent(engine::EventTouch::EventCode::ENDED, touch, customTarget, &result));
    EXPECT_EQ(globalText("customSeen"), "one:1");
    EXPECT_TRUE(core()->executeCustomTouchesEvent(engine::EventTouch::EventCode::CANCELLED, {touch, second},
                                                  customTarget));
    EXPECT_EQ(globalText("customSeen"), "list:1:2");
    EXPECT_EQ(jsb_get_native_proxy(second), nullptr) << "the list's records are dropped after the call";
    JS::RootedValue ignored(cx());
    // The script's globals go first, then the native references that new created.
    eval("delete touchSeen; delete customSeen", &ignored);
    second->release();
    touch->release();
    target->release();
}

} // namespace
