// Hot update end to end against the local HTTP peer: version checks, only changed assets
// fetched, the order of events, installation and search paths, a failed asset retried (now or
// after a restart), digest checks, archive safety, and the event listener's routing.
//
// Sections: [Digests, archives and fixture] [Updates] [Digests and names from manifests]
// [Manifests] [Listeners]
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "TestSupport.h"
#include "assets-manager/AssetsManagerEx.h"
#include "assets-manager/EventListenerAssetsManagerEx.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "network/Downloader.h"
#include "network/NetTestSupport.h"
#include "platform/FileUtils.h"

using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;

namespace {

// ---- [Digests, archives and fixture] ------------------------------------------------------------

std::string md5Of(const std::string& data)
{
    // Room for the longest digest OpenSSL makes; EVP_Digest sets length to the 16 bytes of an MD5,
    // so the text has 32 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3f gives '3', then 'f'. The digits are lower
        // case, which the test of upper-case digests counts on.
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// Writes a zip archive with Python's zipfile (a tool that is not this project).
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Paths, names and contents are pasted into single-quoted Python strings without escaping, so
    // they must hold no quote, backslash or line break. An entry whose name ends in a slash, with
    // empty contents, becomes a folder.
    std::string script = "import zipfile\nz = zipfile.ZipFile('" + path + "', 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& entry : entries)
        script += "z.writestr('" + entry.first + "', '" + entry.second + "')\n";
    script += "z.close()\n";
    test::TempDir dir;
    const std::string file = dir.write("zip.py", script);
    // std::system waits for Python to end, so the archive is complete when this returns. A failed
    // ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + file).c_str()), 0);
}

// One event's values, copied out so that a test can look at them after the callback has returned.
// Code -1 stands for a callback that was given a null event. The members with defaults let the
// short form {-1, "", "", 0} be written.
struct Seen {
    int code;
    std::string assetId;
    std::string message;
    int curle;
    float percent = 0.0f;
    int curlm = 0;
    float percentByFile = 0.0f;
};

// Each test has a folder of its own holding what the peer serves (server), where the manager
// installs (storage) and the shipped manifest (app). The device starts at version 1 and the server
// offers version 2. Several tests loop and call SetUp again for a fresh round, so it has to work
// more than once on the same object.
class AssetsManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Search paths belong to the whole process and a manager adds to them, so they are kept
        // here for TearDown to put back.
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _served = _root.path() + "/server";
        // A peer from an earlier round is replaced. It must be running before any manifest is
        // written, because the manifests carry its host and port.
        _peer.reset(new nettest::Peer({"http_peer.py", "--root", _served}));
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        // Counted once the peer is up and before any manager exists; settled waits for the count
        // to come back to this.
        _threads = nettest::threadCount();
        _storage = _root.path() + "/storage/";
        writeServer("tampered-not");
        // The archive has to exist before writeRemoteManifest, which reads it to work out its
        // digest.
        writeZip(_served + "/assets/pack.zip", {{"pack/", ""}, {"pack/inner.txt", "inside"}});
        writeRemoteManifest();
        // The shipped manifest: version 1 with a, b and c.
        _shipped = _root.write("app/project.manifest", manifest("1", {{"a", md5Of("A1"), "a.txt", false},
                                                                      {"b", md5Of("B1"), "b.txt", false},
                                                                      {"c", md5Of("C1"), "c.txt", false}}));
        // Left from version 1. Version 2 no longer lists c, so a finished update has to delete
        // this file, and an unfinished one has to leave it.
        _root.write("storage/c.txt", "C1");
    }

    void TearDown() override { engine::FileUtils::getInstance()->setSearchPaths(_searchPaths); }

    struct Asset {
        std::string id, md5, path;
        bool compressed;
    };

    // The peer serves its root under /files/, so the asset a.txt is fetched from
    // /files/assets/a.txt and counted by the peer as "assets/a.txt".
    std::string base() const { return "http://" + _peer->hostPort() + "/files/"; }

    std::string manifest(const std::string& version, const std::vector<Asset>& assets,
                         const std::string& extra = "") const
    {
        // extra is pasted in just before "assets", so when it is not empty it must be whole
        // members ending in a comma, such as "searchPaths": ["res"], with nothing escaped for it.
        std::string json = "{\"packageUrl\": \"" + base() + "assets\", \"remoteManifestUrl\": \"" + base() +
                           "project.manifest\", \"remoteVersionUrl\": \"" + base() + "version.manifest\", " +
                           "\"version\": \"" + version + "\", " + extra + "\"assets\": {";
        for (size_t i = 0; i < assets.size(); ++i) {
            // The comma goes before each asset but the first, so the list has none trailing. The
            // compressed member is written only when true, which also tests that its absence means
            // a plain file.
            json += (i ? ", \"" : "\"") + assets[i].id + "\": {\"md5\": \"" + assets[i].md5 +
                    "\", \"path\": \"" + assets[i].path + "\"" +
                    (assets[i].compressed ? ", \"compressed\": true" : "") + "}";
        }
        return json + "}}";
    }

    void writeServer(const std::string&)
    {
        _root.write("server/assets/a.txt", "A2");
        // Served although version 2 leaves it unchanged: a needless fetch would succeed and show
        // in the hits, not hide behind an error.
        _root.write("server/assets/b.txt", "B1");
        _root.write("server/assets/d.txt", "D2");
        // The version alone is enough for the first check; the list of assets comes from
        // project.manifest.
        _root.write("server/version.manifest", "{\"version\": \"2\"}");
    }

    void writeRemoteManifest(const std::string& dMd5 = "")
    {
        // The digest is taken from the archive as it is on disk now, so a test that writes another
        // pack.zip must call this again, or the download would fail its digest check before any
        // unpacking.
        const std::string zip = test::readFile(_served + "/assets/pack.zip");
        // Against the shipped version 1, a has changed, b is the same, c is gone, and d and pack
        // are new. The path of evil climbs out of the storage and must be dropped, which leaves
        // three files to fetch. An empty dMd5 means the true digest of d; any other text is
        // written as given.
        _root.write("server/project.manifest",
                    manifest("2",
                             {{"a", md5Of("A2"), "a.txt", false},
                              {"b", md5Of("B1"), "b.txt", false},
                              {"d", dMd5.empty() ? md5Of("D2") : dMd5, "d.txt", false},
                              {"pack", md5Of(zip), "pack.zip", true},
                              {"evil", "", "../evil.txt", false}},
                             "\"searchPaths\": [\"res\"], "));
    }

    int hits(const std::string& file) const
    {
        const std::string json = nettest::fetch(_peer->port(), "/control/hits");
        // Looks for the quoted name with its colon and space. A file that was never asked for has
        // no entry and counts as 0.
        const size_t at = json.find("\"" + file + "\": ");
        // The 4 added are the two quotes, the colon and the space. For "assets/a.txt", 12
        // characters long, the number starts 16 after the opening quote, and atoi stops at the
        // first character that is no digit.
        return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + file.size() + 4);
    }

    // A manager with a listener that writes down every event.
    AssetsManagerEx* makeManager(std::vector<Seen>& seen, const std::string& manifestUrl = "",
                                 engine::extension::Manifest::SearchPathTest searchPathTest = nullptr)
    {
        // An empty URL means the shipped manifest; a null test puts no condition on the search
        // paths.
        AssetsManagerEx* manager = AssetsManagerEx::create(manifestUrl.empty() ? _shipped : manifestUrl,
                                                           _storage, std::move(searchPathTest));
        // Must come before the pool is cleared: create leaves the manager to the pool, and without
        // this reference the clear would free it. Afterwards the release in dropManager is the
        // last one.
        manager->retain();
        // As after the first frame: the test's reference is the only one.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        // The lambda holds seen by reference, so the vector must outlive the listener, that is,
        // stay until dropManager has removed it.
        auto* listener = EventListenerAssetsManagerEx::create(manager, [&seen](EventAssetsManagerEx* event) {
            if (event)
                seen.push_back({event->getEventCode(), event->getAssetId(), event->getMessage(),
                                event->getCURLECode(), event->getPercent(), event->getCURLMCode(),
                                event->getPercentByFile()});
            else
                seen.push_back({-1, "", "", 0});
        });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        _listeners.push_back(listener);
        return manager;
    }

    void dropManager(AssetsManagerEx* manager)
    {
        // The listeners go before the manager they were made for. This removes whatever
        // makeManager has added so far, for whichever manager, so a test has one manager from
        // makeManager at a time.
        for (auto* listener : _listeners)
            engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        _listeners.clear();
        manager->release();
    }

    static bool finished(const std::vector<Seen>& seen)
    {
        // The whole list is searched, not just its end, so a test that starts a second pass has to
        // clear the list first or the wait ends at once on the old event. UPDATE_FOUND and
        // ASSET_ERROR are not among the codes, since an update goes on after them.
        for (const auto& event : seen) {
            if (event.code == EventAssetsManagerEx::UPDATE_DONE ||
                event.code == EventAssetsManagerEx::UPDATE_INCOMPLETE ||
                event.code == EventAssetsManagerEx::UNPACK_ERROR ||
                event.code == EventAssetsManagerEx::ALREADY_CURRENT ||
                event.code == EventAssetsManagerEx::MANIFEST_DOWNLOAD_ERROR ||
                event.code == EventAssetsManagerEx::MANIFEST_PARSE_ERROR ||
                event.code == EventAssetsManagerEx::LOCAL_MANIFEST_MISSING)
                return true;
        }
        return false;
    }
    static testing::AssertionResult waitForEnd(std::vector<Seen>& seen)
    {
        return nettest::pumpUntil([&] { return finished(seen); }, "the update's last event",
                                  [&] { return eventCodes(seen); });
    }

    // The events so far, for the message of a wait that failed.
    static std::string eventCodes(const std::vector<Seen>& seen)
    {
        std::string out = "events";
        for (const auto& event : seen)
            out += " " + std::to_string(event.code);
        return out;
    }

    // The last event has come: once the manager's downloader has ended its worker, frames would
    // show anything after it.
    testing::AssertionResult settled() const { return nettest::pumpUntilThreadsEnd(_threads); }

    static std::vector<int> codes(const std::vector<Seen>& seen)
    {
        std::vector<int> out;
        for (const auto& event : seen)
            out.push_back(event.code);
        return out;
    }

    bool exists(const std::string& path) const { return engine::FileUtils::getInstance()->isFileExist(path); }

    // Declared before the peer and so destroyed after it: the peer has ended by the time the
    // folder it serves from is removed.
    test::TempDir _root;
    // _storage ends in a slash, so file names are joined to it directly; _served does not.
    std::string _served, _storage, _shipped;
    std::unique_ptr<nettest::Peer> _peer;
    std::vector<EventListenerAssetsManagerEx*> _listeners;
    std::vector<std::string> _searchPaths;
    // The threads of the process before the test's downloads.
    int _threads = 0;
};

