// The continuous 3D grid effects.
#include "scene/actions/ActionGrid3D.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

constexpr float kGrid3DPi = 3.1415927f;
constexpr float kGrid3DHalfPi = 1.5707964f;

// Calls `change(i, j, vertex)` with every base vertex of the grid, i over the columns (outer)
// and j over the rows, both ends included, and writes back what it leaves in `vertex`.
template <typename F> void grid3DForEachVertex(Grid3D* grid, const Size& gridSize, F&& change)
{
    // The bound is the size plus one because n cells have n + 1 vertices: a width of 15 gives i
    // from 0 to 15.
    for (int i = 0; static_cast<float>(i) < gridSize.width + 1.0f; ++i) {
        for (int j = 0; static_cast<float>(j) < gridSize.height + 1.0f; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            // Starting from the base vertex, not the current one, makes each update independent of
            // the one before, so displacements do not add up from frame to frame.
            Vec3 v = grid->getBaseVertex(at);
            change(i, j, v);
            grid->setVertex(at, v);
        }
    }
}

} // namespace

// ---- [Waves3D] ----------------------------------------------------------------------------------

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* action = new (std::nothrow) Waves3D();
    return autoreleaseOrDelete(action,
                               action && action->initWithDuration(duration, gridSize, waves, amplitude));
}

bool Waves3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    // The base comes first: if it refuses the duration, the wave fields are left untouched.
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _waves = waves;
    _amplitude = amplitude;
    // The rate scales the amplitude in update(); 1 means full height.
    _amplitudeRate = 1.0f;
    return true;
}

Waves3D* Waves3D::clone() const
{
    // Built from the creation parameters, so the copy starts with an amplitude rate of 1 whatever
    // this action's rate is now.
    return Waves3D::create(_duration, _gridSize, _waves, _amplitude);
}

void Waves3D::update(float time)
{
    // Null when the target is not a NodeGrid or holds no Grid3D; the update then does nothing.
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    // The phase makes _waves full turns while time goes from 0 to 1. With 5 waves, time 0.2 gives
    // 2 * (0.2 * pi * 5) = 2 pi, one complete wave.
    const float phase = 2.0f * (time * kGrid3DPi * static_cast<float>(_waves));
    const float scale = _amplitude * _amplitudeRate;
    // The sum x + y makes the crests run diagonally, one wave for about every 628 units of it. An
    // amplitude of 40 at a rate of 0.5 moves z by at most 20. The shape is already wavy at time 0,
    // since the position alone gives a nonzero sine.
    grid3DForEachVertex(grid, _gridSize,
                        [&](int, int, Vec3& v) { v.z += std::sin(phase + (v.x + v.y) * 0.01f) * scale; });
}

// ---- [FlipX3D] ----------------------------------------------------------------------------------

FlipX3D* FlipX3D::create(float duration)
{
    auto* action = new (std::nothrow) FlipX3D();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration));
}

bool FlipX3D::initWithDuration(float duration)
{
    // The size is fixed at one cell because update() moves exactly the four corners of the grid.
    return GridAction::initWithDuration(duration, Size(1.0f, 1.0f));
}

bool FlipX3D::initWithSize(const Size& gridSize, float duration)
{
    // Refuses anything but a single cell, which update() relies on. The comparison is exact, so
    // 1.5 fails too.
    if (gridSize.width != 1.0f || gridSize.height != 1.0f)
        return false;
    return GridAction::initWithDuration(duration, gridSize);
}

FlipX3D* FlipX3D::clone() const
{
    return FlipX3D::create(_duration);
}

void FlipX3D::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    // The angle goes from 0 to pi. Its sine, the depth, rises to 1 halfway and falls back, while
    // the cosine of half the angle falls from 1 to 0 and moves the edges across.
    const float angle = kGrid3DPi * time;
    const float mz = std::sin(angle);
    const float mx = std::cos(angle / 2.0f);

    const Vec3 p = grid->getBaseVertex(Vec2(1.0f, 1.0f));
    const Vec3 q = grid->getBaseVertex(Vec2(0.0f, 0.0f));
    Vec2 a, b, c, d;
    float x = 0.0f;
    // Finds out which grid column has the larger x, since the base vertices may run either way.
    // After this a and b are the corners of the edge with the smaller x, c and d those of the
    // opposite edge, and x is the larger coordinate.
    if (p.x > q.x) {
        a = Vec2(0, 0);
        b = Vec2(0, 1);
        c = Vec2(1, 0);
        d = Vec2(1, 1);
        x = p.x;
    } else {
        a = Vec2(1, 0);
        b = Vec2(1, 1);
        c = Vec2(0, 0);
        d = Vec2(0, 1);
        x = q.x;
    }
    // For x = 400 at time 0.5, mx is about 0.707, so dx is about 117, and dz is floor(400 * 1 *
    // 0.25) = 100. As mx reaches 0 at the end, dx becomes the full 400.
    const float dx = x - x * mx;
    const float dz = std::fabs(std::floor(x * mz * 0.25f));

    // The edge with the smaller x travels towards the larger one and comes forward in z.
    for (const Vec2* corner : {&a, &b}) {
        Vec3 v = grid->getBaseVertex(*corner);
        v.x = dx;
        v.z += dz;
        grid->setVertex(*corner, v);
    }
    // The opposite edge moves the other way by the same amounts. With x = 400 the edges meet at
    // 200 when mx is 0.5, at time 2/3, and then pass each other, which turns the picture over.
    for (const Vec2* corner : {&c, &d}) {
        Vec3 v = grid->getBaseVertex(*corner);
        v.x -= dx;
        v.z -= dz;
        grid->setVertex(*corner, v);
    }
}

