// EventDispatcher: registration, lazy sorting, delivery (with touch claiming and swallowing) and
// the deferral of registry changes made while an event is being delivered.
//
// Ownership: every listener the dispatcher holds (in a list, in `_pendingAdditions`, or in
// `_pendingRemovals` while it still sits in a list) carries exactly one retain taken when it was
// added. Nodes are never retained; each node removes itself when it is destroyed.
//
// Sections: [EventListenerVector] [Construction] [Adding] [Dirty flags and sorting] [Delivery]
// [Clean-up after a dispatch] [Removing] [Pausing, priorities]
#include "foundation/events/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/base/Prefetch.h"
#include "foundation/events/EventListenerAcceleration.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerMouse.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventSceneGraph.h"
#include "foundation/events/EventTouch.h"

namespace engine {

namespace {

// The id under which the listeners of a (non-touch) event are filed.
const EventListener::ListenerID& dispatcherListenerIdOf(Event* event)
{
    static const EventListener::ListenerID kNoListeners;
    switch (event->getType()) {
    case Event::Type::TOUCH:
        return EventListenerTouchOneByOne::LISTENER_ID;
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return EventListenerFocus::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER:
        return EventListener::CONTROLLER_LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    }
    return kNoListeners;
}

template <typename T> bool dispatcherListIncludes(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Ascending, with NaN (a global z order no comparison can place) before every number, so that
// the sort keeps a strict weak order whatever the nodes hold.
bool dispatcherGlobalZLess(float a, float b)
{
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    return a < b;
}

// Every dispatcher alive, for the scene layer's notes. Never destroyed: dispatchers held by
// static objects may go after the other statics.
std::vector<EventDispatcher*>& dispatcherRegistry()
{
    static auto* registry = new std::vector<EventDispatcher*>();
    return *registry;
}

// Past this many moved nodes (or listener nodes under them) since a sort, the next one walks
// the whole scene again.
constexpr size_t kDispatcherMovedLimit = 32;

// How many listeners ahead of the one being offered a touch a walk starts loading the next:
// listeners and their nodes lie all over memory, and a handler call takes long enough for the
// loads to arrive in time.
constexpr std::ptrdiff_t kDispatcherPrefetchDistance = 8;

} // namespace

// ---- [EventListenerVector] ----------------------------------------------------------------------

bool EventDispatcher::EventListenerVector::empty() const
{
    return (!fixedListeners || fixedListeners->empty()) &&
           (!sceneGraphListeners || sceneGraphListeners->empty());
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    std::unique_ptr<ListenerList>& list =
        listener->getFixedPriority() == 0 ? sceneGraphListeners : fixedListeners;
    if (!list) {
        list = std::make_unique<ListenerList>();
        list->reserve(100);
    }
    list->push_back(listener);
}

// ---- [Construction] -----------------------------------------------------------------------------

EventDispatcher::EventDispatcher()
{
    dispatcherRegistry().push_back(this);
    _pendingAdditions.reserve(50);
    _pendingRemovals.reserve(50);
    _protectedCustomIds.insert("event_come_to_foreground");
    _protectedCustomIds.insert("event_come_to_background");
    _protectedCustomIds.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher()
{
    std::vector<EventDispatcher*>& registry = dispatcherRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    _protectedCustomIds.clear();
    removeAllEventListeners();

    // Only a dispatcher destroyed from inside its own dispatch still holds anything here.
    for (EventListener* listener : _pendingAdditions) {
        listener->setRegistered(false);
        listener->release();
    }
    _pendingAdditions.clear();
    _listenersById.clear();
    _listenersByNode.clear();
}

// ---- [Adding] -----------------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A listener already held would be listed twice and outlive its node in the node table.
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener && listener->checkAvailable())
        addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener)
{
    if (!_dispatches.busy())
        forceAddEventListener(listener);
    else
        _pendingAdditions.push_back(listener);
    listener->retain();
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const EventListener::ListenerID& id = listener->getListenerID();
    std::unique_ptr<EventListenerVector>& record = _listenersById[id];
    if (!record)
        record = std::make_unique<EventListenerVector>();
    record->push_back(listener);

    if (listener->getFixedPriority() != 0) {
        setDirty(id, FIXED_PRIORITY);
        return;
    }
    setDirty(id, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    if (!node)
        return;
    associateNodeAndEventListener(node, listener);
    noteMoved(node);
    const EventSceneGraph* graph = EventSceneGraph::current();
    if (graph && graph->isRunning(node))
        resumeEventListenersForTarget(node, false);
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    std::unique_ptr<ListenerList>& list = _listenersByNode[node];
    if (!list)
        list = std::make_unique<ListenerList>();
    list->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = _listenersByNode.find(node);
    if (found == _listenersByNode.end())
        return;
    ListenerList* list = found->second.get();
    auto position = std::find(list->begin(), list->end(), listener);
    if (position != list->end())
        list->erase(position);
    if (list->empty())
        _listenersByNode.erase(found);
}

// ---- [Dirty flags and sorting] ------------------------------------------------------------------

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, uint32_t flag)
{
    _dirtyFlagsById[listenerID] |= flag;
}

void EventDispatcher::setDirtyForNode(Node* node)
{
    // Nothing can be marked while no node has listeners; skipping the walk keeps z-order
    // changes cheap for the common case.
    if (!node || _listenersByNode.empty())
        return;
    if (_listenersByNode.count(node) != 0)
        _dirtyNodes.insert(node);
    if (const EventSceneGraph* graph = EventSceneGraph::current())
        for (size_t i = 0, count = graph->getChildrenCount(node); i < count; ++i)
            setDirtyForNode(graph->getChildAt(node, i));
}

void EventDispatcher::noteNodeMoved(Node* node)
{
    if (!node)
        return;
    for (EventDispatcher* dispatcher : dispatcherRegistry())
        dispatcher->noteMoved(node);
}

void EventDispatcher::forgetNode(Node* node)
{
    for (EventDispatcher* dispatcher : dispatcherRegistry()) {
        // No record knows an order: none notes moved nodes or a root.
        if (!dispatcher->_someOrderKnown)
            continue;
        for (auto& entry : dispatcher->_listenersById) {
            EventListenerVector* record = entry.second.get();
            std::vector<Node*>& moved = record->movedNodes;
            moved.erase(std::remove(moved.begin(), moved.end(), node), moved.end());
            // Another tree may be made where this one was.
            if (record->sortedRoot == node) {
                record->sortedOrderKnown = false;
                record->sortedRoot = nullptr;
                moved.clear();
            }
        }
    }
}

void EventDispatcher::noteMoved(Node* node)
{
    // Nothing is noted while no record knows an order a move could change.
    if (!_someOrderKnown)
        return;
    bool known = false;
    for (auto& entry : _listenersById) {
        EventListenerVector* record = entry.second.get();
        if (!record->sortedOrderKnown)
            continue;
        std::vector<Node*>& moved = record->movedNodes;
        if (moved.size() >= kDispatcherMovedLimit && moved.back() != node) {
            record->sortedOrderKnown = false;
            moved.clear();
            continue;
        }
        known = true;
        if (moved.empty() || moved.back() != node)
            moved.push_back(node);
    }
    _someOrderKnown = known;
}

void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    if (_dirtyNodes.empty())
        return;
    for (Node* node : _dirtyNodes) {
        auto found = _listenersByNode.find(node);
        if (found == _listenersByNode.end())
            continue;
        for (EventListener* listener : *found->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
        noteMoved(node);
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    auto found = _dirtyFlagsById.find(listenerID);
    if (found == _dirtyFlagsById.end() || found->second == NONE)
        return;
    const uint32_t flags = found->second;
    found->second = NONE;

    if (flags & FIXED_PRIORITY)
        sortEventListenersOfFixedPriority(listenerID);
    if (flags & SCENE_GRAPH_PRIORITY) {
        const EventSceneGraph* graph = EventSceneGraph::current();
        Node* root = graph ? graph->getRunningScene() : nullptr;
        if (root)
            sortEventListenersOfSceneGraphPriority(listenerID, root);
        else
            _dirtyFlagsById[listenerID] = SCENE_GRAPH_PRIORITY;
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    auto found = _listenersById.find(listenerID);
    if (found == _listenersById.end())
        return;
    EventListenerVector* record = found->second.get();
    ListenerList* fixed = record->fixedListeners.get();
    if (!fixed)
        return;
    std::stable_sort(fixed->begin(), fixed->end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    size_t below = 0;
    while (below < fixed->size() && (*fixed)[below]->getFixedPriority() < 0)
        ++below;
    record->gt0Index = below;
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode)
{
    auto found = _listenersById.find(listenerID);
    if (found == _listenersById.end() || !found->second->sceneGraphListeners)
        return;
    EventListenerVector* record = found->second.get();
    ListenerList& list = *record->sceneGraphListeners;
    if (_resortMovedOnly && resortMovedListeners(record, rootNode)) {
        record->movedNodes.clear();
        return;
    }

    // Zeroing rather than emptying the ranks keeps their storage from walk to walk; a node the
    // walk does not reach reads 0 either way.
    _nodePriorityCounter = 0;
    for (auto& entry : _nodePriorities)
        entry.second = 0;
    visitTarget(rootNode);

    // One lookup per listener rather than two per comparison. A node the walk did not reach
    // (not in the running scene) ranks 0, below everything in the scene.
    std::vector<std::pair<int, EventListener*>> ranked;
    ranked.reserve(list.size());
    for (EventListener* listener : list)
        ranked.emplace_back(_nodePriorities[listener->getAssociatedNode()], listener);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const std::pair<int, EventListener*>& a, const std::pair<int, EventListener*>& b) {
                         return a.first > b.first;
                     });
    for (size_t i = 0; i < ranked.size(); ++i)
        list[i] = ranked[i].second;
    record->sortedOrderKnown = true;
    _someOrderKnown = true;
    record->sortedRoot = rootNode;
    record->movedNodes.clear();
}

// The whole walk ranks the nodes with listeners by global z order, then by walk order, and
// sorts the list by descending rank, stably; nodes it does not reach rank 0 and keep their
// order at the end. Since the last sort, a listener whose node did not move kept its rank
// relative to every other such listener, and kept whether the walk reaches it: so those stay
// as they are, and each moved one is merged in at the place its rank gives.
bool EventDispatcher::resortMovedListeners(EventListenerVector* record, Node* root)
{
    const EventSceneGraph* graph = EventSceneGraph::current();
    if (!record->sortedOrderKnown || record->sortedRoot != root || !graph || !graph->ordersFollowReorders())
        return false;

    // The nodes with listeners in the moved subtrees, walked as the whole walk would walk them
    // (which sorts their children) where they are in the scene.
    _movedScratch.clear();
    const EventSceneGraph::DrawOrderVisit collect = [](void* context, Node* node, float) {
        auto* dispatcher = static_cast<EventDispatcher*>(context);
        if (dispatcher->_listenersByNode.count(node) != 0)
            dispatcher->_movedScratch.push_back(node);
    };
    for (Node* moved : record->movedNodes) {
        if (graph->reachesFrom(root, moved))
            graph->walkInDrawOrder(moved, collect, this);
        else
            graph->walkSubtree(moved, collect, this);
        if (_movedScratch.size() > kDispatcherMovedLimit)
            return false;
    }
    std::sort(_movedScratch.begin(), _movedScratch.end());
    _movedScratch.erase(std::unique(_movedScratch.begin(), _movedScratch.end()), _movedScratch.end());

    // Listeners left by their node (removed during a dispatch) rank 0 as well.
    ListenerList& list = *record->sceneGraphListeners;
    std::vector<std::pair<size_t, EventListener*>> reachedMoving;
    std::vector<std::pair<size_t, EventListener*>> unreachedMoving;
    if (_unmovedScratch.size() < list.size())
        _unmovedScratch.resize(list.size());
    size_t unmoved = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        EventListener* listener = list[i];
        Node* node = listener->getAssociatedNode();
        if (node && !std::binary_search(_movedScratch.begin(), _movedScratch.end(), node))
            _unmovedScratch[unmoved++] = {i, listener};
        else if (node && graph->reachesFrom(root, node))
            reachedMoving.emplace_back(i, listener);
        else
            unreachedMoving.emplace_back(i, listener);
    }
    if (reachedMoving.empty() && unreachedMoving.empty())
        return true;

    // Whether the walk ranks `a` above `b` (distinct nodes it reaches).
    auto ranksAbove = [graph](Node* a, Node* b) {
        const float za = graph->getGlobalZOrder(a);
        const float zb = graph->getGlobalZOrder(b);
        if (dispatcherGlobalZLess(zb, za))
            return true;
        if (dispatcherGlobalZLess(za, zb))
            return false;
        return graph->visitedBefore(b, a);
    };
    std::stable_sort(reachedMoving.begin(), reachedMoving.end(),
                     [&ranksAbove](const std::pair<size_t, EventListener*>& a,
                                   const std::pair<size_t, EventListener*>& b) {
                         Node* na = a.second->getAssociatedNode();
                         Node* nb = b.second->getAssociatedNode();
                         return na != nb && ranksAbove(na, nb);
                     });

    const auto restBegin = _unmovedScratch.begin();
    const auto restEnd = restBegin + static_cast<std::ptrdiff_t>(unmoved);
    const auto reachedEnd = std::partition_point(
        restBegin, restEnd, [graph, root](const std::pair<size_t, EventListener*>& entry) {
            return graph->reachesFrom(root, entry.second->getAssociatedNode());
        });
    ListenerList& sorted = _sortedScratch;
    sorted.clear();
    sorted.reserve(list.size());
    auto next = restBegin;
    for (const auto& moving : reachedMoving) {
        Node* node = moving.second->getAssociatedNode();
        const auto place =
            std::partition_point(next, reachedEnd, [&](const std::pair<size_t, EventListener*>& entry) {
                return ranksAbove(entry.second->getAssociatedNode(), node);
            });
        for (; next != place; ++next)
            sorted.push_back(next->second);
        sorted.push_back(moving.second);
    }
    for (; next != reachedEnd; ++next)
        sorted.push_back(next->second);
    // The unreached keep the order they had in the list.
    auto unreached = unreachedMoving.begin();
    while (next != restEnd || unreached != unreachedMoving.end()) {
        if (unreached == unreachedMoving.end() || (next != restEnd && next->first < unreached->first))
            sorted.push_back((next++)->second);
        else
            sorted.push_back((unreached++)->second);
    }
    list.swap(sorted);
    return true;
}

void EventDispatcher::visitTarget(Node* root)
{
    // Only a walk of the running scene gets here, so the graph is installed.
    const EventSceneGraph* graph = EventSceneGraph::current();
    graph->walkInDrawOrder(
        root,
        [](void* context, Node* visited, float globalZOrder) {
            auto* dispatcher = static_cast<EventDispatcher*>(context);
            if (dispatcher->_listenersByNode.count(visited) != 0)
                dispatcher->_nodesByGlobalZ.emplace_back(globalZOrder, visited);
        },
        this);

    // Grouping by global z order while keeping the walk order inside each group is a stable
    // sort by global z order.
    std::stable_sort(_nodesByGlobalZ.begin(), _nodesByGlobalZ.end(),
                     [](const std::pair<float, Node*>& a, const std::pair<float, Node*>& b) {
                         return dispatcherGlobalZLess(a.first, b.first);
                     });
    for (const auto& entry : _nodesByGlobalZ)
        _nodePriorities[entry.second] = ++_nodePriorityCounter;
    _nodesByGlobalZ.clear();
}

// ---- [Delivery] ---------------------------------------------------------------------------------

namespace {
bool dispatcherListenerEligible(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}
} // namespace

void EventDispatcher::prefetchForDelivery(const EventListener* listener)
{
    // The kind, the registration state with the node, and the first of the kind's own fields
    // (every kind starts with a handler; a touch listener with the one a began touch calls).
    // Only a hint: a wrong guess costs a load, never a result.
    const char* const kindFields = reinterpret_cast<const char*>(listener) + sizeof(EventListener);
    prefetchLine(&listener->_type);
    prefetchLine(&listener->_node);
    prefetchLine(kindFields);
    prefetchLine(kindFields + sizeof(std::function<void()>) - 1);
}

// The order every delivery shares: fixed listeners of negative priority, then the scene-graph
// step, then the rest of the fixed listeners. After a test (or the scene-graph step) returns true
// nothing here touches `listeners` again: a stopped touch test may already have run the clean-up,
// which can free the record.
template <typename Test, typename SceneGraphStep>
void EventDispatcher::walkListeners(EventListenerVector* listeners, Test& test,
                                    SceneGraphStep& sceneGraphStep)
{
    ListenerList* fixed = listeners->fixedListeners.get();
    size_t index = 0;
    if (fixed && !fixed->empty()) {
        const size_t end = std::min(listeners->gt0Index, fixed->size());
        for (; index < end; ++index) {
            EventListener* listener = (*fixed)[index];
            if (dispatcherListenerEligible(listener) && test(listener))
                return;
        }
    }
    if (listeners->sceneGraphListeners && sceneGraphStep())
        return;
    if (fixed) {
        for (; index < fixed->size(); ++index) {
            EventListener* listener = (*fixed)[index];
            if (dispatcherListenerEligible(listener) && test(listener))
                return;
        }
    }
}

template <typename Test>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, Test& test)
{
    auto sceneGraphStep = [listeners, &test] {
        ListenerList* sceneGraph = listeners->sceneGraphListeners.get();
        for (size_t i = 0; i < sceneGraph->size(); ++i) {
            EventListener* listener = (*sceneGraph)[i];
            if (dispatcherListenerEligible(listener) && test(listener))
                return true;
        }
        return false;
    };
    walkListeners(listeners, test, sceneGraphStep);
}

