// A small module for aircraft only: the head-up display and the panel's screens linked to the aircraft,
// the in-person button while the mission has a walking person, and damage brought to the damage screen.
#pragma once
#include "engine/core/Fields.h"
#include "flight/Damageable.h"
#include "gameui/ModuleGameUI.h"

class HeadsUpDisplay;
class HUDScreensDisplay;

class ModuleAircraftScreensUI : public ModuleGameUI {
public:
    static constexpr float DamageScreenTime = 3;  // s

    engine::Ref<::HeadsUpDisplay> HUD;
    engine::Ref<HUDScreensDisplay> ScreensDisplay;
    engine::Ref<engine::GameObject> InPersonButton;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleAircraftScreensUI>& m);

    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void OnViewDamageEffect(Damageable::DamageData dmgData);
};
