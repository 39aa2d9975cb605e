// What game scripts may do with files. Scripts can arrive by hot update, so the natives they reach
// read only under the resource roots (the search paths and the platform's resource root) and the
// writable folder, and write, remove, rename and make folders only under the writable folder.
// Symbolic links are followed before the test, names with ".." are not written, and names holding
// a NUL byte are refused outright. The writable folder moves only inside the game's own data
// folder, and search paths are added only inside the folders a script may already read: an asset
// manager a script makes reads its manifest only there, and its manifests' folders join the search
// paths only there.
//
// Each refusal logs one line and the native gives its failure result (false, null, an empty
// value, nothing done). Engine code calls FileUtils directly and is not confined: this file is
// the one place the policy lives, and the file natives, require and executeScript ask it.
#pragma once

#include <functional>
#include <string>

namespace engine {
class FileUtils;
}

class ScriptFileSandbox {
public:
    // Remembers the game's data folder (the writable folder as the engine has set it) when the
    // script runtime starts.
    static void begin(engine::FileUtils* files);

    // Whether a script may read the file `name` (a resource name or a full path) through
    // `operation`. A name that resolves to nothing is let through: the read fails as it would.
    static bool mayRead(engine::FileUtils* files, const std::string& name, const char* operation);
    // Whether a script may write, remove, rename or make `path` through `operation`.
    static bool mayWrite(engine::FileUtils* files, const std::string& path, const char* operation);
    // Whether a script may add `path` (as addSearchPath would store it) to the search paths, or
    // make it the default resource root.
    static bool maySearch(engine::FileUtils* files, const std::string& path, const char* operation);
    // The test of the folders the manifests of a script's asset manager put in front of the search
    // paths: maySearch under `operation`, with the file utilities of the moment.
    static std::function<bool(const std::string& path)> searchPathTest(const char* operation);
    // Whether a script may move the writable folder to `path`.
    static bool mayMoveWritablePath(engine::FileUtils* files, const std::string& path);
};