// ---- [Updates] ----------------------------------------------------------------------------------

TEST_F(AssetsManagerTest, AnUpdateFetchesOnlyWhatChangedAndInstallsItAll)
{
    std::vector<Seen> seen;
    AssetsManagerEx* manager = makeManager(seen);
    // Making the manager only loads the local manifest; nothing is fetched until a check or an
    // update is asked for.
    ASSERT_EQ(manager->getState(), static_cast<int>(AssetsManagerEx::State::IDLE));
    ASSERT_NE(manager->getLocalManifest(), nullptr);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");
    // An unpacked file replaces what was there whole: a crash while unpacking leaves no cut file.
    _root.write("storage/pack/inner.txt", "older");
    // The whole update runs inside this call, which watches the one file while it is replaced; an
    // empty answer means no complaint. An ASSERT that fails in the lambda leaves only the lambda,
    // and the checks below still run.
    EXPECT_EQ(test::replacedWhole(_storage + "pack/inner.txt",
                                  [&] {
                                      manager->update();
                                      ASSERT_TRUE(waitForEnd(seen));
                                      ASSERT_TRUE(settled());
                                  }),
              "");

    // Events in order: found (by the version file, then by the manifest), the start message, one progress and
    // one downloaded per file (byte progress may come between), done.
    std::vector<int> order;
    for (const auto& event : seen) {
        // Byte progress carries an asset's id and comes as often as the data happens to arrive, so
        // it is left out of the order. Progress by files has an empty id and comes a fixed number
        // of times.
        if (event.code == EventAssetsManagerEx::PROGRESS && !event.assetId.empty())
            continue;
        order.push_back(event.code);
    }
    const std::vector<int> expected = {
        EventAssetsManagerEx::UPDATE_FOUND,     EventAssetsManagerEx::UPDATE_FOUND,
        EventAssetsManagerEx::PROGRESS,         EventAssetsManagerEx::PROGRESS,
        EventAssetsManagerEx::ASSET_DOWNLOADED, EventAssetsManagerEx::PROGRESS,
        EventAssetsManagerEx::ASSET_DOWNLOADED, EventAssetsManagerEx::PROGRESS,
        EventAssetsManagerEx::ASSET_DOWNLOADED, EventAssetsManagerEx::UPDATE_DONE};
    EXPECT_EQ(order, expected);
    // The 3 are a, d and pack: b has the same digest in both manifests, and evil was refused
    // before the count.
    bool startMessage = false;
    for (const auto& event : seen)
        startMessage = startMessage || event.message == "Start to update 3 files from remote package.";
    EXPECT_TRUE(startMessage);
    // The share of the files done: none at the start, then a third more as each arrives.
    std::vector<float> byFile;
    for (const auto& event : seen) {
        if (event.code == EventAssetsManagerEx::PROGRESS && event.assetId.empty())
            byFile.push_back(event.percentByFile);
    }
    // One report at the start and one for each of the three files: 0, 33.3, 66.7 and 100.
    ASSERT_EQ(byFile.size(), 4u);
    for (size_t i = 0; i < byFile.size(); ++i)
        EXPECT_FLOAT_EQ(byFile[i], 100.0f * static_cast<float>(i) / 3.0f) << i;
    // Progress, of the version file and the manifest as of the files, is a percentage; that of
    // the files, counted against the sizes of all of them, never goes back.
    int progress = 0;
    float files = 0.0f;
    for (const auto& event : seen) {
        if (event.code != EventAssetsManagerEx::PROGRESS)
            continue;
        ++progress;
        EXPECT_GE(event.percent, 0.0f) << event.assetId;
        EXPECT_LE(event.percent, 100.0f) << event.assetId;
        // The version file and the manifest report a percentage of themselves and may reach 100
        // before the first asset starts at a low figure, so they take no part in the check that
        // progress never goes back.
        if (event.assetId.empty() || event.assetId == AssetsManagerEx::VERSION_ID ||
            event.assetId == AssetsManagerEx::MANIFEST_ID)
            continue;
        EXPECT_GE(event.percent, files) << event.assetId;
        files = event.percent;
    }
    EXPECT_GT(progress, 3);
    // Every byte of every file has come: a file's first report counts as much as its later ones.
    EXPECT_EQ(files, 100.0f);

    EXPECT_EQ(manager->getState(), static_cast<int>(AssetsManagerEx::State::CURRENT));
    // The remote manifest has taken the local one's place, so there is no remote one left and the
    // local version reads 2.
    EXPECT_EQ(manager->getRemoteManifest(), nullptr);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2");
    EXPECT_EQ(test::readFile(_storage + "a.txt"), "A2");
    EXPECT_EQ(test::readFile(_storage + "d.txt"), "D2");
    EXPECT_EQ(test::readFile(_storage + "pack/inner.txt"), "inside");
    EXPECT_FALSE(exists(_storage + "pack.zip"));
    // b was neither fetched nor in the storage before, so it is still missing there; c was there
    // and has been deleted, as version 2 does not list it.
    EXPECT_FALSE(exists(_storage + "b.txt"));
    EXPECT_FALSE(exists(_storage + "c.txt"));
    EXPECT_FALSE(exists(_root.path() + "/evil.txt"));
    EXPECT_FALSE(
        engine::FileUtils::getInstance()->isDirectoryExist(_storage + AssetsManagerEx::STAGING_FOLDER));
    EXPECT_TRUE(exists(_storage + "project.manifest"));
    // The file with the saved progress is gone once the update is installed; one left behind would
    // be taken for an unfinished update.
    EXPECT_FALSE(exists(_storage + "project.manifest.temp"));
    EXPECT_EQ(hits("assets/a.txt"), 1);
    EXPECT_EQ(hits("assets/d.txt"), 1);
    EXPECT_EQ(hits("assets/pack.zip"), 1);
    EXPECT_EQ(hits("assets/b.txt"), 0);
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    // The folder named by the manifest comes before the storage itself, so a file in res/ wins
    // over one of the same name beside it.
    EXPECT_EQ(paths[0], _storage + "res/");
    EXPECT_EQ(paths[1], _storage);

    // After the update the manager is current; so is a new one made at the next start.
    seen.clear();
    manager->checkUpdate();
    // The answer comes during the call, with no frames pumped, because a current manager has
    // nothing to ask the server.
    EXPECT_EQ(codes(seen), std::vector<int>{EventAssetsManagerEx::ALREADY_CURRENT});
    manager->update();
    manager->downloadFailedAssets();
    // Still the one event of checkUpdate: update and downloadFailedAssets add none once the
    // manager is current.
    EXPECT_EQ(seen.size(), 1u);
    dropManager(manager);

    std::vector<Seen> again;
    manager = makeManager(again);
    // The new manager is given the shipped version 1 again, yet takes the version 2 cached in the
    // storage.
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2");
    manager->checkUpdate();
    ASSERT_TRUE(waitForEnd(again));
    EXPECT_EQ(again.back().code, EventAssetsManagerEx::ALREADY_CURRENT);
    // Apart from the answer, only progress of the version file may be seen: with the versions
    // equal, project.manifest is not fetched.
    for (const auto& event : again)
        EXPECT_TRUE(event.code == EventAssetsManagerEx::ALREADY_CURRENT ||
                    event.assetId == AssetsManagerEx::VERSION_ID);
    // Still the three fetches of the first update.
    EXPECT_EQ(hits("assets/a.txt") + hits("assets/d.txt") + hits("assets/pack.zip"), 3);
    dropManager(manager);
}

