// What the player sees: control surfaces following their controls, wheel models spinning, steering and
// following the suspension, and tyre smoke once at touch-down.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/flight/SystemsFixture.h"

using namespace flighttest;

namespace {

using Surf = AircraftPhysics::ControlSurface;

class AircraftAnimationTest : public ::testing::Test {
protected:
    World world;
    SystemsAircraft s = MakeSystemsAircraft(world, false);
    AircraftPhysics& ap = *s.ap;

    // Surfaces are handed out by reference: they must not move.
    AircraftAnimationTest() { ap.ControlSurfaces.reserve(16); }
    Surf& AddSurface(Surf::TypeSurf kind, Surf::TypeAxis axis, float angle) {
        Surf c;
        c.Surface = kind;
        c.Axis = axis;
        c.Angle = angle;
        c.Trans = Child(s.b.root, "Surface")->transform();
        ap.ControlSurfaces.push_back(c);
        return ap.ControlSurfaces.back();
    }
    static float Deflection(const Surf& c) {
        return Quaternion::Angle(Quaternion::identity, c.Trans->localRotation());
    }
    // A wheel collider touching a pad with the given compression under its own up axis.
    void Touch(int i, float compression) {
        Pad(s, i, compression);
        Settle(world, s);
        ASSERT_TRUE(s.wheels[i]->isGrounded());
        ASSERT_NEAR(s.wheels[i]->compression(), compression, 1e-3f);
    }
    // Every pad taken away: the wheels hang in the air.
    void Lift() {
        for (int i = 0; i < 3; ++i) Pad(s, i, -1);
        Settle(world, s);
        for (WheelCollider* w : s.wheels) ASSERT_FALSE(w->isGrounded());
    }
};

TEST_F(AircraftAnimationTest, SurfacesSettleAtTheirDeflection) {
    struct Case {
        const char* name;
        Surf::TypeSurf kind;
        float speedKmh;
        float expected;  // fraction of Angle
    } cases[] = {
        {"rudder at take-off speed", Surf::TypeSurf::Rudder, 200, 1},
        {"rudder at max speed", Surf::TypeSurf::Rudder, 780, 0.5f},
        {"aileron", Surf::TypeSurf::Aileron, 780, 0.6f},
        {"elevator", Surf::TypeSurf::Elevator, 780, -0.4f},
        {"flaps", Surf::TypeSurf::Flaps, 300, 2 / 3.0f},
        {"reverser", Surf::TypeSurf::Reverser, 0, 1},
    };
    ap.IsGrounded = true;
    ASSERT_TRUE(ap.ToggleReverserState(false));
    ap.YawInput = 1;
    ap.RollInput = 0.6f;
    ap.PitchInput = -0.4f;
    ap.SetFlapsIndex(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap.ControlSurfaces.clear();
        Surf& surf = AddSurface(c.kind, Surf::TypeAxis::Y, 20);
        ap.SetForwardSpeed(c.speedKmh / 3.6f);
        for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
        Vector3 e = surf.Trans->localEulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.y), 20 * c.expected, 0.01f);
        EXPECT_NEAR(e.x, 0, 1e-3f);
    }
}

TEST_F(AircraftAnimationTest, ReverserDoorsMoveAtHalfTheRate) {
    ap.IsGrounded = true;
    ASSERT_TRUE(ap.ToggleReverserState(false));
    ap.RollInput = 1;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::X, 20);
    Surf& reverser = AddSurface(Surf::TypeSurf::Reverser, Surf::TypeAxis::X, 20);
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Deflection(aileron), 20 * 5 * 0.02f, 1e-3f);
    EXPECT_NEAR(Deflection(reverser), 20 * 5 * 0.01f, 1e-3f);
}

