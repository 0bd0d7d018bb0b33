/*
 * Turns the current mission and the running figures of the missions manager into label text.
 * SetActive looks both up and hands them to PopulateOnActivate, which stops when either is
 * missing, so the fill steps after it can use them unchecked. The general info and level progress
 * steps are virtual, so a derived menu can replace one and keep the rest. Labels are looked up by
 * row index, and a row the menu lacks is skipped.
 */
#include "shell/MenuPauseMission.h"

#include <array>

#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuPauseMission);

namespace {

// Progress texts while the mission runs with its timer, at its end, and the values.
constexpr int kLabelsRunning = 1;
constexpr int kLabelsEnd = 2;
constexpr int kValues = 3;

// An index past the end gives null, as does an unset reference, so callers test one pointer for
// both cases.
engine::UILabel* At(const std::vector<engine::Ref<engine::UILabel>>& labels, size_t i) {
    return i < labels.size() ? labels[i].get() : nullptr;
}

}  // namespace

void MenuPauseMission::SetManager(UIManager* uiManager) {
    manager = uiManager;
}

UIManager* MenuPauseMission::Manager() const {
    return manager.get();
}

MissionsManager* MenuPauseMission::MissionsMng() const {
    return manager ? manager->MissionsMng.get() : nullptr;
}

// The base class switches first, then the labels are refilled. Without a manager both pointers are
// null and the labels keep their last text.
void MenuPauseMission::SetActive(bool value) {
    MenuBaseMain::SetActive(value);
    MissionsManager* m = MissionsMng();
    PopulateOnActivate(m, m ? m->CrtMission.get() : nullptr);
}

void MenuPauseMission::PopulateOnActivate(MissionsManager* missionsMng, Mission* mission) {
    // The menu mission always stands behind the menus; without any mission there is nothing to show.
    if (!missionsMng || !mission) return;
    if (engine::UILabel* title = LevelTitle.get()) {
        // A copy, so the line breaks stay in the mission's own title and go only from this label.
        std::string text = mission->MissionTitle;
        for (char& c : text)
            if (c == '\n') c = ' ';
        title->SetText(text);
    }
    FillGeneralInfo(missionsMng, mission);
    FillRewards(missionsMng, mission);
    FillLevelProgress(missionsMng, mission);
}

void MenuPauseMission::FillGeneralInfo(MissionsManager*, Mission* mission) {
    if (engine::UILabel* info = GeneralInfoLabel.get()) info->SetText(mission->MissionBriefing);
}

void MenuPauseMission::FillLevelProgress(MissionsManager* missionsMng, Mission*) {
    FillProgressItems(0, true, missionsMng);
}

void MenuPauseMission::FillRewards(MissionsManager* missionsMng, Mission* mission) {
    engine::Color won = manager ? manager->ImportantColor : UIManager::DefaultImportantColor;
    engine::Color pending = manager ? manager->WarningColor : UIManager::DefaultWarningColor;
    // The longer list sets the count, so a row with only one of its two labels is still filled.
    size_t rows = std::max(RewardsDescrLabels.size(), RewardsValLabels.size());
    for (size_t i = 0; i < rows; ++i) {
        engine::UILabel* descr = At(RewardsDescrLabels, i);
        engine::UILabel* val = At(RewardsValLabels, i);
        // Rows beyond the mission's rewards are blanked, or they would keep texts of an earlier
        // mission: with three rows and two rewards, the third is emptied.
        if (i >= mission->Rewards.size()) {
            if (descr) descr->SetText("");
            if (val) val->SetText("");
            continue;
        }
        const Mission::Reward& r = mission->Rewards[i];
        std::string text = r.GetRewardText();
        // Earnings are matched to rewards by index; a reward with no entry counts as 0 and keeps
        // its own text.
        int earned = i < missionsMng->LatestEarnings.size() ? missionsMng->LatestEarnings[i] : 0;
        // A reward won in an earlier run earned nothing now: it shows its own text.
        if (r.IsWon() && earned > 0) text = engine::Format("+{0}", earned);
        engine::Color color = r.IsWon() ? won : pending;
        if (descr) {
            descr->SetText(r.Description);
            descr->SetColor(color);
        }
        if (val) {
            val->SetText(text);
            val->SetColor(color);
        }
    }
}

void MenuPauseMission::SetProgressRow(int idx, const std::string& descr, const std::string& val) {
    // A negative index becomes a huge one in the cast, so At answers null for it too.
    if (engine::UILabel* d = At(ProgressDescrLabels, static_cast<size_t>(idx))) d->SetText(descr);
    if (engine::UILabel* v = At(ProgressValLabels, static_cast<size_t>(idx))) v->SetText(val);
}

void MenuPauseMission::FillProgressItems(int idxFirst, bool timer, MissionsManager* missionsMng) {
    if (!missionsMng) return;
    // Copied: the manager answers both kinds in one array of its own.
    std::array<std::string, 3> labels =
        missionsMng->GetMissionProgressInfo(timer ? kLabelsRunning : kLabelsEnd);
    const std::array<std::string, 3>& values = missionsMng->GetMissionProgressInfo(kValues);
    for (int i = 0; i < 3; ++i)
        SetProgressRow(idxFirst + i, labels[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
}