template <typename Test>
void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners, Test& test)
{
    auto sceneGraphStep = [this, listeners, &test] {
        const EventSceneGraph* graph = EventSceneGraph::current();
        if (!graph || !graph->getRunningScene())
            return false;
        // The delivery owns the kept storage while it runs (a delivery nested in it finds none
        // and makes its own) and gives it back at the end. Only the first `count` entries are
        // this delivery's: the list keeps its size, so that filling it is a plain store per
        // listener.
        ListenerList offered;
        offered.swap(_offeredScratch);
        const ListenerList& sceneGraph = *listeners->sceneGraphListeners;
        if (offered.size() < sceneGraph.size())
            offered.resize(sceneGraph.size());
        EventListener** const first = offered.data();
        size_t count = 0;
        for (EventListener* listener : sceneGraph) {
            first[count] = listener;
            count += dispatcherListenerEligible(listener) ? 1 : 0;
        }
        EventListener* const* const last = first + count;
        const bool stopped = graph->visitCameras([graph, first, last, &test](unsigned short cameraFlag) {
            for (EventListener* const* at = first; at != last; ++at) {
                if (last - at > kDispatcherPrefetchDistance)
                    prefetchForDelivery(at[kDispatcherPrefetchDistance]);
                EventListener* listener = *at;
                // A listener removed during this walk has lost its node and is passed over.
                Node* node = listener->getAssociatedNode();
                if (node && (graph->getCameraMask(node) & cameraFlag) != 0 && test(listener))
                    return true;
            }
            return false;
        });
        _offeredScratch.swap(offered);
        return stopped;
    };
    walkListeners(listeners, test, sceneGraphStep);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_enabled || !event)
        return;
    // A listener may let go of the last reference to this dispatcher (the node that held it takes
    // another); the delivery ends inside it.
    const RefPtr<EventDispatcher> hold = holdDuringCall(this);

    updateDirtyFlagForSceneGraph();
    BusyDepth::Busy dispatching(_dispatches);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const EventListener::ListenerID& listenerID = dispatcherListenerIdOf(event);
    sortEventListeners(listenerID);

    auto found = _listenersById.find(listenerID);
    if (found != _listenersById.end()) {
        auto test = [event](EventListener* listener) {
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->_onEvent)
                listener->_onEvent(event);
            return event->isStopped();
        };
        if (event->getType() == Event::Type::MOUSE)
            dispatchTouchEventToListeners(found->second.get(), test);
        else
            dispatchEventToListeners(found->second.get(), test);
    }

    updateListeners(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    const EventListener::ListenerID& oneByOneID = EventListenerTouchOneByOne::LISTENER_ID;
    const EventListener::ListenerID& allAtOnceID = EventListenerTouchAllAtOnce::LISTENER_ID;
    sortEventListeners(oneByOneID);
    sortEventListeners(allAtOnceID);

    auto oneByOneFound = _listenersById.find(oneByOneID);
    auto allAtOnceFound = _listenersById.find(allAtOnceID);
    EventListenerVector* oneByOne =
        oneByOneFound != _listenersById.end() ? oneByOneFound->second.get() : nullptr;
    EventListenerVector* allAtOnce =
        allAtOnceFound != _listenersById.end() ? allAtOnceFound->second.get() : nullptr;
    if (!oneByOne && !allAtOnce)
        return;

    const bool needsMutableSet = oneByOne && allAtOnce;
    // Handlers may replace the event's touch list; the walk goes over the list as it came in.
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    size_t cursor = 0;
    const EventTouch::EventCode code = event->getEventCode();

    if (oneByOne) {
        for (Touch* touch : originalTouches) {
            bool swallowed = false;
            // Everything but a began touch that was not claimed and did not stop the event:
            // kept out of the walk, which meets that case once per listener.
            auto settle = [&](EventListenerTouchOneByOne * listener, bool claimed) __attribute__((noinline))
            {
                std::vector<Touch*>& claimedTouches = listener->_claimedTouches;
                if (code == EventTouch::EventCode::BEGAN) {
                    // A repeated began for a touch already held must not leave a second entry
                    // behind once the touch ends.
                    if (claimed && listener->isRegistered() && !dispatcherListIncludes(claimedTouches, touch))
                        claimedTouches.push_back(touch);
                } else if (dispatcherListIncludes(claimedTouches, touch)) {
                    claimed = true;
                    switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved)
                            listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                    case EventTouch::EventCode::CANCELLED: {
                        const bool ended = code == EventTouch::EventCode::ENDED;
                        auto& handler = ended ? listener->onTouchEnded : listener->onTouchCancelled;
                        if (handler)
                            handler(touch, event);
                        if (listener->isRegistered())
                            claimedTouches.erase(
                                std::remove(claimedTouches.begin(), claimedTouches.end(), touch),
                                claimedTouches.end());
                        break;
                    }
                    default:
                        break;
                    }
                }

                if (event->isStopped()) {
                    updateListeners(event);
                    return true;
                }
                if (claimed && listener->isRegistered() && listener->_swallowTouches) {
                    if (needsMutableSet && cursor < mutableTouches.size()) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<std::ptrdiff_t>(cursor));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            };
            auto test = [&](EventListener* l) -> bool {
                // A custom listener named like the touch id sits in this list but is no touch
                // listener.
                if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !l->isRegistered())
                    return false;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                event->setCurrentTarget(listener->getAssociatedNode());
                if (code != EventTouch::EventCode::BEGAN)
                    return settle(listener, false);
                const bool claimed = listener->onTouchBegan && listener->onTouchBegan(touch, event);
                if (!claimed && !event->isStopped())
                    return false;
                return settle(listener, claimed);
            };

            dispatchTouchEventToListeners(oneByOne, test);
            if (event->isStopped())
                return;
            if (!swallowed)
                ++cursor;
        }
    }

    if (allAtOnce && !mutableTouches.empty()) {
        auto test = [&](EventListener* l) -> bool {
            if (l->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE || !l->isRegistered())
                return false;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan)
                    listener->onTouchesBegan(mutableTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved)
                    listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded)
                    listener->onTouchesEnded(mutableTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled)
                    listener->onTouchesCancelled(mutableTouches, event);
                break;
            default:
                break;
            }
            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            return false;
        };
        dispatchTouchEventToListeners(allAtOnce, test);
        if (event->isStopped())
            return;
    }

    updateListeners(event);
}

