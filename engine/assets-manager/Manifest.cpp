// Reading, comparing, diffing and saving hot-update manifests.
#include "assets-manager/Manifest.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>

#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "platform/FileUtils.h"

namespace engine {
namespace extension {

namespace {

// Turns a JSON manifest into groups, assets and search paths, and keeps the parsed document beside
// them. Both load methods go through `readJsonFile`, which empties the object first and leaves the
// document null when a file is refused, so a failed load leaves nothing loaded. `setAssetState`
// changes both the entry and the document, because `saveManifestFile` writes out the document;
// that is how download progress reaches the next start.
std::string manifestWithSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return path + "/";
    return path;
}

// False when a number of the document does not fit a double (the parser reads 2e308 as
// infinity): JSON cannot write such a value back, so a manifest holding one could be loaded but
// never saved for the next start. The depth is bounded by the check before parsing.
bool manifestNumbersFinite(const rapidjson::Value& value)
{
    if (value.IsDouble())
        return std::isfinite(value.GetDouble());
    if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            if (!manifestNumbersFinite(element))
                return false;
        }
    } else if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (!manifestNumbersFinite(it->value))
                return false;
        }
    }
    return true;
}

} // namespace

// Judges the text alone, without looking at the disk, and takes both kinds of slash as separators
// on every platform. Only a segment that is exactly ".." is refused: "res/../x" fails, while
// "a..b/c" passes.
bool Manifest::isSafeRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() > 1 && path[1] == ':')
        return false;
    size_t start = 0;
    // With `<=` the last round may see the empty segment after a trailing slash: for "a/" start
    // reaches 2, the size, and then 3 ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

Manifest::Manifest(const std::string& manifestUrl) : _fileUtils(FileUtils::getInstance())
{
    if (!manifestUrl.empty())
        loadManifestFile(manifestUrl);
}

Manifest::~Manifest() = default;

void Manifest::resetContent()
{
    if (!_versionLoaded && !_loaded)
        return;
    _groups.clear();
    _groupVersions.clear();
    _remoteManifestUrl.clear();
    _remoteVersionUrl.clear();
    _version.clear();
    _engineVersion.clear();
    _versionLoaded = false;
    // A version file fills only the version keys, so assets and search paths need clearing only
    // after a full manifest.
    if (_loaded) {
        _assets.clear();
        _searchPaths.clear();
        _loaded = false;
    }
}

void Manifest::readJsonFile(const std::string& path)
{
    resetContent();
    // The values live in the allocator's memory, so the document must become null before that
    // memory is freed.
    _json.SetNull();
    _json.GetAllocator().Clear();
    if (!_fileUtils->isFileExist(path))
        return;
    const int size = _fileUtils->getFileSize(path);
    ENGINE_FAIL_IF(size > kMaxManifestBytes, , "Manifest: %s: larger than %d bytes; not read", path.c_str(),
                   kMaxManifestBytes);
    const std::string text = _fileUtils->getStringFromFile(path);
    if (text.empty())
        return;
    // The parser below is iterative, but `manifestNumbersFinite` and the writing in
    // `saveManifestFile` recurse once per level, so the depth must be bounded before either runs.
    ENGINE_FAIL_IF(!engine::shelljson::depthWithin(text, kMaxJsonDepth), ,
                   "Manifest: %s: nests deeper than %d levels; not read", path.c_str(), kMaxJsonDepth);
    // Parsing into a local document keeps a broken or refused file out of `_json`; the swap at the
    // end hands over the values together with the allocator that owns them.
    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    ENGINE_FAIL_IF(parsed.HasParseError(), , "Manifest: %s: not valid JSON (offset %zu)", path.c_str(),
                   parsed.GetErrorOffset());
    ENGINE_FAIL_IF(!manifestNumbersFinite(parsed), ,
                   "Manifest: %s: holds a number too large for a double; not read", path.c_str());
    _json.Swap(parsed);
}

void Manifest::loadManifestFile(const std::string& path)
{
    readJsonFile(path);
    if (!_json.IsObject())
        return;
    // Paths are later appended straight to this root, so it keeps its slash:
    // "a/b/project.manifest" gives "a/b/". A path without a separator leaves the root as it was.
    const size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        _manifestRoot = path.substr(0, separator + 1);
    readManifestKeys();
}

