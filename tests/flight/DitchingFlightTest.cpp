// The first aircraft on the test ground's sea: ditched slowly it floats on its fuselage, a broken back
// floods and sinks it and drowns its engines; touching the water fast with the gear out breaks the gear.
#include <gtest/gtest.h>

#include "flight/AircraftFloatable.h"
#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;
using DT = Damageable::DamageType;

namespace {

constexpr Vector3 kOverTheSea{3000, 0, 1000};

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.normalized();
}

struct Ditched {
    Built b;
    AircraftFloatable* floatable = nullptr;
    Damageable* damage = nullptr;
    TestPilot* pilot = nullptr;
};

// Just above the water, moving level at `speedKmh` and sinking at `sinkRate` m/s, engines at idle.
Ditched Ditch(World& world, float height, float speedKmh, float sinkRate, bool gearDown) {
    Ditched d;
    d.b = LoadTemplate(world, kOverTheSea + Vector3(0, height, 0));
    if (!d.b.ap) return d;
    // Set in motion it starts as on a runway, gear out; set in flight, gear up.
    if (gearDown)
        d.b.ap->SetInMotion(speedKmh, 0);
    else
        d.b.ap->SetInFlight(speedKmh, 0);
    Wake(d.b);
    // A ground start lowers the gear the last tenth of its travel (half a second): held in place above the
    // water until the gear is fully out.
    const Vector3 start = d.b.root->transform()->position();
    for (int i = 0; i < 50 && gearDown && d.b.ap->GearStateByAnimation() != 1; ++i) {
        world.Frame(0.02);
        d.b.root->transform()->SetPosition(start);
        d.b.body->SetVelocity(Vector3::zero);
    }
    d.b.body->SetVelocity(Flat(d.b.root->transform()->forward()) * (speedKmh * Useful::KMHtoMS) +
                          Vector3(0, -sinkRate, 0));
    d.pilot = d.b.root->AddComponent<TestPilot>();
    d.pilot->aircraft = d.b.ap;
    d.floatable = d.b.root->GetComponent<AircraftFloatable>();
    d.damage = d.b.root->GetComponent<Damageable>();
    return d;
}

void RunFor(World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / 0.02f); i < n; ++i) world.Frame(0.02);
}

TEST(DitchingFlightTest, DitchedSlowlyItFloatsUntilABrokenBackFloodsAndSinksIt) {
    MissionWorld mw;
    World& world = mw.world;
    ASSERT_TRUE(LoadTestGround(world));
    Ditched d = Ditch(world, 3, 60, 1, false);
    ASSERT_NE(d.floatable, nullptr);
    RunFor(world, 30);

    // Afloat and at rest, upright, nothing broken: 20 t carried on about 20 m³ of the fuselage.
    Transform* t = d.b.root->transform();
    EXPECT_TRUE(d.floatable->InWater());
    EXPECT_TRUE(d.b.ap->InWater);
    EXPECT_FALSE(d.floatable->IsFlooded());
    EXPECT_FALSE(d.damage->IsDestroyed());
    EXPECT_NEAR(d.floatable->CrtMassDisplaced(), d.b.body->mass, 0.05f * d.b.body->mass);
    EXPECT_GT(t->position().y, 0) << "the cabin floor stays above the water";
    EXPECT_LT(t->position().y, 1.5f);
    EXPECT_GT(t->up().y, 0.97f);
    EXPECT_LT(d.b.body->velocity().magnitude(), 0.3f);
    for (int i = 0; i < 2; ++i) EXPECT_GE(d.b.ap->GetMalfunction(DT::Engine1, i), 0) << "engines dry";

    ASSERT_TRUE(d.damage->ApplyDamage(DT::Back, Damageable::DamageMsgParam::the_water, false));
    EXPECT_TRUE(d.floatable->IsFlooded());
    RunFor(world, 30);
    EXPECT_LT(t->position().y, -5) << "flooded, it went down";
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(d.b.ap->GetMalfunction(DT::Engine1, i), 0) << "engine " << i << " drowned";
}

TEST(DitchingFlightTest, TheGearOutBreaksOnTheWaterOnlyFromItsLimitSpeed) {
    struct Case {
        const char* name;
        float speedKmh;
        bool gearDown;
        bool broken;
    } cases[] = {
        {"gear out, fast", 120, true, true},
        {"gear out, slow", 60, true, false},
        {"gear up, fast", 120, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionWorld mw;
        World& world = mw.world;
        ASSERT_TRUE(LoadTestGround(world));
        Ditched d = Ditch(world, 1.3f, c.speedKmh, 0.5f, c.gearDown);
        ASSERT_NE(d.floatable, nullptr);
        for (int i = 0; i < 50 && !d.floatable->InWater(); ++i) {
            d.b.body->SetVelocity(Flat(d.b.root->transform()->forward()) * (c.speedKmh * Useful::KMHtoMS) +
                                  Vector3(0, -0.5f, 0));
            world.Frame(0.02);
        }
        ASSERT_TRUE(d.floatable->InWater());
        world.Frame(0.02);
        EXPECT_EQ(d.damage->WasApplied(DT::NoseGear), c.broken);
        EXPECT_EQ(d.damage->WasApplied(DT::LeftGear), c.broken);
        EXPECT_FALSE(d.damage->WasApplied(DT::Full)) << "below its limits the hull itself holds";
    }
}

}  // namespace
