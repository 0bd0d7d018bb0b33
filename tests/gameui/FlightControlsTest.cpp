// The flight-control module on the fixture panel: the roll-and-pitch joystick by input method, throttles
// by engine count, labels and lights, flaps, the keys that click buttons, the gear listener and the
// release of held operations when the module unlinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/AircraftAIInput.h"
#include "combat/FlaresChaffs.h"
#include "displays/AircraftCockpit.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/JATOLSystem.h"
#include "flight/VTOLPhysics.h"
#include "flight/VoJoystick.h"
#include "tests/gameui/FlightPanelFixture.h"

namespace gameuitest {
namespace {

using M = Useful::MobileControlMethod;

// The thumb must carry a UIWidget, since the lookup is used without a null check.
float ThumbAlpha(VoJoystick* j) {
    return j->thumb->gameObject()->GetComponent<UIWidget>()->alpha();
}

// Each case sets the input settings, links the aircraft and reads what the link made of them. The
// scene is built unlinked for that reason: settings changed after the link would come too late for
// these checks.
TEST(FlightControlsTest, TheRollAndPitchJoystickFollowsTheInputMethods) {
    // An axis given to tilt is taken from the joystick, so pitch by tilt leaves it x alone. With
    // both on tilt it keeps both axes but dims to 0.6, and the player may hide it. In the case of
    // keys with the mobile controls shown, the label does not follow the roll and pitch methods:
    // both are set to the joystick, yet it names tilt for roll.
    struct Case {
        const char* name;
        bool touch, mobileControls;
        M roll, pitch;
        const char* label;
        bool xAxis, yAxis;
        float alpha;
        bool toggleShown;  // the joystick is not forced visible: the player may hide it
    } cases[] = {
        {"joystick for both", true, false, M::Joystick, M::Joystick, "TILT OFF  |  JOYSTICK ON", true, true,
         1, false},
        {"pitch by tilt", true, false, M::Joystick, M::Tilt, "PITCH TILT  |  ROLL JOYSTICK", true, false, 1,
         false},
        {"both by tilt", true, false, M::Tilt, M::Tilt, "TILT ON  |  JOYSTICK OFF", true, true, 0.6f, true},
        {"roll by tilt", true, false, M::Tilt, M::Joystick, "ROLL TILT  |  PITCH JOYSTICK", false, true, 1,
         false},
        {"keys with the mobile controls shown", false, true, M::Joystick, M::Joystick,
         "ROLL TILT  |  PITCH JOYSTICK", false, true, 1, true},
        {"keys alone", false, false, M::Joystick, M::Joystick, "", true, true, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
        ASSERT_TRUE(s.loaded);
        Useful::UseTouchControls = c.touch;
        s.panel->ShowMobileControls = c.mobileControls;
        s.panel->OneTimeInit();  // what the panel's start makes of the input kind
        // Written after OneTimeInit, which acts on the input kind, and before Link, which reads
        // them for the label and the axes.
        Useful::RollInputType = c.roll;
        Useful::PitchInputType = c.pitch;
        s.Link();
        VoJoystick* j = s.ctrls->RollPitchJoystick.get();
        EXPECT_EQ(s.ctrls->RollPitchLabel->text, c.label);
        EXPECT_EQ(j->xAxis, c.xAxis);
        EXPECT_EQ(j->yAxis, c.yAxis);
        EXPECT_FLOAT_EQ(ThumbAlpha(j), c.alpha);
        // The button that hides the joystick is the parent of its label, so that is the object
        // whose state counts.
        GameObject* toggle = s.ctrls->HideShowRollPitchLabel->transform()->parent()->gameObject();
        EXPECT_EQ(toggle->activeSelf(), c.toggleShown);
        // Whatever the method, a fresh link starts with the joystick shown; hiding it takes the
        // player's press.
        EXPECT_TRUE(s.ctrls->HideShowRollPitchObj->activeSelf());
        EXPECT_FALSE(s.ctrls->HiddenJoystick->activeSelf());
    }
}

TEST(FlightControlsTest, AHiddenJoystickLeavesTiltOnlyAndMovesTheThrustAngleAside) {
    FlightPanelScene s;
    Useful::RollInputType = Useful::PitchInputType = M::Tilt;
    // The methods changed after the scene had linked, so gameplay is switched off and on again
    // before the test relies on them.
    s.panel->EnableDisableGameplay(false, false, false);
    s.panel->EnableDisableGameplay(true, false, false);
    s.ctrls->OnHideShowJoystick();
    EXPECT_TRUE(s.ctrls->JoystickHiddenTiltOnly());
    EXPECT_EQ(s.ctrls->HideShowRollPitchLabel->text, "SHOW\nJOYSTICK");
    EXPECT_FALSE(s.ctrls->HideShowRollPitchObj->activeSelf());
    EXPECT_TRUE(s.ctrls->HiddenJoystick->activeSelf());
    // The area around the joystick where a drag does not pan gives way to a smaller one, as the
    // joystick no longer needs the room.
    EXPECT_FALSE(s.ctrls->NonPaningAreaRollPitch->activeSelf());
    EXPECT_TRUE(s.ctrls->NonPaningAreaSmaller->activeSelf());
    // The thrust angle control moves by its parent, 174 units from its usual -298, and the second
    // press below has to bring it back.
    EXPECT_FLOAT_EQ(s.ctrls->ThrustAngleJoystick->transform()->parent()->localPosition().x, -124);
    s.ctrls->OnHideShowJoystick();
    EXPECT_EQ(s.ctrls->HideShowRollPitchLabel->text, "HIDE\nJOYSTICK");
    EXPECT_FLOAT_EQ(s.ctrls->ThrustAngleJoystick->transform()->parent()->localPosition().x, -298);
}

TEST(FlightControlsTest, TheStickAndTheYokeTurnWithTheRawRoll) {
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
        auto* cockpit = s.plane->GetComponentInChildren<AircraftCockpit>(true);
        ASSERT_NE(cockpit, nullptr);
        // Set before the link, which reads the cockpit's handle type to choose between the stick
        // (0) and the yoke.
        cockpit->RollPitchHandleType = static_cast<AircraftCockpit::RollPitchHandle>(handle);
        s.Link();
        EXPECT_EQ(s.ctrls->RollPitchStick->gameObject()->activeSelf(), handle == 0);
        EXPECT_EQ(s.ctrls->RollPitchYoke->gameObject()->activeSelf(), handle != 0);
        s.aircraft->RollInputRaw = 0.5f;
        s.ctrls->UpdateUI();
        auto z = [](UIWidget* w) {
            float a = w->transform()->localEulerAngles().z;
            return a > 180 ? a - 360 : a;
        };
        // At half roll the stick turns 15 degrees and the yoke 30, both against the sign of the
        // input. Both are checked in each case, so the hidden one is turned too.
        EXPECT_NEAR(z(s.ctrls->RollPitchStick.get()), -15, 1e-3);
        EXPECT_NEAR(z(s.ctrls->RollPitchYoke.get()), -30, 1e-3);
    }
}

TEST(FlightControlsTest, AFourEngineAircraftUsesTheFourthThrottleWhoseThumbsGoDarkAsEnginesStop) {
    FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
    // The added engines are copies of the first. This must come before the link, which picks the
    // throttle by the number of engines.
    s.aircraft->Engines.resize(4, s.aircraft->Engines[0]);
    // Idle speed on all four makes them count as running, so every thumb starts lit.
    for (auto& e : s.aircraft->Engines) e.RPM = s.aircraft->EngineIdleRPM;
    s.Link();
    // Throttles are stored by engine count less one: index 3 serves four engines.
    VoJoystick* four = s.ctrls->ThrottleJoysticks[3].get();
    ASSERT_EQ(s.ctrls->CrtThrottleJoystick(), four);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        VoJoystick* j = s.ctrls->ThrottleJoysticks[i].get();
        EXPECT_EQ(j->transform()->parent()->gameObject()->activeSelf(), i == 3);
        // The unused throttles get no receiver, so a hidden one cannot send its position to the
        // aircraft.
        EXPECT_EQ(j->eventReceiver.get(), i == 3 ? s.plane : nullptr);
        // The thrust joysticks belong to vertical-thrust aircraft; here they all stay hidden.
        EXPECT_FALSE(s.ctrls->ThrustJoysticks[i]->transform()->parent()->gameObject()->activeSelf());
    }
    // Reads the thumbs in engine order, so position 2 in the list answers for Engines[2].
    auto lit = [four] {
        std::vector<bool> v;
        for (auto& d : four->drivenThumbs) v.push_back(d.Active);
        return v;
    };
    s.ctrls->UpdateUI();
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, true}));
    s.aircraft->Engines[2].RPM = 0;  // stopped
    s.ctrls->UpdateUI();
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false, true}));
    // Engine1 is the engine at index 0. Its speed is untouched, so this shows that a failure
    // darkens the thumb by itself, without the engine having stopped.
    s.aircraft->SetMalfunction(Damageable::DamageType::Engine1, 0, -1);  // failed, still turning
    s.ctrls->UpdateUI();
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false, true}));
}

