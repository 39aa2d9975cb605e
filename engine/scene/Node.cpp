// Node: the tree, the transform and the visit, the lifecycle, timers, actions, components and the
// colour and opacity cascade.
//
// Sections: [Construction and destruction] [Z order and sibling order] [Children]
// [Lookup and naming] [Transform properties] [Transforms and point conversions]
// [Drawing and visiting] [Lifecycle] [Managers] [Timers] [Actions] [Components]
// [Colour and opacity]
#include "scene/Node.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <utility>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Prefetch.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/Touch.h"
#include "foundation/scheduler/Scheduler.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "scene/Camera.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionManager.h"
#include "scene/actions/TransitionScene.h"

namespace engine {

namespace {
constexpr float kNodeDegreesToRadians = 0.017453292f;
constexpr float kNodeRadiansToDegrees = 57.29578f;

// The hash of a node name, as setName stores it and getChildByName compares it.
size_t nodeNameHash(const std::string& name)
{
    return std::hash<std::string>()(name);
}

// The JavaScript kind is told first and may take the operation over.
bool nodeScriptTakesOver(Node* node, int scriptType, int code)
{
    return scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJS(node, code);
}

// A copy of a lifecycle callback is run, so that a callback that replaces itself does not
// destroy the function object it is running in.
void runNodeCallback(const std::function<void()>& callback)
{
    if (callback) {
        std::function<void()> copy(callback);
        copy();
    }
}

// A pass without a program state of its own draws with its material's target node's. Installed
// with this file, so wherever nodes exist.
GLProgramState* nodeTargetProgramState(Node* target)
{
    return target->getGLProgramState();
}
[[maybe_unused]] const bool kNodePassSourceInstalled =
    (Pass::setTargetProgramStateSource(&nodeTargetProgramState), true);

// The cosine and sine of a half angle. A zero angle, as X and Y usually are in 2D, needs neither
// call: cos 0 is exactly 1 and sin of a signed zero is that zero.
void nodeHalfAngle(float halfRad, float& cosine, float& sine)
{
    if (halfRad == 0.0f) {
        cosine = 1.0f;
        sine = halfRad;
    } else {
        cosine = std::cos(halfRad);
        sine = std::sin(halfRad);
    }
}
} // namespace

bool Node::scriptTakesOverNodeEvent(int code)
{
    return _scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, code);
}

int Node::s_globalOrderOfArrival = 1;
bool Node::s_siblingOrderSetInPlace = false;
uint64_t Node::s_transformChanges = 0;

bool nodeComparisonLess(Node* n1, Node* n2)
{
    return n1->getLocalZOrder() < n2->getLocalZOrder() || (n1->getLocalZOrder() == n2->getLocalZOrder() &&
                                                           n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

// ---- [Construction and destruction] -------------------------------------------------------------

Node::Node()
{
    _director = SceneHost::current();
    FrameServices* services = FrameServices::installed();
    if (_director && services) {
        retainAssign(_scheduler, services->scheduler);
        retainAssign(_actionManager, _director->getActionManager());
        retainAssign(_eventDispatcher, services->eventDispatcher);
    }
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Node::~Node()
{
    if (_updateScriptHandler) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(_updateScriptHandler);
    }

    retainAssign(_userObject, nullptr);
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
    retainAssign(_actionManager, nullptr);
    retainAssign(_scheduler, nullptr);

    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this, false);
        _eventDispatcher->release();
        _eventDispatcher = nullptr;
    }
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

void Node::addChild(Node* child)
{
    addChild(child, child ? child->_localZOrder : 0, child ? child->_name : "");
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->_name : "");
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
    ENGINE_FAIL_IF(dynamic_cast<const TransitionScene*>(child), false,
                   "%s: a scene transition cannot be a child; the director runs it", caller);
    // The child's ancestors once added: this node and its own.
    int depth = 0;
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        ENGINE_FAIL_IF(ancestor == child, false, "%s: a node cannot be added below itself", caller);
        ++depth;
    }
    ENGINE_FAIL_IF(depth + subtreeHeight(child, MAX_TREE_DEPTH - depth + 1) > MAX_TREE_DEPTH, false,
                   "%s: the tree would be deeper than %d levels", caller, MAX_TREE_DEPTH);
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
    if (list.empty())
        list.reserve(4);
    list.pushBack(child);
    _childrenPrefetchDeeper = _childrenPrefetchDeeper || child->_drawnLines;
    child->setParent(this);
    child->_orderOfArrival = s_globalOrderOfArrival++;
    if (&list == &_children)
        noteChildToPlace(child);

    if (_running) {
        // The child's enter may take it out again (and release it); it stays valid meanwhile.
        child->retain();
        child->onEnter();
        if (_isTransitionFinished && child->_parent == this)
            child->onEnterTransitionDidFinish();
        child->release();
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
    // The exit calls may rearrange the list; the child is erased wherever it is then.
    child->retain();
    detachChild(child, cleanup);
    ptrdiff_t now = list.getIndex(child);
    if (now >= 0)
        list.erase(static_cast<size_t>(now));
    child->release();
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
    _name = name;
    _hashOfName = nodeNameHash(name);
}

