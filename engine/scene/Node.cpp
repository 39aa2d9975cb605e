// Node: construction, the z order and the sibling order, the children (the checks on adding one,
// removal, the depth of the tree) and the lookup by tag and by name. The rest of Node is beside
// it: the transform in NodeTransform.cpp, drawing and the visit in NodeVisit.cpp, the lifecycle in
// NodeLifecycle.cpp, the managers, timers, actions and components in NodeScheduling.cpp, and the
// colour and opacity cascade in NodeColor.cpp.
//
// Sections: [Construction and destruction] [Z order and sibling order] [Children]
// [Lookup and naming]
#include "scene/Node.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <regex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/base/BlockCache.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "scene/ComponentContainer.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"
#include "scene/actions/Action.h"
#include "scene/actions/ActionManager.h"
#include "scene/actions/TransitionScene.h"

namespace engine {

namespace {
// The hash of a node name, as setName stores it and getChildByName compares it.
size_t nodeNameHash(const std::string& name)
{
    return std::hash<std::string>()(name);
}

// A pass without a program state of its own draws with its material's target node's. Installed
// with this file, so wherever nodes exist.
GLProgramState* nodeTargetProgramState(Node* target)
{
    return target->getGLProgramState();
}
[[maybe_unused]] const bool kNodePassSourceInstalled =
    (Pass::setTargetProgramStateSource(&nodeTargetProgramState), true);

// Whether `node` is a scene transition. That depends on its class alone, and the cast that tells
// costs a walk of the class's bases with a name compared at each: the answer for the class last
// asked is kept, since the nodes added one after another are mostly of one class.
bool isSceneTransition(const Node* node)
{
    thread_local const std::type_info* lastClass = nullptr;
    thread_local bool lastIsTransition = false;
    const std::type_info* nodeClass = &typeid(*node);
    if (nodeClass != lastClass) {
        lastIsTransition = dynamic_cast<const TransitionScene*>(node) != nullptr;
        lastClass = nodeClass;
    }
    return lastIsTransition;
}

// What a child without a name is added under.
const std::string kNoNodeName;
} // namespace

int Node::s_globalOrderOfArrival = 1;
bool Node::s_siblingOrderSetInPlace = false;
uint64_t Node::s_transformChanges = 0;

bool nodeComparisonLess(Node* n1, Node* n2)
{
    return n1->getLocalZOrder() < n2->getLocalZOrder() || (n1->getLocalZOrder() == n2->getLocalZOrder() &&
                                                           n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// ---- [Construction and destruction] -------------------------------------------------------------

void* Node::operator new(size_t size)
{
    void* block = takeCachedBlock(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* Node::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return takeCachedBlock(size);
}

void Node::operator delete(void* block, size_t size) noexcept
{
    keepCachedBlock(block, size);
}

// Every block came from the allocator: without its size it goes back there.
void Node::operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

Node::Node()
{
    _director = SceneHost::current();
    FrameServices* services = FrameServices::installed();
    if (_director && services) {
        _scheduler = services->scheduler;
        _actionManager = _director->getActionManager();
        _eventDispatcher = services->eventDispatcher;
    }
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Node::~Node()
{
    // Actions that outlive this node (a script keeps them) point at nothing from now on.
    Action::forgetNode(this);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine) {
        if (_updateScriptHandler)
            engine->removeScriptHandler(_updateScriptHandler);
        // A node that never ran, or left without a cleanup, still has its script schedules (only
        // a node with a script object can have any).
        if (_scriptType == kScriptTypeJavascript && hasScriptObject())
            engine->forgetNode(this);
    }

    _userObject = nullptr;
    Node::setGLProgramState(nullptr);

    // A chain of transforms noted through this node no longer stands, nor does one through a
    // node made later at the same address.
    noteTransformChange();
    // Children that outlive this node (held elsewhere) must not point back at it; they leave
    // its tree as if removed.
    EventDispatcher::forgetNode(this);
    for (Node* child : _children) {
        child->_parent = nullptr;
        EventDispatcher::noteNodeMoved(child);
    }

    removeAllComponents();
    _componentContainer.reset();

    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this, false);
}

Node* Node::create()
{
    Node* node = new (std::nothrow) Node();
    return autoreleaseOrDelete(node, node && node->init());
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "<Node | Tag = %d", _tag);
    return text;
}

__NodeRGBA* __NodeRGBA::create()
{
    __NodeRGBA* node = new (std::nothrow) __NodeRGBA();
    return autoreleaseOrDelete(node, node && node->init());
}

// ---- [Z order and sibling order] ----------------------------------------------------------------

int Node::getGlobalOrderOfArrival()
{
    return s_globalOrderOfArrival;
}

void Node::setGlobalOrderOfArrival(int orderOfArrival)
{
    s_globalOrderOfArrival = orderOfArrival;
}

// Both store a sibling-order value with no reorder: the dispatcher's ordering has to walk the
// whole scene from then on (see siblingOrderWasSetInPlace).
void Node::_setLocalZOrder(int z)
{
    _localZOrder = z;
    noteSiblingOrderSetInPlace();
}

void Node::setOrderOfArrival(int orderOfArrival)
{
    _orderOfArrival = orderOfArrival;
    noteSiblingOrderSetInPlace();
}

void Node::noteSiblingOrderSetInPlace()
{
    if (_parent && _parent->_children.contains(this)) {
        s_siblingOrderSetInPlace = true;
        _parent->_childOrderUnsure = true;
        _parent->_childrenToPlace.clear();
    }
}

void Node::noteChildToPlace(Node* child)
{
    // Past a handful the full sort is as cheap.
    constexpr size_t kMostChildrenToPlace = 16;
    if (_childOrderUnsure)
        return;
    if (_childrenToPlace.size() >= kMostChildrenToPlace) {
        _childOrderUnsure = true;
        _childrenToPlace.clear();
        return;
    }
    _childrenToPlace.push_back(child);
}

void Node::setLocalZOrder(int z)
{
    if (_localZOrder == z)
        return;
    _localZOrder = z;
    if (_parent)
        _parent->reorderChild(this, z);
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder)
        return;
    _globalZOrder = globalZOrder;
    EventDispatcher::noteNodeMoved(this);
    if (_eventDispatcher)
        _eventDispatcher->setDirtyForNode(this);
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    _reorderChildDirty = true;
    child->_orderOfArrival = s_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
    noteChildToPlace(child);
    EventDispatcher::noteNodeMoved(child);
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    _reorderChildDirty = false;
    const bool placed = !_childOrderUnsure && placeChildrenToPlace();
    _childrenToPlace.clear();
    if (placed)
        return;
    sortNodes(_children);
    // Ties (after a reset order of arrival) keep the next sort a full one.
    _childOrderUnsure = false;
    for (size_t i = 1; i < _children.size() && !_childOrderUnsure; ++i)
        _childOrderUnsure = !nodeComparisonLess(_children.at(i - 1), _children.at(i));
}

bool Node::placeChildrenToPlace()
{
    // Main thread only; the storage is kept from sort to sort.
    static std::vector<Node*> toPlace;
    static std::vector<Node*> kept;
    static std::vector<Node*> sorted;
    static std::vector<Node*> moving;
    toPlace.assign(_childrenToPlace.begin(), _childrenToPlace.end());
    std::sort(toPlace.begin(), toPlace.end());
    toPlace.erase(std::unique(toPlace.begin(), toPlace.end()), toPlace.end());
    // Only pointers are compared here: a recorded child may be gone (and destroyed) since.
    kept.clear();
    moving.clear();
    for (Node* child : _children) {
        if (std::binary_search(toPlace.begin(), toPlace.end(), child))
            moving.push_back(child);
        else
            kept.push_back(child);
    }
    if (moving.empty())
        return true;
    std::sort(moving.begin(), moving.end(), nodeComparisonLess);
    for (size_t i = 1; i < moving.size(); ++i) {
        if (!nodeComparisonLess(moving[i - 1], moving[i]))
            return false;
    }
    sorted.clear();
    auto from = kept.begin();
    for (Node* child : moving) {
        auto place = std::lower_bound(from, kept.end(), child, nodeComparisonLess);
        if (place != kept.end() && !nodeComparisonLess(child, *place))
            return false;
        sorted.insert(sorted.end(), from, place);
        sorted.push_back(child);
        from = place;
    }
    sorted.insert(sorted.end(), from, kept.end());
    std::copy(sorted.begin(), sorted.end(), _children.begin());
    return true;
}

size_t Node::nextIndexAfter(const Vector<Node*>& list, size_t index, const Node* node)
{
    if (list.at(index) == node)
        return index + 1;
    ptrdiff_t now = list.getIndex(node);
    // Gone: whatever followed it has moved up into its place.
    return now >= 0 ? static_cast<size_t>(now) + 1 : index;
}

// ---- [Children] ---------------------------------------------------------------------------------

// The child keeps its own name: handed on as it is, not as a copy.
void Node::addChild(Node* child)
{
    addChild(child, child ? child->_localZOrder : 0, child ? child->_name : kNoNodeName);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->_name : kNoNodeName);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!canAdoptChild(child, "Node::addChild"))
        return;
    _transformUpdated = true;
    _reorderChildDirty = true;
    child->_localZOrder = localZOrder;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    adoptChild(_children, child);
}

