// Spline actions and their point arrays: the cardinal spline blend, the segment lookup with the
// end points repeated, and the reversal of relative paths.
#include "scene/actions/ActionCatmullRom.h"

#include <cmath>
#include <new>

#include "scene/Node.h"

namespace engine {

// ---- [PointArray] -------------------------------------------------------------------------------

PointArray* PointArray::create(ssize_t capacity)
{
    auto* ret = new (std::nothrow) PointArray();
    return autoreleaseOrDelete(ret, ret && ret->initWithCapacity(capacity));
}

PointArray::~PointArray()
{
    setControlPoints(nullptr);
}

bool PointArray::initWithCapacity(ssize_t /*capacity*/)
{
    // The capacity is not reserved: it may come from a script, and points are few.
    if (!_controlPoints)
        _controlPoints = new (std::nothrow) std::vector<Vec2*>();
    return _controlPoints != nullptr;
}

void PointArray::setControlPoints(std::vector<Vec2*>* controlPoints)
{
    if (controlPoints == _controlPoints)
        return;
    if (_controlPoints) {
        for (Vec2* point : *_controlPoints)
            delete point;
        delete _controlPoints;
    }
    _controlPoints = controlPoints;
}

void PointArray::addControlPoint(const Vec2& controlPoint)
{
    if (!_controlPoints)
        return;
    if (auto* point = new (std::nothrow) Vec2(controlPoint))
        _controlPoints->push_back(point);
}

void PointArray::insertControlPoint(const Vec2& controlPoint, ssize_t index)
{
    if (!_controlPoints || index < 0)
        return;
    auto* point = new (std::nothrow) Vec2(controlPoint);
    if (!point)
        return;
    if (index >= count())
        _controlPoints->push_back(point);
    else
        _controlPoints->insert(_controlPoints->begin() + index, point);
}

void PointArray::replaceControlPoint(const Vec2& controlPoint, ssize_t index)
{
    if (index < 0 || index >= count())
        return;
    *(*_controlPoints)[static_cast<size_t>(index)] = controlPoint;
}

void PointArray::removeControlPointAtIndex(ssize_t index)
{
    if (index < 0 || index >= count())
        return;
    auto it = _controlPoints->begin() + index;
    delete *it;
    _controlPoints->erase(it);
}

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const
{
    const ssize_t n = count();
    if (n == 0)
        return Vec2::ZERO;
    if (index < 0)
        index = 0;
    if (index > n - 1)
        index = n - 1;
    return *(*_controlPoints)[static_cast<size_t>(index)];
}

ssize_t PointArray::count() const
{
    return _controlPoints ? static_cast<ssize_t>(_controlPoints->size()) : 0;
}

PointArray* PointArray::reverse() const
{
    PointArray* ret = PointArray::create(count());
    if (!ret)
        return nullptr;
    for (ssize_t i = count() - 1; i >= 0; --i)
        ret->addControlPoint(*(*_controlPoints)[static_cast<size_t>(i)]);
    return ret;
}

PointArray* PointArray::clone() const
{
    PointArray* ret = PointArray::create(count());
    if (!ret)
        return nullptr;
    for (ssize_t i = 0; i < count(); ++i)
        ret->addControlPoint(*(*_controlPoints)[static_cast<size_t>(i)]);
    return ret;
}

// ---- [The spline] -------------------------------------------------------------------------------

Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1.0f - tension) / 2.0f;

    const float b1 = s * ((2.0f * t2 - t3) - t);
    const float b2 = s * (t2 - t3) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    const float b3 = s * (t3 - 2.0f * t2 + t) + (3.0f * t2 - 2.0f * t3);
    const float b4 = s * (t3 - t2);

    const float x = p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4;
    const float y = p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4;
    return Vec2(x, y);
}

// ---- [CardinalSplineTo] -------------------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension)
{
    auto* ret = new (std::nothrow) CardinalSplineTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, points, tension));
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension)
{
    // One point would make every segment infinitely short and none has nothing to follow.
    if (!points || points->count() < 2)
        return false;
    ActionInterval::initWithDuration(duration);
    _points = points;
    _tension = tension;
    return true;
}

