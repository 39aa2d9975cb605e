// The generator's own tests: the demo tables (demo/) go through tools/bindgen at build time, the
// natives they give are compiled into this program, and scripts drive them here. Each test pins one
// shape of the frame: the failure texts and their order, form selection, optional arguments,
// callbacks, object arguments of the wrong class, refusals, registration and lifetime.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BindgenDemo.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "jsb_demo_auto.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"

namespace {

// Boots one script runtime for the whole program rather than one per test. Scripts of different
// tests therefore share one global object: a `var` or a changed prototype outlives the test that
// made it, which is why the tests that add a `_ctor` to a prototype delete it again in the same
// script.
class BindgenEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ScriptingCore* core = ScriptingCore::getInstance();
        // Registration goes in before start(), so that the `demo` classes exist by the time the
        // first script runs. The restart test at the end repeats these two steps in the same
        // order.
        core->addRegisterCallback(register_all_demo);
        core->start();
        // As in the application: a native object that goes drops its script object's record, so
        // that a later object at the same address is not taken for it (each test's end drains the
        // autorelease pool).
        engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
    }
    // The order matters. The first clear lets pooled native objects go while the script engine is
    // still set, so their script records can be dropped; then the engine goes; the second clear
    // takes whatever that teardown itself put into the pool.
    void TearDown() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::ScriptEngineManager::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// The variable exists for its initializer: the call registers the environment during static
// initialization, before the tests are run. GoogleTest owns the object from here on and deletes
// it, so nothing else may.
const auto* const s_bindgenEnvironment = ::testing::AddGlobalTestEnvironment(new BindgenEnvironment());

// Keeps the global's realm entered for the whole life of a test, which evaluating scripts and
// reading properties need. Tests mostly call run() and compare its text, so that a value and a
// thrown message are checked in the same way.
class BindgenTest : public ::testing::Test {
protected:
    BindgenTest() : _cx(ScriptingCore::getInstance()->getGlobalContext()), _realm(_cx, global()) {}
    // A test must not hand a pending exception on to the next one, since they share the context.
    // The body runs before the members are destroyed, so the realm is still entered here.
    ~BindgenTest() override { EXPECT_FALSE(JS_IsExceptionPending(_cx)); }

    JS::HandleObject global() const { return ScriptingCore::getInstance()->getGlobalObject(); }

    // The script's completion value as text ("undefined", "3", "a,b"), or "threw: <message>".
    std::string run(const char* source)
    {
        JS::CompileOptions options(_cx);
        options.setFileAndLine("bindgen-test.js", 1);
        JS::SourceText<mozilla::Utf8Unit> text;
        JS::RootedValue result(_cx);
        // Borrowed means the engine does not take over the characters, so `source` has to stay
        // valid until Evaluate returns. The string literals passed by the tests do.
        if (!text.init(_cx, source, std::strlen(source), JS::SourceOwnership::Borrowed))
            return "threw: (no source)";
        // False has two meanings: a script exception is pending, or the evaluation was ended
        // without one. The second gets a text of its own, so that it cannot pass for an expected
        // message.
        if (!JS::Evaluate(_cx, options, text, &result)) {
            JS::RootedValue exception(_cx);
            if (!JS_GetPendingException(_cx, &exception))
                return "failed without an exception";
            // Cleared before the message is read, because property access should not start with an
            // exception pending. The thrown value stays alive in its own root, so it can still be
            // inspected.
            JS_ClearPendingException(_cx);
            std::string message = "(not an error)";
            // A thrown value that is no object, or whose `message` is no string, keeps the
            // placeholder text. An error with an empty message gives just "threw: ", which the
            // test of demo.Part relies on.
            if (exception.isObject()) {
                JS::RootedObject error(_cx, &exception.toObject());
                JS::RootedValue text2(_cx);
                if (JS_GetProperty(_cx, error, "message", &text2) && text2.isString())
                    message = stringOf(text2);
            }
            return "threw: " + message;
        }
        return stringOf(result);
    }

    // Converts as script code would, so undefined becomes "undefined" and an array its
    // comma-joined items. A value that has no string form, such as a symbol, gives "(no string)"
    // and leaves the conversion's exception pending, which the fixture's destructor then reports.
    std::string stringOf(JS::HandleValue value)
    {
        JS::RootedString str(_cx, JS::ToString(_cx, value));
        if (!str)
            return "(no string)";
        JS::UniqueChars chars = JS_EncodeStringToUTF8(_cx, str);
        // The returned std::string copies the characters before `chars` frees them at the end of
        // the scope.
        return chars ? chars.get() : "";
    }

    // Declared before the realm because members are initialized in this order and the realm's
    // initializer uses the context.
    JSContext* _cx;
    JSAutoRealm _realm;
};

