// StencilClippingPass: the render commands of one stencil-clipped visit, shared by every node that
// clips its content to a stencil subtree. The pass loads the owner's model-view matrix, opens a
// render group, lets the stencil state manager mark the stencil bit while the stencil subtree is
// visited, and restores the stencil state after the content is visited. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

namespace engine {

class Node;
class Renderer;
class SceneHost;
class StencilStateManager;

class StencilClippingPass {
public:
    // Records one clipped visit of `owner`, whose flags step (`flags`) is already done. Without a
    // stencil nothing marks the bit: the content shows nowhere, or everywhere when the manager is
    // inverted. With an alpha threshold below 1 the stencil and its descendants are given the
    // alpha-test program first. `visitContent` visits the owner's children and draws the owner.
    void visit(Node* owner, SceneHost* director, Renderer* renderer, uint32_t flags,
               StencilStateManager* manager, Node* stencil, const std::function<void()>& visitContent);

private:
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;
};

} // namespace engine
