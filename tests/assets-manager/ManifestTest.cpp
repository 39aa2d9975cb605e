// Hot-update manifests: reading with defaults for missing or mistyped keys, versions and
// groups, differences, resume units, search paths, download states, saving, and numbers that
// would not save.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "assets-manager/Manifest.h"
#include "platform/FileUtils.h"

using engine::extension::Manifest;

namespace {

// Writes the JSON under the given name in the temporary directory and loads it from there. The
// name may hold a folder, such as "m/project.manifest", and that folder becomes the root the
// manifest resolves its search and storage paths against. The manifest comes from new, so each
// test has to call release() on it.
Manifest* load(const test::TempDir& dir, const std::string& name, const std::string& json)
{
    auto* manifest = new Manifest();
    manifest->loadManifestFile(dir.write(name, json));
    return manifest;
}

TEST(ManifestTest, KeysAreReadWithTheirDefaults)
{
    test::TempDir dir;
    Manifest* m = load(dir, "m/project.manifest", R"({
        "packageUrl": "http://h/pkg", "remoteManifestUrl": "http://h/p.manifest", "remoteVersionUrl": 7,
        "version": "1.2", "engineVersion": "e", "groupVersions": {"1": "a", "2": 5},
        "assets": {
            "plain": {"md5": "m1"},
            "moved": {"md5": "m2", "path": "dir/file.png", "compressed": true, "downloadState": 2},
            "text": "just a string", "number": 3, "dup": {"md5": "first"}, "dup": {"md5": "second"}
        },
        "searchPaths": ["a", 4, "b/", "../outside", "/abs"]
    })");
    ASSERT_TRUE(m->isLoaded());
    EXPECT_TRUE(m->isVersionLoaded());
    // A package URL without a final slash gains one, so an asset path can be appended to it
    // directly.
    EXPECT_EQ(m->getPackageUrl(), "http://h/pkg/");
    EXPECT_EQ(m->getManifestFileUrl(), "http://h/p.manifest");
    // The document gives the number 7 here. A value of the wrong type reads like a missing key,
    // and the rest of the manifest still loads.
    EXPECT_EQ(m->getVersionFileUrl(), "");
    EXPECT_EQ(m->getVersion(), "1.2");
    // Groups keep the order they have in the document. Group "2" stays in the list although its
    // version is a number, and that version falls back to "0".
    EXPECT_EQ(m->getGroups(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(m->getGroupVersions().at("2"), "0");
    const auto& assets = m->getAssetTable();
    EXPECT_EQ(assets.at("plain").path, "plain");
    EXPECT_EQ(assets.at("moved").path, "dir/file.png");
    EXPECT_TRUE(assets.at("moved").compressed);
    EXPECT_EQ(assets.at("moved").downloadState, Manifest::DONE);
    // An asset whose value is not an object still gets an entry, filled with defaults: its id
    // serves as the path, and the md5 is empty.
    for (const char* id : {"text", "number"}) {
        EXPECT_EQ(assets.at(id).md5, "");
        EXPECT_EQ(assets.at(id).path, id);
        EXPECT_FALSE(assets.at(id).compressed);
        EXPECT_EQ(assets.at(id).downloadState, 0);
    }
    // When a key occurs twice, the first occurrence wins.
    EXPECT_EQ(assets.at("dup").md5, "first");
    const std::string root = dir.path() + "/m/";
    // The number 4, "../outside" and "/abs" are dropped, and "a" gains its slash. The manifest's
    // own folder comes first and the remaining entries follow in reverse, so putting each in turn
    // at the front of a list ends with "a/" foremost.
    EXPECT_EQ(m->getSearchPaths(), (std::vector<std::string>{root, root + "b/", root + "a/"}));

    // A version file read afterwards replaces the version data and drops the assets.
    m->loadVersionFile(dir.write("v.manifest", R"({"version": "2", "groupVersions": {"1": "b"}})"));
    EXPECT_TRUE(m->isVersionLoaded());
    EXPECT_EQ(m->getGroups(), std::vector<std::string>{"1"});
    EXPECT_EQ(m->getGroupVersions(), (std::unordered_map<std::string, std::string>{{"1", "b"}}));
    EXPECT_FALSE(m->isLoaded());
    EXPECT_TRUE(m->getAssetTable().empty());
    EXPECT_EQ(m->getPackageUrl(), "http://h/pkg/");
    // The version file names no remote manifest or engine version: the old ones are gone.
    EXPECT_EQ(m->getManifestFileUrl(), "");
    EXPECT_EQ(m->getEngineVersion(), "");
    // A second version file, after one without assets, replaces its groups too.
    m->loadVersionFile(dir.write("v3.manifest", R"({"version": "3"})"));
    EXPECT_EQ(m->getVersion(), "3");
    EXPECT_TRUE(m->getGroups().empty());
    m->release();
}

TEST(ManifestTest, BadFilesLoadNothing)
{
    test::TempDir dir;
    // The brackets balance, so this text is well-formed JSON and tests nesting depth, not syntax.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    for (const std::string& text :
         {std::string(""), std::string("{ not json"), std::string("[1, 2]"), deep}) {
        Manifest* m = load(dir, "bad.manifest", text);
        // Only the first 20 characters go into the failure message, since the nested text is 400
        // long.
        EXPECT_FALSE(m->isLoaded()) << text.substr(0, 20);
        EXPECT_FALSE(m->isVersionLoaded());
        m->release();
    }
    // The constructor that takes a path loads at once. A missing file still yields a usable object
    // that reports nothing loaded and needs its release().
    auto* missing = new Manifest(dir.file("none.manifest"));
    EXPECT_FALSE(missing->isLoaded());
    missing->release();
    // One that never read a file holds nothing either.
    auto* fresh = new Manifest();
    EXPECT_FALSE(fresh->isLoaded());
    EXPECT_FALSE(fresh->isVersionLoaded());
    EXPECT_EQ(fresh->getVersion(), "");
    EXPECT_TRUE(fresh->getAssetTable().empty());
    fresh->release();
}

TEST(ManifestTest, ANumberBeyondADoubleIsRefusedWithOneLine)
{
    // Such a manifest could be loaded but not saved: the resume file of an interrupted update
    // would not read back. Large numbers that fit still load.
    test::TempDir dir;
    // The largest double is about 1.798e308, so both plain numbers overflow. The third sits inside
    // an object in an array under a key the manifest has no use for, so the check must cover the
    // whole document.
    for (const char* number : {"2e308", "-1.8e308", "[1, {\"deep\": 2e308}]"}) {
        SCOPED_TRACE(number);
        // The capture must exist before the load, and a new one for each number keeps the line
        // count below to that load alone.
        test::LogCapture log;
        Manifest* m =
            load(dir, "big.manifest",
                 std::string(R"({"packageUrl": "http://h/p", "version": "1", "x": )") + number + "}");
        EXPECT_FALSE(m->isLoaded());
        EXPECT_FALSE(m->isVersionLoaded());
        const std::string lines = log.take();
        EXPECT_NE(lines.find("too large for a double"), std::string::npos) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        m->release();
    }
    // 1.7e308 is just under the limit. 1e-400 is too small for a double, but that is underflow and
    // no reason to refuse the file.
    Manifest* fits = load(dir, "fits.manifest", R"({"version": "1", "x": 1.7e308, "y": 1e-400})");
    ASSERT_TRUE(fits->isLoaded());
    fits->saveManifestFile(dir.file("saved.manifest"));
    auto* reread = new Manifest(dir.file("saved.manifest"));
    EXPECT_TRUE(reread->isLoaded());
    reread->release();
    fits->release();
}

TEST(ManifestTest, VersionsCompareExactlyWithGroupsInOrder)
{
    test::TempDir dir;
    Manifest* a = load(dir, "a", R"({"version": "1", "groupVersions": {"x": "1", "y": "2"}})");
    // Same groups and versions as the first manifest, listed in the other order, which is enough
    // to make the two differ.
    Manifest* b = load(dir, "b", R"({"version": "1", "groupVersions": {"y": "2", "x": "1"}})");
    Manifest* c = load(dir, "c", R"({"version": "1", "groupVersions": {"x": "1", "y": "2"}})");
    // Versions compare as text, so "1.0" is not "1".
    Manifest* d = load(dir, "d", R"({"version": "1.0", "groupVersions": {"x": "1", "y": "2"}})");
    // The same version and groups, one group's version changed: the last group's, then the first's.
    Manifest* e = load(dir, "e", R"({"version": "1", "groupVersions": {"x": "1", "y": "3"}})");
    Manifest* f = load(dir, "f", R"({"version": "1", "groupVersions": {"x": "0", "y": "2"}})");
    EXPECT_FALSE(a->sameVersionAs(b));
    EXPECT_TRUE(a->sameVersionAs(c));
    EXPECT_FALSE(a->sameVersionAs(d));
    // Both directions are checked, so a comparison that looked at only one side's groups would
    // show up.
    for (Manifest* other : {e, f}) {
        EXPECT_FALSE(a->sameVersionAs(other));
        EXPECT_FALSE(other->sameVersionAs(a));
    }
    for (Manifest* m : {a, b, c, d, e, f})
        m->release();
}

TEST(ManifestTest, DifferencesResumeUnitsAndSearchPaths)
{
    test::TempDir dir;
    Manifest* older = load(dir, "old/project.manifest", R"({"assets": {
        "kept": {"md5": "1"}, "changed": {"md5": "1"}, "gone": {"md5": "1", "path": "g.png"}, "empty": {}}})");
    Manifest* newer =
        load(dir, "new/project.manifest", R"({"packageUrl": "http://h/p/", "searchPaths": ["a", "b/"],
        "assets": {"kept": {"md5": "1"}, "changed": {"md5": "2", "path": "c.png"}, "added": {"md5": "3"},
                   "empty": {}, "done": {"downloadState": 2}}})");
    const auto changes = older->diffAssets(newer);
    // The four are "changed", "gone", "added" and "done". "kept" has equal md5 values, and "empty"
    // has none on either side, which also counts as equal.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.at("done").kind, Manifest::ChangeKind::ADDED);
    EXPECT_EQ(changes.at("gone").kind, Manifest::ChangeKind::REMOVED);
    // A removed asset carries the older manifest's entry, while a changed one carries the newer's:
    // "c.png" below, not the older default path "changed".
    EXPECT_EQ(changes.at("gone").entry.path, "g.png");
    EXPECT_EQ(changes.at("changed").kind, Manifest::ChangeKind::CHANGED);
    EXPECT_EQ(changes.at("changed").entry.path, "c.png");
    EXPECT_EQ(changes.at("added").kind, Manifest::ChangeKind::ADDED);

