// AssetsManagerEx: keeps the game's resources up to date from a server. It compares the local
// project manifest with the remote version file and manifest, downloads the added and changed
// assets, and when every one has arrived intact installs them into the storage folder, removes
// the deleted ones, unpacks archives, makes the new manifest the local one and puts the storage
// folders in front of the search paths. Until then the downloads wait in a staging folder, so an
// interrupted update leaves the old assets working; it resumes at the next update.
// Every step is reported as an EventAssetsManagerEx under the manager's own event name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets-manager/EventAssetsManagerEx.h"
#include "assets-manager/Manifest.h"
#include "foundation/base/Ref.h"

namespace engine {

class EventDispatcher;
class FileUtils;

namespace network {
class Downloader;
class DownloadTask;
} // namespace network

namespace extension {

class AssetsManagerEx : public Ref {
public:
    enum class State {
        IDLE = 0,
        VERSION_PENDING = 1,
        VERSION_DOWNLOADING = 2,
        VERSION_DOWNLOADED = 3,
        MANIFEST_PENDING = 4,
        MANIFEST_DOWNLOADING = 5,
        MANIFEST_DOWNLOADED = 6,
        NEEDS_UPDATE = 7,
        UPDATING_ASSETS = 8,
        UNPACKING = 9,
        CURRENT = 10,
        FAILED = 11,
    };
    using UpdateState = State;

    static const std::string VERSION_ID;
    static const std::string MANIFEST_ID;
    // Downloads wait here (under the storage folder) until the whole update has arrived.
    static const std::string STAGING_FOLDER;

    // Autoreleased; null only when memory runs out. A failed set-up shows later as
    // LOCAL_MANIFEST_MISSING. With `searchPathTest`, the folders its manifests add to the search
    // paths (at construction and when an update is installed) are only those the test lets through.
    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath,
                                   Manifest::SearchPathTest searchPathTest = nullptr);

    AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath,
                    Manifest::SearchPathTest searchPathTest = nullptr);
    ~AssetsManagerEx() override;

    void checkUpdate();
    void update();
    void downloadFailedAssets();

    int getState() const { return static_cast<int>(_updateState); }
    const std::string& getStoragePath() const { return _storagePath; }
    const Manifest* getLocalManifest() const { return _localManifest; }
    // Null after a finished update.
    const Manifest* getRemoteManifest() const { return _remoteManifest; }
    const std::string& getEventName() const { return _eventName; }

protected:
    virtual void onDownloadError(const network::DownloadTask& task, int errorCode, int internalErrorCode,
                                 const std::string& errorText);
    virtual void onDownloadProgress(double total, double downloaded, const std::string& url,
                                    const std::string& id);
    virtual void onDownloadSuccess(const std::string& url, const std::string& storagePath,
                                   const std::string& id);

private:
    void setUpManifests();
    void chooseLocalManifest();
    void fetchVersionFile();
    void fetchManifestFile();
    void checkVersionFile();
    void checkManifestFile();
    void beginUpdate();
    void startAllDownloads();
    void finishDownloads();
    void unzipDownloadedArchives();
    void updateSucceed();
    void retryUnits(const Manifest::AssetDownloadTable& units);
    // Moves every staged asset of the remote manifest into the storage folder and removes the
    // assets the update deletes; fills `archives` with the installed archives.
    void installStagedAssets(std::vector<std::string>& archives);
    // The file of the manifest's asset `path` in `folder` (empty, or STAGING_FOLDER) below the
    // storage folder: "" when the name is absolute, climbs out, leads out through a symbolic link or
    // names something in the staging folder, which is logged (when `logRefusal`) in one line. A
    // manifest is downloaded data: no name it gives leaves the storage folder.
    std::string assetFileUnder(const std::string& folder, const std::string& path,
                               bool logRefusal = true) const;
    void failUnit(const std::string& id, int errorCode, int internalErrorCode, const std::string& message);
    void postUpdateEvent(EventAssetsManagerEx::EventCode code, const std::string& assetId = "",
                         const std::string& message = "", int curleCode = 0, int curlmCode = 0);

public:
    // Unpacks a zip archive into its own folder; false for a bad archive or an entry that
    // would land outside that folder. Safe on any thread.
    static bool unzipArchive(const std::string& path);
    static std::string withTrailingSlash(const std::string& path);
    static std::string parentPathOf(const std::string& path);

    // Archive entries larger than this fail the archive.
    static constexpr unsigned long kMaxArchiveEntryBytes = 256ul * 1024ul * 1024ul;

private:
    std::string _eventName;
    EventDispatcher* _eventDispatcher = nullptr;
    FileUtils* _fileUtils = nullptr;
    State _updateState = State::IDLE;
    std::shared_ptr<network::Downloader> _downloader;
    std::string _storagePath;
    std::string _cacheVersionPath;
    std::string _cacheManifestPath;
    std::string _tempManifestPath;
    std::string _manifestUrl;
    Manifest::SearchPathTest _searchPathTest;
    RefPtr<Manifest> _localManifest;
    // The staged update's manifest: its own, resumed from an interrupted update, or the remote one.
    RefPtr<Manifest> _tempManifest;
    RefPtr<Manifest> _remoteManifest;
    bool _waitToUpdate = false;
    Manifest::AssetDownloadTable _downloadUnits;
    Manifest::AssetDownloadTable _failedUnits;
    std::vector<std::string> _compressedFiles;
    float _percent = 0;
    float _percentByFile = 0;
    int _totalEnabled = 0;
    int _sizeCollected = 0;
    double _totalSize = 0;
    std::unordered_map<std::string, double> _downloadedSize;
    int _totalToDownload = 0;
    int _totalWaitToDownload = 0;
    bool _inited = false;
    // The manager itself while its archives are unpacked: the job's completion refers to it.
    RefPtr<AssetsManagerEx> _heldWhileUnpacking;
};

} // namespace extension
} // namespace engine
