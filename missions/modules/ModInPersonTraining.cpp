/*
 * Preparation freezes the person's interaction with the aircraft, and the OnEnableInteraction
 * message releases it and starts SettleSteps. That routine waits for the player's actions one
 * after another and marks the current trigger checkpoint as reached after the chosen ones. The
 * mode selects its path: 1 waits for an opened door, other values wait for closed doors, running
 * engines and a taken seat.
 */
#include "missions/modules/ModInPersonTraining.h"

#include "flight/AircraftPhysics.h"
#include "flight/Controllable.h"
#include "ground/Interior.h"
#include "ground/PersonInteraction.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/Tutorial.h"

ENGINE_COMPONENT(ModInPersonTraining);

void ModInPersonTraining::Messages(engine::MessageTable<ModInPersonTraining>& m) {
    m.On("OnEnableInteraction", &ModInPersonTraining::OnEnableInteraction);
}

void ModInPersonTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    const Mission::MsParam* data = ModData(record);
    const std::vector<int> values = data ? data->ParseMultipleIntValues() : std::vector<int>{};
    // The aircraft id and the mode are the minimum; with less, the plain mission preparation runs
    // in place of the training one.
    if (values.size() < 2 || !mission) {
        ModMission::PrepareBeforeMission(mission, record);
        SwitchOff();
        return;
    }
    ModTraining::PrepareBeforeMission(mission, record);
    // Both components are looked up on the same mission object.
    aircraftPhys = mission->GetComponentOfMissionObject<AircraftPhysics>(values[0]);
    personInteract = mission->GetComponentOfMissionObject<PersonInteraction>(values[0]);
    if (PersonInteraction* person = personInteract.get()) person->FreezeInteraction = true;
    modeInPerson = values[1];
    MissionsManager* manager = mission->MissionsMng();
    // Box indices follow the id and the mode, from the third value on. They are used in mode 2
    // when the feature is already unlocked, and an index outside the tutorial's boxes is skipped.
    if (modeInPerson != 2 || !manager || !tutorial ||
        manager->CheckSavedUnlockStatus(manager->InPersonUnlockId, false) != ActionUnlock::Unlocked)
        return;
    // Already owned: what would teach it passes unseen.
    for (size_t i = 2; i < values.size(); ++i)
        if (values[i] >= 0 && values[i] < static_cast<int>(tutorial->SequenceBoxes.size()))
            tutorial->SequenceBoxes[static_cast<size_t>(values[i])].ForceExitConditions();
}

void ModInPersonTraining::OnEnableInteraction() {
    if (PersonInteraction* person = personInteract.get()) person->FreezeInteraction = false;
    if (MissionsManager* manager = Useful::UseMissionsMng.get())
        manager->CheckSavedUnlockStatus(manager->InPersonUnlockId, true);
    StartRoutine(SettleSteps());
}

// Without an interior or doors this is false, so a wait on it goes on.
bool ModInPersonTraining::AnyDoorOpen(const Interior* interior) {
    if (interior)
        for (const Interior::DoorOperation& door : interior->DoorsOperations)
            if (door.IsOpenOrOpening()) return true;
    return false;
}

// Without an interior or doors this is true, the opposite of AnyDoorOpen, so a wait on it passes
// at once.
bool ModInPersonTraining::AllDoorsClosed(const Interior* interior) {
    if (interior)
        for (const Interior::DoorOperation& door : interior->DoorsOperations)
            if (!door.IsClosedOrClosing()) return false;
    return true;
}

void ModInPersonTraining::SettleCrtStep() {
    // The cast leaves a current checkpoint of another kind, or none, untouched.
    if (auto* trigger = dynamic_cast<CheckpointTrigger*>(CrtCheckpoint()))
        trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
}

void ModInPersonTraining::SetFlapsAutomatic() {
    if (AircraftPhysics* a = aircraftPhys.get()) {
        // The argument type picks the overload: 0.0f sets a position, while false below is a step.
        // The position must come first, because the step has to start from 0.
        a->ChangeFlapsState(0.0f, false);
        a->ChangeFlapsState(false, false);  // a step down from 0: automatic
    }
}

engine::Routine ModInPersonTraining::SettleSteps() {
    // The lambdas capture the module only: the routine goes with it.
    interior = aircraftPhys ? aircraftPhys->GetComponent<Interior>() : nullptr;
    if (modeInPerson == 1) {
        co_await engine::WaitUntil{[this] { return AnyDoorOpen(interior.get()); }};
        SettleCrtStep();
        // Leaves time for the settled checkpoint to give way to the next; called again at once,
        // SettleCrtStep could find the same one.
        co_await engine::WaitFrames{2};
        SettleCrtStep();
        SetFlapsAutomatic();
        co_return;
    }
    co_await engine::WaitUntil{[this] { return AllDoorsClosed(interior.get()); }};
    SettleCrtStep();
    co_await engine::WaitFrames{2};
    // This wait and the next also pass when the aircraft is gone, so the routine does not hang on
    // a lost reference.
    co_await engine::WaitUntil{[this] { return !aircraftPhys || aircraftPhys->EnginesActiveRatio >= 0.8f; }};
    // The seat counts as taken when the current controllable's physics system is this very
    // aircraft.
    co_await engine::WaitUntil{[this] {
        Controllable* c = Useful::UseCrtControllable().get();
        return !aircraftPhys || (c && c->GetPhysSystem() == aircraftPhys.get());
    }};
    SettleCrtStep();
    SetFlapsAutomatic();
}
