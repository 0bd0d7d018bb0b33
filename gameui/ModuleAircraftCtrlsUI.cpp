/*
 * Connects the on-screen flight controls to one linked aircraft and redraws them from that
 * aircraft's state. LinkTo caches the aircraft, its VTOL view, the throttle joystick in use and
 * the user input; RouteControls then aims joysticks and buttons at the aircraft's object. After
 * that, input goes from the widgets to that object, while UpdateUI reads the aircraft back and
 * lets the Step methods set lamps, labels, bars and thumbs. Those cached references are the state
 * shared by nearly all methods, so linking has to come before anything is drawn. Controls that act
 * while held are let go whenever input is disabled or the link changes.
 */
#include "gameui/ModuleAircraftCtrlsUI.h"

#include <algorithm>

#include "combat/FlaresChaffs.h"
#include "displays/AircraftCockpit.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "flight/JATOLSystem.h"
#include "flight/VTOLPhysics.h"
#include "flight/VoJoystick.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleAircraftCtrlsUI);

using engine::GameObject;
using Method = Useful::MobileControlMethod;

template <class V>
void ModuleAircraftCtrlsUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    // The quoted key is independent of the member's name, so renaming a member alone leaves the
    // key that the visitor sees unchanged.
    v("RollPitchJoystick", RollPitchJoystick);
    v("YawJoystick", YawJoystick);
    v("ThrustAngleJoystick", ThrustAngleJoystick);
    v("RollPitchStick", RollPitchStick);
    v("RollPitchYoke", RollPitchYoke);
    v("RollPitchLabel", RollPitchLabel);
    v("HideShowRollPitchObj", HideShowRollPitchObj);
    v("HideShowRollPitchLabel", HideShowRollPitchLabel);
    v("HiddenJoystick", HiddenJoystick);
    v("NonPaningAreaRollPitch", NonPaningAreaRollPitch);
    v("NonPaningAreaSmaller", NonPaningAreaSmaller);
    v("ThrottleJoysticks", ThrottleJoysticks);
    v("ThrustJoysticks", ThrustJoysticks);
    v("ThrottleLabel", ThrottleLabel);
    v("EngineBars", EngineBars);
    v("EngineBarsScaleAtIdle", EngineBarsScaleAtIdle);
    v("EngineBarsScaleFullThrust", EngineBarsScaleFullThrust);
    v("GearButton", GearButton);
    v("BrakesButton", BrakesButton);
    v("AutoBrakesButton", AutoBrakesButton);
    v("ReversersButton", ReversersButton);
    v("FlapsDecreaseButton", FlapsDecreaseButton);
    v("FlapsIncreaseButton", FlapsIncreaseButton);
    v("VTOLThrustButton", VTOLThrustButton);
    v("GearLever", GearLever);
    v("GearDownSprite", GearDownSprite);
    v("GearUnlockSprite", GearUnlockSprite);
    v("ReversersLight", ReversersLight);
    v("AutoBrakesLight", AutoBrakesLight);
    v("VTOLThrustLight", VTOLThrustLight);
    v("FlapsLabel", FlapsLabel);
    v("FlapsDecreaseLabel", FlapsDecreaseLabel);
    v("FlapsIncreaseLabel", FlapsIncreaseLabel);
    v("FlapsDecreaseProps", FlapsDecreaseProps);
    v("FlapsIncreaseProps", FlapsIncreaseProps);
    v("FlapsContainer", FlapsContainer);
    v("ThrustAngleTransNormalPosX", ThrustAngleTransNormalPosX);
    v("ThrustAngleTransSidePosX", ThrustAngleTransSidePosX);
    v("ContextParams", ContextParams);
    v("ContextButtons", ContextButtons);
    v("ManualBrakeContextParamMinPriority", ManualBrakeContextParamMinPriority);
    v("DoorOpenContextString", DoorOpenContextString);
    v("DoorCloseContextString", DoorCloseContextString);
    v("HookAttachContextString", HookAttachContextString);
    v("HookReleaseContextString", HookReleaseContextString);
}
// The template body lives in this source file, so other translation units can only link against
// the instantiation made here. Another visitor type needs a line of its own.
template void ModuleAircraftCtrlsUI::Fields(engine::FieldVisitor&);

