// Physics3DConstraint and its five kinds: creation over the bodies' Bullet bodies and the
// forwarders of each kind's settings.
#include "physics3d/Physics3DConstraint.h"

#include <new>

#include "physics3d/Physics3DObject.h"

namespace engine {

// ---- [Physics3DConstraint] ----------------------------------------------------------------------

Physics3DConstraint::~Physics3DConstraint()
{
    // The Bullet constraint names the bodies' Bullet bodies: it goes before they may.
    _constraint.reset();
    // Letting go of the last reference may destroy a body, which is harmless only once the Bullet
    // constraint that refers to it is gone.
    _bodyA.reset();
    _bodyB.reset();
}

// Holds on to the wrappers so that the Bullet bodies outlive the constraint built over them. A
// null marks the side that a one-body constraint leaves to Bullet's fixed body.
void Physics3DConstraint::setBodies(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB)
{
    _bodyA = bodyA;
    _bodyB = bodyB;
}

// This and the other forwarders need _constraint to be set, which the create functions do before
// they hand the object out.
float Physics3DConstraint::getBreakingImpulse() const
{
    return _constraint->getBreakingImpulseThreshold();
}
// When the impulse applied in a step reaches this threshold, Bullet's solver disables the
// constraint. Bullet starts with an infinite threshold, so nothing breaks until a value is set.
void Physics3DConstraint::setBreakingImpulse(float impulse)
{
    _constraint->setBreakingImpulseThreshold(impulse);
}
// Also turns false when the constraint breaks under load, so polling it after a step shows a
// break.
bool Physics3DConstraint::isEnabled() const
{
    return _constraint->isEnabled();
}
// Enabling a broken constraint puts it back to work with the same threshold, so it can break again
// at once if the load is still there.
void Physics3DConstraint::setEnabled(bool enabled)
{
    _constraint->setEnabled(enabled);
}
int Physics3DConstraint::getOverrideNumSolverIterations() const
{
    return _constraint->getOverrideNumSolverIterations();
}
// A value above zero replaces the world's iteration count for this constraint; Bullet's default of
// -1 keeps the world's. In a world with 10 iterations, 30 here has this constraint solved 30 times
// and the others 10.
void Physics3DConstraint::setOverrideNumSolverIterations(int overrideNumIterations)
{
    _constraint->setOverrideNumSolverIterations(overrideNumIterations);
}

// ---- [Point to point] ---------------------------------------------------------------------------

Physics3DPointToPointConstraint::Physics3DPointToPointConstraint()
{
    // The tag is set in the constructor, so it is right before a Bullet constraint exists.
    _type = Physics3DConstraintType::POINT_TO_POINT;
}

Physics3DPointToPointConstraint* Physics3DPointToPointConstraint::create(Physics3DRigidBody* rbA,
                                                                         const Vec3& pivotPointInA)
{
    auto* constraint = new (std::nothrow) Physics3DPointToPointConstraint();
    // The null test comes first, so a failed allocation skips init and passes false on with the
    // null pointer.
    return autoreleaseOrDelete(constraint, constraint && constraint->init(rbA, pivotPointInA));
}

Physics3DPointToPointConstraint* Physics3DPointToPointConstraint::create(Physics3DRigidBody* rbA,
                                                                         Physics3DRigidBody* rbB,
                                                                         const Vec3& pivotPointInA,
                                                                         const Vec3& pivotPointInB)
{
    auto* constraint = new (std::nothrow) Physics3DPointToPointConstraint();
    return autoreleaseOrDelete(constraint,
                               constraint && constraint->init(rbA, rbB, pivotPointInA, pivotPointInB));
}

// Pins the body to a fixed point of the world. Bullet works that point out from the body's pose at
// this moment, so the body must be in place first: at (0, 5, 0), unrotated, a pivot of (0, 1, 0)
// anchors it at (0, 6, 0).
bool Physics3DPointToPointConstraint::init(Physics3DRigidBody* rbA, const Vec3& pivotPointInA)
{
    _constraint =
        std::make_unique<btPoint2PointConstraint>(*rbA->getRigidBody(), vec3ToBullet(pivotPointInA));
    setBodies(rbA, nullptr);
    return true;
}

// Joins a point of one body to a point of the other, each given in its own body's space. With A at
// the origin and B at (4, 0, 0), pivots (2, 0, 0) and (-2, 0, 0) meet at (2, 0, 0). Pivots that
// start apart are pulled together by the solver. Neither body may be null.
bool Physics3DPointToPointConstraint::init(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                           const Vec3& pivotPointInA, const Vec3& pivotPointInB)
{
    _constraint = std::make_unique<btPoint2PointConstraint>(
        *rbA->getRigidBody(), *rbB->getRigidBody(), vec3ToBullet(pivotPointInA), vec3ToBullet(pivotPointInB));
    setBodies(rbA, rbB);
    return true;
}

// Changes A's side only; pivot B is not worked out again, so the solver moves the body until the
// two meet.
void Physics3DPointToPointConstraint::setPivotPointInA(const Vec3& pivotA)
{
    p2p()->setPivotA(vec3ToBullet(pivotA));
}
// In a one-body constraint the B side is Bullet's fixed body at the world's origin, so this pivot
// is a world position and setting it drags the body along.
void Physics3DPointToPointConstraint::setPivotPointInB(const Vec3& pivotB)
{
    p2p()->setPivotB(vec3ToBullet(pivotB));
}
Vec3 Physics3DPointToPointConstraint::getPivotPointInA() const
{
    return bulletToVec3(p2p()->getPivotInA());
}
Vec3 Physics3DPointToPointConstraint::getPivotPointInB() const
{
    return bulletToVec3(p2p()->getPivotInB());
}

// ---- [Hinge] ------------------------------------------------------------------------------------

Physics3DHingeConstraint::Physics3DHingeConstraint()
{
    _type = Physics3DConstraintType::HINGE;
}

// Hinges the body to the world about the z axis of rbAFrame, which is given in the body's space. A
// Bullet transform has room for rotation and translation only, so the frame should carry no scale.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, const Mat4& rbAFrame,
                                                           bool useReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3DHingeConstraint();
    // There is no init step as in the point-to-point kind: the Bullet object is built here, and
    // the allocation alone decides success.
    if (constraint) {
        constraint->_constraint = std::make_unique<btHingeConstraint>(
            *rbA->getRigidBody(), mat4ToBulletTransform(rbAFrame), useReferenceFrameA);
        constraint->setBodies(rbA, nullptr);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Builds the frame from a pivot and an axis in the body's space. Bullet puts the axis into the
// frame's basis as given, so it must have unit length.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, const Vec3& pivotInA,
                                                           const Vec3& axisInA, bool useReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3DHingeConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btHingeConstraint>(
            *rbA->getRigidBody(), vec3ToBullet(pivotInA), vec3ToBullet(axisInA), useReferenceFrameA);
        constraint->setBodies(rbA, nullptr);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Each pivot and axis is given in its own body's space. useReferenceFrameA flips the sign Bullet
// uses for the hinge angle, so limits chosen for one setting are mirrored under the other.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                           const Vec3& pivotInA, const Vec3& pivotInB,
                                                           const Vec3& axisInA, const Vec3& axisInB,
                                                           bool useReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3DHingeConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btHingeConstraint>(
            *rbA->getRigidBody(), *rbB->getRigidBody(), vec3ToBullet(pivotInA), vec3ToBullet(pivotInB),
            vec3ToBullet(axisInA), vec3ToBullet(axisInB), useReferenceFrameA);
        constraint->setBodies(rbA, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// The z axes of the two frames are the hinge axis as seen from each body, and their relative turn
// about it sets where the angle is zero.
Physics3DHingeConstraint* Physics3DHingeConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                           const Mat4& rbAFrame, const Mat4& rbBFrame,
                                                           bool useReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3DHingeConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btHingeConstraint>(
            *rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBulletTransform(rbAFrame),
            mat4ToBulletTransform(rbBFrame), useReferenceFrameA);
        constraint->setBodies(rbA, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Reads the same Bullet frame as getAFrame; the B pair matches in the same way.
Mat4 Physics3DHingeConstraint::getFrameOffsetA() const
{
    return bulletTransformToMat4(hinge()->getFrameOffsetA());
}
Mat4 Physics3DHingeConstraint::getFrameOffsetB() const
{
    return bulletTransformToMat4(hinge()->getFrameOffsetB());
}
// Both frames are replaced together, so to change one, pass the current value of the other.
void Physics3DHingeConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    hinge()->setFrames(mat4ToBulletTransform(frameA), mat4ToBulletTransform(frameB));
}
// With true, Bullet keeps only the axes aligned and no longer holds the pivots together, so the
// bodies can drift apart.
void Physics3DHingeConstraint::setAngularOnly(bool angularOnly)
{
    hinge()->setAngularOnly(angularOnly);
}
// Sets the switch, the speed in radians per second and the impulse cap in one call, whereas
// enableMotor changes the switch and keeps the other two.
void Physics3DHingeConstraint::enableAngularMotor(bool enableMotor, float targetVelocity,
                                                  float maxMotorImpulse)
{
    hinge()->enableAngularMotor(enableMotor, targetVelocity, maxMotorImpulse);
}
void Physics3DHingeConstraint::enableMotor(bool enableMotor)
{
    hinge()->enableMotor(enableMotor);
}
void Physics3DHingeConstraint::setMaxMotorImpulse(float maxMotorImpulse)
{
    hinge()->setMaxMotorImpulse(maxMotorImpulse);
}
// Takes the wanted rotation of A relative to B, reduces it to an angle about the hinge axis and
// goes on as the overload below does.
void Physics3DHingeConstraint::setMotorTarget(const Quaternion& qAinB, float dt)
{
    hinge()->setMotorTarget(quatToBullet(qAinB), dt);
}
// Bullet turns the target into a speed, the remaining angle divided by dt: from 0.2 to 0.5 radians
// with dt 0.1 gives 3 radians per second. That speed is not updated as the hinge turns, so call
// this again before each step. dt must not be zero, and the motor has to be enabled separately.
void Physics3DHingeConstraint::setMotorTarget(float targetAngle, float dt)
{
    hinge()->setMotorTarget(targetAngle, dt);
}
// Angles are in radians. A low above high leaves the hinge free, and equal values lock it at that
// angle.
void Physics3DHingeConstraint::setLimit(float low, float high, float _softness, float _biasFactor,
                                        float _relaxationFactor)
{
    hinge()->setLimit(low, high, _softness, _biasFactor, _relaxationFactor);
}
void Physics3DHingeConstraint::setAxis(const Vec3& axisInA)
{
    // Bullet's setAxis takes a non-const reference, which a temporary cannot bind to, hence the
    // named copy.
    btVector3 axis = vec3ToBullet(axisInA);
    hinge()->setAxis(axis);
}
float Physics3DHingeConstraint::getLowerLimit() const
{
    return hinge()->getLowerLimit();
}
float Physics3DHingeConstraint::getUpperLimit() const
{
    return hinge()->getUpperLimit();
}
// In radians, taken from the bodies' current poses, with the sign set by useReferenceFrameA at
// creation.
float Physics3DHingeConstraint::getHingeAngle() const
{
    return hinge()->getHingeAngle();
}
// Gives the angle the hinge would have with the bodies at transA and transB, without moving them.
float Physics3DHingeConstraint::getHingeAngle(const Mat4& transA, const Mat4& transB)
{
    return hinge()->getHingeAngle(mat4ToBulletTransform(transA), mat4ToBulletTransform(transB));
}
Mat4 Physics3DHingeConstraint::getAFrame() const
{
    return bulletTransformToMat4(hinge()->getAFrame());
}
Mat4 Physics3DHingeConstraint::getBFrame() const
{
    return bulletTransformToMat4(hinge()->getBFrame());
}
bool Physics3DHingeConstraint::getAngularOnly() const
{
    return hinge()->getAngularOnly();
}
bool Physics3DHingeConstraint::getEnableAngularMotor() const
{
    return hinge()->getEnableAngularMotor();
}
float Physics3DHingeConstraint::getMotorTargetVelosity() const
{
    return hinge()->getMotorTargetVelocity();
}
float Physics3DHingeConstraint::getMaxMotorImpulse() const
{
    return hinge()->getMaxMotorImpulse();
}
bool Physics3DHingeConstraint::getUseFrameOffset() const
{
    return hinge()->getUseFrameOffset();
}
// Switches Bullet to the solving mode that shares the offset between the two frames according to
// the bodies' masses.
void Physics3DHingeConstraint::setUseFrameOffset(bool frameOffsetOnOff)
{
    hinge()->setUseFrameOffset(frameOffsetOnOff);
}

// ---- [Slider] -----------------------------------------------------------------------------------

Physics3DSliderConstraint::Physics3DSliderConstraint()
{
    _type = Physics3DConstraintType::SLIDER;
}

// The bodies slide along, and turn about, the x axis of their frames. Bullet starts a slider with
// free travel and a locked turn, so set the angular limits to let it rotate. Both bodies are
// dereferenced and must not be null.
Physics3DSliderConstraint* Physics3DSliderConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                             const Mat4& frameInA, const Mat4& frameInB,
                                                             bool useLinearReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3DSliderConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btSliderConstraint>(
            *rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBulletTransform(frameInA),
            mat4ToBulletTransform(frameInB), useLinearReferenceFrameA);
        constraint->setBodies(rbA, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

Mat4 Physics3DSliderConstraint::getFrameOffsetA() const
{
    return bulletTransformToMat4(slider()->getFrameOffsetA());
}
Mat4 Physics3DSliderConstraint::getFrameOffsetB() const
{
    return bulletTransformToMat4(slider()->getFrameOffsetB());
}
void Physics3DSliderConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    slider()->setFrames(mat4ToBulletTransform(frameA), mat4ToBulletTransform(frameB));
}
bool Physics3DSliderConstraint::getUseLinearReferenceFrameA() const
{
    return slider()->getUseLinearReferenceFrameA();
}
// Bullet stores this value when it prepares the constraint for solving, so after a body is moved
// by hand it stays old until the next step. getAngularPos works the same way.
float Physics3DSliderConstraint::getLinearPos() const
{
    return slider()->getLinearPos();
}
float Physics3DSliderConstraint::getAngularPos() const
{
    return slider()->getAngularPos();
}
bool Physics3DSliderConstraint::getUseFrameOffset() const
{
    return slider()->getUseFrameOffset();
}
void Physics3DSliderConstraint::setUseFrameOffset(bool frameOffsetOnOff)
{
    slider()->setUseFrameOffset(frameOffsetOnOff);
}

// The slider's many scalar settings, each one getter and one setter of the same Bullet name.
#define PHYSICS3D_SLIDER_SETTING(Name, Type)                                                                 \
    Type Physics3DSliderConstraint::get##Name() const                                                        \
    {                                                                                                        \
        return slider()->get##Name();                                                                        \
    }                                                                                                        \
    void Physics3DSliderConstraint::set##Name(Type value)                                                    \
    {                                                                                                        \
        slider()->set##Name(value);                                                                          \
    }

// Each line expands to a pair such as getLowerLinLimit and setLowerLinLimit, so the name must
// match both the class declaration and Bullet's own spelling. For the limits, a lower value above
// the upper one frees the axis and equal values lock it. Each bound is set on its own, so between
// two calls the axis may briefly be free or locked. The motor speeds and forces take effect only
// while the matching Powered setting is true.
PHYSICS3D_SLIDER_SETTING(LowerLinLimit, float)
PHYSICS3D_SLIDER_SETTING(UpperLinLimit, float)
PHYSICS3D_SLIDER_SETTING(LowerAngLimit, float)
PHYSICS3D_SLIDER_SETTING(UpperAngLimit, float)
PHYSICS3D_SLIDER_SETTING(SoftnessDirLin, float)
PHYSICS3D_SLIDER_SETTING(RestitutionDirLin, float)
PHYSICS3D_SLIDER_SETTING(DampingDirLin, float)
PHYSICS3D_SLIDER_SETTING(SoftnessDirAng, float)
PHYSICS3D_SLIDER_SETTING(RestitutionDirAng, float)
PHYSICS3D_SLIDER_SETTING(DampingDirAng, float)
PHYSICS3D_SLIDER_SETTING(SoftnessLimLin, float)
PHYSICS3D_SLIDER_SETTING(RestitutionLimLin, float)
PHYSICS3D_SLIDER_SETTING(DampingLimLin, float)
PHYSICS3D_SLIDER_SETTING(SoftnessLimAng, float)
PHYSICS3D_SLIDER_SETTING(RestitutionLimAng, float)
PHYSICS3D_SLIDER_SETTING(DampingLimAng, float)
PHYSICS3D_SLIDER_SETTING(SoftnessOrthoLin, float)
PHYSICS3D_SLIDER_SETTING(RestitutionOrthoLin, float)
PHYSICS3D_SLIDER_SETTING(DampingOrthoLin, float)
PHYSICS3D_SLIDER_SETTING(SoftnessOrthoAng, float)
PHYSICS3D_SLIDER_SETTING(RestitutionOrthoAng, float)
PHYSICS3D_SLIDER_SETTING(DampingOrthoAng, float)
PHYSICS3D_SLIDER_SETTING(TargetLinMotorVelocity, float)
PHYSICS3D_SLIDER_SETTING(MaxLinMotorForce, float)
PHYSICS3D_SLIDER_SETTING(TargetAngMotorVelocity, float)
PHYSICS3D_SLIDER_SETTING(MaxAngMotorForce, float)
PHYSICS3D_SLIDER_SETTING(PoweredLinMotor, bool)
PHYSICS3D_SLIDER_SETTING(PoweredAngMotor, bool)

#undef PHYSICS3D_SLIDER_SETTING

// ---- [Cone twist] -------------------------------------------------------------------------------

Physics3DConeTwistConstraint::Physics3DConeTwistConstraint()
{
    _type = Physics3DConstraintType::CONE_TWIST;
}

// Ties the body to Bullet's fixed body. The x axis of frameA is the twist axis, and the cone opens
// around it.
Physics3DConeTwistConstraint* Physics3DConeTwistConstraint::create(Physics3DRigidBody* rbA,
                                                                   const Mat4& frameA)
{
    auto* constraint = new (std::nothrow) Physics3DConeTwistConstraint();
    if (constraint) {
        constraint->_constraint =
            std::make_unique<btConeTwistConstraint>(*rbA->getRigidBody(), mat4ToBulletTransform(frameA));
        constraint->setBodies(rbA, nullptr);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Each frame is given in its own body's space; their x axes are the twist axis, and swing is
// measured between them.
Physics3DConeTwistConstraint* Physics3DConeTwistConstraint::create(Physics3DRigidBody* rbA,
                                                                   Physics3DRigidBody* rbB,
                                                                   const Mat4& frameA, const Mat4& frameB)
{
    auto* constraint = new (std::nothrow) Physics3DConeTwistConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btConeTwistConstraint>(
            *rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBulletTransform(frameA),
            mat4ToBulletTransform(frameB));
        constraint->setBodies(rbA, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// The spans are in radians and count to either side of the rest pose: a twistSpan of 0.5 allows
// -0.5 to 0.5. The two swing spans may differ, which makes the cone elliptical.
void Physics3DConeTwistConstraint::setLimit(float swingSpan1, float swingSpan2, float twistSpan,
                                            float softness, float biasFactor, float relaxationFactor)
{
    coneTwist()->setLimit(swingSpan1, swingSpan2, twistSpan, softness, biasFactor, relaxationFactor);
}
Mat4 Physics3DConeTwistConstraint::getAFrame() const
{
    return bulletTransformToMat4(coneTwist()->getAFrame());
}
Mat4 Physics3DConeTwistConstraint::getBFrame() const
{
    return bulletTransformToMat4(coneTwist()->getBFrame());
}
float Physics3DConeTwistConstraint::getSwingSpan1() const
{
    return coneTwist()->getSwingSpan1();
}
float Physics3DConeTwistConstraint::getSwingSpan2() const
{
    return coneTwist()->getSwingSpan2();
}
float Physics3DConeTwistConstraint::getTwistSpan() const
{
    return coneTwist()->getTwistSpan();
}
float Physics3DConeTwistConstraint::getTwistAngle() const
{
    return coneTwist()->getTwistAngle();
}
void Physics3DConeTwistConstraint::setDamping(float damping)
{
    coneTwist()->setDamping(damping);
}
void Physics3DConeTwistConstraint::enableMotor(bool b)
{
    coneTwist()->enableMotor(b);
}
// Bullet keeps one strength value and a mark for how to read it, so this call and
// setMaxMotorImpulseNormalized replace each other and the last one counts.
void Physics3DConeTwistConstraint::setMaxMotorImpulse(float maxMotorImpulse)
{
    coneTwist()->setMaxMotorImpulse(maxMotorImpulse);
}
void Physics3DConeTwistConstraint::setMaxMotorImpulseNormalized(float maxMotorImpulse)
{
    coneTwist()->setMaxMotorImpulseNormalized(maxMotorImpulse);
}
float Physics3DConeTwistConstraint::getFixThresh() const
{
    return coneTwist()->getFixThresh();
}
// Swing spans below this threshold are treated as locked rather than as a very narrow cone: with
// 0.05, spans of 0.03 and 0.02 hold the swing rigid.
void Physics3DConeTwistConstraint::setFixThresh(float fixThresh)
{
    coneTwist()->setFixThresh(fixThresh);
}
// Gives a point on the edge of the swing limit, fAngleInRadians around the cone and fLength from
// its tip, which is useful for drawing the cone.
Vec3 Physics3DConeTwistConstraint::GetPointForAngle(float fAngleInRadians, float fLength) const
{
    return bulletToVec3(coneTwist()->GetPointForAngle(fAngleInRadians, fLength));
}
void Physics3DConeTwistConstraint::setFrames(const Mat4& frameA, const Mat4& frameB)
{
    coneTwist()->setFrames(mat4ToBulletTransform(frameA), mat4ToBulletTransform(frameB));
}
Mat4 Physics3DConeTwistConstraint::getFrameOffsetA() const
{
    return bulletTransformToMat4(coneTwist()->getFrameOffsetA());
}
Mat4 Physics3DConeTwistConstraint::getFrameOffsetB() const
{
    return bulletTransformToMat4(coneTwist()->getFrameOffsetB());
}

// ---- [Six degrees of freedom] -------------------------------------------------------------------

Physics3D6DofConstraint::Physics3D6DofConstraint()
{
    _type = Physics3DConstraintType::SIX_DOF;
}

// Here the single body is B, unlike in the other kinds: Bullet's fixed body takes the A side, so
// the null goes into the first slot. The A frame comes from B's pose at this moment: B at (0, 3,
// 0), unrotated, with a frame origin of (1, 0, 0) anchors at (1, 3, 0) in the world.
Physics3D6DofConstraint* Physics3D6DofConstraint::create(Physics3DRigidBody* rbB, const Mat4& frameInB,
                                                         bool useLinearReferenceFrameB)
{
    auto* constraint = new (std::nothrow) Physics3D6DofConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btGeneric6DofConstraint>(
            *rbB->getRigidBody(), mat4ToBulletTransform(frameInB), useLinearReferenceFrameB);
        constraint->setBodies(nullptr, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Limits apply to the pose of one frame relative to the other; useLinearReferenceFrameA picks the
// frame whose axes the linear limits follow.
Physics3D6DofConstraint* Physics3D6DofConstraint::create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                         const Mat4& frameInA, const Mat4& frameInB,
                                                         bool useLinearReferenceFrameA)
{
    auto* constraint = new (std::nothrow) Physics3D6DofConstraint();
    if (constraint) {
        constraint->_constraint = std::make_unique<btGeneric6DofConstraint>(
            *rbA->getRigidBody(), *rbB->getRigidBody(), mat4ToBulletTransform(frameInA),
            mat4ToBulletTransform(frameInB), useLinearReferenceFrameA);
        constraint->setBodies(rbA, rbB);
    }
    return autoreleaseOrDelete(constraint, constraint != nullptr);
}

// Each axis is judged on its own against the upper limit: lower below upper gives a range, equal
// values lock the axis, and lower above upper frees it. Lower (0, -1, 1) with upper (0, 1, -1)
// locks x, lets y move between -1 and 1, and frees z.
void Physics3D6DofConstraint::setLinearLowerLimit(const Vec3& linearLower)
{
    sixDof()->setLinearLowerLimit(vec3ToBullet(linearLower));
}
Vec3 Physics3D6DofConstraint::getLinearLowerLimit() const
{
    // Bullet returns the limit through a reference parameter, so an unset vector is passed in to
    // be filled.
    btVector3 limit;
    sixDof()->getLinearLowerLimit(limit);
    return bulletToVec3(limit);
}
void Physics3D6DofConstraint::setLinearUpperLimit(const Vec3& linearUpper)
{
    sixDof()->setLinearUpperLimit(vec3ToBullet(linearUpper));
}
Vec3 Physics3D6DofConstraint::getLinearUpperLimit() const
{
    btVector3 limit;
    sixDof()->getLinearUpperLimit(limit);
    return bulletToVec3(limit);
}
// Angles are in radians, and Bullet wraps each one into the range from -pi to pi before storing
// it. A value of 4 is kept as about -2.283, so the getter may return something other than what was
// set, and a wrapped bound can swap the order of lower and upper.
void Physics3D6DofConstraint::setAngularLowerLimit(const Vec3& angularLower)
{
    sixDof()->setAngularLowerLimit(vec3ToBullet(angularLower));
}
Vec3 Physics3D6DofConstraint::getAngularLowerLimit() const
{
    btVector3 limit;
    sixDof()->getAngularLowerLimit(limit);
    return bulletToVec3(limit);
}
void Physics3D6DofConstraint::setAngularUpperLimit(const Vec3& angularUpper)
{
    sixDof()->setAngularUpperLimit(vec3ToBullet(angularUpper));
}
Vec3 Physics3D6DofConstraint::getAngularUpperLimit() const
{
    btVector3 limit;
    sixDof()->getAngularUpperLimit(limit);
    return bulletToVec3(limit);
}
// Indices 0 to 2 are the linear axes and 3 to 5 the angular ones; the index is passed on
// unchecked, so it must stay in that range. An axis with lower above upper counts as not limited.
bool Physics3D6DofConstraint::isLimited(int limitIndex) const
{
    return sixDof()->isLimited(limitIndex);
}
bool Physics3D6DofConstraint::getUseFrameOffset() const
{
    return sixDof()->getUseFrameOffset();
}
// Can be const because only the Bullet object behind the pointer changes, not a member of this
// class.
void Physics3D6DofConstraint::setUseFrameOffset(bool frameOffsetOnOff) const
{
    sixDof()->setUseFrameOffset(frameOffsetOnOff);
}

} // namespace engine