// ---- [FlipY3D] ----------------------------------------------------------------------------------

FlipY3D* FlipY3D::create(float duration)
{
    auto* action = new (std::nothrow) FlipY3D();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration));
}

FlipY3D* FlipY3D::clone() const
{
    // The duration is the only parameter, as the grid is a single cell here as well.
    return FlipY3D::create(_duration);
}

void FlipY3D::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    // The same timing as in FlipX3D::update, with the cosine applied to the height instead of the
    // width.
    const float angle = kGrid3DPi * time;
    const float mz = std::sin(angle);
    const float my = std::cos(angle / 2.0f);

    const Vec3 p = grid->getBaseVertex(Vec2(1.0f, 1.0f));
    const Vec3 q = grid->getBaseVertex(Vec2(0.0f, 0.0f));
    Vec2 a, b, c, d;
    float y = 0.0f;
    // Sorts the corners by height: a and c get the smaller y, b and d the larger one, and y is
    // that larger value. The pairs differ from FlipX3D, where a goes with b, so the loop below has
    // to pick by index.
    if (p.y > q.y) {
        a = Vec2(0, 0);
        b = Vec2(0, 1);
        c = Vec2(1, 0);
        d = Vec2(1, 1);
        y = p.y;
    } else {
        a = Vec2(0, 1);
        b = Vec2(0, 0);
        c = Vec2(1, 1);
        d = Vec2(1, 0);
        y = q.y;
    }
    // For y = 300 at time 0.5, dy is 300 - 212 = about 88 and dz is floor(300 * 0.25) = 75.
    const float dy = y - y * my;
    const float dz = std::fabs(std::floor(y * mz * 0.25f));

    // In the order a, b, c, d: a and c take the new height, b and d are pulled down by it.
    const Vec2* corners[4] = {&a, &b, &c, &d};
    // Each corner is read from the base grid and written once, so the order of the four does not
    // affect the result.
    for (int k = 0; k < 4; ++k) {
        Vec3 v = grid->getBaseVertex(*corners[k]);
        if (k == 0 || k == 2) {
            v.y = dy;
            v.z += dz;
        } else {
            v.y -= dy;
            v.z -= dz;
        }
        grid->setVertex(*corners[k], v);
    }
}

// ---- [Lens3D] -----------------------------------------------------------------------------------

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius)
{
    auto* action = new (std::nothrow) Lens3D();
    return autoreleaseOrDelete(action,
                               action && action->initWithDuration(duration, gridSize, position, radius));
}

bool Lens3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _position = position;
    _radius = radius;
    // The strength is both the exponent of the curve in update() and a factor on the resulting
    // height.
    _lensEffect = 0.7f;
    _concave = false;
    // Makes the first update draw the lens; later ones do nothing until the position changes.
    _dirty = true;
    return true;
}

void Lens3D::setPosition(const Vec2& position)
{
    // Setting the same position again costs nothing, because the grid is recalculated only for a
    // real change.
    if (!position.equals(_position)) {
        _position = position;
        _dirty = true;
    }
}

Lens3D* Lens3D::clone() const
{
    // The copy gets a strength of 0.7, a convex lens and a set _dirty from initWithDuration.
    return Lens3D::create(_duration, _gridSize, _position, _radius);
}

