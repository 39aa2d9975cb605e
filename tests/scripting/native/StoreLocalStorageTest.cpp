// sys.localStorage over the SQLite file of the writable path: the store's rules seen from
// scripts, texts that could change a statement if they were pasted into it, data kept across a
// reopening, and databases that are locked, corrupt or read-only, which fail the way the store
// fails without losing what they hold.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NetScriptSupport.h"
#include "platform/LocalStorage.h"
#include "scripting/js-bindings/manual/engine/js_bindings_system_functions.h"

namespace {

// Drives sys.localStorage from scripts and compares the results as text, while some tests also
// reach the database file directly through a second SQLite connection, stdio or chmod. Script
// globals set by run() outlive reopen(), which lets a test write, reopen and check with the same
// functions. A test that replaces the file or changes its mode closes the store first and reopens
// it afterwards.
class StoreLocalStorageTest : public netscript::NetScriptTest {
protected:
    // The doubled slash names the same file as the single one used elsewhere, since POSIX path
    // lookup treats repeated slashes as one.
    std::string databasePath() const { return writable() + "//jsb.sqlite"; }

    // Closes the store and registers the system bindings again on the same global, which opens the
    // database anew; later reads must then come from the file.
    void reopen()
    {
        engine::localStorageFree();
        JS::RootedObject globalObject(cx(), global());
        jsb_register_system(cx(), globalObject);
    }
};

TEST_F(StoreLocalStorageTest, ScriptsSeeTheStoresRules)
{
    run(R"(
        var ls = sys.localStorage;
        function error(f) { try { f(); return "no error"; } catch (e) { return e.message; } }
        var r = {};
        r.neverSet = ls.getItem("never") === null;
        ls.setItem("k", "one");
        ls.setItem("k", "two");
        r.replaced = ls.getItem("k");
        ls.setItem(1, 2.5);
        r.numberKey = ls.getItem(1) + ":" + typeof ls.getItem("1");
        r.booleanValue = error(function () { ls.setItem("b", true); });
        r.booleanStored = ls.getItem("b") === null;
        r.objectKey = error(function () { ls.setItem({}, "x"); });
        r.getNone = error(function () { ls.getItem(); });
        r.clearOne = error(function () { ls.clear(1); });
        r.setOne = error(function () { ls.setItem("k"); });
        r.removeAbsent = error(function () { ls.removeItem("absent"); });
        ls.setItem("", "");
        r.empty = JSON.stringify(ls.getItem(""));
        ls.setItem("nul", "a\u0000b");
        r.nul = ls.getItem("nul").length;
        var hostile = "x'); DELETE FROM data; --";
        ls.setItem(hostile, "\" OR 1=1 --");
        r.hostile = ls.getItem(hostile) + "|" + ls.getItem("k");
        ls.removeItem("k");
        r.removed = ls.getItem("k") === null;
        ls.clear();
        ls.clear();
        r.cleared = [ls.getItem(1), ls.getItem(""), ls.getItem(hostile)].every(function (v) { return v === null; });
    )");
    // Expected results are the text forms that value() returns. For numberKey, the number 1 and
    // the string "1" reach the same pair, and 2.5 comes back as a string, hence "2.5:string".
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"neverSet", "true"},
        {"replaced", "two"},
        {"numberKey", "2.5:string"},
        {"booleanValue", "Error processing arguments"},
        {"booleanStored", "true"},
        {"objectKey", "Error processing arguments"},
        {"getNone", "Invalid number of arguments"},
        {"clearOne", "Invalid number of arguments"},
        {"setOne", "Invalid number of arguments"},
        {"removeAbsent", "no error"},
        {"empty", "\"\""},
        {"nul", "3"},
        {"hostile", "\" OR 1=1 --|two"},
        {"removed", "true"},
        {"cleared", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(std::string("r.") + c.name), c.expected) << c.name;
}

TEST_F(StoreLocalStorageTest, AFailedCallLogsWhereAndWhy)
{
    test::LogCapture capture;
    EXPECT_EQ(value("sys.localStorage.getItem()"), "<threw: Invalid number of arguments>");
    const std::string log = capture.take();
    // The expected text stops before the line number, so edits that shift lines in the bindings do
    // not break the test.
    EXPECT_NE(log.find("jsb: ERROR: File js_bindings_system_functions: Line: "), std::string::npos) << log;
    EXPECT_NE(log.find("Function: JSB_localStorageGetItem\nInvalid number of arguments\n"), std::string::npos)
        << log;
}

