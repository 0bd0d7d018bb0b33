// Pilot assistance: eased absolute inputs, wing and pitch levelling, banked turns, the elevation mode,
// the G limiter and the speed hold with its taxi, approach, landing, mission and formation targets.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;

namespace {

using Mode = AircraftPhysics::ModeAutoBrakes;
using Formation = AircraftPhysics::ModeFormation;
using PitchMode = FlightControls::PitchMode;

// Multiplying by this turns degrees into radians, the unit of RollAngle and PitchAngle, so the
// case tables can stay in degrees.
constexpr float kDeg = 0.017453292f;
// Turns km/h into m/s: the 80 km/h taxi speed becomes 22.2 m/s.
constexpr float kKmh = 1 / 3.6f;

// Nothing here steps the world. Each test writes the state that the assistance reads straight into
// the aircraft and calls the calculation itself, so a value a test does not set keeps what Make()
// or an earlier case left in it.
class PilotAssistTest : public ::testing::Test {
protected:
    MissionWorld mw;
    // Bound to a member of mw, so mw has to be declared before it.
    World& world = mw.world;

    // Has to run before Adjust() or any use of ap, which is null until then.
    MissionWorld::Flown Make(const std::function<void(AircraftPhysics&, Rigidbody&)>& setup = {}) {
        MissionWorld::Flown f = mw.MakePlayerAircraft(setup);
        ap = f.b.ap;
        ap->GFactor = 1;  // inside both limits: the limiter stays out of the way
        return f;
    }
    // Hands the inputs to the assistance as the step would.
    void Adjust(float roll, float pitch, float yaw, bool rollAbsolute, PitchMode pitchAbsolute) {
        // With rollAbsolute, or a pitchAbsolute other than Rate, the same field carries a wanted
        // angle in radians and the call replaces it by a rate. Because the inputs are overwritten
        // in place, they are handed over again for every call.
        ap->RollInput = roll;
        ap->PitchInput = pitch;
        ap->YawInput = yaw;
        ap->AdjustPitchRollYawInputs(rollAbsolute, pitchAbsolute);
    }
    AircraftPhysics* ap = nullptr;
};

TEST_F(PilotAssistTest, AbsoluteRollAndPitchBecomeRatesTowardsTheWantedAngle) {
    Make();
    struct Case {
        const char* name;
        // The sign and size of wanted minus actual decide the rate: 25 wanted at 10 actual leaves
        // 15 degrees, and (15/30) squared is 0.25, the same as 15 wanted from level.
        float wanted, actual, rate;  // degrees, degrees, input
    } rolls[] = {
        {"1 deg of error: squared fades to the power 1.5", 1, 0, 0.0060858f},  // (1/30)^1.5
        {"15 deg: half the slow angle, squared", 15, 0, 0.25f},
        {"from 30 deg up: full rate", 30, 0, 1},
        {"beyond the slow angle", 80, 0, 1},
        {"the error counts, not the angle", 25, 10, 0.25f},
        {"the other way", -15, 0, -0.25f},
    };
    for (const Case& c : rolls) {
        SCOPED_TRACE(c.name);
        ap->RollAngle = c.actual * kDeg;
        Adjust(c.wanted * kDeg, 0.2f, 0, true, PitchMode::Rate);
        EXPECT_NEAR(ap->RollInput, c.rate, 1e-4f);
        // The raw input is taken after the angle has become a rate, so it never shows the wanted
        // angle in radians.
        EXPECT_FLOAT_EQ(ap->RollInputRaw, ap->RollInput);
    }
    ap->RollAngle = 0;
    Case pitches[] = {
        {"5 deg of pitch error: half the slow angle", 5, 0, 0.25f},
        {"beyond the slow angle", -20, 0, -1},
        {"1 deg", 1, 0, 0.0316228f},  // (1/10)^1.5
    };
    for (const Case& c : pitches) {
        SCOPED_TRACE(c.name);
        ap->PitchAngle = c.actual * kDeg;
        // The roll input is not zero, so the hands-off wing levelling stays out of these cases.
        Adjust(0.3f, c.wanted * kDeg, 0, false, PitchMode::Angle);
        EXPECT_NEAR(ap->PitchInput, c.rate, 1e-4f);
        // PitchElevation keeps the wanted angle itself, not the eased rate: for -20 degrees the
        // input stops at -1 while the elevation remains -20 degrees in radians.
        EXPECT_FLOAT_EQ(ap->PitchElevation, c.wanted * kDeg);
    }
}

TEST_F(PilotAssistTest, HandsOffRollLevelsTheWings) {
    Make([](AircraftPhysics& a, Rigidbody&) {
        a.AutoRollLevel = 0.3f;  // unlike AutoRollLevelSmall (0.1), to tell them apart
    });
    struct Case {
        const char* name;
        // The bank counts up to 10 degrees (0.1745 rad). At 20 degrees that gives -0.1745 x 0.1 =
        // -0.0175 with pitch input and -0.1745 x 0.3 = -0.0524 without. At 5 degrees the full
        // level of 0.3 applies despite the pitch input: -0.0873 x 0.3 = -0.0262.
        float bank, pitchInput, roll;  // degrees, input, expected input
    } cases[] = {
        {"20 deg with pitch input: the small level at the limit", 20, 0.2f, -10 * kDeg * 0.1f},
        {"20 deg without pitch input", 20, 0, -10 * kDeg * 0.3f},
        {"20 deg the other way", -20, 0.2f, 10 * kDeg * 0.1f},
        {"5 deg: in proportion", 5, 0.2f, -5 * kDeg * 0.3f},
        {"level", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap->RollAngle = c.bank * kDeg;
        Adjust(0, c.pitchInput, 0, false, PitchMode::Rate);
        EXPECT_NEAR(ap->RollInput, c.roll, 1e-5f);
    }
    // Any roll input of the pilot is left alone.
    ap->RollAngle = 20 * kDeg;
    // At this bank the levelling would give -0.0524, so 0.01 can only come through if even a tiny
    // input switches it off.
    Adjust(0.01f, 0, 0, false, PitchMode::Rate);
    EXPECT_FLOAT_EQ(ap->RollInput, 0.01f);
}

TEST_F(PilotAssistTest, HandsOffPitchHoldsTheLevelFlightAttitudeOnlyAtSpeedWithGearUpAndThrust) {
    Make();
    struct Case {
        const char* name;
        bool gearDown;
        // The correction opposes the error and is strongest near level, fading to nothing at 5
        // degrees: an error of 2 gives (5 - 2)/5 x 0.1 = 0.06. Within the first degree it is also
        // scaled by the error, so that it does not jump at level: 0.5 gives 0.9 x 0.1 x 0.5 =
        // 0.045.
        float speedKmh, thrust, errorDeg, pilotPitch, pitch;
    } cases[] = {
        {"2 deg above level", false, 400, 1, 2, 0, -(3 / 5.0f) * 0.1f},
        {"2 deg below level", false, 400, 1, -2, 0, (3 / 5.0f) * 0.1f},
        {"ramps in over the first degree", false, 400, 1, 0.5f, 0, -(4.5f / 5) * 0.1f * 0.5f},
        {"nothing beyond the angle", false, 400, 1, 6, 0, 0},
        {"gear down", true, 400, 1, 2, 0, 0},
        {"below take-off speed", false, 200, 1, 2, 0, 0},
        {"low thrust", false, 400, 0.5f, 2, 0, 0},
        {"the pilot's input", false, 400, 1, 2, 0.15f, 0.15f},
    };
    // AngleOfAttackInFlight is held in degrees, unlike PitchAngle.
    const float offset = ap->AngleOfAttackInFlight * kDeg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap->GearDown = c.gearDown;
        ap->SetForwardSpeed(c.speedKmh * kKmh);
        ap->ThrustAcc = c.thrust * ap->MaxThrustAcc;
        // Level flight is not a pitch angle of 0 but of minus the in-flight angle of attack, so
        // the error is measured from there.
        ap->PitchAngle = c.errorDeg * kDeg - offset;
        Adjust(0.1f, c.pilotPitch, 0, false, PitchMode::Rate);
        EXPECT_NEAR(ap->PitchInput, c.pitch, 1e-5f);
        // The levelling is added after the raw input was taken: PitchInputRaw still shows what the
        // pilot gave, 0 in the hands-off cases.
        EXPECT_FLOAT_EQ(ap->PitchInputRaw, c.pilotPitch);
    }
}

TEST_F(PilotAssistTest, BankedTurnActsUpTo126DegreesAndNotWhilePushing) {
    // Differs from the 0.2 of the flat up axis, so the blend between the two can be seen: half way
    // is 0.4.
    Make([](AircraftPhysics& a, Rigidbody&) { a.BankedTurnOwnUpAxisLerp = 0.6f; });
    struct Case {
        const char* name;
        // The amount is the sine of the bank and so carries its side: 0.5 at 30 degrees, -0.5 at
        // -30. An upLerp of -1 marks the cases without a turn, where the up axis is not checked.
        float bank, pitch, amount, upLerp;
    } cases[] = {
        {"30 deg", 30, 0, 0.5f, 0.6f},
        {"30 deg pulling", 30, -0.4f, 0.5f, 0.6f},
        {"52.5 deg: the up axis half way", 52.5f, 0, std::sin(52.5f * kDeg), 0.4f},
        {"80 deg: the flat up axis", 80, 0, std::sin(80 * kDeg), 0.2f},
        {"left", -30, 0, -0.5f, 0.6f},
        {"pushing", 30, 0.3f, 0, -1},
        {"beyond 126 deg", 127, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap->RollAngle = c.bank * kDeg;
        Adjust(0.2f, c.pitch, 0, false, PitchMode::Rate);
        EXPECT_NEAR(ap->BankedTurnAmount(), c.amount, 1e-5f);
        if (c.upLerp >= 0) {
            EXPECT_NEAR(ap->BankedTurnUpAxisLerp(), c.upLerp, 1e-5f);
        }
    }
}

TEST_F(PilotAssistTest, GLimiterIntegratesTheExcessAndNeverReversesTheInput) {
    Make();
    // A push at -4 g (limit -3): 0.05 x 1/3 more each step, up to 0.9.
    ap->GFactor = -4;
    // ApplyGLimit() changes PitchInput in place, so the pilot's input has to be written again
    // before each call.
    ap->PitchInput = 1;
    EXPECT_TRUE(ap->ApplyGLimit());
    // The excess is a share of the limit: (-4 + 3) / -3 = 1/3, times 0.05 a step.
    EXPECT_NEAR(ap->GLimitPitchReduction(), 0.05f / 3, 1e-6f);
    EXPECT_NEAR(ap->PitchInput, 1 - 0.05f / 3, 1e-6f);
    // At 1/60 a step the cap of 0.9 is reached after 54 steps, so 100 are more than enough.
    for (int i = 0; i < 100; ++i) {
        ap->PitchInput = 1;
        ap->ApplyGLimit();
    }
    EXPECT_FLOAT_EQ(ap->GLimitPitchReduction(), 0.9f);
    EXPECT_NEAR(ap->PitchInput, 0.1f, 1e-6f);
    // A small push after the build-up is taken to 0, not turned into a pull.
    ap->PitchInput = 0.2f;
    // 0.2 less the reduction of 0.9 would be -0.7, which is a pull; the result stops at 0 instead.
    EXPECT_TRUE(ap->ApplyGLimit());
    EXPECT_FLOAT_EQ(ap->PitchInput, 0);
    // Back inside the limit the reduction shrinks again.
    ap->GFactor = 0;
    ap->PitchInput = 1;
    ap->ApplyGLimit();
    // The same formula runs backwards inside the limit: at 0 g, (0 + 3) / -3 = -1, so one step
    // takes off the full 0.05.
    EXPECT_NEAR(ap->GLimitPitchReduction(), 0.9f - 0.05f, 1e-6f);
    // No pitch input: nothing acts and the reduction is gone.
    ap->PitchInput = 0;
    // The return value tells whether the limiter acted. Releasing the stick clears the build-up at
    // once instead of letting it shrink step by step.
    EXPECT_FALSE(ap->ApplyGLimit());
    EXPECT_EQ(ap->GLimitPitchReduction(), 0);

    // Pulling at 8 g (limit 5.5): the same the other way, and a small pull stays a pull or nothing.
    ap->GFactor = 8;
    // Each step adds 0.05 x 2.5/5.5 = 0.0227, which reaches the cap in 40 steps. The reduction is
    // negative for a pull, so the full pull of -1 is left at -0.1.
    for (int i = 0; i < 100; ++i) {
        ap->PitchInput = -1;
        ap->ApplyGLimit();
    }
    EXPECT_FLOAT_EQ(ap->GLimitPitchReduction(), -0.9f);
    EXPECT_NEAR(ap->PitchInput, -0.1f, 1e-6f);
    ap->PitchInput = -0.3f;
    ap->ApplyGLimit();
    EXPECT_FLOAT_EQ(ap->PitchInput, 0);
}

TEST_F(PilotAssistTest, ElevationModeTurnsTheBankIntoPitchAndYaw) {
    MissionWorld::Flown f = Make();
    Transform* t = f.b.root->transform();
    ap->IsGrounded = false;
    // The angles and axes the step computes for an attitude.
    auto Attitude = [&](float bankDeg) {
        t->SetRotation(Quaternion::Euler(0, 0, bankDeg));
        ap->CalculateGeneralValues(0.02f);
        ap->CalculateRollAndPitchAngles();
        ap->PitchAngle = 0;  // the wanted elevation is reached: only the bank turns
    };
    // Wings level: the wanted elevation's rate passes as pitch, the pilot's yaw as yaw.
    Attitude(0);
    // Set after Attitude(), which zeroes it. The wanted elevation is 0, so the error is -4
    // degrees, and (4/8) squared gives the 0.25 below.
    ap->PitchAngle = 4 * kDeg;
    Adjust(0, 0, 0.25f, false, PitchMode::Elevation);
    const float climb = -0.25f;  // 4 deg short of level with an 8 deg slow angle, eased
    EXPECT_NEAR(ap->PitchInput, climb, 2e-3f);
    EXPECT_NEAR(ap->YawInput, 0.25f, 2e-3f);

    // 45 deg of bank: turn share t = 45/70, split by the pitch and yaw effects (1.5 and 1).
    const float share = 45 / 70.0f;
    float yawSign[2];
    int i = 0;
    for (float bank : {45.0f, -45.0f}) {
        SCOPED_TRACE(bank);
        Attitude(bank);
        Adjust(ap->RollAngle, 0, 0, false, PitchMode::Elevation);
        EXPECT_NEAR(ap->PitchInput, -share / 1.5f, 2e-3f) << "a pull into the turn";
        EXPECT_NEAR(std::fabs(ap->YawInput), share, 2e-3f);
        // This mode turns through pitch and yaw itself, so the banked turn that Rate mode would
        // add at such a bank stays off.
        EXPECT_EQ(ap->BankedTurnAmount(), 0);
        // The loop checks only the size of the yaw, so its side is kept to compare the two banks
        // afterwards.
        yawSign[i++] = Mathf::Sign(ap->YawInput);
    }
    EXPECT_NE(yawSign[0], yawSign[1]) << "yaw follows the side of the bank";

    // 90 deg: all pitch.
    Attitude(90);
    Adjust(ap->RollAngle, 0, 0, false, PitchMode::Elevation);
    // The turn share is full by now, and the larger of the two inputs carries it whole. With no
    // yaw left that is the pitch, so it reaches -1 and not -1/1.5.
    EXPECT_NEAR(ap->PitchInput, -1, 2e-3f);
    EXPECT_NEAR(ap->YawInput, 0, 2e-3f);

    // Near the G limit the yaw shrinks with the limited pitch.
    Attitude(45);
    ap->GFactor = 8;
    Adjust(ap->RollAngle, 0, 0, false, PitchMode::Elevation);
    // One limiter step from a reduction of 0, as the earlier calls stayed inside the limit:
    // -0.4286 + 0.0227 = -0.4058. Yaw is scaled by the same ratio, 0.947, from 0.643 to 0.609,
    // which keeps the direction of the turn.
    const float limited = -share / 1.5f - 0.05f * (5.5f - 8) / 5.5f;
    EXPECT_NEAR(ap->PitchInput, limited, 2e-3f);
    EXPECT_NEAR(std::fabs(ap->YawInput), share * limited / (-share / 1.5f), 2e-3f);

    // On the ground the yaw stays the pilot's.
    ap->GFactor = 1;
    ap->IsGrounded = true;
    Adjust(ap->RollAngle, 0, 0.1f, false, PitchMode::Elevation);
    EXPECT_FLOAT_EQ(ap->YawInput, 0.1f);
}

TEST_F(PilotAssistTest, SpeedHoldTargetsByPlaceAndGear) {
    // In km/h: the taxi speed at full rudder.
    Make([](AircraftPhysics& a, Rigidbody&) { a.MinTurnAutoSpeed = 20; });
    ap->WingSpan = 20;  // measured at creation: given here for round numbers
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    struct Case {
        const char* name;
        bool seaPlane, overWater, gearDown;
        // The rudder counts by its square between 80 and 20 km/h: at 0.5 it takes off 60 x 0.25 =
        // 15, leaving 65. The 1.5 m seaplane case shows that target and mode are decided apart, as
        // it gets the landing speed while the mode still reads TAXI.
        float groundDist, yaw, target;
        Mode mode;
    } cases[] = {
        {"taxi straight: 80 km/h", false, false, true, 0, 0, 80 * kKmh, Mode::TAXI},
        {"taxi at full rudder", false, false, true, 2, -1, 20 * kKmh, Mode::TAXI},
        {"taxi at half rudder: by its square", false, false, true, 1, 0.5f, (80 - 60 * 0.25f) * kKmh,
         Mode::TAXI},
        {"approach", false, false, false, 300, 0, ap->ApproachSpeed, Mode::APPR},
        {"landing", false, false, true, 300, 0, ap->LandingSpeed, Mode::LNDG},
        {"seaplane at 1.5 m is airborne", true, true, true, 1.5f, 0, ap->LandingSpeed, Mode::TAXI},
        {"seaplane low over water", true, true, false, 80, 0,
         ap->LandingSpeed + (ap->ApproachSpeed - ap->LandingSpeed) * 0.5f, Mode::APPR},
        {"seaplane over land", true, false, false, 80, 0, ap->ApproachSpeed, Mode::APPR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap->IsSeaPlane = c.seaPlane;
        ap->IsOverWater = c.overWater;
        ap->GearDown = c.gearDown;
        ap->SetGroundDist(c.groundDist);
        ap->YawInput = c.yaw;
        ap->CalculateTargetSpeed();
        EXPECT_NEAR(ap->TargetSpeed, c.target, 1e-4f);
        EXPECT_EQ(ap->AutoBrakesMode(), c.mode);
    }
    // The second call switches the hold off and still returns true: the result says that the
    // request was accepted, not that the hold is on.
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    EXPECT_EQ(ap->AutoBrakesMode(), Mode::None);
    ap->CalculateTargetSpeed();
    // -1 stands for no target speed; 0 could not, since it is a valid wish to stop.
    EXPECT_EQ(ap->TargetSpeed, -1);
}

TEST_F(PilotAssistTest, MissionWantedSpeedBrakesWithItsThresholdHysteresis) {
    Make();
    // 100 km/h with a threshold of 10 to either side.
    ap->SetWantedSpeed(100, 10, true);
    EXPECT_EQ(ap->WantedSpeedRateSign(), 1);
    // The pilot's own braking, which has to show through whenever the hold is not braking.
    ap->BrakesInput = 0.3f;
    // The order of the steps matters. Braking starts at 110 and ends below 90, and in between the
    // last state holds: 105 on the way up does not brake, while 100 and 90.1 after 110 still do.
    struct Step {
        float kmh, sign;
    } steps[] = {
        {105, 1}, {109.9f, 1}, {110, -1}, {100, -1}, {90.1f, -1}, {89.9f, 1}, {105, 1}, {111, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kmh);
        ap->FwdAndBackSpeedAbs = s.kmh * kKmh;
        // The target has to be worked out before AutoSpeedBrakes() compares the speed with it.
        ap->CalculateTargetSpeed();
        ap->AutoSpeedBrakes();
        EXPECT_NEAR(ap->TargetSpeed, 100 * kKmh, 1e-4f);
        EXPECT_EQ(ap->WantedSpeedRateSign(), s.sign);
        EXPECT_FLOAT_EQ(ap->BrakeIntensity(), s.sign < 0 ? 1.0f : 0.3f);
    }
    // A speed of 0 asks to stop; a negative one ends the mission's hold.
    ap->SetWantedSpeed(0, 0, false);
    EXPECT_TRUE(ap->ZeroAutoSpeed());
    ap->SetWantedSpeed(-1, 0, true);
    EXPECT_FALSE(ap->ZeroAutoSpeed());
    ap->CalculateTargetSpeed();
    ap->AutoSpeedBrakes();
    EXPECT_EQ(ap->TargetSpeed, -1);
    EXPECT_EQ(ap->WantedSpeedRateSign(), 0);
}

TEST_F(PilotAssistTest, OwnSpeedHoldBrakesFromTheTargetAndReleasesJustBelowIt) {
    Make();
    ap->SetGroundDist(0);
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    const float taxi = 80 * kKmh;
    // Again the order counts. Just under the target nothing brakes yet; once the target is
    // reached, braking lasts through 0.015 m/s below it and is released by 0.025 below.
    for (auto [speed, sign] :
         {std::pair{taxi - 0.01f, 1.0f}, {taxi, -1.0f}, {taxi - 0.015f, -1.0f}, {taxi - 0.025f, 1.0f}}) {
        ap->FwdAndBackSpeedAbs = speed;
        ap->CalculateTargetSpeed();
        ap->AutoSpeedBrakes();
        EXPECT_EQ(ap->WantedSpeedRateSign(), sign) << speed;
    }
}

TEST_F(PilotAssistTest, ThrottleAboveNinetyPercentEndsTheHoldAndRefusesIt) {
    MissionWorld::Flown f = Make();
    ap->SetGroundDist(0);
    ap->Throttle = 0.5f;
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    ap->Throttle = 0.9f;
    ap->CalculateTargetSpeed();
    ap->AutoSpeedBrakes();
    EXPECT_TRUE(ap->AutoBrakes) << "0.9 is still allowed";
    ap->Throttle = 0.91f;
    // The throttle is checked here as well as in the toggle, so a running hold ends without a new
    // target being calculated.
    ap->AutoSpeedBrakes();
    EXPECT_FALSE(ap->AutoBrakes);
    EXPECT_EQ(ap->WantedSpeedRateSign(), 0);
    EXPECT_EQ(f.warnings->got, std::vector<int>{50});

    f.warnings->got.clear();
    ap->Throttle = 0.95f;
    EXPECT_FALSE(ap->ToggleAutoBrakes(true));
    // Refused like the call before it, but silently: two refusals leave a single 51 in the list.
    EXPECT_FALSE(ap->ToggleAutoBrakes(false));
    EXPECT_FALSE(ap->AutoBrakes);
    EXPECT_EQ(f.warnings->got, std::vector<int>{51}) << "only when warnings are allowed";

    // Wing damage: the spoilers cannot brake.
    f.warnings->got.clear();
    // Back under the throttle limit, so that only the wing damage can cause the refusal.
    ap->Throttle = 0.5f;
    AircraftPeek::Malfunctions(*ap)[static_cast<int>(Damageable::DamageType::RightWing)] = -1;
    EXPECT_FALSE(ap->ToggleAutoBrakes(true));
    EXPECT_EQ(f.warnings->got, std::vector<int>{27});
}

class FormationTest : public PilotAssistTest {
protected:
    void SetUp() override {
        // Builds the own aircraft for every formation test, so the tests themselves do not call
        // Make().
        own = Make();
        lead = MakeAircraft(world, [](AircraftPhysics& a, Rigidbody&) { a.InfoPrefabName = "Lead"; });
        Wake(lead);
        leadItem = mw.AddTraffic(lead.root, 7, lead.ap);
        mw.AddTraffic(own.b.root, 1, ap);
        leadItem->ApproxObjRadius = 15;
        // Both fly north, 1500 m up; the lead's tail is 10 m behind its centre.
        lead.ap->FlatForward = ap->FlatForward = Vector3::forward;
        lead.ap->RearMostZCoord = -10;
        // Forward speed, Velo and the body's velocity are separate values. No step runs to bring
        // them into line, so each is set by hand, for the lead and for the own aircraft.
        lead.ap->SetForwardSpeed(100);
        lead.ap->SetVelo(100);
        lead.body->SetVelocity({0, 0, 100});
        own.b.body->SetVelocity({0, 0, 90});
        ap->SetVelo(90);
        ap->SetForwardSpeed(90);
        ap->SetGroundDist(1500);
        ap->IsGrounded = false;
        own.b.root->transform()->SetPosition({0, 1500, 0});
    }
    // Puts the lead so that its tail is `along` m ahead of the own nose (which is 1.5 m behind the
    // front-most point, 11 m ahead of the centre of the 22 m hull), `side` m to the right.
    void PlaceLead(float along, float side = 0) {
        // The own aircraft sits at z = 0. With its front-most point at 11, along = 0 puts the
        // lead's centre at 11 - 1.5 + 10 = 19.5 and its tail at 9.5, level with the own nose.
        lead.root->transform()->SetPosition({side, 1500, along + ap->FrontMostZCoord - 1.5f + 10});
    }

    MissionWorld::Flown own;
    Built lead;
    MovableBaseTrafficItem* leadItem = nullptr;
};

TEST_F(FormationTest, TheToggleFindsTheLeadAheadAndFollowsIt) {
    PlaceLead(2000, 5);
    ap->Throttle = 0.95f;  // following is allowed at any throttle
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    EXPECT_EQ(ap->FormationMode(), Formation::Follow);
    EXPECT_EQ(ap->formationLeadUniqueId, 7);
    EXPECT_EQ(ap->AutoBrakesMode(), Mode::FORM);
    ap->CalculateTargetSpeed();
    ap->AutoSpeedBrakes();
    EXPECT_TRUE(ap->AutoBrakes) << "the throttle limit does not apply in formation";
    EXPECT_TRUE(own.warnings->got.empty());

    // Off again; and a lead off the velocity line, behind, too slow or too far is not taken.
    ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    // Needed for the cases below: they fall back to the plain speed hold, which is refused above
    // 0.9.
    ap->Throttle = 0.5f;
    struct Case {
        const char* name;
        Vector3 pos;
        // Each case spoils one condition and keeps the others good, so a miss can be traced to
        // that condition.
        float speed;
    } misses[] = {
        {"beside the line", {40, 1500, 2000}, 100},
        {"behind", {0, 1500, -2000}, 100},
        {"too slow", {0, 1500, 2000}, 20},
        {"beyond 8 km", {0, 1500, 8100}, 100},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        lead.root->transform()->SetPosition(c.pos);
        lead.ap->SetVelo(c.speed);
        ASSERT_TRUE(ap->ToggleAutoBrakes(true)) << "the plain speed hold instead";
        EXPECT_EQ(ap->FormationMode(), Formation::None);
        // Switches the plain hold off again, or the next case's toggle would end it instead of
        // looking for a lead.
        ASSERT_TRUE(ap->ToggleAutoBrakes(true));
    }
}

TEST_F(FormationTest, FollowTargetsByTheGapToTheLead) {
    PlaceLead(0);
    ASSERT_TRUE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 0));
    const float landing = ap->LandingSpeed, maxSpeed = ap->MaxSpeed;
    struct Case {
        const char* name;
        // Two ramps meet at a gap of 5 m. From -500 to 5 the target climbs from the landing speed
        // to 90, so -250 is 250/505 of the way; from 5 to 1000 it climbs from 100 to the top
        // speed, so 500 is 495/995 of the way. Outside both, even far ahead of the lead, it is the
        // top speed.
        float along, target;
    } cases[] = {
        {"250 m past the lead's tail", -250, landing + (90 - landing) * (250 / 505.0f)},
        {"500 m behind the lead", 500, 100 + (maxSpeed - 100) * (495 / 995.0f)},
        {"right behind", 5, 100},
        {"far behind", 1500, maxSpeed},
        {"far ahead", -600, maxSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceLead(c.along);
        ap->CalculateTargetSpeed();
        EXPECT_NEAR(ap->TargetSpeed, c.target, 1e-2f);
    }
    // A lead flying another way: catch up at full speed.
    lead.ap->FlatForward = Vector3::right;
    ap->CalculateTargetSpeed();
    EXPECT_FLOAT_EQ(ap->TargetSpeed, maxSpeed);
    // The other heading changes only the target; the formation itself is kept.
    EXPECT_EQ(ap->FormationMode(), Formation::Follow);
}

TEST_F(FormationTest, FollowThenCancelEndsOutsideItsWindow) {
    struct Case {
        const char* name;
        float along, side;
        float noseUp;  // degrees
        bool keeps;
    } cases[] = {
        {"close behind", 500, 50, 0, true},
        {"too far aside", 500, 150, 0, false},
        {"past the lead", -60, 0, 0, false},
        {"far behind", 1100, 0, 0, false},
        // The side distance is taken across the own pitched forward: 500 m ahead at 30 deg nose up is
        // 250 m aside of it.
        {"right behind but climbing steeply", 500, 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative turn about x raises the nose.
        own.b.root->transform()->SetRotation(Quaternion::Euler(-c.noseUp, 0, 0));
        PlaceLead(c.along, c.side);
        ASSERT_TRUE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 0));
        ap->SetFormationToCancel();
        EXPECT_EQ(ap->FormationMode(), Formation::FollowThenCancel);
        ap->CalculateTargetSpeed();
        EXPECT_EQ(ap->FormationMode() == Formation::FollowThenCancel, c.keeps);
        // Leaving the window ends the speed hold along with the formation; it does not fall back
        // to the plain hold.
        EXPECT_EQ(ap->AutoBrakes, c.keeps);
        if (c.keeps) {
            EXPECT_NEAR(ap->TargetSpeed, 100 + (ap->MaxSpeed - 100) * (495 / 995.0f), 1e-2f);
        }
        // The kept case is still following here, so the formation is ended by hand before the next
        // one.
        ap->SetFormationAutoBrakes(nullptr, Formation::None, 0);
    }
}

TEST_F(FormationTest, ALostLeadEndsFollowingWithoutAWarning) {
    PlaceLead(300);
    ASSERT_TRUE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 0));
    lead.ap->IsMostlyDestroyed = true;
    // The loss of the lead is noticed while the target is calculated, which then comes out as -1.
    ap->CalculateTargetSpeed();
    EXPECT_EQ(ap->FormationMode(), Formation::None);
    EXPECT_FALSE(ap->AutoBrakes);
    EXPECT_EQ(ap->TargetSpeed, -1);
    EXPECT_TRUE(own.warnings->got.empty());
    // Not a mission object, or damaged wings when asked to check: refused.
    GameObject* stranger = world.Create("Stranger");
    // The stranger was never added as traffic, so its transform cannot serve as a lead.
    EXPECT_FALSE(ap->SetFormationAutoBrakes(stranger->transform(), Formation::Follow, 0));
    AircraftPeek::Malfunctions(*ap)[static_cast<int>(Damageable::DamageType::LeftWing)] = -1;
    // With the lead whole again, the damaged wing is the only reason left to refuse.
    lead.ap->IsMostlyDestroyed = false;
    EXPECT_FALSE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 1));
    EXPECT_TRUE(own.warnings->got.empty());
    // The last argument sets how the wings are checked: 1 refuses silently, 2 refuses with warning
    // 27.
    EXPECT_FALSE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 2));
    EXPECT_EQ(own.warnings->got, std::vector<int>{27});
}

TEST_F(FormationTest, PitchLevellingAlsoActsAtLowThrustWhileFollowing) {
    PlaceLead(300);
    ap->SetForwardSpeed(400 * kKmh);
    ap->ThrustAcc = 0.2f * ap->MaxThrustAcc;
    ap->PitchAngle = 2 * kDeg - ap->AngleOfAttackInFlight * kDeg;
    // The nose is 2 degrees off the level attitude at a fifth of the thrust, so without a
    // formation the levelling stays out.
    Adjust(0.1f, 0, 0, false, PitchMode::Rate);
    EXPECT_EQ(ap->PitchInput, 0);
    ASSERT_TRUE(ap->SetFormationAutoBrakes(leadItem, Formation::Follow, 0));
    Adjust(0.1f, 0, 0, false, PitchMode::Rate);
    // The same 0.06 as for a 2 degree error at full thrust: following lifts the thrust condition
    // and leaves the strength alone.
    EXPECT_NEAR(ap->PitchInput, -(3 / 5.0f) * 0.1f, 1e-5f);
}

}  // namespace
