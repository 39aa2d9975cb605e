// engine::Sprite3DMaterial: the built-in materials a 3D sprite gives its meshes when no material
// was set by hand. Eight are made once, over the built-in 3D programs, and every request hands
// out a clone, so that each mesh changes its own render state alone. Main thread only.
#pragma once

#include <cstdint>

#include "renderer/Material.h"

namespace engine {

class Sprite3DMaterial : public Material {
public:
    enum class MaterialType : int32_t {
        UNLIT = 0,          // texture, no lighting
        UNLIT_NOTEX = 1,    // no texture, no lighting
        DIFFUSE = 3,        // texture, lit
        DIFFUSE_NOTEX = 4,  // no texture, lit
        BUMPED_DIFFUSE = 5, // texture and normal map, lit
    };

    // Makes the eight built-in materials (again, after a release).
    static void createBuiltInMaterial();
    // An autoreleased clone of the built-in material of that kind, or null for a kind without
    // one. The set is made on the first request.
    static Sprite3DMaterial* createBuiltInMaterial(MaterialType type, bool skinned);
    static void releaseBuiltInMaterial();

    MaterialType getMaterialType() const { return _type; }

    Material* clone() const override;

protected:
    Sprite3DMaterial() = default;

    MaterialType _type = MaterialType::UNLIT;
};

} // namespace engine
