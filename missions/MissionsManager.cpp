#include "missions/MissionsManager.h"

#include "foundation/Useful.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(MissionsManager);

void MissionsManager::Awake() {
    Useful::UseMissionsMng = this;
}

MissionsManager::VehiclePrepPrms* MissionsManager::FindVehiclePrep(std::string_view name) {
    for (VehiclePrepPrms& p : VehiclesPrep)
        if (p.NamePrefabData == name) return &p;
    return nullptr;
}
