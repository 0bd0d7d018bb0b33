/*
 * Adds the search camera's aiming and zoom to the autopilot controls it inherits. Linking stores
 * the aim controller first and then runs the inherited link operations, whose steps here use that
 * controller and the AI input found on the same object. Each frame the module either runs the
 * airborne step or, on the ground, shuts the in-flight controls down once. Button messages change
 * the aim mode or turn the camera's direction into an autopilot heading, and damage that takes the
 * camera out hands the view back to flying the aircraft.
 */
#include "gameui/ModuleAimUI.h"

#include <cmath>

#include "ai/AircraftAIInput.h"
#include "combat/AimController.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "flight/VoJoystick.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleAimUI);

using AimType = AimController::AimType;

template <class V>
void ModuleAimUI::Fields(V& v) {
    ModuleAutoPilotUI::Fields(v);
    v("ZoomCamJoystick", ZoomCamJoystick);
    v("AimModeLabel", AimModeLabel);
}
template void ModuleAimUI::Fields(engine::FieldVisitor&);

void ModuleAimUI::Messages(engine::MessageTable<ModuleAimUI>& m) {
    // Static functions are not overridden, so the inherited autopilot messages must be registered
    // explicitly.
    ModuleAutoPilotUI::Messages(m);
    m.On("OnChangeAimMode", &ModuleAimUI::OnChangeAimMode);
    m.On("OnAPHeadingToAimDir", &ModuleAimUI::OnAPHeadingToAimDir);
    m.On("OnViewDamageEffect", &ModuleAimUI::OnViewDamageEffect);
}

AimController* ModuleAimUI::AimCtrl() const {
    return aimCtrl.get();
}

void ModuleAimUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    // Stored before the link operations because step 1 reads it without a null check; a mechanism
    // of another type leaves it null and takes the unlink path.
    aimCtrl = dynamic_cast<AimController*>(mechanism);
    if (aimCtrl)
        LinkOperations();
    else
        UnlinkOperations();
    if (VoJoystick* zoom = ZoomCamJoystick.get())
        zoom->eventReceiver = aimCtrl ? aimCtrl->gameObject() : nullptr;
}

void ModuleAimUI::LinkOpStep1Prep() {
    SetCurrentUIMechanism(PanelGame::UIMechanism::AircraftSearchCam, true);
    AimController* aim = aimCtrl.get();
    aircraftAI = aim->GetComponent<AircraftAIInput>();
    PanelGame* panel = gamePanel.get();
    aim->SetCurrentAimMode(CamPivot::Grouping::AirSearchCam, panel ? panel->MarkDisplay.get() : nullptr);
    // A null sender applies the mode already chosen to the new controller and the label, without
    // toggling it or playing the click.
    OnChangeAimMode(nullptr);
    if (panel) panel->ResetCamViewsAfterSpecialCameraSet(aim->gameObject());
    if (VoJoystick* zoom = ZoomCamJoystick.get()) zoom->CalculateAndSetThumbPos(0, aim->nextZoomLevel, false);
}

// Relies on the AI input looked up in step 1 and uses it unchecked. While the in-flight controls
// are off, the lamps are left as they are.
void ModuleAimUI::LinkOpStep3RefreshStatus() {
    AircraftAIInput* ai = aircraftAI.get();
    ai->ExtModuleUI = gameObject();
    if (!apUsableInFlight) return;
    ShowAltitudeActiveStatus(!ai->IsLanding());
    ShowLoiterActiveStatus(ai->IsLoiterPath());
}

void ModuleAimUI::SwitchUsableInFlight(bool usable) {
    apUsableInFlight = usable;
    if (engine::GameObject* g = ContModulesAirborne.get()) g->SetActive(usable);
}

// Only the first four states have a lamp handled here; the rest are accepted to match the
// inherited signature and ignored.
void ModuleAimUI::ShowActiveStatus(bool speed, bool alt, bool heading, bool loiter, bool /*hover*/,
                                   bool /*route*/, bool /*land*/, bool /*vland*/) {
    ShowSpeedActiveStatus(speed);
    ShowAltitudeActiveStatus(alt);
    ShowHeadingActiveStatus(heading);
    ShowLoiterActiveStatus(loiter);
}

void ModuleAimUI::FollowZoom() {
    if (Useful::UseTouchControls) return;
    if (VoJoystick* zoom = ZoomCamJoystick.get())
        if (const AimController* aim = aimCtrl.get())
            zoom->CalculateAndSetThumbPos(0, aim->nextZoomLevel, false);
}

