// EventSceneGraph: the dispatcher's view of the scene graph. Listeners of scene-graph priority
// are ordered by a walk of the running scene and touches are offered camera by camera; the
// dispatcher keys its records by node but does both walks through this interface, which the
// scene layer implements. The director installs it; it stays installed for the process, since
// nodes (and the dispatchers they hold) may outlive a director.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class Node;

class EventSceneGraph {
public:
    // The running scene's root; null while none runs. May start the engine, as asking the
    // director for it did.
    virtual Node* getRunningScene() const = 0;
    virtual bool isRunning(Node* node) const = 0;
    // A node's children here are all the nodes it draws as children: its children and the
    // private ones a widget keeps for its parts (the protected children), in one count.
    virtual std::size_t getChildrenCount(Node* node) const = 0;
    // May be null where the node keeps a null child.
    virtual Node* getChildAt(Node* node, std::size_t index) const = 0;
    virtual unsigned short getCameraMask(Node* node) const = 0;
    // Walks `root`'s subtree in drawing order, sorting children first: children of negative
    // local z before their parent, the rest after it (the protected children nearer the parent
    // than the others, on both sides). `visit` gets each node with its global z order. One call
    // per walk, so that the dispatcher's ordering pays no call per child access.
    using DrawOrderVisit = void (*)(void* context, Node* node, float globalZOrder);
    virtual void walkInDrawOrder(Node* root, DrawOrderVisit visit, void* context) const = 0;
    // Gives `visit` every node of `root`'s subtree, in no particular order and sorting nothing.
    virtual void walkSubtree(Node* root, DrawOrderVisit visit, void* context) const = 0;
    virtual float getGlobalZOrder(Node* node) const = 0;
    // Whether `node` lies in `root`'s tree (or is `root`). When it does, the children of its
    // ancestors are sorted, as a walk from `root` would sort them.
    virtual bool reachesFrom(Node* root, Node* node) const = 0;
    // For two distinct nodes of one tree (after reachesFrom): whether walkInDrawOrder visits `a`
    // before `b`. Sorts the children it reads, as the walk does.
    virtual bool visitedBefore(Node* a, Node* b) const = 0;
    // False once a child's order was changed where the walk cannot follow it (an order of
    // arrival or a local z order set without a reorder of its parent); walks must then be whole.
    virtual bool ordersFollowReorders() const = 0;
    // Offers a touch to the running scene's visible cameras, the last added first, each while
    // it is the visiting camera; `visit` gets the camera's flag and returns true to stop.
    // Returns whether a visit stopped the walk; false without a running scene.
    virtual bool visitCameras(const std::function<bool(unsigned short cameraFlag)>& visit) const = 0;

    // The installed graph; null before the first director installs it.
    static const EventSceneGraph* current();
    static void install(const EventSceneGraph* graph);

protected:
    ~EventSceneGraph() = default;
};

} // namespace engine