TEST_F(BindgenTest, RegistersClassesInOrderWithTheirPrototypeProperties)
{
    EXPECT_EQ(run("[typeof demo.Gadget, typeof demo.Thing, typeof demo.Plain].join()"),
              "function,function,function");
    EXPECT_EQ(run("Object.getPrototypeOf(demo.Thing.prototype) === demo.Gadget.prototype"), "true");
    EXPECT_EQ(run("Object.getPrototypeOf(demo.Gadget.prototype) === Object.prototype"), "true");
    // The class goes by two names: scripts see demo.Thing, while `_className`, the native's
    // symbols and the failure texts say Widget. A text for a Thing method therefore starts with
    // js_demo_Widget_.
    EXPECT_EQ(run("[demo.Thing.prototype._className, demo.Thing.prototype.__nativeObj, "
                  "demo.Thing.prototype.__is_ref, demo.Plain.prototype.__is_ref].join()"),
              "Widget,true,true,false");
    // No cc.Class here: the extend snippet fails quietly and the class has no extend.
    EXPECT_EQ(run("demo.Gadget.extend"), "undefined");
    // A function's `length` is its number of required arguments: `add` accepts up to three but
    // reports 1, the same number its wrong-count message names.
    EXPECT_EQ(run("[demo.Gadget.prototype.add.length, demo.Gadget.prototype.set.length, "
                  "demo.Gadget.prototype.ctor.length].join()"),
              "1,1,0");
    EXPECT_NE(jsb_demo_Gadget_prototype.get(), nullptr);
    EXPECT_NE(jsb_demo_Widget_class, nullptr);
    // The engine's class record carries the script name, unlike the `_className` property checked
    // above.
    EXPECT_STREQ(jsb_demo_Widget_class->name, "Thing");
}

// The frame tests the this-object first, then the argument count, then converts the arguments.
// Calls that break two rules at once show which test comes first.
TEST_F(BindgenTest, FailuresGiveTheirExactTextsInTheFramesOrder)
{
    // The prototype has the methods but no native object behind it, so calling through it is the
    // simplest unbound this-object. In the next call the object does have a native, but one of an
    // unrelated class, and the text is the same.
    EXPECT_EQ(run("demo.Gadget.prototype.getCount()"),
              "threw: js_demo_Gadget_getCount : Invalid Native Object");
    EXPECT_EQ(run("demo.Gadget.prototype.getCount.call(new demo.Plain(1))"),
              "threw: js_demo_Gadget_getCount : Invalid Native Object");
    // The this-object is tested before the count.
    EXPECT_EQ(run("demo.Gadget.prototype.getCount.call({}, 1, 2)"),
              "threw: js_demo_Gadget_getCount : Invalid Native Object");
    EXPECT_EQ(run("new demo.Gadget().getCount(1)"),
              "threw: js_demo_Gadget_getCount : wrong number of arguments: 1, was expecting 0");
    // There are two texts for a wrong count. getCount names the given and the expected number;
    // getPeer and create stop after "arguments". Scripts may compare these messages, so each
    // native has to keep its own.
    EXPECT_EQ(run("new demo.Gadget().getPeer(1)"),
              "threw: js_demo_Gadget_getPeer : wrong number of arguments");
    EXPECT_EQ(run("demo.Gadget.create(1)"), "threw: js_demo_Gadget_create : wrong number of arguments");
    EXPECT_EQ(run("new demo.Gadget().setCount('x')"),
              "threw: js_demo_Gadget_setCount : Error processing arguments");
    // An object argument with nothing native behind it fails with a bare text that lacks the
    // native's name, unlike the conversion failure of setCount just above.
    EXPECT_EQ(run("new demo.Gadget().setPeer({})"), "threw: Invalid Native Object");
    // Every failure is catchable.
    EXPECT_EQ(
        run("var n = 0; for (var i = 0; i < 3; i++) { try { new demo.Gadget().setCount('x'); } catch (e) "
            "{ n++; } } n"),
        "3");
}

TEST_F(BindgenTest, NewMakesWhatTheClassesCreateMakes)
{
    // Gadget's create runs init(1); the constructor alone would leave the count at 0.
    EXPECT_EQ(run("[new demo.Gadget().getCount(), demo.Gadget.create().getCount()].join()"), "1,1");
    EXPECT_EQ(run("new demo.Gadget(5, 'x').getCount()"), "1") << "a create that takes nothing ignores them";
    // Below a class with a create, each class is made by its own (Thing's runs init(2)).
    EXPECT_EQ(run("var t = new demo.Thing(); [t instanceof demo.Thing, t.getCount()].join()"), "true,2");
    // Calling through the prototype with an explicit this-object shows that the binding hangs on
    // the object itself and not on how the method was looked up.
    EXPECT_EQ(run("var made = new demo.Gadget(); demo.Gadget.prototype.getCount.call(made)"), "1")
        << "the object of new stands for the created one";
}

