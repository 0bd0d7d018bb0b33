/*
 * Runs a list of mission buttons with a bar that shows the current selection. OneTimeInit collects
 * the buttons and resets the bar, SetActive picks the first mission if none has been chosen yet,
 * and OnMissionSelect updates the bar and hands the mission to the manager for its briefing.
 * SelectedMissionCode being equal to StartMissionCode is what marks the state before a choice.
 */
#include "shell/MenuMissions.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "missions/Mission.h"
#include "shell/ButtonMission.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuMissions);

void MenuMissions::Messages(engine::MessageTable<MenuMissions>& m) {
    m.On("OnMissionSelect", &MenuMissions::OnMissionSelect);
}

bool MenuMissions::OneTimeInit(UIManager* uiManager) {
    if (!MenuBaseMissions::OneTimeInit(uiManager)) return false;
    missionBttns.clear();
    if (engine::GameObject* parent = ParentMissionBttns.get())
        for (ButtonMission* b : parent->GetComponentsInChildren<ButtonMission>(true))
            missionBttns.emplace_back(b);
    for (const engine::Ref<ButtonMission>& b : missionBttns) b->RefreshStatus();
    ResetBar(true);
    return true;
}

void MenuMissions::ResetBar(bool atStart) {
    // At start the code takes the value that SetActive looks for; a later reset leaves it empty,
    // which matches only if StartMissionCode is empty too.
    SelectedMissionCode = atStart ? StartMissionCode : std::string();
    for (const engine::Ref<engine::GameObject>& item : BarSelectedItems)
        if (engine::GameObject* obj = item.get()) obj->SetActive(false);
    if (StartMissionBttn) StartMissionBttn->SetEnabledState(false);
    if (BarSelectedLabel) BarSelectedLabel->SetText("");
    if (engine::GameObject* none = BarNothingSelected.get()) none->SetActive(true);
}

void MenuMissions::SetActive(bool value) {
    MenuBaseMissions::SetActive(value);
    if (value && SelectedMissionCode == StartMissionCode && !missionBttns.empty())
        if (ButtonMission* first = missionBttns.front().get()) OnMissionSelect(first->gameObject());
}

void MenuMissions::OnMissionSelect(engine::GameObject* bttnSender) {
    ButtonMission* button = bttnSender ? bttnSender->GetComponent<ButtonMission>() : nullptr;
    Mission* mission = button ? button->Mission.get() : nullptr;
    if (!mission) return;
    // Kept before the code is overwritten, since the last line needs the old value to tell the
    // opening selection from a tap.
    std::string previous = SelectedMissionCode;
    // A repeated tap skips the bar, which is already right, but still reaches the briefing below.
    if (mission->MissionCode != previous) {
        SelectedMissionCode = mission->MissionCode;
        for (const engine::Ref<engine::GameObject>& item : BarSelectedItems)
            if (engine::GameObject* obj = item.get()) obj->SetActive(true);
        if (StartMissionBttn) StartMissionBttn->SetEnabledState(true);
        if (BarSelectedLabel) BarSelectedLabel->SetText(mission->MissionCode);
        if (engine::GameObject* none = BarNothingSelected.get()) none->SetActive(false);
        if (engine::Transform* h = HighlightSelected.get())
            h->SetLocalPosition(button->transform()->localPosition());
    }
    // The selection made as the list opens only fills the briefing; a later tap also opens it.
    if (UIManager* ui = Manager()) ui->ActivateBriefing(mission, previous == StartMissionCode);
}

void MenuMissions::RefreshMissionStatusInfo(Mission* mission, bool includingButton) {
    // Status appears here only on the buttons, so without them there is nothing to refresh.
    if (!includingButton || !mission) return;
    // Does not stop at the first match, so several buttons for one mission all get refreshed.
    for (const engine::Ref<ButtonMission>& b : missionBttns)
        if (b && b->Mission.get() == mission) b->RefreshStatus();
}
