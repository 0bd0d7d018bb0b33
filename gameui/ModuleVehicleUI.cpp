/*
 * Connects the driving controls to a vehicle and keeps their lamps, thumb and wheel in step with
 * it. LinkTo takes the vehicle from the mechanism but the user input from the mission's current
 * controllable, then finds the coupling, on which the trailer and cargo buttons depend. UpdateUI
 * copies vehicle state to the widgets each frame. Coupling orders refresh the cargo button,
 * because the cargo bay may belong to the trailer, and the switch to the person first checks that
 * the trailer may be left behind.
 */
#include "gameui/ModuleVehicleUI.h"

#include "cargo/CargoBay.h"
#include "displays/FollowCams.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "flight/ObjectLights.h"
#include "flight/VehicleUserInput.h"
#include "flight/VoJoystick.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"
#include "ground/PersonPhysics.h"
#include "ground/PersonVehicleInteract.h"
#include "ground/TrailerCoupling.h"
#include "ground/VehiclePhysics.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleVehicleUI);

using Mechanism = PanelGame::UIMechanism;

template <class V>
void ModuleVehicleUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("SteerJoystick", SteerJoystick);
    v("ThrottleJoystick", ThrottleJoystick);
    v("SteerLabel", SteerLabel);
    v("Steering", Steering);
    v("BrakesButton", BrakesButton);
    v("AutoBrakesButton", AutoBrakesButton);
    v("ReverseButton", ReverseButton);
    v("CargoTransferButton", CargoTransferButton);
    v("TrailerCouplingButton", TrailerCouplingButton);
    v("AutoBrakesLight", AutoBrakesLight);
    v("ReverseLight", ReverseLight);
    v("CargoTransferTween", CargoTransferTween);
    v("TrailerCouplingTween", TrailerCouplingTween);
}
template void ModuleVehicleUI::Fields(engine::FieldVisitor&);

void ModuleVehicleUI::Messages(engine::MessageTable<ModuleVehicleUI>& m) {
    m.On("OnReceiveCouplingOrder", &ModuleVehicleUI::OnReceiveCouplingOrder);
    // Registered under a shared constant rather than a literal, so the name to send is the
    // constant's value and not the method's name.
    m.On(NameSwitchToPersonCallback, &ModuleVehicleUI::OnSwitchVehicleToInPerson);
}

namespace {

void SetTarget(UIButtonMessage* button, engine::GameObject* receiver) {
    if (button) button->target = receiver;
}

void ShowButton(UIButtonMessage* button, bool show) {
    if (button) button->gameObject()->SetActive(show);
}

// 0 off, 1 on, any other state blinking.
void Lamp(engine::UIWidget* lamp, int state) {
    if (lamp) lamp->SetEnabled(state == 1 || (state != 0 && Useful::FlickerOn));
}

}  // namespace

// Bit 1 of steerInputType is tilt and bit 2 the circular joystick, so 3 gives "TILT ON  |
// JOYSTICK CIRCULAR" and 0 gives "TILT OFF  |  JOYSTICK X-AXIS". Without touch controls the bits
// are ignored.
std::string ModuleVehicleUI::SteerLabelText(bool touchControls, bool showMobileControls, int steerInputType) {
    if (touchControls)
        return engine::Format("TILT {0}  |  JOYSTICK {1}", (steerInputType & 1) ? "ON" : "OFF",
                              (steerInputType & 2) ? "CIRCULAR" : "X-AXIS");
    return showMobileControls ? "TILT ON  |  JOYSTICK X-AXIS" : "";
}

// Maps the wheels' angle proportionally onto the drawn steering wheel and flips the sign for the
// rotation about z. An angle of 15 out of 30 gives t = 0.75, which on a wheel turning up to 90 is
// 45, returned as -45.
float ModuleVehicleUI::SteeringWheelAngle(float crtSteerAngle, float maxSteerAngle, float maxWheelAngle) {
    const float t = engine::Mathf::InverseLerp(-maxSteerAngle, maxSteerAngle, crtSteerAngle);
    return -engine::Mathf::Lerp(-maxWheelAngle, maxWheelAngle, t);
}