// `set` has several forms with one argument. A form whose conversion fails passes the call on to
// the next; when none is left the native reports a wrong number of arguments, even if the count
// was right and the type was not.
TEST_F(BindgenTest, FormsAreTriedInOrderAndAnUnboundObjectEndsTheTrial)
{
    EXPECT_EQ(run("var g = new demo.Gadget(); g.set(7); g.getCount()"), "7");
    // The string '12' converts to the number 12, so the int form takes it and the label stays
    // empty. Swapping the forms would turn this into a label.
    EXPECT_EQ(run("var g = new demo.Gadget(); g.set('12'); [g.getCount(), g.getLabel()].join()"), "12,")
        << "a numeric string is taken by the earlier int form";
    EXPECT_EQ(run("var g = new demo.Gadget(); g.set('abc'); [g.getCount(), g.getLabel()].join()"), "1,abc")
        << "a string that is no number is the label (the count stays the 1 of create's init)";
    EXPECT_EQ(run("var a = new demo.Gadget(), b = new demo.Gadget(); b.setCount(5); a.set(b); a.getCount()"),
              "5");
    // The result is -1 and not 0, so null is not taken by the int form as the number zero.
    EXPECT_EQ(run("var g = new demo.Gadget(); g.set(null); g.getCount()"), "-1");
    // A plain object without a native ends the trial at once with the bare text. The next call
    // differs: a Plain has a native of another class, which merely rejects that form, and the
    // trial runs out.
    EXPECT_EQ(run("new demo.Gadget().set({})"), "threw: Invalid Native Object");
    // An object of another class rejects the object form, and no later form takes an object.
    EXPECT_EQ(run("new demo.Gadget().set(new demo.Plain(1))"),
              "threw: js_demo_Gadget_set : wrong number of arguments");
    EXPECT_EQ(run("new demo.Gadget().set()"), "threw: js_demo_Gadget_set : wrong number of arguments");
    EXPECT_EQ(run("new demo.Gadget().set(undefined)"),
              "threw: js_demo_Gadget_set : wrong number of arguments");
}

// The sums show the defaults at work: add(1) gives 1 + 10 = 11, add(1, 2) gives 3, and a truthy
// third argument raises that to 6, so a non-empty string is accepted as true.
TEST_F(BindgenTest, OptionalArgumentsTakeTheirDefaultsAndNameTheRequiredCount)
{
    EXPECT_EQ(run("new demo.Gadget().add(1)"), "11");
    EXPECT_EQ(run("new demo.Gadget().add(1, 2)"), "3");
    EXPECT_EQ(run("new demo.Gadget().add(1, 2, 'yes')"), "6");
    EXPECT_EQ(run("new demo.Gadget().add()"),
              "threw: js_demo_Gadget_add : wrong number of arguments: 0, was expecting 1");
    // Too many arguments also report the required count, 1, and not the largest accepted one.
    EXPECT_EQ(run("new demo.Gadget().add(1, 2, 3, 4)"),
              "threw: js_demo_Gadget_add : wrong number of arguments: 4, was expecting 1");
    // A default stands in for an argument left out. One that is present but does not convert fails
    // the call instead of falling back to the default.
    EXPECT_EQ(run("new demo.Gadget().add(1, 'x')"), "threw: js_demo_Gadget_add : Error processing arguments");
}

TEST_F(BindgenTest, ResultsConvertByTheirKinds)
{
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(3); g.scale(0.5)"), "1.5");
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(3); g.scale(NaN)"),
              "threw: js_demo_Gadget_scale : Error processing arguments");
    // offset adds 1 to x and 2 to y, so {1, 1} becomes {2, 3}; offsetPoint shifts by the same
    // amounts. They part ways on a missing field: offset refuses {x: 1}, while offsetPoint reads y
    // as NaN and carries it through.
    EXPECT_EQ(run("JSON.stringify(new demo.Gadget().offset({x: 1, y: 1}))"), "{\"x\":2,\"y\":3}");
    // A point reads its fields without a NaN test; only a value that is no object fails.
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"var p = new demo.Gadget().offsetPoint({x: 1}); [p.x, p.y].join()", "2,NaN"},
             {"var p = new demo.Gadget().offsetPoint({x: '3', y: 1}); [p.x, p.y].join()", "4,3"},
             {"new demo.Gadget().offsetPoint(5)",
              "threw: js_demo_Gadget_offsetPoint : Error processing arguments"},
             {"new demo.Gadget().offset({x: 1})",
              "threw: js_demo_Gadget_offset : Error processing arguments"},
         })
        EXPECT_EQ(run(source), expected) << source;
    EXPECT_EQ(run("new demo.Gadget().getKind()"), "null") << "a null C string is null";
    EXPECT_EQ(run("var g = new demo.Gadget(); g.set('box'); g.getKind()"), "box");
    EXPECT_EQ(run("new demo.Gadget().getHandle()"), "null");
    // With a count of 4, twice gives 8 and describe builds its text from the same count. The calls
    // after this one check that describe fails with the usual texts for a wrong count and an
    // unbound this-object.
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(4); [g.twice(), g.describe()].join()"),
              "8,gadget 4");
    EXPECT_EQ(run("new demo.Gadget().describe(1)"),
              "threw: js_demo_Gadget_describe : wrong number of arguments: 1, was expecting 0")
        << "a hand-written body reports under the native's name";
    EXPECT_EQ(run("demo.Gadget.prototype.describe()"),
              "threw: js_demo_Gadget_describe : Invalid Native Object");
}

