// SceneEventGraph: the dispatcher's walks over nodes, scenes and cameras.
#include "scene/SceneEventGraph.h"

#include <algorithm>
#include <vector>

#include "scene/Camera.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

const SceneEventGraph* SceneEventGraph::getInstance()
{
    static const SceneEventGraph graph;
    return &graph;
}

Node* SceneEventGraph::getRunningScene() const
{
    SceneHost* host = SceneHost::current();
    return host ? host->getRunningScene() : nullptr;
}

bool SceneEventGraph::isRunning(Node* node) const
{
    return node->isRunning();
}

// ---- [The two child lists] ----------------------------------------------------------------------
//
// A visit draws a node's children and its protected children (ProtectedNode), each list sorted,
// in this order: the children of negative local z order, the protected children of negative
// local z order, the node itself, the other protected children, the other children. Every walk
// here follows it, through the node's own list (`Node::getChildren`: a scroll view answers its
// inner container's children for getChildren, while the container is one of its protected
// children).

namespace {

// Where a child is drawn relative to its parent and its siblings of the other list.
enum class DrawSlot { LeadingChild, LeadingProtected, Parent, TrailingProtected, TrailingChild };

// Walks `list`'s nodes drawn before their parent (the run of negative local z orders, up to the
// first null node) and answers where the others begin.
std::size_t sceneEventGraphWalkLeading(const SceneEventGraph* graph, const Vector<Node*>& list,
                                       EventSceneGraph::DrawOrderVisit visit, void* context)
{
    std::size_t index = 0;
    for (const std::size_t count = list.size(); index < count; ++index) {
        Node* child = list.at(index);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        graph->walkInDrawOrder(child, visit, context);
    }
    return index;
}

void sceneEventGraphWalkFrom(const SceneEventGraph* graph, const Vector<Node*>& list, std::size_t index,
                             EventSceneGraph::DrawOrderVisit visit, void* context)
{
    for (const std::size_t count = list.size(); index < count; ++index) {
        if (Node* child = list.at(index))
            graph->walkInDrawOrder(child, visit, context);
    }
}

// Both lists of `parent`, sorted as the visit sorts them.
const Vector<Node*>& sceneEventGraphSortedChildren(Node* parent, const Vector<Node*>*& own)
{
    parent->sortAllChildren();
    own = parent->sortOwnChildList();
    return parent->Node::getChildren();
}

} // namespace

std::size_t SceneEventGraph::getChildrenCount(Node* node) const
{
    const Vector<Node*>* own = node->getOwnChildList();
    return node->Node::getChildren().size() + (own ? own->size() : 0);
}

Node* SceneEventGraph::getChildAt(Node* node, std::size_t index) const
{
    const Vector<Node*>& children = node->Node::getChildren();
    if (index < children.size())
        return children.at(index);
    return node->getOwnChildList()->at(index - children.size());
}

unsigned short SceneEventGraph::getCameraMask(Node* node) const
{
    return node->getCameraMask();
}

void SceneEventGraph::walkInDrawOrder(Node* node, DrawOrderVisit visit, void* context) const
{
    const Vector<Node*>* own = nullptr;
    const Vector<Node*>& children = sceneEventGraphSortedChildren(node, own);
    const std::size_t trailing = sceneEventGraphWalkLeading(this, children, visit, context);
    if (!own) {
        visit(context, node, node->getGlobalZOrder());
    } else {
        const std::size_t ownTrailing = sceneEventGraphWalkLeading(this, *own, visit, context);
        visit(context, node, node->getGlobalZOrder());
        sceneEventGraphWalkFrom(this, *own, ownTrailing, visit, context);
    }
    sceneEventGraphWalkFrom(this, children, trailing, visit, context);
}

void SceneEventGraph::walkSubtree(Node* root, DrawOrderVisit visit, void* context) const
{
    visit(context, root, root->getGlobalZOrder());
    for (Node* child : root->Node::getChildren()) {
        if (child)
            walkSubtree(child, visit, context);
    }
    if (const Vector<Node*>* own = root->getOwnChildList()) {
        for (Node* child : *own) {
            if (child)
                walkSubtree(child, visit, context);
        }
    }
}

float SceneEventGraph::getGlobalZOrder(Node* node) const
{
    return node->getGlobalZOrder();
}

