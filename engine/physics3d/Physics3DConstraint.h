// Physics3DConstraint and its five kinds: joints between two rigid bodies or one body and the
// world, wrapping Bullet's typed constraints. A constraint acts once the world has added it; it
// retains its bodies and the bodies it is registered with retain it, until the world removes it.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/Ref.h"
#include "physics3d/Physics3DWorld.h"

namespace engine {

// Declared ahead because bodies and constraints refer to each other: a constraint holds its two
// bodies, and a body holds a list of its constraints.
class Physics3DRigidBody;

// UNKNOWN is what _type holds until a derived class sets its own kind. The values are written out
// over a fixed int32_t base, so reordering the names does not renumber them.
enum class Physics3DConstraintType : int32_t {
    UNKNOWN = 0,
    POINT_TO_POINT = 1,
    HINGE = 2,
    SLIDER = 3,
    CONE_TWIST = 4,
    SIX_DOF = 5,
};

// Owns one Bullet constraint through the base pointer _constraint, and each derived class reaches
// it through an unchecked cast to its own Bullet type. A derived class must therefore store
// exactly the Bullet kind it casts to, and set _type to agree.
class Physics3DConstraint : public Ref {
public:
    // In Bullet a constraint whose applied impulse reaches the breaking threshold is disabled by
    // the solver, so a joint can stop acting without a call to setEnabled(). Enabling it again
    // brings it back.
    float getBreakingImpulse() const;
    void setBreakingImpulse(float impulse);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Bullet reads -1, its default, as "use the solver's general iteration count"; another count
    // applies to this constraint alone.
    int getOverrideNumSolverIterations() const;
    void setOverrideNumSolverIterations(int overrideNumIterations);

    // Borrowed pointers: a caller that keeps one beyond the constraint's life must retain it. Null
    // means that side has no body, as with joints to the world.
    Physics3DRigidBody* getBodyA() const { return _bodyA; }
    Physics3DRigidBody* getBodyB() const { return _bodyB; }
    Physics3DConstraintType getConstraintType() const { return _type; }
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }
    // The unique_ptr stays the owner, so the result must not be deleted or kept after this object
    // dies. It is null while no Bullet constraint has been stored.
    btTypedConstraint* getbtContraint() const { return _constraint.get(); }

protected:
    Physics3DConstraint() = default;
    // Protected, as the constructor is, so outside code cannot delete a constraint or put one on
    // the stack; its life ends through Ref's counting.
    ~Physics3DConstraint() override;
    // Stores and retains the bodies (either may be null).
    void setBodies(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB);

    std::unique_ptr<btTypedConstraint> _constraint;
    // Retained because the Bullet constraint refers to the Bullet bodies by reference and does not
    // keep them alive itself.
    RefPtr<Physics3DRigidBody> _bodyA;
    RefPtr<Physics3DRigidBody> _bodyB;
    Physics3DConstraintType _type = Physics3DConstraintType::UNKNOWN;
    void* _userData = nullptr;
};

// Pins a pivot on body A to a pivot on body B and leaves rotation free. Pivots are given in each
// body's own centre-of-mass space, not in world space.
class Physics3DPointToPointConstraint : public Physics3DConstraint {
public:
    // With one body, Bullet takes the world anchor from the body's pose at creation: an unrotated
    // body at (0, 5, 0) with pivot (0, 1, 0) is pinned to world point (0, 6, 0). Place the body
    // before creating the joint.
    static Physics3DPointToPointConstraint* create(Physics3DRigidBody* rbA, const Vec3& pivotPointInA);
    static Physics3DPointToPointConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                   const Vec3& pivotPointInA, const Vec3& pivotPointInB);

    bool init(Physics3DRigidBody* rbA, const Vec3& pivotPointInA);
    bool init(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB, const Vec3& pivotPointInA,
              const Vec3& pivotPointInB);

    void setPivotPointInA(const Vec3& pivotA);
    void setPivotPointInB(const Vec3& pivotB);
    Vec3 getPivotPointInA() const;
    Vec3 getPivotPointInB() const;

    Physics3DPointToPointConstraint();

