// Cockpit warnings of the player's aircraft: the checks of every step and of every 0.8 s, the look-ahead
// probe by layer and time, over-speed, the height call-outs, and silence when the player does not fly it.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;

namespace {

constexpr float kDeg = 0.017453292f;
constexpr float kKmh = 1 / 3.6f;
// Metres in a foot: 550 * kFeet is 167.6 m.
constexpr float kFeet = 1 / 3.28084f;

// Puts the player's aircraft in a world with one movable wall and a receiver that logs warning
// numbers. The tests set the flight state by hand, call CheckForEmergencies directly and compare
// the log, so nothing moves between two calls unless a test moves it.
class FlightEmergenciesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is a static shared with other code, so it is set again before each test. The
        // look-ahead of 3.5 * 1.2 = 4.2 s that the tests expect rests on it.
        Useful::CollisionWarnTime = 3.5f;
        f = mw.MakePlayerAircraft([](AircraftPhysics& a, Rigidbody&) {
            // Nose, centre and tail points at z 5, 0 and -5, in the order the probe takes them.
            // Index 1 below names the one at z 0 as the centre.
            a.LocatorsCheckImpacts = {
                {0, 0, 5, kProbeRadius}, {0, 0, 0, kProbeRadius}, {0, 1, -5, kProbeRadius}};
            a.IndexCenterLocCheckImpacts = 1;
        });
        ap = f.b.ap;
        Fly({0, 0, 120}, 500);
    }
    // Level, facing +Z at the given velocity and height above the ground.
    void Fly(const Vector3& velocity, float groundDist) {
        // The height goes in twice: as the transform's y, 10 m above the stated ground distance,
        // and as the ground distance itself below, which is what the cases vary.
        f.b.root->transform()->SetPosition({0, groundDist + 10, 0});
        f.b.body->SetVelocity(velocity);
        // Speed and forward speed are set beside the body's velocity because no flight step runs
        // here to derive them. Forward speed is taken from z and cut at 0, which holds just for an
        // aircraft facing +Z.
        ap->SetVelo(velocity.magnitude());
        ap->SetForwardSpeed(std::max(0.0f, velocity.z));
        ap->SetGroundDist(groundDist);
    }
    // The probe point in use is at z = `probeZ` in the aircraft; the wall stands `seconds` ahead of the
    // front of its sphere.
    void WallAhead(float seconds, const char* layer, float probeZ = 5) {
        // At 110 m/s and 3 s this is 5 + 1 + 330 = 336 m. It reads the current speed, so Fly has
        // to come first.
        scene.SetWall(probeZ + kProbeRadius + seconds * ap->Velo(), layer);
    }
    // The log keeps growing over calls; a test clears it to look at one call or one case.
    std::vector<int>& Got() { return f.warnings->got; }

    MissionWorld mw;
    static constexpr float kProbeRadius = 1;  // m
    // Built from mw.world, so it has to stay declared after mw; members are constructed in the
    // order of declaration and destroyed in reverse.
    ProbeScene scene{mw.world, "Terrains"};
    MissionWorld::Flown f;
    AircraftPhysics* ap = nullptr;
};

TEST_F(FlightEmergenciesTest, StallAndBankAreCheckedEveryStepTheSlowerChecksEvery0_8s) {
    ap->RollAngle = 70 * kDeg;  // the aircraft warns from 60 (default 110)
    ap->WarnBankAngle = 60 * kDeg;
    f.b.body->SetVelocity({0, -80, 60});  // a steep dive: sink rate
    // The length of (0, -80, 60), kept in line with the velocity set directly on the body.
    ap->SetVelo(100);
    for (int i = 0; i < 50; ++i) ap->CheckForEmergencies(0.02f);  // 1 s
    // Number 8 is the bank warning: 50 steps of 0.02 s give one each.
    EXPECT_EQ(f.warnings->Count(8), 50);
    // Number 7 is the sink rate. Its timer starts at 0, so it sounds in the first step, then once
    // more within the second.
    EXPECT_EQ(f.warnings->Count(7), 2) << "at once and after 0.8 s";
    // A stall high above takes the place of the bank warning.
    Got().clear();
    // Just under the stall speed, with the bank still at 70 degrees: both conditions hold, and the
    // counts show that warning 2 replaces 8.
    ap->SetForwardSpeed(ap->StallSpeed - 1);
    for (int i = 0; i < 3; ++i) ap->CheckForEmergencies(0.02f);
    EXPECT_EQ(f.warnings->Count(2), 3);
    EXPECT_EQ(f.warnings->Count(8), 0);
}