void ModuleAircraftCtrlsUI::Messages(engine::MessageTable<ModuleAircraftCtrlsUI>& m) {
    m.On("OnHideShowJoystick", &ModuleAircraftCtrlsUI::OnHideShowJoystick);
    // LinkTo passes the same "OnGear" string when it fills the aircraft's gear event receivers, so
    // the two spellings have to change together.
    m.On("OnGear", &ModuleAircraftCtrlsUI::OnGear);
    m.On("OnContextualBrakes", &ModuleAircraftCtrlsUI::OnContextualBrakes);
    m.On("OnContextualStartEngines", &ModuleAircraftCtrlsUI::OnContextualStartEngines);
    m.On("OnContextualStopEngines", &ModuleAircraftCtrlsUI::OnContextualStopEngines);
    m.On("OnContextualJATOL", &ModuleAircraftCtrlsUI::OnContextualJATOL);
    m.On("OnContextualHook", &ModuleAircraftCtrlsUI::OnContextualHook);
    m.On("OnContextualDecoys", &ModuleAircraftCtrlsUI::OnContextualDecoys);
    m.On("OnContextualLight", &ModuleAircraftCtrlsUI::OnContextualLight);
    m.On("OnContextualScreenDTC", &ModuleAircraftCtrlsUI::OnContextualScreenDTC);
    m.On("OnContextualScreenMAP", &ModuleAircraftCtrlsUI::OnContextualScreenMAP);
    m.On("OnContextualScreenNAV", &ModuleAircraftCtrlsUI::OnContextualScreenNAV);
    m.On("OnContextualMissileCam", &ModuleAircraftCtrlsUI::OnContextualMissileCam);
    m.On("OnContextualFlat", &ModuleAircraftCtrlsUI::OnContextualFlat);
    m.On("OnContextualRamp", &ModuleAircraftCtrlsUI::OnContextualRamp);
    m.On("OnContextualDoor", &ModuleAircraftCtrlsUI::OnContextualDoor);
    m.On("OnContextualHUDs", &ModuleAircraftCtrlsUI::OnContextualHUDs);
}