bool Node::canAdoptChild(const Node* child, const char* caller) const
{
    ENGINE_FAIL_IF(!child, false, "%s: the child is null", caller);
    ENGINE_FAIL_IF(child->_parent, false, "%s: the child already has a parent", caller);
    // A transition draws and enters its two scenes itself: below one of them it would be walked
    // again from inside its own walk. Only the director runs it.
    ENGINE_FAIL_IF(isSceneTransition(child), false,
                   "%s: a scene transition cannot be a child; the director runs it", caller);
    // The child's ancestors once added: this node and its own.
    int depth = 0;
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        ENGINE_FAIL_IF(ancestor == child, false, "%s: a node cannot be added below itself", caller);
        ++depth;
    }
    // A child without children of its own (most are) adds one level: no walk of its subtree.
    const Vector<Node*>* own = child->getOwnChildList();
    const bool leaf = child->_children.empty() && (!own || own->empty());
    ENGINE_FAIL_IF(depth + (leaf ? 0 : subtreeHeight(child, MAX_TREE_DEPTH - depth + 1)) > MAX_TREE_DEPTH,
                   false, "%s: the tree would be deeper than %d levels", caller, MAX_TREE_DEPTH);
    return true;
}

int Node::subtreeHeight(const Node* root, int limit)
{
    const Vector<Node*>* rootOwn = root->getOwnChildList();
    if (root->_children.empty() && (!rootOwn || rootOwn->empty()))
        return 0;
    // Without recursion: the subtree may be as deep as the limit allows.
    int height = 0;
    std::vector<std::pair<const Node*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        if (height >= limit)
            return height;
        for (const Node* child : node->_children)
            pending.emplace_back(child, level + 1);
        if (const Vector<Node*>* own = node->getOwnChildList())
            for (const Node* child : *own)
                pending.emplace_back(child, level + 1);
    }
    return height;
}