// ---- [Clean-up after a dispatch] ----------------------------------------------------------------

void EventDispatcher::dropUnregisteredListeners(const EventListener::ListenerID& listenerID)
{
    auto found = _listenersById.find(listenerID);
    if (found == _listenersById.end())
        return;
    EventListenerVector* record = found->second.get();
    // No listener has lost its registration since the last sweep: every listed one still has
    // it (a listener is listed only once registered).
    const uint64_t unregistrations = EventListener::unregistrationCount();
    if (record->sweptAtUnregistrations == unregistrations)
        return;

    std::vector<EventListener*> dropped;
    auto sweep = [&](std::unique_ptr<ListenerList>& list) {
        if (!list)
            return;
        auto kept = std::stable_partition(list->begin(), list->end(),
                                          [](const EventListener* l) { return l->isRegistered(); });
        dropped.insert(dropped.end(), kept, list->end());
        list->erase(kept, list->end());
        if (list->empty())
            list.reset();
    };
    sweep(record->sceneGraphListeners);
    sweep(record->fixedListeners);
    record->sweptAtUnregistrations = unregistrations;

    // Released last: a listener's destruction may run arbitrary code, which must not meet a
    // list in the middle of being swept.
    for (EventListener* listener : dropped) {
        auto pending = std::find(_pendingRemovals.begin(), _pendingRemovals.end(), listener);
        if (pending != _pendingRemovals.end())
            _pendingRemovals.erase(pending);
    }
    for (EventListener* listener : dropped)
        listener->release();
}

