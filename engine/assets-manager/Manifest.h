// Manifest: the in-memory form of one hot-update manifest (or version file): versions, the
// package and remote URLs, the assets with their fingerprints and download states, and the
// search-path subdirectories. The parsed document is kept so that download states can be
// written into it and the whole manifest saved back for resuming.
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {

class FileUtils;

namespace extension {

class Manifest : public Ref {
public:
    enum AssetDownloadState : int {
        NOT_STARTED = 0,
        IN_PROGRESS = 1,
        DONE = 2,
    };

    struct AssetEntry {
        std::string md5;
        std::string path;
        bool compressed = false;
        // Any other integer read from a file is kept as it is and counts as not done.
        int downloadState = NOT_STARTED;
    };

    enum class ChangeKind {
        ADDED = 0,
        REMOVED = 1,
        CHANGED = 2,
    };

    struct AssetChange {
        AssetEntry entry;
        ChangeKind kind = ChangeKind::ADDED;
    };

    struct AssetDownload {
        std::string url;
        std::string storagePath;
        std::string assetId;
    };
    using AssetDownloadTable = std::unordered_map<std::string, AssetDownload>;
    // Whether a folder (manifest root + search path) may join the search paths; a folder it
    // refuses is left out.
    using SearchPathTest = std::function<bool(const std::string& path)>;

    // Files larger than this are not read as manifests; documents nested deeper than
    // kMaxJsonDepth are refused.
    static constexpr int kMaxManifestBytes = 16 * 1024 * 1024;
    static constexpr int kMaxJsonDepth = 64;

    explicit Manifest(const std::string& manifestUrl = "");
    ~Manifest() override;

    bool isVersionLoaded() const { return _versionLoaded; }
    bool isLoaded() const { return _loaded; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _remoteManifestUrl; }
    const std::string& getVersionFileUrl() const { return _remoteVersionUrl; }
    const std::string& getVersion() const { return _version; }
    const std::string& getEngineVersion() const { return _engineVersion; }
    const std::string& getManifestRoot() const { return _manifestRoot; }
    const std::vector<std::string>& getGroups() const { return _groups; }
    const std::unordered_map<std::string, std::string>& getGroupVersions() const { return _groupVersions; }
    // The manifest root, then root + each search path from the last to the first.
    std::vector<std::string> getSearchPaths() const;
    const std::unordered_map<std::string, AssetEntry>& getAssetTable() const { return _assets; }

    void loadManifestFile(const std::string& path);
    void loadVersionFile(const std::string& path);

    bool sameVersionAs(const Manifest* other) const;
    // This is the older manifest, other the newer.
    std::unordered_map<std::string, AssetChange> diffAssets(const Manifest* other) const;
    void collectResumeUnits(AssetDownloadTable& table) const;
    // Puts the manifest's folders in front of the search paths: root + each search path from the
    // first to the last, then the root. With `admits`, only the folders it lets through.
    void applySearchPaths(const SearchPathTest& admits = nullptr) const;
    void setAssetState(const std::string& assetId, int state);
    void saveManifestFile(const std::string& path) const;

    // An absolute path, or one with a ".." segment, would reach outside the folder it is meant
    // to stay in.
    static bool isSafeRelativePath(const std::string& path);

private:
    void readJsonFile(const std::string& path);
    void resetContent();
    void readVersionKeys();
    void readManifestKeys();
    AssetEntry readAssetEntry(const std::string& assetId, const rapidjson::Value& json) const;

    bool _versionLoaded = false;
    bool _loaded = false;
    FileUtils* _fileUtils = nullptr;
    std::string _manifestRoot;
    std::string _packageUrl;
    std::string _remoteManifestUrl;
    std::string _remoteVersionUrl;
    std::string _version;
    std::vector<std::string> _groups;
    std::unordered_map<std::string, std::string> _groupVersions;
    std::string _engineVersion;
    std::unordered_map<std::string, AssetEntry> _assets;
    std::vector<std::string> _searchPaths;
    rapidjson::Document _json;
};

} // namespace extension
} // namespace engine