namespace {

// The drawn stick and yoke turn with the pilot's roll: a yoke turns twice as far.
constexpr float kStickRollDegrees = -30;
constexpr float kYokeRollDegrees = -60;
// A blinking lamp's dim phase.
constexpr float kBlinkDimAlpha = 0.3f;
// Engine bars read nothing at or below this many revolutions.
constexpr float kEngineBarDeadRPM = 0.1f;

// Like the other small helpers here, it skips a null pointer, so callers can pass widget
// references without testing them first.
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Switches the joystick's parent, so that everything grouped under that parent appears and
// disappears with it. A joystick without a parent is switched by itself.
void SetActiveParent(VoJoystick* joystick, bool active) {
    if (!joystick) return;
    engine::Transform* parent = joystick->transform()->parent();
    (parent ? parent->gameObject() : joystick->gameObject())->SetActive(active);
}

// A null receiver is a valid argument: it detaches the button when no aircraft is linked.
void SetTarget(UIButtonMessage* button, GameObject* receiver) {
    if (button) button->target = receiver;
}

void SetLabel(engine::UILabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

void Light(engine::UIWidget* w, bool on) {
    if (w) w->SetEnabled(on);
}

}  // namespace

// An index outside the table gets a numbered text instead of an out-of-range read: with four
// strings, index 5 gives "FLAPS" over "5".
std::string ModuleAircraftCtrlsUI::FlapsString(int index) {
    if (index >= 0 && index < static_cast<int>(FlapsStrings.size())) return FlapsStrings[index];
    return "FLAPS\n" + std::to_string(index);
}

// Null until LinkTo has been given an aircraft, and again after a link to anything else.
AircraftPhysics* ModuleAircraftCtrlsUI::Aircraft() const {
    return aircraft.get();
}

AircraftUserInput* ModuleAircraftCtrlsUI::UserInput() const {
    return userInput.get();
}

VoJoystick* ModuleAircraftCtrlsUI::CrtThrottleJoystick() const {
    return crtThrottleJoystick.get();
}

// ---- Start-up and gameplay switches.

void ModuleAircraftCtrlsUI::OneTimeInit(PanelGame* panel) {
    ModuleGameUI::OneTimeInit(panel);
    // The controls are dimmed only when touch is off and the panel does not ask for mobile
    // controls; a null panel counts as not asking. Both throttle sets are dimmed because the
    // joystick to use is chosen later, in LinkTo.
    if (!Useful::UseTouchControls && !(panel && panel->ShowMobileControls)) {
        SetLabel(RollPitchLabel.get(), "");
        auto dim = [](VoJoystick* j) {
            if (j) j->SetAlpha(PanelGame::DisabledAlpha);
        };
        dim(RollPitchJoystick.get());
        dim(YawJoystick.get());
        for (auto& j : ThrottleJoysticks) dim(j.get());
        for (auto& j : ThrustJoysticks) dim(j.get());
    }
    OneTimeInitContextualButtons();
}

// Turns the input settings into a label, the two axes the joystick serves, its alpha, and whether
// it must stay visible. An axis steered by tilt is taken off the joystick: with pitch on tilt and
// roll on the joystick, x is true and y is false.
ModuleAircraftCtrlsUI::RollPitchMode ModuleAircraftCtrlsUI::RollPitchModeFor() const {
    const bool rollTilt = Useful::RollInputType == Method::Tilt;
    const bool pitchTilt = Useful::PitchInputType == Method::Tilt;
    if (Useful::UseTouchControls) {
        if (!rollTilt)
            return pitchTilt ? RollPitchMode{"PITCH TILT  |  ROLL JOYSTICK", true, false, 1, true}
                             : RollPitchMode{"TILT OFF  |  JOYSTICK ON", true, true, 1, true};
        // With both axes on tilt the joystick is only a display, so it keeps both axes, is dimmed,
        // and is the one touch case in which the player may hide it.
        if (pitchTilt) return {"TILT ON  |  JOYSTICK OFF", true, true, PanelGame::DisabledAlpha, false};
        return {"ROLL TILT  |  PITCH JOYSTICK", false, true, 1, true};
    }
    PanelGame* panel = gamePanel.get();
    if (panel && panel->ShowMobileControls) return {"ROLL TILT  |  PITCH JOYSTICK", false, true, 1, false};
    // The null label tells EnableDisableInput to leave the joystick's text, axes and alpha as they
    // are.
    return {nullptr, true, true, 1, true};
}

// Disabling only releases what is held and resets the contextual buttons; the layout stays
// untouched. Enabling recomputes the joystick mode from the current settings, so a changed tilt
// option shows up here, except in the main menu, where nothing is laid out.
void ModuleAircraftCtrlsUI::EnableDisableInput(bool enable, bool inMainMenu) {
    if (!enable) {
        ResetPressAndReleaseOperations();
        for (ContextualButton& b : ContextButtons) b.Reset(1);
        return;
    }
    if (inMainMenu) return;
    RollPitchMode mode = RollPitchModeFor();
    if (mode.label) {
        SetLabel(RollPitchLabel.get(), mode.label);
        if (VoJoystick* j = RollPitchJoystick.get()) {
            j->SetAxis(mode.xAxis, mode.yAxis);
            j->SetAlpha(mode.alpha);
        }
    }
    if (Useful::UseTouchControls) ResetThrottleThumbPos();
    HideShowJoystick(mode.forceVisible);
}

// Lays out the roll and pitch area for a shown or hidden joystick. mustShow overrides the player's
// choice without clearing joystickHiddenTiltOnly, so the choice takes effect again once hiding is
// allowed.
void ModuleAircraftCtrlsUI::HideShowJoystick(bool mustShow) {
    engine::UILabel* label = HideShowRollPitchLabel.get();
    // The label sits inside the toggle button, so its parent is the object to show or hide.
    engine::Transform* toggleParent = label ? label->transform()->parent() : nullptr;
    GameObject* toggle = toggleParent ? toggleParent->gameObject() : nullptr;
    bool visible = true;
    if (mustShow) {
        SetActive(toggle, false);
    } else {
        SetActive(toggle, true);
        // The text names what the next press will do, not the current state.
        SetLabel(label, joystickHiddenTiltOnly ? "SHOW\nJOYSTICK" : "HIDE\nJOYSTICK");
        visible = !joystickHiddenTiltOnly;
    }
    SetActive(HideShowRollPitchObj.get(), visible);
    SetActive(HiddenJoystick.get(), !visible);
    SetActive(NonPaningAreaRollPitch.get(), visible);
    SetActive(NonPaningAreaSmaller.get(), !visible);
    // The thrust angle joystick moves to its side position when the roll and pitch joystick is
    // hidden. Only x of its parent changes; y and z are kept.
    if (VoJoystick* j = ThrustAngleJoystick.get())
        if (engine::Transform* parent = j->transform()->parent()) {
            engine::Vector3 p = parent->localPosition();
            p.x = visible ? ThrustAngleTransNormalPosX : ThrustAngleTransSidePosX;
            parent->SetLocalPosition(p);
        }
}

void ModuleAircraftCtrlsUI::OnHideShowJoystick() {
    joystickHiddenTiltOnly = !joystickHiddenTiltOnly;
    // Passing false keeps the toggle on screen and lets the flag just flipped decide the
    // visibility.
    HideShowJoystick(false);
    Useful::PlayClickButtonSound();
}

// Puts the thumb where the aircraft's throttle already is. It does nothing until LinkTo has set
// both the aircraft and the throttle joystick.
void ModuleAircraftCtrlsUI::ResetThrottleThumbPos() {
    VoJoystick* j = crtThrottleJoystick.get();
    AircraftPhysics* ap = aircraft.get();
    if (j && ap) j->CalculateAndSetThumbPos(0, ap->Throttle, false);
}

void ModuleAircraftCtrlsUI::ResetThrustAngThumbPos() {
    VTOLPhysics* v = vtol.get();
    // The thumb axis runs opposite to the thrust angle: a normalized angle of 0.25 puts the thumb
    // at -0.25.
    if (VoJoystick* j = ThrustAngleJoystick.get(); j && v)
        j->CalculateAndSetThumbPos(0, -v->NormalizedCrtThrustAng(), false);
}

// Ends the actions that last as long as a control is held: brakes, decoys and the JATOL boost.
// Without it, an action whose release never arrives would carry on after input is disabled or the
// link changes.
void ModuleAircraftCtrlsUI::ResetPressAndReleaseOperations() {
    AircraftUserInput* input = userInput.get();
    if (!input) return;
    input->ReceiveBrakesInput(false, false);
    // Found where the contextual buttons find them, so what a button started is always let go.
    GameObject* go = input->gameObject();
    if (auto* decoys = go->GetComponentInChildren<FlaresChaffs>(true)) decoys->ChangeProgram(-1, 1, false);
    if (auto* jato = go->GetComponentInChildren<JATOLSystem>(true)) jato->TurnBoostOnOff(false);
}

// ---- The link.

void ModuleAircraftCtrlsUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    // Has to run before the references are replaced, because it releases the controls through the
    // userInput of the previous link.
    ResetPressAndReleaseOperations();
    aircraft = dynamic_cast<AircraftPhysics*>(mechanism);
    AircraftPhysics* ap = aircraft.get();
    if (ap) {
        SetCurrentUIMechanism(PanelGame::UIMechanism::AircraftPilot, false);
        // The same object seen as a VTOL aircraft, or null for an ordinary one. This pointer later
        // selects the throttle set, the engine bars, and flaps or vertical thrust controls.
        vtol = dynamic_cast<VTOLPhysics*>(ap);
        ShowContainers(true);
        if (engine::TweenPosition* lever = GearLever.get()) {
            // The placeholder is taken by the first link; later links of the same aircraft find it filled.
            Useful::FindAndSetReceiver(ap->GearEventReceivers, "_Reserved_PanelGame_", gameObject(),
                                       "OnGear");
            // The lever is set at once, without animation, to match the gear as found. States 0
            // and -1 put it at factor 1, the others at 0; OnGear singles out the same -1 when it
            // plays the tween.
            int gear = ap->GearStateByAnimation();
            lever->ResetToFactor(gear == 0 || gear == -1 ? 1.0f : 0.0f);
        }
        auto* cockpit = ap->gameObject()->GetComponentInChildren<AircraftCockpit>(true);
        // An aircraft without a cockpit component is drawn with a stick.
        const bool stick =
            !cockpit || cockpit->RollPitchHandleType == AircraftCockpit::RollPitchHandle::Stick;
        if (engine::UIWidget* w = RollPitchStick.get()) w->gameObject()->SetActive(stick);
        if (engine::UIWidget* w = RollPitchYoke.get()) w->gameObject()->SetActive(!stick);
        if (VoJoystick* j = RollPitchJoystick.get()) j->ResetThumbPos();
        if (VoJoystick* j = YawJoystick.get()) j->ResetThumbPos();
        const auto& set = vtol ? ThrustJoysticks : ThrottleJoysticks;
        const int engines = static_cast<int>(ap->Engines.size());
        // Cleared first, so an empty set leaves no joystick from the previous aircraft in use.
        crtThrottleJoystick = nullptr;
        if (!set.empty()) {
            // Entry n-1 serves n engines, limited to what the set holds. With three entries, two
            // engines use entry 1, four engines use entry 2, and no engines gives -1, raised to 0.
            // The last two cases differ from engines - 1 and are logged.
            int idx = std::clamp(engines - 1, 0, static_cast<int>(set.size()) - 1);
            if (idx != engines - 1)
                engine::Log::Debug(
                    "ModuleAircraftCtrlsUI: no throttle joystick for {} engines; using entry {}", engines,
                    idx);
            crtThrottleJoystick = set[idx];
        }
        // The thumbs can be placed only now: both resets read references assigned above.
        if (vtol) ResetThrustAngThumbPos();
        ResetThrottleThumbPos();
        PanelGame* panel = gamePanel.get();
        Mission* m = panel ? panel->LinkedMission() : nullptr;
        // The input comes from the controllable of the panel's mission, not from the aircraft. It
        // stays null when there is no mission or the controllable is of another type, and the code
        // using it must allow for that.
        userInput = m ? dynamic_cast<AircraftUserInput*>(m->CrtControllable()) : nullptr;
        if (AircraftUserInput* input = userInput.get()) {
            // Those keys click the on-screen buttons, so key and touch act alike.
            auto link = [input](const char* axis, UIButtonMessage* button) {
                if (button) input->LinkAuxCommandToButton(axis, button->gameObject(), "OnClick");
            };
            link("AutoBrakes", AutoBrakesButton.get());
            link("Gear", GearButton.get());
            link("Reversers", ReversersButton.get());
        }
    } else {
        // These are cleared before RouteControls runs, since it reads vtol and crtThrottleJoystick
        // to decide what to show.
        userInput = nullptr;
        vtol = nullptr;
        crtThrottleJoystick = nullptr;
        ShowContainers(false);
    }
    // Runs for both outcomes; the null receiver of an unlink detaches the controls.
    RouteControls(ap ? ap->gameObject() : nullptr);
    PrepareContextualButtonsOnLink();
}

