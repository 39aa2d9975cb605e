// Re-sorting only what moved: a node's children after random reorders, additions and removals
// come out as a full sort of the same list puts them, and the dispatcher's scene-graph listeners
// come out as a whole walk of the scene orders them, over seeded random changes of the tree (its
// nodes keeping protected children as well).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// The scene-graph list of one listener id, and whether the last sort left its order known.
struct OrderDispatcherAccess : EventDispatcher {
    static const ListenerList* sceneGraphList(EventDispatcher* dispatcher, const std::string& id)
    {
        auto& records = dispatcher->*(&OrderDispatcherAccess::_listenersById);
        auto found = records.find(id);
        return found == records.end() ? nullptr : found->second->sceneGraphListeners.get();
    }
    static bool orderKnown(EventDispatcher* dispatcher, const std::string& id)
    {
        auto& records = dispatcher->*(&OrderDispatcherAccess::_listenersById);
        auto found = records.find(id);
        return found != records.end() && found->second->sortedOrderKnown;
    }
};

// Walks the whole scene at every sort.
struct WholeWalkDispatcher : EventDispatcher {
    WholeWalkDispatcher() { _resortMovedOnly = false; }
};

struct NodeOrderAccess : Node {
    static bool Node::*reorderPending() { return &NodeOrderAccess::_reorderChildDirty; }
};

void clearAutoreleased()
{
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(OrderResortTest, ChildrenComeOutAsAFullSortOfTheSameListPutsThem)
{
    const int savedArrival = Node::getGlobalOrderOfArrival();
    std::mt19937 random(20261216);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    Node* parent = Node::create();
    parent->retain();
    for (int i = 0; i < 40; ++i)
        parent->addChild(Node::create(), pick(-3, 3));
    clearAutoreleased();

    int arrivalHigh = Node::getGlobalOrderOfArrival();
    for (int step = 0; step < 400; ++step) {
        for (int ops = pick(1, 3); ops > 0; --ops) {
            const auto& children = parent->getChildren();
            Node* someChild =
                children.empty()
                    ? nullptr
                    : children.at(static_cast<size_t>(pick(0, static_cast<int>(children.size()) - 1)));
            switch (pick(0, 5)) {
            case 0:
            case 1:
                if (someChild)
                    someChild->setLocalZOrder(pick(-3, 3));
                break;
            case 2:
                parent->addChild(Node::create(), pick(-3, 3));
                break;
            case 3:
                if (someChild)
                    parent->removeChild(someChild);
                break;
            case 4:
                if (someChild)
                    parent->reorderChild(someChild, pick(-3, 3));
                break;
            default:
                // A reset counter hands out orders of arrival again: siblings may tie.
                if (pick(0, 9) == 0) {
                    arrivalHigh = std::max(arrivalHigh, Node::getGlobalOrderOfArrival());
                    Node::setGlobalOrderOfArrival(std::max(1, Node::getGlobalOrderOfArrival() - pick(1, 30)));
                }
                break;
            }
        }
        // A list with nothing pending is left as it is, ties and all.
        std::vector<Node*> expected(parent->getChildren().begin(), parent->getChildren().end());
        if (parent->*NodeOrderAccess::reorderPending())
            std::sort(expected.begin(), expected.end(), nodeComparisonLess);
        parent->sortAllChildren();
        const std::vector<Node*> actual(parent->getChildren().begin(), parent->getChildren().end());
        ASSERT_EQ(actual, expected) << "after step " << step;
        clearAutoreleased();
    }
    parent->release();
    Node::setGlobalOrderOfArrival(std::max({arrivalHigh, savedArrival, Node::getGlobalOrderOfArrival()}));
}

// One tree in the running scene, its listeners registered twice: with the director's
// dispatcher, which re-places only the moved ones, and with one that always walks the whole
// scene. After every batch of random changes both sort at the same dispatch and must agree.
class DispatcherResortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        incremental = director->getEventDispatcher();
        wasEnabled = incremental->isEnabled();
        incremental->setEnabled(true);
        whole = new WholeWalkDispatcher();
        whole->setEnabled(true);
        scene = Scene::create();
        scene->retain();
        scene->onEnter();
        previousScene = test::runningSceneSlot(director);
        test::runningSceneSlot(director) = scene;
    }

    void TearDown() override
    {
        for (Node* node : nodes) {
            whole->removeEventListenersForTarget(node);
            node->release();
        }
        test::runningSceneSlot(director) = std::move(previousScene);
        scene->onExit();
        scene->release();
        whole->release();
        incremental->setEnabled(wasEnabled);
        clearAutoreleased();
    }

    // Every node of the tree may keep protected children; `asPart` makes the new node one of
    // `parent`'s (which must then be one of `nodes`).
    Node* makeNode(Node* parent, int localZ, bool asPart = false)
    {
        Node* node = ProtectedNode::create();
        node->retain();
        nodes.push_back(node);
        if (parent && asPart)
            static_cast<ProtectedNode*>(parent)->addProtectedChild(node, localZ);
        else if (parent)
            parent->addChild(node, localZ);
        return node;
    }

    // The parent keeping `node` among its protected children, or null.
    static ProtectedNode* partHolder(Node* node)
    {
        auto* holder = dynamic_cast<ProtectedNode*>(node->getParent());
        return holder && holder->getProtectedChildren().contains(node) ? holder : nullptr;
    }

    // Out of its parent's list, whichever it is, kept alive by its own reference.
    static void detach(Node* node)
    {
        if (ProtectedNode* holder = partHolder(node))
            holder->removeProtectedChild(node, false);
        else
            node->removeFromParentAndCleanup(false);
    }

    void listen(Node* node)
    {
        const std::string tag = std::to_string(++listenerCount);
        for (EventDispatcher* dispatcher : {incremental, static_cast<EventDispatcher*>(whole)}) {
            auto* listener = EventListenerCustom::create("order-probe", [](EventCustom*) {});
            labels[listener] = tag;
            dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        }
    }

    std::vector<std::string> order(EventDispatcher* dispatcher)
    {
        std::vector<std::string> tags;
        if (const auto* list = OrderDispatcherAccess::sceneGraphList(dispatcher, "order-probe"))
            for (EventListener* listener : *list)
                tags.push_back(labels[listener]);
        return tags;
    }

    Director* director = nullptr;
    EventDispatcher* incremental = nullptr;
    WholeWalkDispatcher* whole = nullptr;
    Scene* scene = nullptr;
    RefPtr<Scene> previousScene;
    bool wasEnabled = false;
    std::vector<Node*> nodes;
    std::map<EventListener*, std::string> labels;
    int listenerCount = 0;
};

