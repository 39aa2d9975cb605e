// PageTurn3D: the cone the page is wrapped around, recomputed from the flat page every frame.
#include "scene/actions/ActionPageTurn3D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/NodeGrid.h"

namespace engine {

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize)
{
    auto* action = new (std::nothrow) PageTurn3D();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize));
}

GridBase* PageTurn3D::getGrid()
{
    // With no grid node target the rectangle falls back to Rect::ZERO.
    Grid3D* grid = Grid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
    if (grid)
        grid->setNeedDepthTestForBlit(true);
    return grid;
}

PageTurn3D* PageTurn3D::clone() const
{
    return PageTurn3D::create(_duration, _gridSize);
}

void PageTurn3D::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;

    // The apex starts to slide down a quarter into the run.
    const float tt = std::max(0.0f, time - 0.25f);
    const float deltaAy = tt * tt * -500.0f;
    // Stays at -100 until time 0.25, then drops with the square of what follows: at time 1 tt is
    // 0.75, giving -100 - 281.25 = -381.25.
    const float ay = -100.0f + deltaAy;

    const float deltaTheta = std::sqrt(time);
    // Narrows from a right angle at time 0 to pi/4 at time 0.25, where the root is 0.5, then
    // widens to a right angle again at time 1. Over that range sinTheta stays above 0.7, so
    // dividing by it below is harmless.
    const float theta = 1.5707964f * (deltaTheta > 0.5f ? deltaTheta : 1.0f - deltaTheta);
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);
    // Runs from 2 pi down to pi, so cosRotate goes from 1 to -1 and the page ends mirrored across
    // its left edge.
    const auto rotateByYAxis = static_cast<float>((2.0 - static_cast<double>(time)) * M_PI);
    const float sinRotate = std::sin(rotateByYAxis);
    const float cosRotate = std::cos(rotateByYAxis);

    // Vertices outnumber cells by one in each direction: a width of 4 visits i from 0 to 4.
    for (int i = 0; static_cast<float>(i) < _gridSize.width + 1.0f; ++i) {
        for (int j = 0; static_cast<float>(j) < _gridSize.height + 1.0f; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            Vec3 p = grid->getBaseVertex(at);
            const float originX = grid->getGridRect().origin.x;
            p.x -= originX;

            // Distance from the apex at (0, ay). At time 0 sinTheta is 1, so r equals R and beta
            // equals alpha, and x0 and p.y come out as the flat vertex's own.
            const float R = std::sqrt((p.x * p.x) + ((p.y - ay) * (p.y - ay)));
            const float r = R * sinTheta;
            const float alpha = std::asin(p.x / R);
            const float beta = alpha / sinTheta;
            const float cosBeta = std::cos(beta);

            // Points that would wrap more than half way round the cone collapse onto its axis.
            const float x0 = static_cast<double>(beta) <= M_PI ? r * std::sin(beta) : 0.0f;
            p.y = (R + ay) - (r * (1.0f - cosBeta) * sinTheta);
            const float z0 = r * (1.0f - cosBeta) * cosTheta;

            const float x1 = z0 * sinRotate + x0 * cosRotate;
            const float z1 = z0 * cosRotate - x1 * sinRotate;
            p.z = std::max(z1 / 7.0f, 0.5f);
            p.x = x1 + grid->getGridRect().origin.x;
            grid->setVertex(at, p);
        }
    }
}

} // namespace engine
