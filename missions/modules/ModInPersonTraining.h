// The in-person lesson: the player walks to the aircraft and prepares it; the lesson's steps settle as the
// doors open or close, the engines run and the player takes the seat.
#pragma once
#include "engine/core/Routine.h"
#include "missions/modules/ModTraining.h"

class AircraftPhysics;
class Interior;
class PersonInteraction;

class ModInPersonTraining : public ModTraining {
public:
    static void Messages(engine::MessageTable<ModInPersonTraining>& m);

    // Data: aircraft id, mode, then the indices of the tutorial boxes to pass unseen when the in-person
    // feature is already owned (mode 2).
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void OnEnableInteraction();

    int ModeInPerson() const { return modeInPerson; }
    // Every door counts as an outer one: the interiors do not mark them yet.
    static bool AnyDoorOpen(const Interior* interior);
    static bool AllDoorsClosed(const Interior* interior);

private:
    engine::Routine SettleSteps();
    void SettleCrtStep();
    void SetFlapsAutomatic();

    engine::Ref<AircraftPhysics> aircraftPhys;
    engine::Ref<PersonInteraction> personInteract;
    int modeInPerson = 0;
    engine::Ref<Interior> interior;
};
