// Reversers, flaps and landing gear: commands with their refusals and warnings, the gear clip's events
// switching the wheel colliders, brakes with the parking brake, and steering limited with speed.
#include <gtest/gtest.h>

#include <cmath>

#include "displays/WarningsDisplay.h"
#include "tests/flight/SystemsFixture.h"

using namespace flighttest;

namespace {

using W = WarningsDisplay::WarnType;
constexpr auto kAllEngines = Damageable::DamageType::AllEngines;
constexpr auto kNoseGear = Damageable::DamageType::NoseGear;

// Turns a warning type into the int under which the recorder stores it.
int N(W w) {
    return static_cast<int>(w);
}

// The aircraft here has a gear clip, and the start plays it, so tests begin once the gear is down
// and at rest. Some then run whole world frames to let the clip and its events play; others set
// speed, height and inputs by hand and call the landing gear update directly, which leaves those
// values untouched by a frame.
class AircraftGearTest : public ::testing::Test {
protected:
    // A ground start plays the gear clip back from a tenth of its length: done in half a second.
    void SetUp() override { Frames(0.6f); }

    World world;
    // Built after the world it lives in, and before the reference into it; the order of these
    // members matters.
    SystemsAircraft s = MakeSystemsAircraft(world);
    AircraftPhysics& ap = *s.ap;

    // Hands over the recorded warnings and empties the list, so each check covers just the
    // commands given since the previous one.
    std::vector<int> Warnings() {
        std::vector<int> w = s.rec->warnings;
        s.rec->warnings.clear();
        return w;
    }
    // Runs whole frames of 0.02 s, rounded to the nearest count, so 0.6 s is 30 frames.
    void Frames(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) world.Frame(0.02);
    }
    // Compares all three colliders at once, so a wheel that should have kept its state is checked
    // together with those that switched.
    bool WheelsOn(bool a, bool b, bool c) {
        return s.wheels[0]->enabled() == a && s.wheels[1]->enabled() == b && s.wheels[2]->enabled() == c;
    }
};

