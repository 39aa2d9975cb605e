// Techniques: the ordered passes of one way of drawing a material, and their cloning.
#include "renderer/Technique.h"

#include <new>

#include "renderer/Material.h"
#include "renderer/Pass.h"

namespace engine {

// Builds techniques and copies them with their passes. Creation succeeds only if init finds a
// state, and a pass is then made with the technique as its parent.
Technique* Technique::create(Material* parent)
{
    auto* technique = new (std::nothrow) Technique();
    return autoreleaseOrDelete(technique, technique && technique->init(parent));
}

Technique* Technique::createWithGLProgramState(Material* parent, GLProgramState* state)
{
    Technique* technique = create(parent);
    if (!technique)
        return nullptr;
    // If no pass can be made, the technique is still returned, without one.
    if (Pass* pass = Pass::createWithGLProgramState(technique, state))
        technique->addPass(pass);
    return technique;
}

Technique::Technique() = default;

Technique::~Technique() = default;

bool Technique::init(Material* parent)
{
    setParent(parent);
    return _state != nullptr;
}

void Technique::addPass(Pass* pass)
{
    _passes.pushBack(pass);
}

Pass* Technique::getPassByIndex(ssize_t index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index < 0 ? nullptr : _passes.at(static_cast<size_t>(index));
}

Technique* Technique::clone() const
{
    auto* technique = new (std::nothrow) Technique();
    if (!technique)
        return nullptr;
    technique->_techniqueName = _techniqueName;
    cloneInto(technique);
    for (Pass* pass : _passes) {
        if (Pass* copy = pass->clone()) {
            // The copied pass must belong to the new technique, not the source. A pass that fails
            // to clone is left out.
            copy->setParent(technique);
            technique->_passes.pushBack(copy);
        }
    }
    technique->autorelease();
    return technique;
}

} // namespace engine
