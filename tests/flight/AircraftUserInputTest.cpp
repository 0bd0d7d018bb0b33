/*
 * Drives the player's input component through the shared fixture and compares the controls it
 * hands to the flight model. A test calls Build first, which sets up the user, aircraft and
 * optional AI pilot, then picks a control status, feeds keys, touch values or messages, and calls
 * Step to run one step and get its controls back. The table-driven suites take one row per test
 * for hand-overs between player and AI, hands-off flight and restricted controls. Control settings
 * are static members of Useful, so a mode chosen in a test applies to its later steps as well.
 */
#include <gtest/gtest.h>

#include "AircraftInputFixture.h"
#include "gameui/UIButtonMessage.h"

namespace flighttest {
namespace {

using engine::KeyCode;
// Far outside the radian pitches in the tables, so LimitTest can pick it out with an exact
// comparison and put the fixture's `offset` in its place.
constexpr float kLevel = 1000;  // stands for the level-flight pitch in the tables
using Method = Useful::MobileControlMethod;
using PitchMode = FlightControls::PitchMode;
using ThrottleState = FlightControls::ThrottleState;

class AircraftUserInputTest : public AircraftInputFixture {};

TEST_F(AircraftUserInputTest, CreationLeavesHandsOffUnlessTheDataSaysExternal) {
    Build(false);
    EXPECT_EQ(user->State(), ControlStatus::NoUserInput);
    // The second argument is the status found in the data. An AI pilot is built here because
    // ExternalInput without one falls back to NoUserInput, as the hand-over table shows.
    Build(true, ControlStatus::ExternalInput);
    EXPECT_EQ(user->State(), ControlStatus::ExternalInput);
}

TEST_F(AircraftInputFixture, TheAIPilotLetsThePlayerTakeOverByItsTwoConditions) {
    Build(true);
    ai->SetActive(true);
    // The speed matters only to the first condition: 5 m/s is refused and 0.05 m/s counts as
    // stopped. The third row also shows that meeting that condition is enough on a scripted route
    // that has not reached its full stop.
    struct Case {
        const char* name;
        bool onlyWhenStopped, scriptedRoute, routeStopped;
        float speed;  // m/s
        bool canOverride;
    } cases[] = {
        {"no condition", false, false, false, 30, true},
        {"stop first, still rolling", true, false, false, 5, false},
        {"stop first, stopped", true, true, false, 0.05f, true},
        {"scripted route before its full stop", false, true, false, 0, false},
        {"scripted route at its full stop", false, true, true, 0, true},
    };
    // The same AI pilot serves all rows, and an accepted query can clear its flags, so each pass
    // writes all four inputs again before asking.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->OverrideOnlyWhenStopped = c.onlyWhenStopped;
        ai->OnScriptedRoute = c.scriptedRoute;
        ai->ScriptedRouteFullStop = c.routeStopped;
        aircraft->FwdAndBackSpeedAbs = c.speed;
        EXPECT_EQ(ai->CanOverrideNow(), c.canOverride);
        // CanOverrideNow is more than a query: accepting through the stopped condition clears both
        // that condition and the scripted route, so calling it twice is not the same as calling it
        // once.
        if (c.onlyWhenStopped && c.canOverride) {
            EXPECT_FALSE(ai->OverrideOnlyWhenStopped) << "the condition is done with";
            EXPECT_FALSE(ai->OnScriptedRoute) << "and the route with it";
        }
    }
    ai->SetActive(false);
    ai->OnScriptedRoute = true;
    EXPECT_TRUE(ai->CanOverrideNow()) << "an idle AI pilot holds nothing";
}

// One change of status, from `from` to `requested`. `expected` differs from `requested` where the
// aircraft refuses or falls back, and `aiActiveAfter` is checked only when the row has an AI
// pilot.
struct HandOverCase {
    const char* name;
    bool withAI;
    bool scriptedRoute;
    ControlStatus from;
    ControlStatus requested;
    ControlStatus expected;
    bool aiActiveAfter;
};

class HandOverTest : public AircraftInputFixture, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, FollowsTheAircraftRules) {
    const HandOverCase& c = GetParam();
    Build(c.withAI);
    // The starting status goes through SetState too, so that the AI is already flying in the rows
    // that begin with ExternalInput. The route flag comes after it and so bears only on the change
    // under test.
    user->SetState(c.from);
    if (ai) ai->OnScriptedRoute = c.scriptedRoute;
    // Both values are set after the starting status, so what is checked below can only come from
    // the second SetState. 0.7 is the mark to look for in the received throttle, and the steering
    // limit starts off so that switching it on is visible.
    aircraft->Throttle = 0.7f;
    aircraft->LimitSteerAngleWithSpeed = false;
    user->SetState(c.requested);
    EXPECT_EQ(user->State(), c.expected);
    if (ai) {
        EXPECT_EQ(ai->Active(), c.aiActiveAfter);
    }
    // Taking over or letting go must carry on with the throttle the aircraft already has, or it
    // would jump. Rows that end in the status they began with are left out, since nothing was
    // handed over.
    bool handedToPlayerOrHandsOff =
        c.expected == ControlStatus::Active || c.expected == ControlStatus::NoUserInput;
    if (handedToPlayerOrHandsOff && c.expected != c.from) {
        EXPECT_FLOAT_EQ(user->ThrottleReceived(), 0.7f);
    }
    // A refused request must leave the steering limit off, so the flag has to follow the outcome
    // and not the request.
    if (c.requested == ControlStatus::Active) {
        EXPECT_EQ(aircraft->LimitSteerAngleWithSpeed, c.expected == ControlStatus::Active);
    }
}

