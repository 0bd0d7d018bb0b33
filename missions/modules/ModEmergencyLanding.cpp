/*
 * Resolves both ends once at preparation and switches off if either is not found; each frame then
 * overwrites Param01Mission, unless the manager or one of the ends is gone.
 */
#include "missions/modules/ModEmergencyLanding.h"

#include "flight/AircraftPhysics.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/Checkpoint.h"

ENGINE_COMPONENT(ModEmergencyLanding);

void ModEmergencyLanding::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<int> ids = ModDataInts(record, 2);
    if (ids.empty() || !mission) return;
    aircraft = mission->GetComponentOfMissionObject<AircraftPhysics>(ids[0]);
    destCheckpoint = mission->GetCheckpoint(ids[1]);
    if (!aircraft || !destCheckpoint) SwitchOff();
}

void ModEmergencyLanding::Update() {
    Mission* mission = OwnMission();
    MissionsManager* m = mission ? mission->MissionsMng() : nullptr;
    if (!m || !aircraft || !destCheckpoint) return;
    engine::Vector3 d = destCheckpoint->Position() - aircraft->Position();
    // Height is dropped: 3000 m along x and 4000 m along z read 5000 at whatever altitude.
    d.y = 0;
    m->Param01Mission = d.magnitude();
}
