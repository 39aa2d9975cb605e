// ProtectedNode: the protected child list and how it joins the visit, lifecycle and cascade.
#include "scene/ProtectedNode.h"

#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/director/Director.h"

namespace engine {

namespace {
// The hook of a protected node: asked before the node's own (which makes its own hook), and
// without clearing the engine's called-from-script flag, so that the node's hook still sees it.
bool protectedNodeScriptTakesOver(Node* node, int code)
{
    return node->getScriptType() == kScriptTypeJavascript &&
           ScriptEngineManager::sendNodeEventToJSExtended(node, code);
}
} // namespace

ProtectedNode* ProtectedNode::create()
{
    ProtectedNode* node = new (std::nothrow) ProtectedNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ProtectedNode::~ProtectedNode()
{
    removeAllProtectedChildren();
}

void ProtectedNode::addProtectedChild(Node* child)
{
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
    if (!child) {
        log("ProtectedNode::addProtectedChild: the child is null");
        return;
    }
    if (child->getParent()) {
        log("ProtectedNode::addProtectedChild: the child already has a parent");
        return;
    }
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->getParent()) {
        if (ancestor == child) {
            log("ProtectedNode::addProtectedChild: a node cannot be added below itself");
            return;
        }
    }

    if (_protectedChildren.empty())
        _protectedChildren.reserve(4);
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    if (_running) {
        child->retain();
        child->onEnter();
        if (_isTransitionFinished && child->getParent() == this)
            child->onEnterTransitionDidFinish();
        child->release();
    }

    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (Node* child : _protectedChildren) {
        if (child->getTag() == tag)
            return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (_protectedChildren.empty() || !child)
        return;
    ptrdiff_t index = _protectedChildren.getIndex(child);
    if (index < 0)
        return;
    child->retain();
    detachChild(child, cleanup);
    ptrdiff_t now = _protectedChildren.getIndex(child);
    if (now >= 0)
        _protectedChildren.erase(static_cast<size_t>(now));
    child->release();
}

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
    if (_protectedChildren.empty())
        return;
    Vector<Node*> children;
    children.swap(_protectedChildren);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (_reorderProtectedChildDirty) {
        sortNodes(_protectedChildren);
        _reorderProtectedChildDirty = false;
    }
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    sortAllChildren();
    sortAllProtectedChildren();

    // Each list is walked in two parts, before and after the node draws; children removed by
    // a visit are handled as in the node's own visit.
    auto visitPart = [&](Vector<Node*>& list, size_t& index, bool negativeOnly) {
        while (index < list.size()) {
            Node* child = list.at(index);
            if (negativeOnly && child->getLocalZOrder() >= 0)
                break;
            child->retain();
            child->visit(renderer, _modelViewTransform, flags);
            index = nextIndexAfter(list, index, child);
            child->release();
        }
    };

    size_t childIndex = 0;
    size_t protectedIndex = 0;
    visitPart(_children, childIndex, true);
    visitPart(_protectedChildren, protectedIndex, true);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    visitPart(_protectedChildren, protectedIndex, false);
    visitPart(_children, childIndex, false);

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::onEnter()
{
    if (protectedNodeScriptTakesOver(this, kNodeOnEnter))
        return;
    Node::onEnter();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onEnter();
        return false;
    });
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    if (protectedNodeScriptTakesOver(this, kNodeOnEnterTransitionDidFinish))
        return;
    Node::onEnterTransitionDidFinish();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onEnterTransitionDidFinish();
        return false;
    });
}

void ProtectedNode::onExitTransitionDidStart()
{
    if (protectedNodeScriptTakesOver(this, kNodeOnExitTransitionDidStart))
        return;
    Node::onExitTransitionDidStart();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onExitTransitionDidStart();
        return false;
    });
}

void ProtectedNode::onExit()
{
    if (protectedNodeScriptTakesOver(this, kNodeOnExit))
        return;
    Node::onExit();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->onExit();
        return false;
    });
}

void ProtectedNode::cleanup()
{
    if (protectedNodeScriptTakesOver(this, kNodeOnCleanup))
        return;
    Node::cleanup();
    walkNodesSafely(_protectedChildren, [](Node* child) {
        child->cleanup();
        return false;
    });
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor()
{
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren) {
        for (Node* child : _protectedChildren)
            child->setCameraMask(mask, true);
    }
}

} // namespace engine
