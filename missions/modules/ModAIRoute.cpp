#include "missions/modules/ModAIRoute.h"

#include "ai/AircraftAIInput.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/checkpoints/CheckpointTrigger.h"

ENGINE_COMPONENT(ModAIRoute);

void ModAIRoute::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    const std::vector<int> ids = ModDataInts(record, 2);
    if (ids.empty() || !mission) return;
    aircraftUserInput = mission->GetComponentOfMissionObject<AircraftUserInput>(ids[0]);
    aircraftAIInput = mission->GetComponentOfMissionObject<AircraftAIInput>(ids[0]);
    triggerStartRouteId = ids[1];
    triggerEndRouteId = ids.size() > 2 ? ids[2] : -1;
    mission->AddCheckpointListener(this, &ModAIRoute::OnCheckpoint);
    listening = true;
}

void ModAIRoute::OnCheckpoint(Checkpoint* checkpoint) {
    if (!checkpoint || checkpoint->Id != triggerStartRouteId ||
        checkpoint->IsCollected() != Checkpoint::Collected::Yes)
        return;
    if (AircraftUserInput* user = aircraftUserInput.get()) {
        user->SetState(ControlStatus::ExternalInput);
        user->SetStateUI(ControlStatusUI::ExclusiveAI);
    }
    if (AircraftAIInput* ai = aircraftAIInput.get()) ai->ShouldFollowScriptedRoute = true;
    if (PanelGame* panel = Useful::UseGamePanel.get())
        panel->EnableDisableAircraftUI(ControlStatusUI::ExclusiveAI);
}

void ModAIRoute::Update() {
    AircraftAIInput* ai = aircraftAIInput.get();
    if (triggerEndRouteId < 0 || !ai || !ai->ReachedFullStop) return;
    Mission* mission = OwnMission();
    if (auto* trigger =
            dynamic_cast<CheckpointTrigger*>(mission ? mission->GetCheckpoint(triggerEndRouteId) : nullptr))
        trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
    triggerEndRouteId = -1;  // in any case
}

void ModAIRoute::OnDestroy() {
    if (!listening || Useful::IsApplicationQuitting()) return;
    if (Mission* mission = OwnMission()) mission->RemoveCheckpointListener(this, &ModAIRoute::OnCheckpoint);
}
