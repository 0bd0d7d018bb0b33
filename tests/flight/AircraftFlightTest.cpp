// The first aircraft flown headless on the test ground with the engine's physics: full-throttle speed,
// trimmed level flight, and a take-off from rest followed by ten minutes of climbing flight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

class AircraftFlightTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override { ASSERT_TRUE(LoadTestGround(world)); }

    TestPilot* Fly(Built& b) {
        TestPilot* pilot = b.root->AddComponent<TestPilot>();
        pilot->aircraft = b.ap;
        return pilot;
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
    }
};

TEST_F(AircraftFlightTest, TheTemplateLoadsWithEveryValueItReads) {
    LogCapture log;
    Built b = LoadTemplate(world, {0, 2.15f, 20});
    ASSERT_NE(b.ap, nullptr);
    ASSERT_NE(b.body, nullptr);
    Wake(b);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.entries().size(), 0u) << "the template check found something: " << log.entries()[0].text;
    EXPECT_TRUE(b.ap->FlapsUsable());
    EXPECT_TRUE(b.ap->SteeringUsable());
    EXPECT_NEAR(b.ap->MaxSpeed, 550 / 3.6f, 1e-3f);
    EXPECT_EQ(b.ap->Engines.size(), 2u);
    ASSERT_EQ(b.ap->WheelColliders().size(), 3u);
    EXPECT_EQ(b.ap->WheelColliders()[0]->gameObject()->name(), "WheelNose");
    EXPECT_EQ(b.body->mass, 20000);
    // Its size from its colliders (it lists no fuselage meshes): the 22 m from the nose to the back and
    // tail, about the origin, and the 27 m from tip to tip.
    EXPECT_NEAR(b.ap->Length, 22, 1e-3f);
    EXPECT_NEAR(b.ap->WingSpan, 27, 1e-3f);
    EXPECT_NEAR(b.ap->FrontMostZCoord, 11, 1e-3f);
    EXPECT_NEAR(b.ap->RearMostZCoord, -11, 1e-3f);
}

// Each control surface of the first aircraft moves its trailing edge the way the air needs it: seen from
// the aircraft, down for flaps, up on a pull for the elevator, up on the right and down on the left for a
// right roll, to the right for a right yaw.
TEST_F(AircraftFlightTest, TheControlSurfacesDeflectThePhysicalWay) {
    Built b = LoadTemplate(world, {0, 2.15f, 20});
    Wake(b);
    world.Frame(0.02);
    AircraftPhysics& ap = *b.ap;
    const Transform* self = b.root->transform();
    // Where a surface's trailing edge points, in the aircraft's axes (it trails aft of its hinge).
    auto trailingEdge = [&](const char* path) {
        const Transform* t = b.root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? self->InverseTransformDirection(t->rotation() * Vector3::back) : Vector3::zero;
    };
    auto settle = [&](float roll, float pitch, float yaw, float flaps) {
        ap.RollInput = roll;
        ap.PitchInput = pitch;  // positive pushes the nose down
        ap.YawInput = yaw;
        ap.FlapsPosition = flaps;
        for (int i = 0; i < 200; ++i) ap.UpdateControlSurfaces(0.02f);
    };
    settle(1, 0, 0, 0);
    EXPECT_GT(trailingEdge("Wings/RightWing/RightTip/AileronRight").y, 0.1f)
        << "right aileron up on a right roll";
    EXPECT_LT(trailingEdge("Wings/LeftWing/LeftTip/AileronLeft").y, -0.1f) << "left aileron down";
    settle(0, -1, 0, 0);
    EXPECT_GT(trailingEdge("Tail/Elevator").y, 0.1f) << "elevator up on a pull";
    settle(0, 0, 1, 0);
    EXPECT_GT(trailingEdge("Tail/Rudder").x, 0.1f) << "rudder right on a right yaw";
    settle(0, 0, 0, 1);
    EXPECT_LT(trailingEdge("Wings/LeftWing/FlapLeft").y, -0.1f) << "flaps down";
    EXPECT_LT(trailingEdge("Wings/RightWing/FlapRight").y, -0.1f);
}

// Each blade hangs from its own spread (0, 90, 180 and 270 degrees about the hub), so that its pitch turns
// it about its own length and the four stay apart.
TEST_F(AircraftFlightTest, ThePropellerBladesKeepTheirSpreadUnderPitch) {
    Built b = LoadTemplate(world, {0, 2.15f, 20});
    Wake(b);
    world.Frame(0.02);
    for (const AircraftPhysics::EnginePropFan& e : b.ap->Engines) {
        ASSERT_EQ(e.Blades.size(), 4u);
        const Transform* hub = e.Trans.get();
        for (size_t i = 0; i < 4; ++i) {
            const Transform* blade = e.Blades[i].get();
            EXPECT_NEAR(Mathf::DeltaAngle(0, blade->localEulerAngles().x), b.ap->BladeAngleIdle, 1e-3f);
            // The blade's length in the hub's plane, a quarter turn from the previous blade's.
            const Vector3 along = hub->InverseTransformDirection(blade->rotation() * Vector3::up);
            const float spread = std::atan2(-along.x, along.y) * Mathf::Rad2Deg;
            EXPECT_NEAR(Mathf::DeltaAngle(spread, 90.0f * i), 0, 0.1f) << "blade " << i;
        }
    }
}

