// The interval actions that transform a node: move, rotate, scale, skew, jump and the Bezier path.
// Each captures its start values when started and writes through the node's setters on every
// update.
//
// Sections: [MoveBy, MoveTo] [RotateTo, RotateBy] [ScaleTo, ScaleBy] [SkewTo, SkewBy]
// [JumpBy, JumpTo] [BezierBy, BezierTo]
#include <cmath>
#include <new>

#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/TweenFunction.h"

namespace engine {

// ---- [MoveBy, MoveTo] ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    // A Z delta of 0 leaves the node's depth alone.
    return create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition)
{
    auto* ret = new (std::nothrow) MoveBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    return initWithDuration(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _positionDelta);
}

// Goes back by the same offset from wherever the node is when the reverse starts, not to a
// remembered position.
MoveBy* MoveBy::reverse() const
{
    return MoveBy::create(_duration, -_positionDelta);
}

// Both positions begin equal, so the first update sees no outside movement unless the node was
// moved after the start.
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t)
{
    if (!_target)
        return;
    // Whatever moved the node since this action last wrote it is kept.
    const Vec3 current = _target->getPosition3D();
    // The difference between where the node is and where this action last put it is movement by
    // others, and it is added to the start. If another action pushes the node 5 to the right, the
    // rest of this path shifts by 5, which lets several moves run on one node at once.
    _startPosition += current - _previousPosition;
    const Vec3 newPosition = _startPosition + _positionDelta * t;
    _target->setPosition3D(newPosition);
    // Has to hold exactly what was just written, or the next update would take this action's own
    // step for outside movement.
    _previousPosition = newPosition;
}

// Here the Z of 0 is a destination, not an offset: a node at another depth is moved to depth 0 as
// well. Use the Vec3 overload to keep a depth.
MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    auto* ret = new (std::nothrow) MoveTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    return initWithDuration(duration, Vec3(position.x, position.y, 0.0f));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _endPosition);
}

// Null: the action stores a destination, and the position it leaves from is known only once it
// starts.
MoveTo* MoveTo::reverse() const
{
    return nullptr;
}

// Turns the destination into an offset, and MoveBy::update does the rest. As that update keeps
// movement by others, a node pushed by 5 along the way ends 5 away from _endPosition. The offset
// is recomputed at each start, so the action can run again from another place.
void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target)
        _positionDelta = _endPosition - target->getPosition3D();
}

// ---- [RotateTo, RotateBy] -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    // Equal X and Y angles describe a plain rotation, which update writes with a single setter if
    // the node's own two angles also match.
    return create(duration, dstAngle, dstAngle);
}

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY)
{
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, dstAngleX, dstAngleY));
}

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D)
{
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, dstAngle3D));
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = Vec3(dstAngleX, dstAngleY, 0.0f);
    _is3D = false;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& dstAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = dstAngle3D;
    _is3D = true;
    return true;
}

// The overload has to follow _is3D: passing the vector for a flat rotation would turn the copy
// into a 3D one.
RotateTo* RotateTo::clone() const
{
    return _is3D ? RotateTo::create(_duration, _dstAngle)
                 : RotateTo::create(_duration, _dstAngle.x, _dstAngle.y);
}

RotateTo* RotateTo::reverse() const
{
    return nullptr;
}

// Reduces start to within one turn, keeping its sign, and sets diff to the shorter way to dst.
// From 350 to 10 the raw difference is -340, which becomes 20, so the node turns on to 370 instead
// of going back. A difference of exactly 180 stays as it is. At most one turn is added or removed,
// so from 0 to 720 diff is 360.
void RotateTo::calculateAngles(float& start, float& diff, float dst)
{
    start = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    diff = dst - start;
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
}

// A flat rotation keeps its X and Y angles in the first two components, with Z at 0 in both start
// and destination, so one calculation serves both modes.
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D)
        _startAngle = target->getRotation3D();
    else
        _startAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    calculateAngles(_startAngle.x, _diffAngle.x, _dstAngle.x);
    calculateAngles(_startAngle.y, _diffAngle.y, _dstAngle.y);
    calculateAngles(_startAngle.z, _diffAngle.z, _dstAngle.z);
}

void RotateTo::update(float time)
{
    if (!_target)
        return;
    if (_is3D) {
        _target->setRotation3D(_startAngle + _diffAngle * time);
    } else if (_startAngle.x == _startAngle.y && _diffAngle.x == _diffAngle.y) {
        // One setter is enough when both axes start at the same angle and turn by the same amount.
        _target->setRotation(_startAngle.x + _diffAngle.x * time);
    } else {
        // The X and Y rotations differ: each is animated on its own.
        _target->setRotationSkewX(_startAngle.x + _diffAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _diffAngle.y * time);
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngle));
}

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y));
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngle3D));
}