void Lens3D::update(float /*time*/)
{
    // The lens does not depend on time, and the grid keeps the vertices written earlier, so an
    // unchanged lens needs no work.
    if (!_dirty)
        return;
    // Returning here leaves _dirty set, so the lens is still drawn by the first update that finds
    // a grid.
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    grid3DForEachVertex(grid, _gridSize, [this](int, int, Vec3& v) {
        Vec2 vect = _position - Vec2(v.x, v.y);
        const float r = vect.length();
        // Vertices on or outside the circle are written back at their base position. The strict
        // comparison also keeps a radius of 0 from reaching the division.
        if (r < _radius) {
            float pre = (_radius - r) / _radius;
            if (pre == 0.0f)
                pre = 0.001f;
            // Together the two lines compute pre to the power _lensEffect, times the radius. For a
            // radius of 100 and r = 50, pre is 0.5, 0.5 to the power 0.7 is about 0.616, and newR
            // is about 61.6.
            const float l = std::log(pre) * _lensEffect;
            const float newR = std::exp(l) * _radius;
            // A vertex exactly at the centre gives a zero vector, which has no direction to
            // normalize; it keeps its base height.
            if (r > 0.0f) {
                vect.normalize();
                const Vec2 newVect = vect * newR;
                // The normalized vector times newR has the length newR, so the example above is
                // raised by 61.6 * 0.7, about 43. A concave lens lowers it by as much. Only z
                // changes; x and y stay as they were.
                v.z += (_concave ? -1.0f : 1.0f) * newVect.length() * _lensEffect;
            }
        }
    });
    // Cleared only after the vertices have been written.
    _dirty = false;
}

// ---- [Ripple3D] ---------------------------------------------------------------------------------

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude)
{
    auto* action = new (std::nothrow) Ripple3D();
    return autoreleaseOrDelete(
        action, action && action->initWithDuration(duration, gridSize, position, radius, waves, amplitude));
}

bool Ripple3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                                unsigned int waves, float amplitude)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _position = position;
    _radius = radius;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Ripple3D* Ripple3D::clone() const
{
    // Carries the centre and radius along with the wave settings, while the amplitude rate starts
    // again at 1.
    return Ripple3D::create(_duration, _gridSize, _position, _radius, _waves, _amplitude);
}

void Ripple3D::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    // As in Waves3D, _waves full turns over the run.
    const float phase = 2.0f * (time * kGrid3DPi * static_cast<float>(_waves));
    grid3DForEachVertex(grid, _gridSize, [&](int, int, Vec3& v) {
        const float r = (_position - Vec2(v.x, v.y)).length();
        // Only the inside of the circle moves, and a radius of 0 never reaches the division below.
        if (r < _radius) {
            const float fromEdge = _radius - r;
            // Squaring makes the ripple fade out smoothly towards the rim. With a radius of 200, a
            // vertex 100 from the centre gets a rate of 0.25, so an amplitude of 40 moves it by at
            // most 10.
            const float rate = std::pow(fromEdge / _radius, 2.0f);
            // Since the sine takes the distance from the rim, the rings travel outwards as the
            // phase grows. Crests lie about 63 units apart.
            v.z += std::sin(phase + fromEdge * 0.1f) * _amplitude * _amplitudeRate * rate;
        }
    });
}

// ---- [Shaky3D] ----------------------------------------------------------------------------------

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    auto* action = new (std::nothrow) Shaky3D();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize, range, shakeZ));
}

bool Shaky3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _randrange = range;
    _shakeZ = shakeZ;
    return true;
}

Shaky3D* Shaky3D::clone() const
{
    return Shaky3D::create(_duration, _gridSize, _randrange, _shakeZ);
}

void Shaky3D::update(float /*time*/)
{
    Grid3D* grid = getGrid3D();
    // rand() % 0 is undefined, and a huge range would overflow twice its value.
    if (!grid || _randrange < 1 || _randrange > RAND_MAX / 2)
        return;
    // A range of 3 gives a span of 6: rand() % 6 is 0 to 5, and taking off 3 leaves -3 to 2. The
    // upper end is thus one less than the range.
    const int span = _randrange * 2;
    // New random offsets are drawn on every call, whatever the time, and always from the base
    // vertices, so the mesh trembles around its shape without drifting away. The offsets of the
    // last update remain on the grid.
    grid3DForEachVertex(grid, _gridSize, [&](int, int, Vec3& v) {
        v.x += static_cast<float>(std::rand() % span - _randrange);
        v.y += static_cast<float>(std::rand() % span - _randrange);
        // Without _shakeZ no third number is drawn, so the flag also changes which random values
        // the following vertices get.
        if (_shakeZ)
            v.z += static_cast<float>(std::rand() % span - _randrange);
    });
}

// ---- [Liquid] -----------------------------------------------------------------------------------

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* action = new (std::nothrow) Liquid();
    return autoreleaseOrDelete(action,
                               action && action->initWithDuration(duration, gridSize, waves, amplitude));
}

