// EventDispatcher: the engine's one listener registry. Listeners are filed by listener id; each
// id keeps fixed-priority listeners and listeners tied to a node, whose order follows the drawing
// order of the running scene. An event reaches, in order: fixed priorities below 0, scene-graph
// listeners from the top-most node down, then fixed priorities above 0. Lists are sorted lazily,
// only when marked dirty. Changes made while an event is being dispatched are deferred until the
// outermost dispatch ends. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/base/HeldWork.h"
#include "foundation/base/Ref.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventListener.h"
#include "foundation/events/EventListenerCustom.h"

namespace engine {

class Event;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // `node` must not be null. The listener stays paused until its node runs.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `fixedPriority` must not be 0, which stands for scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Registered with fixed priority 1 when the handler is set; returned in either case.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    // Keeps the listeners of the protected custom event names.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool isEnabled) { _enabled = isEnabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // Marks the node and its whole subtree for re-sorting of their listeners.
    void setDirtyForNode(Node* node);

    // The scene layer calls these for every dispatcher. `node`'s place in its tree changed (a
    // new parent or none, a new place among its siblings, a new global z order): at the next
    // sort, the listeners of its subtree are placed again while the others keep their order.
    static void noteNodeMoved(Node* node);
    // `node` is being destroyed.
    static void forgetNode(Node* node);

protected:
    enum DirtyFlag : uint32_t {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
    };

    using ListenerList = std::vector<EventListener*>;

    // The two lists of one listener id; each is created on its first listener.
    struct EventListenerVector {
        bool empty() const;
        // Fixed priority 0 goes to the scene-graph list, anything else to the fixed one.
        void push_back(EventListener* listener);

        std::unique_ptr<ListenerList> fixedListeners;
        std::unique_ptr<ListenerList> sceneGraphListeners;
        // After a fixed-priority sort: the first fixed listener whose priority is not below 0.
        size_t gt0Index = 0;
        // Set by a scene-graph sort from `sortedRoot`: `sceneGraphListeners` is then in the
        // order a walk from that root gives, except for the listeners of `movedNodes`' subtrees
        // (and those added since). Cleared when too much moved to track.
        bool sortedOrderKnown = false;
        Node* sortedRoot = nullptr;
        std::vector<Node*> movedNodes;
        // EventListener::unregistrationCount when the lists were last swept of unregistered
        // listeners (the largest count while never swept): while it is unchanged, they hold none.
        uint64_t sweptAtUnregistrations = UINT64_MAX;
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void setDirty(const EventListener::ListenerID& listenerID, uint32_t flag);
    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void visitTarget(Node* root);
    // Places again only the listeners whose nodes moved since the last sort of `record` from
    // `root`; false (with nothing changed but child lists sorted, as a walk sorts them) when
    // that is not known to give the order a whole walk gives.
    bool resortMovedListeners(EventListenerVector* record, Node* root);
    void noteMoved(Node* node);
    // Starts loading what delivery reads of `listener`, ahead of its turn.
    static void prefetchForDelivery(const EventListener* listener);
    // Delivery takes its test (called for each eligible listener; true stops the delivery) as
    // a template argument, so that the test is inlined into the walk rather than called through
    // a function object once per listener.
    template <typename Test, typename SceneGraphStep>
    void walkListeners(EventListenerVector* listeners, Test& test, SceneGraphStep& sceneGraphStep);
    template <typename Test> void dispatchEventToListeners(EventListenerVector* listeners, Test& test);
    template <typename Test> void dispatchTouchEventToListeners(EventListenerVector* listeners, Test& test);
    void dispatchTouchEvent(EventTouch* event);
    void updateListeners(Event* event);
    // The first step of updateListeners for one id: drops its unregistered listeners.
    void dropUnregisteredListeners(const EventListener::ListenerID& listenerID);
    void cleanToRemovedListeners();
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    // Releases and erases every listener of `_pendingAdditions` that `match` selects.
    void dropPendingAdditions(const std::function<bool(EventListener*)>& match);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>> _listenersById;
    std::unordered_map<EventListener::ListenerID, uint32_t> _dirtyFlagsById;
    std::unordered_map<Node*, std::unique_ptr<ListenerList>> _listenersByNode;
    std::unordered_map<Node*, int> _nodePriorities;
    // Scratch space of the scene walk: nodes with listeners in walk order with their global z
    // order, empty between walks (its capacity is kept, as walks repeat with similar trees).
    std::vector<std::pair<float, Node*>> _nodesByGlobalZ;
    // Scratch space of resortMovedListeners, kept with its capacity from sort to sort: the moved
    // nodes that have listeners; the listeners that did not move, with their index in the list
    // (a sort uses only as many entries as it fills); and the list being built, which
    // takes the old list's storage for the next sort.
    std::vector<Node*> _movedScratch;
    std::vector<std::pair<size_t, EventListener*>> _unmovedScratch;
    ListenerList _sortedScratch;
    // Storage for the eligible scene-graph listeners a touch or mouse delivery offers camera by
    // camera, kept with its size from delivery to delivery.
    ListenerList _offeredScratch;
    ListenerList _pendingAdditions;
    ListenerList _pendingRemovals;
    std::set<Node*> _dirtyNodes;
    // Whether some record may know its sorted order (sortedOrderKnown): while none does, a moved
    // or destroyed node has nothing to be noted in. Set by a sort, cleared by the next move noted
    // once no record knows one.
    bool _someOrderKnown = false;
    // Off: every scene-graph sort walks the whole scene (the reference the tests compare with).
    bool _resortMovedOnly = true;
    // dispatchEvent calls now running; only the outermost one cleans up.
    BusyDepth _dispatches;
    bool _enabled = false;
    int _nodePriorityCounter = 0;
    // Custom event names whose listeners removeAllEventListeners keeps.
    std::set<std::string> _protectedCustomIds;
};

} // namespace engine
