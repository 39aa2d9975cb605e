// NodeGrid: draws its subtree through a grid. While the grid is active, everything the node and
// its children draw goes into the grid's texture and is then drawn as the grid's (possibly
// displaced) mesh; grid actions run on this node. An extra target node can be drawn before the
// children: not the node itself nor one of its ancestors (refused with a log line, the old target
// kept), and a loop closed through it later is visited once round (`WalkGuard`). Everything the
// node queues lands in one render group. Main thread only.
#pragma once

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "scene/Node.h"

namespace engine {

// The grid interface the node relies on: isActive, set2DProjection, beforeDraw and
// afterDraw(target), and reference counting.
class GridBase;

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    static NodeGrid* create(const Rect& rect);

    GridBase* getGrid() { return _nodeGrid; }
    const GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);

    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    // The area handed to create; the node makes no other use of it.
    const Rect& getGridRect() const { return _gridRect; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    NodeGrid() = default;
    ~NodeGrid() override;

    // Whether the grid exists and is active, asked again when the commands run.
    bool gridIsActive() const;

    RefPtr<Node> _gridTarget;
    RefPtr<GridBase> _nodeGrid;
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;
    Rect _gridRect;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(NodeGrid);
};

} // namespace engine