// The thumb is pushed to full before every update, so a throttle closed just once, when the
// engines stop, would fail on the second pass.
TEST(FlightControlsTest, WithNoEngineRunningTheThrottleClosesEveryFrame) {
    FlightPanelScene s;
    for (auto& e : s.aircraft->Engines) e.RPM = 0;
    VoJoystick* throttle = s.ctrls->CrtThrottleJoystick();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Moves the thumb to the top and sends the value; the check that follows confirms that
        // full throttle arrived before the update takes it back.
        throttle->CalculateAndSetThumbPos(0, 1, true);
        EXPECT_FLOAT_EQ(s.user->ThrottleReceived(), 1);
        s.ctrls->UpdateUI();
        EXPECT_FLOAT_EQ(s.user->ThrottleReceived(), 0) << "the closed throttle was sent";
        // The thumb goes back to its starting height along with the value, so the panel and the
        // aircraft agree.
        EXPECT_NEAR(throttle->thumb->position().y, throttle->OriginalThumbPosY(), 1e-5);
        EXPECT_EQ(s.ctrls->ThrottleLabel->text, "- - - -");
    }
}

TEST(FlightControlsTest, TheThrottleLabelAndTheReversersLight) {
    FlightPanelScene s;
    s.Frames(20);  // engines at idle, on the wheels
    // 42.5 percent, which the label shows as 43: the fraction is not cut off.
    s.aircraft->Throttle = 0.425f;
    s.ctrls->UpdateUI();
    EXPECT_EQ(s.ctrls->ThrottleLabel->text, "43%");
    EXPECT_FALSE(s.ctrls->ReversersLight->enabled());
    s.aircraft->ChangeReverserState(true);
    // The request alone proves nothing; the label and the light depend on the reversers being
    // engaged.
    ASSERT_TRUE(s.aircraft->Reversers());
    for (bool blink : {true, false}) {
        SCOPED_TRACE(blink);
        Useful::FlickerOn = blink;
        s.ctrls->UpdateUI();
        EXPECT_EQ(s.ctrls->ThrottleLabel->text, "Reverse");
        EXPECT_EQ(s.ctrls->ReversersLight->enabled(), blink);
    }
    // With the engines stopped the dashes win over "Reverse" on the label, while the light goes on
    // following the reversers.
    for (auto& e : s.aircraft->Engines) e.RPM = 0;
    Useful::FlickerOn = true;
    s.ctrls->UpdateUI();
    EXPECT_EQ(s.ctrls->ThrottleLabel->text, "- - - -");
    EXPECT_TRUE(s.ctrls->ReversersLight->enabled()) << "engaged reversers blink with the engines off too";
    // The flag is static and outlives the scene, so it is put back for the tests that follow.
    Useful::FlickerOn = false;
}