TEST_F(FlightEmergenciesTest, SinkRateNeedsASteepPathAndAFastDescent) {
    // Each silent row fails for its own reason: 40 m/s down is fast enough but the path is only
    // about 22 degrees steep, while 25 m/s down at 68 degrees is steep but too slow.
    struct Case {
        const char* name;
        Vector3 velocity;
        bool warns;
    } cases[] = {
        {"53 deg down at 80 m/s down", {0, -80, 60}, true},
        {"22 deg down", {0, -40, 100}, false},
        {"steep but slower than 30 m/s down", {0, -25, 10}, false},
        {"climbing", {0, 80, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Got().clear();
        // Makes the slower checks due in the next call; otherwise the wait left by the case before
        // would hide the result.
        ap->checkForEmergenciesTimer = 0;
        Fly(c.velocity, 500);
        ap->CheckForEmergencies(0.02f);
        EXPECT_EQ(f.warnings->Count(7), c.warns ? 1 : 0);
    }
}

TEST_F(FlightEmergenciesTest, TheLookAheadProbeWarnsByLayerAndTimeToImpact) {
    // The rows cover both sides of the look-ahead. At 110 m/s it reaches 4.2 * 110 = 462 m, so a
    // wall 5 s away (550 m) is outside it and one 3 s away (330 m) is inside. Terrain gives 3 at 3
    // s and 4 at 1 s.
    struct Case {
        const char* name;
        const char* layer;
        float seconds;
        bool gearDown, seaPlane;
        float groundDist;
        std::vector<int> warnings;
    } cases[] = {
        {"terrain 5 s ahead", "Terrains", 5, false, false, 500, {}},
        {"terrain 3 s ahead", "Terrains", 3, false, false, 500, {3}},
        {"terrain 1 s ahead", "Terrains", 1, false, false, 500, {4}},
        {"terrain with gear down, low", "Terrains", 3, true, false, 8, {}},
        {"terrain with gear down, high and fast", "Terrains", 3, true, false, 50, {3}},
        {"a structure", "Structures", 3, false, false, 500, {1}},
        {"a structure with gear down, low", "Structures", 3, true, false, 15, {}},
        {"another aircraft", "Aircraft", 3, false, false, 500, {1}},
        {"a vehicle", "Vehicles", 3, false, false, 500, {1}},
        {"water", "Water", 3, false, false, 500, {4}},
        {"water for a slow seaplane", "Water", 3, false, true, 500, {}},
        {"a runway (any other layer)", "Runway", 3, false, false, 500, {1}},
        {"anything at 3 m of height or less", "Terrains", 1, false, false, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fast enough for a gear-down terrain warning but below the gear's warning speed.
        Fly({0, 0, 110}, c.groundDist);
        // Puts 110 m/s above the full lift speed, which the fast gear-down case needs and the
        // seaplane case undoes.
        ap->FullLiftSpeed = 100;
        ap->GearDown = c.gearDown;
        ap->IsSeaPlane = c.seaPlane;
        // Far above the speed flown, so that no gear or flap warning joins the list, which is
        // compared as a whole.
        ap->FlapsWarningSpeed = ap->GearUpWarningSpeed = 1000;
        // Back to the nose point, because WallAhead measures from z 5 unless told otherwise.
        ap->crtLocatorCheckImpact = 0;
        ap->checkForEmergenciesTimer = 0;
        // Only the forward speed drops, to 99; the total speed stays 110, so the wall is still
        // placed by the same rule.
        if (c.seaPlane) ap->SetForwardSpeed(ap->FullLiftSpeed - 1);
        WallAhead(c.seconds, c.layer);
        Got().clear();
        ap->CheckForEmergencies(0.02f);
        EXPECT_EQ(Got(), c.warnings);
        // The distance is reported in the silent cases too: the wall at 5 s gives 550 m though it
        // is outside the look-ahead.
        EXPECT_NEAR(ap->LastCheckedDist, c.seconds * 110, 1e-2f);
        // Within the look-ahead the next check comes after 0.24 s instead of 0.8 s.
        const bool near = c.seconds * 110 <= 3.5f * 1.2f * 110 && c.groundDist > 3;
        // The short wait goes with the distance and not with a warning: terrain with the gear down
        // at 8 m is silent and still gives 0.24. At 3 m of height the wait stays 0.8 even with a
        // wall 1 s away.
        EXPECT_NEAR(ap->checkForEmergenciesTimer, near ? 0.24f : 0.8f, 1e-5f);
    }
}

TEST_F(FlightEmergenciesTest, TrafficFlyingAwayAlongTheProbeRaisesNothing) {
    // Traffic going away at 50 m/s is still being caught at 120 m/s, yet it is silent; standing
    // still is enough to warn.
    for (auto [velocity, warns] :
         {std::pair{Vector3(0, 0, 50), false}, {Vector3(0, 0, -50), true}, {Vector3(0, 0, 0), true}}) {
        SCOPED_TRACE(velocity.z);
        // 2 s ahead of the nose point, at 246 m. The turn is not reset between cases, so later
        // ones start 5 and 10 m further back, about 2.1 s at most and well inside the look-ahead.
        scene.SetMovingWall(5 + kProbeRadius + 2 * ap->Velo(), "Aircraft", velocity);
        ap->checkForEmergenciesTimer = 0;
        Got().clear();
        ap->CheckForEmergencies(0.02f);
        EXPECT_EQ(f.warnings->Count(1), warns ? 1 : 0);
    }
}

TEST_F(FlightEmergenciesTest, ProbePointsTakeTurnsAndTheCentreOneWhenNotFlyingStraight) {
    // Each probe reports how far its sphere travels to the wall, which tells where it started.
    constexpr float kWallZ = 205;
    scene.SetWall(kWallZ, "Terrains");
    auto Check = [&] {
        // Forces a probe in each call, so that one call moves the turn on by one point.
        ap->checkForEmergenciesTimer = 0;
        ap->CheckForEmergencies(0.02f);
        return ap->LastCheckedDist;
    };
    constexpr float kTolerance = 1e-2f;  // m, of the sweep
    // Nose, centre, tail and nose again: travels of 199, 204, 209 and 199 m.
    const float startZ[] = {5, 0, -5, 5};
    for (float z : startZ) EXPECT_NEAR(Check(), kWallZ - kProbeRadius - z, kTolerance) << "from z " << z;
    // Sideslipping 30 deg: the centre point, then on from there, along the slanted path.
    Fly({60, 0, 104}, 500);
    // The z part of the flight direction, 104 / 120 = 0.87. Dividing a distance along z by it
    // gives the length of the slanted path: 204 m becomes about 235.5 m.
    const float slant = ap->VeloNorm().z;
    EXPECT_NEAR(Check(), (kWallZ - kProbeRadius) / slant, kTolerance);
    // The turn had reached the centre anyway in the check before, so this one is the real proof:
    // the tail point would give about 241 m.
    EXPECT_NEAR(Check(), (kWallZ - kProbeRadius) / slant, kTolerance) << "still not straight";
    // Moving backwards the origin moves back by 1.5 lengths (here towards the wall).
    f.b.root->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    ASSERT_FLOAT_EQ(ap->Length, 22) << "the test aircraft's hull";
    // 1.5 * 22 = 33 m off the 204 m leaves 171 m along z, about 197 m on the slanted path.
    EXPECT_NEAR(Check(), (kWallZ - kProbeRadius - 1.5f * 22) / slant, kTolerance);
}

TEST_F(FlightEmergenciesTest, WithoutProbePointsTheProbeReportsItsFullLength) {
    // With no point to start from, even a wall 1 s ahead is not found.
    ap->LocatorsCheckImpacts.clear();
    WallAhead(1, "Terrains");
    ap->CheckForEmergencies(0.02f);
    EXPECT_TRUE(Got().empty());
    EXPECT_FLOAT_EQ(ap->LastCheckedDist, 1600) << "3.5 x 1.2 x 120 = 504 m is below the shortest probe";
    Fly({0, 0, 500}, 500);
    ap->checkForEmergenciesTimer = 0;
    ap->CheckForEmergencies(0.02f);
    // 2100 m, past the shortest probe, so now the speed sets the length.
    EXPECT_FLOAT_EQ(ap->LastCheckedDist, 3.5f * 1.2f * 500);
}

TEST_F(FlightEmergenciesTest, GearFlapAndCriticalOverSpeed) {
    // With 3 as the full setting, the cases use settings 1 and 2 as flaps partly out.
    ap->IdxFlapsFull = 3;
    struct Case {
        const char* name;
        bool gearDown;
        int flaps;
        float speedKmh, groundDist;
        std::vector<int> warnings;
    } cases[] = {
        {"gear down too fast", true, 0, 430, 50, {20}},
        {"gear down in time", true, 0, 410, 50, {}},
        {"flaps out too fast", false, 1, 460, 50, {40}},
        {"both", true, 2, 460, 50, {20, 40}},
        {"not within 3 m of the ground", true, 2, 460, 3, {}},
        {"over the vibration speed", false, 0, 830, 50, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fly({0, 0, c.speedKmh * kKmh}, c.groundDist);
        ap->GearDown = c.gearDown;
        ap->flapsIndex = c.flaps;
        ap->checkForEmergenciesTimer = 0;
        Got().clear();
        ap->CheckForEmergencies(0.02f);
        // Keeps the three speed warnings (6 critical, 20 gear, 40 flaps) in the order they were
        // raised, so that other warnings do not matter.
        std::vector<int> overSpeed;
        for (int w : Got())
            if (w == 6 || w == 20 || w == 40) overSpeed.push_back(w);
        EXPECT_EQ(overSpeed, c.warnings);
    }
    // Critical speed is checked whatever the speed test: at rest too.
    Fly({0, 0, 0}, 50);
    // Has to follow Fly, which has just written a forward speed of 0. Total speed stays 0 while
    // forward speed is 230.6 m/s.
    ap->SetForwardSpeed(830 * kKmh);
    ap->GearDown = false;
    ap->checkForEmergenciesTimer = 0;
    Got().clear();
    ap->CheckForEmergencies(0.02f);
    EXPECT_EQ(Got(), std::vector<int>{6});
}

TEST_F(FlightEmergenciesTest, NothingForAnAircraftThePlayerDoesNotFlyOrAtReducedDetail) {
    // Past even the default bank limit of 110 degrees and with a wall 1 s ahead, so each silence
    // below comes from the condition under test.
    ap->RollAngle = 120 * kDeg;
    WallAhead(1, "Terrains");
    mw.mission->crtControllable = nullptr;
    ap->CheckForEmergencies(0.02f);
    EXPECT_TRUE(Got().empty());
    EXPECT_EQ(ap->checkForEmergenciesTimer, 0) << "not even the timers run";
    // Each condition is put back before the next is set, so that one at a time holds the checks
    // back.
    mw.mission->crtControllable = f.seat;
    ap->ActiveLOD = 1;
    ap->CheckForEmergencies(0.02f);
    EXPECT_TRUE(Got().empty());
    ap->ActiveLOD = 0;
    ap->IsMostlyDestroyed = true;
    ap->CheckForEmergencies(0.02f);
    EXPECT_TRUE(Got().empty());
}

// Adds a descent flown by hand and a clock of its own, since the call-outs depend on how long the
// aircraft has been in a height band.
class MinimumsTest : public FlightEmergenciesTest {
protected:
    struct Call {
        int warning;
        float time, feet;
    };
    // Descends with the gear down at `rate` m/s from `fromFeet` to `toFeet`, recording the call-outs.
    std::vector<Call> Descend(float fromFeet, float toFeet, float rate = 5) {
        std::vector<Call> calls;
        ap->GearDown = true;
        // Each pass is one 0.02 s step and lowers the aircraft by what the rate gives, 0.1 m at 5
        // m/s. The end height is not flown itself.
        for (float h = fromFeet * kFeet; h > toFeet * kFeet; h -= rate * 0.02f) {
            Fly({0, -rate, 70}, h);
            Got().clear();
            ap->CheckForEmergencies(0.02f);
            clock += 0.02f;
            // Numbers from 240 up are the height call-outs; lower ones are other warnings and are
            // dropped.
            for (int w : Got())
                if (w >= 240) calls.push_back({w, clock, h / kFeet});
        }
        return calls;
    }
    // Runs on over several descents of a test, so times from different ones can be compared.
    float clock = 0;
};

TEST_F(MinimumsTest, ASteadyDescentCallsEachBandOnceFrom550FeetDown) {
    float entered = 0;
    // Stops just above the top band, so that the clock then marks the moment of entering it.
    std::vector<Call> calls = Descend(600, 550.2f);
    entered = clock;
    std::vector<Call> more = Descend(550.2f, 0);
    calls.insert(calls.end(), more.begin(), more.end());
    std::vector<int> numbers;
    for (const Call& c : calls) numbers.push_back(c.warning);
    // One number per band from 550 ft (250) down to 10 ft (240). An exact match also rules out
    // repeats.
    EXPECT_EQ(numbers, (std::vector<int>{250, 249, 248, 247, 246, 245, 244, 243, 242, 241, 240}));
    ASSERT_FALSE(calls.empty());
    // The top band waits 1 s (to within the steps of the descent).
    EXPECT_GE(calls[0].time - entered, 1.0f);
    EXPECT_LT(calls[0].time - entered, 1.1f);
    // A call has to come at or below its own band's height and above the next one's. Bands 10 ft
    // apart last only 0.6 s at 5 m/s, so a wait of 1 s as in the top band would miss them.
    const int bands[] = {550, 500, 400, 300, 200, 100, 50, 40, 30, 20, 10};
    for (size_t i = 0; i < calls.size() && i < 11; ++i) {
        EXPECT_LE(calls[i].feet, bands[i]) << calls[i].warning;
        if (i > 0) {
            EXPECT_GT(calls[i].feet, i + 1 < 11 ? bands[i + 1] : 3.28f) << calls[i].warning;
        }
    }
}

TEST_F(MinimumsTest, NoCallOutsWithGearUpBankedClimbingOrOnTheGround) {
    struct Case {
        const char* name;
        bool gearDown;
        float bankDeg, vy;
    } cases[] = {
        {"gear up", false, 0, -5},
        {"banked 30 deg", true, 30, -5},
        {"climbing", true, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Got().clear();
        // The height falls in all cases, even the climbing one; there the upward velocity alone
        // has to silence the calls.
        for (float h = 600 * kFeet; h > 2; h -= 0.1f) {
            Fly({0, c.vy, 70}, h);
            ap->GearDown = c.gearDown;
            ap->RollAngle = c.bankDeg * kDeg;
            ap->CheckForEmergencies(0.02f);
        }
        for (int w : Got()) EXPECT_LT(w, 240);
    }
}

TEST_F(MinimumsTest, ClimbingBackIntoAHigherBandWaitsBeforeCallingItAgain) {
    std::vector<Call> calls = Descend(600, 90);
    ASSERT_FALSE(calls.empty());
    // 90 ft lies in the 100 ft band, whose number is 245.
    EXPECT_EQ(calls.back().warning, 245);
    // Back up to 150 ft (the 200 ft band) and down through it again.
    ap->RollAngle = 0;
    // A single step in the higher band, enough for the aircraft to be seen there. The clock does
    // not advance for it.
    Fly({0, 5, 70}, 150 * kFeet);
    ap->CheckForEmergencies(0.02f);
    const float start = clock;
    // 40 ft at 5 m/s takes about 2.4 s: long enough for the wait of 1 s, and it ends before the
    // 100 ft band could add a second call.
    calls = Descend(150, 110);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].warning, 246);
    EXPECT_GE(calls[0].time - start, 1.0f);
    EXPECT_LT(calls[0].time - start, 1.1f);
}

}  // namespace
