/*
 * Reduces the settings of the hinge, configurable and character joints to a JointLayout, the
 * six-axis form shared by joints. Each Layout starts from a default layout, with its axes locked
 * and its limits zero, and overwrites what its joint uses. The methods only read fields, so a
 * layout can be built again whenever settings may have changed.
 */
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"

#include <algorithm>
#include "engine/physics/HingeJoint.h"

namespace engine {

ENGINE_COMPONENT(FixedJoint);
ENGINE_COMPONENT(HingeJoint);
ENGINE_COMPONENT(ConfigurableJoint);
ENGINE_COMPONENT(CharacterJoint);

JointLayout HingeJoint::Layout() const {
    JointLayout s;
    // The limits below are copied either way, but the axis counts as Limited only with useLimits.
    // The other five axes keep the default Locked.
    s.angular[0] = useLimits ? ConfigurableJointMotion::Limited : ConfigurableJointMotion::Free;
    s.angularLow[0] = limits.min;
    s.angularHigh[0] = limits.max;
    s.motor = useMotor;
    s.motorTargetVelocity = motor.targetVelocity;
    s.motorForce = motor.force;
    return s;
}

JointLayout ConfigurableJoint::Layout() const {
    JointLayout s;
    s.secondaryAxis = secondaryAxis;
    s.linear[0] = xMotion;
    s.linear[1] = yMotion;
    s.linear[2] = zMotion;
    s.angular[0] = angularXMotion;
    s.angular[1] = angularYMotion;
    s.angular[2] = angularZMotion;
    s.linearLimit = linearLimit.limit;
    s.linearSpring = linearLimitSpring.spring;
    s.linearDamper = linearLimitSpring.damper;
    s.angularLow[0] = lowAngularXLimit.limit;
    s.angularHigh[0] = highAngularXLimit.limit;
    // One symmetric limit gives both ends, so 30 becomes -30 to 30; only x has separate low and
    // high limits.
    s.angularLow[1] = -angularYLimit.limit;
    s.angularHigh[1] = angularYLimit.limit;
    s.angularLow[2] = -angularZLimit.limit;
    s.angularHigh[2] = angularZLimit.limit;
    return s;
}

JointLayout CharacterJoint::Layout() const {
    JointLayout s;
    s.secondaryAxis = swingAxis;
    for (auto& m : s.linear) m = ConfigurableJointMotion::Locked;
    for (auto& m : s.angular) m = ConfigurableJointMotion::Limited;
    s.angularLow[0] = lowTwistLimit.limit;
    s.angularHigh[0] = highTwistLimit.limit;
    // The middle rotation axis of Bullet's joint stops short of 90 degrees.
    s.angularLow[1] = -std::min(swing1Limit.limit, 85.0f);
    // A swing limit of 120 becomes -85 to 85, while 40 stays -40 to 40.
    s.angularHigh[1] = std::min(swing1Limit.limit, 85.0f);
    s.angularLow[2] = -swing2Limit.limit;
    s.angularHigh[2] = swing2Limit.limit;
    return s;
}

}  // namespace engine