void Node::setUserData(void* userData)
{
    _userData = userData;
}

void Node::setUserObject(Ref* userObject)
{
    retainAssign(_userObject, userObject);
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

// ---- [Transform properties] ---------------------------------------------------------------------

void Node::markTransformDirty()
{
    _transformUpdated = true;
    _transformDirty = true;
    _inverseDirty = true;
    noteTransformChange();
}

float Node::getSkewX() const
{
    return _skewX;
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewY() const
{
    return _skewY;
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    markTransformDirty();
}

float Node::getRotation() const
{
    return _rotationZ_X;
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation)
        return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotationSkewX() const
{
    return _rotationZ_X;
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotationSkewY() const
{
    return _rotationZ_Y;
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z)
        return;
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const
{
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

void Node::updateRotationQuat()
{
    // When the two Z components differ the Z rotation is applied in the transform itself.
    float halfRadx = _rotationX * 0.5f * kNodeDegreesToRadians;
    float halfRady = _rotationY * 0.5f * kNodeDegreesToRadians;
    float halfRadz = _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * 0.5f * kNodeDegreesToRadians : 0.0f;
    float coshalfRadx, sinhalfRadx, coshalfRady, sinhalfRady, coshalfRadz, sinhalfRadz;
    nodeHalfAngle(halfRadx, coshalfRadx, sinhalfRadx);
    nodeHalfAngle(halfRady, coshalfRady, sinhalfRady);
    nodeHalfAngle(halfRadz, coshalfRadz, sinhalfRadz);
    _rotationQuat.x = sinhalfRadx * coshalfRady * coshalfRadz - coshalfRadx * sinhalfRady * sinhalfRadz;
    _rotationQuat.y = sinhalfRadx * coshalfRady * sinhalfRadz + coshalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.z = coshalfRadx * coshalfRady * sinhalfRadz - sinhalfRadx * sinhalfRady * coshalfRadz;
    _rotationQuat.w = coshalfRadx * coshalfRady * coshalfRadz + sinhalfRadx * sinhalfRady * sinhalfRadz;
}

void Node::updateRotation3D()
{
    float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2.f * (y * z + x * w), 1.f - 2.f * (x * x + y * y)) * kNodeRadiansToDegrees;
    float sy = 2.f * (y * w - x * z);
    sy = sy < -1.f ? -1.f : (sy > 1.f ? 1.f : sy);
    _rotationY = std::asin(sy) * kNodeRadiansToDegrees;
    _rotationZ_X = std::atan2(2.f * (z * w + x * y), 1.f - 2.f * (y * y + z * z)) * kNodeRadiansToDegrees;
    _rotationZ_X = _rotationZ_Y = -_rotationZ_X;
}

void Node::setRotationQuat(const Quaternion& quat)
{
    _rotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const
{
    return _rotationQuat;
}

float Node::getScale() const
{
    return _scaleX;
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

float Node::getScaleX() const
{
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    markTransformDirty();
}

float Node::getScaleY() const
{
    return _scaleY;
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScaleZ() const
{
    return _scaleZ;
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

const Vec2& Node::getPosition() const
{
    return _position;
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::getPosition(float* x, float* y) const
{
    if (x)
        *x = _position.x;
    if (y)
        *y = _position.y;
}

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y)
        return;
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    _usingNormalizedPosition = false;
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const
{
    return Vec3(_position.x, _position.y, _positionZ);
}

float Node::getPositionX() const
{
    return _position.x;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

float Node::getPositionY() const
{
    return _position.y;
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

float Node::getPositionZ() const
{
    return _positionZ;
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    markTransformDirty();
    _positionZ = positionZ;
}

const Vec2& Node::getNormalizedPosition() const
{
    return _normalizedPosition;
}

void Node::setNormalizedPosition(const Vec2& position)
{
    if (_normalizedPosition.equals(position))
        return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

bool Node::isVisible() const
{
    return _visible;
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    if (_visible)
        markTransformDirty();
}

const Vec2& Node::getAnchorPointInPoints() const
{
    return _anchorPointInPoints;
}

const Vec2& Node::getAnchorPoint() const
{
    return _anchorPoint;
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

const Size& Node::getContentSize() const
{
    return _contentSize;
}

void Node::setContentSize(const Size& size)
{
    if (size.equals(_contentSize))
        return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

bool Node::isIgnoreAnchorPointForPosition() const
{
    return _ignoreAnchorPointForPosition;
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform) {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 matrix;
    affineTransformToMat4(additionalTransform, matrix);
    setAdditionalTransform(&matrix);
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children)
            child->setCameraMask(mask, applyChildren);
    }
}

// ---- [Transforms and point conversions] ---------------------------------------------------------

const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty)
        return _transform;

    float x = _position.x;
    float y = _position.y;
    float z = _positionZ;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    bool needsSkew = (_skewX != 0.0f || _skewY != 0.0f);
    bool anchorIsZero = _anchorPointInPoints.isZero();

    // With a skew the anchor is taken out after the skew matrix (below).
    Vec2 anchorPoint(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    if (!needsSkew && !anchorIsZero) {
        x -= anchorPoint.x;
        y -= anchorPoint.y;
    }

    Mat4 translation;
    translation.m[12] = x + anchorPoint.x;
    translation.m[13] = y + anchorPoint.y;
    translation.m[14] = z;
    Mat4::createRotation(_rotationQuat, &_transform);

    if (_rotationZ_X != _rotationZ_Y) {
        // The rotational skew: the X and Y axes turn by different angles.
        float radiansX = -_rotationZ_X * kNodeDegreesToRadians;
        float radiansY = -_rotationZ_Y * kNodeDegreesToRadians;
        float cx = std::cos(radiansX), sx = std::sin(radiansX);
        float cy = std::cos(radiansY), sy = std::sin(radiansY);
        float* m = _transform.m;
        for (int column = 0; column < 3; ++column) {
            float first = m[column * 4];
            float second = m[column * 4 + 1];
            m[column * 4] = cy * first - sx * second;
            m[column * 4 + 1] = sy * first + cx * second;
        }
    }

    Mat4::multiply(translation, _transform, &_transform);
    // Without an anchor the move back is by nothing: the product with the identity is skipped.
    if (!anchorIsZero)
        _transform.translate(-anchorPoint.x, -anchorPoint.y, 0.0f);

    if (_scaleX != 1.0f) {
        _transform.m[0] *= _scaleX;
        _transform.m[1] *= _scaleX;
        _transform.m[2] *= _scaleX;
    }
    if (_scaleY != 1.0f) {
        _transform.m[4] *= _scaleY;
        _transform.m[5] *= _scaleY;
        _transform.m[6] *= _scaleY;
    }
    if (_scaleZ != 1.0f) {
        _transform.m[8] *= _scaleZ;
        _transform.m[9] *= _scaleZ;
        _transform.m[10] *= _scaleZ;
    }

    if (needsSkew) {
        Mat4 skewMatrix;
        skewMatrix.m[1] = std::tan(_skewY * kNodeDegreesToRadians);
        skewMatrix.m[4] = std::tan(_skewX * kNodeDegreesToRadians);
        _transform = _transform * skewMatrix;
        if (!anchorIsZero) {
            _transform.m[12] -=
                _transform.m[0] * _anchorPointInPoints.x + _transform.m[4] * _anchorPointInPoints.y;
            _transform.m[13] -=
                _transform.m[1] * _anchorPointInPoints.x + _transform.m[5] * _anchorPointInPoints.y;
        }
    }

    if (_useAdditionalTransform)
        _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    noteTransformChange();
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform result;
    mat4ToAffineTransform(getNodeToParentTransform(), result);
    return result;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 result(getNodeToParentTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        Mat4::multiply(p->getNodeToParentTransform(), result, &result);
    return result;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform result(getNodeToParentAffineTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        result = AffineTransformConcat(result, p->getNodeToParentAffineTransform());
    return result;
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform result;
    mat4ToAffineTransform(getParentToNodeTransform(), result);
    return result;
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Rect Node::getBoundingBox() const
{
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Mat4 transform = getWorldToNodeTransform();
    Vec3 result;
    transform.transformPoint(Vec3(worldPoint.x, worldPoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Mat4 transform = getNodeToWorldTransform();
    Vec3 result;
    transform.transformPoint(Vec3(nodePoint.x, nodePoint.y, 0.0f), &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

bool isScreenPointInRect(const Vec2& pt, const Camera* camera, const Mat4& worldToLocal, const Rect& rect,
                         Vec3* hitPoint)
{
    if (!camera || rect.size.width <= 0.0f || rect.size.height <= 0.0f)
        return false;

    // The ray through the point, from the near to the far plane, in the rectangle's space.
    Vec3 nearPoint(pt.x, pt.y, -1.0f);
    Vec3 farPoint(pt.x, pt.y, 1.0f);
    Size winSize = SceneHost::current()->getWinSize();
    camera->unprojectGL(winSize, &nearPoint, &nearPoint);
    camera->unprojectGL(winSize, &farPoint, &farPoint);
    worldToLocal.transformPoint(&nearPoint);
    worldToLocal.transformPoint(&farPoint);

    Vec3 direction;
    Vec3::subtract(farPoint, nearPoint, &direction);

    Vec3 a(rect.origin.x, rect.origin.y, 0.0f);
    Vec3 b(rect.origin.x + rect.size.width, rect.origin.y, 0.0f);
    Vec3 c(rect.origin.x, rect.origin.y + rect.size.height, 0.0f);
    Vec3::subtract(b, a, &b);
    Vec3::subtract(c, a, &c);
    Vec3 normal;
    Vec3::cross(b, c, &normal);
    float normalDotDirection = Vec3::dot(normal, direction);
    if (normalDotDirection == 0.0f)
        return false;
    float t = (Vec3::dot(normal, a) - Vec3::dot(normal, nearPoint)) / normalDotDirection;
    Vec3 hit(nearPoint.x + t * direction.x, nearPoint.y + t * direction.y, nearPoint.z + t * direction.z);
    if (hitPoint)
        *hitPoint = hit;
    return rect.containsPoint(Vec2(hit.x, hit.y));
}

// ---- [Drawing and visiting] ---------------------------------------------------------------------

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState)
        return;
    if (_glProgramState) {
        // A shared state outlives its users: it must not go on naming a node that let it go.
        if (_glProgramState->getNodeBinding() == this)
            _glProgramState->setNodeBinding(nullptr);
        _glProgramState->release();
    }
    _glProgramState = glProgramState;
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* glprogram)
{
    if (_glProgramState && _glProgramState->getGLProgram() == glprogram)
        return;
    // Stored by the node's own steps, whatever an override does with states handed to it.
    Node::setGLProgramState(GLProgramState::getOrCreateWithGLProgram(glprogram));
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

void Node::draw()
{
    Renderer* renderer = _director ? _director->getRenderer() : nullptr;
    draw(renderer, _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::visit()
{
    if (!_director)
        return;
    Renderer* renderer = _director->getRenderer();
    Mat4 parentTransform = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    visit(renderer, parentTransform, FLAGS_TRANSFORM_DIRTY);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_usingNormalizedPosition && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        // A root node has nothing to be a fraction of; it is placed once it has a parent.
        if (_parent) {
            const Size& size = _parent->getContentSize();
            _position.x = _normalizedPosition.x * size.width;
            _position.y = _normalizedPosition.y * size.height;
            markTransformDirty();
            _normalizedPositionDirty = false;
        }
    }

    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);

    if (flags & FLAGS_DIRTY_MASK)
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);

    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

bool Node::isVisitableByVisitingCamera() const
{
    const Camera* camera = Camera::getVisitingCamera();
    return camera == nullptr || (static_cast<unsigned short>(camera->getCameraFlag()) & _cameraMask) != 0;
}

void Node::visitSelfOnly(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const bool visibleByCamera = isVisitableByVisitingCamera();
    // A leaf the visiting camera does not see runs nothing between the push and the pop.
    if (_children.empty() && !visibleByCamera)
        return;

    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    if (!_children.empty()) {
        sortAllChildren();
        size_t index = 0;
        visitChildrenFrom(_children, index, true, renderer, flags);
        if (visibleByCamera)
            draw(renderer, _modelViewTransform, flags);
        visitChildrenFrom(_children, index, false, renderer, flags);
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Node::visitChildrenFrom(Vector<Node*>& list, size_t& index, bool negativeOnly, Renderer* renderer,
                             uint32_t flags)
{
    const int stages = _childrenPrefetchDeeper ? 2 : 1;
    while (index < list.size()) {
        prefetchAhead(index, list.size(), stages, [&list](size_t at, int stage) {
            const Node* ahead = list.at(at);
            if (stage == 0)
                ahead->prefetchVisitLines();
            else if (ahead->_drawnLines && ahead->isVisitableByVisitingCamera())
                ahead->_drawnLines->prefetch();
        });
        Node* child = list.at(index);
        if (negativeOnly && child->_localZOrder >= 0)
            break;
        child->retain();
        child->visit(renderer, _modelViewTransform, flags);
        index = nextIndexAfter(list, index, child);
        child->release();
    }
}

void Node::prefetchVisitLines() const
{
    // From the first fields through the node-to-parent transform's parts, then what a draw reads
    // of colour and order and the walk up to the world.
    prefetchLines(this, static_cast<size_t>(reinterpret_cast<const char*>(&_inverse) -
                                            reinterpret_cast<const char*>(this)));
    prefetchLine(&_displayedOpacity);
    prefetchLine(&_parent);
    if (_drawnLines)
        prefetchLines(_drawnLines, sizeof(LineRecord));
}

void Node::updateTransform()
{
    walkNodesSafely(_children, [](Node* child) {
        child->updateTransform();
        return false;
    });
}

// ---- [Lifecycle] --------------------------------------------------------------------------------

bool Node::isRunning() const
{
    return _running;
}

void Node::onEnter()
{
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnEnter))
        return;

    runNodeCallback(_onEnterCallback);
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->onEnter();

    _isTransitionFinished = false;
    walkNodesSafely(_children, [](Node* child) {
        child->onEnter();
        return false;
    });

    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnEnterTransitionDidFinish))
        return;

    runNodeCallback(_onEnterTransitionDidFinishCallback);
    _isTransitionFinished = true;
    walkNodesSafely(_children, [](Node* child) {
        child->onEnterTransitionDidFinish();
        return false;
    });
}

void Node::onExitTransitionDidStart()
{
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnExitTransitionDidStart))
        return;

    runNodeCallback(_onExitTransitionDidStartCallback);
    walkNodesSafely(_children, [](Node* child) {
        child->onExitTransitionDidStart();
        return false;
    });
}

void Node::onExit()
{
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnExit))
        return;

    runNodeCallback(_onExitCallback);
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->onExit();

    pause();
    _running = false;
    walkNodesSafely(_children, [](Node* child) {
        child->onExit();
        return false;
    });
}

void Node::cleanup()
{
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnCleanup))
        return;

    stopAllActions();
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);

    walkNodesSafely(_children, [](Node* child) {
        child->cleanup();
        return false;
    });
}

void Node::pause()
{
    if (_scheduler)
        _scheduler->pauseTarget(this);
    if (_actionManager)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume()
{
    if (_scheduler)
        _scheduler->resumeTarget(this);
    if (_actionManager)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this, false);
}

// ---- [Managers] ---------------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this, false);
    retainAssign(_eventDispatcher, dispatcher);
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    // The old manager's actions may hold the last references to this node.
    retain();
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    retainAssign(_actionManager, actionManager);
    release();
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    retainAssign(_scheduler, scheduler);
}

// ---- [Timers] -----------------------------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler)
        _scheduler->unscheduleUpdate(this);
    if (_updateScriptHandler) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(_updateScriptHandler);
        _updateScriptHandler = 0;
    }
}

void Node::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (selector && _scheduler)
        _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (selector && _scheduler)
        _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::update(float delta)
{
    if (_updateScriptHandler) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine) {
            SchedulerScriptData data(_updateScriptHandler, delta);
            ScriptEvent event(kScheduleEvent, &data);
            engine->sendEvent(&event);
        }
    }
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->visit(delta);
}

// ---- [Actions] ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (action && _actionManager)
        _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (_actionManager)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    if (_actionManager)
        _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags)
{
    if (flags == 0)
        return;
    if (_actionManager)
        _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- [Components] -------------------------------------------------------------------------------

bool Node::addComponent(Component* component)
{
    if (!_componentContainer) {
        _componentContainer.reset(new (std::nothrow) ComponentContainer(this));
        if (!_componentContainer)
            return false;
    }
    // The components are updated from the node's own per-frame update.
    scheduleUpdate();
    return _componentContainer->add(component);
}

Component* Node::getComponent(const std::string& name)
{
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer ? _componentContainer->remove(name) : false;
}

bool Node::removeComponent(Component* component)
{
    return _componentContainer ? _componentContainer->remove(component) : false;
}

void Node::removeAllComponents()
{
    if (_componentContainer)
        _componentContainer->removeAll();
}

void Node::setPhysicsBody(Component* physicsBody)
{
    if (_physicsBody) {
        Component* old = _physicsBody;
        _physicsBody = nullptr;
        removeComponent(old);
    }
    if (physicsBody && addComponent(physicsBody))
        _physicsBody = physicsBody;
}

// ---- [Colour and opacity] -----------------------------------------------------------------------

uint8_t Node::getOpacity() const
{
    return _realOpacity;
}

uint8_t Node::getDisplayedOpacity() const
{
    return _displayedOpacity;
}

void Node::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

bool Node::isCascadeOpacityEnabled() const
{
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled)
        return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

const Color3B& Node::getColor() const
{
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const
{
    return _displayedColor;
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

bool Node::isCascadeColorEnabled() const
{
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled)
        return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace engine