// Each step closes a tenth of the gap at 5 /s over 0.02 s, as a slerp between turns about one axis does;
// a surface turned by something else goes on from where that left it.
TEST_F(AircraftAnimationTest, SurfacesEaseAboutTheirAxisFromWhereTheyAre) {
    ap.RollInput = 1;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::Z, 20);
    for (int i = 0; i < 10; ++i) ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, aileron.Trans->localEulerAngles().z), 20 * (1 - std::pow(0.9f, 10.0f)),
                1e-3f);
    aileron.Trans->SetLocalRotation(Quaternion::Euler(0, 0, -10));
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, aileron.Trans->localEulerAngles().z), -10 + 30 * 0.1f, 1e-3f);
    EXPECT_NEAR(aileron.Trans->localEulerAngles().x, 0, 1e-3f);
}

// Once a surface has eased all the way, the step writes nothing: its node is not marked moved.
TEST_F(AircraftAnimationTest, ASettledSurfaceIsLeftAloneUntilItsControlMoves) {
    ap.RollInput = 1;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::X, 20);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    ASSERT_NEAR(Deflection(aileron), 20, 1e-3f);
    const uint64_t settled = aileron.Trans->poseVersion();
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_EQ(aileron.Trans->poseVersion(), settled);
    // A control trembling by a hair (a millionth of its travel) moves nothing anyone could see.
    for (float trembling : {1 - 1e-6f, 1.0f, 1 - 2e-6f}) {
        ap.RollInput = trembling;
        ap.UpdateControlSurfaces(0.02f);
        EXPECT_EQ(aileron.Trans->poseVersion(), settled) << trembling;
    }
    ap.RollInput = 0.5f;
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NE(aileron.Trans->poseVersion(), settled);
    EXPECT_NEAR(Deflection(aileron), 20 - 10 * 0.1f, 1e-3f);
}

// A settled surface is not read step after step, yet a turn by something else while it rests is seen at
// the next step and eased on from; so is a surface given another node.
TEST_F(AircraftAnimationTest, ASettledSurfaceTurnedBySomethingElseEasesOnFromThere) {
    ap.RollInput = 1;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::Z, 20);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    ASSERT_NEAR(Deflection(aileron), 20, 1e-3f);
    aileron.Trans->SetLocalRotation(Quaternion::Euler(0, 0, -10));
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, aileron.Trans->localEulerAngles().z), -10 + 30 * 0.1f, 1e-3f);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    ASSERT_NEAR(Deflection(aileron), 20, 1e-3f);
    Transform* other = Child(s.b.root, "Other surface")->transform();
    other->SetLocalRotation(Quaternion::Euler(0, 0, 5));
    aileron.Trans = other;
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, other->localEulerAngles().z), 5 + 15 * 0.1f, 1e-3f);
}

// The settled test knows a surface's node by its handle alone. Pointed at another settled surface's node
// (already on the surfaces' tally, so no write is counted), it eases that node on from where it rests; its
// node destroyed, the steps go on without it, and a new node is eased from where it is.
TEST_F(AircraftAnimationTest, ASettledSurfaceFollowsItsHandleToAnotherOrAGoneNode) {
    ap.RollInput = 1;
    ap.PitchInput = -0.5f;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::Z, 20);
    Surf& elevator = AddSurface(Surf::TypeSurf::Elevator, Surf::TypeAxis::Z, 20);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    Transform* elevatorNode = elevator.Trans.get();
    ASSERT_NEAR(Mathf::DeltaAngle(0, elevatorNode->localEulerAngles().z), -10, 1e-3f);

    aileron.Trans = elevatorNode;
    elevator.Trans = nullptr;
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, elevatorNode->localEulerAngles().z), -10 + 30 * 0.1f, 1e-3f);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    ASSERT_NEAR(Mathf::DeltaAngle(0, elevatorNode->localEulerAngles().z), 20, 1e-3f);

    DestroyImmediate(elevatorNode->gameObject());
    ASSERT_FALSE(aileron.Trans);
    for (int i = 0; i < 3; ++i) ap.UpdateControlSurfaces(0.02f);
    Transform* fresh = Child(s.b.root, "Fresh surface")->transform();
    fresh->SetLocalRotation(Quaternion::Euler(0, 0, 5));
    aileron.Trans = fresh;
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, fresh->localEulerAngles().z), 5 + 15 * 0.1f, 1e-3f);
}