void Manifest::loadVersionFile(const std::string& path)
{
    readJsonFile(path);
    if (_json.IsObject())
        readVersionKeys();
}

void Manifest::readVersionKeys()
{
    auto readString = [this](const char* key, std::string& out) {
        auto member = _json.FindMember(key);
        if (member != _json.MemberEnd() && member->value.IsString())
            out.assign(member->value.GetString(), member->value.GetStringLength());
    };
    readString("remoteManifestUrl", _remoteManifestUrl);
    readString("remoteVersionUrl", _remoteVersionUrl);
    readString("version", _version);
    auto groups = _json.FindMember("groupVersions");
    if (groups != _json.MemberEnd() && groups->value.IsObject()) {
        for (auto it = groups->value.MemberBegin(); it != groups->value.MemberEnd(); ++it) {
            const std::string name(it->name.GetString(), it->name.GetStringLength());
            // A group whose version is not a string still counts as a group, with version "0".
            const std::string version =
                it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength()) : "0";
            _groups.push_back(name);
            _groupVersions.emplace(name, version);
        }
    }
    readString("engineVersion", _engineVersion);
    _versionLoaded = true;
}

void Manifest::readManifestKeys()
{
    readVersionKeys();
    auto package = _json.FindMember("packageUrl");
    if (package != _json.MemberEnd() && package->value.IsString())
        _packageUrl =
            manifestWithSlash(std::string(package->value.GetString(), package->value.GetStringLength()));
    auto assets = _json.FindMember("assets");
    if (assets != _json.MemberEnd() && assets->value.IsObject()) {
        for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it) {
            const std::string id(it->name.GetString(), it->name.GetStringLength());
            _assets.emplace(id, readAssetEntry(id, it->value));
        }
    }
    auto paths = _json.FindMember("searchPaths");
    if (paths != _json.MemberEnd() && paths->value.IsArray()) {
        for (const auto& element : paths->value.GetArray()) {
            if (!element.IsString())
                continue;
            // An empty entry would fail `isSafeRelativePath` but is let through: it adds nothing
            // to the root and so names the manifest's own folder.
            std::string entry(element.GetString(), element.GetStringLength());
            // A search path from a downloaded file stays under the manifest's folder.
            if (!entry.empty() && !isSafeRelativePath(entry))
                continue;
            _searchPaths.push_back(entry);
        }
    }
    _loaded = true;
}

// The path starts out as the id, so an asset that is not an object, or has no "path" string, still
// has a path. Fields of the wrong type are ignored one by one; "compressed" counts only as the
// JSON value true, not as 1 or "true".
Manifest::AssetEntry Manifest::readAssetEntry(const std::string& assetId, const rapidjson::Value& json) const
{
    AssetEntry entry;
    entry.path = assetId;
    if (!json.IsObject())
        return entry;
    auto md5 = json.FindMember("md5");
    if (md5 != json.MemberEnd() && md5->value.IsString())
        entry.md5.assign(md5->value.GetString(), md5->value.GetStringLength());
    auto path = json.FindMember("path");
    if (path != json.MemberEnd() && path->value.IsString())
        entry.path.assign(path->value.GetString(), path->value.GetStringLength());
    auto compressed = json.FindMember("compressed");
    entry.compressed =
        compressed != json.MemberEnd() && compressed->value.IsBool() && compressed->value.GetBool();
    auto state = json.FindMember("downloadState");
    if (state != json.MemberEnd() && state->value.IsInt())
        entry.downloadState = state->value.GetInt();
    return entry;
}

// Tests for equality, not for which is newer, so a lower version number also counts as different.
// Groups must match in number, order and version: groups 1, 2 against 2, 1 give false.
bool Manifest::sameVersionAs(const Manifest* other) const
{
    if (!other || _version != other->_version || _groups.size() != other->_groups.size())
        return false;
    for (size_t i = 0; i < _groups.size(); ++i) {
        if (_groups[i] != other->_groups[i])
            return false;
        auto mine = _groupVersions.find(_groups[i]);
        auto theirs = other->_groupVersions.find(_groups[i]);
        const std::string a = mine == _groupVersions.end() ? std::string() : mine->second;
        const std::string b = theirs == other->_groupVersions.end() ? std::string() : theirs->second;
        if (a != b)
            return false;
    }
    return true;
}