// The reversers engage on the ground, or up to a height between 2 and 3 m with the gear down. The
// ground flag is enough by itself, as the row with the gear up shows. Failed engines refuse even
// on the ground, and with a different warning.
TEST_F(AircraftGearTest, ReversersOnlyOnOrJustAboveTheGroundWithGearDown) {
    struct Case {
        const char* name;
        bool grounded, gearDown;
        float groundDist;
        bool enginesFailed;
        bool result;
        int warning;
    } cases[] = {
        {"3 m up with gear up", false, false, 3, false, false, N(W::NoReversers)},
        {"2 m up with gear down", false, true, 2, false, true, 0},
        {"1 m up with gear up", false, false, 1, false, false, N(W::NoReversers)},
        {"3 m up with gear down", false, true, 3, false, false, N(W::NoReversers)},
        {"on the ground", true, false, 0, false, true, 0},
        {"engines failed", true, true, 0, true, false, N(W::ReversersInoperable)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap.IsGrounded = c.grounded;
        ap.GearDown = c.gearDown;
        ap.SetGroundDist(c.groundDist);
        // The last row's failure is written as 0 or -1 for each row, because the aircraft is
        // shared by them.
        ap.SetMalfunction(kAllEngines, 0, c.enginesFailed ? -1.0f : 0.0f);
        EXPECT_EQ(ap.ToggleReverserState(true), c.result);
        EXPECT_EQ(ap.Reversers(), c.result);
        std::vector<int> expected;
        if (c.warning) expected.push_back(c.warning);
        EXPECT_EQ(Warnings(), expected);
        // Also brings the reversers back to off, so the next row starts disengaged and its state
        // afterwards can be compared with the command's result.
        if (c.result) {
            // Engaged reversers disengage anywhere.
            ap.SetGroundDist(500);
            ap.IsGrounded = false;
            EXPECT_TRUE(ap.ToggleReverserState(true));
            EXPECT_FALSE(ap.Reversers());
        }
    }
    // The last row left the engines failed; that is cleared before the reversers are used again.
    ap.SetMalfunction(kAllEngines, 0, 0);
    ap.IsGrounded = true;
    ap.ChangeReverserState(true);
    // The second call must leave them engaged: this method sets the state, where a toggle would
    // have switched them off again.
    ap.ChangeReverserState(true);
    EXPECT_TRUE(ap.Reversers());
    ap.BrakesInput = 1;
    ap.FwdAndBackSpeed = 0;
    // With full brakes this reads false at a standstill and true at 5 m/s, so the brakes alone do
    // not decide it.
    EXPECT_FALSE(ap.ReversersNoBrakes());
    ap.FwdAndBackSpeed = 5;
    EXPECT_TRUE(ap.ReversersNoBrakes());
    ap.ChangeReverserState(false);
    EXPECT_FALSE(ap.Reversers());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AircraftGearTest, FlapCommandsStepAndWarn) {
    ASSERT_TRUE(ap.AutoFlaps);
    ap.SetForwardSpeed(50);
    EXPECT_TRUE(ap.ChangeFlapsState(true, true)) << "the first increase takes the flaps off automatic";
    EXPECT_FALSE(ap.AutoFlaps);
    // Leaving automatic uses up the first command: the flaps stay at step 0, and the next increase
    // moves them to step 1.
    EXPECT_EQ(ap.FlapsIndex(), 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(ap.ChangeFlapsState(true, true));
        EXPECT_EQ(ap.FlapsIndex(), k);
        // The position is the step over the three steps there are, so step 2 stands at 2/3.
        EXPECT_FLOAT_EQ(ap.FlapsPosition, k / 3.0f);
    }
    EXPECT_FALSE(ap.ChangeFlapsState(true, true)) << "one more at the last step";
    EXPECT_TRUE(Warnings().empty());

    // Step 1 leaves room to extend further, so the refusal that follows is due to the speed and
    // not to the last step.
    ap.SetFlapsIndex(1);
    ap.SetForwardSpeed(260 / 3.6f);
    EXPECT_FALSE(ap.ChangeFlapsState(true, true));
    EXPECT_EQ(Warnings(), std::vector<int>{N(W::FlapsSlowDown)});
    EXPECT_FALSE(ap.ChangeFlapsState(true, false));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(ap.FlapsIndex(), 1);

    EXPECT_TRUE(ap.ChangeFlapsState(false, true)) << "retracting is allowed at any speed";
    EXPECT_EQ(ap.FlapsIndex(), 0);
    EXPECT_FALSE(ap.AutoFlaps);
    EXPECT_TRUE(ap.ChangeFlapsState(false, true));
    EXPECT_TRUE(ap.AutoFlaps) << "below step 0 the flaps go back to automatic";

    // The argument's type picks the form of the command: a bool moves by one step, a float asks
    // for a position. Half of three steps is 1.5, which becomes step 1. The speed is still the 260
    // km/h that refused a step above, yet a position is accepted.
    EXPECT_TRUE(ap.ChangeFlapsState(0.5f, true));
    EXPECT_FALSE(ap.AutoFlaps);
    EXPECT_EQ(ap.FlapsIndex(), 1) << "1.5 steps truncate to 1";
    EXPECT_TRUE(ap.ChangeFlapsState(1.0f, true));
    EXPECT_EQ(ap.FlapsIndex(), 3);
    ap.ChangeFlapsToAuto(true);
    EXPECT_TRUE(ap.AutoFlaps);
    EXPECT_EQ(ap.FlapsIndex(), 0);
    EXPECT_EQ(ap.FlapsPosition, 0);
}

TEST_F(AircraftGearTest, GearRefusals) {
    ASSERT_TRUE(ap.GearDown);
    ASSERT_NE(ap.GearAnimState(), nullptr) << "the gear clip loads from the content";
    // Half a metre is too low to raise the gear. The refusal is the same with and without the
    // warning flag; only the report differs.
    ap.SetGroundDist(0.5f);
    EXPECT_FALSE(ap.ToggleLandingGear(true));
    EXPECT_EQ(Warnings(), std::vector<int>{N(W::GearOnGround)});
    EXPECT_FALSE(ap.ToggleLandingGear(false));
    EXPECT_TRUE(Warnings().empty());

    ap.SetGroundDist(100);
    ASSERT_TRUE(ap.ToggleLandingGear(true));
    // The states read here are 1 for extended, 0 for retracted, -1 for retracting and -2 for
    // extending.
    EXPECT_EQ(ap.GearStateByAnimation(), -1);
    Frames(1);
    EXPECT_FALSE(ap.ToggleLandingGear(true));
    EXPECT_EQ(Warnings(), std::vector<int>{N(W::GearRetracting)});
    // Together with the second before it this makes 6 s, longer than the 5 s clip, so the gear is
    // fully up before the speed limit is tried.
    Frames(5);
    ASSERT_EQ(ap.GearStateByAnimation(), 0);

    // At 300 km/h lowering is refused, and at 280 km/h, just below, it is accepted. The speeds are
    // set in m/s, hence the division by 3.6.
    ap.SetForwardSpeed(300 / 3.6f);
    EXPECT_FALSE(ap.ToggleLandingGear(true));
    EXPECT_EQ(Warnings(), std::vector<int>{N(W::GearSlowDown)});
    EXPECT_EQ(ap.GearStateByAnimation(), 0);

    ap.SetForwardSpeed(280 / 3.6f);
    ASSERT_TRUE(ap.ToggleLandingGear(true));
    EXPECT_EQ(ap.GearStateByAnimation(), -2);
    EXPECT_TRUE(ap.GearDownOrLowering());
    Frames(1);
    EXPECT_FALSE(ap.ToggleLandingGear(true));
    EXPECT_EQ(Warnings(), std::vector<int>{N(W::GearDeploying)});
    // Five refusals lie between the two accepted moves and none of them is reported. The playback
    // at the start does not count either.
    EXPECT_EQ(s.rec->gearMoves, 2) << "receivers hear of accepted moves only";
}

TEST_F(AircraftGearTest, AGroundStartPlaysTheGearClipBackFromATenthOnTheBaseLayer) {
    struct Case {
        const char* name;
        bool namedInTheTemplate;
    } cases[] = {{"the clip the template names", true}, {"no name: the animation's default clip", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start happens once for an aircraft, so each row needs its own world and its own
        // aircraft.
        World other;
        // This hook runs before the start, which is why a name cleared here can be found filled in
        // again afterwards.
        SystemsAircraft start = MakeSystemsAircraft(other, true, [&](AircraftPhysics& a) {
            Animation* anim = a.gameObject()->GetComponent<Animation>();
            ASSERT_NE(anim, nullptr);
            ASSERT_FALSE(anim->clips.empty());
            if (!c.namedInTheTemplate) {
                anim->clip = anim->clips[0];
                a.GearAnimClipName.clear();
            }
            // Moves the clip to another layer on purpose, so the layer 0 checked below must have
            // been set by the start.
            if (AnimationState* s = anim->GetState("GearTwinTurboprop")) s->layer = 2;
        });
        AircraftPhysics& a = *start.ap;
        EXPECT_EQ(a.GearAnimClipName, "GearTwinTurboprop");
        AnimationState* state = a.GearAnimState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->layer, 0);
        // Forward the clip retracts the gear, so extending plays it backwards, from 0.5 s towards
        // 0.
        EXPECT_EQ(state->speed, -1);
        EXPECT_NEAR(state->time(), 0.5f - 0.02f, 1e-4f) << "from 10 % of its 5 s, one frame on";
        EXPECT_EQ(a.GearStateByAnimation(), -2) << "extending";
        EXPECT_TRUE(a.GearDown);
        // About 0.48 s of the clip is left, and 30 frames cover 0.6 s, so it runs out and the gear
        // must count as extended.
        for (int i = 0; i < 30; ++i) other.Frame(0.02);
        EXPECT_EQ(a.GearStateByAnimation(), 1) << "left extended";
        EXPECT_TRUE(start.wheels[0]->enabled());
    }
}

TEST_F(AircraftGearTest, OnWaterTheGearMovesAtAnyHeight) {
    // On land a height of 0 would refuse the command, so accepting it here is the effect of the
    // water alone.
    ap.SetGroundDist(0);
    ap.InWater = true;
    EXPECT_TRUE(ap.ToggleLandingGear(true));
}

TEST_F(AircraftGearTest, WithoutAGearClipNothingMovesAndNothingWarns) {
    World other;
    // The false leaves the gear clip out. The gear then reads as extended for good, and the
    // command fails silently even though a warning was asked for.
    SystemsAircraft bare = MakeSystemsAircraft(other, false);
    bare.ap->SetGroundDist(100);
    EXPECT_FALSE(bare.ap->ToggleLandingGear(true));
    EXPECT_TRUE(bare.rec->warnings.empty());
    EXPECT_EQ(bare.ap->GearStateByAnimation(), 1);
    EXPECT_FALSE(bare.ap->GearAnimPlaying());
}

TEST_F(AircraftGearTest, TheClipEventsSwitchTheWheelsAndStowTheLegs) {
    ap.SetGroundDist(100);
    ASSERT_TRUE(ap.ToggleLandingGear(true));
    // The switch to gear up lies between 4.4 and 4.6 s of the 5 s clip. Until then the wheels must
    // still carry the aircraft; after it the legs stay visible until the clip has ended.
    Frames(4.4f);
    EXPECT_TRUE(ap.GearDown);
    EXPECT_TRUE(WheelsOn(true, true, true));
    Frames(0.2f);
    EXPECT_FALSE(ap.GearDown) << "the gear counts as up near the end of the clip";
    EXPECT_TRUE(WheelsOn(false, false, false));
    EXPECT_TRUE(s.legs[0]->activeSelf());
    Frames(0.6f);
    EXPECT_FALSE(ap.GearAnimPlaying());
    for (GameObject* leg : s.legs) EXPECT_FALSE(leg->activeSelf()) << "legs hidden once stowed";

    ASSERT_TRUE(ap.ToggleLandingGear(true));
    for (GameObject* leg : s.legs) EXPECT_TRUE(leg->activeSelf()) << "legs shown as the gear starts down";
    // Half a second into lowering, the clip has come back to about where the wheels went off. They
    // must stay off here and come on only near the end of the way down.
    Frames(0.5f);
    EXPECT_FALSE(ap.GearDown);
    EXPECT_TRUE(WheelsOn(false, false, false));
    Frames(4.1f);
    EXPECT_TRUE(ap.GearDown);
    EXPECT_TRUE(WheelsOn(true, true, true));
    Frames(1);
    EXPECT_EQ(ap.GearStateByAnimation(), 1);
    for (GameObject* leg : s.legs) EXPECT_TRUE(leg->activeSelf());
}

// Switching wheel colliders rebuilds the body's shape in the physics world; the body keeps its motion.
TEST_F(AircraftGearTest, SwitchingTheWheelsKeepsTheBodysVelocity) {
    World other;
    Built b = MakeAircraft(other, {}, [](GameObject& root, AircraftPhysics&) {
        AddWheel(&root, "WheelNose", {0, -1.4f, 6});
        AddWheel(&root, "WheelLeft", {-2.5f, -1.4f, -2});
        AddWheel(&root, "WheelRight", {2.5f, -1.4f, -2});
    });
    // Without gravity and drag nothing else changes the velocity, so a difference after the switch
    // could only come from rebuilding the shape.
    b.body->useGravity = false;
    b.body->drag = 0;
    b.holder->transform()->SetPosition({0, 500, 0});
    Wake(b);
    // One frame puts the body into the physics world before its motion is set.
    other.Frame(0.02);
    const Vector3 v(0, 1, 60), w(0.1f, -0.2f, 0.3f);
    b.body->SetVelocity(v);
    b.body->SetAngularVelocity(w);
    b.ap->Gear(0);
    // Right after the switch the velocities must be exactly equal; once a physics step has run, a
    // small tolerance is allowed.
    EXPECT_EQ(b.body->velocity(), v);
    EXPECT_EQ(b.body->angularVelocity(), w) << "turning too";
    for (WheelCollider* w : b.ap->WheelColliders()) EXPECT_FALSE(w->enabled());
    other.Frame(0.02);
    EXPECT_LT((b.body->velocity() - v).magnitude(), 1e-3f) << "a step after the switch";
    b.ap->Gear(1);
    EXPECT_LT((b.body->velocity() - v).magnitude(), 1e-3f);
    for (WheelCollider* w : b.ap->WheelColliders()) EXPECT_TRUE(w->enabled());
    other.Frame(0.02);
    EXPECT_LT((b.body->velocity() - v).magnitude(), 1e-3f);
    EXPECT_FLOAT_EQ(b.ap->timerMinimumCalls, 0.6f);
}

TEST_F(AircraftGearTest, AFailedWheelKeepsItsStateThroughGear) {
    // The index counts on from the nose gear, so 1 means the second wheel. It stays enabled while
    // the gear goes up.
    ap.SetMalfunction(kNoseGear, 1, -1);
    ap.Gear(0);
    EXPECT_FALSE(ap.GearDown);
    EXPECT_TRUE(WheelsOn(false, true, false));
    // Switched off by hand to check the other direction: lowering the gear must not bring the
    // failed wheel back on.
    s.wheels[1]->SetEnabled(false);
    ap.Gear(1);
    EXPECT_TRUE(WheelsOn(true, false, true));
}

TEST_F(AircraftGearTest, AnAirborneStartRetractsTheGearAtOnce) {
    World other;
    // The flight state is set before the start, so the start finds an airborne aircraft and does
    // not put its gear down.
    SystemsAircraft air = MakeSystemsAircraft(other, true, [](AircraftPhysics& ap) {
        ap.SetInFlightNow({0, 500, 0}, Vector3::forward, 300);
    });
    air.ap->Move(0.02f,
                 {.throttle = 0.5f, .rollAbsolute = false, .pitchAbsolute = FlightControls::PitchMode::Rate});
    // The gear counts as up and the wheels are off although the clip is still retracting. That
    // clip is done within ten frames, 0.2 s, where a commanded retraction takes 5 s.
    EXPECT_FALSE(air.ap->GearDown);
    EXPECT_EQ(air.ap->GearStateByAnimation(), -1);
    EXPECT_FALSE(air.wheels[0]->enabled());
    for (int i = 0; i < 10; ++i) other.Frame(0.02);
    EXPECT_EQ(air.ap->GearStateByAnimation(), 0);
    for (GameObject* leg : air.legs) EXPECT_FALSE(leg->activeSelf());
}

// Brake torque on touching wheels; the table gives 1000 at every speed.
TEST_F(AircraftGearTest, BrakesAndTheParkingBrake) {
    struct Case {
        const char* name;
        float speed, thrustAcc, brakes;
        bool overridden;
        // Below 0.4 m/s the table's 1000 is multiplied by 4, except at or below 0.01 m/s, where it
        // stays 1000. At 2.5 m/s the factor is 2.5, so half brakes give 0.5 × 2.5 × 1000 = 1250,
        // and at 20 m/s it is 1. An unbraked wheel gets a motor torque of 0.2 instead.
        float brake, motor;
    } cases[] = {
        {"parked at or below 0.01 m/s", 0.01f, 0, 0, false, 1000, 0},
        {"parked just above 0.01 m/s brakes four times", 0.02f, 0, 0, false, 4000, 0},
        {"parked up to 0.4 m/s", 0.39f, 0, 0, false, 4000, 0},
        {"rolling at 0.5 m/s", 0.5f, 0, 0, false, 0, 0.2f},
        {"parking brake overridden", 0.02f, 0, 0, true, 0, 0.2f},
        {"thrust releases the parking brake", 0.02f, 0.5f, 0, false, 0, 0.2f},
        {"light brakes below 0.4 m/s brake fully", 0.2f, 0.5f, 0.3f, false, 4000, 0},
        {"half brakes at 2.5 m/s", 2.5f, 0, 0.5f, false, 0.5f * 2.5f * 1000, 0},
        {"full brakes at speed", 20, 0, 1, false, 1000, 0},
    };
    // Pads go under two wheels and leave the third hanging, so one update covers touching and
    // airborne wheels.
    Pad(s, 0, 0.2f);
    Pad(s, 1, 0.2f);
    Settle(world, s);
    ASSERT_TRUE(s.wheels[0]->isGrounded() && s.wheels[1]->isGrounded() && !s.wheels[2]->isGrounded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ap.FwdAndBackSpeedAbs = ap.FwdAndBackSpeed = c.speed;
        ap.ThrustAcc = c.thrustAcc;
        ap.BrakesInput = c.brakes;
        ap.ParkingBrakesOverriden = c.overridden;
        // Spells out the rule of the parking brake: no thrust to speak of, no override, and slower
        // than 0.4 m/s, so 0.39 holds and 0.5 rolls.
        EXPECT_EQ(ap.ParkingBrakes(), c.thrustAcc < 0.01f && !c.overridden && c.speed < 0.4f);
        // Spoils the grip of the wheel in the air before the update, so finding 1 afterwards
        // proves that it was restored and not just left alone.
        s.wheels[2]->forwardFriction.stiffness = 0.5f;
        ap.UpdateLandingGear(0.02f, Vector3::zero);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(s.wheels[i]->brakeTorque, c.brake, 1e-2f);
            EXPECT_NEAR(s.wheels[i]->motorTorque, c.motor, 1e-6f);
            // Rolling freely a tyre barely grips along its track; braked it grips fully.
            EXPECT_FLOAT_EQ(s.wheels[i]->forwardFriction.stiffness, c.motor > 0 ? 0.01f : 1.0f);
        }
        EXPECT_EQ(s.wheels[2]->brakeTorque, 0) << "a wheel in the air is neither braked";
        EXPECT_EQ(s.wheels[2]->motorTorque, 0) << "nor driven";
        EXPECT_FLOAT_EQ(s.wheels[2]->forwardFriction.stiffness, 1) << "and grips when it lands";
    }
    EXPECT_TRUE(ap.IsGrounded);
    // The report carries the number of wheels touching the ground, which is two with these pads.
    EXPECT_EQ(s.rec->groundRolls.back(), 2);
}