// A surface's record copied into another aircraft's list is that aircraft's to check: its node is on the
// first aircraft's tally, so a turn by something else counts on neither the second's tally nor its own
// record, and the second reads the node afresh.
TEST_F(AircraftAnimationTest, ASettledSurfaceCopiedToAnotherAircraftReadsItsNodeThere) {
    ap.RollInput = 1;
    Surf& aileron = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::Z, 20);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    ASSERT_NEAR(Deflection(aileron), 20, 1e-3f);
    SystemsAircraft second = MakeSystemsAircraft(world, false);
    second.ap->RollInput = 1;
    second.ap->ControlSurfaces.push_back(aileron);
    aileron.Trans->SetLocalRotation(Quaternion::Euler(0, 0, -10));
    second.ap->UpdateControlSurfaces(0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, aileron.Trans->localEulerAngles().z), -10 + 30 * 0.1f, 1e-3f);
}

TEST_F(AircraftAnimationTest, RuddervatorsMixPitchAndRudder) {
    Surf& v = AddSurface(Surf::TypeSurf::Ruddervator, Surf::TypeAxis::X, 20);
    ap.PitchInput = 0.5f;
    ap.YawInput = 1;
    ap.SetForwardSpeed(0);
    for (int i = 0; i < 500; ++i) ap.UpdateControlSurfaces(0.02f);
    float input = Mathf::Clamp(0.5f + std::sin(20.0f), -1.0f, 1.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, v.Trans->localEulerAngles().x), 20 * input, 0.01f);
}

TEST_F(AircraftAnimationTest, DistantAircraftAnimateNothing) {
    Surf& a = AddSurface(Surf::TypeSurf::Aileron, Surf::TypeAxis::X, 20);
    ap.RollInput = 1;
    ap.ActiveLOD = 3;
    ap.UpdateControlSurfaces(0.02f);
    EXPECT_EQ(Deflection(a), 0);
}

TEST_F(AircraftAnimationTest, TouchDownSpinsTheWheelsAndSmokesOnce) {
    // Without the small rolling torque a wheel in the air stands still: nothing else turns it there.
    ap.SmallMotorTorque = 0;
    for (int i = 0; i < 3; ++i) Touch(i, 0.1f);
    ap.FwdAndBackSpeed = ap.FwdAndBackSpeedAbs = 60;
    ap.UpdateLandingGear(0.001f, Vector3::zero);
    const float rate = 60 * 57.29578f / 0.6f;
    EXPECT_NEAR(rate, 5730, 1);
    EXPECT_NEAR(ap.WheelsModels[1].CrtAngVelocity, rate, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, s.tyres[1]->localRotation()), rate * 0.001f, 0.01f);
    for (ParticleSystem* p : s.smoke) EXPECT_TRUE(p->isPlaying());
    ASSERT_EQ(s.rec->skids.size(), 3u);
    EXPECT_EQ(s.rec->skids[1], s.smoke[1]->gameObject());

    // Rolling on starts no more smoke, even once the first puff is over.
    for (ParticleSystem* p : s.smoke) p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    for (int i = 0; i < 10; ++i) ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_EQ(s.rec->skids.size(), 3u);
    for (ParticleSystem* p : s.smoke) EXPECT_FALSE(p->isPlaying());

    // A wheel in the air spins down to its collider's rpm; touching again smokes again.
    Lift();
    for (int i = 0; i < 10; ++i) {
        ap.UpdateLandingGear(0.02f, Vector3::zero);
        const float p = 0.6f * s.wheels[1]->rpm() * 6;
        const float follows = (p > 0 ? Mathf::Lerp(0.0f, 60 * 57.29578f, p) : p) / 0.6f;
        ASSERT_NEAR(ap.WheelsModels[1].CrtAngVelocity, follows, 1e-2f) << "step " << i;
        Settle(world, s);
    }
    EXPECT_LE(std::fabs(ap.WheelsModels[1].CrtAngVelocity), 1);
    Touch(1, 0.1f);
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_EQ(s.rec->skids.size(), 4u);
}

