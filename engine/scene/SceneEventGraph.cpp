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

std::size_t SceneEventGraph::getChildrenCount(Node* node) const
{
    return node->getChildren().size();
}

Node* SceneEventGraph::getChildAt(Node* node, std::size_t index) const
{
    return node->getChildren().at(index);
}

unsigned short SceneEventGraph::getCameraMask(Node* node) const
{
    return node->getCameraMask();
}

void SceneEventGraph::walkInDrawOrder(Node* node, DrawOrderVisit visit, void* context) const
{
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const size_t count = children.size();
    size_t index = 0;
    for (; index < count; ++index) {
        Node* child = children.at(index);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        walkInDrawOrder(child, visit, context);
    }
    visit(context, node, node->getGlobalZOrder());
    for (; index < count; ++index) {
        if (Node* child = children.at(index))
            walkInDrawOrder(child, visit, context);
    }
}

void SceneEventGraph::walkSubtree(Node* root, DrawOrderVisit visit, void* context) const
{
    visit(context, root, root->getGlobalZOrder());
    for (Node* child : root->getChildren()) {
        if (child)
            walkSubtree(child, visit, context);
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

// Whether the walk visits `child` (a child of `parent`) and its subtree before `parent`: it
// belongs to the leading run of children with a negative local z order.
bool sceneEventGraphLeadsParent(Node* parent, Node* child)
{
    parent->sortAllChildren();
    if (child->getLocalZOrder() >= 0)
        return false;
    for (Node* sibling : parent->getChildren()) {
        if (sibling == child)
            return true;
        if (!sibling || sibling->getLocalZOrder() >= 0)
            return false;
    }
    return false;
}

// Whether `a` comes before its sibling `b` in `parent`'s sorted children.
bool sceneEventGraphSiblingBefore(Node* parent, Node* a, Node* b)
{
    parent->sortAllChildren();
    // A sorted list follows the sibling order, unless two siblings tie (a reset order of
    // arrival); then only the list itself knows.
    if (nodeComparisonLess(a, b))
        return true;
    if (nodeComparisonLess(b, a))
        return false;
    const auto& children = parent->getChildren();
    return children.getIndex(a) < children.getIndex(b);
}

} // namespace

bool SceneEventGraph::reachesFrom(Node* root, Node* node) const
{
    static std::vector<Node*> path;
    sceneEventGraphPath(node, path);
    if (path.front() != root)
        return false;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        path[i]->sortAllChildren();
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
    std::vector<Camera*> cameras = scene->getCameras();
    for (Camera* camera : cameras)
        camera->retain();
    bool stopped = false;
    for (std::size_t c = cameras.size(); c-- > 0 && !stopped;) {
        Camera* camera = cameras[c];
        if (!camera->isVisible())
            continue;
        Camera::setVisitingCamera(camera);
        stopped = visit(static_cast<unsigned short>(camera->getCameraFlag()));
    }
    Camera::setVisitingCamera(nullptr);
    for (Camera* camera : cameras)
        camera->release();
    return stopped;
}

} // namespace engine