TEST(FlightControlsTest, FlapsButtonsNameTheNextStepAndStopAtFull) {
    // The decrease button names the step below and, at zero, the way back to automatic. In
    // automatic it is disabled, and the increase button offers manual flaps instead.
    struct Case {
        const char* name;
        bool autoFlaps;
        int index, full;
        const char* decrease;
        bool decreaseEnabled;
        const char* increase;
        bool increaseEnabled;
    } cases[] = {
        {"automatic", true, 1, 3, "AUTO\nFLAPS", false, "MANUAL\nFLAPS", true},
        {"manual at zero", false, 0, 3, "AUTO\nFLAPS", true, "FLAPS\n1", true},
        {"manual in between", false, 2, 3, "FLAPS\n1", true, "FLAPS\nFULL", true},
        {"manual at full", false, 3, 3, "FLAPS\n2", true, "FLAPS\nFULL", false},
        {"beyond the named steps", false, 11, 14, "FLAPS\n10", true, "FLAPS\n12", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightPanelScene s;
        // Two different colours, set so that the label checks below can tell a disabled button
        // from an enabled one.
        s.panel->ColorNormal = Color::white;
        s.panel->ColorSelected = Color::green;
        s.aircraft->AutoFlaps = c.autoFlaps;
        s.aircraft->flapsIndex = c.index;
        s.aircraft->IdxFlapsFull = c.full;
        s.ctrls->UpdateUI();
        std::string increase = c.increase;
        // When the next step is the last one the button shows its number: at index 2 of 3 it reads
        // "FLAPS 3". The word FULL appears once the flaps are there and the button is disabled.
        if (!c.autoFlaps && c.index + 1 == c.full) increase = "FLAPS\n" + std::to_string(c.full);
        EXPECT_EQ(s.ctrls->FlapsDecreaseLabel->text, c.decrease);
        EXPECT_EQ(s.ctrls->FlapsIncreaseLabel->text, increase);
        EXPECT_EQ(s.ctrls->FlapsDecreaseProps->isEnabled(), c.decreaseEnabled);
        EXPECT_EQ(s.ctrls->FlapsIncreaseProps->isEnabled(), c.increaseEnabled);
        // The position is shown as the index over the full step, such as "2 / 3".
        EXPECT_EQ(s.ctrls->FlapsLabel->text, std::to_string(c.index) + " / " + std::to_string(c.full));
        // A label turns with its button's state: normal when it acts, selected when it does not.
        if (!c.decreaseEnabled) {
            EXPECT_EQ(s.ctrls->FlapsDecreaseLabel->color, Color::green);
        }
        if (!c.increaseEnabled) {
            EXPECT_EQ(s.ctrls->FlapsIncreaseLabel->color, Color::green);
        }
    }
    // The text can be had without a panel. Zero has a word of its own, and numbers past 10 are
    // printed like those before.
    EXPECT_EQ(ModuleAircraftCtrlsUI::FlapsString(0), "FLAPS\nZERO");
    EXPECT_EQ(ModuleAircraftCtrlsUI::FlapsString(10), "FLAPS\n10");
    EXPECT_EQ(ModuleAircraftCtrlsUI::FlapsString(11), "FLAPS\n11");
}

TEST(FlightControlsTest, TheAutomaticBrakesLampNamesItsModeAndBlinks) {
    FlightPanelScene s;
    s.ctrls->UpdateUI();
    EXPECT_FALSE(s.ctrls->AutoBrakesLight->enabled()) << "off without a mode";
    s.aircraft->AutoBrakes = true;
    // Switching the brakes on has to yield a real mode here, since the lamp stays off without one.
    ASSERT_NE(s.aircraft->AutoBrakesMode(), AircraftPhysics::ModeAutoBrakes::None);
    for (bool blink : {true, false}) {
        SCOPED_TRACE(blink);
        Useful::FlickerOn = blink;
        s.ctrls->UpdateUI();
        EXPECT_TRUE(s.ctrls->AutoBrakesLight->enabled());
        // The lamp's text is the mode's registered enum name, so renaming a mode changes what the
        // player reads.
        EXPECT_EQ(s.ctrls->AutoBrakesLight->text,
                  engine::EnumNames<AircraftPhysics::ModeAutoBrakes>::Get()->NameOf(
                      static_cast<long long>(s.aircraft->AutoBrakesMode())));
        // Unlike the reversers light, which goes out between blinks, this lamp stays enabled and
        // drops to 0.3, so its text can still be read.
        EXPECT_FLOAT_EQ(s.ctrls->AutoBrakesLight->alpha(), blink ? 1 : 0.3f);
    }
    Useful::FlickerOn = false;
}

TEST(FlightControlsTest, AVerticalThrustAircraftGetsItsOwnThrottleThrustAngleAndLamp) {
    FlightPanelScene s("Templates/Aircraft/VTOLJet");
    ASSERT_TRUE(s.loaded);
    auto* vtol = dynamic_cast<VTOLPhysics*>(s.aircraft);
    ASSERT_NE(vtol, nullptr);
    const int engines = static_cast<int>(s.aircraft->Engines.size());
    // A vertical-thrust aircraft takes its throttle from ThrustJoysticks instead of
    // ThrottleJoysticks, by the same rule of engine count less one.
    EXPECT_EQ(s.ctrls->CrtThrottleJoystick(), s.ctrls->ThrustJoysticks[engines - 1].get());
    EXPECT_TRUE(s.ctrls->ThrustAngleJoystick->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(s.ctrls->ThrustAngleJoystick->eventReceiver.get(), s.plane);
    EXPECT_FALSE(s.ctrls->FlapsContainer->activeSelf());
    EXPECT_TRUE(s.ctrls->VTOLThrustButton->gameObject()->activeSelf());
    s.ctrls->UpdateUI();
    EXPECT_FALSE(s.ctrls->VTOLThrustLight->enabled()) << "automatic thrust off";
    vtol->SetVTOLAutoThrust(true);
    // State 1 is standing by and state 2 is holding the height; the lamp's text depends on which
    // it is.
    ASSERT_EQ(vtol->VTOLAutoThrustState(), 1);  // on the ground it only stands by
    s.ctrls->UpdateUI();
    EXPECT_EQ(s.ctrls->VTOLThrustLight->text, "STNBY.");
    EXPECT_FLOAT_EQ(s.ctrls->VTOLThrustLight->alpha(), 1);

    // Hovering clear of the ground the automatic thrust holds the height, until the player's throttle
    // overrides it.
    s.plane->transform()->SetPosition(s.plane->transform()->position() + Vector3{0, 60, 0});
    vtol->SetInitialVTOLElements(1);
    // A few frames let the aircraft find itself off the ground, which the checks below need before
    // the automatic thrust counts as holding.
    s.Frames(3);
    ASSERT_FALSE(s.aircraft->IsGrounded);
    ASSERT_EQ(vtol->VTOLAutoThrustState(), 2);
    // The text follows the player's use of the throttle and the alpha follows the blink, each
    // independent of the other, so the four cases cover both pairs.
    struct Case {
        bool throttleInUse, blink;
        const char* text;
        float alpha;
    } cases[] = {
        {false, true, "ALT.\nHOLD", 1},
        {false, false, "ALT.\nHOLD", 0.3f},
        {true, true, "OVRRD.", 1},
        {true, false, "OVRRD.", 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.blink ? " lit" : " dim"));
        Useful::UseTouchControls = false;  // the thumbs' step leaves the throttle flag alone
        s.user->ThrottleInUseNow = c.throttleInUse;
        Useful::FlickerOn = c.blink;
        s.ctrls->UpdateUI();
        EXPECT_EQ(s.ctrls->VTOLThrustLight->text, c.text);
        EXPECT_FLOAT_EQ(s.ctrls->VTOLThrustLight->alpha(), c.alpha);
    }
    Useful::FlickerOn = false;
}

TEST(FlightControlsTest, TheKeysClickTheirButtonsAndTheButtonsTargetTheAircraft) {
    FlightPanelScene s;
    // Pairs each key's axis name with the button it should press. The names must match the
    // aircraft's auxiliary commands, or the search below finds nothing.
    for (auto [axis, button] : {std::pair{"Gear", s.ctrls->GearButton.get()},
                                std::pair{"AutoBrakes", s.ctrls->AutoBrakesButton.get()},
                                std::pair{"Reversers", s.ctrls->ReversersButton.get()}}) {
        SCOPED_TRACE(axis);
        auto it =
            std::find_if(s.user->AuxiliaryCommands.begin(), s.user->AuxiliaryCommands.end(),
                         [name = axis](const Controllable::AuxCommand& c) { return c.AxisName == name; });
        ASSERT_NE(it, s.user->AuxiliaryCommands.end());
        // The key sends OnClick to the button, and the button then calls the aircraft. Key and
        // touch share one path, so a button without a target would make its key dead as well.
        EXPECT_EQ(it->CommandReceiver.ReceiverObject.get(), button->gameObject());
        EXPECT_EQ(it->CommandReceiver.CallbackFunction, "OnClick");
        EXPECT_EQ(button->target.get(), s.plane);
        EXPECT_EQ(button->trigger, UIButtonMessage::Trigger::OnClick);
    }
    // The automatic-brakes key, as a player on a keyboard presses it.
    Useful::UseTouchControls = false;
    s.Frames(20);
    ASSERT_FALSE(s.aircraft->AutoBrakes);
    s.input.Tap(KeyCode::T);
    // The tap is read during a frame, and within that frame it passes through the button to the
    // aircraft.
    s.Frames(1);
    EXPECT_TRUE(s.aircraft->AutoBrakes);
}

TEST(FlightControlsTest, TheGearPlaceholderIsTakenByTheFirstLinkOnly) {
    FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
    s.Frames(20);  // down and resting on the wheels
    UsefulEventReceivers placeholder;
    // This reserved name marks an entry the panel may claim; the link recognises the entry by it
    // and replaces both its object and its function.
    placeholder.CallbackFunction = "_Reserved_PanelGame_";
    auto& list = s.aircraft->GearEventReceivers;
    list.push_back(placeholder);
    // Kept as an index because the link may change the list, and an iterator or pointer into it
    // could then dangle.
    const size_t at = list.size() - 1;
    s.Link();
    EXPECT_EQ(list[at].ReceiverObject.get(), s.ctrls->gameObject());
    EXPECT_EQ(list[at].CallbackFunction, "OnGear");
    // Another listener takes the entry over; relinking the same aircraft finds no placeholder left.
    GameObject* other = s.world.Create("Other");
    list[at].SetObjectAndFunc(other, "OnGearOther");
    // Links the same aircraft again. The claimed entry no longer has the reserved name, so whoever
    // holds it now keeps it.
    s.panel->LinkToControllable(0, nullptr);
    EXPECT_EQ(list[at].ReceiverObject.get(), other);
    EXPECT_EQ(list[at].CallbackFunction, "OnGearOther");
    EXPECT_FLOAT_EQ(s.ctrls->GearLever->tweenFactor(), 0) << "down: the lever shows down";
}

TEST(FlightControlsTest, UnlinkingForTheAutopilotReleasesTheBrakesAndTheDecoys) {
    FlightPanelScene s("Templates/Aircraft/TwinTurboprop", false);
    // The autopilot's component has to be on the aircraft before the panel is told to link to that
    // mechanism.
    s.plane->AddComponent<AircraftAIInput>();
    auto* decoys = s.plane->AddComponent<FlaresChaffs>();
    s.Link();
    // Leaves the brakes held, as a player would at the moment the autopilot takes over. Without
    // the release nobody would let go of them afterwards.
    s.user->ReceiveBrakesInput(true, false);
    decoys->ChangeProgram(1, 1, false);
    // A program of 0 or more is running and -1 means none, so this makes sure there is something
    // to stop.
    ASSERT_GE(decoys->CrtProgram(), 0);
    // The second argument names the mechanism to link to. Choosing the autopilot makes the flight
    // module unlink, and all the releases checked below happen within this call.
    s.panel->LinkToControllable(0, &PanelGame::Mechanism<AircraftAIInput>);
    EXPECT_EQ(s.ctrls->Aircraft(), nullptr);
    EXPECT_FLOAT_EQ(s.user->BrakesReceived(), 0);
    EXPECT_EQ(decoys->CrtProgram(), -1);
    EXPECT_FALSE(s.world.Find("UI/Game")->transform()->Find("Flight")->gameObject()->activeSelf())
        << "its containers hide";
    // The buttons lose their target too, so a press can no longer reach the aircraft that was
    // unlinked.
    EXPECT_EQ(s.ctrls->GearButton->target.get(), nullptr);
}

TEST(FlightControlsTest, UnlinkingForTheAutopilotSwitchesTheRocketBoostOff) {
    FlightPanelScene s("Templates/Aircraft/TwinTurbopropJATO", false);
    ASSERT_TRUE(s.loaded);
    s.plane->AddComponent<AircraftAIInput>();
    auto* jato = s.plane->GetComponentInChildren<JATOLSystem>(true);
    ASSERT_NE(jato, nullptr);
    s.Link();
    // The boost must really be on first, or finding it off after the unlink would prove nothing.
    ASSERT_TRUE(jato->TurnBoostOnOff(true));
    ASSERT_TRUE(jato->ManualBoostOn());
    s.panel->LinkToControllable(0, &PanelGame::Mechanism<AircraftAIInput>);
    EXPECT_FALSE(jato->ManualBoostOn());
}

TEST(FlightControlsTest, AShownThrottleBlockSeatsItsThumbOnTheAircraftsThrottle) {
    FlightPanelScene s;
    // The panel expects one object for each of its blocks, so the list is filled to UIBlockCount
    // before any of them is switched.
    for (int i = 0; i < PanelGame::UIBlockCount; ++i) s.panel->UIBlocks.emplace_back(s.world.Create("Block"));
    // Starts from the autopilot's layout so that the change to Full is what shows the throttle
    // block.
    s.panel->EnableDisableAircraftUI(ControlStatusUI::ExclusiveAI);
    // Set on the aircraft and not through the thumb, so the thumb is out of step until the block
    // is shown.
    s.aircraft->Throttle = 0.5f;
    s.panel->EnableDisableAircraftUI(ControlStatusUI::Full);
    VoJoystick* j = s.ctrls->CrtThrottleJoystick();
    const float travel = j->MaxBoundsY() - j->OriginalThumbPosY();
    // The thumb travels from its original height at zero throttle to its upper bound at full, so
    // 0.5 seats it half way.
    EXPECT_NEAR(j->thumb->position().y, j->OriginalThumbPosY() + 0.5f * travel, 1e-5);
}

}  // namespace
}  // namespace gameuitest
