/*
 * Drives an aircraft's user input with simulated keys and direct calls, and checks what comes out:
 * messages to buttons, stop flags, brake values and the control state. A command list entry is
 * tied to a button by its axis name, and the button's component counts the messages that reach it.
 * Tests first call Build, then set the state and input, then advance the world by frames of 0.02 s
 * and read the count or the input object. The touch control flag is static, so it belongs to no
 * single test object.
 */
#include <gtest/gtest.h>

#include "AircraftInputFixture.h"

namespace flighttest {
namespace {

using engine::KeyCode;

class ClickCounter : public engine::Behaviour {
public:
    int clicks = 0;
    // The message is found by this string, which must be the same as the function name given to
    // LinkAuxCommandToButton; otherwise the count would stay at 0.
    static void Messages(engine::MessageTable<ClickCounter>& m) { m.On("OnClick", &ClickCounter::OnClick); }
    void OnClick() { ++clicks; }
};
ENGINE_COMPONENT(ClickCounter);

class ControllableTest : public AircraftInputFixture {
protected:
    // Needs Build to have run, since it writes to user. The command goes into the list before the
    // link call, because linking searches that list by axis name and returns false on a miss. The
    // check is an EXPECT since a gtest ASSERT cannot be used in a function that returns a value.
    ClickCounter* AddGearButton(bool onDownOnly) {
        engine::GameObject* button = world.Create("GearButton");
        auto* counter = button->AddComponent<ClickCounter>();
        Controllable::AuxCommand command;
        command.AxisName = "Gear";
        command.OnDownOnly = onDownOnly;
        user->AuxiliaryCommands.push_back(command);
        EXPECT_TRUE(user->LinkAuxCommandToButton("Gear", button, "OnClick"));
        return counter;
    }
};

// The name becomes the suffix of the gtest case name, so it must be unique and contain no spaces.
struct AuxCase {
    const char* name;
    bool touch;
    bool onDownOnly;
    ControlStatus status;
    int expectedClicks;  // over three frames of the key held, then one released and rest
};

class AuxCommandTest : public ControllableTest, public ::testing::WithParamInterface<AuxCase> {};

TEST_P(AuxCommandTest, FiresByKeyOnlyWhenActive) {
    const AuxCase& c = GetParam();
    Build(false);
    Useful::UseTouchControls = c.touch;
    ClickCounter* counter = AddGearButton(c.onDownOnly);
    user->SetState(c.status);
    input.Hold(KeyCode::G);
    for (int i = 0; i < 3; ++i) world.Frame(0.02);
    input.Release(KeyCode::G);
    world.Frame(0.02);
    // A held command fires every frame its axis is off zero: the key's axis falls back at 3 per second,
    // from 0.18 after three frames to 0 in three more, so it fires on two frames after the release.
    input.ReleaseAll();
    // One second of frames is far more than the three the axis needs to fall to zero; the extra
    // frame after it proves that firing has really ended.
    for (int i = 0; i < 50; ++i) world.Frame(0.02);
    int atRest = counter->clicks;
    world.Frame(0.02);
    EXPECT_EQ(counter->clicks, atRest);
    EXPECT_EQ(counter->clicks, c.expectedClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuxCommandTest,
    ::testing::Values(AuxCase{"OnDownOncePerPress", false, true, ControlStatus::Active, 1},
                      AuxCase{"HeldEveryFrame", false, false, ControlStatus::Active, 3 + 2},
                      AuxCase{"TouchControlsIgnoreKeys", true, true, ControlStatus::Active, 0},
                      AuxCase{"TouchControlsIgnoreHeldKeys", true, false, ControlStatus::Active, 0},
                      AuxCase{"NoUserInput", false, true, ControlStatus::NoUserInput, 0},
                      AuxCase{"Paused", false, false, ControlStatus::Paused, 0},
                      AuxCase{"NoPhysicsUpdate", false, true, ControlStatus::NoPhysicsUpdate, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllableTest, TwoPressesFireTwiceAndAnAuthoredValueFiresOnceUnderTouch) {
    Build(false);
    ClickCounter* counter = AddGearButton(true);
    user->SetState(ControlStatus::Active);
    input.Tap(KeyCode::G);
    world.Frame(0.02);
    world.Frame(0.02);
    input.Tap(KeyCode::G);
    world.Frame(0.02);
    EXPECT_EQ(counter->clicks, 2);

    Useful::UseTouchControls = true;
    // Written once and followed by two frames, the value adds a single click, from 2 to 3.
    user->AuxiliaryCommands[0].InputValue = 1;
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(counter->clicks, 3);
}

TEST_F(ControllableTest, LinkRetargetsOnlyTheFirstCommandOfThatName) {
    Build(false);
    engine::GameObject* first = world.Create("First");
    engine::GameObject* second = world.Create("Second");
    Controllable::AuxCommand a, b, other;
    a.AxisName = b.AxisName = "Engine1";
    other.AxisName = "Gear";
    b.CommandReceiver.SetObjectAndFunc(second, "Old");
    // The braces copy the three commands, so receivers must be set before this line and results
    // read from the list. Links to Engine1 skip index 0, change index 1 and leave index 2.
    user->AuxiliaryCommands = {other, a, b};

    EXPECT_TRUE(user->LinkAuxCommandToButton("Engine1", first, "OnClick"));
    EXPECT_EQ(user->AuxiliaryCommands[1].CommandReceiver.ReceiverObject.get(), first);
    EXPECT_EQ(user->AuxiliaryCommands[1].CommandReceiver.CallbackFunction, "OnClick");
    EXPECT_EQ(user->AuxiliaryCommands[2].CommandReceiver.ReceiverObject.get(), second);
    EXPECT_EQ(user->AuxiliaryCommands[2].CommandReceiver.CallbackFunction, "Old");
    EXPECT_TRUE(user->AuxiliaryCommands[0].CommandReceiver.IsInactive());

    // Exact and case-sensitive; a miss changes nothing.
    EXPECT_FALSE(user->LinkAuxCommandToButton("engine1", first, "X"));
    EXPECT_FALSE(user->LinkAuxCommandToButton("Engine2", first, "X"));
    EXPECT_EQ(user->AuxiliaryCommands[1].CommandReceiver.CallbackFunction, "OnClick");
}

TEST_F(ControllableTest, StopBitsAreReadModifyWriteAndTheLastOneReleasesTheReceivedBrake) {
    Build(false);
    user->SetState(ControlStatus::Active);
    Useful::UseTouchControls = true;
    user->ReceiveBrakesInput(true, false);
    // Each call must keep the other's bit: plain assignment would leave only the cargo bit after
    // the second call.
    user->ChangeLimitedFlags(LimitedControl::ForceStopByFuelSupply, true);
    user->ChangeLimitedFlags(LimitedControl::ForceStopByCargo, true);
    EXPECT_EQ(user->Limited(), LimitedControl::ForceStopByFuelSupply | LimitedControl::ForceStopByCargo);

    user->ChangeLimitedFlags(LimitedControl::ForceStopByCargo, false);
    EXPECT_EQ(user->Limited(), LimitedControl::ForceStopByFuelSupply);
    EXPECT_EQ(user->BrakesReceived(), 1);  // one stop bit still in force
    EXPECT_EQ(Step().brakes, 1);

    // The brake was never released through ReceiveBrakesInput; clearing the last stop bit alone
    // takes it from 1 to 0.
    user->ChangeLimitedFlags(LimitedControl::ForceStopByFuelSupply, false);
    EXPECT_EQ(user->Limited(), LimitedControl::Unlimited);
    EXPECT_EQ(user->BrakesReceived(), 0);
    EXPECT_EQ(Step().brakes, 0);
}

TEST_F(ControllableTest, BodyTypeWarningsAndMissionEnd) {
    Build(false);
    EXPECT_EQ(user->PhysType(), PhysTypeSystem::Aircraft);
    EXPECT_EQ(user->WarningEventReceivers(), &aircraft->WarningEventReceivers);
    user->SetState(ControlStatus::Active);
    user->DisableOnMissionEnded();
    EXPECT_EQ(user->State(), ControlStatus::NoUserInput);

    // Without a flight model there is no body, and the step does nothing.
    engine::GameObject* bare = world.Create("Bare");
    auto* lone = bare->AddComponent<AircraftUserInput>();
    EXPECT_EQ(lone->PhysType(), PhysTypeSystem::None);
    EXPECT_EQ(lone->WarningEventReceivers(), nullptr);
    world.Frame(0.02);
}

}  // namespace
}  // namespace flighttest