// A script's manager is made with the file sandbox's test: the folders of its manifests, the shipped
// one's at construction and the new one's when the update is installed, join the search paths only
// where the test lets them.
TEST_F(AssetsManagerTest, ASearchPathTestKeepsOutTheFoldersItRefuses)
{
    std::vector<std::string> asked;
    std::vector<Seen> seen;
    // Notes each folder it is asked about, in order, and refuses just the one the new manifest
    // names. It holds asked by reference, so that vector must outlive the manager.
    AssetsManagerEx* manager = makeManager(seen, "", [&](const std::string& path) {
        asked.push_back(path);
        return path != _storage + "res/";
    });
    const std::string shippedFolder = _root.path() + "/app/";
    EXPECT_EQ(asked, std::vector<std::string>{shippedFolder});
    manager->update();
    ASSERT_TRUE(waitForEnd(seen));
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UPDATE_DONE) << eventCodes(seen);
    // The storage and the folder below it are asked about only when the update is installed, and
    // the shipped folder is not asked about again.
    EXPECT_EQ(asked, (std::vector<std::string>{shippedFolder, _storage, _storage + "res/"}));
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    // With res/ refused the storage moves up to first place, still ahead of the shipped folder, so
    // updated files win over shipped ones.
    EXPECT_EQ(paths[0], _storage);
    EXPECT_EQ(paths[1], shippedFolder);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), _storage + "res/"), 0);
    dropManager(manager);
}

