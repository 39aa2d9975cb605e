// EventSceneGraph: the installed graph.
#include "foundation/events/EventSceneGraph.h"

namespace engine {

namespace {
// Holds one process-wide pointer, not owned here: install() overwrites it, and current() returns
// whatever was installed last.
const EventSceneGraph* eventSceneGraphInstalled = nullptr;
}

const EventSceneGraph* EventSceneGraph::current()
{
    return eventSceneGraphInstalled;
}

void EventSceneGraph::install(const EventSceneGraph* graph)
{
    eventSceneGraphInstalled = graph;
}

} // namespace engine