void EventDispatcher::updateListeners(Event* event)
{
    if (_dispatches.depth() > 1)
        return;

    if (event->getType() == Event::Type::TOUCH) {
        dropUnregisteredListeners(EventListenerTouchOneByOne::LISTENER_ID);
        dropUnregisteredListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        dropUnregisteredListeners(dispatcherListenerIdOf(event));
    }

    for (auto entry = _listenersById.begin(); entry != _listenersById.end();) {
        if (entry->second->empty()) {
            _dirtyFlagsById.erase(entry->first);
            entry = _listenersById.erase(entry);
        } else {
            ++entry;
        }
    }

    // Removals first: a listener removed and added again during the dispatch still sits in its
    // old list, and only that old entry may go.
    if (!_pendingRemovals.empty())
        cleanToRemovedListeners();

    if (!_pendingAdditions.empty()) {
        ListenerList additions;
        additions.swap(_pendingAdditions);
        for (EventListener* listener : additions)
            forceAddEventListener(listener);
        // Keep the reserved capacity for the next dispatch.
        additions.clear();
        if (_pendingAdditions.empty())
            _pendingAdditions.swap(additions);
    }
}

void EventDispatcher::cleanToRemovedListeners()
{
    ListenerList removals;
    removals.swap(_pendingRemovals);
    for (EventListener* listener : removals) {
        auto found = _listenersById.find(listener->getListenerID());
        if (found != _listenersById.end()) {
            EventListenerVector* record = found->second.get();
            for (std::unique_ptr<ListenerList>* list :
                 {&record->sceneGraphListeners, &record->fixedListeners}) {
                if (!*list)
                    continue;
                auto position = std::find((*list)->begin(), (*list)->end(), listener);
                if (position == (*list)->end())
                    continue;
                (*list)->erase(position);
                if ((*list)->empty())
                    list->reset();
                break;
            }
        }
        listener->release();
    }
    removals.clear();
    if (_pendingRemovals.empty())
        _pendingRemovals.swap(removals);
}