// Points the controls at the given object and shows only those that suit the aircraft. It relies
// on crtThrottleJoystick and vtol being up to date.
void ModuleAircraftCtrlsUI::RouteControls(GameObject* receiver) {
    if (Useful::UseTouchControls) {
        if (VoJoystick* j = RollPitchJoystick.get()) j->eventReceiver = receiver;
        if (VoJoystick* j = YawJoystick.get()) j->eventReceiver = receiver;
    }
    // Both sets are walked, so a joystick left over from an aircraft of the other kind is hidden
    // and detached too. Each joystick needs its own parent: with a shared one, the last joystick
    // visited would decide whether the chosen one is visible.
    VoJoystick* current = crtThrottleJoystick.get();
    for (const auto* set : {&ThrottleJoysticks, &ThrustJoysticks})
        for (const auto& ref : *set)
            if (VoJoystick* j = ref.get()) {
                SetActiveParent(j, j == current);
                j->eventReceiver = j == current ? receiver : nullptr;
            }
    const bool vertical = vtol.get() != nullptr;
    if (VoJoystick* j = ThrustAngleJoystick.get()) {
        SetActiveParent(j, vertical);
        j->eventReceiver = vertical ? receiver : nullptr;
    }
    // Flaps and vertical thrust exclude each other: a VTOL aircraft gets the thrust button, any
    // other linked aircraft the flaps, and with no link both are hidden.
    SetActive(FlapsContainer.get(), aircraft && !vertical);
    if (UIButtonMessage* b = VTOLThrustButton.get()) b->gameObject()->SetActive(vertical);
    for (UIButtonMessage* b :
         {BrakesButton.get(), AutoBrakesButton.get(), GearButton.get(), ReversersButton.get(),
          FlapsDecreaseButton.get(), FlapsIncreaseButton.get(), VTOLThrustButton.get()})
        SetTarget(b, receiver);
}

