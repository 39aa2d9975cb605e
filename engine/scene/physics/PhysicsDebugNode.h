// PhysicsDebugNode: a draw node bound to one Chipmunk space, for scripts that drive the physics
// library directly. Every frame it clears itself and draws each shape of the space (circles,
// segments, polygons) and the common constraints (pin, slide, pivot and groove joints) as
// coloured primitives. The space is not owned: whoever made it keeps it alive while the node uses
// it. The draw runs no post-step callback of the space (they wait for its next step).
#pragma once

#include <chipmunk/chipmunk.h>

#include "scene/DrawNode.h"

namespace engine {
namespace extension {

class PhysicsDebugNode : public DrawNode {
public:
    static PhysicsDebugNode* create(cpSpace* space);

    // Every debug node that draws `space` stops drawing it: the space is about to be freed.
    // Main thread only.
    static void forgetSpace(cpSpace* space);

    cpSpace* getSpace() const { return _spacePtr; }
    void setSpace(cpSpace* space) { _spacePtr = space; }

    // Without a space nothing is drawn.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    PhysicsDebugNode();
    ~PhysicsDebugNode() override;

    cpSpace* _spacePtr = nullptr;
};

} // namespace extension
} // namespace engine