// ---- [Removing] ---------------------------------------------------------------------------------

void EventDispatcher::dropPendingAdditions(const std::function<bool(EventListener*)>& match)
{
    ListenerList dropped;
    for (auto position = _pendingAdditions.begin(); position != _pendingAdditions.end();) {
        if (match(*position)) {
            dropped.push_back(*position);
            position = _pendingAdditions.erase(position);
        } else {
            ++position;
        }
    }
    for (EventListener* listener : dropped) {
        listener->setRegistered(false);
        listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;

    // A second removal during the same dispatch must not release the listener a second time;
    // if it was added again meanwhile, that pending addition is what goes.
    const bool pendingRemoval = _dispatches.busy() && dispatcherListIncludes(_pendingRemovals, listener);

    // A listener is only ever filed under its own id.
    auto found = pendingRemoval ? _listenersById.end() : _listenersById.find(listener->getListenerID());
    if (found != _listenersById.end()) {
        EventListenerVector* record = found->second.get();
        uint32_t foundIn = NONE;
        // Holds a listener found until its record is tidied up.
        RefPtr<EventListener> keep;
        for (ListenerList* list : {record->sceneGraphListeners.get(), record->fixedListeners.get()}) {
            if (list) {
                auto position = std::find(list->begin(), list->end(), listener);
                if (position != list->end()) {
                    keep = listener;
                    listener->setRegistered(false);
                    if (Node* node = listener->getAssociatedNode()) {
                        dissociateNodeAndEventListener(node, listener);
                        listener->setAssociatedNode(nullptr);
                    }
                    if (!_dispatches.busy()) {
                        list->erase(position);
                        listener->release();
                    } else {
                        _pendingRemovals.push_back(listener);
                    }
                    foundIn =
                        list == record->sceneGraphListeners.get() ? SCENE_GRAPH_PRIORITY : FIXED_PRIORITY;
                    break;
                }
            }
        }
        if (foundIn != NONE) {
            setDirty(found->first, foundIn);
            if (record->empty()) {
                _dirtyFlagsById.erase(found->first);
                _listenersById.erase(found);
            }
            return;
        }
    }

    dropPendingAdditions([listener](EventListener* l) { return l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    // Most nodes have no listener, and most dispatchers no rank or mark for any node.
    if (!_nodePriorities.empty())
        _nodePriorities.erase(target);
    if (!_dirtyNodes.empty())
        _dirtyNodes.erase(target);

    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        const ListenerList listeners = *found->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }

    if (!_pendingAdditions.empty())
        dropPendingAdditions([target](EventListener* l) {
            if (l->getAssociatedNode() != target)
                return false;
            l->setAssociatedNode(nullptr);
            return true;
        });

    if (recursive) {
        if (const EventSceneGraph* graph = EventSceneGraph::current())
            for (size_t i = 0, count = graph->getChildrenCount(target); i < count; ++i)
                removeEventListenersForTarget(graph->getChildAt(target, i), true);
    }
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID)
{
    auto found = _listenersById.find(listenerID);
    if (found != _listenersById.end()) {
        EventListenerVector* record = found->second.get();
        ListenerList released;
        for (ListenerList* list : {record->sceneGraphListeners.get(), record->fixedListeners.get()}) {
            if (!list)
                continue;
            for (EventListener* listener : *list) {
                // Already removed during this dispatch: its release is pending once already.
                if (!listener->isRegistered())
                    continue;
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (!_dispatches.busy())
                    released.push_back(listener);
                else if (!dispatcherListIncludes(_pendingRemovals, listener))
                    // Leaves its list with the other removals when the outermost dispatch ends, so
                    // that adding it again later cannot list it twice.
                    _pendingRemovals.push_back(listener);
            }
        }
        _dirtyFlagsById.erase(listenerID);
        if (!_dispatches.busy()) {
            _listenersById.erase(found);
            for (EventListener* listener : released)
                listener->release();
        }
    }

    dropPendingAdditions([&listenerID](EventListener* l) { return l->getListenerID() == listenerID; });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeEventListenersForListenerID(EventListenerTouchOneByOne::LISTENER_ID);
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeEventListenersForListenerID(EventListenerTouchAllAtOnce::LISTENER_ID);
        break;
    case EventListener::Type::KEYBOARD:
        removeEventListenersForListenerID(EventListenerKeyboard::LISTENER_ID);
        break;
    case EventListener::Type::MOUSE:
        removeEventListenersForListenerID(EventListenerMouse::LISTENER_ID);
        break;
    case EventListener::Type::ACCELERATION:
        removeEventListenersForListenerID(EventListenerAcceleration::LISTENER_ID);
        break;
    default:
        break;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners()
{
    bool protectedIdHasListeners = false;
    std::vector<EventListener::ListenerID> ids;
    ids.reserve(_listenersById.size());
    for (const auto& entry : _listenersById) {
        if (_protectedCustomIds.count(entry.first) != 0)
            protectedIdHasListeners = true;
        else
            ids.push_back(entry.first);
    }
    for (const auto& id : ids)
        removeEventListenersForListenerID(id);

    if (!_dispatches.busy() && !protectedIdHasListeners) {
        // Every record was removed above; anything left is an empty record nobody can reach.
        _listenersById.clear();
    }
}

// ---- [Pausing, priorities] ----------------------------------------------------------------------

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        for (EventListener* listener : *found->second)
            listener->setPaused(true);
    }
    for (EventListener* listener : _pendingAdditions) {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(true);
    }
    if (recursive) {
        if (const EventSceneGraph* graph = EventSceneGraph::current())
            for (size_t i = 0, count = graph->getChildrenCount(target); i < count; ++i)
                pauseEventListenersForTarget(graph->getChildAt(target, i), true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        for (EventListener* listener : *found->second)
            listener->setPaused(false);
    }
    for (EventListener* listener : _pendingAdditions) {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(false);
    }
    if (!_listenersByNode.empty())
        setDirtyForNode(target);
    if (recursive) {
        if (const EventSceneGraph* graph = EventSceneGraph::current())
            for (size_t i = 0, count = graph->getChildrenCount(target); i < count; ++i)
                resumeEventListenersForTarget(graph->getChildAt(target, i), true);
    }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener)
        return;
    auto found = _listenersById.find(listener->getListenerID());
    if (found == _listenersById.end())
        return;
    ListenerList* fixed = found->second->fixedListeners.get();
    if (!fixed || !dispatcherListIncludes(*fixed, listener))
        return;
    if (listener->getFixedPriority() != fixedPriority) {
        listener->setFixedPriority(fixedPriority);
        setDirty(found->first, FIXED_PRIORITY);
    }
}

} // namespace engine