TEST_F(AircraftAnimationTest, TheNoseWheelModelSteersAndFollowsItsSuspension) {
    Touch(0, 0.2f);
    ap.YawInput = -1;
    for (int i = 0; i < 100; ++i) ap.UpdateLandingGear(0.02f, Vector3::zero);
    Transform* fork = s.tyres[0]->parent();
    EXPECT_NEAR(Mathf::DeltaAngle(0, fork->localEulerAngles().y), -55, 1e-3f);
    EXPECT_NEAR(fork->localPosition().y, -1 + 0.2f, 1e-4f);
}

// A wheel model standing still is set to the pose it has every step; it still follows as soon as its node
// or its input changes: a fork turned by someone else is steered back, a tyre that starts rolling spins.
TEST_F(AircraftAnimationTest, WheelModelsHeldStillFollowAChangeOfNodeOrInput) {
    for (int i = 0; i < 3; ++i) Touch(i, 0.1f);
    ap.FwdAndBackSpeed = ap.FwdAndBackSpeedAbs = 0;
    ap.YawInput = 0;
    for (int i = 0; i < 20; ++i) ap.UpdateLandingGear(0.02f, Vector3::zero);
    Transform* fork = s.tyres[0]->parent();
    const Quaternion tyre = s.tyres[1]->localRotation();
    for (int i = 0; i < 5; ++i) ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_EQ(Quaternion::Angle(tyre, s.tyres[1]->localRotation()), 0);
    EXPECT_NEAR(Mathf::DeltaAngle(0, fork->localEulerAngles().y), 0, 1e-3f);

    fork->SetLocalEulerAngles({0, 30, 0});
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_NEAR(Mathf::DeltaAngle(0, fork->localEulerAngles().y), 0, 1e-3f) << "steered straight again";

    ap.FwdAndBackSpeed = ap.FwdAndBackSpeedAbs = 10;
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_NEAR(Quaternion::Angle(tyre, s.tyres[1]->localRotation()), 10 * 57.29578f / 0.6f * 0.02f, 0.01f);
}

// A tyre turns by its rolling speed over its radius. A wheel creeping slower than a ten-thousandth of a
// degree a step is not written every step, yet never lags what it has rolled by as much; a rolling one
// turns every step.
TEST_F(AircraftAnimationTest, TyresShowTheTurnTheyRolledWithinATenThousandthOfADegree) {
    for (int i = 0; i < 3; ++i) Touch(i, 0.1f);
    struct Case {
        const char* name;
        float degreesPerStep;
        bool everyStep;
    } cases[] = {
        {"creeping", 3e-5f, false},
        {"just below the threshold", 9e-5f, false},
        {"rolling slowly", 2e-3f, true},
        {"rolling back", -0.5f, true},
    };
    constexpr float dt = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* tyre = s.tyres[1];
        tyre->SetLocalRotation(Quaternion::identity);
        // Rolling speed in degrees per second over the radius (0.6 m) gives the spin rate.
        ap.FwdAndBackSpeed = c.degreesPerStep / dt * 0.6f / 57.29578f;
        ap.FwdAndBackSpeedAbs = std::fabs(ap.FwdAndBackSpeed);
        const float rate = ap.FwdAndBackSpeed * 57.29578f / 0.6f;
        int writes = 0;
        double rolled = 0;
        for (int i = 0; i < 200; ++i) {
            const uint64_t before = tyre->poseVersion();
            ap.UpdateLandingGear(dt, Vector3::zero);
            writes += tyre->poseVersion() != before;
            rolled += rate * dt;
            // The tyre turns about its x axis alone.
            const Quaternion q = tyre->localRotation();
            const double shown = 2 * std::atan2(double(q.x), double(q.w)) * 180 / 3.14159265358979;
            ASSERT_NEAR(shown, std::remainder(rolled, 360.0), 1e-4 + std::fabs(rolled) * 1e-5)
                << "step " << i;
        }
        if (c.everyStep)
            EXPECT_EQ(writes, 200);
        else
            EXPECT_LE(writes, static_cast<int>(200 * std::fabs(c.degreesPerStep) / 1e-4f) + 1);
    }
}