// One delta for both axes keeps a plain rotation plain.
bool RotateBy::initWithDuration(float duration, float deltaAngle)
{
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = Vec3(deltaAngleZ_X, deltaAngleZ_Y, 0.0f);
    _is3D = false;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? RotateBy::create(_duration, _deltaAngle)
                 : RotateBy::create(_duration, _deltaAngle.x, _deltaAngle.y);
}

// Negates the delta in the same mode, flat or 3D, as this action.
RotateBy* RotateBy::reverse() const
{
    return _is3D ? RotateBy::create(_duration, -_deltaAngle)
                 : RotateBy::create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

// Unlike RotateTo, the start is not reduced and no shorter way is sought: a delta of 720 makes two
// full turns, and a node at 350 ends at 1070.
void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D)
        _startAngle = target->getRotation3D();
    else
        _startAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
}

void RotateBy::update(float time)
{
    if (!_target)
        return;
    if (_is3D) {
        _target->setRotation3D(_startAngle + _deltaAngle * time);
    } else if (_startAngle.x == _startAngle.y && _deltaAngle.x == _deltaAngle.y) {
        _target->setRotation(_startAngle.x + _deltaAngle.x * time);
    } else {
        // The axes are written apart when either their starts or their deltas differ, so a node
        // whose two angles were already unequal keeps that difference.
        _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * time);
    }
}

// ---- [ScaleTo, ScaleBy] -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, s));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

// A single value applies to all three axes, Z included.
bool ScaleTo::initWithDuration(float duration, float s)
{
    return initWithDuration(duration, s, s, s);
}

// Z gets 1. For ScaleTo that is a destination, so a node with another Z scale is brought to 1.
// ScaleBy takes it as a factor, which leaves Z unchanged.
bool ScaleTo::initWithDuration(float duration, float sx, float sy)
{
    return initWithDuration(duration, sx, sy, 1.0f);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScale = Vec3(sx, sy, sz);
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endScale.x, _endScale.y, _endScale.z);
}

// Null, because the scale to return to is unknown until the action starts.
ScaleTo* ScaleTo::reverse() const
{
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startScale = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _deltaScale = _endScale - _startScale;
}

// Computed from the captured start without reading the node again, so a scale set by other code
// during the action is overwritten at the next update.
void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScale.x + _deltaScale.x * time);
    _target->setScaleY(_startScale.y + _deltaScale.y * time);
    _target->setScaleZ(_startScale.z + _deltaScale.z * time);
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, s));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

// For this class _endScale holds factors, not final scales, and starting does not change it, so a
// copy made from a running action is still correct.
ScaleBy* ScaleBy::clone() const
{
    return ScaleBy::create(_duration, _endScale.x, _endScale.y, _endScale.z);
}

// Undoing a multiplication takes the inverse factor: after 2 was scaled by 3 to 6, the reverse
// uses 1/3 and returns to 2.
ScaleBy* ScaleBy::reverse() const
{
    return ScaleBy::create(_duration, 1.0f / _endScale.x, 1.0f / _endScale.y, 1.0f / _endScale.z);
}

// The base start captures _startScale but takes _endScale for a destination, so its delta is
// replaced here. With a start of 2 and a factor of 3 the delta becomes 2 * 3 - 2 = 4 and the node
// ends at 6; the base value would have been 1.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    if (!target)
        return;
    _deltaScale.x = _startScale.x * _endScale.x - _startScale.x;
    _deltaScale.y = _startScale.y * _endScale.y - _startScale.y;
    _deltaScale.z = _startScale.z * _endScale.z - _startScale.z;
}

// ---- [SkewTo, SkewBy] ---------------------------------------------------------------------------

SkewTo* SkewTo::create(float t, float sx, float sy)
{
    auto* ret = new (std::nothrow) SkewTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, sx, sy));
}

bool SkewTo::initWithDuration(float t, float sx, float sy)
{
    ActionInterval::initWithDuration(t);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const
{
    return SkewTo::create(_duration, _endSkewX, _endSkewY);
}

// Null, since only the final skew is stored.
SkewTo* SkewTo::reverse() const
{
    return nullptr;
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;

    // X is reduced modulo 180 and Y modulo 360, then each turns the shorter way.
    _startSkewX = target->getSkewX();
    // The sign is kept: 200 becomes 20 and -200 becomes -20. Update writes from this reduced
    // value, so a node skewed by 200 continues from 20.
    _startSkewX = _startSkewX > 0.0f ? std::fmod(_startSkewX, 180.0f) : std::fmod(_startSkewX, -180.0f);
    _deltaX = _endSkewX - _startSkewX;
    if (_deltaX > 180.0f)
        _deltaX -= 360.0f;
    if (_deltaX < -180.0f)
        _deltaX += 360.0f;

    _startSkewY = target->getSkewY();
    // With a start of 350 and an end of 10 the difference is -340, corrected below to 20.
    _startSkewY = _startSkewY > 0.0f ? std::fmod(_startSkewY, 360.0f) : std::fmod(_startSkewY, -360.0f);
    _deltaY = _endSkewY - _startSkewY;
    if (_deltaY > 180.0f)
        _deltaY -= 360.0f;
    if (_deltaY < -180.0f)
        _deltaY += 360.0f;
}

void SkewTo::update(float time)
{
    if (!_target)
        return;
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

SkewBy* SkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    auto* ret = new (std::nothrow) SkewBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, deltaSkewX, deltaSkewY));
}