CardinalSplineTo* CardinalSplineTo::clone() const
{
    return _points ? CardinalSplineTo::create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineTo* CardinalSplineTo::reverse() const
{
    return _points ? CardinalSplineTo::create(_duration, _points->reverse(), _tension) : nullptr;
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The array may have been changed since the action was made: with fewer than two points
    // the action leaves the node alone.
    const ssize_t n = _points ? _points->count() : 0;
    _deltaT = n >= 2 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    if (target)
        _previousPosition = target->getPosition();
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float time)
{
    if (!_target || !_points || _points->count() < 2 || !(_deltaT > 0.0f) || std::isnan(time))
        return;

    const ssize_t n = _points->count();
    ssize_t p;
    float lt;
    if (time == 1.0f) {
        p = n - 1;
        lt = 1.0f;
    } else {
        // An overshooting ease may ask for a point far outside the path; past the ends every
        // segment reads the end points, so the segment number is bounded before it becomes an
        // integer.
        const float segment = std::fmax(-1.0f, std::fmin(time / _deltaT, static_cast<float>(n)));
        p = static_cast<ssize_t>(segment);
        lt = (time - _deltaT * static_cast<float>(p)) / _deltaT;
    }

    const Vec2 pp0 = _points->getControlPointAtIndex(p - 1);
    const Vec2 pp1 = _points->getControlPointAtIndex(p + 0);
    const Vec2 pp2 = _points->getControlPointAtIndex(p + 1);
    const Vec2 pp3 = _points->getControlPointAtIndex(p + 2);
    Vec2 newPos = cardinalSplineAt(pp0, pp1, pp2, pp3, _tension, lt);

    // Whatever moved the node since the last update joins the offset, and the whole offset is
    // applied on every update, so a node moved once stays moved for the rest of the path.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0.0f || diff.y != 0.0f)
        _accumulatedDiff += diff;
    newPos += _accumulatedDiff;

    updatePosition(newPos);
}

void CardinalSplineTo::updatePosition(const Vec2& newPos)
{
    if (!_target)
        return;
    _target->setPosition(newPos);
    _previousPosition = newPos;
}

// ---- [CardinalSplineBy] -------------------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension)
{
    auto* ret = new (std::nothrow) CardinalSplineBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, points, tension));
}

void CardinalSplineBy::startWithTarget(Node* target)
{
    CardinalSplineTo::startWithTarget(target);
    if (target)
        _startPosition = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& newPos)
{
    if (!_target)
        return;
    const Vec2 p = newPos + _startPosition;
    _target->setPosition(p);
    _previousPosition = p;
}

CardinalSplineBy* CardinalSplineBy::clone() const
{
    return _points ? CardinalSplineBy::create(_duration, _points->clone(), _tension) : nullptr;
}

PointArray* CardinalSplineBy::reversedRelativePoints() const
{
    const ssize_t n = _points ? _points->count() : 0;
    if (n < 2)
        return nullptr;

    // Absolute offsets into the steps between neighbours.
    PointArray* copy = _points->clone();
    if (!copy)
        return nullptr;
    Vec2 previous = copy->getControlPointAtIndex(0);
    for (ssize_t i = 1; i < n; ++i) {
        const Vec2 current = copy->getControlPointAtIndex(i);
        copy->replaceControlPoint(current - previous, i);
        previous = current;
    }

    // Walk the steps backwards: the former first offset, negated, leads, and each point is the
    // running sum of the negated steps.
    PointArray* reversed = copy->reverse();
    if (!reversed)
        return nullptr;
    const Vec2 first = -reversed->getControlPointAtIndex(reversed->count() - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    reversed->insertControlPoint(first, 0);
    for (ssize_t i = 1; i < n; ++i) {
        const Vec2 absolute = -reversed->getControlPointAtIndex(i) + reversed->getControlPointAtIndex(i - 1);
        reversed->replaceControlPoint(absolute, i);
    }
    return reversed;
}

CardinalSplineBy* CardinalSplineBy::reverse() const
{
    PointArray* points = reversedRelativePoints();
    return points ? CardinalSplineBy::create(_duration, points, _tension) : nullptr;
}

// ---- [CatmullRomTo, CatmullRomBy] ---------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float dt, PointArray* points)
{
    auto* ret = new (std::nothrow) CatmullRomTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(dt, points));
}

bool CatmullRomTo::initWithDuration(float dt, PointArray* points)
{
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}

CatmullRomTo* CatmullRomTo::clone() const
{
    return _points ? CatmullRomTo::create(_duration, _points->clone()) : nullptr;
}

CatmullRomTo* CatmullRomTo::reverse() const
{
    return _points ? CatmullRomTo::create(_duration, _points->reverse()) : nullptr;
}

CatmullRomBy* CatmullRomBy::create(float dt, PointArray* points)
{
    auto* ret = new (std::nothrow) CatmullRomBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(dt, points));
}

bool CatmullRomBy::initWithDuration(float dt, PointArray* points)
{
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::clone() const
{
    return _points ? CatmullRomBy::create(_duration, _points->clone()) : nullptr;
}

CatmullRomBy* CatmullRomBy::reverse() const
{
    PointArray* points = reversedRelativePoints();
    return points ? CatmullRomBy::create(_duration, points) : nullptr;
}

} // namespace engine
