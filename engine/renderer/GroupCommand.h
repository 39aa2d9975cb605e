// engine::GroupCommand: a render command standing for a nested render queue. A node that draws
// its children as a group queues this command, then pushes its queue id on the renderer while it
// visits them; the renderer draws the nested queue where it meets the command.
//
// engine::GroupCommandManager: the renderer's pool of queue ids. Queues are never removed from
// the renderer; ids given back are reused, the last one given back first.
#pragma once

#include <vector>

#include "foundation/base/Ref.h"
#include "renderer/RenderCommand.h"

namespace engine {

class Renderer;

class GroupCommandManager : public Ref {
public:
    // `renderer` owns the manager and outlives it.
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    // Reuses the last released id, or opens a new render queue on the renderer.
    int getGroupID();
    void releaseGroupID(int groupID);

protected:
    Renderer* _renderer;
    std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
public:
    // Takes its queue id from the director's renderer (-1 without one).
    GroupCommand();
    ~GroupCommand() override;
    // A copy would give the same id back twice.
    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Sets the global order and takes an id again (the same one, as it was the last released).
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

protected:
    int _renderQueueID = -1;
};

} // namespace engine
