// SceneEventGraph: the dispatcher's walks over nodes, scenes and cameras.
#include "scene/SceneEventGraph.h"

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