TEST_F(DispatcherResortTest, MovedListenersLandWhereAWholeWalkPutsThem)
{
    // Orders set in place anywhere in this process make every sort a whole walk, which would
    // leave nothing here to compare.
    ASSERT_FALSE(Node::siblingOrderWasSetInPlace());

    std::mt19937 random(1216);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float globalZs[] = {0.0f, 0.0f, 0.0f, 1.0f, -1.0f, nan};

    // Never changed: marking it makes the director's dispatcher sort at every step.
    Node* anchor = Node::create();
    scene->addChild(anchor);
    listen(anchor);
    for (int i = 0; i < 60; ++i) {
        Node* parent =
            i < 8 ? scene : nodes[static_cast<size_t>(pick(0, static_cast<int>(nodes.size()) - 1))];
        Node* node = makeNode(parent, pick(-3, 3), i >= 8 && pick(0, 2) == 0);
        if (pick(0, 3) != 0)
            listen(node);
        if (pick(0, 5) == 0)
            listen(node); // two listeners on one node keep their order
    }
    clearAutoreleased();

    int placedOnly = 0;
    const int steps = 300;
    for (int step = 0; step < steps; ++step) {
        for (int ops = pick(1, 3); ops > 0; --ops) {
            Node* node = nodes[static_cast<size_t>(pick(0, static_cast<int>(nodes.size()) - 1))];
            Node* other = nodes[static_cast<size_t>(pick(0, static_cast<int>(nodes.size()) - 1))];
            switch (pick(0, 8)) {
            case 0:
            case 1:
                node->setLocalZOrder(pick(-3, 3));
                break;
            case 2:
                node->setGlobalZOrder(globalZs[pick(0, 5)]);
                break;
            case 3: // out of the scene, kept alive
                detach(node);
                break;
            case 4: { // into another parent, unless that would make a cycle
                bool cycle = false;
                for (Node* at = other; at && !cycle; at = at->getParent())
                    cycle = at == node;
                if (!cycle) {
                    node->retain();
                    detach(node);
                    const int into = pick(0, 3);
                    if (into == 0)
                        scene->addChild(node, pick(-3, 3));
                    else if (into == 1)
                        static_cast<ProtectedNode*>(other)->addProtectedChild(node, pick(-3, 3));
                    else
                        other->addChild(node, pick(-3, 3));
                    node->release();
                }
                break;
            }
            case 5:
                if (pick(0, 2) == 0)
                    listen(makeNode(node, pick(-3, 3), true));
                else
                    listen(makeNode(pick(0, 1) == 0 ? static_cast<Node*>(scene) : node, pick(-3, 3)));
                break;
            case 6:
                if (ProtectedNode* holder = partHolder(node))
                    holder->reorderProtectedChild(node, pick(-3, 3));
                else if (node->getParent())
                    node->getParent()->reorderChild(node, pick(-3, 3));
                break;
            case 7:
                whole->removeEventListenersForTarget(node);
                incremental->removeEventListenersForTarget(node);
                listen(node);
                break;
            default: // destroyed; its children stay alive, out of any tree
                if (nodes.size() > 20) {
                    whole->removeEventListenersForTarget(node);
                    detach(node);
                    nodes.erase(std::find(nodes.begin(), nodes.end(), node));
                    node->release();
                }
                break;
            }
        }
        clearAutoreleased();
        // Both sort at this dispatch: the whole walk because it is told everything moved.
        placedOnly += OrderDispatcherAccess::orderKnown(incremental, "order-probe") ? 1 : 0;
        whole->setDirtyForNode(scene);
        incremental->setDirtyForNode(anchor);
        whole->dispatchCustomEvent("order-probe");
        incremental->dispatchCustomEvent("order-probe");
        ASSERT_EQ(order(incremental), order(whole)) << "after step " << step;
    }
    // Most steps re-placed only what moved (the comparison is about that path).
    EXPECT_GT(placedOnly, steps / 2);
}

} // namespace