// The deltas are stored twice because startWithTarget overwrites the base's end values; _skewX and
// _skewY keep what was asked for, and clone and reverse read those.
bool SkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    SkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const
{
    return SkewBy::create(_duration, _skewX, _skewY);
}

SkewBy* SkewBy::reverse() const
{
    return SkewBy::create(_duration, -_skewX, -_skewY);
}

// The base start is called for the reduced start angles. The shorter-way deltas it works out are
// then replaced with the requested ones, so a delta of 270 is carried out as 270 and not as -90.
// This order matters, as the end values are derived from the start the base has just set.
void SkewBy::startWithTarget(Node* target)
{
    SkewTo::startWithTarget(target);
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// ---- [JumpBy, JumpTo] ---------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new (std::nothrow) JumpBy();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, position, height, jumps);
    ret->autorelease();
    return ret;
}

// A negative number of jumps is refused once the duration is set, leaving the other fields
// untouched. Zero is allowed and gives a straight move.
bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    ActionInterval::initWithDuration(duration);
    if (jumps < 0)
        return false;
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const
{
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

// Only the offset is negated. The height keeps its sign, so the node still jumps the same way up,
// and as each arc is symmetric it retraces the path.
JumpBy* JumpBy::reverse() const
{
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!_target)
        return;
    // The position within the current jump, from 0 up to 1. With 2 jumps, progress 0.25 gives 0.5,
    // the top of the first arc, and progress 1 gives 0, so the last jump ends on the ground.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // A parabola that is 0 at both ends of a jump; the factor 4 makes its peak _height, since 0.5
    // * 0.5 * 4 is 1.
    float y = (1.0f - frac) * (frac * (_height * 4.0f));
    y += _delta.y * t;
    const float x = _delta.x * t;

    const Vec2 current = _target->getPosition();
    // As in MoveBy, movement by others since the last write shifts the whole path.
    _startPosition += current - _previousPosition;
    const Vec2 newPosition = _startPosition + Vec2(x, y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new (std::nothrow) JumpTo();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, position, height, jumps);
    ret->autorelease();
    return ret;
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    ActionInterval::initWithDuration(duration);
    if (jumps < 0)
        return false;
    _endPosition = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpTo* JumpTo::clone() const
{
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

JumpTo* JumpTo::reverse() const
{
    return nullptr;
}

// The base start must run first, since it captures the _startPosition used here. _endPosition
// stays as given, so the action can be cloned or started again with a fresh offset.
void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

// ---- [BezierBy, BezierTo] -----------------------------------------------------------------------

BezierBy* BezierBy::create(float t, const ccBezierConfig& c)
{
    auto* ret = new (std::nothrow) BezierBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, c));
}

bool BezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const
{
    return BezierBy::create(_duration, _config);
}

// The points are offsets from the start, so they are re-based on the old end and the control
// points trade places. With control points (20, 50) and (80, 50) and an end of (100, 0), the
// reverse has (-20, 50), (-80, 50) and (-100, 0), which is the same curve run backwards.
BezierBy* BezierBy::reverse() const
{
    ccBezierConfig r;
    r.endPosition = -_config.endPosition;
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float time)
{
    if (!_target)
        return;
    // The curve begins at 0 because the configured points are offsets; the node's own position is
    // added afterwards.
    const float x = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x,
                                        _config.endPosition.x, time);
    const float y = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y,
                                        _config.endPosition.y, time);

    const Vec2 current = _target->getPosition();
    // Keeps outside movement, which is possible because the curve is computed apart from the start
    // position.
    _startPosition += current - _previousPosition;
    const Vec2 newPosition = _startPosition + Vec2(x, y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

BezierTo* BezierTo::create(float t, const ccBezierConfig& c)
{
    auto* ret = new (std::nothrow) BezierTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, c));
}

// The absolute points go into _toConfig, not _config, which is filled only at the start.
bool BezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _toConfig = c;
    return true;
}

// Copies the absolute points; _config holds offsets that fit only the position this action started
// from.
BezierTo* BezierTo::clone() const
{
    return BezierTo::create(_duration, _toConfig);
}

BezierTo* BezierTo::reverse() const
{
    return nullptr;
}

// Converts the absolute points to offsets from the position the base start has just captured,
// after which BezierBy::update needs no changes. With a start of (10, 0) an end of (110, 0)
// becomes (100, 0). Writing to _config and leaving _toConfig alone lets the action start again
// elsewhere and still reach the same end.
void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

} // namespace engine