TEST_F(BindgenTest, ObjectResultsKeepTheirScriptObjectAndTheMostDerivedClass)
{
    // The identity test matters: a native object that already has a script object must come back
    // as that one, or properties that scripts set on it would seem to vanish.
    EXPECT_EQ(run("var a = new demo.Gadget(), b = new demo.Gadget(); a.setPeer(b); a.getPeer() === b"),
              "true");
    // getPeer can hand out a Gadget or something derived from it. The result is wrapped by the
    // object's actual class, so a Thing stored as a peer still has its own methods.
    EXPECT_EQ(
        run("var a = new demo.Gadget(); a.setPeer(demo.Thing.create()); a.getPeer() instanceof demo.Thing"),
        "true");
    EXPECT_EQ(run("new demo.Gadget().getPeer()"), "null");
    EXPECT_EQ(run("demo.Gadget.create().getCount()"), "1");
    EXPECT_EQ(run("var t = demo.Thing.create(); [t instanceof demo.Thing, t.getSize(), t.getCount()].join()"),
              "true,4,2");
}

// getSize returns twice the count. In round 1 the things get counts 1 and 2 and push 2 and 4, the
// gadget pushes 1, and the refused call pushes true, which is the second group of four in the
// expected text.
TEST_F(BindgenTest, NativesTakeObjectsOfTheirClassOrDerivedOnesHoweverTheyWereMade)
{
    // Child-class objects made by the constructor and by create, and a parent-class object, called
    // round after round: the lookup remembers the classes it has seen, and a child-class native must
    // still refuse the parent-class object every time.
    EXPECT_EQ(
        run("var things = [new demo.Thing(), demo.Thing.create()], gadget = new demo.Gadget(), out = [];"
            "for (var round = 0; round < 3; round++) {"
            "  things.forEach(function (t, i) { t.setCount(round + i); out.push(t.getSize()); });"
            "  gadget.setCount(round); out.push(gadget.getCount());"
            "  try { demo.Thing.prototype.getSize.call(gadget); out.push('passed'); }"
            "  catch (e) { out.push(e.message === 'js_demo_Widget_getSize : Invalid Native Object'); }"
            "} out.join()"),
        "0,2,0,true,2,4,1,true,4,6,2,true");
}

// spawn returns a new Gadget whose count is one higher, 3 to 4. Once the pool is cleared the live
// count must be back where it began: a reference too many would leave it higher. The global `g`
// still has its script object then, so that object does not keep the native alive.
TEST_F(BindgenTest, OwnedResultsAreAutoreleasedOnce)
{
    const int before = bindgendemo::Gadget::liveCount();
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(3); g.spawn().getCount()"), "4");
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(bindgendemo::Gadget::liveCount(), before);
}

// setPeerChecked refuses null as a failed conversion, although the value would convert to a null
// pointer, and otherwise stores the peer as setPeer does. For fill the count is tested before the
// refusal, so fill(null) complains about the count.
TEST_F(BindgenTest, ChecksRefuseWhatTheEngineMustNotGet)
{
    EXPECT_EQ(run("new demo.Gadget().setPeerChecked(null)"),
              "threw: js_demo_Gadget_setPeerChecked : Error processing arguments");
    EXPECT_EQ(run("var a = new demo.Gadget(), b = new demo.Gadget(); a.setPeerChecked(b); a.getPeer() === b"),
              "true");
    // A raw pointer has no script form: the other arguments are converted, then the native refuses.
    EXPECT_EQ(run("new demo.Gadget().fill(null, 3)"),
              "threw: js_demo_Gadget_fill : Error processing arguments");
    EXPECT_EQ(run("new demo.Gadget().fill(null)"),
              "threw: js_demo_Gadget_fill : wrong number of arguments: 1, was expecting 2");
}

