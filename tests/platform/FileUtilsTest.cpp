// File utilities on real folder trees: resolution order and its cache, the lookup dictionary and
// names from data kept under their root, reading, writing, folders, the writable path and the game
// folder as the bundle.
//
// Sections: [Fixture] [Search paths and lookups] [Names from data] [Reading] [Writing and folders]
// [The writable folder] [Names, instances and the game folder]
#include "platform/FileUtils.h"
#include "platform/linux/FileUtilsLinux.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using engine::FileUtils;
using engine::FileUtilsLinux;
using engine::Value;
using engine::ValueMap;
using test::ScopedEnv;

namespace fs = std::filesystem;

namespace {

// ---- [Fixture] ----------------------------------------------------------------------------------

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An instance left by an earlier test would bring its search paths and cached answers
        // along.
        FileUtils::destroyInstance();
        // The cast is unchecked: it relies on getInstance() making the Linux class on this
        // platform.
        _files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        fs::create_directories(_dir.file("res"));
        _files->setResourceRoot(_dir.file("res"));
    }
    void TearDown() override
    {
        FileUtils::destroyInstance();
        // The game is static and outlives the instance, so destroying the instance alone would
        // leave it set for the next test.
        FileUtilsLinux::setGame("", "");
    }

    std::string res(const std::string& relative) const { return _dir.file("res/" + relative); }
    // Writes below the resource root. The tests pass names such as p1/hd/x.png without making the
    // folders first, so they rely on TempDir making them.
    void touch(const std::string& relative, const std::string& content = "x") const
    {
        _dir.write("res/" + relative, content);
    }
    static std::string fixture(const std::string& name)
    {
        return test::fixturesDir() + "/platform/plist/" + name;
    }

    test::TempDir _dir;
    // Not owned. Any call that replaces or destroys the singleton leaves this pointer stale, and a
    // test that goes on using it must fetch it again.
    FileUtilsLinux* _files = nullptr;
};

// stat() follows links, so a link to a folder counts as a folder. A path that does not exist gives
// false.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// ---- [Search paths and lookups] -----------------------------------------------------------------

