/*
 * Checks joints by what they do to bodies over time: they are built, driven or loaded for some
 * steps, and then the distances, angles and speeds left are compared with hand-worked values. The
 * fixture's helpers make the bodies and attach a joint, and the anchor passed in is a point in the
 * space of the body that carries it. A joint given no partner holds its body to the world. Gravity
 * is off except where weight is part of the test.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {

namespace {

class JointsTest : public PhysicsTest {
protected:
    // Angular drag is zeroed so that a turn is slowed only by the joint under test.
    Rigidbody* Body(const Vector3& pos, const Vector3& size, float mass, bool gravity) {
        auto* rb = Box(pos, size, true)->GetComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0.0f;
        return rb;
    }
    template <class J>
    J* Join(Rigidbody* own, Rigidbody* connected, const Vector3& anchor, void (*configure)(J&) = nullptr) {
        GameObject* go = own->gameObject();
        go->SetActive(false);
        auto* j = go->AddComponent<J>();
        j->connectedBody = connected;
        j->anchor = anchor;
        if (configure) configure(*j);
        go->SetActive(true);
        return j;
    }
};

TEST_F(JointsTest, TrailerPinKeepsTheHitchTogetherYawsFreelyAndHoldsRoll) {
    Rigidbody* truck = Body(Vector3(0, 5, 0), Vector3(2, 1, 4), 2000.0f, false);
    Rigidbody* trailer = Body(Vector3(0, 5, -5.5f), Vector3(2, 1, 6), 1000.0f, false);
    // The pin sits at z = -5.5 + 3.5 = -2, which is the truck's rear face. The x axis is pitch and
    // y is yaw, which leaves z, the trailer's length, as the locked roll.
    Join<ConfigurableJoint>(trailer, truck, Vector3(0, 0, 3.5f), [](ConfigurableJoint& j) {
        j.axis = Vector3::right;
        j.secondaryAxis = Vector3::up;
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
        j.angularXMotion = ConfigurableJointMotion::Free;  // pitch
        j.angularYMotion = ConfigurableJointMotion::Free;  // yaw
        j.angularZMotion = ConfigurableJointMotion::Locked;
        j.enableCollision = true;
    });
    // The truck drives a curve; the trailer is dragged along and twisted about its length.
    for (int i = 0; i < 150; ++i) {
        // Set anew each step, so the truck keeps to its curve however hard the trailer pulls: 150
        // steps at 0.5 rad/s turn it by about 86 degrees.
        truck->SetVelocity(truck->transform()->forward() * 8.0f);
        truck->SetAngularVelocity(Vector3(0, 0.5f, 0));
        trailer->AddRelativeTorque(Vector3(0, 0, 3000.0f));
        Steps(1);
    }
    Vector3 hitchOnTrailer = trailer->transform()->TransformPoint(Vector3(0, 0, 3.5f));
    Vector3 hitchOnTruck = truck->transform()->TransformPoint(Vector3(0, 0, -2.0f));
    EXPECT_LT(Vector3::Distance(hitchOnTrailer, hitchOnTruck), 0.05f);
    float yawTruck = truck->transform()->eulerAngles().y;
    float yawTrailer = trailer->transform()->eulerAngles().y;
    // Euler angles wrap at 360, so the difference is folded: 10 against 350 gives 20, not 340.
    float lag = std::fabs(std::remainder(yawTruck - yawTrailer, 360.0f));
    EXPECT_GT(lag, 5.0f) << "the trailer follows behind the turn";
    Vector3 upTrailer = trailer->transform()->up();
    Vector3 rightTruck = truck->transform()->right();
    EXPECT_LT(std::fabs(Vector3::Dot(upTrailer, rightTruck)), 0.03f) << "no roll against the truck";
}

TEST_F(JointsTest, RopeIsSlackInsideItsLengthAndSprungBeyond) {
    Rigidbody* load = Body(Vector3(0, 9, 0), Vector3(0.5f, 0.5f, 0.5f), 10.0f, true);
    load->drag = 0.5f;
    Join<ConfigurableJoint>(load, nullptr, Vector3::zero, [](ConfigurableJoint& j) {
        // With no connected body this is a world point. Automatic configuration is turned off so
        // that the given point is used and not one derived from the load's place.
        j.connectedAnchor = Vector3(0, 10, 0);
        j.autoConfigureConnectedAnchor = false;
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Limited;
        j.linearLimit.limit = 2.0f;
        j.linearLimitSpring.spring = 500.0f;
        j.linearLimitSpring.damper = 100.0f;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Free;
    });
    // The load starts 1 m below the anchor, and 0.2 s of fall adds about 0.2 m, still within the 2
    // m of slack. Free fall would give 1.96 m/s, less a little drag.
    Steps(10);
    EXPECT_LT(load->velocity().y, -1.5f) << "falls freely while the rope is slack";
    Steps(500);
    float length = Vector3::Distance(load->transform()->position(), Vector3(0, 10, 0));
    // At rest the spring carries the weight: 98.1 N over 500 N/m stretches the rope by about 0.196
    // m.
    EXPECT_NEAR(length, 2.0f + 10.0f * 9.81f / 500.0f, 0.02f);
    // Swung sideways it stays on its sphere of rope.
    load->SetVelocity(Vector3(3, 0, 0));
    Steps(25);
    length = Vector3::Distance(load->transform()->position(), Vector3(0, 10, 0));
    EXPECT_GT(length, 1.9f);
    EXPECT_LT(length, 2.6f);
}

TEST_F(JointsTest, FixedJointCarriesItsPartnerRigidly) {
    Rigidbody* a = Body(Vector3(0, 5, 0), Vector3::one, 1.0f, false);
    Rigidbody* b = Body(Vector3(1.5f, 5, 0), Vector3::one, 1.0f, false);
    // The anchor is midway between the two centres, at x = 0.75.
    Join<FixedJoint>(b, a, Vector3(-0.75f, 0, 0));
    for (int i = 0; i < 50; ++i) {
        a->AddForce(Vector3(0, 0, 20));
        Steps(1);
    }
    EXPECT_GT(b->transform()->position().z, 1.0f);
    // The pull acts on one body only, off the pair's common centre, so the pair may turn as it
    // goes. The distance holds under any turn, where a single coordinate would not.
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.5f, 0.02f);
}

TEST_F(JointsTest, HingeMotorSpinsItsBodyAboutTheAxis) {
    Rigidbody* door = Body(Vector3(0, 5, 0), Vector3(1, 2, 0.1f), 5.0f, false);
    Join<HingeJoint>(door, nullptr, Vector3(-0.5f, 0, 0), [](HingeJoint& j) {
        j.axis = Vector3::up;
        j.useMotor = true;
        j.motor.targetVelocity = 90.0f;
        j.motor.force = 500.0f;
    });
    Steps(50);
    // The motor's target is in degrees per second and the body's velocity in radians: 90 degrees
    // is pi / 2. The direction of turn is left open.
    EXPECT_NEAR(std::fabs(door->angularVelocity().y), 3.14159f / 2.0f, 0.05f);
    EXPECT_NEAR(door->angularVelocity().x, 0.0f, 1e-3f);
    Vector3 hinge = door->transform()->TransformPoint(Vector3(-0.5f, 0, 0));
    EXPECT_LT(Vector3::Distance(hinge, Vector3(-0.5f, 5, 0)), 0.02f);
}

TEST_F(JointsTest, AJointPulledPastItsBreakForceBreaksAndGoes) {
    Rigidbody* a = Body(Vector3(0, 5, 0), Vector3::one, 1.0f, false);
    // Kinematic, so the pull cannot drag it along and all of the load goes through the joint.
    a->isKinematic = true;
    Rigidbody* b = Body(Vector3(0, 3.5f, 0), Vector3::one, 1.0f, false);
    auto* j = Join<FixedJoint>(b, a, Vector3(0, 0.75f, 0), [](FixedJoint& fj) { fj.breakForce = 100.0f; });
    // The joint is destroyed when it breaks, so it is watched through a Ref, which then tests
    // false.
    Ref<FixedJoint> handle = j;
    b->AddForce(Vector3(0, -50, 0));
    Steps(2);
    EXPECT_TRUE(handle) << "holds below its break force";
    b->AddForce(Vector3(0, -5000, 0));
    Steps(2);
    EXPECT_FALSE(handle);
    Steps(10);
    // Gravity is off and a held body would stay at 3.5, so being lower shows that the joint no
    // longer acts.
    EXPECT_LT(b->transform()->position().y, 3.4f);
}

TEST_F(JointsTest, CharacterJointLimitsTheSwing) {
    Rigidbody* arm = Body(Vector3(0, 4, 0), Vector3(0.2f, 2, 0.2f), 2.0f, true);
    // The anchor is the arm's top end, at y = 5, and the twist axis runs along the arm, so both
    // swing limits bound its tilt from hanging straight down.
    Join<CharacterJoint>(arm, nullptr, Vector3(0, 1, 0), [](CharacterJoint& j) {
        j.axis = Vector3::up;
        j.swingAxis = Vector3::right;
        j.swing1Limit.limit = 30.0f;
        j.swing2Limit.limit = 30.0f;
        j.lowTwistLimit.limit = -10.0f;
        j.highTwistLimit.limit = 10.0f;
    });
    float most = 0.0f;
    for (int i = 0; i < 100; ++i) {
        // Without the limit, 40 N sideways against 19.6 N of weight would settle near 64 degrees,
        // so staying under 36 is the joint's doing.
        arm->AddForce(Vector3(40, 0, 0));
        Steps(1);
        // The largest angle is kept, since the arm may overshoot and swing back before the last
        // step.
        most = std::max(most, Vector3::Angle(arm->transform()->up(), Vector3::up));
    }
    EXPECT_GT(most, 20.0f);
    EXPECT_LT(most, 36.0f);
}

}  // namespace
}  // namespace physics_test
