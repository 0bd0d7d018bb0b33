// The search-camera module: the autopilot's airborne speed, altitude, heading and loiter controls while the
// aircraft flies by its AI pilot, plus the camera's zoom, its aiming mode and a turn toward where it looks.
#pragma once
#include "flight/Damageable.h"
#include "gameui/ModuleAutoPilotUI.h"

class AimController;
class VoJoystick;

class ModuleAimUI : public ModuleAutoPilotUI {
public:
    static constexpr const char* AimPointText = "AIM POINT";
    static constexpr const char* AimDirText = "AIM DIR.";

    engine::Ref<VoJoystick> ZoomCamJoystick;
    engine::Ref<engine::UILabel> AimModeLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAimUI>& m);

    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;
    void LinkOpStep1Prep() override;
    void LinkOpStep2Vtol() override {}
    void LinkOpStep3RefreshStatus() override;
    void SwitchUsableInFlight(bool usable) override;
    void ShowActiveStatus(bool speed, bool alt, bool heading, bool loiter, bool hover, bool route, bool land,
                          bool vland) override;
    void ShowActiveStatusGnd(bool /*taxi*/, bool /*takeoff*/) override {}
    void OnAPChangedNotification() override;

    // Pressed: point and direction take turns; without a sender only the label follows the mode.
    void OnChangeAimMode(engine::GameObject* sender);
    void OnAPHeadingToAimDir();
    void OnViewDamageEffect(Damageable::DamageData dmgData);

    AimController* AimCtrl() const;

private:
    void FollowZoom();

    engine::Ref<AimController> aimCtrl;
    int aimMode = 2;  // AimController::AimType::MaintainPoint
};
