// engine::Technique: one way of drawing a material, an ordered list of passes drawn one after the
// other. Its parent in the render-state chain is its material.
#pragma once

#include <sys/types.h>

#include <string>

#include "foundation/base/Vector.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Material;
class Pass;

class Technique : public RenderState {
    friend class Material;
    friend class Pass;

public:
    // Autoreleased and empty; the material becomes the parent.
    static Technique* create(Material* parent);
    // The same with one pass drawing with `state`.
    static Technique* createWithGLProgramState(Material* parent, GLProgramState* state);

    const std::string& getName() const { return _techniqueName; }
    void setName(const std::string& name) { _techniqueName = name; }

    // Appends and retains; the pass's parent stays as it is.
    void addPass(Pass* pass);
    // Null for an index at or past the count.
    Pass* getPassByIndex(ssize_t index) const;
    ssize_t getPassCount() const { return static_cast<ssize_t>(_passes.size()); }
    const Vector<Pass*>& getPasses() const { return _passes; }

    // Autoreleased copy whose passes are clones.
    Technique* clone() const;

protected:
    Technique();
    ~Technique() override;

    bool init(Material* parent);

    std::string _techniqueName;
    Vector<Pass*> _passes;
};

} // namespace engine