// An index must lie from 0 up to the number of items less one. With one item pushed, 1 and -1 are
// refused, and with none even 0 is. Null is refused by countOf, while countOr goes on to its next
// form and gives -2.
TEST_F(BindgenTest, LimitsOnArgumentsKeepTheEngineFromIndexingOrDereferencingWhatIsNotThere)
{
    // Each row builds its own objects, so rows do not depend on one another. EXPECT lets the loop
    // go on after a failure, and the streamed source names the row that failed.
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"var g = new demo.Gadget(); g.push(4); g.push(5); [g.getItem(0), g.getItem(1)].join()", "4,5"},
             {"var g = new demo.Gadget(); g.push(4); g.getItem(1)",
              "threw: js_demo_Gadget_getItem : Error processing arguments"},
             {"var g = new demo.Gadget(); g.push(4); g.getItem(-1)",
              "threw: js_demo_Gadget_getItem : Error processing arguments"},
             {"new demo.Gadget().getItem(0)", "threw: js_demo_Gadget_getItem : Error processing arguments"},
             // Out of range, the index form gives way to the next one.
             {"var g = new demo.Gadget(); g.push(4); [g.itemOr(0), g.itemOr(3)].join()", "4,1"},
             {"var a = new demo.Gadget(), b = new demo.Gadget(); b.setCount(3); a.countOf(b)", "3"},
             {"new demo.Gadget().countOf(null)",
              "threw: js_demo_Gadget_countOf : Error processing arguments"},
             {"new demo.Gadget().countOf({})", "threw: Invalid Native Object"},
             {"var a = new demo.Gadget(), b = new demo.Gadget(); b.setCount(3); [a.countOr(b), "
              "a.countOr(null)].join()",
              "3,-2"},
         })
        EXPECT_EQ(run(source), expected) << source;
}

// The range is tested on the number as given. Script's own int conversion would turn -Infinity
// into 0 and 2147483648 into -2147483648, so testing after such a conversion could let a wrong
// value through. Marks are a mask, where combined bits form values that no list holds, so -5
// passes.
TEST_F(BindgenTest, EnumArgumentsTakeTheValuesTheirTableListsAndMasksEveryInt)
{
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"var g = new demo.Gadget(); g.setShade(2); g.getShade()", "2"},
             {"new demo.Gadget().setShade(3)", "threw: js_demo_Gadget_setShade : Error processing arguments"},
             {"new demo.Gadget().setShade(-1)",
              "threw: js_demo_Gadget_setShade : Error processing arguments"},
             {"new demo.Gadget().setShade(-Infinity)",
              "threw: js_demo_Gadget_setShade : Error processing arguments"},
             {"new demo.Gadget().setShade(2147483648)",
              "threw: js_demo_Gadget_setShade : Error processing arguments"},
             // Outside its values, the enum form gives way to the next one.
             {"var g = new demo.Gadget(); g.shadeOr(1); g.shadeOr(7); [g.getShade(), g.getLabel()].join()",
              "1,7"},
             {"var g = new demo.Gadget(); g.setMarks(-5); g.getMarks()", "-5"},
         })
        EXPECT_EQ(run(source), expected) << source;
}

// A new Holder has a native object but nothing inside it, and methods that need the inner gadget
// treat it like an object with no native, both as the this-object and as an argument. _init is
// exempt, since it is what fills the holder: it can be called on an empty one, and again after it
// returned false.
TEST_F(BindgenTest, AnObjectWithoutWhatItsNativesNeedCountsAsUnbound)
{
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"new demo.Holder().getInnerCount()",
              "threw: js_demo_Holder_getInnerCount : Invalid Native Object"},
             {"var g = new demo.Gadget(); g.setCount(6); var h = new demo.Holder(); h._init(g); "
              "h.getInnerCount()",
              "6"},
             {"var h = new demo.Holder(); [h._init(null), h._init(null)].join()", "false,false"},
             {"var h = new demo.Holder(); h._init(new demo.Gadget()); h.sameCount(new demo.Holder())",
              "threw: Invalid Native Object"},
             {"var h = new demo.Holder(), k = new demo.Holder(); h._init(new demo.Gadget()); "
              "k._init(new demo.Gadget()); h.sameCount(k)",
              "true"},
             {"var h = new demo.Holder(); h._init(new demo.Gadget()); h.sameCount(null)",
              "threw: js_demo_Holder_sameCount : Error processing arguments"},
         })
        EXPECT_EQ(run(source), expected) << source;
}

// Part has no script methods of its own, yet it needs a registered prototype so that getPart has a
// class to wrap its result in. The own property names are just the class markers and the
// constructor.
TEST_F(BindgenTest, AClassWithoutFunctionsWrapsWhatTheEngineHandsOut)
{
    EXPECT_EQ(run("var g = new demo.Gadget(), p = g.getPart(); "
                  "[p instanceof demo.Part, p === g.getPart(), p._className, p.__is_ref].join()"),
              "true,true,Part,true");
    EXPECT_EQ(run("Object.getOwnPropertyNames(demo.Part.prototype).sort().join()"),
              "__is_ref,__nativeObj,_className,constructor");
    EXPECT_EQ(run("new demo.Part()"), "threw: ") << "scripts cannot make one";
}