protected:
    ~Physics3DPointToPointConstraint() override = default;
    // Valid only while _constraint holds a btPoint2PointConstraint; static_cast does not check
    // this.
    btPoint2PointConstraint* p2p() const { return static_cast<btPoint2PointConstraint*>(_constraint.get()); }
};

// Leaves one rotation free, about the hinge axis. Angles are in radians and angular velocities in
// radians per second.
class Physics3DHingeConstraint : public Physics3DConstraint {
public:
    // The hinge axis is the Z axis of the frame. With one body, Bullet derives the world-side
    // frame from the body's pose at creation. useReferenceFrameA flips the sign of the measured
    // angle, so limits and motor targets must be chosen to match it.
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, const Mat4& rbAFrame,
                                            bool useReferenceFrameA = false);
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, const Vec3& pivotInA,
                                            const Vec3& axisInA, bool useReferenceFrameA = false);
    // Each pivot and axis is in the space of its own body. When the two bodies are posed as
    // intended, both pairs should describe the same world point and direction, or the solver pulls
    // the bodies together on the first steps.
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                            const Vec3& pivotInA, const Vec3& pivotInB, const Vec3& axisInA,
                                            const Vec3& axisInB, bool useReferenceFrameA = false);
    static Physics3DHingeConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                            const Mat4& rbAFrame, const Mat4& rbBFrame,
                                            bool useReferenceFrameA = false);

    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;
    void setFrames(const Mat4& frameA, const Mat4& frameB);
    // When true, Bullet drops the part that holds the pivots together and constrains rotation
    // alone.
    void setAngularOnly(bool angularOnly);
    // Sets the switch, the speed and the strength together; a motor with a maximum impulse of 0
    // cannot turn anything.
    void enableAngularMotor(bool enableMotor, float targetVelocity, float maxMotorImpulse);
    void enableMotor(bool enableMotor);
    void setMaxMotorImpulse(float maxMotorImpulse);
    // Bullet reduces the rotation of A relative to B to an angle about the hinge axis, then
    // proceeds as the overload below.
    void setMotorTarget(const Quaternion& qAinB, float dt);
    // Bullet fits the target into the limits and sets the motor velocity to (target - current) /
    // dt: from 0.2 to 0.7 with dt 0.5 gives 1 radian per second. dt must not be 0. The velocity is
    // not updated as the hinge turns, so call it again every step, with the motor enabled.
    void setMotorTarget(float targetAngle, float dt);
    // low below high gives a range, equal values lock the hinge, and low above high leaves it
    // free: (-0.5, 0.5) allows half a radian each way, (1, -1) has no limit.
    void setLimit(float low, float high, float _softness = 0.9f, float _biasFactor = 0.3f,
                  float _relaxationFactor = 1.0f);
    // Bullet rebuilds the frames of both bodies from their current poses, so call this while the
    // bodies stand as the joint should hold them.
    void setAxis(const Vec3& axisInA);
    float getLowerLimit() const;
    float getUpperLimit() const;
    float getHingeAngle() const;
    // Measures the angle for the given poses of A and B instead of the bodies' current ones,
    // without moving either body.
    float getHingeAngle(const Mat4& transA, const Mat4& transB);
    Mat4 getAFrame() const;
    Mat4 getBFrame() const;
    bool getAngularOnly() const;
    bool getEnableAngularMotor() const;
    float getMotorTargetVelosity() const;
    float getMaxMotorImpulse() const;
    bool getUseFrameOffset() const;
    void setUseFrameOffset(bool frameOffsetOnOff);

    Physics3DHingeConstraint();

protected:
    ~Physics3DHingeConstraint() override = default;
    btHingeConstraint* hinge() const { return static_cast<btHingeConstraint*>(_constraint.get()); }
};

