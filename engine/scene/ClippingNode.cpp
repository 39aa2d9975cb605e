// ClippingNode: the render commands around the stencil and the clipped content, and the stencil's
// share of the node's lifecycle.
#include "scene/ClippingNode.h"
#include "scene/SceneHost.h"

#include <new>

#include "foundation/base/ScriptSupport.h"
#include "renderer/StencilStateManager.h"
#include "scene/WalkGuard.h"

namespace engine {

// Passes the node's lifecycle calls on to a stencil that is held apart from the children. Entering
// runs the node first and the stencil after it; leaving runs the stencil first, so that the two
// nest. A `WalkGuard` precedes the forwarding, and a call that is not the first on its walk
// returns at once, which ends a loop closed through the stencil. Drawing is left to
// `_clippingPass`, which gets the stencil, the state manager and a callback for the content. The
// manager may be null after a failed allocation, so its users check it.
ClippingNode::ClippingNode() : _stencilStateManager(new (std::nothrow) StencilStateManager()) {}

ClippingNode::~ClippingNode()
{
    // Another holder may keep the stencil alive after this node is gone; its actions end here all
    // the same.
    if (_stencil)
        _stencil->stopAllActions();
}

ClippingNode* ClippingNode::create()
{
    ClippingNode* node = new (std::nothrow) ClippingNode();
    return autoreleaseOrDelete(node, node && node->init());
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    ClippingNode* node = new (std::nothrow) ClippingNode();
    return autoreleaseOrDelete(node, node && node->init(stencil));
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    // Without its manager the node could never clip.
    if (!_stencilStateManager)
        return false;
    // A refused stencil does not fail init: the node then comes up without one.
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil == stencil)
        return;
    assignWalkedReference(
        this, _stencil, stencil,
        "ClippingNode: the stencil cannot be the clipping node itself or one of its ancestors");
}

float ClippingNode::getAlphaThreshold() const
{
    // The fallback 1 is the value at which no alpha test takes place.
    return _stencilStateManager ? _stencilStateManager->getAlphaThreshold() : 1.0f;
}

void ClippingNode::setAlphaThreshold(float alphaThreshold)
{
    if (_stencilStateManager)
        _stencilStateManager->setAlphaThreshold(alphaThreshold);
}

bool ClippingNode::isInverted() const
{
    return _stencilStateManager && _stencilStateManager->isInverted();
}

void ClippingNode::setInverted(bool inverted)
{
    if (_stencilStateManager)
        _stencilStateManager->setInverted(inverted);
}

bool ClippingNode::hasContent() const
{
    return !_children.empty();
}

void ClippingNode::onEnter()
{
    // When a script handler takes the event over, neither the base class nor the stencil hears of
    // it.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    WalkGuard guard(this, WalkGuard::Walk::Enter);
    if (!guard.isFirst())
        return;
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    if (scriptTakesOverNodeEvent(kNodeOnEnterTransitionDidFinish))
        return;
    WalkGuard guard(this, WalkGuard::Walk::EnterTransitionDidFinish);
    if (!guard.isFirst())
        return;
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (scriptTakesOverNodeEvent(kNodeOnExitTransitionDidStart))
        return;
    WalkGuard guard(this, WalkGuard::Walk::ExitTransitionDidStart);
    if (!guard.isFirst())
        return;
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    WalkGuard guard(this, WalkGuard::Walk::Exit);
    if (!guard.isFirst())
        return;
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    WalkGuard guard(this, WalkGuard::Walk::CameraMask);
    if (!guard.isFirst())
        return;
    Node::setCameraMask(mask, applyChildren);
    if (_stencil)
        _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Without children nothing is queued, not even the stencil.
    if (!_visible || !hasContent() || !_stencilStateManager)
        return;
    WalkGuard guard(this, WalkGuard::Walk::Visit);
    if (!guard.isFirst())
        return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The callback copies `flags`, so content and stencil work from the same value. Whether the
    // visiting camera sees the node is asked when the callback runs, not here.
    _clippingPass.visit(
        this, _director, renderer, flags, _stencilStateManager.get(), _stencil,
        [this, renderer, flags]() { visitChildrenAndDraw(renderer, flags, isVisitableByVisitingCamera()); });
}

} // namespace engine
