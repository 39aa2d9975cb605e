// Grid actions: interval actions that run on a NodeGrid and animate the mesh of its grid.
// GridAction finds or installs the node's grid when it starts; Grid3DAction and
// TiledGrid3DAction choose the grid class and give their effects vertex or tile access;
// StopGrid switches a grid off and ReuseGrid lets the next effects start from the current shape.
//
// A grid action on a node that is not a NodeGrid, or whose grid cannot be made (a bad grid
// size), changes nothing. A grid installed by an action stays on the node, active and with the
// last shape drawn, until StopGrid switches it off or another grid action replaces it.
#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scene/actions/Action.h"
#include "scene/actions/Grid.h"

namespace engine {

class NodeGrid;

class GridAction : public ActionInterval {
public:
    // A zero duration becomes FLT_EPSILON.
    bool initWithDuration(float duration, const Size& gridSize);

    const Size& getGridSize() const { return _gridSize; }

    // Null here: only the effects can be copied.
    GridAction* clone() const override;
    // The clone played backwards in time (ReverseTime).
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;

    // A new grid for this action's size over the node's grid rectangle; null here.
    virtual GridBase* getGrid();

protected:
    GridAction() = default;

    Size _gridSize;
    NodeGrid* _gridNodeTarget = nullptr;
};

class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    // The node's Grid3D (null when it has none or a grid of another kind) and its vertices.
    Grid3D* getGrid3D() const;
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getBaseVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);
    Rect getGridRect() const;

protected:
    Grid3DAction() = default;
};

class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    // The node's TiledGrid3D (null when it has none or a grid of another kind) and its tiles.
    TiledGrid3D* getTiledGrid() const;
    Quad3 getTile(const Vec2& position) const;
    Quad3 getBaseTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

protected:
    TiledGrid3DAction() = default;
};

// Switches the node's grid off.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();

    StopGrid() = default;

    void startWithTarget(Node* target) override;
    StopGrid* clone() const override;
    StopGrid* reverse() const override;

protected:
    NodeGrid* _gridNodeTarget = nullptr;
};

// Lets the next `times` grid actions on the node start from the shape the grid has then.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);

    ReuseGrid() = default;

    bool initWithTimes(int times);

    void startWithTarget(Node* target) override;
    ReuseGrid* clone() const override;
    ReuseGrid* reverse() const override;

protected:
    NodeGrid* _gridNodeTarget = nullptr;
    int _times = 0;
};

} // namespace engine
