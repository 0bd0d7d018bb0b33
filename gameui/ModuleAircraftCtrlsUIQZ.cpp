/*
 * Adds two things to the plain aircraft controls: a switch between flying and the weapon mode, and
 * a forward gun that is used while still flying. LinkTo finds the gun's controller under the
 * linked aircraft, and the switches and the ammunition label work from that kept reference.
 * Whether the gun is on is not held in a field: it is the active flag of the container around the
 * fire button. Turning the gun on or off also moves the panel's drag area to the gun, or back to
 * whatever aims at that moment.
 */
#include "gameui/ModuleAircraftCtrlsUIQZ.h"

#include <string>

#include "combat/BrakkorFireCtrl.h"
#include "displays/FollowCams.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "flight/VoSimpleDrag.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleAircraftCtrlsUIQZ);

template <class V>
void ModuleAircraftCtrlsUIQZ::Fields(V& v) {
    ModuleAircraftCtrlsUI::Fields(v);
    v("FlightModeLight", FlightModeLight);
    v("BrakkorModeLight", BrakkorModeLight);
    v("MainCtrlsLight", MainCtrlsLight);
    v("FwdGunLight", FwdGunLight);
    v("FwdGunFireButton", FwdGunFireButton);
    v("FwdGunAmmoLabel", FwdGunAmmoLabel);
}
template void ModuleAircraftCtrlsUIQZ::Fields(engine::FieldVisitor&);

void ModuleAircraftCtrlsUIQZ::Messages(engine::MessageTable<ModuleAircraftCtrlsUIQZ>& m) {
    // The base registers its handlers as well, so the buttons of the plain controls keep answering
    // on this module.
    ModuleAircraftCtrlsUI::Messages(m);
    m.On("OnSwitchModes", &ModuleAircraftCtrlsUIQZ::OnSwitchModes);
    m.On("OnSwitchFwdGun", &ModuleAircraftCtrlsUIQZ::OnSwitchFwdGun);
}

BrakkorFireCtrl* ModuleAircraftCtrlsUIQZ::ForwardGunCtrl() const {
    return forwardGunCtrl.get();
}

