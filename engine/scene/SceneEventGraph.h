// SceneEventGraph: the scene graph as the event dispatcher walks it (see EventSceneGraph).
#pragma once

#include "foundation/events/EventSceneGraph.h"

namespace engine {

class SceneEventGraph final : public EventSceneGraph {
public:
    // The one graph; it holds no state.
    static const SceneEventGraph* getInstance();

    Node* getRunningScene() const override;
    bool isRunning(Node* node) const override;
    std::size_t getChildrenCount(Node* node) const override;
    Node* getChildAt(Node* node, std::size_t index) const override;
    unsigned short getCameraMask(Node* node) const override;
    void walkInDrawOrder(Node* root, DrawOrderVisit visit, void* context) const override;
    void walkSubtree(Node* root, DrawOrderVisit visit, void* context) const override;
    float getGlobalZOrder(Node* node) const override;
    bool reachesFrom(Node* root, Node* node) const override;
    bool visitedBefore(Node* a, Node* b) const override;
    bool ordersFollowReorders() const override;
    bool visitCameras(const std::function<bool(unsigned short cameraFlag)>& visit) const override;
};

} // namespace engine