// Every UTF-16 code unit survives the store, lone surrogates included (as keys, too), also
// across a reopening; a lone surrogate is not the replacement character.
TEST_F(StoreLocalStorageTest, TextsReadBackExactlyLoneSurrogatesIncluded)
{
    run(R"(
        var texts = ["plain", "", "caf\u00e9 \u4e2d\u6587", "\ud83d\ude00 pair", "\ud800", "\udfff",
                     "lone \ud83d high", "lone \ude00 low", "\ude00\ud83d reversed", "\ud83d\ud83d\ude00",
                     "\uffff\ufffd", "a\u0000\ud800b"];
        var write = function () {
            texts.forEach(function (text, i) {
                sys.localStorage.setItem("value" + i, text);
                sys.localStorage.setItem(text + "#key", "key" + i);
            });
            sys.localStorage.setItem("\ufffd", "replacement");
        };
        var check = function () {
            var wrong = [];
            texts.forEach(function (text, i) {
                if (sys.localStorage.getItem("value" + i) !== text)
                    wrong.push("value " + i);
                if (sys.localStorage.getItem(text + "#key") !== "key" + i)
                    wrong.push("key " + i);
            });
            if (sys.localStorage.getItem("\ufffd") !== "replacement")
                wrong.push("replacement character");
            return wrong.join(", ") || "exact";
        };
        write();
    )");
    EXPECT_EQ(value("check()"), "exact");
    reopen();
    EXPECT_EQ(value("check()"), "exact");
    run("sys.localStorage.removeItem('\\ud800#key');");
    // Removing one lone-surrogate key must leave the other. The && yields its right operand once
    // the first test is true, so the result is "key5", not "true".
    EXPECT_EQ(
        value("sys.localStorage.getItem('\\ud800#key') === null && sys.localStorage.getItem('\\udfff#key')"),
        "key5");
}

TEST_F(StoreLocalStorageTest, PairsOutliveAReopeningInTheSameFile)
{
    run("sys.localStorage.setItem('level', '7');");
    reopen();
    EXPECT_EQ(value("sys.localStorage.getItem('level')"), "7");
    // Looks for the file itself, so the test also fixes its name and its place in the writable
    // folder.
    struct stat info;
    EXPECT_EQ(stat((writable() + "/jsb.sqlite").c_str(), &info), 0);
}

TEST_F(StoreLocalStorageTest, ALockedDatabaseFailsQuietlyAndKeepsItsPairs)
{
    run("sys.localStorage.setItem('coins', '10');");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes its lock at once, without waiting for a first write, so both
    // the store's write and its read meet a locked database.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        test::LogCapture capture;
        // The result is kept in a global, to be checked once the log capture has ended.
        run("sys.localStorage.setItem('coins', '99'); var whileLocked = sys.localStorage.getItem('coins');");
        const std::string log = capture.take();
        EXPECT_NE(log.find("Error in localStorage.setItem()"), std::string::npos) << log;
        EXPECT_NE(log.find("Error in localStorage.getItem()"), std::string::npos) << log;
    }
    // A failed read gives null, just as an absent key does; only the log tells them apart.
    EXPECT_EQ(value("whileLocked"), "null");
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing was written through the other connection, so 10 shows that the failed 99 was neither
    // stored nor applied later. The write of 11 then shows that the store recovers without being
    // reopened.
    EXPECT_EQ(value("sys.localStorage.getItem('coins')"), "10");
    run("sys.localStorage.setItem('coins', '11');");
    EXPECT_EQ(value("sys.localStorage.getItem('coins')"), "11");
}

TEST_F(StoreLocalStorageTest, ACorruptFileIsNeitherUsedNorReplaced)
{
    // Closed first, so that the file is not overwritten beneath an open connection.
    engine::localStorageFree();
    // These bytes lack the header that starts an SQLite database, so SQLite rejects the file.
    const std::string garbage(4096, 'x');
    FILE* file = std::fopen((writable() + "/jsb.sqlite").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(garbage.data(), 1, garbage.size(), file);
    std::fclose(file);
    {
        // The capture begins before reopen() so that it also holds the initialization error.
        test::LogCapture capture;
        reopen();
        run("sys.localStorage.setItem('a', 'b'); var got = sys.localStorage.getItem('a');");
        const std::string log = capture.take();
        EXPECT_NE(log.find("Error initializing DB"), std::string::npos) << log;
        EXPECT_NE(log.find("Error in localStorage.setItem()"), std::string::npos) << log;
    }
    EXPECT_EQ(value("got"), "null");
    // Comparing the whole content shows that neither opening nor the failed write changed a byte.
    EXPECT_EQ(test::readFile(writable() + "/jsb.sqlite"), garbage);
}

TEST_F(StoreLocalStorageTest, AReadOnlyDatabaseStillReadsItsPairs)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind the superuser";
    run("sys.localStorage.setItem('name', 'ada');");
    engine::localStorageFree();
    ASSERT_EQ(chmod((writable() + "/jsb.sqlite").c_str(), 0444), 0);
    // The folder loses write permission as well, so SQLite cannot create a journal beside the
    // database.
    ASSERT_EQ(chmod(writable().c_str(), 0555), 0);
    {
        test::LogCapture capture;
        reopen();
        run("sys.localStorage.setItem('name', 'bob');");
        EXPECT_NE(capture.take().find("Error in localStorage.setItem()"), std::string::npos);
    }
    // Still "ada": the failed write changed nothing, and reading works without write access.
    EXPECT_EQ(value("sys.localStorage.getItem('name')"), "ada");
    engine::localStorageFree();
    // Deleting a file needs write permission on its folder, not on the file, so restoring the
    // folder's mode is enough for cleaning up.
    chmod(writable().c_str(), 0755);
}

} // namespace
