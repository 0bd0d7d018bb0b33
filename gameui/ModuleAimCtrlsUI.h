// The weapons module of an aircraft with an aiming controller: fire buttons, ammunition counters, the zoom
// joystick and the straight-line and orbit buttons of the gun aircraft; a switch flips between these and
// a block of autopilot controls laid out in the same place.
#pragma once
#include <vector>

#include "gameui/ModuleGameUI.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine
class AimController;
class UIButtonMessage;
class VoJoystick;

class ModuleAimCtrlsUI : public ModuleGameUI {
public:
    engine::Ref<engine::GameObject> AimCtrlsContainer;
    engine::Ref<engine::GameObject> APCtrlsContainer;
    engine::Ref<engine::UISprite> AimCtrlsLight;
    engine::Ref<engine::UISprite> APCtrlsLight;
    engine::Ref<VoJoystick> ZoomCamJoystick;
    std::vector<engine::Ref<UIButtonMessage>> FireButtons;
    engine::Ref<UIButtonMessage> SetLinearButton;
    engine::Ref<UIButtonMessage> SetOrbitButton;
    std::vector<engine::Ref<engine::UILabel>> AmmoLabels;  // one per weapon, in the weapons' order
    engine::Ref<engine::UISprite> InLineLight;
    engine::Ref<engine::UISprite> InOrbitLight;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAimCtrlsUI>& m);

    void OneTimeInit(PanelGame* panel) override;
    void AfterLinkToMission() override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;

    AimController* AimCtrl() const;
    // The autopilot block in place of the weapons block, or back.
    void SwitchAimCtrls(bool switchToAP);
    void OnSwitchAimCtrls();
    bool WeaponsShown() const;

private:
    engine::Ref<AimController> aimCtrl;
};
