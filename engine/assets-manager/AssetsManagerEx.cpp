// The hot-update asset manager: choosing the local manifest, the version and manifest checks,
// the asset pass with its progress, staging and verification, installation, and unpacking.
//
// Sections: [Digests, paths and versions] [Construction] [Events] [Checks] [The asset pass]
// [Installing]
#include "assets-manager/AssetsManagerEx.h"

#include <minizip/unzip.h>
#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "assets-manager/EventListenerAssetsManagerEx.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Macros.h"
#include "foundation/base/StringFormat.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "network/Downloader.h"
#include "platform/FileUtils.h"

namespace engine {
namespace extension {

// The two manifest files share one downloader with the assets, and the download callbacks tell
// them apart by these identifiers. An asset must not use either text as its key.
const std::string AssetsManagerEx::VERSION_ID = "@version";
const std::string AssetsManagerEx::MANIFEST_ID = "@manifest";
// The trailing slash lets the name be put straight in front of an asset path; amSafeAssetPath()
// drops it again before comparing.
const std::string AssetsManagerEx::STAGING_FOLDER = ".update/";

// ---- [Digests, paths and versions] --------------------------------------------------------------

namespace {

const char* const kAmVersionFile = "version.manifest";
const char* const kAmManifestFile = "project.manifest";
// Holds the remote manifest while its update is unfinished. updateSucceed() renames it to
// kAmManifestFile, the name chooseLocalManifest() looks for.
const char* const kAmTempManifestFile = "project.manifest.temp";

// Hex MD5 of a file's content, empty when it cannot be read.
std::string amFileMd5(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::string();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string hex;
    if (context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1) {
        unsigned char block[8192];
        size_t n;
        bool ok = true;
        while ((n = std::fread(block, 1, sizeof(block), file)) > 0) {
            if (EVP_DigestUpdate(context, block, n) != 1) {
                ok = false;
                break;
            }
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // fread returns 0 both at the end and on an error. Without the ferror test, a file read
        // only in part would yield a digest of that part.
        if (ok && !std::ferror(file) && EVP_DigestFinal_ex(context, digest, &length) == 1) {
            static const char* digits = "0123456789abcdef";
            for (unsigned int i = 0; i < length; ++i) {
                // High half of the byte first: 0x3f becomes "3f". Lower case is what
                // amSameDigest() counts on.
                hex += digits[digest[i] >> 4];
                hex += digits[digest[i] & 15];
            }
        }
    }
    EVP_MD_CTX_free(context);
    std::fclose(file);
    return hex;
}

// An asset's "md5" is a fingerprint that the manifests compare as text: a build number or a
// version tag serves as well as a digest. Only a value of a digest's form (32 hex digits) is
// checked against the file that arrived.
bool amIsDigest(const std::string& value)
{
    if (value.size() != 32)
        return false;
    for (char c : value) {
        // The cast matters: isxdigit is undefined for negative values, which a plain char can
        // hold.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Only expected is lowered, so actual must already be lower case, as amFileMd5() produces it. The
// empty string for an unreadable file fails on length against any 32-digit value.
bool amSameDigest(const std::string& expected, const std::string& actual)
{
    if (expected.size() != actual.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(expected[i])) != actual[i])
            return false;
    }
    return true;
}

// An asset path the manager may write, delete or download to: relative, without "..", and
// not inside the staging folder.
bool amSafeAssetPath(const std::string& path)
{
    if (!Manifest::isSafeRelativePath(path))
        return false;
    const std::string& staging = AssetsManagerEx::STAGING_FOLDER;
    // Compares just the first path component: ".update/a.png" and a bare ".update" are refused,
    // ".updates/a.png" passes. A path without a separator is compared whole, as find_first_of then
    // gives npos.
    return path.substr(0, path.find_first_of("/\\")) != staging.substr(0, staging.size() - 1);
}

// Orders two version texts as people read them: runs of digits compare as numbers ("1.10" is
// newer than "1.9", which a byte-wise comparison gets backwards), everything else byte by byte.
// Negative, zero or positive as for strcmp.
int amCompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros carry no value, so "1.01" and "1.1" compare equal. A run of zeros
            // alone shrinks to length 0 and equals any other such run.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Without leading zeros the longer run is the larger number. For "1.10" against "1.9"
            // the runs have 2 and 1 digits, so the result is 1. Nothing is converted to an
            // integer, so long runs cannot overflow.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            // Runs of equal length order the same as text and as numbers.
            const int digits = a.compare(i, endA - i, b, j, endB - j);
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is the start of the other here, and the longer one is newer: "1.2" comes before
    // "1.2.0".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// Carries the work to the unpacking task and its outcome back. An empty failedArchive on
// completion means that every archive was unpacked.
struct AmUnpackJob {
    std::vector<std::string> archives;
    std::string failedArchive;
};

} // namespace

// ---- [Construction] -----------------------------------------------------------------------------

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath,
                                         Manifest::SearchPathTest searchPathTest)
{
    auto* manager = new (std::nothrow) AssetsManagerEx(manifestUrl, storagePath, std::move(searchPathTest));
    if (manager)
        manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath,
                                 Manifest::SearchPathTest searchPathTest)
    : _manifestUrl(manifestUrl), _searchPathTest(std::move(searchPathTest))
{
    _eventName = EventListenerAssetsManagerEx::listenerIdFor(this);
    _eventDispatcher = FrameServices::getEventDispatcher();
    _fileUtils = FileUtils::getInstance();

    _downloader = std::make_shared<network::Downloader>();
    // The handlers capture a bare this, which does not keep the manager alive. That is why the
    // destructor takes them off the downloader before letting go of it.
    _downloader->onTaskProgress = [this](const network::DownloadTask& task, int64_t,
                                         int64_t totalBytesReceived, int64_t totalBytesExpected) {
        onDownloadProgress(static_cast<double>(totalBytesExpected), static_cast<double>(totalBytesReceived),
                           task.url, task.identifier);
    };
    _downloader->onFileTaskSuccess = [this](const network::DownloadTask& task) {
        onDownloadSuccess(task.url, task.storagePath, task.identifier);
    };
    _downloader->onTaskError = [this](const network::DownloadTask& task, int errorCode, int internalErrorCode,
                                      const std::string& message) {
        onDownloadError(task, errorCode, internalErrorCode, message);
    };

    // Every path below is built by plain concatenation, so the slash has to be there first.
    _storagePath = withTrailingSlash(storagePath);
    _fileUtils->createDirectory(_storagePath);
    _cacheVersionPath = _storagePath + kAmVersionFile;
    _cacheManifestPath = _storagePath + kAmManifestFile;
    _tempManifestPath = _storagePath + kAmTempManifestFile;

    // Last, because it needs the paths and the dispatcher. A LOCAL_MANIFEST_MISSING posted from
    // here goes out before create() has returned; checkUpdate() and update() post it again.
    setUpManifests();
}

AssetsManagerEx::~AssetsManagerEx()
{
    _downloader->onTaskError = nullptr;
    _downloader->onFileTaskSuccess = nullptr;
    _downloader->onTaskProgress = nullptr;
    _downloader.reset();
}

std::string AssetsManagerEx::withTrailingSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return path + "/";
    return path;
}

std::string AssetsManagerEx::parentPathOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Turns a manifest's path into a full one below the storage folder, or gives an empty string when
// it is refused. An empty folder means the installed place, STAGING_FOLDER the staged one. Callers
// must treat empty as "skip this asset", never as a path.
std::string AssetsManagerEx::assetFileUnder(const std::string& folder, const std::string& path,
                                            bool logRefusal) const
{
    std::string why = "is not a relative name outside the staging folder";
    std::string full;
    if (amSafeAssetPath(path))
        full = _fileUtils->resolvePathUnderRoot(_storagePath, folder + path, &why);
    if (full.empty() && logRefusal)
        engine::log("AssetsManagerEx: %s: asset path %s is refused: it %s", _storagePath.c_str(),
                    path.c_str(), why.c_str());
    return full;
}

// All three manifests exist afterwards or none does: one failed allocation clears the others and
// leaves _inited false, which the public calls test before touching a manifest.
void AssetsManagerEx::setUpManifests()
{
    _inited = true;
    _localManifest = RefPtr<Manifest>::adopt(new (std::nothrow) Manifest());
    if (_localManifest) {
        // Must come before the temporary manifest is read. It may wipe the whole storage folder,
        // and with it an unfinished update older than the shipped application.
        chooseLocalManifest();
        _tempManifest = RefPtr<Manifest>::adopt(new (std::nothrow) Manifest());
        if (_tempManifest) {
            // If this loads, an earlier update was left unfinished; beginUpdate() compares its
            // version with the remote one to decide whether to resume.
            _tempManifest->loadManifestFile(_tempManifestPath);
            if (!_tempManifest->isLoaded() && _fileUtils->isFileExist(_tempManifestPath))
                _fileUtils->removeFile(_tempManifestPath);
        }
        _remoteManifest = RefPtr<Manifest>::adopt(new (std::nothrow) Manifest());
    }
    if (!_localManifest || !_tempManifest || !_remoteManifest) {
        _localManifest = nullptr;
        _tempManifest = nullptr;
        _remoteManifest = nullptr;
        _inited = false;
    }
}

void AssetsManagerEx::chooseLocalManifest()
{
    RefPtr<Manifest> cached;
    if (_fileUtils->isFileExist(_cacheManifestPath)) {
        cached = RefPtr<Manifest>::adopt(new (std::nothrow) Manifest());
        if (cached) {
            cached->loadManifestFile(_cacheManifestPath);
            // An unreadable cached manifest is deleted, so the next start does not stumble over it
            // again.
            if (!cached->isLoaded()) {
                _fileUtils->removeFile(_cacheManifestPath);
                cached = nullptr;
            }
        }
    }
    _localManifest->loadManifestFile(_manifestUrl);
    if (_localManifest->isLoaded() && cached) {
        // Strictly newer: on equal versions the cached manifest wins and the downloads stay. With
        // 1.9 shipped and 1.10 cached the cached one is kept as well.
        if (amCompareVersions(_localManifest->getVersion(), cached->getVersion()) > 0) {
            // The application ships something newer than what was downloaded: start afresh.
            _fileUtils->removeDirectory(_storagePath);
            _fileUtils->createDirectory(_storagePath);
        } else {
            _localManifest = std::move(cached);
        }
    }
    // A cached manifest not taken as the local one goes now.
    cached = nullptr;
    if (_localManifest->isLoaded())
        _localManifest->applySearchPaths(_searchPathTest);
    else
        postUpdateEvent(EventAssetsManagerEx::LOCAL_MANIFEST_MISSING);
}

// ---- [Events] -----------------------------------------------------------------------------------

void AssetsManagerEx::postUpdateEvent(EventAssetsManagerEx::EventCode code, const std::string& assetId,
                                      const std::string& message, int curleCode, int curlmCode)
{
    if (!_eventDispatcher)
        return;
    // The event lives on the stack and carries both current percentages whatever its code.
    // Listeners must not keep a pointer to it.
    EventAssetsManagerEx event(_eventName, this, code, _percent, _percentByFile, assetId, message, curleCode,
                               curlmCode);
    _eventDispatcher->dispatchEvent(&event);
}

// ---- [Checks] -----------------------------------------------------------------------------------

void AssetsManagerEx::checkUpdate()
{
    if (!_inited || !_localManifest->isLoaded()) {
        postUpdateEvent(EventAssetsManagerEx::LOCAL_MANIFEST_MISSING);
        return;
    }
    switch (_updateState) {
    case State::IDLE:
    case State::VERSION_PENDING:
        fetchVersionFile();
        break;
    // The outcome is already known, so it is announced again without another download. States in
    // the middle of a step fall to the default and are ignored.
    case State::NEEDS_UPDATE:
    case State::FAILED:
        postUpdateEvent(EventAssetsManagerEx::UPDATE_FOUND);
        break;
    case State::CURRENT:
        postUpdateEvent(EventAssetsManagerEx::ALREADY_CURRENT);
        break;
    default:
        break;
    }
}

// Picks up the sequence wherever the state stands: version file, manifest, then assets. Each call
// takes one step, and the download callbacks carry it on.
void AssetsManagerEx::update()
{
    if (!_inited || !_localManifest->isLoaded()) {
        postUpdateEvent(EventAssetsManagerEx::LOCAL_MANIFEST_MISSING);
        return;
    }
    // Tells checkVersionFile() and checkManifestFile() to go on after finding an update instead of
    // stopping at the announcement. While one of those downloads is running, setting this is all
    // that update() does.
    _waitToUpdate = true;
    switch (_updateState) {
    case State::IDLE:
        _updateState = State::VERSION_PENDING;
        fetchVersionFile();
        break;
    case State::VERSION_PENDING:
        fetchVersionFile();
        break;
    case State::VERSION_DOWNLOADED:
        checkVersionFile();
        break;
    case State::MANIFEST_DOWNLOADED:
        checkManifestFile();
        break;
    case State::NEEDS_UPDATE:
    case State::FAILED:
        if (_remoteManifest) {
            // After the version check alone, the remote manifest knows its version but not its
            // assets, so the full manifest has to be fetched before anything can be compared.
            if (_remoteManifest->isLoaded()) {
                beginUpdate();
            } else {
                _updateState = State::MANIFEST_PENDING;
                fetchManifestFile();
            }
        }
        break;
    case State::MANIFEST_PENDING:
        fetchManifestFile();
        break;
    case State::UPDATING_ASSETS:
    case State::UNPACKING:
    case State::CURRENT:
        // An update is already under way or not needed, so the flag must not linger and start one
        // later.
        _waitToUpdate = false;
        break;
    default:
        break;
    }
}

void AssetsManagerEx::fetchVersionFile()
{
    if (_updateState != State::IDLE && _updateState != State::VERSION_PENDING)
        return;
    const std::string& url = _localManifest->getVersionFileUrl();
    if (!url.empty()) {
        // Set before the task is created: a task refused at once reports inside the call, and
        // onDownloadError() moves the state on. Setting it afterwards would overwrite that. The
        // same holds in fetchManifestFile().
        _updateState = State::VERSION_DOWNLOADING;
        _downloader->createDownloadFileTask(url, _cacheVersionPath, VERSION_ID);
    } else {
        // The version file is only a shortcut that spares the larger download. Without an address
        // for it, the manifest itself decides.
        _updateState = State::MANIFEST_PENDING;
        fetchManifestFile();
    }
}

void AssetsManagerEx::fetchManifestFile()
{
    if (_updateState != State::MANIFEST_PENDING)
        return;
    const std::string& url = _localManifest->getManifestFileUrl();
    if (!url.empty()) {
        _updateState = State::MANIFEST_DOWNLOADING;
        _downloader->createDownloadFileTask(url, _tempManifestPath, MANIFEST_ID);
    } else {
        postUpdateEvent(EventAssetsManagerEx::MANIFEST_DOWNLOAD_ERROR);
        _updateState = State::IDLE;
    }
}

void AssetsManagerEx::checkVersionFile()
{
    if (_updateState != State::VERSION_DOWNLOADED)
        return;
    _remoteManifest->loadVersionFile(_cacheVersionPath);
    // A version file that cannot be read is no failure: control falls through to the full
    // manifest.
    if (_remoteManifest->isVersionLoaded()) {
        if (_localManifest->sameVersionAs(_remoteManifest)) {
            _updateState = State::CURRENT;
            postUpdateEvent(EventAssetsManagerEx::ALREADY_CURRENT);
            return;
        }
        _updateState = State::NEEDS_UPDATE;
        postUpdateEvent(EventAssetsManagerEx::UPDATE_FOUND);
        // After a plain checkUpdate() the work ends here, in NEEDS_UPDATE, until update() is
        // called.
        if (!_waitToUpdate)
            return;
    }
    _updateState = State::MANIFEST_PENDING;
    fetchManifestFile();
}

void AssetsManagerEx::checkManifestFile()
{
    if (_updateState != State::MANIFEST_DOWNLOADED)
        return;
    // The download has replaced the file at this path, but _tempManifest still holds what the file
    // contained at start-up. beginUpdate() relies on that difference to recognise an unfinished
    // update.
    _remoteManifest->loadManifestFile(_tempManifestPath);
    if (!_remoteManifest->isLoaded()) {
        postUpdateEvent(EventAssetsManagerEx::MANIFEST_PARSE_ERROR);
        _updateState = State::IDLE;
        return;
    }
    // Compared again because the version file may have been absent, unreachable or unreadable.
    if (_localManifest->sameVersionAs(_remoteManifest)) {
        _updateState = State::CURRENT;
        postUpdateEvent(EventAssetsManagerEx::ALREADY_CURRENT);
        return;
    }
    _updateState = State::NEEDS_UPDATE;
    postUpdateEvent(EventAssetsManagerEx::UPDATE_FOUND);
    if (_waitToUpdate)
        beginUpdate();
}

// ---- [The asset pass] ---------------------------------------------------------------------------

void AssetsManagerEx::beginUpdate()
{
    if (_updateState != State::NEEDS_UPDATE)
        return;
    _updateState = State::UPDATING_ASSETS;
    // Counters of an earlier pass must not leak into this one, or the percentages and the "last
    // file" test would be wrong.
    _failedUnits.clear();
    _downloadUnits.clear();
    _compressedFiles.clear();
    _totalToDownload = _totalWaitToDownload = 0;
    _percent = _percentByFile = 0;
    _sizeCollected = 0;
    _totalSize = 0;
    _downloadedSize.clear();
    _totalEnabled = 0;

    const std::string staging = _storagePath + STAGING_FOLDER;
    // Resuming needs the same version on both sides: files staged for another version would mix
    // two sets of assets.
    if (_tempManifest->isLoaded() && _tempManifest->sameVersionAs(_remoteManifest)) {
        Manifest::AssetDownloadTable collected;
        _tempManifest->collectResumeUnits(collected);
        const auto& assets = _tempManifest->getAssetTable();
        for (auto& unit : collected) {
            auto asset = assets.find(unit.first);
            // Both places are checked: where the file will be installed, and below where it is
            // staged. A unit failing either test is left out of the pass.
            if (asset == assets.end() || assetFileUnder(std::string(), asset->second.path).empty())
                continue;
            unit.second.storagePath = assetFileUnder(STAGING_FOLDER, asset->second.path);
            if (!unit.second.storagePath.empty())
                _downloadUnits.emplace(unit.first, unit.second);
        }
        // Counted before the downloads start, since a refused task lowers _totalWaitToDownload
        // inside startAllDownloads().
        _totalToDownload = _totalWaitToDownload = static_cast<int>(_downloadUnits.size());
        startAllDownloads();
        postUpdateEvent(
            EventAssetsManagerEx::PROGRESS, "",
            StringUtils::format("Resuming from previous unfinished update, %d files remains to be "
                                "finished.",
                                _totalToDownload));
    } else {
        // From here on both names refer to one object, so the states set through _tempManifest are
        // recorded in the remote manifest too.
        _tempManifest = _remoteManifest;
        // Whatever an earlier, abandoned version left in the staging folder is not this update.
        _fileUtils->removeDirectory(staging);
        const auto changes = _localManifest->diffAssets(_remoteManifest);
        // The version changed but no asset did. The new manifest still has to replace the local
        // one, hence the full success path.
        if (changes.empty()) {
            updateSucceed();
            _waitToUpdate = false;
            return;
        }
        const std::string& packageUrl = _remoteManifest->getPackageUrl();
        for (const auto& change : changes) {
            const Manifest::AssetEntry& entry = change.second.entry;
            // Neither where it is staged nor where it is installed may lie outside the storage.
            if (change.second.kind == Manifest::ChangeKind::REMOVED ||
                assetFileUnder(std::string(), entry.path).empty())
                continue;
            const std::string target = assetFileUnder(STAGING_FOLDER, entry.path);
            if (target.empty())
                continue;
            _fileUtils->createDirectory(parentPathOf(target));
            // change.first is both the table key and the identifier that comes back in the
            // callbacks, which find the unit by it.
            _downloadUnits.emplace(change.first,
                                   Manifest::AssetDownload{packageUrl + entry.path, target, change.first});
        }
        // Unchanged assets count as done, so that a saved manifest does not ask for them when the
        // update is resumed.
        for (const auto& asset : _remoteManifest->getAssetTable()) {
            if (changes.find(asset.first) == changes.end())
                _tempManifest->setAssetState(asset.first, Manifest::DONE);
        }
        _totalToDownload = _totalWaitToDownload = static_cast<int>(_downloadUnits.size());
        startAllDownloads();
        postUpdateEvent(
            EventAssetsManagerEx::PROGRESS, "",
            StringUtils::format("Start to update %d files from remote package.", _totalToDownload));
    }
    // Covers a pass with nothing to download, for instance one that only removes assets. If every
    // task was refused at once, failUnit() has already finished the pass and changed the state,
    // and the state test prevents a second finish.
    if (_totalWaitToDownload <= 0 && _updateState == State::UPDATING_ASSETS)
        finishDownloads();
    _waitToUpdate = false;
}

void AssetsManagerEx::startAllDownloads()
{
    // Copied first: a task refused at once reports inside the call and changes the tables.
    const Manifest::AssetDownloadTable units = _downloadUnits;
    for (const auto& unit : units)
        _downloader->createDownloadFileTask(unit.second.url, unit.second.storagePath, unit.second.assetId);
}

// A failed file still counts as dealt with. Of three files, two arrive and one fails: the wait
// count goes 3, 2, 1, 0, the pass finishes, and _failedUnits holds the one to retry. Identifiers
// not in _downloadUnits leave the count alone.
void AssetsManagerEx::failUnit(const std::string& id, int errorCode, int internalErrorCode,
                               const std::string& message)
{
    auto unit = _downloadUnits.find(id);
    if (unit != _downloadUnits.end()) {
        --_totalWaitToDownload;
        _failedUnits.emplace(id, unit->second);
    }
    postUpdateEvent(EventAssetsManagerEx::ASSET_ERROR, id, message, errorCode, internalErrorCode);
    if (_totalWaitToDownload <= 0 && _updateState == State::UPDATING_ASSETS)
        finishDownloads();
}

void AssetsManagerEx::onDownloadError(const network::DownloadTask& task, int errorCode, int internalErrorCode,
                                      const std::string& errorText)
{
    // Losing the version file is not reported, as the manifest gives the same answer.
    if (task.identifier == VERSION_ID) {
        _updateState = State::MANIFEST_PENDING;
        fetchManifestFile();
    } else if (task.identifier == MANIFEST_ID) {
        postUpdateEvent(EventAssetsManagerEx::MANIFEST_DOWNLOAD_ERROR, task.identifier, errorText, errorCode,
                        internalErrorCode);
    } else {
        failUnit(task.identifier, errorCode, internalErrorCode, errorText);
    }
}

void AssetsManagerEx::onDownloadProgress(double total, double downloaded, const std::string&,
                                         const std::string& id)
{
    if (id == VERSION_ID || id == MANIFEST_ID) {
        // A total of 0 or less means that the size is unknown, and no percentage can be given.
        if (total > 0) {
            _percent = static_cast<float>(downloaded * 100.0 / total);
            postUpdateEvent(EventAssetsManagerEx::PROGRESS, id);
        }
        return;
    }
    bool found = false;
    double sum = 0;
    for (auto& entry : _downloadedSize) {
        if (entry.first == id) {
            entry.second = downloaded;
            found = true;
        }
        sum += entry.second;
    }
    // The first report for an asset is where its size becomes known; it is added to _totalSize
    // once.
    if (!found) {
        _tempManifest->setAssetState(id, Manifest::IN_PROGRESS);
        _downloadedSize.emplace(id, downloaded);
        sum += downloaded;
        _totalSize += total;
        ++_sizeCollected;
        // Until every unit has reported its size the total is too small, and the percentage would
        // jump back as it grows, so none is posted. With files of 100 and 300 bytes and 100
        // received of each, it is 200 / 400, or 50.
        if (_sizeCollected == _totalToDownload)
            _totalEnabled = 1;
    }
    if (_totalEnabled && _updateState == State::UPDATING_ASSETS && _totalSize > 0) {
        const float current = static_cast<float>(100.0 * sum / _totalSize);
        // Posts only when the whole number changes: from 49.2 to 49.9 nothing is sent, at 50.1 an
        // event is.
        if (static_cast<int>(current) != static_cast<int>(_percent)) {
            _percent = current;
            postUpdateEvent(EventAssetsManagerEx::PROGRESS, id);
        }
    }
}

void AssetsManagerEx::onDownloadSuccess(const std::string&, const std::string& storagePath,
                                        const std::string& id)
{
    if (id == VERSION_ID) {
        _updateState = State::VERSION_DOWNLOADED;
        checkVersionFile();
        return;
    }
    if (id == MANIFEST_ID) {
        _updateState = State::MANIFEST_DOWNLOADED;
        checkManifestFile();
        return;
    }
    if (_remoteManifest) {
        const auto& assets = _remoteManifest->getAssetTable();
        auto asset = assets.find(id);
        if (asset != assets.end()) {
            // A file whose digest is not the one the manifest gives is never installed.
            const std::string& expected = asset->second.md5;
            // An asset whose md5 is some other text, such as a build number, is accepted as it
            // arrived. On a mismatch the staged file is deleted before the unit is failed, so
            // installation cannot find it.
            if (amIsDigest(expected) && !amSameDigest(expected, amFileMd5(storagePath))) {
                _fileUtils->removeFile(storagePath);
                failUnit(id, network::DownloadTask::ERROR_IMPLEMENTATION, 0,
                         "The downloaded file does not match its md5: " + id);
                return;
            }
            _tempManifest->setAssetState(id, Manifest::DONE);
            // Remembered in case the pass ends incomplete, when finishDownloads() unpacks these
            // inside the staging folder.
            if (asset->second.compressed)
                _compressedFiles.push_back(storagePath);
        }
    }
    if (_downloadUnits.count(id)) {
        --_totalWaitToDownload;
        // Counts files whatever their size: with 4 to download and 1 still waiting it is 75.
        // Failed files have left the wait count too, so they raise it as well.
        _percentByFile = 100.0f * static_cast<float>(_totalToDownload - _totalWaitToDownload) /
                         static_cast<float>(_totalToDownload);
        postUpdateEvent(EventAssetsManagerEx::PROGRESS);
    }
    postUpdateEvent(EventAssetsManagerEx::ASSET_DOWNLOADED, id);
    // Matters on a retry: the unit stays in _failedUnits until its file arrives, and
    // finishDownloads() installs only when that table is empty.
    _failedUnits.erase(id);
    if (_totalWaitToDownload <= 0 && _updateState == State::UPDATING_ASSETS)
        finishDownloads();
}

void AssetsManagerEx::finishDownloads()
{
    if (_failedUnits.empty()) {
        updateSucceed();
        return;
    }
    // What arrived stays staged and marked done, so that a later pass (or the next start)
    // fetches only the rest; the installed assets stay as they were. Archives that arrived are
    // unpacked now, inside the staging folder, and installed with everything else at the end.
    _tempManifest->saveManifestFile(_tempManifestPath);
    unzipDownloadedArchives();
    // Set before the event, because retryUnits() does nothing while the state is UPDATING_ASSETS,
    // and a listener may ask for the retry at once.
    _updateState = State::FAILED;
    postUpdateEvent(EventAssetsManagerEx::UPDATE_INCOMPLETE);
}

void AssetsManagerEx::unzipDownloadedArchives()
{
    // Taken out of the member first, so that an event listener which starts another pass cannot
    // change the list being walked.
    const std::vector<std::string> archives = std::move(_compressedFiles);
    _compressedFiles.clear();
    for (const std::string& archive : archives) {
        if (!unzipArchive(archive))
            postUpdateEvent(EventAssetsManagerEx::UNPACK_ERROR, "", "Unable to decompress file " + archive);
        _fileUtils->removeFile(archive);
    }
}

void AssetsManagerEx::downloadFailedAssets()
{
    retryUnits(_failedUnits);
}

void AssetsManagerEx::retryUnits(const Manifest::AssetDownloadTable& units)
{
    // The units are copied into _downloadUnits, so the caller may pass _failedUnits itself, as
    // downloadFailedAssets() does. The totals then cover only the retried files.
    if (!_inited) {
        postUpdateEvent(EventAssetsManagerEx::LOCAL_MANIFEST_MISSING);
        return;
    }
    if (_updateState == State::UPDATING_ASSETS || !_localManifest->isLoaded() || !_remoteManifest ||
        !_remoteManifest->isLoaded())
        return;
    if (units.empty())
        return;
    _updateState = State::UPDATING_ASSETS;
    _downloadUnits = units;
    _totalToDownload = _totalWaitToDownload = static_cast<int>(_downloadUnits.size());
    startAllDownloads();
}

// ---- [Installing] -------------------------------------------------------------------------------

void AssetsManagerEx::installStagedAssets(std::vector<std::string>& archives)
{
    const std::string staging = _storagePath + STAGING_FOLDER;
    // Walks the whole remote table, not just this pass's units, since files from earlier,
    // incomplete passes wait in the staging folder too. An entry without a staged file is normal:
    // it did not change, or it was an archive already unpacked.
    for (const auto& asset : _remoteManifest->getAssetTable()) {
        const std::string& path = asset.second.path;
        const std::string staged = assetFileUnder(STAGING_FOLDER, path, false);
        if (staged.empty() || !_fileUtils->isFileExist(staged))
            continue;
        const std::string target = assetFileUnder(std::string(), path);
        if (target.empty())
            continue;
        _fileUtils->createDirectory(parentPathOf(target));
        if (!_fileUtils->renameFile(staged, target)) {
            engine::log("AssetsManagerEx: could not install %s", path.c_str());
            continue;
        }
        // Recorded at its installed place, as unzipArchive() extracts next to the archive.
        if (asset.second.compressed)
            archives.push_back(target);
    }
    // What is left in the staging folder was unpacked there from archives of an earlier,
    // incomplete pass: it goes to the same place below the storage folder.
    std::vector<std::string> unpacked;
    std::error_code error;
    // The error-code forms do not throw: a missing staging folder just ends the loop. Names are
    // gathered first and moved afterwards, because renaming files during the walk would disturb
    // the iterator.
    for (auto it = std::filesystem::recursive_directory_iterator(staging, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            unpacked.push_back(std::filesystem::relative(it->path(), staging, kind).generic_string());
    }
    for (const std::string& relative : unpacked) {
        // These names came out of archives and not from the manifest's table, so they pass the
        // same check before anything is written.
        const std::string target = assetFileUnder(std::string(), relative);
        if (target.empty())
            continue;
        _fileUtils->createDirectory(parentPathOf(target));
        if (!_fileUtils->renameFile(staging + relative, target))
            engine::log("AssetsManagerEx: could not install %s", relative.c_str());
    }
    // Needs the old local manifest to know what was dropped, so this must run before
    // updateSucceed() replaces _localManifest.
    for (const auto& change : _localManifest->diffAssets(_remoteManifest)) {
        if (change.second.kind != Manifest::ChangeKind::REMOVED)
            continue;
        const std::string removed = assetFileUnder(std::string(), change.second.entry.path);
        if (!removed.empty() && _fileUtils->isFileExist(removed))
            _fileUtils->removeFile(removed);
    }
    if (_fileUtils->isDirectoryExist(staging))
        _fileUtils->removeDirectory(staging);
}

void AssetsManagerEx::updateSucceed()
{
    std::vector<std::string> archives;
    installStagedAssets(archives);
    // Only after the files have been moved does the new manifest take the name read at the next
    // start. In the other order, a stop in between would leave a manifest naming files that are
    // still staged.
    _fileUtils->renameFile(_storagePath, kAmTempManifestFile, kAmManifestFile);

    _localManifest = std::move(_remoteManifest);
    // When the temporary and the remote manifest were one object, it now serves as local.
    _tempManifest = nullptr;
    _localManifest->applySearchPaths(_searchPathTest);
    _updateState = State::UNPACKING;
    // These paths point into the staging folder, which is gone by now. The archives to unpack
    // travel in the job instead.
    _compressedFiles.clear();

    auto* job = new (std::nothrow) AmUnpackJob();
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    if (!job || !pool) {
        delete job;
        _updateState = State::CURRENT;
        postUpdateEvent(EventAssetsManagerEx::UPDATE_DONE);
        return;
    }
    // Filled before the job is queued, as the task may start at once.
    job->archives = std::move(archives);
    // The job and its completion refer to the manager: it stays alive until the last event.
    _heldWhileUnpacking = this;
    pool->enqueue(
        AsyncTaskPool::TaskType::TASK_OTHER,
        [this](void* param) {
            auto* finished = static_cast<AmUnpackJob*>(param);
            if (!finished->failedArchive.empty()) {
                _updateState = State::FAILED;
                postUpdateEvent(EventAssetsManagerEx::UNPACK_ERROR, "",
                                "Unable to decompress file " + finished->failedArchive);
            } else {
                _updateState = State::CURRENT;
                postUpdateEvent(EventAssetsManagerEx::UPDATE_DONE);
            }
            // After the event, whose text is taken from the job.
            delete finished;
            // Drops what may be the last reference to the manager, so no member may be used after
            // this line.
            _heldWhileUnpacking.reset();
        },
        job,
        [job] {
            // Works on the job alone and touches no member of the manager. The first failure ends
            // the loop, so later archives stay packed, and completion reports that one.
            for (const std::string& archive : job->archives) {
                if (!unzipArchive(archive)) {
                    job->failedArchive = archive;
                    break;
                }
                std::remove(archive.c_str());
            }
        });
}

// Extracts into the folder that holds the archive: for "/data/ui/pack.zip" the root is
// "/data/ui/". False means that some entry failed; entries written before it stay on disk. An
// archive with no entries succeeds.
bool AssetsManagerEx::unzipArchive(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return false;
    const std::string root = path.substr(0, separator + 1);
    unzFile archive = unzOpen(path.c_str());
    if (!archive)
        return false;
    unz_global_info global;
    if (unzGetGlobalInfo(archive, &global) != UNZ_OK) {
        unzClose(archive);
        return false;
    }
    bool ok = true;
    char name[512];
    std::vector<char> block(8192);
    for (uLong i = 0; i < global.number_entry && ok; ++i) {
        unz_file_info info;
        // minizip cuts a name that does not fit the buffer, so 512 characters or more are refused
        // rather than unpacked under a shortened name. At most 511 leaves room for the terminator
        // set below.
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof(name)) {
            ok = false;
            break;
        }
        name[info.size_filename] = '\0';
        const std::string entry(name);
        // Resolved like a manifest's names: no "..", no absolute name, no symbolic link out.
        const std::string full = Manifest::isSafeRelativePath(entry)
                                     ? FileUtils::getInstance()->resolvePathUnderRoot(root, entry)
                                     : std::string();
        if (full.empty()) {
            engine::log("AssetsManagerEx: %s: an entry lies outside its folder", path.c_str());
            ok = false;
            break;
        }
        // Zip archives mark a folder entry by a trailing separator; there is no content to read
        // for it.
        if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\')) {
            if (!FileUtils::getInstance()->createDirectory(full)) {
                ok = false;
                break;
            }
        } else {
            // The size in the header is only what the archive declares, so the loop below counts
            // the bytes that really come out and applies the same limit.
            if (info.uncompressed_size > kMaxArchiveEntryBytes || unzOpenCurrentFile(archive) != UNZ_OK) {
                ok = false;
                break;
            }
            // Each file appears whole or not at all: a crash while unpacking never leaves a cut
            // asset where the game reads it.
            AtomicFileWriter out(full);
            if (!out.isOpen()) {
                unzCloseCurrentFile(archive);
                ok = false;
                break;
            }
            unsigned long written = 0;
            int n;
            while ((n = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()))) > 0) {
                written += static_cast<unsigned long>(n);
                if (written > kMaxArchiveEntryBytes) {
                    // Makes passing the limit look like a read error, so the single test after the
                    // loop handles both and the file is not committed.
                    n = -1;
                    break;
                }
                out.write(block.data(), static_cast<size_t>(n));
            }
            unzCloseCurrentFile(archive);
            if (n < 0 || !out.commit()) {
                ok = false;
                break;
            }
        }
        // Stepping past the last entry returns an end-of-list code, which would turn a complete
        // extraction into a failure.
        if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK)
            ok = false;
    }
    unzClose(archive);
    return ok;
}

} // namespace extension
} // namespace engine