// split writes through an argument, but script numbers are passed by value, so `x` stays 1. The
// argument must still convert, hence the refusal of 'x'. restart reaches the object's state: the
// count goes from the 1 set at creation to 9.
TEST_F(BindgenTest, OutArgumentsAndProtectedMembers)
{
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(6); var x = 1; [g.split(x), x].join()"), "true,1")
        << "the engine writes into a local, never into the script value";
    EXPECT_EQ(run("new demo.Gadget().split('x')"),
              "threw: js_demo_Gadget_split : Error processing arguments");
    EXPECT_EQ(run("var g = new demo.Gadget(); [g.restart(9), g.getCount()].join()"), "true,9");
}

TEST_F(BindgenTest, CallbacksRunWithTheirThisObjectAndAnExceptionCountsAsFalse)
{
    // The callback's result is what change returns: 1 > 1 is false and 2 > 1 is true. `seen`
    // collects three entries per call, showing that the first argument and the this-object are
    // both the same script object as `g`.
    EXPECT_EQ(
        run("var g = new demo.Gadget(), seen = []; g.setOnChange(function (who, v) { seen.push(who === g, "
            "v, this === g); return v > 1; }); [g.change(1), g.change(2), seen.join()].join()"),
        "false,true,true,1,true,true,2,true");
    EXPECT_EQ(
        run("var g = new demo.Gadget(); g.setOnChange(function () { throw new Error('no'); }); g.change(5)"),
        "false");
    EXPECT_FALSE(JS_IsExceptionPending(_cx)) << "the callback's exception was reported and cleared";
    // The first callback would return true, so the false shows that passing 7 removed it instead
    // of leaving it in place.
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setOnChange(function () { return true; }); g.setOnChange(7); "
                  "g.change(1)"),
              "false")
        << "a non-function clears the callback";
}

TEST_F(BindgenTest, ConstructorsPassTheirArgumentsToCtorAndWeakObjectsAreOwnedByScript)
{
    // The native create takes none of the arguments; they go to the script's `_ctor`. The
    // prototype is restored before the result is read, because later tests construct gadgets from
    // the same prototype.
    EXPECT_EQ(run("demo.Gadget.prototype._ctor = function (a, b) { this.args = [a, b]; }; "
                  "var g = new demo.Gadget(1, 2); delete demo.Gadget.prototype._ctor; g.args.join()"),
              "1,2");
    // `o` is a plain object and no instance of Gadget. The natives accept it after ctor, so they
    // go by the bound native object and not by the prototype chain.
    EXPECT_EQ(run("var o = {}, p = demo.Gadget.prototype; p.ctor.call(o); p.setCount.call(o, 3); "
                  "p.getCount.call(o)"),
              "3")
        << "ctor binds a new native object to the object it is called on";
    EXPECT_EQ(run("demo.Gadget.prototype.ctor.call(5)"),
              "threw: js_demo_Gadget_ctor : Invalid Native Object");
    // Binding a second native object would lose the first one and its state; the count of 7 shows
    // that it was left alone.
    EXPECT_EQ(run("var g = new demo.Gadget(); g.setCount(7); var m; "
                  "try { g.ctor(); } catch (e) { m = e.message; } [m, g.getCount()].join()"),
              "js_demo_Gadget_ctor : the object already has a native object,7")
        << "ctor on a bound object keeps its native object";
    EXPECT_EQ(run("new demo.Plain(4).getValue()"), "4");
    EXPECT_EQ(run("new demo.Plain('x')"), "threw: js_demo_Plain_constructor : Error processing arguments");
    EXPECT_EQ(run("new demo.Plain()"), "threw: js_demo_Plain_constructor : Error processing arguments")
        << "a missing constructor argument is undefined";
}

// These natives test the class while converting. An object of another class is then an ordinary
// conversion failure, which in setOfClass moves on to the form that stores "other". Null is
// accepted and clears the peer. An object with no native at all still stops with the bare text.
TEST_F(BindgenTest, ClassCheckedObjectArgumentsFailAsConversionsAndMoveToTheNextForm)
{
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"var a = new demo.Gadget(), b = new demo.Gadget(); a.setPeerOfClass(b); a.getPeer() === b",
              "true"},
             {"var a = new demo.Gadget(); a.setPeerOfClass(new demo.Thing()); a.getPeer() instanceof "
              "demo.Thing",
              "true"},
             {"var a = new demo.Gadget(); a.setPeerOfClass(null); a.getPeer()", "null"},
             {"new demo.Gadget().setPeerOfClass(new demo.Plain(1))",
              "threw: js_demo_Gadget_setPeerOfClass : Error processing arguments"},
             {"new demo.Gadget().setPeerOfClass(5)",
              "threw: js_demo_Gadget_setPeerOfClass : Error processing arguments"},
             {"new demo.Gadget().setPeerOfClass({})", "threw: Invalid Native Object"},
             // An object of another class moves on to the next form, which takes any value.
             {"var g = new demo.Gadget(); g.setOfClass(new demo.Plain(1)); g.getLabel()", "other"},
             {"var a = new demo.Gadget(), b = new demo.Gadget(); b.setCount(4); a.setOfClass(b); "
              "a.getCount()",
              "4"},
             {"new demo.Gadget().setOfClass({})", "threw: Invalid Native Object"},
         })
        EXPECT_EQ(run(source), expected) << source;
}

