// The studio records that travel as plain objects: a timeline's named frame range both ways, with
// the shapes a script may hand over instead.
#include <string>

#include "ScriptNativeFixture.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/studio/jsb_studio_conversions.h"

namespace {

using scriptnative::ScriptRuntimeTest;
using studio::timeline::AnimationInfo;

class StudioConversionsTest : public ScriptRuntimeTest {};

// A script expression, whether its conversion succeeds, and the record afterwards.
struct InfoCase {
    const char* source;
    bool ok;
    AnimationInfo expected; // also what an untouched record keeps
};

TEST_F(StudioConversionsTest, AnimationInfoFromScriptObjects)
{
    const AnimationInfo untouched("before", -1, -2);
    // Indices may be numeric text and lose their fraction towards zero: '3' gives 3, 7.9 gives 7,
    // -2.5 gives -2. 1e12 is held at the largest int. A number is accepted as a name, a boolean is
    // not.
    const InfoCase cases[] = {
        {"({name: 'idle', startIndex: '3', endIndex: 7.9})", true, AnimationInfo("idle", 3, 7)},
        {"({name: 12, startIndex: -2.5, endIndex: 1e12})", true, AnimationInfo("12", -2, 2147483647)},
        {"({name: 'idle', endIndex: 7})", false, untouched},
        {"({name: true, startIndex: 0, endIndex: 1})", false, untouched},
        {"({startIndex: 0, endIndex: 1})", false, untouched},
        {"({name: 'idle', startIndex: 0, endIndex: 'x'})", false, untouched},
        {"({name: 'idle', startIndex: {valueOf() { throw 1; }}, endIndex: 1})", false, untouched},
        {"({get name() { throw 1; }, startIndex: 0, endIndex: 1})", false, untouched},
        {"'idle'", false, untouched},
        {"null", false, untouched},
    };
    for (const InfoCase& c : cases) {
        JS::RootedValue value(cx());
        ASSERT_TRUE(eval(c.source, &value)) << c.source;
        // A fresh copy for each case, so that a failed conversion is compared with known values.
        AnimationInfo info = untouched;
        EXPECT_EQ(jsval_to_animationInfo(cx(), value, &info), c.ok) << c.source;
        // Throwing getters and valueOf can leave an exception pending, which would disturb the
        // next case.
        takeException();
        // Checked after failures as well: a refused object must not leave a half filled record,
        // even when its name was readable.
        EXPECT_EQ(info.name, c.expected.name) << c.source;
        EXPECT_EQ(info.startIndex, c.expected.startIndex) << c.source;
        EXPECT_EQ(info.endIndex, c.expected.endIndex) << c.source;
    }
}

TEST_F(StudioConversionsTest, AnimationInfoBecomesAPlainObjectWithFieldsInOrder)
{
    JS::RootedValue value(cx(), animationInfo_to_jsval(cx(), AnimationInfo("run", 4, 9)));
    ASSERT_TRUE(value.isObject());
    ASSERT_TRUE(JS_SetProperty(cx(), global(), "info", value));
    JS::RootedValue text(cx());
    // The object is turned into text before the delete is tried. The delete gives false because
    // the fields are permanent; in sloppy code that is a result and not an exception.
    ASSERT_TRUE(
        eval("JSON.stringify(info) + ' ' + (Object.getPrototypeOf(info) === Object.prototype) + ' ' + "
             "(delete info.name)",
             &text));
    std::string shown;
    ASSERT_TRUE(jsval_to_std_string(cx(), text, &shown));
    EXPECT_EQ(shown, "{\"name\":\"run\",\"startIndex\":4,\"endIndex\":9} true false");
}

} // namespace