TEST_F(AssetsManagerTest, AFailedAssetIsRetriedNowOrAfterARestart)
{
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the same run");
        // Called by hand even in the first round, where it replaces the peer the framework's own
        // call started; the second round needs it, because the end of the first stops the peer and
        // deletes the storage.
        SetUp();
        // The peer fails just the next request for d, so the first pass ends incomplete and the
        // retry can succeed.
        nettest::fetch(_peer->port(), "/control/fail?path=assets/d.txt&times=1");
        std::vector<Seen> seen;
        AssetsManagerEx* manager = makeManager(seen);
        manager->update();
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UPDATE_INCOMPLETE);
        bool assetError = false;
        for (const auto& event : seen)
            assetError =
                assetError || (event.code == EventAssetsManagerEx::ASSET_ERROR && event.assetId == "d" &&
                               event.curle == engine::network::DownloadTask::ERROR_IMPLEMENTATION);
        EXPECT_TRUE(assetError);
        EXPECT_EQ(manager->getState(), static_cast<int>(AssetsManagerEx::State::FAILED));
        // Nothing is installed yet: the old assets keep working, and the progress is on disk.
        EXPECT_FALSE(exists(_storage + "a.txt"));
        EXPECT_TRUE(exists(_storage + "c.txt"));
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");
        const std::string temp = test::readFile(_storage + "project.manifest.temp");
        // The states are saved with the manifest, which is how a manager made after a restart
        // knows what it need not fetch again.
        EXPECT_NE(temp.find("\"downloadState\": 2"), std::string::npos);
        // The archive that arrived is unpacked and its file deleted, all inside the staging
        // folder, which keeps it out of the game's way until the whole update is there.
        const std::string staging = _storage + AssetsManagerEx::STAGING_FOLDER;
        EXPECT_EQ(test::readFile(staging + "pack/inner.txt"), "inside");
        EXPECT_FALSE(exists(staging + "pack.zip"));
        EXPECT_FALSE(exists(_storage + "pack/inner.txt"));

        // Without this, waitForEnd would find the first pass's UPDATE_INCOMPLETE and return before
        // the retry has done anything.
        seen.clear();
        // Capture starts after the first pass, so the log looked at below is that of the second
        // pass alone.
        test::LogCapture log;
        if (restart) {
            // The old manager goes first, then a new one finds project.manifest.temp in the same
            // storage and takes the update up from there through a plain update call.
            dropManager(manager);
            manager = makeManager(seen);
            manager->update();
        } else {
            manager->downloadFailedAssets();
        }
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        // What the first pass unpacked into the staging folder is installed without a complaint.
        EXPECT_EQ(log.take().find("could not install"), std::string::npos);
        EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UPDATE_DONE);
        // Only a new manager reports resuming. The one file left is d; a and pack were finished in
        // the first pass.
        if (restart) {
            bool resumed = false;
            for (const auto& event : seen)
                resumed = resumed ||
                          event.message ==
                              "Resuming from previous unfinished update, 1 files remains to be finished.";
            EXPECT_TRUE(resumed);
        }
        EXPECT_EQ(hits("assets/a.txt"), 1);
        // The failed request and the retry. The counts of 1 for a and pack show that the second
        // pass did not fetch them again.
        EXPECT_EQ(hits("assets/d.txt"), 2);
        EXPECT_EQ(test::readFile(_storage + "a.txt"), "A2");
        EXPECT_EQ(test::readFile(_storage + "d.txt"), "D2");
        EXPECT_EQ(test::readFile(_storage + "pack/inner.txt"), "inside");
        EXPECT_EQ(hits("assets/pack.zip"), 1);
        EXPECT_FALSE(exists(_storage + "pack.zip"));
        EXPECT_FALSE(
            engine::FileUtils::getInstance()->isDirectoryExist(_storage + AssetsManagerEx::STAGING_FOLDER));
        EXPECT_FALSE(exists(_storage + "c.txt"));
        dropManager(manager);
        // The peer and the storage both go, so the next round starts with fresh hit counts and
        // nothing installed.
        _peer.reset();
        engine::FileUtils::getInstance()->removeDirectory(_storage);
    }
}

