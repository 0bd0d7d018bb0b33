// A whole circuit of the first aircraft on the test ground, flown by the scripted circuit pilot through the
// player's keys, ends stopped on the runway with nothing broken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/data/Resources.h"
#include "flight/Damageable.h"
#include "flight/FuelSystem.h"
#include "foundation/Useful.h"
#include "missions/checkpoints/CheckpointLanding.h"
#include "tests/support/CircuitPilot.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace flighttest;

namespace {

TEST(CircuitFlightTest, StartsTaxiesFliesACircuitAndStopsOnTheRunway) {
    testsupport::UsefulSettingsGuard settings;
    World world;
    Useful::UseTouchControls = false;
    CircuitFlight flight;
    ASSERT_TRUE(FlyCircuit(world, flight));
    for (const std::string& line : flight.log) std::printf("%s\n", line.c_str());

    const Built& b = flight.aircraft;
    ASSERT_EQ(flight.phase, CircuitPilot::Phase::Stopped) << "t=" << flight.seconds;
    const Vector3 p = b.root->transform()->position();
    EXPECT_LT(std::fabs(p.x), 22.5f) << "on the runway's width";
    EXPECT_GT(p.z, 0);
    EXPECT_LT(p.z, 2000) << "on the runway's length";
    EXPECT_LT(b.ap->FwdAndBackSpeedAbs, 0.3f);
    EXPECT_TRUE(b.ap->GearDown);
    EXPECT_EQ(b.ap->GearStateByAnimation(), 1);
    EXPECT_GT(flight.maxHeight, 200) << "the circuit was flown at its height";
    std::printf("sink at touch-down %.1f m/s\n", flight.touchdownSink);
    EXPECT_GT(flight.touchdownSink, 0) << "it came down onto the wheels";
    EXPECT_LT(flight.touchdownSink, 3) << "a firm but safe landing";
    EXPECT_FALSE(b.ap->IsMostlyDestroyed);
    EXPECT_FALSE(b.ap->IsBodyDestroyed);
    auto* damage = b.root->GetComponent<Damageable>();
    ASSERT_NE(damage, nullptr);
    using D = Damageable::DamageType;
    for (D d : {D::Full, D::Partial, D::PartialButDead, D::OutRunway, D::LeftWing, D::RightWing,
                D::LeftWingTip, D::RightWingTip, D::Tail, D::Nose, D::Back, D::Wheel01})
        EXPECT_FALSE(damage->WasApplied(d)) << static_cast<int>(d);

    // The fuel burnt: never more than full throttle all along, never less than idling at the ceiling for
    // half of it (the engines ran from the start of the taxi to the stop).
    auto* fuel = b.root->GetComponent<FuelSystem>();
    ASSERT_NE(fuel, nullptr);
    const float used = (1 - fuel->CrtQuantityNormalized()) * fuel->Capacity;
    std::printf("fuel used %.1f units in %.0f s\n", used, flight.seconds);
    EXPECT_LE(used, fuel->ConsRateFull * flight.seconds);
    EXPECT_GE(used, fuel->ConsRateIdle * fuel->ConsRateMaxAltCoef * flight.seconds * 0.5f);
    EXPECT_TRUE(fuel->HasTenMinReserveFuel());
}

// A landing zone over the runway past the touch-down point: the take-off and landing rolls cross it, but it
// is reached only once the aircraft has stopped in it.
TEST(CircuitFlightTest, ALandingZoneOnTheRunwayIsReachedOnceTheAircraftHasStoppedInIt) {
    World world;
    Useful::UseTouchControls = false;
    CircuitFlight flight;
    CheckpointLanding* zone = nullptr;
    float reachedAt = -1, speedThen = -1, alongThen = 0;
    bool wasAirborne = false;
    flight.eachFrame = [&](AircraftPhysics& ap, float t) {
        if (!zone) {
            auto* tpl = Resources::Load<GameObject>("Templates/Checkpoints/CpLanding");
            ASSERT_NE(tpl, nullptr);
            zone = world.Instantiate(*tpl, Vector3(0, 0, 1100), Quaternion::identity)
                       ->GetComponent<CheckpointLanding>();
            zone->SetWidth(40);
            zone->SetLength(1500);
            zone->SetScale(1, true);
            zone->CalculateExtents();
            zone->SetNextState(true);
            zone->SetNextState(false);
            return;
        }
        wasAirborne = wasAirborne || ap.GroundDist() > 20;
        PhysSystem* body = &ap;
        if (reachedAt < 0 &&
            zone->CheckCollected(std::span<PhysSystem* const>(&body, 1), 0) == Checkpoint::Collected::Yes) {
            reachedAt = t;
            speedThen = ap.FwdAndBackSpeedAbs;
            alongThen = ap.Position().z - zone->Position().z;
        }
    };
    ASSERT_TRUE(FlyCircuit(world, flight));
    ASSERT_EQ(flight.phase, CircuitPilot::Phase::Stopped) << "t=" << flight.seconds;
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(wasAirborne);
    ASSERT_GE(reachedAt, 0) << "stopped at z=" << flight.aircraft.ap->Position().z;
    std::printf("zone reached at t=%.1f s, %.2f m/s, %.0f m from its centre\n", reachedAt, speedThen,
                alongThen);
    EXPECT_LT(speedThen, 1);
    EXPECT_LE(std::fabs(alongThen), zone->Extents().z + flight.aircraft.ap->Dimensions().z);
    EXPECT_GT(reachedAt, flight.seconds - 30) << "at the end of the landing roll, not on the take-off";
    EXPECT_EQ(zone->IsCollected(), Checkpoint::Collected::Yes);
}

}  // namespace