namespace {

// The nodes from the root of `node`'s tree down to `node`, reusing `path`'s storage.
void sceneEventGraphPath(Node* node, std::vector<Node*>& path)
{
    path.clear();
    for (Node* at = node; at; at = at->getParent())
        path.push_back(at);
    std::reverse(path.begin(), path.end());
}

// Whether `child`, of local z order below 0, is in the run of `list`'s first nodes drawn before
// their parent.
bool sceneEventGraphInLeadingRun(const Vector<Node*>& list, Node* child)
{
    for (Node* sibling : list) {
        if (sibling == child)
            return true;
        if (!sibling || sibling->getLocalZOrder() >= 0)
            return false;
    }
    return false;
}

// Where the walk visits `child` (a child of `parent`, in the list `ownIndex` names: its index
// among the protected children, -1 for the others) and its subtree.
DrawSlot sceneEventGraphSlot(Node* parent, Node* child, std::ptrdiff_t ownIndex)
{
    const bool isProtected = ownIndex >= 0;
    const bool leads = child->getLocalZOrder() < 0 &&
                       sceneEventGraphInLeadingRun(
                           isProtected ? *parent->sortOwnChildList() : parent->Node::getChildren(), child);
    if (isProtected)
        return leads ? DrawSlot::LeadingProtected : DrawSlot::TrailingProtected;
    return leads ? DrawSlot::LeadingChild : DrawSlot::TrailingChild;
}

// `child`'s index among `parent`'s protected children, -1 when it is one of the others; sorts
// both lists, as the walk does.
std::ptrdiff_t sceneEventGraphOwnIndex(Node* parent, Node* child)
{
    const Vector<Node*>* own = nullptr;
    sceneEventGraphSortedChildren(parent, own);
    // The protected list is the short one: widgets keep a few parts there.
    return own ? own->getIndex(child) : -1;
}

// Whether the walk visits `child` (a child of `parent`) and its subtree before `parent`.
bool sceneEventGraphLeadsParent(Node* parent, Node* child)
{
    return sceneEventGraphSlot(parent, child, sceneEventGraphOwnIndex(parent, child)) < DrawSlot::Parent;
}

// Whether the walk visits `a` before its sibling `b` (each in either list of `parent`).
bool sceneEventGraphSiblingBefore(Node* parent, Node* a, Node* b)
{
    const std::ptrdiff_t ownA = sceneEventGraphOwnIndex(parent, a);
    const std::ptrdiff_t ownB = sceneEventGraphOwnIndex(parent, b);
    if ((ownA >= 0) != (ownB >= 0))
        return sceneEventGraphSlot(parent, a, ownA) < sceneEventGraphSlot(parent, b, ownB);
    // Protected children are sorted only when added or reordered through their parent: their
    // list's order is the one to follow.
    if (ownA >= 0)
        return ownA < ownB;
    // A sorted list follows the sibling order, unless two siblings tie (a reset order of
    // arrival); then only the list itself knows.
    if (nodeComparisonLess(a, b))
        return true;
    if (nodeComparisonLess(b, a))
        return false;
    const auto& children = parent->Node::getChildren();
    return children.getIndex(a) < children.getIndex(b);
}

} // namespace

bool SceneEventGraph::reachesFrom(Node* root, Node* node) const
{
    static std::vector<Node*> path;
    sceneEventGraphPath(node, path);
    if (path.front() != root)
        return false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        path[i]->sortAllChildren();
        path[i]->sortOwnChildList();
    }
    return true;
}

bool SceneEventGraph::visitedBefore(Node* a, Node* b) const
{
    static std::vector<Node*> pathA;
    static std::vector<Node*> pathB;
    sceneEventGraphPath(a, pathA);
    sceneEventGraphPath(b, pathB);
    size_t split = 0;
    while (split < pathA.size() && split < pathB.size() && pathA[split] == pathB[split])
        ++split;
    if (split == 0) // two trees: not a question a walk answers
        return false;
    if (split == pathA.size()) // `a` is an ancestor of `b`
        return !sceneEventGraphLeadsParent(a, pathB[split]);
    if (split == pathB.size()) // `b` is an ancestor of `a`
        return sceneEventGraphLeadsParent(b, pathA[split]);
    return sceneEventGraphSiblingBefore(pathA[split - 1], pathA[split], pathB[split]);
}

bool SceneEventGraph::ordersFollowReorders() const
{
    return !Node::siblingOrderWasSetInPlace();
}

bool SceneEventGraph::visitCameras(const std::function<bool(unsigned short cameraFlag)>& visit) const
{
    SceneHost* host = SceneHost::current();
    Scene* scene = host ? host->getRunningScene() : nullptr;
    if (!scene)
        return false;
    // Handlers may take cameras out of the scene; the copy keeps them alive for the walk.
    const std::vector<Camera*>& listed = scene->getCameras();
    std::vector<RefPtr<Camera>> cameras(listed.begin(), listed.end());
    bool stopped = false;
    for (std::size_t c = cameras.size(); c-- > 0 && !stopped;) {
        Camera* camera = cameras[c];
        if (!camera->isVisible())
            continue;
        Camera::setVisitingCamera(camera);
        stopped = visit(static_cast<unsigned short>(camera->getCameraFlag()));
    }
    Camera::setVisitingCamera(nullptr);
    return stopped;
}

} // namespace engine
