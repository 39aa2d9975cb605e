// The file utilities of this platform: the game's folder in place of the application bundle,
// the user's data folder as the default writable path, and property lists through the engine's
// own reader and writer.
#include "platform/linux/FileUtilsLinux.h"

#include "foundation/base/Log.h"
#include "platform/PropertyList.h"

#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

// The game (FileUtilsLinux::setGame): the name of its writable folder and its folder, the
// bundle. The file utilities are made anew by a restart, the game stays the same.
std::string s_fileUtilsLinuxGame;
// Empty while no game folder is set; otherwise absolute and ending in "/", since setGame anchors
// it before storing it.
std::string s_fileUtilsLinuxGameFolder;

std::string fileUtilsLinuxProgramPath()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length n, not
    // from the buffer as a C string. A failed read gives an empty path, which both callers handle.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

// `folder` as an absolute folder path ending in "/", anchored at the working folder of now, so that
// a later change of the working folder moves nothing.
std::string fileUtilsLinuxAnchored(const std::string& folder)
{
    std::string absolute = folder;
    if (absolute.empty() || absolute[0] != '/') {
        char cwd[4096];
        std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        // With a working folder of "/home/u", "data" becomes "/home/u/data" and gets its slash
        // below, while "." and "" both give "/home/u/".
        absolute = base + "/" + (absolute == "." ? std::string() : absolute);
    }
    if (absolute.back() != '/')
        absolute += '/';
    return absolute;
}

// Where the bundle is: the game's folder, else the running program's.
std::string fileUtilsLinuxBundle()
{
    if (!s_fileUtilsLinuxGameFolder.empty())
        return s_fileUtilsLinuxGameFolder;
    std::string program = fileUtilsLinuxProgramPath();
    size_t slash = program.rfind('/');
    // The cut keeps the slash: "/opt/game/run" gives "/opt/game/". If the program path could not
    // be read there is no slash to find, and the working folder stands in.
    return fileUtilsLinuxAnchored(slash == std::string::npos ? std::string(".")
                                                             : program.substr(0, slash + 1));
}

// Called by nftw for each entry of the tree removeDirectory walks. A nonzero return stops the walk
// and becomes nftw's result, so the first failure ends the removal, with the entries before it
// already gone.
int fileUtilsLinuxRemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ENGINE_FAIL_IF(std::remove(path) != 0, -1, "Fail to remove: %s ", path);
    return 0;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    if (!s_sharedFileUtils) {
        FileUtilsLinux* instance = new (std::nothrow) FileUtilsLinux();
        // The shared pointer is set only after init succeeds, so a failed start leaves it null and
        // the next call tries again.
        if (!instance || !instance->init()) {
            delete instance;
            return nullptr;
        }
        s_sharedFileUtils = instance;
    }
    return s_sharedFileUtils;
}

FileUtilsLinux::FileUtilsLinux()
{
    setResourceRoot(fileUtilsLinuxBundle());
}

FileUtilsLinux::~FileUtilsLinux() = default;

void FileUtilsLinux::setResourceRoot(const std::string& root)
{
    _resourceRoot = fileUtilsLinuxAnchored(root);
    // Cached full paths were found under the old root and would keep answering with its files.
    _fullPathCache.clear();
}

std::string FileUtilsLinux::getWritablePath()
{
    // A path that has been set wins as it is; no folder is made for it here.
    if (!_writablePath.empty())
        return _writablePath;
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The convention ignores relative values.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        // Tried in order: an absolute HOME, the home folder in the user database, then /tmp.
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        base = std::string(home ? home : "/tmp") + "/.local/share";
    }
    std::string program = fileUtilsLinuxProgramPath();
    // With no slash, npos + 1 wraps to 0, so an empty program path gives an empty name and
    // "engine" takes its place below. With a data folder of "/data", program "/opt/run" and game
    // "demo", the result is "/data/run/demo/".
    std::string name = program.substr(program.rfind('/') + 1);
    std::string path = base + "/" + (name.empty() ? std::string("engine") : name) + "/";
    if (!s_fileUtilsLinuxGame.empty())
        path += s_fileUtilsLinuxGame + "/";
    // The path is not stored, so every call checks the folder again and makes it anew if it has
    // vanished. The path is returned even when that fails; the flag keeps the log to one line per
    // instance.
    if (!isDirectoryExistAtPath(path) && !createDirectory(path) && !_writablePathWarned) {
        _writablePathWarned = true;
        log("FileUtils: cannot create the writable folder %s", path.c_str());
    }
    return path;
}

void FileUtilsLinux::setGame(const std::string& identifier, const std::string& folder)
{
    s_fileUtilsLinuxGame = gameNameFor(identifier, folder);
    // An empty folder must stay empty: anchoring it would give the working folder, and
    // fileUtilsLinuxBundle would no longer fall back to the program's folder.
    s_fileUtilsLinuxGameFolder = folder.empty() ? std::string() : fileUtilsLinuxAnchored(folder);
    // The instance there is takes the new bundle as a new one would.
    if (auto* current = dynamic_cast<FileUtilsLinux*>(s_sharedFileUtils))
        current->setResourceRoot(fileUtilsLinuxBundle());
}

