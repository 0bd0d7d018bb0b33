#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class Mission;

class MissionsManager : public engine::Behaviour {
public:
    // How a vehicle template is prepared for a mission.
    struct VehiclePrepPrms {
        std::string NamePrefabData;
    };

    engine::Ref<engine::GameObject> TempMissionObject;
    engine::Ref<Mission> CrtMission;
    std::vector<VehiclePrepPrms> VehiclesPrep;

    void Awake() override;
    // The first entry whose NamePrefabData equals the name, or null.
    VehiclePrepPrms* FindVehiclePrep(std::string_view name);
};
