// The pilot's controls of the sibling edition's gun aircraft: the plain controls, a switch between the
// flight and weapon modes, and a forward gun fired from the flight controls.
#pragma once
#include "gameui/ModuleAircraftCtrlsUI.h"

class BrakkorFireCtrl;

class ModuleAircraftCtrlsUIQZ : public ModuleAircraftCtrlsUI {
public:
    engine::Ref<engine::UISprite> FlightModeLight;
    engine::Ref<engine::UISprite> BrakkorModeLight;
    engine::Ref<engine::UISprite> MainCtrlsLight;
    engine::Ref<engine::UISprite> FwdGunLight;
    engine::Ref<UIButtonMessage> FwdGunFireButton;  // its parent is the forward gun's container
    engine::Ref<engine::UILabel> FwdGunAmmoLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAircraftCtrlsUIQZ>& m);

    void AfterLinkToMission() override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;

    bool IsFwdGunEnabled() const;
    void OnSwitchModes();
    void OnSwitchFwdGun();
    BrakkorFireCtrl* ForwardGunCtrl() const;

private:
    engine::GameObject* FwdGunContainer() const;
    void SwitchFwdGun(bool gun);
    void SetModeLights(bool weaponMode);

    engine::Ref<BrakkorFireCtrl> forwardGunCtrl;
};