std::string FileUtilsLinux::gameNameFor(const std::string& identifier, const std::string& folder)
{
    std::string name = identifier;
    if (name.empty() && !folder.empty()) {
        // Trailing slashes are skipped first: for "/games/demo//", end is 10, the slash before it
        // is at 6, begin is 7, and the name is "demo".
        const size_t end = folder.find_last_not_of('/');
        if (end == std::string::npos) {
            name = "_"; // the root folder has no name of its own
        } else {
            const size_t slash = folder.rfind('/', end);
            const size_t begin = slash == std::string::npos ? 0 : slash + 1;
            name = folder.substr(begin, end - begin + 1);
        }
    }
    constexpr size_t kLongest = 128;
    if (name.size() > kLongest)
        name.resize(kLongest);
    // Works byte by byte, one for one, so the length limit still holds, and a multi-byte character
    // cut by it leaves only "_" behind.
    for (char& c : name) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-' || c == '_';
        if (!safe)
            c = '_';
    }
    // "." becomes "_" and ".." becomes "_.", so neither can act as a path step.
    if (!name.empty() && name[0] == '.')
        name[0] = '_';
    return name;
}

bool FileUtilsLinux::isFileExistAtPath(const std::string& path) const
{
    if (path.empty())
        return false;
    struct stat info;
    std::string full = path[0] == '/' ? path : _resourceRoot + path;
    // stat follows symbolic links, so a link whose target is missing counts as absent.
    return ::stat(full.c_str(), &info) == 0;
}

bool FileUtilsLinux::isDirectoryExistAtPath(const std::string& dirPath) const
{
    // An empty path means the resource root itself.
    if (dirPath.empty() || dirPath[0] == '/')
        return FileUtils::isDirectoryExistAtPath(dirPath.empty() ? _resourceRoot : dirPath);
    return FileUtils::isDirectoryExistAtPath(_resourceRoot + dirPath);
}

std::string FileUtilsLinux::getExistingFullPath(const std::string& directory, const std::string& filename)
{
    // The parts are joined without adding a separator, so a nonempty directory has to bring its
    // own trailing "/".
    std::string full = (directory.empty() || directory[0] != '/') ? _resourceRoot + directory + filename
                                                                  : directory + filename;
    struct stat info;
    return ::stat(full.c_str(), &info) == 0 ? full : std::string();
}

std::string FileUtilsLinux::searchRootOnDisk(const std::string& searchPath) const
{
    return isAbsolutePath(searchPath) ? searchPath : _resourceRoot + searchPath;
}

bool FileUtilsLinux::readPropertyList(const std::string& filename, Value& root, std::string& fullPath)
{
    // fullPath is handed back so that callers can name the file in their own messages. A file that
    // is not found fails here without a log line from this method.
    fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return false;
    Data data = getDataFromFile(fullPath);
    ENGINE_FAIL_IF(data.isNull(), false, "FileUtils: %s: empty or unreadable", fullPath.c_str());
    std::string error;
    ENGINE_FAIL_IF(!plist::read(reinterpret_cast<const char*>(data.getBytes()),
                                static_cast<size_t>(data.getSize()), root, error),
                   false, "FileUtils: %s: not a property list: %s", fullPath.c_str(), error.c_str());
    return true;
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename)
{
    Value root;
    std::string fullPath;
    if (!readPropertyList(filename, root, fullPath))
        return ValueMap();
    // The type is checked before the map is taken out. root is local and about to go, so its
    // contents are moved rather than copied.
    ENGINE_FAIL_IF(root.getType() != Value::Type::MAP, ValueMap(),
                   "FileUtils: %s: the property list does not hold a dictionary", fullPath.c_str());
    return std::move(root.asValueMap());
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename)
{
    Value root;
    std::string fullPath;
    if (!readPropertyList(filename, root, fullPath))
        return ValueVector();
    ENGINE_FAIL_IF(root.getType() != Value::Type::VECTOR, ValueVector(),
                   "FileUtils: %s: the property list does not hold an array", fullPath.c_str());
    return std::move(root.asValueVector());
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* filedata, int filesize)
{
    // A negative size would turn into a huge one in the cast to size_t below.
    if (!filedata || filesize <= 0)
        return ValueMap();
    Value root;
    std::string error;
    ENGINE_FAIL_IF(!plist::read(filedata, static_cast<size_t>(filesize), root, error), ValueMap(),
                   "FileUtils: property list data is malformed: %s", error.c_str());
    ENGINE_FAIL_IF(root.getType() != Value::Type::MAP, ValueMap(),
                   "FileUtils: property list data does not hold a dictionary");
    return std::move(root.asValueMap());
}

bool FileUtilsLinux::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    return writeValueMapToFile(dict, fullPath);
}

bool FileUtilsLinux::removeDirectory(const std::string& dirPath)
{
    // The trailing "/" is required: "/tmp/a" is refused and nothing is touched, "/tmp/a/" is
    // removed.
    if (dirPath.empty() || dirPath.back() != '/')
        return false;
    // Walked without the trailing "/": with it, a link to a folder would be followed and the
    // folder it points to emptied.
    std::string path = dirPath;
    // Stops at one character, so that "/" does not shrink to an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // FTW_DEPTH visits a folder after its contents, which std::remove needs because it only
    // deletes empty folders. FTW_PHYS reports links themselves instead of following them. 64
    // limits the folders held open at once, not the depth of the tree.
    return ::nftw(path.c_str(), fileUtilsLinuxRemoveEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

} // namespace engine
