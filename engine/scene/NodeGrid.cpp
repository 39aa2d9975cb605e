// NodeGrid: the render group around the subtree and the grid's before- and after-draw steps.
#include "scene/NodeGrid.h"

#include <new>

#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "scene/WalkGuard.h"
#include "scene/actions/Grid.h"

namespace engine {

NodeGrid* NodeGrid::create()
{
    // A failed allocation gives null, and the && then skips init, so the helper receives false as
    // the outcome.
    NodeGrid* node = new (std::nothrow) NodeGrid();
    return autoreleaseOrDelete(node, node && node->init());
}

NodeGrid* NodeGrid::create(const Rect& rect)
{
    NodeGrid* node = create();
    if (node)
        node->_gridRect = rect;
    return node;
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGrid(GridBase* grid)
{
    _nodeGrid = grid;
}

void NodeGrid::setTarget(Node* target)
{
    if (_gridTarget == target)
        return;
    assignWalkedReference(this, _gridTarget, target,
                          "NodeGrid: the target cannot be the grid node itself or one of its ancestors");
}

bool NodeGrid::gridIsActive() const
{
    // The null test comes first, so a node without a grid counts as inactive.
    return _nodeGrid && _nodeGrid->isActive();
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // A target can lead back to this node while it is still being visited; the inner visit ends
    // here, before it touches the commands or the matrix stack.
    WalkGuard guard(this, WalkGuard::Walk::Visit);
    if (!guard.isFirst())
        return;

    // Only the transform is looked at here: the children never hear of a content-size change
    // from this node.
    const bool dirty = (parentFlags & FLAGS_TRANSFORM_DIRTY) || _transformUpdated;
    // When neither the parent nor this node moved, the matrix from the previous visit is reused.
    if (dirty)
        _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    const uint32_t flags = dirty ? FLAGS_TRANSFORM_DIRTY : 0;

    _groupCommand.init(_globalZOrder);
    // The group command goes into the current queue before pushGroup, so that what is added from
    // there until popGroup lands in the group's own queue.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    SceneHost::Projection beforeProjectionType = SceneHost::Projection::_2D;
    // Remembered for the whole visit, so that the projection is put back exactly when it was
    // replaced, even if a child or the target switches the grid meanwhile.
    const bool capturing = gridIsActive();
    if (capturing) {
        if (_director)
            beforeProjectionType = _director->getProjection();
        _nodeGrid->set2DProjection();
    }

    _gridBeginCommand.init(_globalZOrder);
    // Runs when the renderer executes the command, after visit has queued it, hence the second
    // look at the grid.
    _gridBeginCommand.func = [this]() {
        if (gridIsActive())
            _nodeGrid->beforeDraw();
    };
    renderer->addCommand(&_gridBeginCommand);

    // Queued between the begin and end commands, so the target is drawn within the grid's steps,
    // under this node's transform and before the children.
    if (_gridTarget)
        _gridTarget->visit(renderer, _modelViewTransform, flags);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    visitChildrenAndDraw(renderer, flags, visibleByCamera);

    if (capturing && _director)
        _director->setProjection(beforeProjectionType);

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.func = [this]() {
        if (gridIsActive())
            _nodeGrid->afterDraw(this);
    };
    renderer->addCommand(&_gridEndCommand);

    // Balances pushGroup, as popMatrix below balances pushMatrix; a return added between the
    // pushes and here would leave both stacks uneven.
    renderer->popGroup();
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

} // namespace engine