TEST_F(AircraftGearTest, AFailedWheelIsNeitherBrakedNorSteered) {
    for (int i = 0; i < 3; ++i) Pad(s, i, 0.2f);
    Settle(world, s);
    for (WheelCollider* w : s.wheels) {
        ASSERT_TRUE(w->isGrounded());
        // A marker that the update would overwrite: the failed wheel must still hold 7 afterwards,
        // while a working one gets a larger torque.
        w->brakeTorque = 7;
    }
    ap.SetMalfunction(kNoseGear, 0, -1);
    ap.YawInput = 1;
    ap.BrakesInput = 1;
    ap.UpdateLandingGear(0.02f, Vector3::zero);
    EXPECT_EQ(s.wheels[0]->brakeTorque, 7);
    EXPECT_EQ(s.wheels[0]->steerAngle, 0);
    EXPECT_GT(s.wheels[1]->brakeTorque, 7);
}

TEST_F(AircraftGearTest, GroundedWithTheGearUpIsHalfAMetre) {
    ap.GearDown = false;
    struct Case {
        float dist;
        bool grounded;
    } cases[] = {{0.4f, true}, {0.6f, false}};
    for (const Case& c : cases) {
        ap.SetGroundDist(c.dist);
        // With the gear up the height decides: 0.4 m counts as grounded and 0.6 m does not. The
        // report says 0 in both cases because it counts wheels, not whether the aircraft is on the
        // ground.
        ap.UpdateLandingGear(0.02f, Vector3::zero);
        EXPECT_EQ(ap.IsGrounded, c.grounded) << c.dist;
        EXPECT_EQ(s.rec->groundRolls.back(), 0);
    }
}

