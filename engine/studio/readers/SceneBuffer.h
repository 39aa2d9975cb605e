// Access to a .csb scene buffer: it is verified whole (every table, vector, string and struct of
// the common tables lies inside it, nesting and table count bounded) before any accessor reads it.
// A node's option table is only checked as a table here; the reader that the node's class picks
// verifies it as its own type (verifySceneOptions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "studio/readers/SceneFormat_generated.h"

namespace studio {

// Nesting deeper than this (node trees included) is refused.
constexpr flatbuffers::uoffset_t kSceneMaxDepth = 128;
constexpr flatbuffers::uoffset_t kSceneMaxTables = 4000000;

// The bytes of a buffer at an address that the accessors may read whole scalars from: the
// caller's bytes, or an aligned copy of them. Empty (get() null) when the copy cannot be made.
class SceneBytes {
public:
    SceneBytes(const void* bytes, size_t size);
    const uint8_t* get() const { return _bytes; }
    size_t size() const { return _size; }

private:
    std::unique_ptr<std::max_align_t[]> _copy;
    const uint8_t* _bytes = nullptr;
    size_t _size = 0;
};

// The root of a buffer whose tables check out, or null. Logs nothing.
const csb::CsbRoot* verifiedSceneRoot(const SceneBytes& bytes);
bool verifySceneBuffer(const void* bytes, size_t size);

// Whether the option table `options`, taken from the verified buffer `bytes`, is a well-formed
// table of type `Table`.
template <typename Table> bool verifySceneOptions(const SceneBytes& bytes, const flatbuffers::Table* options)
{
    if (!options || !bytes.get())
        return options == nullptr;
    flatbuffers::Verifier verifier(bytes.get(), bytes.size(), kSceneMaxDepth, kSceneMaxTables);
    return verifier.VerifyTable(reinterpret_cast<const Table*>(options));
}

// A file named by a scene (a sheet, a texture, a nested scene), `fileName` being that scene: the
// name from the resource roots when the file is there, else from the scene's folder while that
// stays under a root, else "". A name the roots refuse rather than lack is not looked for beside
// the scene and gets the line "<module>: <fileName>: <kind> <name> is refused: <reason>".
std::string resolveSceneFile(const char* module, const char* kind, const std::string& name,
                             const std::string& fileName);

// The name of the scene file whose nodes are being built, for the readers' log lines: set for as
// long as a scope object lives, "scene" outside any.
class SceneFileScope {
public:
    explicit SceneFileScope(const std::string& fileName);
    ~SceneFileScope();
    SceneFileScope(const SceneFileScope&) = delete;
    SceneFileScope& operator=(const SceneFileScope&) = delete;
    static const std::string& current();

private:
    std::string _outer;
};

// A reader's verifyOptions: `options` is null or a well-formed `Table` inside the verifier's buffer.
template <typename Table>
bool sceneOptionsAre(flatbuffers::Verifier& verifier, const flatbuffers::Table* options)
{
    return verifier.VerifyTable(reinterpret_cast<const Table*>(options));
}

} // namespace studio
