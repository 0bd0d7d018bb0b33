/*
 * Drives a scrolling chart of level buttons and the panel that describes the selected one.
 * OneTimeInit gathers the buttons, which the later lookups by mission code search. Each showing
 * scrolls to a mission taken from the start code or the last selection, then either keeps the
 * panel or blanks it so that the player chooses. A tap goes through OnMissionSelect, which records
 * the code and has RefreshMissionStatusInfo fill in rewards, title and cost. StartMissionCode and
 * TowardNextMission steer one showing only and are reset at its end.
 */
#include "shell/MenuLevelsQV.h"

#include <algorithm>
#include <list>

#include "engine/text/Format.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/ButtonLevel.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuLevelsQV);

namespace {

void Show(engine::GameObject* obj, bool show) {
    if (obj) obj->SetActive(show);
}

template <class W>
void ShowWidget(W* widget, bool show) {
    if (widget) widget->gameObject()->SetActive(show);
}

void SetText(engine::UILabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Copies the local position, so the object lines up with the button only if both are placed in the
// same parent space.
void PlaceOn(engine::GameObject* obj, const ButtonLevel& button) {
    if (obj) obj->transform()->SetLocalPosition(button.transform()->localPosition());
}

}  // namespace

void MenuLevelsQV::Messages(engine::MessageTable<MenuLevelsQV>& m) {
    m.On("OnMissionSelect", &MenuLevelsQV::OnMissionSelect);
    m.On("OnTestProgress01", &MenuLevelsQV::OnTestProgress01);
    m.On("OnTestProgress02", &MenuLevelsQV::OnTestProgress02);
    m.On("OnTestProgress03", &MenuLevelsQV::OnTestProgress03);
}

bool MenuLevelsQV::OneTimeInit(UIManager* uiManager) {
    // When the base declines, the button list stays as it was and no status is refreshed.
    if (!MenuBaseMissions::OneTimeInit(uiManager)) return false;
    levelsBttns.clear();
    if (engine::GameObject* chart = Chart.get())
        for (ButtonLevel* b : chart->GetComponentsInChildren<ButtonLevel>(true)) levelsBttns.emplace_back(b);
    for (const engine::Ref<ButtonLevel>& ref : levelsBttns) {
        ButtonLevel* b = ref.get();
        b->RefreshStatus(this, false);
        // The in-person hint goes for good once its mission is passed; either way it is looked at once.
        Mission* mission = b->Mission.get();
        if (InPersonInfo && mission && mission->MissionCode == CodeMissionFirstInPerson) {
            if (mission->LockStatus == LockState::CanGoNext) world().Destroy(InPersonInfo.get());
            InPersonInfo = nullptr;
        }
    }
    return true;
}

ButtonLevel* MenuLevelsQV::FindButton(const std::string& missionCode) const {
    if (missionCode.empty()) return nullptr;
    // Buttons without a mission are passed over, and if two carry the same code the first in the
    // list wins.
    for (const engine::Ref<ButtonLevel>& ref : levelsBttns)
        if (ButtonLevel* b = ref.get(); b && b->Mission && b->Mission->MissionCode == missionCode) return b;
    return nullptr;
}

engine::UIDraggablePanel* MenuLevelsQV::ChartPanel() const {
    engine::GameObject* chart = Chart.get();
    // The search begins at the chart itself and climbs, so the nearest panel is the one that gets
    // scrolled.
    for (engine::Transform* t = chart ? chart->transform() : nullptr; t; t = t->parent())
        if (auto* panel = t->GetComponent<engine::UIDraggablePanel>()) return panel;
    return nullptr;
}

void MenuLevelsQV::SetActive(bool value) {
    MenuBaseMissions::SetActive(value);
    if (value)
        OnShown();
    else
        Show(GetWingsArrow.get(), false);
}

void MenuLevelsQV::OnShown() {
    std::string code;
    bool select = false;
    if (StartMissionCode.empty()) {
        code = SelectedMissionCode;
        // Back after a success: the passed mission is shown, but the player picks the next one.
        if (TowardNextMission) SelectedMissionCode.clear();
    } else {
        code = StartMissionCode;
        select = true;
    }
    ButtonLevel* button = FindButton(code);
    if (button) {
        // The panel moves opposite to the button: a button at x 1000 needs the panel at -1000, or
        // at -1200 with the default extra space toward the next missions.
        float target = -button->transform()->localPosition().x;
        if (TowardNextMission) {
            target -= ChartXSpace;
            Mission* passed = button->Mission.get();
            if (SetBlinkingHighlights(passed) && passed && passed->MissionCode == CodeFirstMission)
                Show(PressToSelect.get(), true);
        }
        // With the default range a target of -2900 stops at -2800. ChartXEnd must not be greater
        // than ChartXBegin, as std::clamp requires.
        target = std::clamp(target, ChartXEnd, ChartXBegin);
        // MoveRelative is given a distance, not a position: from -300 to a target of -1000 it is
        // -700.
        if (engine::UIDraggablePanel* panel = ChartPanel())
            panel->MoveRelative(engine::Vector3(target - panel->transform()->localPosition().x, 0, 0));
        // Has to run while StartMissionCode is still set, since that is what keeps the selection
        // silent.
        if (select) OnMissionSelect(button->gameObject());
        // In an ordinary showing the information panel keeps what it has; toward the next mission,
        // or when no button was found, it falls through to be blanked.
        if (!TowardNextMission) {
            StartMissionCode.clear();
            TowardNextMission = false;
            return;
        }
    }
    BlankInformation();
    StartMissionCode.clear();
    TowardNextMission = false;
}

void MenuLevelsQV::BlankInformation() {
    SetText(GeneralInfoLabel.get(), "");
    for (const engine::Ref<engine::UILabel>& l : RewardsDescrLabels) SetText(l.get(), "");
    for (const engine::Ref<engine::UILabel>& l : RewardsValLabels) SetText(l.get(), "");
    if (StartLevelBttn) StartLevelBttn->SetEnabledState(false);
    if (UnlockSkipLevelBttn) UnlockSkipLevelBttn->SetEnabledState(false);
    SetText(UnlockSkipLevelTitle.get(), "");
    ShowWidget(UnlockSkipCostLabel.get(), false);
    ShowWidget(UnlockSkipDisplay.get(), false);
    Show(HighlightSelected.get(), false);
}

bool MenuLevelsQV::SetBlinkingHighlights(Mission* prevMission) {
    // Null is the way to switch the highlights off, used as soon as the player taps a level.
    if (!prevMission) {
        for (const engine::Ref<engine::GameObject>& h : BlinkingHiglights) Show(h.get(), false);
        return false;
    }
    std::list<Mission*> next;
    prevMission->GetNextMissions(next, manager ? manager->MissionsMng.get() : nullptr);
    auto it = next.begin();
    bool placed = false;
    for (const engine::Ref<engine::GameObject>& ref : BlinkingHiglights) {
        engine::GameObject* highlight = ref.get();
        ButtonLevel* button = nullptr;
        // The iterator moves on even when the mission has no button on the chart, and that
        // highlight then stays dark. With three highlights and two next missions, the second
        // lacking a button, only the first one lights.
        if (it != next.end()) button = FindButton((*it++)->MissionCode);
        if (button) {
            Show(highlight, true);
            PlaceOn(highlight, *button);
            placed = true;
        } else {
            Show(highlight, false);
        }
    }
    return placed;
}

void MenuLevelsQV::OnMissionSelect(engine::GameObject* bttnSender) {
    ButtonLevel* button = bttnSender ? bttnSender->GetComponent<ButtonLevel>() : nullptr;
    Mission* mission = button ? button->Mission.get() : nullptr;
    // Tapping the selected level again changes nothing on the panel and plays no sound; only the
    // hints at the end are put away.
    if (mission && mission->MissionCode != SelectedMissionCode) {
        SelectedMissionCode = mission->MissionCode;
        SetText(GeneralInfoLabel.get(), mission->MissionBriefing);
        Show(HighlightSelected.get(), true);
        PlaceOn(HighlightSelected.get(), *button);
        // Must come before the arrows below, because the refresh ends by hiding GetWingsArrow. The
        // button needs no refresh, as selecting does not change the mission's status.
        RefreshMissionStatusInfo(mission, false);
        // The list's own selection as it opens is silent.
        if (StartMissionCode.empty()) Useful::PlayClickButtonSound();
        if (mission->LockStatus == LockState::Locked) {
            if (mission->MissionCode == CodeMissionFirstUnlock) Show(UnlockArrow.get(), true);
            MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
            // The arrow shows only when the cost is beyond what the player holds: a cost of 50
            // with 50 in hand leaves it off.
            if (m && mission->UnlockCost() > m->GetCrtNumW()) Show(GetWingsArrow.get(), true);
        }
    }
    Show(PressToSelect.get(), false);
    SetBlinkingHighlights(nullptr);
}

void MenuLevelsQV::SetRewardRows(Mission* mission, int& numWon) {
    numWon = 0;
    // The longer label list sets the number of rows, so the two lists may differ in length.
    size_t rows = std::max(RewardsDescrLabels.size(), RewardsValLabels.size());
    for (size_t i = 0; i < rows; ++i) {
        engine::UILabel* descr = i < RewardsDescrLabels.size() ? RewardsDescrLabels[i].get() : nullptr;
        engine::UILabel* val = i < RewardsValLabels.size() ? RewardsValLabels[i].get() : nullptr;
        // Rows past the last reward are emptied, or they would keep the text of the mission shown
        // before.
        if (i >= mission->Rewards.size()) {
            SetText(descr, "");
            SetText(val, "");
            continue;
        }
        const Mission::Reward& r = mission->Rewards[i];
        engine::Color color = r.IsWon() ? RewardWonColor() : RewardPendingColor();
        // Counts only rewards that have a row: with three rows, a fourth reward is neither shown
        // nor counted.
        if (r.IsWon()) ++numWon;
        if (descr) {
            descr->SetText(r.Description);
            descr->SetColor(color);
        }
        if (val) {
            val->SetText(r.GetRewardText());
            val->SetColor(color);
        }
    }
}

void MenuLevelsQV::RefreshMissionStatusInfo(Mission* mission, bool includingButton) {
    if (!mission) return;
    if (includingButton)
        if (ButtonLevel* b = FindButton(mission->MissionCode)) b->RefreshStatus(this, false);
    int numWon = 0;
    // Runs ahead of the switch, which needs numWon to choose between the two titles of a finished
    // mission.
    SetRewardRows(mission, numWon);
    MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
    bool startEnabled = true, unlockSkipEnabled = true, showCost = true;
    std::string title;
    int cost = 0;
    switch (mission->LockStatus) {
        case LockState::LockedAway:
        case LockState::Locked:
            startEnabled = false;
            title = "UNLOCK";
            cost = mission->UnlockCost();
            break;
        case LockState::Unlocked:
            title = "SKIP";
            // Without a missions manager the fee falls back to 0 and the label reads "-0".
            cost = m ? m->GetSkipMissionFeeW() : 0;
            Show(UnlockArrow.get(), false);
            break;
        case LockState::CanGoNext:
            unlockSkipEnabled = false;
            showCost = false;
            // A mission open to go on from but with no reward won in the visible rows is titled as
            // skipped.
            title = numWon > 0 ? "PASSED" : "SKIPPED";
            Show(UnlockArrow.get(), false);
            break;
    }
    if (StartLevelBttn) StartLevelBttn->SetEnabledState(startEnabled);
    if (UnlockSkipLevelBttn) UnlockSkipLevelBttn->SetEnabledState(unlockSkipEnabled);
    SetText(UnlockSkipLevelTitle.get(), title);
    ShowWidget(UnlockSkipCostLabel.get(), showCost);
    ShowWidget(UnlockSkipDisplay.get(), showCost);
    if (showCost) SetText(UnlockSkipCostLabel.get(), engine::Format("-{0}", cost));
    // Hidden whatever the status; OnMissionSelect turns it back on afterwards if the cost is out
    // of reach.
    Show(GetWingsArrow.get(), false);
}

void MenuLevelsQV::TestProgress(int idxReward) {
    MissionsManager* m = manager ? manager->MissionsMng.get() : nullptr;
    Mission* mission = m ? m->FindMission(SelectedMissionCode, true) : nullptr;
    if (!mission) return;
    // Index 1 on a mission with three rewards wins the first two; an index past the end stops at
    // the last reward, and those already won are not set again.
    for (int i = 0; i <= idxReward && i < static_cast<int>(mission->Rewards.size()); ++i)
        if (!mission->Rewards[static_cast<size_t>(i)].IsWon())
            mission->Rewards[static_cast<size_t>(i)].SetIsWon(true);
    m->ChangeMissionLockStatus(mission, MissionsManager::LockChangePassed);
    // Comes last because it reads both the rewards and the lock status changed above; true makes
    // the chart button follow too.
    RefreshMissionStatusInfo(mission, true);
}
