// Spline actions: a node follows a cardinal spline through the control points of a PointArray.
// CardinalSplineTo takes the points as absolute positions, CardinalSplineBy as offsets from the
// node's start position; the CatmullRom actions are the same with tension 0.5. Like the other
// positional actions they tolerate other movers: whatever moved the node meanwhile is kept as
// an accumulated offset. A spline needs at least two points.
#pragma once

#include <sys/types.h>

#include <vector>

#include "foundation/base/Clonable.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Vec2.h"
#include "scene/actions/Action.h"

namespace engine {

// The control points of a spline. Indices out of range are tolerated: reads clamp to the
// first and last point, writes and removals out of range do nothing.
class PointArray : public Ref, public Clonable {
public:
    // An empty array; the capacity is only a hint.
    static PointArray* create(ssize_t capacity);

    PointArray() = default;
    ~PointArray() override;

    bool initWithCapacity(ssize_t capacity);

    void addControlPoint(const Vec2& controlPoint);
    // Inserts before `index`; an index past the end appends.
    void insertControlPoint(const Vec2& controlPoint, ssize_t index);
    void replaceControlPoint(const Vec2& controlPoint, ssize_t index);
    void removeControlPointAtIndex(ssize_t index);
    // Clamped to [0, count - 1]; (0, 0) for an empty array.
    Vec2 getControlPointAtIndex(ssize_t index) const;
    ssize_t count() const;

    // New autoreleased arrays with copies of the points, reversed or in order.
    PointArray* reverse() const;
    PointArray* clone() const override;
    // Frees the current points and takes ownership of `controlPoints` and the points in it.
    void setControlPoints(std::vector<Vec2*>* controlPoints);
    const std::vector<Vec2*>* getControlPoints() const { return _controlPoints; }

private:
    std::vector<Vec2*>* _controlPoints = nullptr;
};

// The point of the segment from p1 to p2 at t in [0, 1], p0 and p3 being the neighbours.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    // Null when `points` is null or holds fewer than two points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    CardinalSplineTo() = default;

    bool initWithDuration(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }

    // Moves the target to `newPos`.
    virtual void updatePosition(const Vec2& newPos);

    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    RefPtr<PointArray> _points;
    float _deltaT = 0.0f;
    float _tension = 0.0f;
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    CardinalSplineBy() = default;

    void updatePosition(const Vec2& newPos) override;

    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    // The points of the path back from the end to the start, as offsets from the end; null
    // when there are fewer than two points.
    PointArray* reversedRelativePoints() const;

    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float dt, PointArray* points);

    CatmullRomTo() = default;

    bool initWithDuration(float dt, PointArray* points);

    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float dt, PointArray* points);

    CatmullRomBy() = default;

    bool initWithDuration(float dt, PointArray* points);

    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;
};

} // namespace engine
