// engine::Sprite3DMaterial: the eight built-in materials over the 3D programs, made once, and the
// clones handed to meshes.
#include "3d/Sprite3DMaterial.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"

namespace engine {

namespace {

// The built-in set, in the order it is made.
enum Slot {
    SKIN_UNLIT,
    SKIN_DIFFUSE,
    DIFFUSE,
    UNLIT,
    UNLIT_NOTEX,
    DIFFUSE_NOTEX,
    BUMPED,
    SKIN_BUMPED,
    // Comes last, so its value is the number of slots; a new material goes above it, with its row
    // in SLOT_INFO.
    SLOTS
};

struct SlotInfo {
    Sprite3DMaterial::MaterialType type;
    const char* program;
};

// Indexed by Slot, so the rows have to stay in the order of the enum. A skinned slot and its plain
// twin share a type and differ only in program.
const SlotInfo SLOT_INFO[SLOTS] = {
    {Sprite3DMaterial::MaterialType::UNLIT, GLProgram::SHADER_3D_SKINPOSITION_TEXTURE},
    {Sprite3DMaterial::MaterialType::DIFFUSE, GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE},
    {Sprite3DMaterial::MaterialType::DIFFUSE, GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE},
    {Sprite3DMaterial::MaterialType::UNLIT, GLProgram::SHADER_3D_POSITION_TEXTURE},
    {Sprite3DMaterial::MaterialType::UNLIT_NOTEX, GLProgram::SHADER_3D_POSITION},
    {Sprite3DMaterial::MaterialType::DIFFUSE_NOTEX, GLProgram::SHADER_3D_POSITION_NORMAL},
    {Sprite3DMaterial::MaterialType::BUMPED_DIFFUSE, GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE},
    {Sprite3DMaterial::MaterialType::BUMPED_DIFFUSE, GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE},
};

// Each holds one reference, which releaseBuiltInMaterial drops; raw, so that nothing is released
// at exit after GL has gone.
Sprite3DMaterial* s_builtIn[SLOTS] = {};

} // namespace

void Sprite3DMaterial::createBuiltInMaterial()
{
    // Drops the references of an earlier set first; the assignments below would otherwise
    // overwrite them and leak the materials.
    releaseBuiltInMaterial();
    for (int slot = 0; slot < SLOTS; ++slot) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(SLOT_INFO[slot].program);
        GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
        auto* material = new (std::nothrow) Sprite3DMaterial();
        if (!material)
            continue;
        // The slot is filled even when its program is missing. Such a material stays without a
        // state and keeps the default UNLIT type.
        s_builtIn[slot] = material;
        if (state && material->initWithGLProgramState(state))
            material->_type = SLOT_INFO[slot].type;
    }
}

Sprite3DMaterial* Sprite3DMaterial::createBuiltInMaterial(MaterialType type, bool skinned)
{
    // One slot stands for the whole set, since the eight are made in one loop and released in
    // another.
    if (!s_builtIn[DIFFUSE])
        createBuiltInMaterial();
    Sprite3DMaterial* source = nullptr;
    // The two kinds without a texture have one slot each, so `skinned` makes no difference to
    // them. A value outside the enum, such as 2, matches no case and gives null.
    switch (type) {
    case MaterialType::UNLIT:
        source = s_builtIn[skinned ? SKIN_UNLIT : UNLIT];
        break;
    case MaterialType::DIFFUSE:
        source = s_builtIn[skinned ? SKIN_DIFFUSE : DIFFUSE];
        break;
    case MaterialType::BUMPED_DIFFUSE:
        source = s_builtIn[skinned ? SKIN_BUMPED : BUMPED];
        break;
    case MaterialType::UNLIT_NOTEX:
        source = s_builtIn[UNLIT_NOTEX];
        break;
    case MaterialType::DIFFUSE_NOTEX:
        source = s_builtIn[DIFFUSE_NOTEX];
        break;
    }
    return source ? static_cast<Sprite3DMaterial*>(source->clone()) : nullptr;
}

void Sprite3DMaterial::releaseBuiltInMaterial()
{
    // Iterates by reference so that the null is written back to the array, which makes a second
    // release harmless and lets the next request build the set again.
    for (Sprite3DMaterial*& material : s_builtIn) {
        if (material)
            material->release();
        material = nullptr;
    }
}

Material* Sprite3DMaterial::clone() const
{
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material)
        return nullptr;
    cloneInto(material);
    for (Technique* technique : _techniques) {
        Technique* copy = technique->clone();
        if (!copy)
            continue;
        // The copied technique and its passes are tied to the new material, so that what they take
        // from a parent comes from the clone and not from the shared built-in one.
        copy->setParent(material);
        for (Pass* pass : copy->getPasses())
            pass->setParent(copy);
        material->_techniques.pushBack(copy);
    }
    // Looked up by name among the copies: the source's own pointer names a technique that belongs
    // to the source.
    if (_currentTechnique)
        material->_currentTechnique = material->getTechniqueByName(_currentTechnique->getName());
    material->_type = _type;
    material->autorelease();
    return material;
}

} // namespace engine