void ModuleAimUI::UpdateUI() {
    if (!aircraftAI) return;
    // The shown heading stays the player's: it does not follow the aircraft here.
    if (!OnGround()) {
        StepAirborne();
    } else if (apUsableInFlight) {
        // The flag guarding this branch is cleared here, so the shutdown runs once per landing and
        // not in every frame on the ground.
        SwitchUsableInFlight(false);
        refreshParametricPathTimer = 0;
        ShowActiveStatus(false, false, false, false, false, false, false, false);
    }
    FollowZoom();
}

void ModuleAimUI::OnChangeAimMode(engine::GameObject* sender) {
    auto mode = static_cast<AimType>(aimMode);
    // Any mode other than MaintainPoint switches to MaintainPoint, so repeated presses alternate
    // between the two.
    if (sender) mode = mode == AimType::MaintainPoint ? AimType::MaintainDirection : AimType::MaintainPoint;
    aimMode = static_cast<int>(mode);
    if (engine::UILabel* l = AimModeLabel.get())
        l->SetText(mode == AimType::MaintainPoint ? AimPointText : AimDirText);
    // The mode is kept in the module as well, so a choice made with no controller linked is
    // applied at the next link.
    if (AimController* aim = aimCtrl.get()) aim->AimMode = mode;
    if (sender) Useful::PlayClickButtonSound();
}

void ModuleAimUI::OnAPHeadingToAimDir() {
    AircraftAIInput* ai = aircraftAI.get();
    AimController* aim = aimCtrl.get();
    if (!ai || !aim) return;
    if (OnGround()) {
        WarnNotUsable(WarningsDisplay::WarnType::AutoPilotNotOnGround);
        return;
    }
    const engine::Transform* point = aim->AimPoint.get();
    // The aim point's direction is preferred; without one the controller's own forward direction
    // stands in.
    const engine::Vector3 fwd = point ? point->forward() : aim->transform()->forward();
    // Looking straight up or down leaves no horizontal direction to take a heading from, so the
    // heading set earlier is kept.
    if (std::fabs(fwd.x) + std::fabs(fwd.z) > 1e-6f) {
        // With x as the first argument the angle is measured from the z axis towards x: a forward
        // of (0, 0, 1) gives 0 degrees, (1, 0, 0) gives 90 and (-1, 0, 0) gives -90 before the
        // clamp.
        const float heading = std::atan2(fwd.x, fwd.z) * engine::Mathf::Rad2Deg;
        RefreshHeading(Useful::ClampAngle(heading, 0));
    }
    ai->SetParametricPath(true);
    refreshParametricPathTimer = 0;
    ShowActiveStatus(true, true, true, false, false, false, false, false);
    Useful::PlayClickButtonSound();
}

// Brings the lamps in line with the path the AI now follows. Neither cruising nor landing
// refreshes the altitude and lights its lamp, leaving the others alone; cruising lights speed and
// altitude; landing lights speed only.
void ModuleAimUI::OnAPChangedNotification() {
    AircraftAIInput* ai = aircraftAI.get();
    if (!ai) return;
    if (!ai->IsCruisingOrLanding()) {
        RefreshAltitude(0, AIAltitudeShown(), true);
        ShowAltitudeActiveStatus(true);
        return;
    }
    const bool cruise = ai->IsCruisePath();
    if (cruise) RefreshAltitude(0, AIAltitudeShown(), false);
    ShowActiveStatus(true, cruise, false, false, false, false, false, false);
}

void ModuleAimUI::OnViewDamageEffect(Damageable::DamageData dmgData) {
    AimController* aim = aimCtrl.get();
    if (!aim) return;
    // Damage matters once the controller is broken or when it reports having received this damage
    // itself; hits elsewhere on the aircraft leave the view alone.
    if (!aim->IsBroken && !aim->HasReceivedDamage(dmgData)) return;
    if (dmgData.DamageType == Damageable::DamageType::Full) return;
    PanelGame* panel = gamePanel.get();
    Mission* m = panel ? panel->LinkedMission() : nullptr;
    Controllable* crt = m ? m->CrtControllable() : nullptr;
    const AircraftPhysics* ap = aircraftPhys.get();
    // Only the aircraft the player controls now may change the view, so both references must lead
    // to the same object.
    if (!crt || !ap || crt->gameObject() != ap->gameObject()) return;
    // The panel needs no null check here, as crt could only be reached through it. In pilot view
    // there is nothing to return from.
    if (panel->CrtUIMechanism() == PanelGame::UIMechanism::AircraftPilot) return;
    // The camera is gone: back to flying the aircraft.
    crt->SetState(ControlStatus::NoUserInput);
    panel->LinkToControllable(m->IdxCrtControllable(), nullptr);
}