TEST_F(FileUtilsTest, SearchPathsAreTriedOutermostAndResolutionsInnermost)
{
    _files->setSearchPaths({"p1", "p2"});
    _files->setSearchResolutionsOrder({"hd"});
    struct Case {
        std::vector<std::string> existing;
        const char* winner;
    };
    // Each case but the last drops the winner of the one before, so the winners come out in the
    // order of the search. The second case fixes the nesting: p1/x.png beats p2/hd/x.png, so all
    // resolutions of one path are tried before the next path. The last file lies in a folder that
    // is not searched.
    const Case cases[] = {
        {{"p1/hd/x.png", "p1/x.png", "p2/hd/x.png", "p2/x.png", "x.png"}, "p1/hd/x.png"},
        {{"p1/x.png", "p2/hd/x.png", "p2/x.png"}, "p1/x.png"},
        {{"p2/hd/x.png", "p2/x.png", "x.png"}, "p2/hd/x.png"},
        {{"p2/x.png", "x.png"}, "p2/x.png"},
        {{"hd/x.png", "x.png"}, "hd/x.png"}, // the resource root itself is the last search path
        {{"p3/x.png"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        fs::remove_all(res(""));
        for (const std::string& file : c.existing)
            touch(file);
        // x.png is asked for in each round, so an answer kept from the round before would hide the
        // new tree.
        _files->purgeCachedEntries();
        // An empty winner stands for a file that is not found, for which the lookup gives an empty
        // string and not the resource root.
        EXPECT_EQ(*c.winner ? res(c.winner) : "", _files->fullPathForFilename("x.png"));
    }

    // The resolution folder goes between the name's own folders and its file name.
    touch("p2/ui/hd/button.png");
    // Put together as p2/ + ui/ + hd/ + button.png.
    EXPECT_EQ(res("p2/ui/hd/button.png"), _files->fullPathForFilename("ui/button.png"));
    EXPECT_TRUE(_files->isFileExist("ui/button.png"));
    EXPECT_FALSE(_files->isFileExist("ui/missing.png"));

    fs::create_directories(res("p2/levels/hd"));
    // The folder lies below p2 and not directly in the resource root, so folders are looked up
    // through the search paths too.
    EXPECT_TRUE(_files->isDirectoryExist("levels/"));
    EXPECT_FALSE(_files->isDirectoryExist("nothing/"));
}

TEST_F(FileUtilsTest, SearchConfigurationIsNormalised)
{
    using List = std::vector<std::string>;
    // The default root is put before relative search paths and is itself the entry that must not
    // be missing from the list.
    _files->setDefaultResourceRootPath("r/");
    _files->setSearchPaths({"x", "/abs/y"});
    // x gets the root in front and a slash behind, the absolute path gets just the slash, and the
    // root is added at the end because the list did not name it.
    EXPECT_EQ((List{"r/x/", "/abs/y/", "r/"}), _files->getSearchPaths());
    _files->setSearchPaths({});
    EXPECT_EQ((List{"r/"}), _files->getSearchPaths());
    _files->setSearchPaths({"", "z/"});
    // An empty entry becomes the root itself. As the root is then in the list, it keeps its first
    // place and is not added a second time.
    EXPECT_EQ((List{"r/", "r/z/"}), _files->getSearchPaths());
    _files->addSearchPath("front", true);
    _files->addSearchPath("/back");
    // With true the path goes to the front, otherwise to the very end, behind the root. The same
    // slash and prefix rules apply as for a whole list.
    EXPECT_EQ((List{"r/front/", "r/", "r/z/", "/back/"}), _files->getSearchPaths());

    _files->setSearchResolutionsOrder({"hd"});
    // The empty resolution, which means no extra folder, is appended when the list lacks it. In
    // the next list it is given, and so stays where the caller put it.
    EXPECT_EQ((List{"hd/", ""}), _files->getSearchResolutionsOrder());
    _files->setSearchResolutionsOrder({"", "hd"});
    EXPECT_EQ((List{"", "hd/"}), _files->getSearchResolutionsOrder());
    _files->addSearchResolutionsOrder("sd", true);
    EXPECT_EQ((List{"sd/", "", "hd/"}), _files->getSearchResolutionsOrder());
}

TEST_F(FileUtilsTest, AnswersAreCachedUntilPurgedOrReconfigured)
{
    _files->setSearchPaths({"p2"});
    touch("p2/x.png");
    touch("p1/x.png");
    EXPECT_EQ(res("p2/x.png"), _files->fullPathForFilename("x.png"));

    _files->addSearchPath("p1", true);
    // Adding a path does not drop cached answers: p1 is now first and holds the file, but the old
    // answer stands until the purge below.
    EXPECT_EQ(res("p2/x.png"), _files->fullPathForFilename("x.png"));
    _files->purgeCachedEntries();
    EXPECT_EQ(res("p1/x.png"), _files->fullPathForFilename("x.png"));
    // Unlike addSearchPath, setting the whole list forgets the cached answers, so p2 wins again
    // without a purge.
    _files->setSearchPaths({"p2", "p1"});
    EXPECT_EQ(res("p2/x.png"), _files->fullPathForFilename("x.png"));
    // A new resource root forgets them too. The file is still in the old root, so a kept answer
    // would show as a path here.
    _files->setResourceRoot(_dir.file("elsewhere"));
    EXPECT_EQ("", _files->fullPathForFilename("x.png"));
    _files->setResourceRoot(_dir.file("res"));

    // A miss is not remembered: the file is found once it appears.
    EXPECT_EQ("", _files->fullPathForFilename("late.png"));
    touch("p1/late.png");
    EXPECT_EQ(res("p1/late.png"), _files->fullPathForFilename("late.png"));

    // An absolute name comes back as it is, whether or not the file exists, so a non-empty answer
    // is no proof that there is a file.
    EXPECT_EQ("/no/such/x.png", _files->fullPathForFilename("/no/such/x.png"));
    EXPECT_EQ("", _files->fullPathForFilename(""));
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesAndFailedLoadsKeepIt)
{
    fs::copy_file(fixture("lookup.plist"), res("lookup.plist"));
    touch("b.png");
    touch("ui/new.png");
    _files->loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(res("b.png"), _files->fullPathForFilename("a.png"));
    EXPECT_EQ(res("ui/new.png"), _files->fullPathForFilename("ui/old.png"));
    // The renamed file is put into the folder part of the second name. Nothing is looked up on
    // disk, as dir does not exist here.
    EXPECT_EQ("dir/b.png", _files->fullPathFromRelativeFile("a.png", "dir/c.plist"));
    // A second name without a folder part adds nothing, and a name the dictionary lacks passes
    // through unchanged.
    EXPECT_EQ("other.png", _files->fullPathFromRelativeFile("other.png", "c.plist"));

    std::string lookup = test::readFile(fixture("lookup.plist"));
    // Half of a plist is no well-formed document, so this load fails while parsing.
    touch("cut.plist", lookup.substr(0, lookup.size() / 2));
    // This one parses, but its filenames entry is a string where a dictionary is needed.
    touch("nonames.plist", "<plist><dict><key>metadata</key><dict><key>version</key><integer>1</integer>"
                           "</dict><key>filenames</key><string>a.png</string></dict></plist>");
    for (const char* name : {"lookup_v2.plist", "lookup_escape.plist", "lookup_absolute.plist"})
        fs::copy_file(fixture(name), res(name));
    struct Case {
        const char* file;
        int logLines;
    };
    // The first two are turned down without a log line, the other four with one line each. None of
    // them may empty or replace the dictionary that is loaded.
    const Case cases[] = {
        {"lookup_v2.plist", 0},     {"missing.plist", 0},         {"cut.plist", 1},
        {"lookup_escape.plist", 1}, {"lookup_absolute.plist", 1}, {"nonames.plist", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::LogCapture log;
        _files->loadFilenameLookupDictionaryFromFile(c.file);
        EXPECT_EQ(c.logLines, log.lineCount());
        // The rename loaded at the start must still hold after each failed load.
        EXPECT_EQ(res("b.png"), _files->fullPathForFilename("a.png"));
    }
}

TEST_F(FileUtilsTest, LookupNamesCannotLeaveTheirSearchPathThroughLinks)
{
    // Beside the resource folder, not in it. The link made next is what makes the file reachable
    // by a name that looks as if it lay inside.
    _dir.write("outside/secret.png", "secret");
    fs::create_symlink(_dir.file("outside"), res("link"));
    fs::create_directories(res("sub"));
    touch("sub/c.png");
    fs::create_symlink(res("sub"), res("inner"));

    // Three ways out of the plain folder: through a link that leaves the root, through a link that
    // stays in it, and through dots. The names to be renamed do not exist as files, so an answer
    // can come from the dictionary alone.
    _files->setFilenameLookupDictionary(ValueMap{{"a.png", Value("link/secret.png")},
                                                 {"c.png", Value("inner/c.png")},
                                                 {"d.png", Value("../outside/secret.png")}});
    test::LogCapture log;
    EXPECT_EQ("", _files->fullPathForFilename("a.png"));
    EXPECT_EQ("", _files->fullPathForFilename("d.png"));
    // One line for each of the two refused names.
    EXPECT_EQ(2, log.lineCount());
    // A link that stays inside the resource folder is fine, and so is any name the program
    // itself asks for.
    EXPECT_EQ(res("inner/c.png"), _files->fullPathForFilename("c.png"));
    // The same target that was refused for a.png above. What differs is that the caller names it,
    // not the dictionary.
    EXPECT_EQ(res("link/secret.png"), _files->fullPathForFilename("link/secret.png"));
}

// ---- [Names from data] --------------------------------------------------------------------------

TEST_F(FileUtilsTest, NamesFromDataResolveOnlyUnderTheirRoot)
{
    std::string root = _dir.file("root");
    _dir.write("root/a/b.png", "b");
    _dir.write("outside/x.png", "x");
    fs::create_symlink(_dir.file("outside"), _dir.file("root/out"));
    fs::create_symlink(_dir.file("root/a"), _dir.file("root/in"));
    // The link's target does not exist and would lie outside the root, so writing through the link
    // would create a file there.
    fs::create_symlink(_dir.file("nowhere/y.png"), _dir.file("root/dangling.png"));
    struct Case {
        std::string name;
        std::string expected; // relative to root, or "" for a refusal
    };
    // Dots are judged by where the whole name ends up: a/../a/b.png stays inside, while
    // a/../../outside/x.png does not. out/new.png is refused although no such file exists, because
    // the link in its folder part already leads out. The last name is given with its length, 10,
    // so that the zero byte and what follows it are part of the string.
    const Case cases[] = {
        {"a/b.png", "a/b.png"},
        {"./a//b.png", "a/b.png"},
        {"a/../a/b.png", "a/b.png"},
        {"new/file.png", "new/file.png"}, // need not exist yet (a file about to be written)
        {"in/b.png", "in/b.png"},
        {"../x.png", ""},
        {"a/../../outside/x.png", ""},
        {"/etc/hostname", ""},
        {"out/x.png", ""},
        {"out/new.png", ""},
        {"dangling.png", ""},
        {"", ""},
        {"..", ""},
        {std::string("a/b.png\0/x", 10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        std::string got = _files->resolvePathUnderRoot(root, c.name, &why);
        // A refusal is an empty result together with a reason, so a caller can report why the name
        // was not taken.
        if (c.expected.empty()) {
            EXPECT_EQ("", got);
            EXPECT_FALSE(why.empty());
        } else {
            // Dots and doubled slashes are folded away, but links are not replaced by their
            // targets: in/b.png stays in/b.png.
            EXPECT_EQ(root + "/" + c.expected, got);
        }
    }
    // With a root that does not exist even a plain name is refused.
    EXPECT_EQ("", _files->resolvePathUnderRoot(_dir.file("missing-root"), "a.png"));
}

TEST_F(FileUtilsTest, NamesFromDataMayGoAnywhereUnderAResourceRoot)
{
    // Roots: the resource folder (the default search path), a second search path, and the folder
    // of the file that names the file. "loose" is none of them.
    touch("tiles.png");
    touch("maps/a.tmx");
    _dir.write("extra/sub/b.tsx", "b");
    _dir.write("loose/deep/c.fnt", "c");
    _dir.write("outside/x.png", "x");
    fs::create_symlink(_dir.file("outside"), res("out"));
    // This absolute folder lies outside the resource folder and becomes a root of its own by being
    // a search path.
    _files->addSearchPath(_dir.file("extra"));
    const std::string maps = res("maps");
    const std::string sub = _dir.file("extra/sub");
    const std::string deep = _dir.file("loose/deep");
    struct Case {
        std::string folder;
        std::string name;
        std::string expected; // "" for a refusal
    };
    // A name may leave its own folder as long as it ends up under one of the roots: ../b.png from
    // extra/sub gives extra/b.png, as extra is a search path. From loose/deep the same step leads
    // to loose, which is no root, so it is refused.
    const Case cases[] = {
        {maps, "../tiles.png", res("tiles.png")},
        {maps + "/", "./x/../../tiles.png", res("tiles.png")},
        {maps, "../new/later.png", res("new/later.png")}, // need not exist yet
        {sub, "../b.png", _dir.file("extra/b.png")},
        {deep, "page.png", deep + "/page.png"},
        {deep, "../page.png", ""},
        {maps, "../../outside/x.png", ""},
        {maps, "../out/x.png", ""},
        {maps, "/etc/hostname", ""},
        {maps, "..", ""},
        {maps, "", ""},
        {maps, std::string("a.png\0/x", 7), ""},
        // A folder given as a name under the search paths stays one.
        {"maps", "../tiles.png", "tiles.png"},
        {"maps/", "x/./y.png", "maps/x/y.png"},
        {"", "a//b.png", "a/b.png"},
        {"maps", "../../tiles.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " + " + c.name);
        std::string why;
        EXPECT_EQ(_files->resolveNameFromData(c.folder, c.name, &why), c.expected);
        // The reason is filled in exactly when the name is refused.
        EXPECT_EQ(why.empty(), !c.expected.empty()) << why;
    }
}

// ---- [Reading] ----------------------------------------------------------------------------------

TEST_F(FileUtilsTest, ReadsFilesAsBytesAndText)
{
    touch("abc.bin", std::string("ab\0cd", 5));
    touch("empty.txt", "");
    fs::create_directories(res("folder"));

    // The text ends at the first zero byte, while the same file read as data below has all five
    // bytes.
    EXPECT_EQ("ab", _files->getStringFromFile("abc.bin"));
    engine::Data data = _files->getDataFromFile("abc.bin");
    ASSERT_EQ(5, data.getSize());
    EXPECT_EQ(0, std::memcmp(data.getBytes(), "ab\0cd", 5));
    // An empty file, a folder, a missing file and an empty name all give the same null data, so a
    // caller cannot tell from the result which it was.
    for (const char* name : {"empty.txt", "folder", "missing.bin", ""}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(_files->getDataFromFile(name).isNull());
        EXPECT_EQ("", _files->getStringFromFile(name));
    }

    // A value that no read would give, so the checks below show that the size is written.
    int size = -5;
    unsigned char* raw = _files->getFileBytes("abc.bin", "rb", &size);
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ(5, size);
    // The buffer belongs to the caller and is given back with free(), not delete.
    std::free(raw);
    EXPECT_EQ(nullptr, _files->getFileBytes("missing.bin", "rb", &size));
    // A failed read sets the size to 0 and does not leave the 5 of the read before.
    EXPECT_EQ(0, size);

    EXPECT_EQ(5, _files->getFileSize("abc.bin"));
    // A relative name that is not found gives 0, whereas the missing absolute path below gives -1.
    // Callers that test for failure have to expect both.
    EXPECT_EQ(0, _files->getFileSize("missing.png"));
    EXPECT_EQ(-1, _files->getFileSize("/no/such/file"));
}

TEST_F(FileUtilsTest, ReadsEntriesOfZipArchives)
{
    std::string zip = fixture("resources.zip");
    int size = -1;
    unsigned char* sheet = _files->getFileBytesFromZip(zip, "sheets/sheet.plist", &size);
    ASSERT_NE(nullptr, sheet);
    // The map is built from the unpacked bytes and does not need them afterwards, so the buffer
    // can be freed before the map is read.
    ValueMap map = _files->getValueMapFromData(reinterpret_cast<const char*>(sheet), size);
    std::free(sheet);
    EXPECT_EQ(3u, map["frames"].asValueMap().size());

    unsigned char* note = _files->getFileBytesFromZip(zip, "readme.txt", &size);
    ASSERT_NE(nullptr, note);
    // Built with the reported size, so the check does not depend on a zero byte behind the text.
    EXPECT_EQ("packed text\n", std::string(reinterpret_cast<char*>(note), static_cast<size_t>(size)));
    std::free(note);

    touch("notzip.zip", "plain text");
    // A missing entry, a name in the wrong case, an empty archive name and a file that is no
    // archive all end alike: no buffer, and the size set from 9 to 0.
    for (auto [archive, entry] : {std::pair<std::string, std::string>{zip, "missing"},
                                  {zip, "README.TXT"}, // names are case-sensitive
                                  {"", "readme.txt"},
                                  {res("notzip.zip"), "readme.txt"}}) {
        SCOPED_TRACE(archive + " " + entry);
        size = 9;
        EXPECT_EQ(nullptr, _files->getFileBytesFromZip(archive, entry, &size));
        EXPECT_EQ(0, size);
    }
}

// ---- [Writing and folders] ----------------------------------------------------------------------

TEST_F(FileUtilsTest, WritesFilesAndReportsFailedWrites)
{
    std::string path = _dir.file("out.txt");
    EXPECT_TRUE(_files->writeStringToFile("hello", path));
    EXPECT_EQ("hello", test::readFile(path));
    engine::Data data;
    // The data starts with a zero byte, so a writer that took it for text would write an empty
    // file.
    data.copy(reinterpret_cast<const unsigned char*>("\x00\x01\x02"), 3);
    EXPECT_TRUE(_files->writeDataToFile(data, path));
    EXPECT_EQ(std::string("\x00\x01\x02", 3), test::readFile(path));

    // Writing does not create the missing folder.
    EXPECT_FALSE(_files->writeStringToFile("x", _dir.file("missing/out.txt")));
    // A special file is written in place, never replaced: the full-disk device stays a device and
    // the failed write is reported.
    if (fs::exists("/dev/full")) {
        // Writes to this device fail for want of space, which gives a failed write without filling
        // a disk.
        EXPECT_FALSE(_files->writeStringToFile(std::string(100000, 'x'), "/dev/full"));
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }

    // Writes replace the file a link names and keep the link; no temporary file is left behind.
    fs::create_symlink(path, _dir.file("link.txt"));
    // Replacing by rename at the link's own name would turn the link into a plain file and leave
    // the target with its old text, so the link has to be followed first.
    EXPECT_TRUE(_files->writeStringToFile("through the link", _dir.file("link.txt")));
    EXPECT_TRUE(fs::is_symlink(_dir.file("link.txt")));
    EXPECT_EQ("through the link", test::readFile(path));
    fs::remove(_dir.file("link.txt"));
    for (const auto& entry : fs::directory_iterator(_dir.path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();

    // A file written piece by piece appears only when committed; a writer given up leaves the old
    // file and nothing beside it.
    {
        // The block ends without a commit, so the destructor has to discard what was written.
        engine::AtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.isOpen());
        // The write itself succeeds, as the bytes go to a temporary file and not to the path.
        EXPECT_TRUE(abandoned.write("half", 4));
    }
    EXPECT_EQ("through the link", test::readFile(path));
    EXPECT_EQ("", test::replacedWhole(path, [&] {
                  engine::AtomicFileWriter writer(path);
                  // The lengths leave out the closing zero byte, and the two pieces join to the 14
                  // characters of "piece by piece".
                  EXPECT_TRUE(writer.write("piece ", 6) && writer.write("by piece", 8));
                  // Before the commit a reader still finds the old content whole.
                  EXPECT_EQ("through the link", test::readFile(path));
                  EXPECT_TRUE(writer.commit()) << writer.error();
              }));
    EXPECT_EQ("piece by piece", test::readFile(path));
    // The folder is missing, so no temporary file can be made. The later calls just return false,
    // and the error still names the cause.
    engine::AtomicFileWriter nowhere(_dir.file("missing/out.txt"));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());
    EXPECT_NE(std::string::npos, nowhere.error().find("temporary")) << nowhere.error();
    for (const auto& entry : fs::directory_iterator(_dir.path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();

    // This form takes a folder and two names in it, while the one below takes two full paths. That
    // one fails because out.txt has just been renamed away.
    EXPECT_TRUE(_files->renameFile(_dir.path() + "/", "out.txt", "renamed.txt"));
    EXPECT_TRUE(fs::exists(_dir.file("renamed.txt")));
    EXPECT_FALSE(_files->renameFile(_dir.file("out.txt"), _dir.file("again.txt")));
    EXPECT_TRUE(_files->removeFile(_dir.file("renamed.txt")));
    // Removing a file that is already gone is reported as a failure.
    EXPECT_FALSE(_files->removeFile(_dir.file("renamed.txt")));
}

// The temporary files of atomic writes whose process is gone are removed, in the folder and
// below it; other names, a live writer's file, this process's own new file and anything behind a
// link stay. One line tells how many went.
TEST_F(FileUtilsTest, StaleTemporariesOfAtomicWritesAreRemoved)
{
    // A child that ends at once supplies a process id that was real and is no longer in use.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Until then its id would still count as that of an
    // existing process.
    const std::string dead = std::to_string(child);
    const std::string self = std::to_string(::getpid());
    // The parent is still running during the test, so its id stands for another live writer.
    const std::string parent = std::to_string(::getppid());

    test::TempDir outside;
    // The name fits the pattern and the id is dead, so the link is the one thing that keeps this
    // file from being removed.
    outside.write("far.dat.tmp" + dead + "-0", "x");
    fs::create_directories(_dir.file("w/saves/deeper"));
    fs::create_directory_symlink(outside.path(), _dir.file("w/link"));
    // The pattern is a name, then .tmp, the process id, a dash and a number. In c.tmp.tmp the last
    // .tmp is the one that counts.
    const std::vector<std::string> gone = {"w/a.plist.tmp" + dead + "-0", "w/saves/b.json.tmp" + dead + "-17",
                                           "w/saves/deeper/c.tmp.tmp" + dead + "-3"};
    // Each name fails the pattern in one point: no id, no number after the dash, a letter after
    // the number, nothing before .tmp, a dash before the id, a live process, and no .tmp at all.
    const std::vector<std::string> stay = {"w/notes.tmp",
                                           "w/d.tmp" + dead + "-",
                                           "w/e.tmp" + dead + "-1x",
                                           "w/.tmp" + dead + "-1",
                                           "w/f.tmp-" + dead + "-1",
                                           "w/g.tmp" + parent + "-2",
                                           "w/h.plist"};
    for (const std::string& name : gone)
        _dir.write(name, "partial");
    for (const std::string& name : stay)
        _dir.write(name, "keep");
    // One of this process's own, written after it started, is in use; one from before it (an
    // earlier process with the same id) is not.
    _dir.write("w/mine.tmp" + self + "-0", "writing");
    _dir.write("w/old.tmp" + self + "-0", "left");
    // A time long before this process started, for both access and modification. The file's age is
    // what sets it apart from mine.tmp, which carries the same id.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, _dir.file("w/old.tmp" + self + "-0").c_str(), past, 0), 0);

    test::LogCapture capture;
    // The three files of dead processes and the old one with this process's id make 4, the number
    // the log line gives.
    EXPECT_EQ(engine::removeStaleAtomicWriteTemporaries(_dir.file("w") + "/"), gone.size() + 1);
    const std::string logged = capture.take();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    // The folder is logged without its closing slash, although the call passed one.
    EXPECT_NE(logged.find("FileUtils: " + _dir.file("w") +
                          ": removed 4 unfinished temporary files of an interrupted write"),
              std::string::npos)
        << logged;
    for (const std::string& name : gone)
        EXPECT_FALSE(fs::exists(_dir.file(name))) << name;
    for (const std::string& name : stay)
        EXPECT_TRUE(fs::exists(_dir.file(name))) << name;
    EXPECT_TRUE(fs::exists(_dir.file("w/mine.tmp" + self + "-0")));
    EXPECT_FALSE(fs::exists(_dir.file("w/old.tmp" + self + "-0")));
    EXPECT_TRUE(fs::exists(outside.file("far.dat.tmp" + dead + "-0"))) << "links are not followed";

    test::LogCapture quiet;
    // What is left is in use or does not fit the pattern, so a second pass removes nothing and
    // stays quiet. An empty folder name likewise does nothing.
    EXPECT_EQ(engine::removeStaleAtomicWriteTemporaries(_dir.file("w")), 0u);
    EXPECT_EQ(engine::removeStaleAtomicWriteTemporaries(""), 0u);
    EXPECT_EQ(quiet.lineCount(), 0);
}

TEST_F(FileUtilsTest, CreatesAndRemovesFolderTrees)
{
    std::string deep = _dir.file("a/b/c");
    // Makes all three levels in one call. Asking again for a folder that exists, as below with a
    // closing slash, counts as success.
    EXPECT_TRUE(_files->createDirectory(deep));
    EXPECT_TRUE(isDirectory(deep));
    EXPECT_TRUE(_files->createDirectory(deep + "/"));
    // The doubled slash is read as one, so d ends up in the same b as c.
    EXPECT_TRUE(_files->createDirectory(_dir.file("a//b/d")));
    EXPECT_TRUE(isDirectory(_dir.file("a/b/d")));
    _dir.write("a/b/c/file.txt", "f");
    // A plain file stands where a folder is needed, so the call fails.
    EXPECT_FALSE(_files->createDirectory(_dir.file("a/b/c/file.txt/sub")));

    // A name without any separator is one folder, made relative to the working folder.
    std::string cwd = fs::current_path();
    fs::current_path(_dir.path());
    // The result is kept and checked after the working folder is put back, since that folder is
    // shared by the whole program and later tests need the old one.
    bool made = _files->createDirectory("single");
    fs::current_path(cwd);
    EXPECT_TRUE(made);
    EXPECT_TRUE(isDirectory(_dir.file("single")));

    _dir.write("kept/precious.txt", "keep me");
    fs::create_symlink(_dir.file("kept"), _dir.file("a/b/link"));
    // Without the closing slash the name is not taken as a folder: the call returns false and the
    // tree below stays whole.
    EXPECT_FALSE(_files->removeDirectory(_dir.file("a/b")));
    EXPECT_TRUE(fs::exists(_dir.file("a/b/c/file.txt")));
    EXPECT_TRUE(_files->removeDirectory(_dir.file("a/")));
    EXPECT_FALSE(fs::exists(_dir.file("a")));
    // The link was removed, not what it pointed to.
    EXPECT_EQ("keep me", test::readFile(_dir.file("kept/precious.txt")));

    // A link named as a folder goes alone.
    fs::create_symlink(_dir.file("kept"), _dir.file("alias"));
    // With a closing slash the system would resolve the link and reach the folder kept, so the
    // slash has to go before the link itself can be removed.
    EXPECT_TRUE(_files->removeDirectory(_dir.file("alias/")));
    // symlink_status looks at the link and not at its target, so this shows that the link is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(_dir.file("alias"))));
    EXPECT_TRUE(fs::exists(_dir.file("kept/precious.txt")));
}

// ---- [The writable folder] ----------------------------------------------------------------------

TEST_F(FileUtilsTest, WritablePathIsARealFolder)
{
    // The running program's file name becomes the name of its data folder, so the test works it
    // out and does not fix a name.
    std::string program = fs::read_symlink("/proc/self/exe").filename();
    {
        ScopedEnv data("XDG_DATA_HOME", _dir.file("data").c_str());
        std::string path = _files->getWritablePath();
        EXPECT_EQ(_dir.file("data/" + program + "/"), path);
        // Asking for the path also creates the folder, so a caller can write into it straight
        // away.
        EXPECT_TRUE(isDirectory(path));
        EXPECT_TRUE(_files->writeStringToFile("saved", path + "save.txt"));
    }
    {
        // A relative value is passed over, and the folder under HOME is used in its place.
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", _dir.file("home").c_str());
        // The same instance now gives another folder, so the answer is not fixed by the first
        // call.
        std::string path = _files->getWritablePath();
        EXPECT_EQ(_dir.file("home/.local/share/" + program + "/"), path);
        EXPECT_TRUE(isDirectory(path));
    }
    // A path set by the program takes precedence over the environment and comes back exactly as
    // given.
    _files->setWritablePath(_dir.file("chosen/"));
    EXPECT_EQ(_dir.file("chosen/"), _files->getWritablePath());
}

TEST_F(FileUtilsTest, EachGameWritesInAFolderOfItsOwn)
{
    const std::string program = fs::read_symlink("/proc/self/exe").filename();
    ScopedEnv data("XDG_DATA_HOME", _dir.file("data").c_str());
    const std::string programFolder = _dir.file("data/" + program + "/");

    // Two games side by side: what one writes or removes the other never sees.
    FileUtilsLinux::setGame("", _dir.file("games/starfall"));
    // With no identifier the last part of the game's folder names the subfolder. The game folder
    // itself need not exist for this.
    const std::string starfall = _files->getWritablePath();
    EXPECT_EQ(programFolder + "starfall/", starfall);
    EXPECT_TRUE(isDirectory(starfall));
    ASSERT_TRUE(_files->writeStringToFile("best 12", starfall + "save.txt"));

    // The closing slash is dropped before the last part is taken, otherwise the name would be
    // empty.
    FileUtilsLinux::setGame("", _dir.file("games/rocks/"));
    const std::string rocks = _files->getWritablePath();
    EXPECT_EQ(programFolder + "rocks/", rocks);
    EXPECT_FALSE(_files->isFileExist(rocks + "save.txt"));
    ASSERT_TRUE(_files->writeStringToFile("best 3", rocks + "save.txt"));
    // Clears the whole folder of one game. The next check shows that the other game's file is
    // untouched.
    EXPECT_TRUE(_files->removeDirectory(rocks));
    EXPECT_EQ("best 12", test::readFile(starfall + "save.txt"));

    // The game outlives the file utilities, which a restart of the director makes anew.
    FileUtils::destroyInstance();
    // The old pointer is stale after the destroy and has to be fetched again.
    _files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
    EXPECT_EQ(programFolder + "rocks/", _files->getWritablePath());

    // Without a game the folder is the program's own, as before.
    FileUtilsLinux::setGame("", "");
    EXPECT_EQ(programFolder, _files->getWritablePath());

    struct Case {
        const char* identifier;
        const char* folder;
        const char* name;
    };
    // An identifier wins over the folder. Bytes that do not fit a file name become underscores,
    // and so does a dot at the start, so the result cannot be a parent folder or a hidden name:
    // ../../etc turns into _._.._etc, and .. into _. with its second dot kept. The two bytes of
    // the accented letter give two underscores. With neither identifier nor folder the name is
    // empty.
    const Case cases[] = {
        {"com.example.starfall", "/games/starfall", "com.example.starfall"},
        {"", "/games/Star Fall!/", "Star_Fall_"},
        {"", "relative/rocks", "rocks"},
        {"", "rocks", "rocks"},
        {"../../etc", "/games/starfall", "_._.._etc"},
        {"", "/games/..", "_."},
        {"", "/games/.hidden", "_hidden"},
        {"", "/games/sch\xc3\xb6n", "sch__n"},
        {"", "/", "_"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, FileUtilsLinux::gameNameFor(c.identifier, c.folder)) << c.identifier << c.folder;
    // Long names are cut at 128 characters, here from 300.
    EXPECT_EQ(std::string(128, 'a'), FileUtilsLinux::gameNameFor(std::string(300, 'a'), ""));
}

// ---- [Names, instances and the game folder] -----------------------------------------------------

TEST_F(FileUtilsTest, ExtensionsAndAbsolutePaths)
{
    // The extension runs from the last dot, keeps the dot and is made lower case, so callers can
    // compare it with fixed strings.
    EXPECT_EQ(".png", _files->getFileExtension("Dir/Pic.PNG"));
    EXPECT_EQ(".gz", _files->getFileExtension("a.tar.GZ"));
    EXPECT_EQ("", _files->getFileExtension("README"));
    EXPECT_TRUE(_files->isAbsolutePath("/x"));
    EXPECT_FALSE(_files->isAbsolutePath("x/y"));
    EXPECT_FALSE(_files->isAbsolutePath(""));
}

TEST_F(FileUtilsTest, SingletonCanBeReplaced)
{
    FileUtils* first = FileUtils::getInstance();
    EXPECT_EQ(first, FileUtils::getInstance());
    // On a new instance both lists hold one empty entry, which stands for the resource root and
    // for no resolution folder. The root set in SetUp does not appear in them.
    EXPECT_EQ((std::vector<std::string>{""}), first->getSearchPaths());
    EXPECT_EQ((std::vector<std::string>{""}), first->getSearchResolutionsOrder());
    // Passing null gives up the current instance, and the next getInstance() makes a new one.
    // Neither first nor _files is used after this.
    FileUtils::setDelegate(nullptr);
    FileUtils* second = FileUtils::getInstance();
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(second->isPopupNotify());
    second->setPopupNotify(false);
    EXPECT_FALSE(second->isPopupNotify());
    second->setPopupNotify(true);
}

TEST_F(FileUtilsTest, TheGameFolderIsTheBundleOfEveryInstance)
{
    using List = std::vector<std::string>;
    _dir.write("game/main.js", "main");
    _dir.write("game/res/ui/button.png", "button");
    const std::string game = _dir.file("game") + "/";
    // Set while an instance exists whose root is the res folder of SetUp, so the call has to reach
    // that instance as well as later ones.
    FileUtilsLinux::setGame("", _dir.file("game"));
    // The instance there is, and each one made after it, resolve relative names in the game.
    for (int made = 0; made < 3; ++made) {
        SCOPED_TRACE(made == 0   ? "the instance there was"
                     : made == 1 ? "after setDelegate"
                                 : "after a restart");
        // Fetched in each round, because the end of the round before gave up the instance.
        FileUtils* files = FileUtils::getInstance();
        EXPECT_EQ(game + "main.js", files->fullPathForFilename("main.js"));
        EXPECT_EQ(game + "res/", files->searchRootOnDisk("res/"));
        // Goes behind the default root entry, so names are tried in the game folder first and then
        // in its res folder.
        files->addSearchPath("res");
        EXPECT_EQ(game + "res/ui/button.png", files->fullPathForFilename("ui/button.png"));
        EXPECT_TRUE(files->isDirectoryExist("ui/"));
        // The default root entry stays behind the game's own list.
        files->setSearchPaths({"res"});
        // The list keeps the relative names. The game folder is joined on during the lookup and is
        // not stored in the entries.
        EXPECT_EQ((List{"res/", ""}), files->getSearchPaths());
        EXPECT_EQ(game + "main.js", files->fullPathForFilename("main.js"));
        EXPECT_EQ(game + "res/ui/button.png", files->fullPathForFilename("ui/button.png"));
        // The first round ends through setDelegate and the others through destroyInstance, so both
        // ways of getting a new instance are covered.
        if (made == 0)
            FileUtils::setDelegate(nullptr);
        else
            FileUtils::destroyInstance();
    }
    // Without a game the bundle is the program's folder again.
    FileUtilsLinux::setGame("", "");
    const std::string program = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    // The instance is fetched again, as _files went stale in the first round. This new one takes
    // the program's own folder as its root.
    EXPECT_EQ(program, static_cast<FileUtilsLinux*>(FileUtils::getInstance())->getResourceRoot());
}
