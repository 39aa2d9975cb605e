// The portable part of the file utilities: search configuration, name resolution and its cache,
// the lookup dictionary, reading and writing files, and the folder helpers. The platform's class
// (FileUtilsLinux) supplies where relative names live and the property-list entry points.
//
// Sections: [Instance] [Reading] [Resolution] [Search configuration] [Property lists]
// [Writing, removing, renaming] [Existence and size] [Atomic writes] [Stale temporary files]
#include "platform/FileUtils.h"

#include "foundation/base/ZipUtils.h"

#include "foundation/base/Log.h"
#include "platform/PropertyList.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace engine {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

bool g_fileUtilsPopupNotify = true;

// Larger files cannot be described by the 32-bit sizes the engine's buffers use.
constexpr long long kFileUtilsMaxReadSize = INT_MAX - 1;

// A zip entry's declared size comes from the archive itself; beyond this it is not believed.
constexpr unsigned long kFileUtilsMaxZipEntrySize = 256ul * 1024 * 1024;

std::string fileUtilsWithSlash(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return path + '/';
    return path;
}

// Folds "." and ".." in a name taken from data; false when it is unusable or climbs above its
// root. `folded` receives the components joined by "/".
bool fileUtilsFoldDataName(const std::string& name, std::string& folded, const char** why)
{
    if (name.empty()) {
        *why = "is empty";
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        *why = "holds a NUL byte";
        return false;
    }
    if (name[0] == '/') {
        *why = "is an absolute path";
        return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) {
                *why = "leaves its root through \"..\"";
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    if (parts.empty()) {
        *why = "names no file";
        return false;
    }
    folded.clear();
    for (const std::string& part : parts) {
        if (!folded.empty())
            folded += '/';
        folded += part;
    }
    return true;
}

// Whether `path`, with every symbolic link on its existing part followed, lies inside `root`
// (also followed). The part of the path that does not exist yet cannot hold a link.
bool fileUtilsStaysUnder(const std::string& root, const std::string& path)
{
    char* realRoot = ::realpath(root.empty() ? "." : root.c_str(), nullptr);
    if (!realRoot)
        return false;
    std::string rootText = realRoot;
    std::free(realRoot);

    std::string probe = path;
    std::string realProbe;
    for (;;) {
        if (char* real = ::realpath(probe.empty() ? "." : probe.c_str(), nullptr)) {
            realProbe = real;
            std::free(real);
            break;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        // A dangling link would let a write create its target wherever it points.
        struct stat info;
        if (!probe.empty() && ::lstat(probe.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return false;
        if (probe.empty() || probe == "/")
            return false;
        while (probe.size() > 1 && probe.back() == '/')
            probe.pop_back();
        size_t slash = probe.rfind('/');
        if (slash == std::string::npos)
            probe.clear();
        else
            probe.erase(slash == 0 ? 1 : slash);
    }
    if (rootText == "/")
        return true;
    return realProbe == rootText ||
           (realProbe.size() > rootText.size() && realProbe.compare(0, rootText.size(), rootText) == 0 &&
            realProbe[rootText.size()] == '/');
}

} // namespace

// ---- [Instance] ---------------------------------------------------------------------------------

void FileUtils::destroyInstance()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

void FileUtils::setDelegate(FileUtils* delegate)
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = delegate;
}

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    _searchPaths.push_back(_defaultResRootPath);
    _searchResolutionsOrder.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries()
{
    _fullPathCache.clear();
}

// ---- [Reading] ----------------------------------------------------------------------------------

Data FileUtils::readFileContents(const std::string& filename, bool asText)
{
    Data result;
    if (filename.empty())
        return result;
    FileUtils* shared = getInstance();
    if (!shared)
        return result;
    std::string path = shared->getSuitableFOpen(shared->fullPathForFilename(filename));
    if (path.empty())
        return result;
    FILE* file = std::fopen(path.c_str(), asText ? "rt" : "rb");
    if (!file)
        return result;
    // Only regular files: a folder opens but cannot be read, and a pipe would block.
    struct stat info;
    if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return result;
    }
    if (info.st_size > kFileUtilsMaxReadSize) {
        log("FileUtils: %s: too large to read (%lld bytes)", path.c_str(),
            static_cast<long long>(info.st_size));
        std::fclose(file);
        return result;
    }
    size_t length = static_cast<size_t>(info.st_size);
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!buffer) {
        log("FileUtils: %s: out of memory", path.c_str());
        std::fclose(file);
        return result;
    }
    size_t got = std::fread(buffer, 1, length, file);
    std::fclose(file);
    if (asText)
        buffer[got] = 0;
    if (got == 0) {
        std::free(buffer);
        return result;
    }
    result.fastSet(buffer, static_cast<int>(got));
    return result;
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    Data data = readFileContents(filename, true);
    if (data.isNull())
        return std::string();
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    return readFileContents(filename, false);
}

