// The whole-buffer verification of a scene buffer and the resolution of the names a scene gives.
#include "studio/readers/SceneBuffer.h"

#include <cstring>
#include <new>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace studio {

// Prepares a scene buffer for reading, verifies it and resolves the file names found in it.
// SceneBytes supplies aligned bytes, verifiedSceneRoot hands out a root only after the whole
// buffer passes, and resolveSceneFile tries the resource roots before the scene's own folder.
// SceneFileScope keeps the name of the scene being built in one string shared by the whole
// process.
SceneBytes::SceneBytes(const void* bytes, size_t size)
{
    if (!bytes || size == 0)
        return;
    _size = size;
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(std::max_align_t) == 0) {
        // No copy is made here, so the caller's buffer must outlive this object.
        _bytes = static_cast<const uint8_t*>(bytes);
        return;
    }
    // Allocated in max_align_t units to get the alignment; the added unit covers the remainder.
    // With 16-byte units, 20 bytes take 20 / 16 + 1 = 2 units.
    _copy.reset(new (std::nothrow) std::max_align_t[size / sizeof(std::max_align_t) + 1]);
    if (!_copy) {
        _size = 0;
        return;
    }
    std::memcpy(_copy.get(), bytes, size);
    _bytes = reinterpret_cast<const uint8_t*>(_copy.get());
}

const csb::CsbRoot* verifiedSceneRoot(const SceneBytes& bytes)
{
    if (!bytes.get())
        return nullptr;
    flatbuffers::Verifier verifier(bytes.get(), bytes.size(), kSceneMaxDepth, kSceneMaxTables);
    // The root points into the bytes, so it is valid only as long as they are.
    return csb::VerifyCsbRootBuffer(verifier) ? csb::GetCsbRoot(bytes.get()) : nullptr;
}

std::string resolveSceneFile(const char* module, const char* kind, const std::string& name,
                             const std::string& fileName)
{
    if (name.empty())
        return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string why;
    const std::string underRoots = files->resolveNameFromData(std::string(), name, &why);
    // An empty result means the name was refused, not that the file is missing; existence is
    // checked separately below.
    ENGINE_FAIL_IF(underRoots.empty(), std::string(), "%s: %s: %s %s is refused: %s", module,
                   fileName.c_str(), kind, name.c_str(), why.c_str());
    if (files->isFileExist(underRoots))
        return underRoots;
    // Editor projects name files from the resource root; a scene kept apart from the search
    // paths names them from its own folder, within the same roots.
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash is kept: "scenes/main.csb" gives the folder "scenes/". No reason is asked for, so
    // a refusal here yields "" without a log line.
    const std::string beside = files->resolveNameFromData(fileName.substr(0, slash + 1), name);
    return !beside.empty() && files->isFileExist(beside) ? beside : std::string();
}

namespace {

std::string& sceneFileInProgress()
{
    static std::string name = "scene";
    return name;
}

} // namespace

// The outer name is saved before it is replaced, so nested scenes work as a stack: after an inner
// scope ends, log lines name the outer scene again. Scopes must end in the reverse of the order
// they began.
SceneFileScope::SceneFileScope(const std::string& fileName) : _outer(sceneFileInProgress())
{
    sceneFileInProgress() = fileName;
}

SceneFileScope::~SceneFileScope()
{
    sceneFileInProgress() = _outer;
}

const std::string& SceneFileScope::current()
{
    // A reference to the shared string, whose text changes with the next scope; copy it to keep
    // it.
    return sceneFileInProgress();
}

bool verifySceneBuffer(const void* bytes, size_t size)
{
    // The temporary bytes last until the comparison is done, and the root pointer is not kept
    // beyond it.
    return verifiedSceneRoot(SceneBytes(bytes, size)) != nullptr;
}

} // namespace studio