// A write converts first and stores only on success, so the rows that catch an exception read the
// old value back. Ints are cut toward zero, 2.9 to 2 and -2.9 to -2. A point list skips entries
// that are no objects, so three entries with a 7 among them store two, whereas one bad gadget
// refuses the whole list. Setting byName to null leaves it as it was.
TEST_F(BindgenTest, RecordFieldsReadAndWriteTheMembersAndStoreListsWhole)
{
    for (
        const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
            {"var r = new demo.Record(); r.x = 3; r.x", "3"},
            {"var r = new demo.Record(); r.x = 0.5; r.x", "0.5"},
            {"var r = new demo.Record(); r.z = 2.9; r.z", "2"},
            {"var r = new demo.Record(); r.z = -2.9; r.z", "-2"},
            {"var r = new demo.Record(); r.on = 1; var a = r.on; r.on = 0; [a, r.on].join()", "true,false"},
            {"var r = new demo.Record(); r.name = 'ab'; r.name = 12; r.name", "12"},
            {"var r = new demo.Record(); r.name = 'ab'; try { r.name = true; } catch (e) { r.name + ' ' + "
             "e.message }",
             "ab js_set_Record_name : Error processing arguments"},
            {"var r = new demo.Record(); r.names = ['a', 'b']; r.names.join()", "a,b"},
            {"var r = new demo.Record(); r.names = ['a']; try { r.names = 'a'; } catch (e) { r.names + ' ' + "
             "e.message }",
             "a js_set_Record_names : Error processing arguments."},
            {"var r = new demo.Record(); r.pointList = [{x: 1, y: 2}, 7, {x: 3, y: 4}]; "
             "JSON.stringify(r.pointList)",
             "[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4}]"},
            {"var r = new demo.Record(); r.pointList = [{x: 1, y: 2}]; try { r.pointList = 5; } catch (e) {} "
             "r.pointList.length",
             "1"},
            {"var r = new demo.Record(); r.points = 5; r.pointList.length", "0"},
            {"var r = new demo.Record(), g = new demo.Gadget(); r.gadgets = [g, demo.Thing.create()]; "
             "[r.gadgets.length, r.gadgets[0] === g, r.gadgets[1] instanceof demo.Thing].join()",
             "2,true,true"},
            {"var r = new demo.Record(); r.gadgets = [new demo.Gadget()]; try { r.gadgets = [new "
             "demo.Gadget(), "
             "{}]; } catch (e) { r.gadgets.length + ' ' + e.message }",
             "1 Invalid Native Object"},
            {"var r = new demo.Record(); try { r.gadgets = [new demo.Plain(2)]; } catch (e) { e.message }",
             "js_set_Record_gadgets : Error processing arguments"},
            {"var r = new demo.Record(); try { r.gadgets = [null]; } catch (e) { e.message }",
             "js_set_Record_gadgets : Error processing arguments"},
            {"var r = new demo.Record(), g = new demo.Gadget(); r.byName = {walk: g, run: new "
             "demo.Gadget()}; "
             "Object.keys(r.byName).sort().join() + ' ' + (r.byName.walk === g)",
             "run,walk true"},
            {"var r = new demo.Record(); r.byName = {a: new demo.Gadget()}; r.byName = null; "
             "Object.keys(r.byName).join()",
             "a"},
            {"var r = new demo.Record(); r.byName = {a: new demo.Gadget()}; try { r.byName = {b: 1}; } catch "
             "(e) "
             "{ Object.keys(r.byName).join() + ' ' + e.message }",
             "a js_set_Record_byName : Error processing arguments."},
            {"var r = new demo.Record(); try { r.byName = {b: {}}; } catch (e) { e.message }",
             "js_set_Record_byName : Invalid Native Object."},
            {"var r = new demo.Record(); try { r.byName = 3; } catch (e) { e.message }",
             "js_set_Record_byName: the js value is not an object."},
            {"demo.Record.prototype.x", "threw: js_get_Record_x : Invalid native object."},
            {"demo.Record.prototype.x = 1", "threw: js_set_Record_x : Invalid native object."},
        })
        EXPECT_EQ(run(source), expected) << source;
}

