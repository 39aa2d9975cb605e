// engine::Sprite3DCache: per model path (exactly as the caller passed it), what a 3D sprite built
// from the file: its vertex data, node trees, materials and each mesh's program state, so that
// later sprites of the path skip reading and parsing and share the GPU buffers. No eviction.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "3d/Bundle3DData.h"
#include "3d/MeshVertexData.h"
#include "foundation/base/Vector.h"
#include "renderer/GLProgramState.h"

namespace engine {

class Sprite3DCache {
public:
    struct Sprite3DData {
        Vector<MeshVertexData*> meshVertexDatas;
        Vector<GLProgramState*> glProgramStates;
        std::unique_ptr<NodeDatas> nodedatas;
        std::unique_ptr<MaterialDatas> materialdatas;
    };

    static Sprite3DCache* getInstance();
    static void destroyInstance();

    // The entry of that key, or null.
    Sprite3DData* getSpriteData(const std::string& key) const;
    // False, storing nothing (the caller keeps `data`), when the key is taken; otherwise the
    // cache owns `data`.
    bool addSprite3DData(const std::string& key, Sprite3DData* data);
    void removeSprite3DData(const std::string& key);
    void removeAllSprite3DData();

private:
    Sprite3DCache() = default;
    ~Sprite3DCache();

    std::unordered_map<std::string, std::unique_ptr<Sprite3DData>> _spriteDatas;
};

} // namespace engine