void ModuleVehicleUI::EnableDisableInput(bool enable, bool inMainMenu) {
    if (!enable) {
        // A button held while gameplay is switched off may never report its release, so the brakes
        // are let go here.
        ResetPressAndReleaseOperations();
        return;
    }
    if (inMainMenu) return;
    PanelGame* panel = gamePanel.get();
    const bool mobile = panel && panel->ShowMobileControls;
    if (!Useful::UseTouchControls && !mobile) return;
    if (engine::UILabel* label = SteerLabel.get())
        label->SetText(
            SteerLabelText(Useful::UseTouchControls, mobile, static_cast<int>(Useful::SteerInputType)));
}

// Acts on the input linked at the moment, and does nothing without one.
void ModuleVehicleUI::ResetPressAndReleaseOperations() {
    if (VehicleUserInput* input = userInput.get()) input->ReceiveBrakesInput(false, false);
}

void ModuleVehicleUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    // Must come before userInput is replaced, so that the brakes are released on the input being
    // left and not on the new one.
    ResetPressAndReleaseOperations();
    vehicle = mechanism ? mechanism->As<VehiclePhysics>() : nullptr;
    VehiclePhysics* v = vehicle.get();
    if (v) {
        SetCurrentUIMechanism(Mechanism::VehicleDrive, false);
        ShowContainers(true);
        PanelGame* panel = gamePanel.get();
        Mission* mission = panel ? panel->LinkedMission() : nullptr;
        Controllable* crt = mission ? mission->CrtControllable() : nullptr;
        // Stays null if there is no panel, mission or controllable, or if the controllable is of
        // another kind; the code that uses it checks for that.
        userInput = crt ? crt->As<VehicleUserInput>() : nullptr;
        if (VehicleUserInput* input = userInput.get()) {
            if (AutoBrakesButton)
                input->LinkAuxCommandToButton("AutoBrakes", AutoBrakesButton->gameObject(), "OnClick");
            if (ReverseButton)
                input->LinkAuxCommandToButton("Reversers", ReverseButton->gameObject(), "OnClick");
        }
        // Set before RefreshCargoTransferButton runs, since that method looks through the coupling
        // for a trailer's cargo bay.
        coupling = v->GetComponentInChildren<TrailerCoupling>();
        ShowButton(TrailerCouplingButton.get(), coupling != nullptr);
        EnableDisableTrailerCouplingBlinking(false);
        RefreshCargoTransferButton(false);
    } else {
        ShowContainers(false);
        userInput = nullptr;
        coupling = nullptr;
        ShowButton(TrailerCouplingButton.get(), false);
        ShowButton(CargoTransferButton.get(), false);
        // This button points at a cargo bay rather than the vehicle, so the common target code
        // below does not cover it and it is cleared here.
        SetTarget(CargoTransferButton.get(), nullptr);
    }
    // Null on an unlink, so the same assignments that connect the controls also disconnect them.
    engine::GameObject* target = v ? v->gameObject() : nullptr;
    // The throttle joystick gets a receiver only with touch controls; otherwise UpdateUI moves its
    // thumb as a read-out of the vehicle's throttle.
    if (Useful::UseTouchControls)
        if (VoJoystick* j = ThrottleJoystick.get()) j->eventReceiver = target;
    if (VoJoystick* j = SteerJoystick.get()) j->eventReceiver = target;
    SetTarget(BrakesButton.get(), target);
    SetTarget(AutoBrakesButton.get(), target);
    SetTarget(ReverseButton.get(), target);
}

// Starts or stops a button's colour tween; a missing tween is ignored.
void ModuleVehicleUI::Blink(engine::UITweener* tween, bool on) {
    if (!tween) return;
    tween->SetEnabled(on);
    if (on) {
        tween->PlayForward();
        return;
    }
    // Stopped part way, the button would keep the colour it had.
    if (auto* w = tween->GetComponent<engine::UIWidget>()) w->SetColor(engine::Color::white);
}

void ModuleVehicleUI::EnableDisableTrailerCouplingBlinking(bool enableForCargoDirector) {
    Blink(TrailerCouplingTween.get(), enableForCargoDirector);
}