// Answers the aircraft's gear event set up in LinkTo. The direction is read from the aircraft's
// gear state, so the lever follows the gear and not the button press.
void ModuleAircraftCtrlsUI::OnGear() {
    AircraftPhysics* ap = aircraft.get();
    engine::TweenPosition* lever = GearLever.get();
    if (!ap || !lever) return;
    lever->Play(ap->GearStateByAnimation() == -1);
}

// ---- The frame.

bool ModuleAircraftCtrlsUI::EngineRuns(int index) const {
    AircraftPhysics* ap = aircraft.get();
    return ap->GetMalfunction(Damageable::DamageType::Engine1, index) >= 0 &&
           ap->Engines[index].IsStarted(ap->EngineIdleRPM);
}

void ModuleAircraftCtrlsUI::UpdateUI() {
    AircraftPhysics* ap = aircraft.get();
    if (!ap) return;
    // Placed before the return below, so the contextual buttons are still updated while the AI has
    // exclusive control; the other widgets then keep what was last drawn.
    if (fullContextFunctionality) UpdateContextualButtons();
    AircraftUserInput* input = userInput.get();
    if (input && input->StateUI() == ControlStatusUI::ExclusiveAI) return;
    // StepEngines fills this count, and StepThrottleAndReversers and StepThumbs depend on it, so
    // it has to run first.
    int running = 0;
    StepEngines(running);
    StepThrottleAndReversers(running);
    StepGearAndBrakes();
    StepFlaps();
    StepVerticalThrust();
    StepThumbs(running);
    // A raw roll of 0.5 turns the stick by -15 degrees and the yoke by -30.
    const float roll = ap->RollInputRaw;
    if (engine::UIWidget* w = RollPitchStick.get())
        w->transform()->SetLocalEulerAngles({0, 0, roll * kStickRollDegrees});
    if (engine::UIWidget* w = RollPitchYoke.get())
        w->transform()->SetLocalEulerAngles({0, 0, roll * kYokeRollDegrees});
}