TEST_F(BindgenTest, ListFieldsRetainWhatTheyHoldAndReleaseWhatTheyReplace)
{
    // Empties the pool first, so that gadgets left by earlier tests cannot go between the two
    // counts and upset the comparison.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    const int before = bindgendemo::Gadget::liveCount();
    JS::RootedValue made(_cx);
    // run() gives back text, but this test needs the Record itself, so the script ends with the
    // object and evalString returns it in a rooted value.
    ASSERT_TRUE(ScriptingCore::getInstance()->evalString(
        "var keptRecord = new demo.Record(); keptRecord.gadgets = [demo.Gadget.create()]; "
        "keptRecord.byName = {a: demo.Gadget.create()}; keptRecord",
        &made));
    auto* record = jsb_get_native<bindgendemo::Record>(made);
    ASSERT_NE(record, nullptr);
    // The record came from script and would go with the pool. This reference keeps it through the
    // clear below and is given back by the release at the end.
    record->retain();
    // Drops the references the gadgets were created with. What is still alive afterwards, one in
    // the list and one in the map, is held by the record.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(bindgendemo::Gadget::liveCount(), before + 2) << "the record holds what it was given";
    EXPECT_EQ(run("keptRecord.gadgets[0].getCount() + keptRecord.byName.a.getCount()"), "2");
    // Both containers are replaced with empty ones, and the gadgets must go at once: the pool is
    // not cleared again before the next count. The final 0 merely gives the script a simple
    // completion value.
    EXPECT_EQ(run("keptRecord.gadgets = []; keptRecord.byName = {}; 0"), "0");
    EXPECT_EQ(bindgendemo::Gadget::liveCount(), before) << "what it held before is released";
    record->release();
}

// Badge can be made from nothing or from a gadget and a caption, and describe shows both as
// caption:count. A null gadget is accepted and gives -1. A number or a Plain in its place matches
// no form, so the message speaks of a wrong count, while {} stops the trial with the bare text.
TEST_F(BindgenTest, OverloadedConstructorsTryTheirFormsInOrder)
{
    for (const auto& [source, expected] : std::vector<std::pair<const char*, const char*>>{
             {"new demo.Badge().describe()", "none:0"},
             {"var g = new demo.Gadget(); g.setCount(3); new demo.Badge(g, 'cap').describe()", "cap:3"},
             {"new demo.Badge(null, 'cap').describe()", "cap:-1"},
             {"new demo.Badge(1)", "threw: js_demo_Badge_constructor : wrong number of arguments"},
             {"new demo.Badge(5, 'cap')", "threw: js_demo_Badge_constructor : wrong number of arguments"},
             {"new demo.Badge(new demo.Plain(1), 'cap')",
              "threw: js_demo_Badge_constructor : wrong number of arguments"},
             {"new demo.Badge({}, 'cap')", "threw: Invalid Native Object"},
             {"demo.Badge.prototype._ctor = function (a, b) { this.seen = b; }; var b = new demo.Badge(null, "
              "'x'); "
              "delete demo.Badge.prototype._ctor; b.seen",
              "x"},
         })
        EXPECT_EQ(run(source), expected) << source;
}

// Runs last: it restarts the runtime. The structure conversions keep their property keys pinned in
// the runtime; the restarted one must not be handed the keys of the one before.
TEST(BindgenRestartTest, StructureConversionsWorkAfterTheRuntimeRestarts)
{
    // A plain TEST and not the fixture, whose realm would stay entered across reset() while the
    // runtime under it goes.
    ScriptingCore* core = ScriptingCore::getInstance();
    // Context and global are fetched anew on each call because the restart replaces them, and the
    // realm is left again before the lambda returns, so none is open during reset(). Object.keys
    // is part of the result so that wrong property keys show up, not just wrong numbers: {1, 5}
    // must give "x,y 2,7".
    const auto offset = [core]() -> std::string {
        JSContext* cx = core->getGlobalContext();
        JSAutoRealm realm(cx, core->getGlobalObject());
        JS::RootedValue result(cx);
        if (!core->evalString("var p = new demo.Gadget().offset({x: 1, y: 5}); Object.keys(p).join() + ' ' + "
                              "[p.x, p.y].join()",
                              &result) ||
            !result.isString())
            return "failed";
        JS::RootedString text(cx, result.toString());
        JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
        return chars ? chars.get() : "";
    };
    EXPECT_EQ(offset(), "x,y 2,7");
    // The restarted runtime has a new global object, so the demo classes are registered again
    // before start().
    core->reset();
    core->addRegisterCallback(register_all_demo);
    core->start();
    EXPECT_EQ(offset(), "x,y 2,7");
    // The second call after the restart covers keys kept by the first one, which take a different
    // path from keys made on first use.
    EXPECT_EQ(offset(), "x,y 2,7");
}

} // namespace
