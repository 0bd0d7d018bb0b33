/*
 * Connects the weapons controls to whichever aim controller is handed over, and keeps their lamps
 * and counters current. Linking casts the mechanism, sets its aim mode and points the buttons at
 * its object; a mechanism of another type, or null, hides the containers and clears those targets.
 * The per-frame step then reads ammunition, orbit state and zoom from the linked controller and
 * does nothing without one. Separately, a switch trades the weapons block for the autopilot block,
 * with the weapons container's active state as the only record of which is shown.
 */
#include "gameui/ModuleAimCtrlsUI.h"

#include <string>

#include "combat/AimController.h"
#include "combat/BrakkorFireCtrl.h"
#include "displays/MarkersDisplay.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "flight/VoJoystick.h"
#include "flight/VoSimpleDrag.h"
#include "gameui/UIButtonMessage.h"

ENGINE_COMPONENT(ModuleAimCtrlsUI);

template <class V>
void ModuleAimCtrlsUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("AimCtrlsContainer", AimCtrlsContainer);
    v("APCtrlsContainer", APCtrlsContainer);
    v("AimCtrlsLight", AimCtrlsLight);
    v("APCtrlsLight", APCtrlsLight);
    v("ZoomCamJoystick", ZoomCamJoystick);
    v("FireButtons", FireButtons);
    v("SetLinearButton", SetLinearButton);
    v("SetOrbitButton", SetOrbitButton);
    v("AmmoLabels", AmmoLabels);
    v("InLineLight", InLineLight);
    v("InOrbitLight", InOrbitLight);
}
template void ModuleAimCtrlsUI::Fields(engine::FieldVisitor&);

void ModuleAimCtrlsUI::Messages(engine::MessageTable<ModuleAimCtrlsUI>& m) {
    m.On("OnSwitchAimCtrls", &ModuleAimCtrlsUI::OnSwitchAimCtrls);
}

AimController* ModuleAimCtrlsUI::AimCtrl() const {
    return aimCtrl.get();
}

void ModuleAimCtrlsUI::OneTimeInit(PanelGame* panel) {
    ModuleGameUI::OneTimeInit(panel);
    // The joystick starts out dimmed, before any aircraft is linked.
    if (VoJoystick* zoom = ZoomCamJoystick.get()) zoom->SetAlpha(PanelGame::DisabledAlpha);
}

void ModuleAimCtrlsUI::AfterLinkToMission() {
    // Every mission starts on the weapons.
    SwitchAimCtrls(false);
}

bool ModuleAimCtrlsUI::WeaponsShown() const {
    const engine::GameObject* weapons = AimCtrlsContainer.get();
    return weapons && weapons->activeSelf();
}

void ModuleAimCtrlsUI::SwitchAimCtrls(bool switchToAP) {
    engine::GameObject* weapons = AimCtrlsContainer.get();
    // Without a weapons container nothing is switched, since there would be no state to read back
    // on the next press.
    if (!weapons) return;
    weapons->SetActive(!switchToAP);
    if (engine::UISprite* l = AimCtrlsLight.get()) l->SetEnabled(!switchToAP);
    if (engine::GameObject* ap = APCtrlsContainer.get()) ap->SetActive(switchToAP);
    if (engine::UISprite* l = APCtrlsLight.get()) l->SetEnabled(switchToAP);
}

void ModuleAimCtrlsUI::OnSwitchAimCtrls() {
    // The current state is also the request: weapons showing means true, so the autopilot block
    // comes up; weapons hidden means false, so they return.
    SwitchAimCtrls(WeaponsShown());
    Useful::PlayClickButtonSound();
}

void ModuleAimCtrlsUI::LinkTo(engine::Component* mechanism, bool /*missionOver*/) {
    aimCtrl = dynamic_cast<AimController*>(mechanism);
    AimController* aim = aimCtrl.get();
    PanelGame* panel = gamePanel.get();
    // Null when the cast failed, and the assignments at the end run in both cases, so unlinking
    // uses the same lines as linking.
    engine::GameObject* target = aim ? aim->gameObject() : nullptr;
    if (aim) {
        SetCurrentUIMechanism(PanelGame::UIMechanism::AircraftAimWeapons, true);
        ShowContainers(true);
        // The gun aircraft is told apart by the controller's run-time type, which picks the camera
        // grouping here and enables the ammunition and orbit display in the per-frame step.
        const bool guns = dynamic_cast<BrakkorFireCtrl*>(aim) != nullptr;
        aim->SetCurrentAimMode(guns ? CamPivot::Grouping::AirBrakkor : CamPivot::Grouping::AirSearchCam,
                               panel ? panel->MarkDisplay.get() : nullptr);
        if (VoJoystick* zoom = ZoomCamJoystick.get())
            zoom->CalculateAndSetThumbPos(0, aim->nextZoomLevel, false);
        if (VoSimpleDrag* drag = panel ? panel->PaningArea.get() : nullptr)
            drag->Receiver.ReceiverObject = target;
    } else {
        ShowContainers(false);
    }
    // The joystick sends its events to the aircraft only under touch control; otherwise it is a
    // mere indicator that the per-frame step moves.
    if (Useful::UseTouchControls)
        if (VoJoystick* zoom = ZoomCamJoystick.get()) zoom->eventReceiver = target;
    for (const auto& b : FireButtons)
        if (UIButtonMessage* button = b.get()) button->target = target;
    for (const auto* b : {&SetLinearButton, &SetOrbitButton})
        if (UIButtonMessage* button = b->get()) button->target = target;
}

void ModuleAimCtrlsUI::UpdateUI() {
    AimController* aim = aimCtrl.get();
    if (!aim) return;
    if (const auto* guns = dynamic_cast<BrakkorFireCtrl*>(aim)) {
        // Weapons and labels are paired by index up to the shorter list: three weapons with two
        // labels update two counters.
        const size_t n = std::min(guns->WeaponsData.size(), AmmoLabels.size());
        for (size_t i = 0; i < n; ++i)
            if (engine::UILabel* l = AmmoLabels[i].get())
                l->SetText(std::to_string(guns->WeaponsData[i].Gun.AmmoCount));
        // The orbit lamp blinks with the shared flicker while orbiting, whereas the straight-line
        // lamp is lit steadily; at most one of them is on.
        if (engine::UISprite* orbit = InOrbitLight.get())
            orbit->SetEnabled(guns->IsInOrbit && Useful::FlickerOn);
        if (engine::UISprite* line = InLineLight.get()) line->SetEnabled(!guns->IsInOrbit);
    }
    // Under touch the thumb belongs to the player's finger, so it follows the zoom level only with
    // other controls.
    if (!Useful::UseTouchControls)
        if (VoJoystick* zoom = ZoomCamJoystick.get())
            zoom->CalculateAndSetThumbPos(0, aim->nextZoomLevel, false);
}
