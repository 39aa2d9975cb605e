// The file policy of game scripts (see jsb_file_sandbox.h).
#include "jsb_file_sandbox.h"

#include <vector>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace {

std::string s_sandboxDataFolder;

bool sandboxHasNul(const std::string& name)
{
    return name.find('\0') != std::string::npos;
}

// A ".." folder: the part of a path that does not exist yet is not resolved before a write, and
// making its folders one by one would climb out.
bool sandboxClimbs(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return true;
        start = slash + 1;
    }
    return false;
}

bool sandboxRefuse(const std::string& name, const char* operation, const char* reason)
{
    // The name may hold a NUL byte: only its printable part is shown.
    engine::log("FileUtils: %s: %s from a script refused: %s", name.c_str(), operation, reason);
    return false;
}

bool sandboxUnderAny(engine::FileUtils* files, const std::vector<std::string>& roots, const std::string& path)
{
    for (const std::string& root : roots) {
        if (!root.empty() && files->isPathUnderRoot(root, path))
            return true;
    }
    return false;
}

// The folders a script may read: every search path, the platform's resource root, the default
// resource root and the writable folder.
std::vector<std::string> sandboxReadRoots(engine::FileUtils* files)
{
    std::vector<std::string> roots;
    roots.push_back(files->getWritablePath());
    for (const std::string& path : files->getSearchPaths())
        roots.push_back(files->searchRootOnDisk(path));
    roots.push_back(files->searchRootOnDisk(std::string()));
    if (!files->getDefaultResourceRootPath().empty())
        roots.push_back(files->searchRootOnDisk(files->getDefaultResourceRootPath()));
    return roots;
}

const char* const kSandboxNul = "the name holds a NUL byte";
const char* const kSandboxOutsideRead = "it is outside the resource folders and the writable folder";

} // namespace

void ScriptFileSandbox::begin(engine::FileUtils* files)
{
    if (!files)
        return;
    // A folder a script moved it to before a restart lies inside the one it had: that only narrows.
    s_sandboxDataFolder = files->getWritablePath();
}

bool ScriptFileSandbox::mayRead(engine::FileUtils* files, const std::string& name, const char* operation)
{
    if (sandboxHasNul(name))
        return sandboxRefuse(name, operation, kSandboxNul);
    if (name.empty())
        return true;
    const std::string full = files->fullPathForFilename(name);
    if (full.empty() || !files->isFileExist(full))
        return true;
    if (!sandboxUnderAny(files, sandboxReadRoots(files), full))
        return sandboxRefuse(name, operation, kSandboxOutsideRead);
    return true;
}

bool ScriptFileSandbox::mayWrite(engine::FileUtils* files, const std::string& path, const char* operation)
{
    if (sandboxHasNul(path))
        return sandboxRefuse(path, operation, kSandboxNul);
    if (sandboxClimbs(path))
        return sandboxRefuse(path, operation, "the name climbs with \"..\"");
    const std::string writable = files->getWritablePath();
    bool inside = !writable.empty() && files->isAbsolutePath(path);
    if (inside && files->isDirectoryExist(writable)) {
        inside = files->isPathUnderRoot(writable, path);
    } else if (inside) {
        // A folder the script moved the writable folder to and has not made yet: the name must
        // start with it, and what exists of it must lie in the data folder.
        std::string folder = writable;
        if (folder.back() != '/')
            folder += '/';
        inside = (path.compare(0, folder.size(), folder) == 0 || path + "/" == folder) &&
                 !s_sandboxDataFolder.empty() && files->isPathUnderRoot(s_sandboxDataFolder, path);
    }
    if (!inside)
        return sandboxRefuse(path, operation, "it is outside the writable folder");
    return true;
}

bool ScriptFileSandbox::maySearch(engine::FileUtils* files, const std::string& path, const char* operation)
{
    if (sandboxHasNul(path))
        return sandboxRefuse(path, operation, kSandboxNul);
    if (sandboxClimbs(path))
        return sandboxRefuse(path, operation, "the name climbs with \"..\"");
    const std::string entry = files->isAbsolutePath(path) ? path : files->getDefaultResourceRootPath() + path;
    if (!sandboxUnderAny(files, sandboxReadRoots(files), files->searchRootOnDisk(entry)))
        return sandboxRefuse(path, operation, kSandboxOutsideRead);
    return true;
}

std::function<bool(const std::string& path)> ScriptFileSandbox::searchPathTest(const char* operation)
{
    return [operation](const std::string& path) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        return files && maySearch(files, path, operation);
    };
}

bool ScriptFileSandbox::mayMoveWritablePath(engine::FileUtils* files, const std::string& path)
{
    static const char* const operation = "setWritablePath";
    if (sandboxHasNul(path))
        return sandboxRefuse(path, operation, kSandboxNul);
    if (sandboxClimbs(path))
        return sandboxRefuse(path, operation, "the name climbs with \"..\"");
    if (s_sandboxDataFolder.empty())
        begin(files);
    if (s_sandboxDataFolder.empty() || !files->isAbsolutePath(path) ||
        !files->isPathUnderRoot(s_sandboxDataFolder, path))
        return sandboxRefuse(path, operation, "it is outside the game's data folder");
    return true;
}