// Lets B slide along and turn about the X axis of the joint frame. For both motions lower above
// upper means free and equal values mean locked; Bullet starts a slider free to slide but locked
// against turning.
class Physics3DSliderConstraint : public Physics3DConstraint {
public:
    static Physics3DSliderConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                             const Mat4& frameInA, const Mat4& frameInB,
                                             bool useLinearReferenceFrameA);

    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;
    float getLowerLinLimit() const;
    void setLowerLinLimit(float lowerLimit);
    float getUpperLinLimit() const;
    void setUpperLinLimit(float upperLimit);
    float getLowerAngLimit() const;
    void setLowerAngLimit(float lowerLimit);
    float getUpperAngLimit() const;
    void setUpperAngLimit(float upperLimit);
    // Tells whether the linear position is measured in the frame of A or of B, which decides its
    // sign and the axis that limits follow.
    bool getUseLinearReferenceFrameA() const;

    // Softness, restitution and damping come in six groups: Dir acts while moving inside the
    // limits, Lim when a limit is hit, and Ortho against motion off the slider axis, each for
    // linear (Lin) and angular (Ang) motion.
    float getSoftnessDirLin() const;
    float getRestitutionDirLin() const;
    float getDampingDirLin() const;
    float getSoftnessDirAng() const;
    float getRestitutionDirAng() const;
    float getDampingDirAng() const;
    float getSoftnessLimLin() const;
    float getRestitutionLimLin() const;
    float getDampingLimLin() const;
    float getSoftnessLimAng() const;
    float getRestitutionLimAng() const;
    float getDampingLimAng() const;
    float getSoftnessOrthoLin() const;
    float getRestitutionOrthoLin() const;
    float getDampingOrthoLin() const;
    float getSoftnessOrthoAng() const;
    float getRestitutionOrthoAng() const;
    float getDampingOrthoAng() const;
    void setSoftnessDirLin(float softnessDirLin);
    void setRestitutionDirLin(float restitutionDirLin);
    void setDampingDirLin(float dampingDirLin);
    void setSoftnessDirAng(float softnessDirAng);
    void setRestitutionDirAng(float restitutionDirAng);
    void setDampingDirAng(float dampingDirAng);
    void setSoftnessLimLin(float softnessLimLin);
    void setRestitutionLimLin(float restitutionLimLin);
    void setDampingLimLin(float dampingLimLin);
    void setSoftnessLimAng(float softnessLimAng);
    void setRestitutionLimAng(float restitutionLimAng);
    void setDampingLimAng(float dampingLimAng);
    void setSoftnessOrthoLin(float softnessOrthoLin);
    void setRestitutionOrthoLin(float restitutionOrthoLin);
    void setDampingOrthoLin(float dampingOrthoLin);
    void setSoftnessOrthoAng(float softnessOrthoAng);
    void setRestitutionOrthoAng(float restitutionOrthoAng);
    void setDampingOrthoAng(float dampingOrthoAng);
    // The linear and angular motors are independent. Each needs its switch, a target velocity and
    // a maximum force above 0 before it moves the bodies.
    void setPoweredLinMotor(bool onOff);
    bool getPoweredLinMotor() const;
    void setTargetLinMotorVelocity(float targetLinMotorVelocity);
    float getTargetLinMotorVelocity() const;
    void setMaxLinMotorForce(float maxLinMotorForce);
    float getMaxLinMotorForce() const;
    void setPoweredAngMotor(bool onOff);
    bool getPoweredAngMotor() const;
    void setTargetAngMotorVelocity(float targetAngMotorVelocity);
    float getTargetAngMotorVelocity() const;
    void setMaxAngMotorForce(float maxAngMotorForce);
    float getMaxAngMotorForce() const;
    // Both positions are the values Bullet stored when it last evaluated the joint, so they can
    // lag behind a body moved by hand since the last step.
    float getLinearPos() const;
    float getAngularPos() const;
    bool getUseFrameOffset() const;
    void setUseFrameOffset(bool frameOffsetOnOff);
    void setFrames(const Mat4& frameA, const Mat4& frameB);

    Physics3DSliderConstraint();

protected:
    ~Physics3DSliderConstraint() override = default;
    btSliderConstraint* slider() const { return static_cast<btSliderConstraint*>(_constraint.get()); }
};

