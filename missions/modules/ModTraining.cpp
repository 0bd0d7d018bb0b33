/*
 * Gives lessons their common ground: a tutorial display in the game panel, and steps to shift the
 * warnings, open trigger checkpoints, change the HUD screen and end the mission. Preparation makes
 * the tutorial and OnDestroy removes it; the other steps act when a lesson calls them, and do
 * nothing if the display or manager they need is absent.
 */
#include "missions/modules/ModTraining.h"

#include "displays/HUDScreensDisplay.h"
#include "displays/WarningsDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "gameui/ModuleCommonUI.h"
#include "gameui/PanelGame.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "missions/modules/Tutorial.h"

ENGINE_COMPONENT(ModTraining);

void ModTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModMission::PrepareBeforeMission(mission, record);
    gamePanel = Useful::UseGamePanel;
    PanelGame* panel = gamePanel.get();
    // A lesson without a template or panel still runs; GetTutorial() then gives null.
    if (!PrefabTutorial || !panel) return;
    engine::GameObject* parentObj = panel->SubPanel ? panel->SubPanel.get() : panel->gameObject();
    engine::GameObject* ui = world().Instantiate(*PrefabTutorial, parentObj->transform());
    ui->transform()->SetLocalPosition(engine::Vector3::zero);
    ui->transform()->SetLocalScale(engine::Vector3::one);
    tutorial = ui->GetComponent<Tutorial>();
    if (!tutorial) {
        engine::Log::Warning("Mission '{}', module '{}': the tutorial template has no tutorial",
                             mission ? mission->MissionCode : std::string(), name());
        // The copy is already in the panel by now, so it has to be removed or it would stay there
        // with nothing to drive it.
        world().Destroy(ui);
        return;
    }
    tutorial->Init(this, panel, mission ? mission->CrtControllable() : nullptr);
}

void ModTraining::AdjustAnchors() {
    if (Tutorial* t = tutorial.get()) t->AdjustAnchors();
}

void ModTraining::OnDestroy() {
    if (Tutorial* t = tutorial.get()) world().Destroy(t->gameObject());
    // With the reference cleared, a second call finds nothing to destroy.
    tutorial = nullptr;
}

Tutorial* ModTraining::GetTutorial() const {
    return tutorial.get();
}

PanelGame* ModTraining::GamePanel() const {
    return gamePanel.get();
}

Checkpoint* ModTraining::CrtCheckpoint() const {
    Mission* mission = OwnMission();
    return mission ? mission->FirstCrtCheckpoint() : nullptr;
}

int ModTraining::NumCheckpointsReached() const {
    MissionsManager* manager = Useful::UseMissionsMng.get();
    return manager ? manager->NumCheckpointsReached : 0;
}

void ModTraining::MoveWarnings(float yOffset) {
    if (WarningsDisplay* warnings = Useful::UseWarnDisplay().get()) {
        warnings->CustomYOffset = yOffset;
        // Set only when a display took the offset, so RestoreWarnings leaves the display alone if
        // this lesson did not move it. A second move replaces the offset and does not add to it.
        movedWarnings = true;
    }
}

void ModTraining::RestoreWarnings() {
    if (!movedWarnings) return;
    movedWarnings = false;
    if (WarningsDisplay* warnings = Useful::UseWarnDisplay().get()) warnings->CustomYOffset = 0;
}

void ModTraining::PrepSwitchToScreen1() {
    PanelGame* panel = gamePanel.get();
    ModuleCommonUI* common = panel ? panel->ModuleCommon() : nullptr;
    if (HUDScreensDisplay* screens = common ? common->ScreensDisplay.get() : nullptr)
        screens->PrepSwitchToScreen(1);
}

void ModTraining::FinishLesson() {
    if (MissionsManager* manager = Useful::UseMissionsMng.get())
        manager->OnMissionOver(true, "", false, true);
}

// Needs the base preparation to have stored the mission. Ids that are not trigger checkpoints are
// left out, so positions in the result may differ from those in the data. Unlike ModDataInts,
// missing data leaves the module on, which lets the ids be optional.
std::vector<engine::Ref<CheckpointTrigger>> ModTraining::ReadTriggers(const Mission::MsObj& record) {
    std::vector<engine::Ref<CheckpointTrigger>> triggers;
    const Mission::MsParam* data = ModData(record);
    Mission* mission = OwnMission();
    if (!data || !mission) return triggers;
    for (int id : data->ParseMultipleIntValues())
        if (auto* t = dynamic_cast<CheckpointTrigger*>(mission->GetCheckpoint(id))) triggers.emplace_back(t);
    return triggers;
}

// Sets just the trigger type, so a repeated call changes nothing more; references that have become
// empty are passed over.
void ModTraining::SettleTriggers(const std::vector<engine::Ref<CheckpointTrigger>>& triggers) {
    for (const engine::Ref<CheckpointTrigger>& t : triggers)
        if (CheckpointTrigger* trigger = t.get())
            trigger->Trigger = CheckpointTrigger::TriggerType::ExternalReached;
}
