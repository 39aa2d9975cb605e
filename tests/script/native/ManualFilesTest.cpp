// The search-path natives of cc.FileUtils seen on their own: the generated class may bind
// natives of the same names, so these run on a script object of their own bound to the file
// utilities singleton.
#include <string>
#include <vector>

#include "ScriptNativeFixture.h"
#include "jsb_engine_auto.h"
#include "platform/FileUtils.h"
#include "scripting/js-bindings/manual/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// Puts script arrays through the search-path and resolution-order natives and checks both what the
// file utilities singleton then holds and what script reads back. SetUp saves the singleton's two
// lists and publishes the bound object as the global manualFiles, which every script snippet here
// goes through. TearDown writes the lists back, because the singleton outlives a single test and
// would carry the changed paths into the next one.
class ManualFilesTest : public ScriptRuntimeTest {
protected:
    void SetUp() override
    {
        _savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _savedOrder = engine::FileUtils::getInstance()->getSearchResolutionsOrder();
        JS::RootedObject files(cx(), JS_NewPlainObject(cx()));
        ASSERT_TRUE(files);
        // Ties the script object to the singleton. Without this link a native has no object to
        // work on and throws, as the call on {} in the last test shows.
        _proxy = jsb_new_proxy(engine::FileUtils::getInstance(), files);
        static const JSFunctionSpec functions[] = {
            JS_FN("setSearchPaths", js_engine_CCFileUtils_setSearchPaths, 1, 0),
            JS_FN("getSearchPaths", js_engine_CCFileUtils_getSearchPaths, 0, 0),
            JS_FN("setSearchResolutionsOrder", js_engine_CCFileUtils_setSearchResolutionsOrder, 1, 0),
            JS_FN("getSearchResolutionsOrder", js_engine_CCFileUtils_getSearchResolutionsOrder, 0, 0),
            JS_FS_END};
        ASSERT_TRUE(JS_DefineFunctions(cx(), files, functions));
        JS::RootedValue value(cx(), JS::ObjectValue(*files));
        // The global property also keeps the object reachable once the local root ends with SetUp.
        ASSERT_TRUE(JS_SetProperty(cx(), global(), "manualFiles", value));
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::FileUtils::getInstance()->setSearchResolutionsOrder(_savedOrder);
        jsb_remove_proxy(_proxy);
        JS::RootedValue undefined(cx());
        JS_SetProperty(cx(), global(), "manualFiles", undefined);
    }

    // Returns a marker text when the script fails or yields a non-string, so a comparison fails
    // with a readable value.
    std::string evalString(const char* source)
    {
        JS::RootedValue out(cx());
        if (!eval(source, &out) || !out.isString())
            return "<not a string>";
        JS::UniqueChars text = JS_EncodeStringToUTF8(cx(), JS::RootedString(cx(), out.toString()));
        return text ? text.get() : "";
    }

private:
    std::vector<std::string> _savedPaths;
    std::vector<std::string> _savedOrder;
    js_proxy_t* _proxy = nullptr;
};

TEST_F(ManualFilesTest, SearchPathsKeepTheStringsAndSkipTheRest)
{
    JS::RootedValue ignored(cx());
    // 5 and null are dropped without leaving gaps, so '/tmp/two' moves from index 2 to 1; each
    // kept path gains a closing slash.
    ASSERT_TRUE(eval("manualFiles.setSearchPaths(['/tmp/one', 5, '/tmp/two', null])", &ignored));
    const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Stops the test before the indexing below if entries are lacking; more than two are allowed.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/tmp/one/");
    EXPECT_EQ(paths[1], "/tmp/two/");
    for (const std::string& path : paths)
        EXPECT_EQ(path.find('5'), std::string::npos) << path;
    EXPECT_EQ(
        evalString("(function () { var p = manualFiles.getSearchPaths(); return p[0] + '|' + p[1]; })()"),
        "/tmp/one/|/tmp/two/");
}

// 7 is skipped, and joining 'hd/', 'sd/' and the added empty entry gives the trailing comma.
TEST_F(ManualFilesTest, ResolutionOrderRoundTrips)
{
    // The engine adds the empty directory at the end.
    EXPECT_EQ(evalString("manualFiles.setSearchResolutionsOrder(['hd/', 7, 'sd/']);"
                         "manualFiles.getSearchResolutionsOrder().join(',')"),
              "hd/,sd/,");
}

TEST_F(ManualFilesTest, RefusalsAreCatchableAndChangeNothing)
{
    // A copy, so the final comparison has the earlier contents even if the singleton's list
    // changes.
    const std::vector<std::string> before = engine::FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(evalError("manualFiles.setSearchPaths('plain')"), "Object must be an array");
    // undefined already fails the conversion to an object, while 'plain' gets past it and fails
    // the array check.
    EXPECT_EQ(evalError("manualFiles.setSearchPaths(undefined)"), "Error converting value to object");
    EXPECT_EQ(evalError("manualFiles.setSearchPaths()"), "wrong number of arguments: 0, was expecting 1");
    EXPECT_EQ(evalError("manualFiles.getSearchPaths(1)"), "wrong number of arguments: 1, was expecting 0");
    EXPECT_EQ(evalError("manualFiles.getSearchResolutionsOrder.call({})"), "Invalid Native Object");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), before);
}

} // namespace
