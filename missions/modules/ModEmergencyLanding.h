// Publishes the horizontal distance from the aircraft to its landing destination every frame, for the
// mission's progress display and its reward condition.
#pragma once
#include "missions/modules/ModMission.h"

class AircraftPhysics;
class Checkpoint;

class ModEmergencyLanding : public ModMission {
public:
    // Data: the aircraft's object id and the destination checkpoint's id.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;

private:
    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<Checkpoint> destCheckpoint;
};
