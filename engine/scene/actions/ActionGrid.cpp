// Grid actions: installing, reusing and switching off the grid of a NodeGrid.
#include "scene/actions/ActionGrid.h"

#include <new>
#include <typeinfo>

#include "foundation/base/Log.h"
#include "scene/NodeGrid.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

namespace {

// Whether `current` can carry on where the previous effect left it for an action whose own
// grid would be `fresh`: the same kind of grid, of the same size, still switched on.
bool gridActionCanReuse(const GridBase* current, const GridBase* fresh, const Size& gridSize)
{
    // StopGrid leaves a switched-off grid on the node; such a grid is not taken up again, so the
    // next effect installs its own.
    if (!current->isActive())
        return false;
    // The effects address vertices by column and row of their own size, so a grid of any other
    // size would not match their loops.
    if (current->getGridSize().width != gridSize.width || current->getGridSize().height != gridSize.height)
        return false;
    // An action that makes no grid of its own accepts whatever kind is installed. typeid on the
    // dereferenced pointers compares the dynamic classes, so a Grid3D does not stand in for a
    // TiledGrid3D.
    return !fresh || typeid(*current) == typeid(*fresh);
}

} // namespace

// ---- [GridAction] -------------------------------------------------------------------------------

bool GridAction::initWithDuration(float duration, const Size& gridSize)
{
    if (!ActionInterval::initWithDuration(duration))
        return false;
    // The size is stored as given and only once the base has accepted the duration.
    _gridSize = gridSize;
    return true;
}

GridAction* GridAction::clone() const
{
    return nullptr;
}

ActionInterval* GridAction::reverse() const
{
    // The virtual clone() picks the concrete effect's copy; the null that GridAction::clone gives
    // is passed on instead of being wrapped.
    GridAction* copy = clone();
    return copy ? ReverseTime::create(copy) : nullptr;
}

GridBase* GridAction::getGrid()
{
    return nullptr;
}

void GridAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Must be set before getGrid() below, whose overrides read the node's grid rectangle. It stays
    // null for a null target too, which is not logged.
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    if (!_gridNodeTarget) {
        if (target)
            log("GridAction: the target is not a NodeGrid; the effect changes nothing");
        return;
    }

    // Made even when the old grid ends up being reused, because its class is what the reuse test
    // compares with.
    GridBase* newGrid = getGrid();
    GridBase* targetGrid = _gridNodeTarget->getGrid();

    if (targetGrid && targetGrid->getReuseGrid() > 0 && gridActionCanReuse(targetGrid, newGrid, _gridSize)) {
        targetGrid->reuse();
        return;
    }

    // Tested after the reuse branch, so an action without a grid of its own can still run on the
    // one already there.
    if (!newGrid) {
        // Nothing to draw through: leave the node as it is and make the updates do nothing.
        _gridNodeTarget = nullptr;
        return;
    }
    // The old grid is switched off while the node still holds it, before setGrid puts the new one
    // in its place.
    if (targetGrid && targetGrid->isActive())
        targetGrid->setActive(false);
    _gridNodeTarget->setGrid(newGrid);
    _gridNodeTarget->getGrid()->setActive(true);
}

// ---- [Grid3DAction] -----------------------------------------------------------------------------

GridBase* Grid3DAction::getGrid()
{
    // Before the action has started on a NodeGrid there is no node to ask, and the rectangle is
    // zero.
    return Grid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
}

Grid3D* Grid3DAction::getGrid3D() const
{
    // Looked up on each call instead of being cached, so an action whose grid has been replaced
    // works on the new one, or gets null when that is of another kind.
    return _gridNodeTarget ? dynamic_cast<Grid3D*>(_gridNodeTarget->getGrid()) : nullptr;
}

Vec3 Grid3DAction::getVertex(const Vec2& position) const
{
    Grid3D* grid = getGrid3D();
    return grid ? grid->getVertex(position) : Vec3::ZERO;
}

Vec3 Grid3DAction::getBaseVertex(const Vec2& position) const
{
    Grid3D* grid = getGrid3D();
    return grid ? grid->getBaseVertex(position) : Vec3::ZERO;
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex)
{
    // Without a Grid3D the write is dropped, matching the zero vertices the getters return.
    if (Grid3D* grid = getGrid3D())
        grid->setVertex(position, vertex);
}

Rect Grid3DAction::getGridRect() const
{
    Grid3D* grid = getGrid3D();
    return grid ? grid->getGridRect() : Rect::ZERO;
}

// ---- [TiledGrid3DAction] ------------------------------------------------------------------------

GridBase* TiledGrid3DAction::getGrid()
{
    return TiledGrid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
}

TiledGrid3D* TiledGrid3DAction::getTiledGrid() const
{
    // The cast is null for a node without a grid as well as for a Grid3D, so callers need just one
    // test.
    return _gridNodeTarget ? dynamic_cast<TiledGrid3D*>(_gridNodeTarget->getGrid()) : nullptr;
}

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const
{
    TiledGrid3D* grid = getTiledGrid();
    return grid ? grid->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getBaseTile(const Vec2& position) const
{
    TiledGrid3D* grid = getTiledGrid();
    return grid ? grid->getBaseTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords)
{
    if (TiledGrid3D* grid = getTiledGrid())
        grid->setTile(position, coords);
}

// ---- [StopGrid] ---------------------------------------------------------------------------------

StopGrid* StopGrid::create()
{
    auto* action = new (std::nothrow) StopGrid();
    if (action)
        action->autorelease();
    return action;
}

void StopGrid::startWithTarget(Node* target)
{
    // The whole effect happens at the start; the grid stays on the node, merely inactive.
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    if (!_gridNodeTarget)
        return;
    GridBase* grid = _gridNodeTarget->getGrid();
    if (grid && grid->isActive())
        grid->setActive(false);
}

StopGrid* StopGrid::clone() const
{
    return StopGrid::create();
}

StopGrid* StopGrid::reverse() const
{
    // Switching off has no opposite, so the reverse is another StopGrid.
    return clone();
}

// ---- [ReuseGrid] --------------------------------------------------------------------------------

ReuseGrid* ReuseGrid::create(int times)
{
    auto* action = new (std::nothrow) ReuseGrid();
    // The && keeps initWithTimes from being called when the allocation returned null.
    return autoreleaseOrDelete(action, action && action->initWithTimes(times));
}

bool ReuseGrid::initWithTimes(int times)
{
    _times = times;
    return true;
}

void ReuseGrid::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    if (!_gridNodeTarget)
        return;
    GridBase* grid = _gridNodeTarget->getGrid();
    // Adds to what is left: a count of 1 and _times of 2 give 3. The count lives on the grid, not
    // the node, so this has to run after an effect has installed its grid and before the next one
    // starts. An inactive grid gets nothing.
    if (grid && grid->isActive())
        grid->setReuseGrid(grid->getReuseGrid() + _times);
}

ReuseGrid* ReuseGrid::clone() const
{
    return ReuseGrid::create(_times);
}

ReuseGrid* ReuseGrid::reverse() const
{
    return clone();
}

} // namespace engine