// Adds the running engines to the caller's count and shows each engine's state: on the throttle's
// driven thumbs for ordinary aircraft, on the engine bars for VTOL ones.
void ModuleAircraftCtrlsUI::StepEngines(int& running) {
    AircraftPhysics* ap = aircraft.get();
    VoJoystick* throttle = crtThrottleJoystick.get();
    for (int i = static_cast<int>(ap->Engines.size()) - 1; i >= 0; --i) {
        const bool runs = EngineRuns(i);
        // Counted before the checks below, so an engine without a thumb or bar is still included.
        if (runs) ++running;
        if (!vtol) {
            if (throttle && i < static_cast<int>(throttle->drivenThumbs.size()))
                throttle->drivenThumbs[i].Active = runs;
            continue;
        }
        if (i >= static_cast<int>(EngineBars.size()) || !EngineBars[i]) continue;
        const float rpm = ap->Engines[i].AbsoluteRPM();
        const float idle = ap->EngineIdleRPM;
        // Two straight pieces that meet at idle. With bar scales of 0.3 at idle and 1 at full
        // thrust, idle at 600 and full at 1000 revolutions, 300 gives 0.3 * 300 / 600 = 0.15, and
        // 800 lies halfway from 600 to 1000 and gives 0.65.
        float scale = 0;
        if (rpm > kEngineBarDeadRPM) {
            if (rpm < idle)
                scale = EngineBarsScaleAtIdle * rpm / idle;
            else
                scale = engine::Mathf::Lerp(EngineBarsScaleAtIdle, EngineBarsScaleFullThrust,
                                            engine::Mathf::InverseLerp(idle, ap->EngineFullRPM, rpm));
        }
        engine::Transform* bar = EngineBars[i].get();
        engine::Vector3 s = bar->localScale();
        s.y = scale;
        bar->SetLocalScale(s);
    }
}

