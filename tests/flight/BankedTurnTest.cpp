// A held bank turns the first aircraft as a coordinated turn does: at g tan(bank) / V.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/Useful.h"
#include "tests/support/AircraftTestSupport.h"

using namespace flighttest;

namespace {

// Holds a bank, the height it started at and its speed: the absolute roll input with the assistance's
// easing, the nose attitude corrected by the height error and led by the climb rate (never a push that
// would switch the banked turn off), and the throttle by the speed error.
class BankHoldPilot : public Behaviour {
public:
    Ref<AircraftPhysics> aircraft;
    float bankRadians = 0, speed = 0, height = 0;
    float throttle = 0;
    void FixedUpdate() override {
        AircraftPhysics* ap = aircraft.get();
        if (!ap) return;
        const float heightError = height - ap->transform()->position().y;
        const float noseUpDegrees = std::clamp(2 + heightError * 0.2f - ap->Velocity().y, -5.0f, 15.0f);
        throttle = std::clamp(throttle + (speed - ap->ForwardSpeed()) * 0.002f, 0.0f, 1.0f);
        ap->Move(0.02f, {.roll = bankRadians,
                         .pitch = -noseUpDegrees * Mathf::Deg2Rad,
                         .throttle = throttle,
                         .rollAbsolute = true,
                         .pitchAbsolute = FlightControls::PitchMode::Angle});
    }
};
ENGINE_COMPONENT(BankHoldPilot);

struct Turn {
    float rate;  // degrees per second, right positive
    float law;   // g tan(bank) / V at the bank and speed flown
};

Turn FlyHeldBank(float bankDegrees, float kmh) {
    World world;
    EXPECT_TRUE(LoadTestGround(world));
    Built b = LoadTemplate(world, {0, 1500, 0});
    const float throttle = b.ap->SetInFlight(kmh, -1);
    Wake(b);
    auto* pilot = b.root->AddComponent<BankHoldPilot>();
    pilot->aircraft = b.ap;
    pilot->bankRadians = bankDegrees * Mathf::Deg2Rad;
    pilot->speed = kmh / Useful::MStoKMH;
    pilot->height = 1500;
    pilot->throttle = throttle;
    constexpr int kSettle = 500, kMeasure = 500;  // 10 s to roll in, 10 s measured
    for (int i = 0; i < kSettle; ++i) world.Frame(0.02);
    float turned = 0, last = b.ap->Heading(), speedSum = 0, bankSum = 0;
    for (int i = 0; i < kMeasure; ++i) {
        world.Frame(0.02);
        turned += Mathf::DeltaAngle(last, b.ap->Heading());
        last = b.ap->Heading();
        speedSum += b.ap->Velo();
        bankSum += b.ap->RollAngle;
    }
    const float speed = speedSum / kMeasure, bank = bankSum / kMeasure;
    return {turned / (kMeasure * 0.02f), Useful::Gravity * std::tan(bank) / speed * Mathf::Rad2Deg};
}

// At the cruise speed the first aircraft is tuned for, 30 to 60 degrees of bank turn within a fifth of the
// coordinated rate (45 degrees at 340 km/h: about 6 degrees a second).
TEST(BankedTurnTest, AHeldBankTurnsAtGTanBankOverSpeed) {
    for (float bank : {30.0f, 45.0f, 60.0f}) {
        SCOPED_TRACE(::testing::Message() << bank << " deg at 340 km/h");
        const Turn t = FlyHeldBank(bank, 340);
        EXPECT_GT(t.rate, 0) << "a right bank turns right";
        EXPECT_NEAR(t.rate / t.law, 1, 0.2f) << t.rate << " deg/s against " << t.law;
    }
}

}  // namespace