// Describes the way from this manifest to `other`, which must not be null. With a and b here and b
// and c in `other`, a is REMOVED, c is ADDED, and b is CHANGED if its md5 differs, otherwise left
// out. A REMOVED change carries this manifest's entry, the other two the entry from `other`.
std::unordered_map<std::string, Manifest::AssetChange> Manifest::diffAssets(const Manifest* other) const
{
    std::unordered_map<std::string, AssetChange> changes;
    for (const auto& asset : _assets) {
        auto found = other->_assets.find(asset.first);
        if (found == other->_assets.end())
            changes[asset.first] = AssetChange{asset.second, ChangeKind::REMOVED};
        else if (found->second.md5 != asset.second.md5)
            changes[asset.first] = AssetChange{found->second, ChangeKind::CHANGED};
    }
    for (const auto& asset : other->_assets) {
        if (_assets.find(asset.first) == _assets.end())
            changes[asset.first] = AssetChange{asset.second, ChangeKind::ADDED};
    }
    return changes;
}

void Manifest::collectResumeUnits(AssetDownloadTable& table) const
{
    for (const auto& asset : _assets) {
        // Any state but DONE queues the asset again, so one that had only started or failed when
        // the manifest was saved is fetched after a restart.
        if (asset.second.downloadState == DONE)
            continue;
        AssetDownload unit;
        unit.url = _packageUrl + asset.second.path;
        unit.storagePath = _manifestRoot + asset.second.path;
        unit.assetId = asset.first;
        table.emplace(asset.first, unit);
    }
}

// Lists the folders in the order `applySearchPaths` prepends them, not the order they are
// searched: root "r/" with entries a and b gives "r/", "r/b/", "r/a/".
std::vector<std::string> Manifest::getSearchPaths() const
{
    std::vector<std::string> paths;
    paths.push_back(_manifestRoot);
    for (auto it = _searchPaths.rbegin(); it != _searchPaths.rend(); ++it)
        paths.push_back(_manifestRoot + manifestWithSlash(*it));
    return paths;
}

void Manifest::applySearchPaths(const SearchPathTest& admits) const
{
    std::vector<std::string> paths = _fileUtils->getSearchPaths();
    auto prepend = [&](const std::string& path) {
        if (!admits || admits(path))
            paths.insert(paths.begin(), path);
    };
    // Each insertion goes to the front, so the last one is searched first. Root "r/" with entries
    // a and b, all admitted, puts "r/a/", "r/b/", "r/" in front: walking backwards keeps the
    // listed order, with the root after its subfolders.
    prepend(_manifestRoot);
    for (auto it = _searchPaths.rbegin(); it != _searchPaths.rend(); ++it)
        prepend(_manifestRoot + manifestWithSlash(*it));
    _fileUtils->setSearchPaths(paths);
}

void Manifest::setAssetState(const std::string& assetId, int state)
{
    auto found = _assets.find(assetId);
    if (found == _assets.end())
        return;
    // The entry changes even when the document holds no object for this asset, for example one
    // written as a plain string; the new state is then not saved.
    found->second.downloadState = state;
    if (!_json.IsObject())
        return;
    auto assets = _json.FindMember("assets");
    if (assets == _json.MemberEnd() || !assets->value.IsObject())
        return;
    for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it) {
        if (assetId != std::string(it->name.GetString(), it->name.GetStringLength()) || !it->value.IsObject())
            continue;
        // Adding the member alters the asset's own object, not the one being walked, so the
        // iterator stays valid. Its memory must come from the document's allocator, which owns the
        // rest of the tree.
        auto member = it->value.FindMember("downloadState");
        if (member != it->value.MemberEnd() && member->value.IsInt())
            member->value.SetInt(state);
        else
            it->value.AddMember("downloadState", rapidjson::Value(state), _json.GetAllocator());
    }
}

// Writes the parsed document, not the fields, so keys this class does not read are kept, and a
// field changed without the document would be lost on saving.
void Manifest::saveManifestFile(const std::string& path) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    // The writer stops at a value JSON cannot hold; half a document is never saved.
    if (!_json.Accept(writer))
        return;
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';
    // The saved file carries an interrupted update to the next start: a crash while saving must
    // leave the previous file, never half of one.
    writeFileAtomically(_fileUtils->getSuitableFOpen(path), text.data(), text.size(), nullptr);
}

} // namespace extension
} // namespace engine