void ModuleAircraftCtrlsUI::StepThrottleAndReversers(int running) {
    AircraftPhysics* ap = aircraft.get();
    const bool reversers = ap->Reversers();
    // The throttle value is shown only while at least one engine runs: 0.75 reads "75%", and
    // active reversers replace the number with a word. With no engine running, dashes take its
    // place.
    if (running > 0) {
        SetLabel(ThrottleLabel.get(), reversers ? "Reverse" : engine::Format("{0:F0}%", ap->Throttle * 100));
        Light(ReversersLight.get(), reversers && Useful::FlickerOn);
    } else {
        SetLabel(ThrottleLabel.get(), "- - - -");
        Light(ReversersLight.get(), reversers && Useful::FlickerOn);
    }
}

void ModuleAircraftCtrlsUI::StepGearAndBrakes() {
    AircraftPhysics* ap = aircraft.get();
    const int gear = ap->GearStateByAnimation();
    // State 1 lights the down lamp and a negative state the unlock lamp; at 0 both are dark.
    Light(GearDownSprite.get(), gear == 1);
    Light(GearUnlockSprite.get(), gear < 0);
    engine::UILabel* light = AutoBrakesLight.get();
    if (!light) return;
    const AircraftPhysics::ModeAutoBrakes mode = ap->AutoBrakesMode();
    if (mode == AircraftPhysics::ModeAutoBrakes::None) {
        light->SetEnabled(false);
        return;
    }
    const engine::EnumInfo* names = engine::EnumNames<AircraftPhysics::ModeAutoBrakes>::Get();
    // A mode without a registered name gives an empty text, so a null pointer never reaches the
    // label.
    const char* name = names ? names->NameOf(static_cast<long long>(mode)) : nullptr;
    light->SetText(name ? name : "");
    light->SetEnabled(true);
    light->SetAlpha(Useful::FlickerOn ? 1 : kBlinkDimAlpha);
}

// Building a std::string selects the other overload, so this does not call itself. The text must
// not be null.
void ModuleAircraftCtrlsUI::SetFlapsButton(engine::UIButton* props, engine::UILabel* label, bool enable,
                                           const char* text) {
    SetFlapsButton(props, label, enable, std::string(text));
}

void ModuleAircraftCtrlsUI::SetFlapsButton(engine::UIButton* props, engine::UILabel* label, bool enable,
                                           const std::string& text) {
    SetLabel(label, text);
    // The text is refreshed on every call, but the button state and the label colour change only
    // when the enabled state differs. Without a button the colour is left alone.
    if (!props || props->isEnabled() == enable) return;
    props->SetEnabledState(enable);
    if (label) label->SetColor(enable ? GetColorNormal() : GetColorSelected(), true);
}

// Automatic flaps act as one step below index 0. At index 2 of 4 the label reads "2 / 4" and the
// buttons offer 1 and 3; at 0 the decrease button offers automatic mode; at 4 the increase button
// is disabled.
void ModuleAircraftCtrlsUI::StepFlaps() {
    AircraftPhysics* ap = aircraft.get();
    const int i = ap->flapsIndex;
    const int full = ap->IdxFlapsFull;
    SetLabel(FlapsLabel.get(), engine::Format("{0} / {1}", i, full));
    engine::UIButton* dec = FlapsDecreaseProps.get();
    engine::UIButton* inc = FlapsIncreaseProps.get();
    // In automatic mode there is nothing to decrease, so only the increase button works, and its
    // text offers the return to manual.
    if (ap->AutoFlaps) {
        SetFlapsButton(dec, FlapsDecreaseLabel.get(), false, FlapsAutoString);
        SetFlapsButton(inc, FlapsIncreaseLabel.get(), true, FlapsManualString);
        return;
    }
    SetFlapsButton(dec, FlapsDecreaseLabel.get(), true,
                   i == 0 ? std::string(FlapsAutoString) : FlapsString(i - 1));
    if (i < full)
        SetFlapsButton(inc, FlapsIncreaseLabel.get(), true, FlapsString(i + 1));
    else
        SetFlapsButton(inc, FlapsIncreaseLabel.get(), false, FlapsFullString);
}