// The report's receivers are found once and kept: each step must still reach exactly those on the object
// then, under the name it has then, as a send by name would.
TEST_F(AircraftGearTest, TheGroundRollReportReachesTheReceiversOfTheMoment) {
    ap.GearDown = false;
    ap.SetGroundDist(10);
    auto report = [&] { ap.UpdateLandingGear(0.02f, Vector3::zero); };
    report();
    // A size of 1 also shows that the frames run during set-up sent no such report.
    ASSERT_EQ(s.rec->groundRolls.size(), 1u);

    SystemsRecorder* late = s.b.root->AddComponent<SystemsRecorder>();
    report();
    EXPECT_EQ(s.rec->groundRolls.size(), 2u);
    EXPECT_EQ(late->groundRolls.size(), 1u) << "a receiver added since hears it";

    // The receiver is gone at once, so a kept list that still held it would call into a destroyed
    // object on the next report.
    DestroyImmediate(late);
    report();
    EXPECT_EQ(s.rec->groundRolls.size(), 3u) << "one removed since leaves the others";

    // The recorder stores what arrives under this name as a warning. The 0 found there is the
    // wheel count, which proves that the report followed the new name.
    ap.GroundRollCallbackFunction = "OnWarn";
    s.rec->warnings.clear();
    report();
    EXPECT_EQ(s.rec->groundRolls.size(), 3u) << "a renamed report goes to the new name";
    EXPECT_EQ(s.rec->warnings, std::vector<int>{0});

    ap.GroundRollCallbackFunction = "OnGroundRoll";
    s.b.holder->SetActive(false);
    report();
    EXPECT_EQ(s.rec->groundRolls.size(), 3u) << "an inactive object hears nothing";
    s.b.holder->SetActive(true);
    report();
    EXPECT_EQ(s.rec->groundRolls.size(), 4u);
}

