/*
 * Builds on the pause menu by writing the mission's result, read from the missions manager, over
 * the briefing and the progress rows, and by keeping the adverts box in step with the menu.
 */
#include "shell/MenuEndMission.h"

#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuEndMission);

void MenuEndMission::SetActive(bool value) {
    // The base goes first; without a manager the menu still opens or closes, only the adverts are
    // left alone.
    MenuPauseMission::SetActive(value);
    UIManager* ui = manager.get();
    if (!ui) return;
    ui->RewardedAds.Reposition(this, value, ui->AdsSystem.get());
    if (value) ui->RefreshRewardedAdsMode();
}

void MenuEndMission::FillGeneralInfo(MissionsManager* missionsMng, Mission*) {
    // Zero and negative values both count as failure here and in the outcome row.
    bool success = missionsMng->MissionOver > 0;
    if (engine::UILabel* info = GeneralInfoLabel.get())
        info->SetText(success ? "LEVEL COMPLETED" : "LEVEL FAILED");
    if (engine::GameObject* next = NextLabel.get()) next->SetActive(success);
    if (engine::GameObject* cancel = CancelLabels.get()) cancel->SetActive(!success);
}

void MenuEndMission::FillLevelProgress(MissionsManager* missionsMng, Mission*) {
    // Outcome takes row 0 and earnings the fixed row 4, which leaves rows 1 to 3 for the progress
    // items.
    FillProgressOutcome(0, missionsMng);
    FillProgressItems(1, false, missionsMng);
    FillProgressEarnings(4, missionsMng);
}

void MenuEndMission::FillProgressOutcome(int idx, MissionsManager* missionsMng) {
    SetProgressRow(idx, "OUTCOME", missionsMng->MissionOver > 0 ? "SUCCESS" : "FAILURE");
}

void MenuEndMission::FillProgressEarnings(int idx, MissionsManager* missionsMng) {
    int total = missionsMng->LatestEarningsTotal();
    // A total of 250 reads "+250"; zero or less reads a plain "0".
    SetProgressRow(idx, "EARNINGS", total > 0 ? engine::Format("+{0}", total) : "0");
}
