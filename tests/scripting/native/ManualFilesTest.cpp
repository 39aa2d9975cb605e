// The search-path and byte natives of cc.FileUtils seen on their own: the generated class may
// bind natives of the same names, so these run on a script object of their own bound to the file
// utilities singleton, and the sandbox's rules for the writable folder itself. The fixture's
// temporary folder is the writable folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptNativeFixture.h"
#include "TestSupport.h"
#include "jsb_engine_auto.h"
#include "platform/FileUtils.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/jsb_file_sandbox.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// SetUp builds a plain script object, ties it to the file utilities through a proxy and publishes
// it as the global manualFiles; TearDown undoes this. The singleton outlives each test, so its
// search paths and resolution order are saved first and put back last.
class ManualFilesTest : public ScriptRuntimeTest {
protected:
    void SetUp() override
    {
        _savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _savedOrder = engine::FileUtils::getInstance()->getSearchResolutionsOrder();
        JS::RootedObject files(cx(), JS_NewPlainObject(cx()));
        ASSERT_TRUE(files);
        // The natives find the file utilities through this proxy; called on an object without one
        // they throw "Invalid Native Object".
        _proxy = jsb_new_proxy(engine::FileUtils::getInstance(), files);
        // The number in each entry only sets the function's length property. The natives check the
        // argument count themselves.
        static const JSFunctionSpec functions[] = {
            JS_FN("setSearchPaths", js_engine_CCFileUtils_setSearchPaths, 1, 0),
            JS_FN("getSearchPaths", js_engine_CCFileUtils_getSearchPaths, 0, 0),
            JS_FN("setSearchResolutionsOrder", js_engine_CCFileUtils_setSearchResolutionsOrder, 1, 0),
            JS_FN("getSearchResolutionsOrder", js_engine_CCFileUtils_getSearchResolutionsOrder, 0, 0),
            JS_FN("getDataFromFile", js_engine_CCFileUtils_getDataFromFile, 1, 0),
            JS_FN("writeDataToFile", js_engine_CCFileUtils_writeDataToFile, 2, 0),
            JS_FS_END};
        ASSERT_TRUE(JS_DefineFunctions(cx(), files, functions));
        JS::RootedValue value(cx(), JS::ObjectValue(*files));
        // Besides giving scripts a name for it, the global property keeps the object from being
        // collected once the local root is gone.
        ASSERT_TRUE(JS_SetProperty(cx(), global(), "manualFiles", value));
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(_savedPaths);
        engine::FileUtils::getInstance()->setSearchResolutionsOrder(_savedOrder);
        // The proxy goes while the global still holds its object; only then is the object let go.
        jsb_remove_proxy(_proxy);
        // A rooted value starts as undefined, so the property stays but no longer holds the
        // object.
        JS::RootedValue undefined(cx());
        JS_SetProperty(cx(), global(), "manualFiles", undefined);
    }

    // Nothing is converted: a script that yields a number or null gives the placeholder, so
    // callers wrap such values in String().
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

TEST_F(ManualFilesTest, SearchPathsAreAListOfStringsOrNothingChanges)
{
    // Search paths a script sets lie inside what it may read: here the writable folder.
    const std::string one = tempDir() + "/one";
    const std::string two = tempDir() + "/two";
    JS::RootedValue ignored(cx());
    const std::string source = "manualFiles.setSearchPaths(['" + one + "', '" + two + "'])";
    ASSERT_TRUE(eval(source.c_str(), &ignored));
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Only the first two entries are checked, as the list may hold more after them.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], one + "/");
    EXPECT_EQ(paths[1], two + "/");
    EXPECT_EQ(
        evalString("(function () { var p = manualFiles.getSearchPaths(); return p[0] + '|' + p[1]; })()"),
        one + "/|" + two + "/");
    // A list holding anything but strings sets nothing, not the strings it holds.
    EXPECT_EQ(evalError(("manualFiles.setSearchPaths(['" + two + "', 5, '" + one + "', null])").c_str()),
              "not supported type in array");
    // The refused list names the two folders in reverse, so setting even its first string would
    // change the front entry and show here.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), paths);
}

TEST_F(ManualFilesTest, ResolutionOrderRoundTrips)
{
    // The engine adds the empty directory at the end.
    EXPECT_EQ(evalString("manualFiles.setSearchResolutionsOrder(['hd/', 'sd/']);"
                         "manualFiles.getSearchResolutionsOrder().join(',')"),
              "hd/,sd/,");
    // The bad entry comes after a good one, so 'ld/' would show up below if entries were applied
    // one at a time.
    EXPECT_EQ(evalError("manualFiles.setSearchResolutionsOrder(['ld/', 7])"), "not supported type in array");
    EXPECT_EQ(evalString("manualFiles.getSearchResolutionsOrder().join(',')"), "hd/,sd/,");
}

TEST_F(ManualFilesTest, RefusalsAreCatchableAndChangeNothing)
{
    const std::vector<std::string> before = engine::FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(evalError("manualFiles.setSearchPaths('plain')"),
              "js_engine_FileUtils_setSearchPaths : Error processing arguments");
    // An explicit undefined counts as one argument and fails on its type; the empty call after it
    // fails on the count.
    EXPECT_EQ(evalError("manualFiles.setSearchPaths(undefined)"),
              "js_engine_FileUtils_setSearchPaths : Error processing arguments");
    EXPECT_EQ(evalError("manualFiles.setSearchPaths()"), "wrong number of arguments: 0, was expecting 1");
    EXPECT_EQ(evalError("manualFiles.getSearchPaths(1)"), "wrong number of arguments: 1, was expecting 0");
    EXPECT_EQ(evalError("manualFiles.getSearchResolutionsOrder.call({})"), "Invalid Native Object");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), before);
}