TEST_F(AircraftFlightTest, FullThrottleLevelsOffAtMaxSpeed) {
    Built b = LoadTemplate(world, {0, 1500, 0});
    b.ap->SetInFlight(400, 1);
    Wake(b);
    TestPilot* pilot = Fly(b);
    pilot->throttle = 1;
    Run(240);
    EXPECT_NEAR(b.ap->ForwardSpeed() / b.ap->MaxSpeed, 1, 0.02f)
        << b.ap->ForwardSpeed() << " alt " << b.ap->Altitude;
    EXPECT_NEAR(b.ap->Throttle, 1, 1e-6f);
}

TEST_F(AircraftFlightTest, ATrimmedAirborneStartHoldsItsAltitudeHandsOff) {
    Built b = LoadTemplate(world, {0, 1000, 0});
    const float speedKmh = 300;  // above FullLiftSpeed
    float throttle = b.ap->SetInFlight(speedKmh, -1);
    Wake(b);
    TestPilot* pilot = Fly(b);
    pilot->throttle = throttle;
    const float startY = b.root->transform()->position().y;
    float maxDev = 0;
    for (int i = 0; i < 1000; ++i) {
        world.Frame(0.02);
        maxDev = std::max(maxDev, std::fabs(b.root->transform()->position().y - startY));
    }
    EXPECT_LT(maxDev, 5) << "altitude drift over 20 s";
    EXPECT_NEAR(b.ap->ForwardSpeed(), speedKmh / 3.6f, 3);
}

// On its gear: the nose wheel steers the taxiing aircraft, and the brakes stop it.
TEST_F(AircraftFlightTest, TaxiesSteersWithTheNoseWheelAndStopsOnItsBrakes) {
    Built b = LoadTemplate(world, {0, 2.15f, 20});
    Wake(b);
    TestPilot* pilot = Fly(b);
    pilot->throttle = 0.3f;
    Run(15);
    const float taxiSpeed = b.ap->ForwardSpeed();
    EXPECT_GT(taxiSpeed, 3);
    const float heading = b.ap->Heading();
    pilot->yaw = 1;
    Run(5);
    EXPECT_TRUE(b.ap->IsGrounded);
    // The nose tyre slides at full lock and this speed: a modest turn, but to the right.
    EXPECT_GT(Mathf::DeltaAngle(heading, b.ap->Heading()), 10) << "at " << taxiSpeed << " m/s";
    pilot->yaw = 0;
    pilot->throttle = 0;
    pilot->brakes = 1;
    Run(10);
    // Stopped: it stays where it is on its brakes (the suspension still bounces a little at rest).
    const Vector3 stoppedAt = b.root->transform()->position();
    Run(5);
    Vector3 drift = b.root->transform()->position() - stoppedAt;
    drift.y = 0;
    EXPECT_LT(drift.magnitude(), 0.25f) << "from " << taxiSpeed << " m/s";
    EXPECT_LT(std::fabs(b.ap->FwdAndBackSpeed), 0.3f);
}

TEST_F(AircraftFlightTest, TakesOffFromRestClimbsAndStaysFiniteForTenMinutes) {
    Built b = LoadTemplate(world, {0, 2.15f, 20});
    Wake(b);
    TestPilot* pilot = Fly(b);
    pilot->throttle = 1;
    const float startZ = b.root->transform()->position().z;
    // Settle on the wheels, then roll.
    Run(2);
    ASSERT_TRUE(b.ap->IsGrounded);
    // The gear holds the 20 t at the authored clearance, level.
    EXPECT_NEAR(b.ap->GroundDist(), 0, 0.05f);
    EXPECT_LT(std::fabs(b.ap->PitchAngle), 0.01f);
    float liftOffSpeed = -1;
    float liftOffDistance = 0;
    for (int i = 0; i < 30000; ++i) {  // 10 minutes
        // Rotate near the take-off speed, then hold a climb attitude.
        if (b.ap->ForwardSpeed() > b.ap->TakeOffSpeed * 0.95f || !b.ap->IsGrounded) {
            pilot->holdPitch = true;
            pilot->pitchTarget = b.ap->GroundDist() < 300 ? -0.14f : -0.06f;
        }
        world.Frame(0.02);
        if (liftOffSpeed < 0 && !b.ap->IsGrounded && b.ap->GroundDist() > 1) {
            liftOffSpeed = b.ap->ForwardSpeed();
            liftOffDistance = b.root->transform()->position().z - startZ;
        }
        const Vector3 p = b.root->transform()->position();
        ASSERT_TRUE(Finite(p) && Finite(b.body->velocity()) && Finite(b.body->angularVelocity()))
            << "step " << i;
        ASSERT_TRUE(std::isfinite(b.ap->AngleOfAttack) && std::isfinite(b.ap->GFactor) &&
                    std::isfinite(b.body->drag) && std::isfinite(b.ap->RollAngle));
    }
    ASSERT_GT(liftOffSpeed, 0) << "never lifted off";
    EXPECT_GT(liftOffSpeed, b.ap->StallSpeed);
    EXPECT_LT(liftOffSpeed, b.ap->FullLiftSpeed);
    EXPECT_NEAR(liftOffSpeed / b.ap->TakeOffSpeed, 1, 0.15f) << "rotated at 95 % of the take-off speed";
    EXPECT_LT(liftOffDistance, 2000) << "within the runway";
    EXPECT_GT(b.ap->Altitude, 300);
    EXPECT_FALSE(b.ap->IsGrounded);
}

}  // namespace