void ModuleAircraftCtrlsUI::StepVerticalThrust() {
    VTOLPhysics* v = vtol.get();
    engine::UILabel* light = VTOLThrustLight.get();
    if (!v || !light) return;
    const int state = v->VTOLAutoThrustState();
    // Zero or below turns the lamp off, 1 is a steady standby, and higher values blink as altitude
    // hold or override.
    if (state <= 0) {
        light->SetEnabled(false);
        return;
    }
    light->SetEnabled(true);
    if (state == 1) {
        light->SetText("STNBY.");
        light->SetAlpha(1);
        return;
    }
    AircraftUserInput* input = userInput.get();
    // StepThumbs sets ThrottleInUseNow later in the same UpdateUI, so this text can trail the
    // finger by one pass.
    light->SetText(input && input->ThrottleInUseNow ? "OVRRD." : "ALT.\nHOLD");
    light->SetAlpha(Useful::FlickerOn ? 1 : kBlinkDimAlpha);
}

void ModuleAircraftCtrlsUI::StepThumbs(int running) {
    AircraftPhysics* ap = aircraft.get();
    AircraftUserInput* input = userInput.get();
    VoJoystick* rollPitch = RollPitchJoystick.get();
    VoJoystick* yaw = YawJoystick.get();
    VoJoystick* throttle = crtThrottleJoystick.get();
    // Unless the player is flying by touch, the thumbs are pure indicators and mirror the
    // aircraft. Past this test input is known to be non-null, which the writes to ThrottleInUseNow
    // below rely on.
    if (!(Useful::UseTouchControls && input && input->State() == ControlStatus::Active)) {
        if (rollPitch) rollPitch->CalculateAndSetThumbPos(ap->RollInputRaw, ap->PitchInputRaw, false);
        if (yaw) yaw->CalculateAndSetThumbPos(ap->YawInput, 0, false);
        if (throttle) throttle->CalculateAndSetThumbPos(0, ap->Throttle, false);
        return;
    }
    // With both axes on tilt no finger drives this joystick, so its thumb can show the tilt. In
    // the other modes it is left alone, so as not to pull against the finger.
    if (rollPitch && Useful::RollInputType == Method::Tilt && Useful::PitchInputType == Method::Tilt)
        rollPitch->CalculateAndSetThumbPos(ap->RollInputRaw, ap->PitchInputRaw, false);
    // The yaw thumb follows the aircraft's yaw only while there is no raw yaw input.
    if (yaw && ap->YawInputRaw == 0) yaw->CalculateAndSetThumbPos(ap->YawInput, 0, false);
    if (!throttle) return;
    if (running == 0) {
        // Nothing runs: the throttle closes, whatever the finger does.
        throttle->CalculateAndSetThumbPos(0, 0, true);
    } else if (throttle->IsPressed()) {
        // While the finger is down the thumb is not moved from here; the flag reports that the
        // player has the throttle.
        input->ThrottleInUseNow = true;
    } else {
        input->ThrottleInUseNow = false;
        // After release the thumb follows the aircraft's throttle: at once in automatic thrust
        // state 2, otherwise only when ThrottleInput is 0, so a throttle input still in effect is
        // not disturbed.
        VTOLPhysics* v = vtol.get();
        if (v && v->VTOLAutoThrustState() == 2)
            throttle->CalculateAndSetThumbPos(0, ap->Throttle, true);
        else if (ap->ThrottleInput == 0)
            throttle->CalculateAndSetThumbPos(0, ap->Throttle, false);
    }
}