// ---- [Digests and names from manifests] ---------------------------------------------------------

TEST_F(AssetsManagerTest, OnlyAFingerprintOfADigestsFormIsCheckedAgainstTheFile)
{
    // "d" arrives as "D2". A value of a digest's form must be the file's digest (in either case);
    // any other value (a version tag, a build number) is a fingerprint compared as text only.
    struct Case {
        // The value the manifest gives for d, whether or not it is a digest.
        std::string md5;
        bool installed;
    };
    std::string upper = md5Of("D2");
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The last two just miss the form of a digest: 32 characters of which the last, g, is no hex
    // digit, and 31 hex digits. Both are accepted though neither is the digest of "D2".
    for (const Case& c :
         {Case{md5Of("something else"), false}, Case{upper, true}, Case{"v2", true}, Case{"20261219.7", true},
          Case{"0123456789abcdef0123456789abcdeg", true}, Case{md5Of("D2").substr(1), true}}) {
        SCOPED_TRACE("md5 " + c.md5);
        SetUp();
        // Replaces the manifest that SetUp has just written, before a manager exists that could
        // read it.
        writeRemoteManifest(c.md5);
        std::vector<Seen> seen;
        AssetsManagerEx* manager = makeManager(seen);
        manager->update();
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        bool rejected = false;
        // A failed transfer reports the same ERROR_IMPLEMENTATION, as the retry test shows, so the
        // word md5 in the message is what tells a refused digest apart.
        for (const auto& event : seen)
            rejected = rejected || (event.code == EventAssetsManagerEx::ASSET_ERROR && event.assetId == "d" &&
                                    event.message.find("md5") != std::string::npos &&
                                    event.curle == engine::network::DownloadTask::ERROR_IMPLEMENTATION &&
                                    event.curlm == 0);
        EXPECT_EQ(rejected, !c.installed);
        EXPECT_EQ(seen.back().code,
                  c.installed ? EventAssetsManagerEx::UPDATE_DONE : EventAssetsManagerEx::UPDATE_INCOMPLETE);
        EXPECT_EQ(exists(_storage + "d.txt"), c.installed);
        if (c.installed) {
            EXPECT_EQ(test::readFile(_storage + "d.txt"), "D2");
        } else {
            // The saved progress has the rejected file begun but not done, the others done.
            auto* saved = new engine::extension::Manifest();
            saved->loadManifestFile(_storage + "project.manifest.temp");
            ASSERT_TRUE(saved->isLoaded());
            EXPECT_EQ(saved->getAssetTable().at("d").downloadState, engine::extension::Manifest::IN_PROGRESS);
            EXPECT_EQ(saved->getAssetTable().at("a").downloadState, engine::extension::Manifest::DONE);
            saved->release();
        }
        // Holds in both outcomes: an accepted file has been moved on to the storage, and a refused
        // one has been deleted.
        EXPECT_FALSE(exists(_storage + AssetsManagerEx::STAGING_FOLDER + "d.txt"));
        dropManager(manager);
        _peer.reset();
        engine::FileUtils::getInstance()->removeDirectory(_storage);
        // Put back before the next SetUp, which saves whatever paths are set at that moment.
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    }
}