// Limits swing about two axes and twist about a third, the X axis of the joint frame, as suits a
// shoulder or hip.
class Physics3DConeTwistConstraint : public Physics3DConstraint {
public:
    static Physics3DConeTwistConstraint* create(Physics3DRigidBody* rbA, const Mat4& frameA);
    static Physics3DConeTwistConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                                const Mat4& frameA, const Mat4& frameB);

    // Spans are half-angles in radians: a twistSpan of 0.5 allows half a radian each way. A span
    // below getFixThresh() is treated by Bullet as a locked axis.
    void setLimit(float swingSpan1, float swingSpan2, float twistSpan, float softness = 1.0f,
                  float biasFactor = 0.3f, float relaxationFactor = 1.0f);
    Mat4 getAFrame() const;
    Mat4 getBFrame() const;
    float getSwingSpan1() const;
    float getSwingSpan2() const;
    float getTwistSpan() const;
    float getTwistAngle() const;
    void setDamping(float damping);
    void enableMotor(bool b);
    void setMaxMotorImpulse(float maxMotorImpulse);
    // Shares its stored value with setMaxMotorImpulse(); the later call decides whether Bullet
    // reads it as absolute or normalized.
    void setMaxMotorImpulseNormalized(float maxMotorImpulse);
    float getFixThresh() const;
    void setFixThresh(float fixThresh);
    // Gives a point on the swing limit cone, fLength from the apex, in the direction
    // fAngleInRadians around it; Bullet uses it to draw the limit.
    Vec3 GetPointForAngle(float fAngleInRadians, float fLength) const;
    virtual void setFrames(const Mat4& frameA, const Mat4& frameB);
    Mat4 getFrameOffsetA() const;
    Mat4 getFrameOffsetB() const;

    Physics3DConeTwistConstraint();

protected:
    ~Physics3DConeTwistConstraint() override = default;
    btConeTwistConstraint* coneTwist() const
    {
        return static_cast<btConeTwistConstraint*>(_constraint.get());
    }
};

// Limits three translations and three rotations separately. On each axis lower below upper is a
// range, equal values lock and lower above upper frees: linear limits (0, 0, 0) and (0, 2, 0) let
// Y travel from 0 to 2 and lock X and Z.
class Physics3D6DofConstraint : public Physics3DConstraint {
public:
    // The single body of this form is body B; body A stays null.
    static Physics3D6DofConstraint* create(Physics3DRigidBody* rbB, const Mat4& frameInB,
                                           bool useLinearReferenceFrameB);
    // useLinearReferenceFrameA chooses the frame in which linear offsets and limits are measured:
    // that of A when true, that of B when false.
    static Physics3D6DofConstraint* create(Physics3DRigidBody* rbA, Physics3DRigidBody* rbB,
                                           const Mat4& frameInA, const Mat4& frameInB,
                                           bool useLinearReferenceFrameA);

    void setLinearLowerLimit(const Vec3& linearLower);
    Vec3 getLinearLowerLimit() const;
    void setLinearUpperLimit(const Vec3& linearUpper);
    Vec3 getLinearUpperLimit() const;
    // Angular limits are radians, one per axis, and Bullet normalizes them to the range from -pi
    // to pi.
    void setAngularLowerLimit(const Vec3& angularLower);
    Vec3 getAngularLowerLimit() const;
    void setAngularUpperLimit(const Vec3& angularUpper);
    Vec3 getAngularUpperLimit() const;
    // Axis 0..2 linear, 3..5 angular.
    bool isLimited(int limitIndex) const;
    bool getUseFrameOffset() const;
    // Can be const because it changes the Bullet object behind the pointer, not a member of this
    // class.
    void setUseFrameOffset(bool frameOffsetOnOff) const;

    Physics3D6DofConstraint();

protected:
    ~Physics3D6DofConstraint() override = default;
    btGeneric6DofConstraint* sixDof() const
    {
        return static_cast<btGeneric6DofConstraint*>(_constraint.get());
    }
};

} // namespace engine