TEST_F(ManualFilesTest, LinksLeavingTheWritableFolderAreRefused)
{
    test::TempDir outside;
    const std::string secret = outside.write("secret.txt", "outside");
    const std::string writable = tempDir() + "/";
    // The cases rely on the writable folder being exactly this one; with another, the links below
    // would prove nothing.
    ASSERT_EQ(engine::FileUtils::getInstance()->getWritablePath(), writable);
    ASSERT_EQ(::mkdir((writable + "real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), (writable + "out").c_str()), 0);
    ASSERT_EQ(::symlink(secret.c_str(), (writable + "secret").c_str()), 0);
    // The target does not exist, so a write that followed this link would create it outside.
    ASSERT_EQ(::symlink(outside.file("made.txt").c_str(), (writable + "dangling").c_str()), 0);
    // This link resolves to a folder inside the writable one, so it shows that links are judged by
    // where they lead.
    ASSERT_EQ(::symlink((writable + "real").c_str(), (writable + "inner").c_str()), 0);

    struct Case {
        const char* what;
        std::string source;
        std::string result;
        int refusals;
    };
    // Opens the quoted script string; each case appends the rest of the name and the closing
    // quote.
    const std::string w = "'" + writable;
    // The order matters at the end: the last case reads back the 7 that the one before it wrote.
    // For the refused search path, the expected result is the front entry from before the loop, so
    // the list must be unchanged.
    const Case cases[] = {
        {"a folder link out", "String(manualFiles.writeDataToFile(new Uint8Array([1]), " + w + "out/x.bin'))",
         "false", 1},
        {"a file link out", "String(manualFiles.writeDataToFile(new Uint8Array([1]), " + w + "secret'))",
         "false", 1},
        {"a dangling link", "String(manualFiles.writeDataToFile(new Uint8Array([1]), " + w + "dangling'))",
         "false", 1},
        {"a read through a file link", "String(manualFiles.getDataFromFile(" + w + "secret'))", "null", 1},
        {"a read through a folder link", "String(manualFiles.getDataFromFile(" + w + "out/secret.txt'))",
         "null", 1},
        {"a search path through a folder link",
         "manualFiles.setSearchPaths([" + w + "out/']); String(manualFiles.getSearchPaths()[0])",
         engine::FileUtils::getInstance()->getSearchPaths().front(), 1},
        {"a link that stays inside",
         "String(manualFiles.writeDataToFile(new Uint8Array([7]), " + w + "inner/x.bin'))", "true", 0},
        {"a read through it", "String(manualFiles.getDataFromFile(" + w + "inner/x.bin')[0])", "7", 0},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(evalString(c.source.c_str()), c.result) << c.what;
        const std::string lines = log.take();
        int count = 0;
        // Counts the refusals in the log; searching on from one past the last match keeps it from
        // being found twice.
        for (size_t at = lines.find("from a script refused"); at != std::string::npos;
             at = lines.find("from a script refused", at + 1))
            ++count;
        EXPECT_EQ(count, c.refusals) << c.what << ": " << lines;
    }
    // The return values alone do not prove that nothing was written, so the outside folder is
    // looked at directly.
    EXPECT_EQ(test::readFile(secret), "outside");
    EXPECT_NE(::access(outside.file("made.txt").c_str(), F_OK), 0)
        << "nothing written through the dangling link";
    EXPECT_NE(::access(outside.file("x.bin").c_str(), F_OK), 0);
}

// A writable folder not made yet (the engine may name one): a name under it may be written only
// where what exists of it lies in the game's data folder, so a link on the way that leads out
// makes it outside.
TEST_F(ManualFilesTest, AWritableFolderNotMadeYetTakesOnlyNamesInsideTheDataFolder)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    test::TempDir outside;
    const std::string data = tempDir() + "/";
    ASSERT_EQ(files->getWritablePath(), data);
    ASSERT_EQ(::symlink(outside.path().c_str(), (data + "away").c_str()), 0);
    // Neither folder exists yet. For "fresh/saves/" the part that exists is the data folder
    // itself; for "away/saves/" it is the link, which leads outside.
    const struct {
        const char* folder;
        bool may;
    } cases[] = {{"fresh/saves/", true}, {"away/saves/", false}};
    for (const auto& c : cases) {
        files->setWritablePath(data + c.folder);
        test::LogCapture log;
        EXPECT_EQ(ScriptFileSandbox::mayWrite(files, data + c.folder + "x.bin", "test"), c.may) << c.folder;
    }
    // Put back before the link is removed, so that later code does not see a writable path that
    // leads through it.
    files->setWritablePath(data);
    ::unlink((data + "away").c_str());
}

// A relative name never moves the writable folder, even one that lies in the game's data folder
// seen from where the program runs.
TEST_F(ManualFilesTest, TheWritableFolderMovesOnlyToAnAbsoluteName)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string data = tempDir() + "/";
    ASSERT_EQ(files->getWritablePath(), data);
    // With a null buffer getcwd allocates the result, which is freed at the end.
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    // From here "saves/" and the absolute name below mean the same folder, so only the way it is
    // written can decide the answer.
    ASSERT_EQ(::chdir(data.c_str()), 0);
    test::LogCapture log;
    EXPECT_FALSE(ScriptFileSandbox::mayMoveWritablePath(files, "saves/"));
    EXPECT_TRUE(ScriptFileSandbox::mayMoveWritablePath(files, data + "saves/"));
    // The working directory belongs to the whole process, so it must be restored for later tests.
    // The checks above do not end the test on failure, so this line is still reached.
    EXPECT_EQ(::chdir(cwd), 0);
    std::free(cwd);
}

} // namespace
