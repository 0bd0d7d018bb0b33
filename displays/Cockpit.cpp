/*
 * Keeps the cockpit's screen slots in line with the seat the view is at. SwitchHUDAndScreens
 * stores the seat, UseScreensPreset finds the preset in the named vehicle preparation record, and
 * FillSlotsFromPreset passes each slot its template index. A seat without screens or a missing
 * preset empties all the slots. New screens are given the body found by ExplicitInit, so that has
 * to run before the first fill.
 */
#include "displays/Cockpit.h"

#include "displays/ScreenCockpit.h"
#include "displays/ScreenDMG.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flight/FuelSystem.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"

using engine::Log;
using Pivot = Cockpit::HUDPivot;

void Cockpit::Messages(engine::MessageTable<Cockpit>& m) {
    // OnToggleHUD is virtual, so the registered member pointer reaches the override of a derived
    // cockpit.
    m.On("OnToggleHUD", &Cockpit::OnToggleHUD);
    m.On("OnViewDamageEffect", &Cockpit::OnViewDamageEffect);
}

namespace {

MissionsManager::VehiclePrepPrms* FindPrep(const std::string& name) {
    MissionsManager* mm = Useful::UseMissionsMng.get();
    // A missing missions manager is treated like an unknown name: callers get null and then clear
    // the slots or report no preset.
    return mm ? mm->FindVehiclePrep(name) : nullptr;
}

bool SeatHasScreens(Pivot p) {
    return p != Pivot::None && p != Pivot::Outside;
}

}  // namespace

void Cockpit::SlotCockpitScreen::CreateScreen(PhysSystem* body, int indexPrefab,
                                              const std::vector<std::string>& names) {
    if (indexPrefab < 0) {
        DestroyScreen();
        return;
    }
    // The index alone is not enough: if the screen under the pivot has gone by other means, the
    // slot has to be filled again.
    if (crtIndexPrefab == indexPrefab && Pivot && Pivot->childCount() > 0) return;
    DestroyScreen();
    crtIndexPrefab = indexPrefab;
    // With 3 templates, index 3 is already out of range. The old screen is gone by this point, and
    // the slot goes back to -1 like any empty one.
    if (indexPrefab >= static_cast<int>(names.size())) {
        Log::Once("cockpit-screen-index", engine::LogLevel::Debug,
                  "Screen index {0} is past the {1} screen templates", indexPrefab, names.size());
        crtIndexPrefab = -1;
        return;
    }
    ScreenCockpit::CreateScreen(names[static_cast<size_t>(indexPrefab)], Pivot.get(), body);
}

void Cockpit::SlotCockpitScreen::DestroyScreen() {
    engine::Transform* pivot = Pivot.get();
    if (pivot && pivot->childCount() > 0) {
        engine::GameObject* child = pivot->GetChild(0)->gameObject();
        child->SetActive(false);
        // Detaching empties the pivot at once, whenever the destruction itself takes place.
        // CreateScreen can then add the new screen as the only child, and GetChild(0) cannot
        // return the old one later.
        child->transform()->SetParent(nullptr, false);
        engine::World::Current().Destroy(child);
    }
    crtIndexPrefab = -1;
}

PhysSystem* Cockpit::Body() const {
    return physSystem.get();
}

void Cockpit::ExplicitInit() {
    physSystem = GetComponent<::PhysSystem>();
    fuelSystem = GetComponent<::FuelSystem>();
}

void Cockpit::SwitchHUDAndScreens(HUDPivot pivotType) {
    crtPivotType = pivotType;
    UseScreensPreset(false);
}

void Cockpit::RemoveAllScreens() {
    for (SlotCockpitScreen& slot : SlotsCockpitScreens) slot.DestroyScreen();
}

void Cockpit::FillSlotsFromPreset(const ScreensPreset* preset) {
    if (!preset) {
        RemoveAllScreens();
        return;
    }
    for (size_t i = 0; i < SlotsCockpitScreens.size(); ++i) {
        // A slot beyond the end of the preset keeps -1 and is emptied. With indices 2 and 0 for
        // three slots, the third loses its screen; surplus entries are ignored.
        int index = -1;
        if (i < preset->Indices.size())
            index = preset->Indices[i];
        else
            Log::Once("cockpit-preset-short", engine::LogLevel::Debug,
                      "A screen preset of {0} has {1} entries for {2} slots", NamePrepPrmsUseScrPresets,
                      preset->Indices.size(), SlotsCockpitScreens.size());
        SlotsCockpitScreens[i].CreateScreen(physSystem.get(), index, ScreensPrefabsNames);
    }
}

void Cockpit::UseScreensPreset(bool next) {
    // The seat is remembered even while the screens are shut off, so a later call with
    // ScreensShutOff cleared fills the slots for the right seat.
    if (ScreensShutOff || !SeatHasScreens(crtPivotType)) {
        RemoveAllScreens();
        return;
    }
    MissionsManager::VehiclePrepPrms* prep = FindPrep(NamePrepPrmsUseScrPresets);
    FillSlotsFromPreset(prep ? prep->GetCockpitScreensPreset(crtPivotType, next) : nullptr);
}

void Cockpit::GetUsedScreensPreset(int& crt, int& total) {
    crt = total = 0;
    if (!SeatHasScreens(crtPivotType)) return;
    if (MissionsManager::VehiclePrepPrms* prep = FindPrep(NamePrepPrmsUseScrPresets))
        prep->GetUsedCockpitScreensPreset(crtPivotType, crt, total);
}

Cockpit::ScreensPreset* Cockpit::GetUsedScreensPreset() {
    MissionsManager::VehiclePrepPrms* prep = FindPrep(NamePrepPrmsUseScrPresets);
    return prep ? prep->GetUsedCockpitScreensPreset(crtPivotType) : nullptr;
}

void Cockpit::OnViewDamageEffect(Damageable::DamageData dmgData) {
    for (SlotCockpitScreen& slot : SlotsCockpitScreens) {
        engine::Transform* pivot = slot.Pivot.get();
        if (!pivot) continue;
        for (ScreenDMG* screen : pivot->gameObject()->GetComponentsInChildren<ScreenDMG>(true))
            screen->SetViewOfDamage(dmgData);
    }
}