TEST_F(AssetsManagerTest, NamesAManifestGivesNeverLeaveTheStorageFolder)
{
    // Folders of the storage that are links to a folder outside it: an asset below one and the
    // archive's entries (pack/...) would land outside.
    const std::string outside = _root.path() + "/outside";
    _root.write("outside/kept.txt", "kept");
    // The storage folder already exists, since SetUp wrote c.txt into it.
    ASSERT_EQ(symlink(outside.c_str(), (_storage + "linked").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (_storage + "pack").c_str()), 0);
    // Really served, so that if the name were not refused the fetch would succeed and the file
    // would land outside, where the checks below would see it.
    _root.write("server/assets/linked/x.txt", "X");
    const std::string zip = test::readFile(_served + "/assets/pack.zip");
    _root.write("server/project.manifest",
                manifest("2", {{"a", md5Of("A2"), "a.txt", false},
                               {"linked", md5Of("X"), "linked/x.txt", false},
                               {"absolute", md5Of("X"), outside + "/abs.txt", false},
                               {"climb", md5Of("X"), "../outside/up.txt", false},
                               {"pack", md5Of(zip), "pack.zip", true}}));
    std::vector<Seen> seen;
    AssetsManagerEx* manager = makeManager(seen);
    // Started after the manager is made, so the lines come from the update and not from loading
    // the shipped manifest.
    test::LogCapture log;
    manager->update();
    ASSERT_TRUE(waitForEnd(seen));
    // The refused names are skipped without failing the update. What ends it is the archive, whose
    // own path is fine but whose entries would be written through the pack link.
    EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UNPACK_ERROR);
    const std::string lines = log.take();
    // One line for each refused name, one for the archive's entry.
    for (const char* name :
         {"linked/x.txt", "/abs.txt", "../outside/up.txt", "pack.zip: an entry lies outside"})
        EXPECT_NE(lines.find(name), std::string::npos) << name << " in " << lines;
    EXPECT_EQ(lines.find("asset path a.txt"), std::string::npos) << "a name kept is not refused: " << lines;
    // The good asset beside the refused ones is installed all the same.
    EXPECT_EQ(test::readFile(_storage + "a.txt"), "A2");
    for (const char* name : {"x.txt", "abs.txt", "up.txt", "inner.txt"})
        EXPECT_FALSE(exists(outside + "/" + name)) << name;
    // Nothing outside is deleted or overwritten through the links either.
    EXPECT_EQ(test::readFile(outside + "/kept.txt"), "kept");
    // The name is refused before the download, so the server is not even asked.
    EXPECT_EQ(hits("assets/linked/x.txt"), 0);
    dropManager(manager);
}

TEST_F(AssetsManagerTest, AnArchiveEntryOutsideItsFolderFailsTheUnpack)
{
    for (bool incomplete : {false, true}) {
        SCOPED_TRACE(incomplete ? "after an incomplete pass" : "after a complete pass");
        SetUp();
        // Takes the place of the good archive from SetUp. The manifest is written again after it
        // so that the digest matches and the unpacking is the only thing that can go wrong with
        // it.
        writeZip(_served + "/assets/pack.zip", {{"../escape.txt", "out"}, {"fine.txt", "in"}});
        writeRemoteManifest();
        if (incomplete)
            nettest::fetch(_peer->port(), "/control/fail?path=assets/d.txt&times=1");
        std::vector<Seen> seen;
        AssetsManagerEx* manager = makeManager(seen);
        manager->update();
        ASSERT_TRUE(nettest::pumpUntil(
            [&] {
                // Looks at the last event only, since an incomplete pass reports the unpack error
                // first and UPDATE_INCOMPLETE after it.
                return !seen.empty() && (seen.back().code == EventAssetsManagerEx::UPDATE_INCOMPLETE ||
                                         seen.back().code == EventAssetsManagerEx::UNPACK_ERROR);
            },
            "an incomplete update or an unpack error", [&] { return eventCodes(seen); }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(manager->getState(), static_cast<int>(AssetsManagerEx::State::FAILED));
        // The storage lies directly in the root, so "../escape.txt" points here. The entry must
        // not be moved into the storage under its bare name either.
        EXPECT_FALSE(exists(_root.path() + "/escape.txt"));
        EXPECT_FALSE(exists(_storage + "escape.txt"));
        const std::string staging = _storage + AssetsManagerEx::STAGING_FOLDER;
        if (incomplete) {
            // As after a complete pass, the failure is reported; the archive was staged and goes.
            ASSERT_GE(seen.size(), 2u);
            EXPECT_EQ(seen[seen.size() - 2].code, EventAssetsManagerEx::UNPACK_ERROR);
            // The path names the staging folder because an incomplete pass unpacks there; after a
            // complete pass the archive has already been moved to the storage, and the message
            // below names that.
            EXPECT_EQ(seen[seen.size() - 2].message, "Unable to decompress file " + staging + "pack.zip");
            EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UPDATE_INCOMPLETE);
            EXPECT_FALSE(exists(staging + "pack.zip"));
            EXPECT_FALSE(exists(_storage + "pack.zip"));
        } else {
            EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UNPACK_ERROR);
            EXPECT_EQ(seen.back().message, "Unable to decompress file " + _storage + "pack.zip");
            EXPECT_TRUE(exists(_storage + "pack.zip"));
        }
        dropManager(manager);
        _peer.reset();
        engine::FileUtils::getInstance()->removeDirectory(_storage);
    }
}