// Null when the fire button is not assigned or has no parent, so callers test the result before
// using it.
engine::GameObject* ModuleAircraftCtrlsUIQZ::FwdGunContainer() const {
    const UIButtonMessage* fire = FwdGunFireButton.get();
    const engine::Transform* parent = fire ? fire->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

bool ModuleAircraftCtrlsUIQZ::IsFwdGunEnabled() const {
    const engine::GameObject* c = FwdGunContainer();
    return c && c->activeSelf();
}

// The base links first, because Aircraft() is read straight after it. Without an aircraft both the
// gun reference and the fire button's target become null, so neither keeps pointing at the
// previous aircraft.
void ModuleAircraftCtrlsUIQZ::LinkTo(engine::Component* mechanism, bool missionOver) {
    ModuleAircraftCtrlsUI::LinkTo(mechanism, missionOver);
    AircraftPhysics* ap = Aircraft();
    forwardGunCtrl = ap ? ap->GetComponentInChildren<BrakkorFireCtrl>(true) : nullptr;
    if (UIButtonMessage* fire = FwdGunFireButton.get())
        fire->target = ap && mechanism ? mechanism->gameObject() : nullptr;
}

void ModuleAircraftCtrlsUIQZ::SetModeLights(bool weaponMode) {
    if (engine::UISprite* l = FlightModeLight.get()) l->SetEnabled(!weaponMode);
    if (engine::UISprite* l = BrakkorModeLight.get()) l->SetEnabled(weaponMode);
}

// Each mission starts in flight mode with the forward gun's container hidden, whatever the
// previous one left behind.
void ModuleAircraftCtrlsUIQZ::AfterLinkToMission() {
    ModuleAircraftCtrlsUI::AfterLinkToMission();
    SetModeLights(false);
    if (engine::GameObject* c = FwdGunContainer()) c->SetActive(false);
}

void ModuleAircraftCtrlsUIQZ::SwitchFwdGun(bool gun) {
    if (engine::UISprite* l = FwdGunLight.get()) l->SetEnabled(gun);
    if (engine::GameObject* c = FwdGunContainer()) c->SetActive(gun);
    if (engine::UISprite* l = MainCtrlsLight.get()) l->SetEnabled(!gun);
    PanelGame* panel = gamePanel.get();
    VoSimpleDrag* drag = panel ? panel->PaningArea.get() : nullptr;
    // Lights and container are already switched by now; without a drag area only the routing is
    // skipped.
    if (!drag) return;
    if (gun) {
        // With no gun controller the drag area keeps the receiver it had.
        if (BrakkorFireCtrl* fwd = forwardGunCtrl.get()) drag->Receiver.ReceiverObject = fwd->gameObject();
        return;
    }
    // Back to whatever aims now: the current aiming controller, or the cameras.
    Mission* m = panel->LinkedMission();
    Controllable* crt = m ? m->CrtControllable() : nullptr;
    const AimController* aim = crt ? crt->GetComponentInChildren<AimController>(true) : nullptr;
    const bool aiming = panel->CrtUIMechanism() == PanelGame::UIMechanism::AircraftAimWeapons ||
                        panel->CrtUIMechanism() == PanelGame::UIMechanism::AircraftSearchCam;
    const FollowCams* cams = panel->Cams();
    // The choice falls through in order: the aiming controller while a weapon or search camera
    // mode is current, otherwise the cameras, otherwise nobody. Aiming without a controller under
    // the controllable therefore ends at the cameras.
    drag->Receiver.ReceiverObject = aiming && aim ? aim->gameObject() : (cams ? cams->gameObject() : nullptr);
}

void ModuleAircraftCtrlsUIQZ::OnSwitchModes() {
    PanelGame* panel = gamePanel.get();
    if (!panel) return;
    // Read before the panel is linked anew, since linking can change the current mechanism; from
    // here on the flag means the mode being left.
    const bool weaponMode = panel->CrtUIMechanism() == PanelGame::UIMechanism::AircraftAimWeapons ||
                            panel->CrtUIMechanism() == PanelGame::UIMechanism::AircraftSearchCam;
    if (weaponMode) {
        panel->LinkToControllable(0, nullptr);
        // Back in flight with the gun still switched on, its aim mode has to be set again. The
        // reference is read after the link, because LinkTo replaces it.
        if (BrakkorFireCtrl* fwd = forwardGunCtrl.get(); fwd && IsFwdGunEnabled())
            fwd->SetCurrentAimMode(CamPivot::Grouping::AirWeapon, panel->MarkDisplay.get());
    } else {
        panel->LinkToControllable(0, &PanelGame::Mechanism<BrakkorFireCtrl>);
    }
    // Negated because the flag holds the mode before the switch.
    SetModeLights(!weaponMode);
    Useful::PlayClickButtonSound();
}

void ModuleAircraftCtrlsUIQZ::OnSwitchFwdGun() {
    // Taken before SwitchFwdGun flips the container, which is the state being asked for.
    const bool wasOn = IsFwdGunEnabled();
    SwitchFwdGun(!wasOn);
    PanelGame* panel = gamePanel.get();
    if (wasOn) {
        if (panel) panel->ResetCamViews(nullptr, CamPivot::Flavour::Invalid, CamPivot::Grouping::Any);
    } else if (BrakkorFireCtrl* fwd = forwardGunCtrl.get()) {
        fwd->SetCurrentAimMode(CamPivot::Grouping::AirWeapon, panel ? panel->MarkDisplay.get() : nullptr);
    }
    Useful::PlayClickButtonSound();
}

void ModuleAircraftCtrlsUIQZ::UpdateUI() {
    ModuleAircraftCtrlsUI::UpdateUI();
    if (const BrakkorFireCtrl* fwd = forwardGunCtrl.get())
        if (engine::UILabel* l = FwdGunAmmoLabel.get()) l->SetText(std::to_string(fwd->CrtGunAmmo()));
}