// Prefers the vehicle's own cargo bay and looks at the coupled trailer only if there is none.
// Without a linked vehicle it changes nothing.
void ModuleVehicleUI::RefreshCargoTransferButton(bool activateForCargoDirector) {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    CargoBay* bay = v->GetComponent<CargoBay>();
    if (!bay && coupling)
        if (PhysSystem* trailer = coupling->trailer.get()) bay = trailer->GetComponent<CargoBay>();
    const bool show =
        bay && (activateForCargoDirector || static_cast<int>(bay->HandleTransfer) < PlayerTransferLimit);
    UIButtonMessage* button = CargoTransferButton.get();
    ShowButton(button, show);
    SetTarget(button, bay ? bay->gameObject() : nullptr);
    // A hidden button stops blinking too, so that it never comes back in the middle of a blink.
    Blink(CargoTransferTween.get(), show && activateForCargoDirector);
}

void ModuleVehicleUI::UpdateUI() {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    Lamp(AutoBrakesLight.get(), v->AutoBrakes());
    // Reverse is shown by blinking alone; the lamp has no steady state.
    if (engine::UISprite* lamp = ReverseLight.get()) lamp->SetEnabled(v->Reverse && Useful::FlickerOn);
    if (VoJoystick* throttle = ThrottleJoystick.get()) {
        VehicleUserInput* input = userInput.get();
        const bool active = input && input->State() == ControlStatus::Active;
        // The player's own finger places the thumb while driving; only a closed throttle takes it home.
        if (!Useful::UseTouchControls || !active)
            throttle->CalculateAndSetThumbPos(0, v->ThrottleInput, false);
        else if (v->ThrottleInput == 0)
            throttle->CalculateAndSetThumbPos(0, 0, false);
    }
    if (engine::Transform* wheel = Steering.get())
        wheel->SetLocalRotation(engine::Quaternion::Euler(
            0, 0,
            SteeringWheelAngle(v->crtSteerAngle, v->MaxSteerAngle, Useful::GetMaxSteeringWheelAngle())));
}

void ModuleVehicleUI::ResetOnLinkOrCamChanged() {
    VehicleUserInput* input = userInput.get();
    if (!input) return;
    FollowCams* cams = GetCams();
    CamPivot* pivot = cams ? cams->CrtCamPivot() : nullptr;
    // Free look is off only in the Track_Dir_Floating view; having no camera or pivot counts as
    // any other view and leaves it on.
    input->SetFreeLook(!pivot || pivot->Flavo != CamPivot::Flavour::Track_Dir_Floating);
}

void ModuleVehicleUI::OnReceiveCouplingOrder() {
    TrailerCoupling* c = coupling.get();
    if (!c) return;
    // A refusal raised its own warning.
    if (c->ExecuteCoupling() < 0) return;
    // Coupling or uncoupling can change which bay is in reach, so the button's visibility and
    // target are worked out again; passing false also stops its blinking.
    RefreshCargoTransferButton(false);
    Useful::PlayClickButtonSound();
}

// Everything that can stop the switch is checked first, so a refusal leaves the lights, the person
// and the mode as they were.
void ModuleVehicleUI::OnSwitchVehicleToInPerson() {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    if (TrailerCoupling* c = coupling.get())
        if (PhysSystem* trailer = c->trailer.get(); trailer && !trailer->CanBeLeftHere()) {
            DisplayWarning(WarningsDisplay::WarnType::CantLeaveVehicleHere);
            return;
        }
    PanelGame* panel = gamePanel.get();
    PersonPhysics* person = panel ? panel->FindControllablePhysSystem<PersonPhysics>() : nullptr;
    if (!person) return;
    if (auto* lights = v->GetComponent<ObjectLights>()) lights->TurnLightOff();
    // Stays null when the camera is inside the vehicle, when there is no PersonVehicleInteract, or
    // when no valid exit is found; in each case the person is placed inside the vehicle instead.
    engine::Transform* exit = nullptr;
    FollowCams* cams = GetCams();
    if (!cams || !cams->IsCrtPivotInside())
        if (auto* interact = v->GetComponent<PersonVehicleInteract>())
            exit = interact->GetValidPersonExitLocation(person);
    if (exit)
        person->ResetPos(exit);
    else
        person->ResetPosInside(v, true, false);
    // The person is positioned before the mode change begins. The panel needs no check of its own
    // here, because person could only have been found through it.
    panel->StartChangeModeByPhysSystem(person, CamPivot::Flavour::Invalid);
    Useful::PlayClickButtonSound();
}