unsigned char* FileUtils::getFileBytes(const std::string& filename, const char* mode, int* size)
{
    if (size)
        *size = 0;
    if (filename.empty() || !mode)
        return nullptr;
    std::string path = getSuitableFOpen(fullPathForFilename(filename));
    if (path.empty())
        return nullptr;
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    struct stat info;
    if (::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kFileUtilsMaxReadSize) {
        std::fclose(file);
        return nullptr;
    }
    size_t length = static_cast<size_t>(info.st_size);
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!buffer) {
        std::fclose(file);
        return nullptr;
    }
    size_t got = std::fread(buffer, 1, length, file);
    std::fclose(file);
    if (size)
        *size = static_cast<int>(got);
    return buffer;
}

unsigned char* FileUtils::getFileBytesFromZip(const std::string& zipFilePath, const std::string& filename,
                                              int* size)
{
    if (size)
        *size = 0;
    if (zipFilePath.empty())
        return nullptr;
    ssize_t length = 0;
    unsigned char* buffer = ZipUtils::readZipEntry(getSuitableFOpen(zipFilePath), filename, &length,
                                                   static_cast<ssize_t>(kFileUtilsMaxZipEntrySize));
    if (buffer && size)
        *size = static_cast<int>(length);
    return buffer;
}

// ---- [Resolution] -------------------------------------------------------------------------------

std::string FileUtils::fullPathForFilename(const std::string& filename)
{
    if (filename.empty())
        return std::string();
    if (isAbsolutePath(filename))
        return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end())
        return cached->second;

    std::string searchName = lookupFilename(filename);
    // A replacement name comes from the lookup dictionary, i.e. from a file: it must not reach
    // outside the search path it is found under.
    bool fromDictionary = searchName != filename;
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            std::string full = findPathInDirectory(searchName, resolution, searchPath);
            if (full.empty())
                continue;
            if (fromDictionary && !fileUtilsStaysUnder(searchRootOnDisk(searchPath), full)) {
                log("FileUtils: lookup name %s for %s leaves its search path; refused", searchName.c_str(),
                    filename.c_str());
                continue;
            }
            _fullPathCache.emplace(filename, full);
            return full;
        }
    }
    return std::string();
}