bool Liquid::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Liquid* Liquid::clone() const
{
    return Liquid::create(_duration, _gridSize, _waves, _amplitude);
}

void Liquid::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    const float phase = 2.0f * (time * kGrid3DPi * static_cast<float>(_waves));
    const float scale = _amplitude * _amplitudeRate;
    // Runs over the inner vertices only, unlike grid3DForEachVertex, so the outer edge of the
    // picture stays in place. A 4 by 3 grid has i from 1 to 3 and j from 1 to 2, six moving
    // vertices; a grid one cell wide or high has none.
    for (int i = 1; static_cast<float>(i) < _gridSize.width; ++i) {
        for (int j = 1; static_cast<float>(j) < _gridSize.height; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            Vec3 v = grid->getBaseVertex(at);
            // Each coordinate is shifted by a wave along its own axis, so the cells stretch and
            // shrink instead of bending. Neither line reads what the other one changes.
            v.x += std::sin(v.x * 0.01f + phase) * scale;
            v.y += std::sin(phase + v.y * 0.01f) * scale;
            grid->setVertex(at, v);
        }
    }
}

// ---- [Waves] ------------------------------------------------------------------------------------

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                     bool horizontal, bool vertical)
{
    auto* action = new (std::nothrow) Waves();
    return autoreleaseOrDelete(action, action && action->initWithDuration(duration, gridSize, waves,
                                                                          amplitude, horizontal, vertical));
}

bool Waves::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                             bool horizontal, bool vertical)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    _horizontal = horizontal;
    _vertical = vertical;
    return true;
}

Waves* Waves::clone() const
{
    // Both direction flags are copied; the amplitude rate starts again at 1.
    return Waves::create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
}

void Waves::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    const float phase = 2.0f * (time * kGrid3DPi * static_cast<float>(_waves));
    const float scale = _amplitude * _amplitudeRate;
    // _vertical shifts x by a wave running along y, and _horizontal shifts y by a wave running
    // along x. With both set the order matters, as the second sine reads the x the first has just
    // moved. With neither set the grid is written back in its base shape.
    grid3DForEachVertex(grid, _gridSize, [&](int, int, Vec3& v) {
        if (_vertical)
            v.x += std::sin(v.y * 0.01f + phase) * scale;
        if (_horizontal)
            v.y += std::sin(v.x * 0.01f + phase) * scale;
    });
}

// ---- [Twirl] ------------------------------------------------------------------------------------

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                     float amplitude)
{
    auto* action = new (std::nothrow) Twirl();
    return autoreleaseOrDelete(
        action, action && action->initWithDuration(duration, gridSize, position, twirls, amplitude));
}

bool Twirl::initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                             float amplitude)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _position = position;
    _twirls = twirls;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Twirl* Twirl::clone() const
{
    return Twirl::create(_duration, _gridSize, _position, _twirls, _amplitude);
}

void Twirl::update(float time)
{
    Grid3D* grid = getGrid3D();
    if (!grid)
        return;
    const Vec2 c = _position;
    // A tenth of the amplitude is the largest angle, in radians, for each cell of distance from
    // the middle of the grid.
    const float amp = 0.1f * _amplitude * _amplitudeRate;
    // cos(pi/2 + u) equals -sin(u), so the twist starts from nothing, swings both ways and returns
    // to about 0 at time 1. With one twirl it is -1 at time 0.25, 0 at 0.5 and 1 at 0.75.
    const float turn = std::cos(kGrid3DHalfPi + time * kGrid3DPi * static_cast<float>(_twirls) * 2.0f);
    grid3DForEachVertex(grid, _gridSize, [&](int i, int j, Vec3& v) {
        // The distance is counted in cells from the middle of the grid, not in units from
        // _position, which serves only as the point to turn around.
        const Vec2 avg(static_cast<float>(i) - (_gridSize.width / 2.0f),
                       static_cast<float>(j) - (_gridSize.height / 2.0f));
        const float r = avg.length();
        // The angle grows with the distance, which bends the picture into a spiral. On a 6 by 8
        // grid the corner (0, 0) has r = 5; with an amplitude of 1 and turn at -1 its angle is
        // -0.5.
        const float a = r * turn * amp;
        // A plain rotation around c, so a vertex keeps its distance from that point. Both results
        // are computed before v is changed, because each needs the old x and y.
        const float dx = std::sin(a) * (v.y - c.y) + std::cos(a) * (v.x - c.x);
        const float dy = std::cos(a) * (v.y - c.y) - std::sin(a) * (v.x - c.x);
        v.x = c.x + dx;
        v.y = c.y + dy;
    });
}

} // namespace engine
