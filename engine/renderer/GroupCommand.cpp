// Group commands and the pool of render-queue ids behind them.
#include "renderer/GroupCommand.h"

#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {

// Ties a group command to a render queue id: the constructor takes one from the current renderer's
// manager, init swaps it and the destructor gives it back. The manager is looked up afresh through
// the render host each time, so these steps are skipped when there is no host or renderer.
GroupCommandManager* groupCommandManagerOfDirector()
{
    RenderHost* host = RenderHost::current();
    Renderer* renderer = host ? host->getRenderer() : nullptr;
    return renderer ? renderer->getGroupCommandManager() : nullptr;
}

} // namespace

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer)
{
    // Nesting rarely goes deep; a few ids cover the common case without regrowing.
    _unusedIDs.reserve(8);
}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::getGroupID()
{
    if (!_unusedIDs.empty()) {
        const int groupID = _unusedIDs.back();
        _unusedIDs.pop_back();
        return groupID;
    }
    return _renderer ? _renderer->createRenderQueue() : -1;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    // Keeps the -1 of a command made without a renderer out of the pool.
    if (groupID >= 0)
        _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand()
{
    _type = Type::GROUP;
    if (GroupCommandManager* manager = groupCommandManagerOfDirector())
        _renderQueueID = manager->getGroupID();
}

GroupCommand::~GroupCommand()
{
    if (GroupCommandManager* manager = groupCommandManagerOfDirector())
        manager->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    if (GroupCommandManager* manager = groupCommandManagerOfDirector()) {
        // A command still holding -1 releases nothing here and gets its first id from the next
        // line.
        manager->releaseGroupID(_renderQueueID);
        _renderQueueID = manager->getGroupID();
    }
}

} // namespace engine
