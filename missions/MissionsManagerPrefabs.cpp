// The template table with its cache of kept templates, and the vehicle preparation records.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "missions/MissionsManager.h"

using engine::GameObject;

const MissionsManager::PrefabData MissionsManager::PrefabData::Empty{};

GameObject* MissionsManager::PrefabData::LoadResourcesPrefab() const {
    if (AssetName.empty()) return nullptr;
    return engine::Resources::Load<GameObject>(AssetName);
}

// Accepts either the entry's own name or its asset name, and the first match in table order wins.
// The -1 for no match can go straight into LoadGetPrefab, which answers it with null.
int MissionsManager::FindPrefabIdx(std::string_view namePrefabData) const {
    for (size_t i = 0; i < Prefabs.size(); ++i)
        if (Prefabs[i].Name == namePrefabData || Prefabs[i].AssetName == namePrefabData)
            return static_cast<int>(i);
    return -1;
}

// Returns the template, through the cache for entries that ask for it. IdxKeptPrefabPlusOne is 0
// for an entry that is not kept, which is loaded anew at each call; any positive value asks for
// keeping, and is the slot in KeptPrefabs plus one once the entry has been stored.
GameObject* MissionsManager::LoadGetPrefab(int prefabIdx) {
    if (prefabIdx < 0 || prefabIdx >= static_cast<int>(Prefabs.size())) return nullptr;
    PrefabData& entry = Prefabs[static_cast<size_t>(prefabIdx)];
    int k = entry.IdxKeptPrefabPlusOne - 1;
    if (k < 0) return entry.LoadResourcesPrefab();
    // The slot number alone is not proof, because erasing entries shifts the later ones; the back
    // reference must name this prefab too.
    if (k < static_cast<int>(KeptPrefabs.size()) &&
        KeptPrefabs[static_cast<size_t>(k)].IdxRelatedPrefabData == prefabIdx) {
        KeptPrefab& kept = KeptPrefabs[static_cast<size_t>(k)];
        // CleanupForNewMission empties a slot without removing it, so a kept entry may need
        // loading again.
        if (!kept.Prefab) kept.Prefab = entry.LoadResourcesPrefab();
        kept.UsedInThisMission = true;
        return kept.Prefab.get();
    }
    // First load, or the kept entry moved when released ones were dropped.
    GameObject* prefab = entry.LoadResourcesPrefab();
    KeptPrefabs.push_back({prefab, prefabIdx, true});
    entry.IdxKeptPrefabPlusOne = static_cast<int>(KeptPrefabs.size());
    return prefab;
}

// Starts a new round of usage marks: slots already released are dropped and the others count as
// unused until LoadGetPrefab asks for them. CleanupForNewMission relies on these marks, so it
// belongs after the new mission's templates have been requested.
void MissionsManager::CleanupAfterPrevMission() {
    // Walks backwards so that an erase moves only entries already visited.
    for (size_t i = KeptPrefabs.size(); i-- > 0;) {
        if (!KeptPrefabs[i].Prefab)
            KeptPrefabs.erase(KeptPrefabs.begin() + static_cast<long>(i));
        else
            KeptPrefabs[i].UsedInThisMission = false;
    }
}

void MissionsManager::CleanupForNewMission() {
    for (KeptPrefab& kept : KeptPrefabs) {
        if (kept.UsedInThisMission || !kept.Prefab) continue;
        engine::Resources::Release(kept.Prefab.get());
        kept.Prefab = nullptr;
    }
    engine::Resources::UnloadUnusedAssets();
}

// The result points at the record inside VehiclesPrep, so changes made through it stay there.
MissionsManager::VehiclePrepPrms* MissionsManager::FindVehiclePrep(std::string_view name) {
    for (VehiclePrepPrms& p : VehiclesPrep)
        if (p.NamePrefabData == name) return &p;
    return nullptr;
}

// An entry the record does not have reads as 0, so a vehicle without a height counts as having no
// height in VerifyRoomInsideCargoBay.
float MissionsManager::VehiclePrepPrms::GetInfo(InfoType type) const {
    size_t i = static_cast<size_t>(type);
    return i < Info.size() ? Info[i] : 0.0f;
}

// Without next it only looks up the preset in use; with next it moves the InUse mark on. Given
// presets A and B of one pivot type with A in use, successive steps return B, then null with none
// in use, then A again. The step looks only at the neighbouring entry, so presets of one type must
// stand side by side.
Cockpit::ScreensPreset* MissionsManager::VehiclePrepPrms::GetCockpitScreensPreset(Cockpit::HUDPivot pivotType,
                                                                                  bool next) {
    for (size_t i = 0; i < ScreensPresets.size(); ++i) {
        Cockpit::ScreensPreset& preset = ScreensPresets[i];
        if (preset.PivotType != pivotType || !preset.InUse) continue;
        if (!next) return &preset;
        preset.InUse = false;
        if (i + 1 < ScreensPresets.size() && ScreensPresets[i + 1].PivotType == pivotType) {
            ScreensPresets[i + 1].InUse = true;
            return &ScreensPresets[i + 1];
        }
        return nullptr;
    }
    if (!next) return nullptr;
    for (Cockpit::ScreensPreset& preset : ScreensPresets)
        if (preset.PivotType == pivotType) {
            preset.InUse = true;
            return &preset;
        }
    return nullptr;
}

// Here crt counts from 1 among the presets of this pivot type, and 0 means none is in use.
void MissionsManager::VehiclePrepPrms::GetUsedCockpitScreensPreset(Cockpit::HUDPivot pivotType, int& crt,
                                                                   int& total) const {
    crt = 0;
    total = 0;
    for (const Cockpit::ScreensPreset& preset : ScreensPresets) {
        if (preset.PivotType != pivotType) continue;
        ++total;
        if (preset.InUse && crt == 0) crt = total;
    }
}

Cockpit::ScreensPreset* MissionsManager::VehiclePrepPrms::GetUsedCockpitScreensPreset(
    Cockpit::HUDPivot pivotType) {
    for (Cockpit::ScreensPreset& preset : ScreensPresets)
        if (preset.PivotType == pivotType && preset.InUse) return &preset;
    return nullptr;
}

// Returns 0 when the vehicle does not fit at all, 1 when it fits an empty bay, 2 when it fits
// beside the stored vehicle, and 3 when what is stored leaves no room. With longitudes -4 and 5
// the space is 10: lengths 6 and 2.5 need 9.5 with the gap and give 2, while 6 and 3 need exactly
// 10 and give 3.
int MissionsManager::VehiclePrepPrms::VerifyRoomInsideCargoBay(
    const VehiclePrepPrms& vehiclePrepPrms, float vehicleAddedHeight,
    const VehiclePrepPrms* otherStoredVehiclePrepPrms, bool otherStoredStuff) const {
    constexpr float kRoomBeyondFloorExtent = 1;  // m
    const float space = CargoMaxLongitude - CargoMinLongitude + kRoomBeyondFloorExtent;
    if (vehiclePrepPrms.Length > space) return 0;
    if (vehiclePrepPrms.GetInfo(InfoType::Height) > CargoHeightLimit) return 0;
    if (vehiclePrepPrms.PivotCargoLocal.y + vehicleAddedHeight > CargoHeightLimit) return 0;
    if (otherStoredStuff) return 3;
    if (otherStoredVehiclePrepPrms)
        return vehiclePrepPrms.Length + otherStoredVehiclePrepPrms->Length + 1 < space ? 2 : 3;
    return 1;
}