std::string FileUtils::findPathInDirectory(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath)
{
    std::string file = filename;
    std::string directory;
    size_t slash = filename.rfind('/');
    if (slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getExistingFullPath(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getExistingFullPath(const std::string& directory, const std::string& filename)
{
    std::string full = fileUtilsWithSlash(directory) + filename;
    return isFileExistAtPath(full) ? full : std::string();
}

std::string FileUtils::searchRootOnDisk(const std::string& searchPath) const
{
    return searchPath.empty() ? std::string(".") : searchPath;
}

bool FileUtils::isPathUnderRoot(const std::string& root, const std::string& path) const
{
    return fileUtilsStaysUnder(root, path);
}

std::string FileUtils::resolvePathUnderRoot(const std::string& root, const std::string& name,
                                            std::string* whyRefused) const
{
    std::string folded;
    const char* why = "";
    if (!fileUtilsFoldDataName(name, folded, &why)) {
        if (whyRefused)
            *whyRefused = why;
        return std::string();
    }
    std::string full = fileUtilsWithSlash(root) + folded;
    if (!fileUtilsStaysUnder(root, full)) {
        if (whyRefused)
            *whyRefused = "leaves its root through a symbolic link (or the root is missing)";
        return std::string();
    }
    return full;
}

std::string FileUtils::resolveNameFromData(const std::string& folder, const std::string& name,
                                           std::string* whyRefused) const
{
    const char* why = nullptr;
    const size_t lastSlash = name.rfind('/');
    const std::string last = lastSlash == std::string::npos ? name : name.substr(lastSlash + 1);
    if (name.empty())
        why = "is empty";
    else if (name.find('\0') != std::string::npos)
        why = "holds a NUL byte";
    else if (name[0] == '/')
        why = "is an absolute path";
    else if (last.empty() || last == "." || last == "..")
        why = "names no file";
    const bool onDisk = !folder.empty() && folder[0] == '/';
    std::string folded;
    if (!why) {
        // The folder's own components go first, so that ".." in the name may fold them away; a
        // relative folder starts at the search paths, above which nothing may climb.
        const std::string start = onDisk ? folder.substr(1) : folder;
        const std::string joined = start.empty() ? name : start + "/" + name;
        const char* foldWhy = "";
        if (!fileUtilsFoldDataName(joined, folded, &foldWhy))
            why = "leaves every resource root";
    }
    if (!why && !onDisk)
        return folded;
    if (!why) {
        folded.insert(0, 1, '/');
        if (fileUtilsStaysUnder(folder, folded))
            return folded;
        for (const std::string& searchPath : _searchPaths)
            if (fileUtilsStaysUnder(searchRootOnDisk(searchPath), folded))
                return folded;
        why = "leaves every resource root";
    }
    if (whyRefused)
        *whyRefused = why;
    return std::string();
}

std::string FileUtils::lookupFilename(const std::string& filename)
{
    auto found = _filenameLookupDict.find(filename);
    if (found == _filenameLookupDict.end())
        return filename;
    return found->second.asString();
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict)
{
    _fullPathCache.clear();
    if (&filenameLookupDict != &_filenameLookupDict)
        _filenameLookupDict = filenameLookupDict;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    std::string full = fullPathForFilename(filename);
    if (full.empty())
        return;
    ValueMap dict = getValueMapFromFile(full);
    if (dict.empty())
        return;
    auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP)
        return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1)
        return;
    auto filenames = dict.find("filenames");
    ENGINE_FAIL_IF(filenames == dict.end() || filenames->second.getType() != Value::Type::MAP, ,
                   "FileUtils: lookup dictionary %s has no \"filenames\" dictionary; kept the previous one",
                   full.c_str());
    // Replacement names come from the file: each must stay inside the search path it is
    // found under, which is checked again when it is resolved.
    for (const auto& entry : filenames->second.asValueMap()) {
        std::string folded;
        const char* why = "";
        if (entry.second.getType() == Value::Type::MAP || entry.second.getType() == Value::Type::VECTOR ||
            !fileUtilsFoldDataName(entry.second.asString(), folded, &why)) {
            if (*why == '\0')
                why = "is not a name";
            log("FileUtils: %s: the lookup dictionary is refused: the name for %s %s", full.c_str(),
                entry.first.c_str(), why);
            return;
        }
    }
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    size_t slash = relativeFile.rfind('/');
    std::string directory = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return directory + lookupFilename(filename);
}

// ---- [Search configuration] ---------------------------------------------------------------------

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    _fullPathCache.clear();
    std::vector<std::string> orders;
    bool hasEmpty = false;
    for (const std::string& order : searchResolutionsOrder) {
        hasEmpty = hasEmpty || order.empty();
        orders.push_back(fileUtilsWithSlash(order));
    }
    if (!hasEmpty)
        orders.push_back("");
    _searchResolutionsOrder = std::move(orders);
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    std::string entry = fileUtilsWithSlash(order);
    if (front)
        _searchResolutionsOrder.insert(_searchResolutionsOrder.begin(), entry);
    else
        _searchResolutionsOrder.push_back(entry);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder()
{
    return _searchResolutionsOrder;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    _fullPathCache.clear();
    std::vector<std::string> paths;
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        std::string entry = fileUtilsWithSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
        hasDefaultRoot = hasDefaultRoot || entry == _defaultResRootPath;
        paths.push_back(std::move(entry));
    }
    if (!hasDefaultRoot)
        paths.push_back(_defaultResRootPath);
    _searchPaths = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string entry = fileUtilsWithSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
    if (front)
        _searchPaths.insert(_searchPaths.begin(), entry);
    else
        _searchPaths.push_back(entry);
}

const std::vector<std::string>& FileUtils::getSearchPaths()
{
    return _searchPaths;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    _defaultResRootPath = path;
}

void FileUtils::setWritablePath(const std::string& writablePath)
{
    _writablePath = writablePath;
}

void FileUtils::setPopupNotify(bool notify)
{
    g_fileUtilsPopupNotify = notify;
}

bool FileUtils::isPopupNotify()
{
    return g_fileUtilsPopupNotify;
}

// ---- [Property lists] ---------------------------------------------------------------------------

// The platform's class reads property lists; writing them is portable.
ValueMap FileUtils::getValueMapFromFile(const std::string&)
{
    return ValueMap();
}

ValueMap FileUtils::getValueMapFromData(const char*, int)
{
    return ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string&)
{
    return ValueVector();
}