TEST_F(AircraftGearTest, SteeringFollowsTheRudderAtItsRateAndIsLimitedWithSpeed) {
    // The angles below are worked out for this wheel base, so a change to it should fail here
    // first.
    ASSERT_NEAR(ap.WheelBase, 8, 1e-4f);
    ap.YawInput = 1;
    // A step of 0.1 s at 75 degrees per second moves the wheel 7.5 degrees, far short of its full
    // 55, so it is the rate that shows here.
    ap.UpdateLandingGear(0.1f, Vector3::zero);
    EXPECT_NEAR(ap.SteerAngle, 7.5f, 1e-4f) << "75 degrees per second";
    EXPECT_NEAR(s.wheels[0]->steerAngle, 7.5f, 1e-4f);

    // Limited, the nose wheel turns no tighter than a turn of 3 m/s² sideways allows: a radius of v²/3
    // on the 8 m wheel base is a steer angle of atan(8 × 3 / v²).
    struct Case {
        bool limit;
        float speed, angle;
    } cases[] = {
        {false, 10, 55},
        {true, 0, 55},
        {true, 10, 13.4957f},  // atan(0.24)
        {true, 30, 1.5275f},   // atan(0.02667)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " at " << c.speed);
        ap.LimitSteerAngleWithSpeed = c.limit;
        ap.FwdAndBackSpeedAbs = c.speed;
        // Two seconds at 75 degrees per second allow 150 degrees of travel, enough to reach the
        // limit from wherever the previous row left the wheel. At speed 0 the formula would divide
        // by zero; the full 55 degrees is expected there.
        for (int i = 0; i < 100; ++i) ap.UpdateLandingGear(0.02f, Vector3::zero);
        EXPECT_NEAR(ap.SteerAngle, c.angle, 1e-3f);
        EXPECT_NEAR(ap.SteerAngleNorm(), c.angle / 55, 1e-4f);
    }

    // Straight ahead the turn's radius has no end, so the aircraft's maximum speed serves as the
    // limit.
    EXPECT_EQ(ap.GetSpeedLimitForSteer(0), ap.MaxSpeed);
    // Steered 30 degrees the turn's radius is 8 / tan 30 = 13.86 m; at 6 m/s² sideways that is 9.118 m/s.
    EXPECT_NEAR(ap.GetSpeedLimitForSteer(30 * Mathf::Deg2Rad), 9.118f, 1e-3f);
    // The sign does not matter and the angle is held to 55 degrees: a radius of 8 / tan 55 = 5.60
    // m at 6 m/s² gives about 5.8 m/s for both.
    EXPECT_FLOAT_EQ(ap.GetSpeedLimitForSteer(-80 * Mathf::Deg2Rad),
                    ap.GetSpeedLimitForSteer(55 * Mathf::Deg2Rad))
        << "beyond the steering's reach the limit stays";
}

}  // namespace