// Entry names are read into 512 bytes: a name that fills them fails the archive, one a byte
// shorter unpacks.
TEST_F(AssetsManagerTest, AnArchiveEntryNameOf512BytesFailsTheUnpack)
{
    // Linux file systems commonly allow 255 bytes for one part of a path, so the long name is
    // spread over two folders of 250 characters each.
    const std::string outer = std::string(250, 'd') + "/";
    const std::string inner = outer + std::string(250, 'e') + "/";
    for (size_t length : {511u, 512u}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        SetUp();
        // The two folders with their slashes take 502 bytes, which leaves 9 or 10 for the file's
        // own name.
        const std::string name = inner + std::string(length - inner.size(), 'f');
        // The folders are entries of their own and come first, so they exist when the file below
        // them is unpacked.
        writeZip(_served + "/assets/pack.zip", {{outer, ""}, {inner, ""}, {name, "long"}});
        writeRemoteManifest();
        std::vector<Seen> seen;
        AssetsManagerEx* manager = makeManager(seen);
        test::LogCapture log;
        manager->update();
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        // 511 bytes and the closing null just fill the 512; one more leaves no room for the null.
        const bool unpacked = length < 512;
        EXPECT_EQ(seen.back().code,
                  unpacked ? EventAssetsManagerEx::UPDATE_DONE : EventAssetsManagerEx::UNPACK_ERROR);
        EXPECT_EQ(exists(_storage + name), unpacked);
        log.take();
        dropManager(manager);
        _peer.reset();
        engine::FileUtils::getInstance()->removeDirectory(_storage);
    }
}

// ---- [Manifests] --------------------------------------------------------------------------------

TEST_F(AssetsManagerTest, AShippedManifestNewerThanTheCachedOneWipesTheStorage)
{
    // Versions compare as people read them: the shipped 1.10 is newer than a cached 1.9.
    struct Case {
        // The three members are the version in the app's manifest, the version in the storage, and
        // whether making the manager must empty the storage.
        const char* shipped;
        const char* cached;
        bool wiped;
    };
    // Number parts compare as numbers, so 10 beats 9 although it sorts first as text. With an
    // equal start the longer version is the newer, which is why 1.0 does not wipe 1.0-beta. A
    // letter beats a digit in the same place, and equal versions keep the cache.
    for (const Case& c : {Case{"1.10", "1.9", true}, Case{"1.9", "1.10", false}, Case{"2", "1", true},
                          Case{"1.2", "1.2", false}, Case{"1.2.1", "1.2", true}, Case{"1.2", "1.2.1", false},
                          Case{"b", "a", true}, Case{"1.0", "1.0-beta", false}, Case{"1.a", "1.5", true},
                          Case{"1.5", "1.a", false}}) {
        SCOPED_TRACE(std::string(c.shipped) + " shipped, " + c.cached + " cached");
        _root.write("app/shipped.manifest", manifest(c.shipped, {{"a", md5Of("A1"), "a.txt", false}}));
        // Written anew for each case, because a case that wipes the storage takes this file and
        // a.txt with it.
        _root.write("storage/project.manifest", manifest(c.cached, {{"a", md5Of("A2"), "a.txt", false}}));
        _root.write("storage/a.txt", "A2");
        std::vector<Seen> seen;
        // No update is asked for: the comparison and the wipe both happen while the manager is
        // being made.
        AssetsManagerEx* manager = makeManager(seen, _root.path() + "/app/shipped.manifest");
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), c.wiped ? c.shipped : c.cached);
        EXPECT_EQ(exists(_storage + "a.txt"), !c.wiped);
        EXPECT_EQ(exists(_storage + "project.manifest"), !c.wiped);
        // Only the contents go; the folder has to be there for the next download.
        EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(_storage));
        dropManager(manager);
    }
}

