// The first aircraft flown over the test ground with little fuel runs dry: its engines stop once and the
// warnings display says so; refuelled, the engines start again. And a wing lost in level flight rolls it
// over towards the lost wing.
#include <gtest/gtest.h>

#include <algorithm>

#include "displays/WarningsDisplay.h"
#include "flight/AircraftFuelSystem.h"
#include "tests/flight/AssistTestSupport.h"
#include "tests/flight/WarningsPanel.h"

using namespace flighttest;

namespace {

using DT = Damageable::DamageType;
using W = WarningsDisplay::WarnType;

class FuelFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadTestGround(world));
        b = LoadTemplate(world, {0, 300, 500});
        ASSERT_NE(b.ap, nullptr);
        warnings.Listen(b.ap->WarningEventReceivers);
        b.ap->WarningEventReceivers.push_back({nullptr, "OnWarn"});
        recorder = b.root->AddComponent<WarnRecorder>();
        throttle = b.ap->SetInFlight(300, -1);
        Wake(b);
        pilot = b.root->AddComponent<TestPilot>();
        pilot->aircraft = b.ap;
        pilot->throttle = throttle;
        pilot->holdPitch = true;
        fuel = b.root->GetComponent<AircraftFuelSystem>();
        ASSERT_NE(fuel, nullptr);
    }
    void Fly(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
    }
    int Count(W w) const {
        return static_cast<int>(std::count(recorder->got.begin(), recorder->got.end(), static_cast<int>(w)));
    }

    MissionWorld mw;
    World& world = mw.world;
    WarningsPanel warnings{world};
    Built b;
    TestPilot* pilot = nullptr;
    WarnRecorder* recorder = nullptr;
    AircraftFuelSystem* fuel = nullptr;
    float throttle = 0;
};

TEST_F(FuelFlightTest, RunningDryStopsTheEnginesOnceAndRefuelledTheyStartAgain) {
    // One unit: a few seconds at cruise.
    fuel->SetCrtQuantityNormalized(1 / fuel->Capacity);
    Fly(1);
    EXPECT_GT(fuel->CrtQuantityNormalized(), 0);
    EXPECT_GT(fuel->CrtConsRateNormalized(), fuel->ConsRateIdle / fuel->ConsRateFull) << "above idle";
    EXPECT_EQ(b.ap->GetMalfunction(DT::OutOfFuel, 0), 0);
    for (int i = 0; i < 1000 && fuel->CrtQuantityNormalized() > 0; ++i) world.Frame(0.02);
    Fly(0.1f);
    EXPECT_EQ(fuel->CrtQuantityNormalized(), 0);
    EXPECT_LT(b.ap->GetMalfunction(DT::OutOfFuel, 0), 0);
    for (const auto& e : b.ap->Engines) EXPECT_LE(e.RPM, 0) << "winding down";
    EXPECT_EQ(Count(W::OutOfFuel), 1) << "the engines stopped once";
    const auto texts = warnings.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OUT OF FUEL!"), texts.end());
    EXPECT_FALSE(b.ap->StartStopAllEngines(true)) << "nothing to start them on";
    Fly(3);
    EXPECT_EQ(Count(W::OutOfFuel), 1);
    EXPECT_EQ(b.ap->EnginesActiveRatio, 0);
    EXPECT_EQ(fuel->CrtConsRateNormalized(), 0);

    // A little fuel back clears the malfunction at the next drain; the engines start again.
    fuel->SetCrtQuantityNormalized(0.5f);
    Fly(0.1f);
    EXPECT_EQ(b.ap->GetMalfunction(DT::OutOfFuel, 0), 0);
    for (int i = 0; i < 500 && !b.ap->StartStopAllEngines(true); ++i) world.Frame(0.02);
    Fly(10);
    EXPECT_GT(b.ap->EnginesActiveRatio, 0.99f);
    EXPECT_GT(fuel->CrtConsRateNormalized(), 0);
}

TEST_F(FuelFlightTest, AWingLostInLevelFlightRollsTheAircraftOverTowardsIt) {
    Fly(2);
    const float level = b.root->transform()->right().y;
    EXPECT_NEAR(level, 0, 0.05f);
    // The aircraft was hit before: the wing takes what health it had left, and with it the controls.
    auto* damage = b.root->GetComponent<Damageable>();
    damage->DamageCanTake = 30;
    ASSERT_TRUE(damage->ApplyDamage(DT::LeftWing, Damageable::DamageMsgParam::an_object, false));
    EXPECT_TRUE(b.ap->IsMostlyDestroyed);
    EXPECT_LT(b.ap->GetMalfunction(DT::LeftWing, 0), 0);
    EXPECT_LT(b.ap->Engines[0].RPM, 0) << "the left engine went with its wing";
    EXPECT_EQ(Count(W::SystemsDamaged), 1);
    Fly(1.5f);
    // The right wing comes up over the lost left one.
    EXPECT_GT(b.root->transform()->right().y, 0.3f);
}

}  // namespace