bool FileUtils::writeToFile(const ValueMap&, const std::string&)
{
    return false;
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath)
{
    std::string xml, error;
    ENGINE_FAIL_IF(!plist::writeXml(dict, xml, error) ||
                       !writeFileAtomically(getSuitableFOpen(fullPath), xml.data(), xml.size(), &error),
                   false, "FileUtils: cannot write property list %s: %s", fullPath.c_str(), error.c_str());
    return true;
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath)
{
    std::string xml, error;
    ENGINE_FAIL_IF(!plist::writeXml(vecData, xml, error) ||
                       !writeFileAtomically(getSuitableFOpen(fullPath), xml.data(), xml.size(), &error),
                   false, "FileUtils: cannot write property list %s: %s", fullPath.c_str(), error.c_str());
    return true;
}

// ---- [Writing, removing, renaming] --------------------------------------------------------------

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath)
{
    // The string's buffer is lent to the Data for the call, not copied.
    Data data;
    data.fastSet(reinterpret_cast<unsigned char*>(const_cast<char*>(dataStr.data())),
                 static_cast<int>(dataStr.size()));
    bool written = writeDataToFile(data, fullPath);
    data.fastSet(nullptr, 0);
    return written;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath)
{
    const size_t size = data.isNull() ? 0 : static_cast<size_t>(data.getSize());
    return writeFileAtomically(getSuitableFOpen(fullPath), data.getBytes(), size, nullptr);
}

std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const
{
    return filenameUtf8;
}

bool FileUtils::removeFile(const std::string& filepath)
{
    return std::remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    return renameFile(path + oldname, path + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath)
{
    return std::rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& dirPath)
{
    if (isDirectoryExist(dirPath))
        return true;
    std::vector<std::string> components;
    size_t start = 0;
    for (size_t i = 0; i < dirPath.size(); ++i) {
        if (dirPath[i] == '/' || dirPath[i] == '\\') {
            std::string component = dirPath.substr(start, i - start + 1);
            // A separator standing alone is kept only as the root of an absolute path.
            if (component.size() > 1 || (start == 0 && component == "/"))
                components.push_back(component);
            start = i + 1;
        }
    }
    if (start < dirPath.size())
        components.push_back(dirPath.substr(start));

    std::string prefix;
    for (const std::string& component : components) {
        prefix += component;
        if (DIR* dir = ::opendir(prefix.c_str())) {
            ::closedir(dir);
            continue;
        }
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string&)
{
    return false;
}

// ---- [Existence and size] -----------------------------------------------------------------------

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename))
        return isFileExistAtPath(filename);
    return !const_cast<FileUtils*>(this)->fullPathForFilename(filename).empty();
}