void Node::adoptChild(Vector<Node*>& list, Node* child)
{
    // The child's enter may let go of this node's last reference.
    const RefPtr<Node> hold = holdDuringCall(this);
    if (list.empty())
        list.reserve(4);
    list.pushBack(child);
    _childrenPrefetchDeeper = _childrenPrefetchDeeper || child->_drawnLines || child->_drawnFieldsSize;
    child->setParent(this);
    child->_orderOfArrival = s_globalOrderOfArrival++;
    if (&list == &_children)
        noteChildToPlace(child);

    if (_running) {
        // The child's enter may take it out again (and release it); it stays valid meanwhile.
        RefPtr<Node> keep = child;
        child->onEnter();
        if (_isTransitionFinished && child->_parent == this)
            child->onEnterTransitionDidFinish();
    }

    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

ssize_t Node::getChildrenCount() const
{
    return static_cast<ssize_t>(_children.size());
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    markTransformDirty();
    EventDispatcher::noteNodeMoved(this);
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool doCleanup)
{
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);
}

void Node::removeChild(Node* child, bool cleanup)
{
    removeChildFromList(_children, child, cleanup);
}

void Node::removeChildFromList(Vector<Node*>& list, Node* child, bool cleanup)
{
    if (list.empty() || !child)
        return;
    ptrdiff_t index = list.getIndex(child);
    if (index < 0)
        return;
    // The exit calls may rearrange the list; the child is erased wherever it is then. They may
    // also let go of the last reference to this node (the child's actions may hold it).
    const RefPtr<Node> hold = holdDuringCall(this);
    RefPtr<Node> keep = child;
    detachChild(child, cleanup);
    ptrdiff_t now = list.getIndex(child);
    if (now >= 0)
        list.erase(static_cast<size_t>(now));
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    Node* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    Node* child = getChildByName(name);
    if (child)
        removeChild(child, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    removeAllChildrenFromList(_children, cleanup);
}

void Node::removeAllChildrenFromList(Vector<Node*>& list, bool cleanup)
{
    if (list.empty())
        return;
    // A child's exit or cleanup may let go of the last reference to this node.
    const RefPtr<Node> hold = holdDuringCall(this);
    // Taken out first: a child's exit that removes a sibling then finds nothing to do, and
    // every child taken out is detached exactly once.
    Vector<Node*> children;
    children.swap(list);
    for (Node* child : children)
        detachChild(child, cleanup);
}

// ---- [Lookup and naming] ------------------------------------------------------------------------

Node* Node::getChildByTag(int tag) const
{
    return childInListByTag(_children, tag);
}

Node* Node::childInListByTag(const Vector<Node*>& list, int tag)
{
    for (Node* child : list) {
        if (child->_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    size_t hash = nodeNameHash(name);
    for (Node* child : _children) {
        if (child->_hashOfName == hash && child->_name == name)
            return child;
    }
    return nullptr;
}

int Node::getTag() const
{
    return _tag;
}

void Node::setTag(int tag)
{
    _tag = tag;
}

const std::string& Node::getName() const
{
    return _name;
}

void Node::setName(const std::string& name)
{
    // Its own name again (an add that keeps the child's name): nothing changes.
    if (&name == &_name)
        return;
    _name = name;
    _hashOfName = nodeNameHash(name);
}

void Node::setUserData(void* userData)
{
    _userData = userData;
}

void Node::setUserObject(Ref* userObject)
{
    _userObject = userObject;
}

void Node::enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const
{
    // Engine code raises no exceptions: an empty callback or a malformed expression is
    // reported and the search ends.
    ENGINE_FAIL_IF(!callback, , "Node::enumerateChildren: the callback is empty");
    size_t length = name.length();
    if (length < 3) {
        doEnumerate(name, callback);
        return;
    }

    bool searchRecursively = false;
    size_t start = 0;
    size_t end = length;
    if (name[0] == '/' && name[1] == '/') {
        searchRecursively = true;
        start = 2;
    }
    bool searchFromParent = false;
    if (length > 3 && name.compare(length - 3, 3, "/..") == 0) {
        searchFromParent = true;
        end = length - 3;
    }
    std::string newName = end > start ? name.substr(start, end - start) : std::string();
    if (searchFromParent)
        newName.insert(0, "[[:alnum:]]+/");

    if (searchRecursively)
        doEnumerateRecursive(this, newName, callback);
    else
        doEnumerate(newName, callback);
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& name,
                                const std::function<bool(Node*)>& callback) const
{
    if (node->doEnumerate(name, callback))
        return true;
    Vector<Node*>& children = const_cast<Node*>(node)->_children;
    return walkNodesSafely(children,
                           [&](Node* child) { return doEnumerateRecursive(child, name, callback); });
}

bool Node::doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const
{
    bool needRecursive = false;
    size_t pos = name.find('/');
    std::string searchName = name;
    if (pos != std::string::npos) {
        searchName = name.substr(0, pos);
        name.erase(0, pos + 1);
        needRecursive = true;
    }

    // Compiled on first use only: with no children a malformed expression is never looked at.
    std::regex expression;
    bool compiled = false;
    bool failed = false;
    Vector<Node*>& children = const_cast<Vector<Node*>&>(getChildren());
    return walkNodesSafely(children, [&](Node* child) {
        if (failed)
            return true;
        if (!compiled) {
            try {
                expression.assign(searchName, std::regex_constants::ECMAScript);
            } catch (const std::regex_error&) {
                log("Node::enumerateChildren: invalid pattern \"%s\"", searchName.c_str());
                failed = true;
                return true;
            }
            compiled = true;
        }
        bool matches = false;
        try {
            matches = std::regex_match(child->getName(), expression);
        } catch (const std::regex_error&) {
            // The matcher can run out of stack or steps on pathological expressions.
            log("Node::enumerateChildren: pattern \"%s\" is too complex", searchName.c_str());
            failed = true;
            return true;
        }
        if (!matches)
            return false;
        if (!needRecursive)
            return callback(child);
        return child->doEnumerate(name, callback);
    });
}

Scene* Node::getScene() const
{
    if (!_parent)
        return nullptr;
    Node* top = _parent;
    while (top->_parent)
        top = top->_parent;
    return dynamic_cast<Scene*>(top);
}

} // namespace engine