TEST_F(AssetsManagerTest, AnUnreadableRemoteManifestLeavesTheManagerIdleForAnotherTry)
{
    // Not JSON, and JSON with a number no double holds: both are parse errors.
    for (const std::string& broken :
         {std::string("{ not json"), manifest("2", {{"a", md5Of("A2"), "a.txt", false}}, "\"x\": 2e308, ")}) {
        SCOPED_TRACE(broken);
        // version.manifest still says 2, so the update gets as far as fetching and parsing this
        // file.
        _root.write("server/project.manifest", broken);
        std::vector<Seen> seen;
        AssetsManagerEx* manager = makeManager(seen);
        manager->update();
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        // Byte progress of the two files may come between.
        std::vector<int> order;
        for (const auto& event : seen) {
            if (event.code != EventAssetsManagerEx::PROGRESS || event.assetId.empty())
                order.push_back(event.code);
        }
        // UPDATE_FOUND comes once, from the version file. The second one of a normal update needs
        // a parsed manifest.
        EXPECT_EQ(order, (std::vector<int>{EventAssetsManagerEx::UPDATE_FOUND,
                                           EventAssetsManagerEx::MANIFEST_PARSE_ERROR}));
        EXPECT_EQ(manager->getState(), static_cast<int>(AssetsManagerEx::State::IDLE));
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");

        // From IDLE the next call checks again from the start and, with a good manifest, updates.
        writeRemoteManifest();
        // The parse error counts as a last event, so the list must be emptied before waiting
        // again.
        seen.clear();
        manager->update();
        ASSERT_TRUE(waitForEnd(seen));
        ASSERT_TRUE(settled());
        EXPECT_EQ(seen.back().code, EventAssetsManagerEx::UPDATE_DONE);
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2");
        dropManager(manager);
        // Otherwise the next round would start from the cached version 2 and find nothing to
        // update.
        engine::FileUtils::getInstance()->removeDirectory(_storage);
    }
}

TEST_F(AssetsManagerTest, AMissingLocalManifestIsReportedForEveryCall)
{
    std::vector<Seen> seen;
    // No file has this name, and the storage holds no cached manifest to fall back on.
    AssetsManagerEx* manager = makeManager(seen, _root.path() + "/app/none.manifest");
    manager->checkUpdate();
    manager->update();
    // Both events come during the calls, with no frames pumped, and the second call reports the
    // fault again instead of staying silent.
    EXPECT_EQ(codes(seen), (std::vector<int>{EventAssetsManagerEx::LOCAL_MANIFEST_MISSING,
                                             EventAssetsManagerEx::LOCAL_MANIFEST_MISSING}));
    dropManager(manager);
}

// ---- [Listeners] --------------------------------------------------------------------------------

TEST_F(AssetsManagerTest, ListenersHearOnlyTheirOwnManager)
{
    std::vector<Seen> first, second;
    AssetsManagerEx* one = makeManager(first);
    // Made directly and not through makeManager, so it has no listener and a storage of its own,
    // and the test must retain and release it itself.
    AssetsManagerEx* two = AssetsManagerEx::create(_shipped, _root.path() + "/other/");
    two->retain();
    auto* extra = EventListenerAssetsManagerEx::create(one, [&second](EventAssetsManagerEx* event) {
        second.push_back({event ? event->getEventCode() : -1, "", "", 0});
    });
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A second listener of the same manager, with another priority. It is not in _listeners, so
    // the test removes it by hand at the end.
    dispatcher->addEventListenerWithFixedPriority(extra, 2);
    EXPECT_NE(one->getEventName(), two->getEventName());
    // Events find their listeners by name, and the name is derived from the manager, so two
    // managers must not share one.
    EXPECT_EQ(one->getEventName(), EventListenerAssetsManagerEx::listenerIdFor(one));

    two->checkUpdate();
    // Nobody listens to this manager, so the wait watches its state.
    ASSERT_TRUE(nettest::pumpUntil(
        [&] { return two->getState() == static_cast<int>(AssetsManagerEx::State::NEEDS_UPDATE); },
        "the second manager to need an update"));
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    one->checkUpdate();
    ASSERT_TRUE(nettest::pumpUntil(
        [&] { return !first.empty() && first.back().code == EventAssetsManagerEx::UPDATE_FOUND; },
        "the first manager's update found", [&] { return eventCodes(first); }));
    // Both listeners of one manager hear the same events in the same order.
    EXPECT_EQ(codes(first), codes(second));

    // A custom event of another class under the manager's name reaches the callback as null.
    second.clear();
    // Sends a plain custom event under the right name. The listener cannot take it for an update
    // event and passes null, which the callbacks must be ready for and which is noted here as -1.
    dispatcher->dispatchCustomEvent(one->getEventName());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, -1);

    // Built with only a name, a manager and a code, so the remaining values show their defaults.
    EventAssetsManagerEx made("name", one, EventAssetsManagerEx::ASSET_ERROR);
    EXPECT_EQ(made.getCURLECode(), 0);
    EXPECT_EQ(made.getCURLMCode(), 0);
    EXPECT_EQ(made.getPercent(), 0.0f);
    EXPECT_EQ(made.getPercentByFile(), 0.0f);
    EXPECT_EQ(made.getMessage(), "");
    EXPECT_EQ(made.getAssetsManagerEx(), one);

    auto* copy = extra->clone();
    EXPECT_TRUE(copy->checkAvailable());
    // A listener needs its manager and callback before it may be registered; this one has neither,
    // while the copy above has kept both.
    auto* empty = EventListenerAssetsManagerEx::create(nullptr, nullptr);
    EXPECT_FALSE(empty->checkAvailable());
    dispatcher->removeEventListener(extra);
    dropManager(one);
    two->release();
}

} // namespace
