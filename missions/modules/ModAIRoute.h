// Hands the aircraft to the AI's scripted route once a start checkpoint is reached, and settles an end
// trigger once the AI has brought it to a full stop.
#pragma once
#include "missions/modules/ModMission.h"

class AircraftAIInput;
class AircraftUserInput;
class Checkpoint;

class ModAIRoute : public ModMission {
public:
    // Data: the aircraft's object id, the start checkpoint's id, optionally the end trigger's id.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;
    void OnCheckpoint(Checkpoint* checkpoint);

    int TriggerEndRouteId() const { return triggerEndRouteId; }

private:
    engine::Ref<AircraftUserInput> aircraftUserInput;
    engine::Ref<AircraftAIInput> aircraftAIInput;
    int triggerStartRouteId = -1;
    int triggerEndRouteId = -1;
    bool listening = false;
};