// ExternalInput without an AI pilot ends as NoUserInput. A scripted route refuses the player only
// while the AI is flying: the same request from NoUserInput is accepted. Pausing leaves the AI
// active, while NoUserInput and NoPhysicsUpdate stop it. The row names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverTest,
    ::testing::Values(HandOverCase{"ExternalWithoutAIKeepsThrottleHandsOff", false, false,
                                   ControlStatus::NoUserInput, ControlStatus::ExternalInput,
                                   ControlStatus::NoUserInput, false},
                      HandOverCase{"ExternalWithAI", true, false, ControlStatus::NoUserInput,
                                   ControlStatus::ExternalInput, ControlStatus::ExternalInput, true},
                      HandOverCase{"ActiveRefusedOnScriptedRoute", true, true, ControlStatus::ExternalInput,
                                   ControlStatus::Active, ControlStatus::ExternalInput, true},
                      HandOverCase{"ActiveOverridesAI", true, false, ControlStatus::ExternalInput,
                                   ControlStatus::Active, ControlStatus::Active, false},
                      HandOverCase{"ActiveFromHandsOffWhateverTheRoute", true, true,
                                   ControlStatus::NoUserInput, ControlStatus::Active, ControlStatus::Active,
                                   false},
                      HandOverCase{"ActiveWithoutAI", false, false, ControlStatus::Paused,
                                   ControlStatus::Active, ControlStatus::Active, false},
                      HandOverCase{"PausedLeavesTheAIFlying", true, false, ControlStatus::ExternalInput,
                                   ControlStatus::Paused, ControlStatus::Paused, true},
                      HandOverCase{"HandsOffStopsTheAI", true, false, ControlStatus::ExternalInput,
                                   ControlStatus::NoUserInput, ControlStatus::NoUserInput, false},
                      HandOverCase{"NoPhysicsUpdateStopsTheAI", true, false, ControlStatus::ExternalInput,
                                   ControlStatus::NoPhysicsUpdate, ControlStatus::NoPhysicsUpdate, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AircraftUserInputTest, OnlyHandsOffAndActiveStepTheFlightModel) {
    Build(true);
    for (ControlStatus s :
         {ControlStatus::Paused, ControlStatus::NoPhysicsUpdate, ControlStatus::ExternalInput}) {
        // The AI pilot built above lets ExternalInput be accepted; otherwise the last pass would
        // run in NoUserInput, which does step the model.
        user->SetState(s);
        // -1 is a mark that a step would overwrite with a real brake value, so finding it
        // unchanged after a frame shows that the model was not stepped.
        aircraft->BrakesInput = -1;
        world.Frame(0.02);
        EXPECT_EQ(aircraft->BrakesInput, -1) << static_cast<int>(s);
    }
    user->SetState(ControlStatus::NoUserInput);
    Step();  // checks that the flight model stepped
}

TEST_F(AircraftUserInputTest, KeysNegatePitchUnlessInvertedAndThrottleIsARate) {
    Build(false);
    user->SetState(ControlStatus::Active);
    input.Hold(KeyCode::S);  // a positive "Pitch", stick pulled back
    AircraftUserInput::Controls m = Step();
    EXPECT_LT(m.pitch, 0);  // nose up
    EXPECT_EQ(m.pitchAbsolute, PitchMode::Rate);
    EXPECT_FALSE(m.rollAbsolute);
    EXPECT_EQ(m.throttleState, ThrottleState::RateLeft);

    // S is still held, so the same positive axis now comes out as positive pitch. Adding LeftShift
    // turns the throttle from an untouched rate into a moved one.
    Useful::PitchInvert = true;
    input.Hold(KeyCode::LeftShift);
    m = Step();
    EXPECT_GT(m.pitch, 0);
    EXPECT_GT(m.throttle, 0);
    EXPECT_EQ(m.throttleState, ThrottleState::RateMoved);

    // The brake button counts under keys too.
    input.ReleaseAll();
    user->ReceiveBrakesInput(true, false);
    EXPECT_EQ(Step().brakes, 1);
}

// `fwdSpeed` is signed, and negative means rolling backwards.
struct HandsOffCase {
    const char* name;
    bool grounded;
    float fwdSpeed;
    float expectedBrakes;
};

class HandsOffTest : public AircraftInputFixture, public ::testing::WithParamInterface<HandsOffCase> {};

TEST_P(HandsOffTest, WingsLevelLevelAttitudeBrakesOnlyRollingBack) {
    const HandsOffCase& c = GetParam();
    Build(false);
    aircraft->IsGrounded = c.grounded;
    aircraft->FwdAndBackSpeed = c.fwdSpeed;
    // Large stick and yaw values go in so that the zeros expected below prove they are ignored,
    // not merely absent.
    user->ReceiveRollPitchInput({0.9f, 0.9f});
    user->ReceiveYawInput({0.9f, 0});
    AircraftUserInput::Controls m = Step();
    EXPECT_FLOAT_EQ(m.roll, 0);
    EXPECT_TRUE(m.rollAbsolute);
    // Level is zero on the ground, but in flight it is the fixture's pitch offset, held as an
    // angle.
    EXPECT_FLOAT_EQ(m.pitch, c.grounded ? 0 : offset);
    EXPECT_EQ(m.pitchAbsolute, PitchMode::Angle);
    EXPECT_FLOAT_EQ(m.yaw, 0);
    EXPECT_FLOAT_EQ(m.brakes, c.expectedBrakes);
    EXPECT_FLOAT_EQ(m.throttle, 0);
    EXPECT_EQ(m.throttleState, ThrottleState::RateLeft);
}

// The two backward rows bracket the tolerance: -0.5 brakes fully and -0.005 does not brake at all,
// so a resting aircraft that jitters slightly keeps its brakes off.
INSTANTIATE_TEST_SUITE_P(Cases, HandsOffTest,
                         ::testing::Values(HandsOffCase{"GroundedLevelIsZero", true, 0, 0},
                                           HandsOffCase{"InFlightUsesTheOffset", false, 40, 0},
                                           HandsOffCase{"RollingBackBrakes", true, -0.5f, 1},
                                           HandsOffCase{"CreepingBackWithinTolerance", true, -0.005f, 0},
                                           HandsOffCase{"RollingForwardDoesNotBrake", true, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AircraftUserInputTest, UnderTouchHandsOffKeepsTheSliderThrottle) {
    Build(false);
    Useful::UseTouchControls = true;
    // Build leaves the status at NoUserInput, so this is hands-off flight. Only the y part of the
    // slider is the throttle, and it is reported as AbsoluteLeft because nothing marks the slider
    // as in use.
    user->ReceiveThrottleInput({0, 0.6f});
    AircraftUserInput::Controls m = Step();
    EXPECT_FLOAT_EQ(m.throttle, 0.6f);
    EXPECT_EQ(m.throttleState, ThrottleState::AbsoluteLeft);
}

TEST_F(AircraftUserInputTest, TiltSelectedButNotCalibratedFliesHandsOff) {
    Build(false);
    Useful::UseTouchControls = true;
    user->SetState(ControlStatus::Active);
    Useful::RollInputType = Method::Tilt;
    Useful::GenerateRollCurves();
    input.Accelerometer({0.5f, 0, -0.8f});
    user->ReceiveThrottleInput({0, 0.4f});
    // The slider is marked as in use, yet the uncalibrated step must still report AbsoluteLeft.
    // After calibration the same input gives AbsoluteMoved.
    user->ThrottleInUseNow = true;
    AircraftUserInput::Controls m = Step();
    EXPECT_FLOAT_EQ(m.roll, 0);
    EXPECT_TRUE(m.rollAbsolute);
    EXPECT_FLOAT_EQ(m.pitch, offset);
    EXPECT_EQ(m.pitchAbsolute, PitchMode::Angle);
    EXPECT_EQ(m.throttleState, ThrottleState::AbsoluteLeft);
    EXPECT_FLOAT_EQ(m.throttle, 0.4f);

    Useful::IsTiltCalibrated = true;
    m = Step();
    EXPECT_NEAR(m.roll, 30.0f / 90, 1e-4);  // asin(0.5): a third of the tilt curve's range
    EXPECT_FALSE(m.rollAbsolute);
    EXPECT_EQ(m.throttleState, ThrottleState::AbsoluteMoved);
}

TEST_F(AircraftUserInputTest, TiltAnglesFromGravity) {
    EXPECT_NEAR(AircraftUserInput::TiltRollDegrees({0.5f, 0, -0.8f}), 30, 1e-3);
    // 2 lies outside the domain of asin, so a shaken device must give the full 90 degrees and not
    // NaN.
    EXPECT_NEAR(AircraftUserInput::TiltRollDegrees({2, 0, 0}), 90, 1e-3);
    // Held flat facing the player: level; tipped towards or away changes the sign.
    EXPECT_NEAR(AircraftUserInput::TiltPitchDegrees({0, 0, -1}), 0, 1e-3);
    // The vector has unit length with a sine of 0.5, hence 30 degrees. Only the size and the
    // opposite signs are checked, so the test does not settle which way is positive.
    float a = AircraftUserInput::TiltPitchDegrees({0, -0.5f, -0.866f});
    float b = AircraftUserInput::TiltPitchDegrees({0, 0.5f, -0.866f});
    EXPECT_NEAR(std::fabs(a), 30, 0.01);
    EXPECT_NEAR(a, -b, 1e-3);
}

// `limited` holds raw flag bits so that rows can combine them freely. `pitch` is a rate or an
// angle in radians depending on `pitchAbsolute`, with negative meaning nose up.
struct LimitCase {
    const char* name;
    uint8_t limited;
    float velo;
    float roll;
    bool rollAbsolute;
    float pitch;
    PitchMode pitchAbsolute;
    float yaw;
    float brakes;
};

class LimitTest : public AircraftInputFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, RestrictsTheStep) {
    const LimitCase& c = GetParam();
    Build(false);
    ResetControlSettings(Method::AngSpeed);  // pitch as a rate, a straight curve up to 1
    Useful::UseTouchControls = true;
    user->SetState(ControlStatus::Active);
    aircraft->SetVelo(c.velo);
    // These inputs give the unrestricted result of roll 0.5, pitch -0.3 and yaw 0.4, so any other
    // value in a row comes from its limit flags.
    user->ReceiveRollPitchInput({0.5f, 0.3f});
    user->ReceiveYawInput({0.4f, 0});
    user->SetLimited(static_cast<LimitedControl>(c.limited));
    AircraftUserInput::Controls m = Step();
    EXPECT_FLOAT_EQ(m.roll, c.roll);
    EXPECT_EQ(m.rollAbsolute, c.rollAbsolute);
    EXPECT_FLOAT_EQ(m.pitch, c.pitch == kLevel ? offset : c.pitch);
    EXPECT_EQ(m.pitchAbsolute, c.pitchAbsolute);
    EXPECT_FLOAT_EQ(m.yaw, c.yaw);
    EXPECT_FLOAT_EQ(m.brakes, c.brakes);
}

// The bits are 1 no roll, 2 no pitch, 4 no yaw, 8 force up, 16 force down, and 32 or 128 brake
// fully. Exactly 6 (2 + 4) is a case of its own that holds level pitch as an elevation; adding 1
// makes 7, which holds it as an angle. Force up gives 40 degrees nose up (-0.698) at speed 60 but
// only 20 (-0.349) at 40, and force down gives 45 degrees nose down (0.785).
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitTest,
    ::testing::Values(
        LimitCase{"Unlimited", 0, 0, 0.5f, false, -0.3f, PitchMode::Rate, 0.4f, 0},
        LimitCase{"RollOnlyExact", 6, 0, 0.5f, false, kLevel, PitchMode::Elevation, 0, 0},
        LimitCase{"SevenIsNotRollOnly", 7, 0, 0, true, kLevel, PitchMode::Angle, 0, 0},
        LimitCase{"NoRoll", 1, 0, 0, true, -0.3f, PitchMode::Rate, 0.4f, 0},
        LimitCase{"NoYaw", 4, 0, 0.5f, false, -0.3f, PitchMode::Rate, 0, 0},
        LimitCase{"NoPitchWinsOverForceUp", 2 + 8, 100, 0.5f, false, kLevel, PitchMode::Angle, 0.4f, 0},
        LimitCase{"ForceUpAboveFullLift", 8, 60, 0.5f, false, -0.6981317f, PitchMode::Angle, 0.4f, 0},
        LimitCase{"ForceUpBelowFullLift", 8, 40, 0.5f, false, -0.34906584f, PitchMode::Angle, 0.4f, 0},
        LimitCase{"ForceDown", 16, 0, 0.5f, false, 0.7853982f, PitchMode::Angle, 0.4f, 0},
        LimitCase{"StopBitBrakesFully", 32, 0, 0.5f, false, -0.3f, PitchMode::Rate, 0.4f, 1},
        LimitCase{"TrainingPlusStop", 1 + 128, 0, 0, true, -0.3f, PitchMode::Rate, 0.4f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AircraftUserInputTest, FullStopReleaseKeepsFlagsOthersSet) {
    Build(false);
    user->SetState(ControlStatus::Active);
    aircraft->Throttle = 0.8f;
    aircraft->IsGrounded = true;
    // The reversers must really be engaged here, or finding them at 0 after the stop would prove
    // nothing.
    ASSERT_TRUE(aircraft->ToggleReverserState(false));
    user->SetLimited(LimitedControl::NoRoll | LimitedControl::ForceStopByFuelReceive);
    user->FullStop(true);
    // While the stop holds, ForceStop stands in for the fuel flag, which is remembered and given
    // back on release. NoRoll stays throughout.
    EXPECT_EQ(user->Limited(), LimitedControl::ForceStop | LimitedControl::NoRoll);
    EXPECT_FLOAT_EQ(user->ThrottleReceived(), 0);
    EXPECT_FLOAT_EQ(aircraft->ThrottleInput, 0);
    EXPECT_FLOAT_EQ(aircraft->Throttle, 0);  // keys: the throttle itself too
    EXPECT_EQ(aircraft->ReverserState(), 0);

    // A second stop request owns nothing more.
    user->FullStop(true);
    // One release undoes both requests. If the second request had saved the flags again, it would
    // have lost the remembered fuel flag.
    user->FullStop(false);
    EXPECT_EQ(user->Limited(), LimitedControl::NoRoll | LimitedControl::ForceStopByFuelReceive);
    EXPECT_EQ(Step().brakes, 1);  // the fuel transfer still holds the aircraft

    user->ChangeLimitedFlags(LimitedControl::ForceStopByFuelReceive, false);
    // Set again so that this stop happens on the ground whatever the step above left in the flag.
    aircraft->IsGrounded = true;
    user->FullStop(true);
    EXPECT_EQ(aircraft->ReverserState(), 0);  // disengaged reversers are left alone
    user->FullStop(false);
    EXPECT_EQ(user->Limited(), LimitedControl::NoRoll);
}

TEST_F(AircraftUserInputTest, FullStopUnderTouchKeepsTheAircraftThrottle) {
    Build(false);
    Useful::UseTouchControls = true;
    aircraft->Throttle = 0.8f;
    aircraft->ThrottleInput = 0.8f;
    // Unlike the stop under keys, which zeroes both values, this one clears only the throttle
    // input.
    user->FullStop(true);
    EXPECT_FLOAT_EQ(aircraft->Throttle, 0.8f);
    EXPECT_FLOAT_EQ(aircraft->ThrottleInput, 0);
}

TEST_F(AircraftUserInputTest, ElevationSmoothsInARowAndRestartsAfterAnotherMode) {
    Build(false);
    Useful::UseTouchControls = true;
    user->SetState(ControlStatus::Active);
    user->LerpElevationInput = 0.4f;
    ResetControlSettings(Method::Elevation);
    // A negative stick value raises the nose in this mode, as the output is the negated input.
    user->ReceiveRollPitchInput({0, -1.0f / 9});  // a ninth of the stick: 10 of the curve's 90 degrees
    AircraftUserInput::Controls m = Step();
    float e1 = offset + 10 * kDeg;
    EXPECT_NEAR(m.pitch, e1, 1e-5);
    EXPECT_EQ(m.pitchAbsolute, PitchMode::Elevation);
    user->ReceiveRollPitchInput({0, -2.0f / 9});
    float e2 = offset + 20 * kDeg;
    // The first elevation step had nothing to smooth from and went straight to its target. This
    // one covers 0.4 of the way from 10 to 20 degrees, which is 14 degrees above the offset.
    EXPECT_NEAR(Step().pitch, e1 + (e2 - e1) * 0.4f, 1e-5);

    // One step in Angle mode breaks the row. Back in Elevation the pitch starts at the full 20
    // degrees; easing on from the old 14 would have given 16.4.
    Useful::PitchOutputType = Method::Angle;
    m = Step();
    EXPECT_NEAR(m.pitch, e2, 1e-5);
    EXPECT_EQ(m.pitchAbsolute, PitchMode::Angle);
    Useful::PitchOutputType = Method::Elevation;
    EXPECT_NEAR(Step().pitch, e2, 1e-5);
}

TEST_F(AircraftUserInputTest, CommandsClickOnlyWhenAcceptedAndReversersCutTheSlider) {
    Build(false);
    aircraft->IsGrounded = true;
    aircraft->EngineIdleRPM = 700;
    user->ReceiveThrottleInput({0, 0.9f});
    // Commands arrive by message name, so renaming a handler breaks them without a compile error.
    plane->SendMessage("ReceiveEngine2Input");
    EXPECT_GT(aircraft->Engines[1].RPM, 0);  // starting
    plane->SendMessage("ReceiveFlapsIncreaseInput");
    EXPECT_FALSE(aircraft->AutoFlaps);
    plane->SendMessage("ReceiveReverserInput");
    EXPECT_EQ(aircraft->ReverserState(), 1);
    // One click for each accepted command: engine, flaps and reverser. The reverser also drops the
    // slider's 0.9 to zero, so that the old setting does not become reverse thrust.
    EXPECT_EQ(counter->clicks, 3);
    EXPECT_FLOAT_EQ(user->ThrottleReceived(), 0);

    // Refused: no gear clip to move; the speed hold at high throttle, with its warning.
    plane->SendMessage("ReceiveGearInput");
    aircraft->Throttle = 0.95f;
    plane->SendMessage("ReceiveAutoBrakesInput");
    plane->SendMessage("ReceiveEngine2Input");  // still starting
    // Three refused commands add no click. Comparing the whole vector fixes the order of the
    // warnings as well as their number.
    EXPECT_EQ(counter->clicks, 3);
    EXPECT_EQ(counter->warnings, (std::vector<int>{51, 30}));

    // The brake button by its press-and-release record; an unknown record is ignored.
    UIButtonMessage::ClearPressAndReleaseRecords();
    engine::GameObject* button = world.Create("Brakes");
    button->AddComponent<UIButtonMessage>();
    // The button has no record yet, so the message changes nothing.
    plane->SendMessage("ReceiveBrakesInput", button);
    EXPECT_FLOAT_EQ(user->BrakesReceived(), 0);
    UIButtonMessage::AddPressAndReleaseRecord(button, true);
    plane->SendMessage("ReceiveBrakesInput", button);
    EXPECT_FLOAT_EQ(user->BrakesReceived(), 1);
    // Handling the press marks the record with the brake operation's id and keeps it for the
    // release. The assertion guards the dereference that follows.
    ASSERT_NE(UIButtonMessage::FindPressAndReleaseRecord(button), nullptr);
    EXPECT_EQ(UIButtonMessage::FindPressAndReleaseRecord(button)->IdTypeOperation,
              Useful::PressAndReleaseIdBrakes);
    UIButtonMessage::AddPressAndReleaseRecord(button, false);
    plane->SendMessage("ReceiveBrakesInput", button);
    EXPECT_FLOAT_EQ(user->BrakesReceived(), 0);
    // Handling the release uses up the record, so nothing is left for a later press to find.
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 0);
}

}  // namespace
}  // namespace flighttest