    Manifest::AssetDownloadTable units;
    newer->collectResumeUnits(units);
    // Five assets less "done", which is already downloaded. "kept" is included, because the choice
    // rests on the download state and not on a comparison with the older manifest.
    EXPECT_EQ(units.size(), 4u);
    EXPECT_EQ(units.count("done"), 0u);
    // The URL is the package URL plus the asset's path, not its id. The storage path puts the same
    // path under the folder of the manifest file.
    EXPECT_EQ(units.at("changed").url, "http://h/p/c.png");
    EXPECT_EQ(units.at("changed").storagePath, dir.path() + "/new/c.png");

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // FileUtils is one shared instance, so its search paths are kept here and put back below;
    // otherwise later tests would search this temporary directory.
    const std::vector<std::string> before = files->getSearchPaths();
    newer->applySearchPaths();
    const std::vector<std::string> after = files->getSearchPaths();
    const std::string root = dir.path() + "/new/";
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], root + "a/");
    EXPECT_EQ(after[1], root + "b/");
    EXPECT_EQ(after[2], root);
    files->setSearchPaths(before);
    older->release();
    newer->release();
}

TEST(ManifestTest, DownloadStatesAreWrittenIntoTheSavedDocument)
{
    test::TempDir dir;
    Manifest* m = load(dir, "p.manifest", R"({"extra": [1, {}], "assets": {
        "a": {"md5": "1"}, "b": {"downloadState": 1, "md5": "2"}, "c": {"downloadState": "x"}}})");
    m->setAssetState("a", Manifest::DONE);
    m->setAssetState("b", Manifest::DONE);
    // An unknown id is ignored and must not create an asset; the reread manifest confirms this at
    // the end.
    m->setAssetState("missing", Manifest::DONE);
    m->saveManifestFile(dir.file("saved.manifest"));
    const std::string saved = test::readFile(dir.file("saved.manifest"));
    // "a" had no state, so the key is added after its existing members. "b" had one, so its value
    // changes in place and stays ahead of the md5.
    EXPECT_NE(saved.find("\"a\": {\n            \"md5\": \"1\",\n            \"downloadState\": 2\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"downloadState\": 2,\n            \"md5\": \"2\""), std::string::npos) << saved;
    // Keys the manifest does not use survive saving, because the loaded document itself is written
    // back.
    EXPECT_NE(saved.find("\"extra\": [\n        1,\n        {}\n    ]"), std::string::npos) << saved;
    EXPECT_EQ(saved.back(), '\n');

    // Saving again replaces the file whole: a crash while saving leaves the previous progress.
    EXPECT_EQ(test::replacedWhole(dir.file("saved.manifest"),
                                  [&] { m->saveManifestFile(dir.file("saved.manifest")); }),
              "");

    auto* reread = new Manifest(dir.file("saved.manifest"));
    EXPECT_EQ(reread->getAssetTable().at("a").downloadState, Manifest::DONE);
    EXPECT_EQ(reread->getAssetTable().count("missing"), 0u);
    reread->release();
    m->release();
}

TEST(ManifestTest, RelativePathSafety)
{
    // Two dots matter only as a whole path component, so "a..b" and "..a" are ordinary names.
    for (const char* safe : {"a.png", "dir/b.png", "a..b/c", "..a"})
        EXPECT_TRUE(Manifest::isSafeRelativePath(safe)) << safe;
    // Backslashes count as separators and a drive prefix as absolute. A ".." component is refused
    // even where the path would stay inside, as in "a\..\x", which resolves to "x".
    for (const char* unsafe : {"", "/etc/passwd", "../x", "a/../../x", "a\\..\\x", "C:/x", "\\share", ".."})
        EXPECT_FALSE(Manifest::isSafeRelativePath(unsafe)) << unsafe;
}

} // namespace
