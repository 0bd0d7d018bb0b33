/*
 * Links the head-up display and the panel's screens to the aircraft being controlled, and brings
 * damage reports to the damage screen.
 */
#include "gameui/ModuleAircraftScreensUI.h"

#include "displays/HUDScreensDisplay.h"
#include "displays/HeadsUpDisplay.h"
#include "displays/ScreenDMG.h"
#include "flight/AircraftPhysics.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(ModuleAircraftScreensUI);

template <class V>
void ModuleAircraftScreensUI::Fields(V& v) {
    ModuleGameUI::Fields(v);
    v("HUD", HUD);
    v("ScreensDisplay", ScreensDisplay);
    v("InPersonButton", InPersonButton);
}
template void ModuleAircraftScreensUI::Fields(engine::FieldVisitor&);

void ModuleAircraftScreensUI::Messages(engine::MessageTable<ModuleAircraftScreensUI>& m) {
    m.On("OnViewDamageEffect", &ModuleAircraftScreensUI::OnViewDamageEffect);
}

void ModuleAircraftScreensUI::LinkTo(engine::Component* mechanism, bool) {
    auto* aircraft = dynamic_cast<AircraftPhysics*>(mechanism);
    // The mechanism may also be another component on the aircraft's object, so the physics is
    // looked up beside it. Null or a mechanism without aircraft physics leaves it null, which
    // hides the containers.
    if (!aircraft && mechanism) aircraft = mechanism->GetComponent<AircraftPhysics>();
    PanelGame* panel = gamePanel.get();
    ShowContainers(aircraft != nullptr);
    if (aircraft) {
        const Mission* m = panel ? panel->LinkedMission() : nullptr;
        if (engine::GameObject* b = InPersonButton.get())
            b->SetActive(m && m->GetControllableOfPhysType(PhysTypeSystem::Person));
    }
    // Both displays are called with null too, so that an unlink reaches them.
    if (::HeadsUpDisplay* hud = HUD.get()) hud->LinkToAircraft(aircraft);
    if (HUDScreensDisplay* screens = ScreensDisplay.get()) screens->LinkToPhysSystem(aircraft, panel);
}

void ModuleAircraftScreensUI::OnViewDamageEffect(Damageable::DamageData dmgData) {
    using DamageType = Damageable::DamageType;
    // These two kinds have no place on the damage screen and are dropped before the screen is
    // searched for.
    if (dmgData.DamageType == DamageType::None || dmgData.DamageType == DamageType::OutRunway) return;
    HUDScreensDisplay* screens = ScreensDisplay.get();
    if (!screens) return;
    if (ScreenDMG* screen = screens->FindScreen<ScreenDMG>()) screen->SetViewOfDamage(dmgData);
    // The view of the damage is updated in either case, but only damage with a warning type brings
    // the screen to the front, for 3 seconds.
    if (dmgData.WarnType != 0) screens->SwitchToScreen<ScreenDMG>(DamageScreenTime);
}
