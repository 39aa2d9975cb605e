// PageTurn3D: curls the captured picture like a page turned from its bottom-right corner towards
// the left, by wrapping each vertex of a Grid3D around a cone whose apex slides down and whose
// half-angle shrinks and grows back over the run. The grid it installs is drawn with depth
// testing, so that the curled page hides itself correctly.
#pragma once

#include "scene/actions/ActionGrid.h"

namespace engine {

class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);

    GridBase* getGrid() override;
    PageTurn3D* clone() const override;
    void update(float time) override;

protected:
    PageTurn3D() = default;
};

} // namespace engine
