// ProtectedNode: the protected child list and how it joins the visit, lifecycle and cascade.
#include "scene/ProtectedNode.h"
#include "scene/SceneHost.h"

#include <new>

#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"

namespace engine {

// Keeps a second child list beside the ordinary one and repeats for it what Node does for its own
// children. Adding, finding and removing pass _protectedChildren to list helpers. Adding or
// reordering only marks the list dirty; the sort waits until a visit or sortOwnChildList needs the
// order. Lifecycle events go to a script first, then to Node, then to the protected children. The
// opacity, colour and camera mask overrides also call Node before passing values down.
ProtectedNode* ProtectedNode::create()
{
    ProtectedNode* node = new (std::nothrow) ProtectedNode();
    return autoreleaseOrDelete(node, node && node->init());
}

// The list has to be emptied here, because it is destroyed before Node's destructor runs.
ProtectedNode::~ProtectedNode()
{
    removeAllProtectedChildren();
}

void ProtectedNode::addProtectedChild(Node* child)
{
    // The shorter forms ignore null and fill in the child's own z order and tag, so the tree
    // checks live only in the three-argument form.
    if (child)
        addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (child)
        addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    // The same tree rules as addChild: no second parent, no cycle.
    if (!canAdoptChild(child, "ProtectedNode::addProtectedChild"))
        return;
    // Set after the check, so a refused child leaves the list, its flag and the child's own z
    // order and tag untouched.
    _reorderProtectedChildDirty = true;
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    adoptChild(_protectedChildren, child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    return childInListByTag(_protectedChildren, tag);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    removeChildFromList(_protectedChildren, child, cleanup);
}

// Removes at most one child per call, even when several share the tag; with no match it does
// nothing.
void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    Node* child = getProtectedChildByTag(tag);
    if (child)
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    removeAllChildrenFromList(_protectedChildren, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    _reorderProtectedChildDirty = true;
    // A fresh arrival number makes the child the latest comer, as if it had just been added. The
    // list itself is not rearranged until the next sort.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setLocalZOrder(localZOrder);
    // Its place among its siblings changes even where its z order does not.
    EventDispatcher::noteNodeMoved(child);
}

void ProtectedNode::sortAllProtectedChildren()
{
    // The flag spares an unchanged list from being sorted on every visit.
    if (_reorderProtectedChildDirty) {
        sortNodes(_protectedChildren);
        _reorderProtectedChildDirty = false;
    }
}

// Returns the live list, not a copy, and in sorted order; getOwnChildList hands out the same list
// without sorting it.
const Vector<Node*>* ProtectedNode::sortOwnChildList()
{
    sortAllProtectedChildren();
    return &_protectedChildren;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Hiding the node skips both child lists as well as its own drawing.
    if (!_visible)
        return;

    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The push and the pop below must stay paired under the same condition, or the matrix stack
    // would be left unbalanced for later nodes.
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    visitChildrenAndDraw(renderer, flags);

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::visitChildrenAndDraw(Renderer* renderer, uint32_t flags)
{
    // Both sorts must come first, since each walk stops at a point in the z order and resumes from
    // its index after the draw.
    sortAllChildren();
    sortAllProtectedChildren();

    // Each list is walked in two parts, before and after the node draws.
    size_t childIndex = 0;
    size_t protectedIndex = 0;
    // Protected children are nested closer to the node than ordinary ones. The order is negative
    // ordinary, negative protected, the node, other protected, other ordinary, so an ordinary
    // child at z 0 is visited after a protected one at z 10.
    visitChildrenFrom(_children, childIndex, true, renderer, flags);
    visitChildrenFrom(_protectedChildren, protectedIndex, true, renderer, flags);
    // The camera test covers only this node's own draw; the children are visited either way.
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    visitChildrenFrom(_protectedChildren, protectedIndex, false, renderer, flags);
    visitChildrenFrom(_children, childIndex, false, renderer, flags);
}

void ProtectedNode::onEnter()
{
    // Held past the base's call, which may let go of the last reference.
    const RefPtr<Node> hold = holdDuringCall(this);
    // When a script takes the event over, neither Node's handling nor the protected children's
    // runs. The other lifecycle methods follow the same rule.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    Node::onEnter();
    // A child's handler can run code that adds or removes siblings, so the lifecycle walks do not
    // use the plain loops of the opacity and colour methods.
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onEnter();
        return false;
    });
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (scriptTakesOverNodeEvent(kNodeOnEnterTransitionDidFinish))
        return;
    Node::onEnterTransitionDidFinish();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onEnterTransitionDidFinish();
        return false;
    });
}

void ProtectedNode::onExitTransitionDidStart()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (scriptTakesOverNodeEvent(kNodeOnExitTransitionDidStart))
        return;
    Node::onExitTransitionDidStart();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onExitTransitionDidStart();
        return false;
    });
}

void ProtectedNode::onExit()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    // Node's own exit handling runs before the protected children are told, the same order as on
    // entering.
    Node::onExit();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onExit();
        return false;
    });
}

void ProtectedNode::cleanup()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (scriptTakesOverNodeEvent(kNodeOnCleanup))
        return;
    Node::cleanup();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->cleanup();
        return false;
    });
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Node's version must run first, because the loop passes on the _displayedOpacity it leaves
    // behind. The colour method depends on the same order.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeOpacity()
{
    Node::disableCascadeOpacity();
    // 255 stands for a fully opaque parent, so the child's own opacity is no longer reduced; white
    // does the same for colour below.
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor()
{
    Node::disableCascadeColor();
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    // Without applyChildren the protected children keep their masks. With it, true is passed on so
    // that the whole subtree follows.
    if (applyChildren) {
        for (Node* child : _protectedChildren)
            child->setCameraMask(mask, true);
    }
}

} // namespace engine
