// The scripted flight behind the main menu: the AI aircraft starts its engines after a wait, then, a
// little later, takes its route.
#pragma once
#include "missions/modules/ModMission.h"

class AircraftAIInput;
class AircraftUserInput;

class ModMenuMissionHack : public ModMission {
public:
    float WaitTime1 = 25;  // s until the engines start
    float WaitTime2 = 8;   // s from then until the route

    template <class V>
    void Fields(V& v) {
        v("WaitTime1", WaitTime1);
        v("WaitTime2", WaitTime2);
    }

    // Data: the object id of the AI aircraft.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;

private:
    engine::Ref<AircraftUserInput> aircraftUserInput;
    engine::Ref<AircraftAIInput> aircraftAIInput;
};