TEST_F(AircraftAnimationTest, BankedBeyond45DegreesTheMainWheelsShowTheirOwnCompression) {
    s.b.root->transform()->SetRotation(Quaternion::Euler(0, 0, 60));
    Touch(1, 0.2f);
    Touch(2, 0.1f);
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_NEAR(s.tyres[1]->parent()->localPosition().y, -1 + 0.2f, 1e-4f);
    EXPECT_NEAR(s.tyres[2]->parent()->localPosition().y, -1 + 0.1f, 1e-4f);

    // Off the ground the models relax back towards their rest position.
    Lift();
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_NEAR(s.tyres[1]->parent()->localPosition().y, -1 + 0.2f * 0.9f, 1e-4f);
}

TEST_F(AircraftAnimationTest, UprightTheMainWheelsKeepTheirDifferenceAroundTheGroundBelow) {
    Touch(1, 0.3f);
    Touch(2, 0.1f);
    // The ground point right below the main wheels' line, 0.15 m into the left wheel's travel.
    Transform* left = s.wheels[1]->transform();
    Vector3 ground = left->position() - Vector3(0, 0.6f + 0.5f - 0.15f, 0);
    ground.x = 0;
    ap.UpdateLandingGear(0.02f, ground);
    EXPECT_NEAR(s.tyres[1]->parent()->localPosition().y, -1 + (0.3f - 0.1f + 0.15f), 1e-3f);
    EXPECT_NEAR(s.tyres[2]->parent()->localPosition().y, -1 + 0.0f, 1e-3f)
        << "0.1 - 0.3 + 0.15 is floored at 0";
}

// Turning the whole aircraft about its vertical axis, ground point and all, changes nothing the wheel models
// show, even when it is turned between two gear updates with no step in between: the gear reads the body
// as it is now.
TEST_F(AircraftAnimationTest, WheelModelsShowTheSameAfterTheAircraftTurnsAboutItsVertical) {
    Touch(1, 0.3f);
    Touch(2, 0.1f);
    Transform* root = s.b.root->transform();
    Vector3 ground = s.wheels[1]->transform()->position() - Vector3(0, 0.6f + 0.5f - 0.15f, 0);
    ground.x = root->position().x;
    ap.UpdateLandingGear(0.02f, ground);
    const float left = s.tyres[1]->parent()->localPosition().y;
    const float right = s.tyres[2]->parent()->localPosition().y;
    ASSERT_GT(std::fabs(left - right), 0.1f) << "the sides differ, so the models depend on where they lie";

    const Quaternion start = root->rotation();
    for (float yaw : {90.0f, -150.0f}) {
        SCOPED_TRACE(yaw);
        const Quaternion turn = Quaternion::Euler(0, yaw, 0);
        const Vector3 centre = root->position();
        root->SetRotation(turn * start);
        ap.UpdateLandingGear(0.02f, centre + turn * (ground - centre));
        EXPECT_NEAR(s.tyres[1]->parent()->localPosition().y, left, 1e-4f);
        EXPECT_NEAR(s.tyres[2]->parent()->localPosition().y, right, 1e-4f);
        root->SetRotation(start);
        ap.UpdateLandingGear(0.02f, ground);
    }
}

}  // namespace