std::string FileUtils::getFileExtension(const std::string& filePath) const
{
    size_t dot = filePath.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string extension = filePath.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistAtPath(const std::string& dirPath) const
{
    struct stat info;
    return ::stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (isAbsolutePath(dirPath))
        return isDirectoryExistAtPath(dirPath);
    auto cached = _fullPathCache.find(dirPath);
    if (cached != _fullPathCache.end())
        return isDirectoryExistAtPath(cached->second);
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _searchResolutionsOrder) {
            std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistAtPath(candidate)) {
                _fullPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

int FileUtils::getFileSize(const std::string& filepath)
{
    std::string full = isAbsolutePath(filepath) ? filepath : fullPathForFilename(filepath);
    if (full.empty())
        return 0;
    struct stat info;
    if (::stat(full.c_str(), &info) != 0)
        return -1;
    // A size the 32-bit result cannot hold is reported as unknown rather than wrapped.
    if (info.st_size > INT_MAX)
        return -1;
    return static_cast<int>(info.st_size);
}

// ---- [Atomic writes] ----------------------------------------------------------------------------

namespace {

// Writes every byte to fd; false with errno set when the file takes no more.
bool fileUtilsWriteAll(int fd, const void* bytes, size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool fileUtilsWriteInPlace(const std::string& path, const void* bytes, size_t length, std::string* error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0 && fileUtilsWriteAll(fd, bytes, length);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok && error)
        *error = std::string("write failed: ") + std::strerror(errno);
    return ok;
}

} // namespace

// ---- [Stale temporary files] --------------------------------------------------------------------

namespace {

// The moment the program started, near enough: every temporary file of this process is newer.
const struct timespec kFileUtilsProcessStart = []() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

// The writer's process id when `name` has the form of an atomic write's temporary file,
// "<file>.tmp<pid>-<counter>"; 0 otherwise.
pid_t fileUtilsTemporaryOwner(const char* name)
{
    const char* tmp = std::strstr(name, ".tmp");
    if (!tmp)
        return 0;
    // The last ".tmp" names the writer: "a.tmp.tmp12-3" is a temporary of "a.tmp".
    for (const char* next = tmp; (next = std::strstr(next + 1, ".tmp"));)
        tmp = next;
    if (tmp == name)
        return 0;
    const char* p = tmp + 4;
    long long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && pid <= INT_MAX)
        pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '-' || pid <= 0 || pid > INT_MAX)
        return 0;
    const char* counter = ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    return (p != counter && *p == '\0') ? static_cast<pid_t>(pid) : 0;
}

// Whether the writer of a temporary file can still be at work on it.
bool fileUtilsTemporaryInUse(pid_t owner, const struct stat& info)
{
    if (owner == ::getpid()) {
        // A process before this one with the same id (ids are reused) left it.
        const struct timespec& m = info.st_mtim;
        return m.tv_sec > kFileUtilsProcessStart.tv_sec ||
               (m.tv_sec == kFileUtilsProcessStart.tv_sec && m.tv_nsec >= kFileUtilsProcessStart.tv_nsec);
    }
    return ::kill(owner, 0) == 0 || errno == EPERM;
}

size_t fileUtilsRemoveStaleTemporaries(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    size_t removed = 0;
    std::vector<std::string> folders;
    while (struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // Links are never followed: only what lies in the folder itself is looked at.
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            folders.push_back(path);
            continue;
        }
        const pid_t owner = S_ISREG(info.st_mode) ? fileUtilsTemporaryOwner(name) : 0;
        if (owner && !fileUtilsTemporaryInUse(owner, info) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    if (depth < kStaleTemporaryMaxDepth) {
        for (const std::string& sub : folders)
            removed += fileUtilsRemoveStaleTemporaries(sub, depth + 1);
    }
    return removed;
}

} // namespace

size_t removeStaleAtomicWriteTemporaries(const std::string& folder)
{
    if (folder.empty())
        return 0;
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const size_t removed = fileUtilsRemoveStaleTemporaries(root, 0);
    if (removed > 0)
        engine::log("FileUtils: %s: removed %zu unfinished temporary file%s of an interrupted write",
                    root.c_str(), removed, removed == 1 ? "" : "s");
    return removed;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, std::string* error)
{
    // A device, pipe or other special file cannot be replaced by a rename: it is written in place.
    struct stat target;
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return fileUtilsWriteInPlace(path, bytes, length, error);
    AtomicFileWriter writer(path);
    if (writer.write(bytes, length) && writer.commit())
        return true;
    if (error)
        *error = writer.error();
    return false;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : _path(path)
{
    // A symbolic link is followed, so that the file it names is the one replaced.
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            _error = std::string("cannot resolve the link: ") + std::strerror(errno);
            _failed = true;
            return;
        }
        _path = resolved;
    }
    // The temporary name is unique per process and call, so writers of one file never share it;
    // O_EXCL refuses a name that something else put there.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16 && _fd < 0; ++attempt) {
        _temp = _path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        _fd = ::open(_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (_fd < 0 && errno != EEXIST)
            break;
    }
    if (_fd < 0) {
        _error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        _failed = true;
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (_fd >= 0) {
        ::close(_fd);
        ::unlink(_temp.c_str());
    }
}

bool AtomicFileWriter::write(const void* bytes, size_t length)
{
    if (_failed || _fd < 0)
        return false;
    if (!fileUtilsWriteAll(_fd, bytes, length)) {
        _error = std::string("write failed: ") + std::strerror(errno);
        _failed = true;
    }
    return !_failed;
}

bool AtomicFileWriter::commit()
{
    if (_failed || _fd < 0)
        return false;
    const int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0) {
        _error = std::string("write failed: ") + std::strerror(errno);
        _failed = true;
    } else if (!replaceFileDurably(_temp, _path, &_error)) {
        _failed = true;
    }
    if (_failed)
        ::unlink(_temp.c_str());
    return !_failed;
}

bool replaceFileDurably(const std::string& temp, const std::string& path, std::string* error)
{
    auto fail = [error](const char* what) {
        if (error)
            *error = std::string(what) + std::strerror(errno);
        return false;
    };
    // Flushed before the rename, or a crash could leave an empty file under the final name.
    // fsync reaches the file's data whichever descriptor wrote it.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail("cannot open the temporary file: ");
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        fail("write failed: ");
    ::close(fd);
    if (!synced)
        return false;
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("rename failed: ");
    return true;
}

} // namespace engine
