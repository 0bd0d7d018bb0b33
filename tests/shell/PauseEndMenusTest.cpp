// The pause and end-of-mission menus: the title, the rewards with what this ending earned, the progress
// rows, and on the end menu the outcome, the earnings and the buttons that fit it.
#include <gtest/gtest.h>

#include "shell/MenuEndMission.h"
#include "tests/shell/LevelsFixture.h"

using namespace levelstest;

namespace {

// Builds both menus by hand in a levels scene, with just the labels the tests read, and makes one
// route mission current. The menus are left hidden, so a test can set the mission and manager
// first and then fill a menu by showing it.
class PauseEndScene {
public:
    PauseEndScene() {
        World& w = s.world;
        // The row counts match what each menu lists: the end menu's rows run up to index 4, where
        // the earnings stand.
        pause = Build<MenuPauseMission>("Pause", 3);
        end = Build<MenuEndMission>("End", 5);
        end->NextLabel = w.Create("Next", end->transform());
        end->CancelLabels = w.Create("Cancel", end->transform());
        pause->SetManager(s.ui);
        end->SetManager(s.ui);
        mission = s.Find("L-01");
        // The line break is deliberate: the pause menu must show the title on one line, as "FIRST
        // CIRCUIT".
        mission->MissionTitle = "FIRST\nCIRCUIT";
        // The type decides the progress rows; a route gives the checkpoint rows that both tests
        // expect.
        mission->TypeOfMission = Type::Route;
        s.manager->CrtMission = mission;
    }
    // Works for either menu type because both have the same label members. The returned pointer
    // belongs to the scene's world and is valid only as long as that lives.
    template <class M>
    M* Build(const char* name, int progressRows) {
        World& w = s.world;
        GameObject* obj = w.Create(name);
        M* menu = obj->AddComponent<M>();
        menu->LevelTitle = Widget<UILabel>(w, "Title", obj);
        menu->GeneralInfoLabel = Widget<UILabel>(w, "General", obj);
        for (int i = 0; i < 4; ++i) {
            menu->RewardsDescrLabels.emplace_back(Widget<UILabel>(w, "RewardDescr", obj));
            menu->RewardsValLabels.emplace_back(Widget<UILabel>(w, "RewardVal", obj));
            // The filler text tells a row that the menu emptied from one it never wrote.
            menu->RewardsDescrLabels.back()->SetText("old");
            menu->RewardsValLabels.back()->SetText("old");
        }
        for (int i = 0; i < progressRows; ++i) {
            menu->ProgressDescrLabels.emplace_back(Widget<UILabel>(w, "ProgressDescr", obj));
            menu->ProgressValLabels.emplace_back(Widget<UILabel>(w, "ProgressVal", obj));
        }
        // Hidden only after the labels are in place, so that a test's SetActive(true) is a real
        // change and triggers the filling.
        obj->SetActive(false);
        return menu;
    }
    // The index is not checked, so it must stay below the row count given to Build.
    static std::string Text(const std::vector<Ref<UILabel>>& labels, size_t i) { return labels[i]->text; }

    LevelsScene s;
    MenuPauseMission* pause = nullptr;
    MenuEndMission* end = nullptr;
    Mission* mission = nullptr;
};

// Reward 0 is won and shows its own reward text in the important colour. Reward 1 is still open
// and shows its amount, "+100", in the warning colour. The rows after these two must come out
// empty instead of "old".
TEST(PauseMenuTest, ThePauseMenuShowsTitleBriefingRewardsAndTheRunningProgress) {
    PauseEndScene p;
    p.mission->Rewards[0].SetIsWon(true);  // won in an earlier run: nothing earned now
    p.s.manager->TimerMission = 65;
    p.pause->SetActive(true);
    EXPECT_EQ(p.pause->LevelTitle->text, "FIRST CIRCUIT");
    EXPECT_EQ(p.pause->GeneralInfoLabel->text, "Fly the first.");
    EXPECT_EQ(PauseEndScene::Text(p.pause->RewardsDescrLabels, 0), "Flown");
    EXPECT_EQ(PauseEndScene::Text(p.pause->RewardsValLabels, 0), p.mission->Rewards[0].GetRewardText());
    EXPECT_EQ(p.pause->RewardsValLabels[0]->color, p.s.ui->ImportantColor);
    EXPECT_EQ(p.pause->RewardsDescrLabels[1]->color, p.s.ui->WarningColor);
    EXPECT_EQ(PauseEndScene::Text(p.pause->RewardsValLabels, 1), "+100");
    EXPECT_EQ(PauseEndScene::Text(p.pause->RewardsDescrLabels, 2), "") << "rows past the rewards are emptied";
    EXPECT_EQ(PauseEndScene::Text(p.pause->RewardsValLabels, 3), "");
    EXPECT_EQ(PauseEndScene::Text(p.pause->ProgressDescrLabels, 0), "LEVEL TIME");
    EXPECT_EQ(PauseEndScene::Text(p.pause->ProgressDescrLabels, 1), "CHECKPOINTS REACHED");
    EXPECT_FALSE(PauseEndScene::Text(p.pause->ProgressValLabels, 0).empty());

    // Hiding refills it from the mission as it is now.
    p.mission->MissionTitle = "RENAMED";
    p.pause->SetActive(false);
    EXPECT_EQ(p.pause->LevelTitle->text, "RENAMED");
}

// Row 0 of the rewards depends on two things. Won with 150 earned now, it reads "+150". Won before
// with 0 earned, it falls back to the reward's own text. Not won, it shows the "+150" still on
// offer, although the earnings row reads "0".
TEST(EndMenuTest, TheEndMenuShowsTheOutcomeItsEarningsAndTheButtonsThatFit) {
    struct Case {
        const char* name;
        int over;
        std::array<int, 3> earnings;
        bool won0;
        const char* general;
        const char* outcome;
        const char* earned;
        // Null stands for the reward's own text, which is asked from the mission when compared.
        const char* reward0;
    } cases[] = {
        {"success", 1, {150, 0, 0}, true, "LEVEL COMPLETED", "SUCCESS", "+150", "+150"},
        {"success, the reward won before", 1, {0, 0, 0}, true, "LEVEL COMPLETED", "SUCCESS", "0", nullptr},
        {"failure", -1, {0, 0, 0}, false, "LEVEL FAILED", "FAILURE", "0", "+150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseEndScene p;
        // Outcome, earnings and the won flag must be set before the menu is shown, since showing
        // it fills the labels.
        p.s.manager->MissionOver = c.over;
        p.s.manager->LatestEarnings = c.earnings;
        p.mission->Rewards[0].SetIsWon(c.won0);
        p.end->SetActive(true);
        EXPECT_EQ(p.end->GeneralInfoLabel->text, c.general);
        // Exactly one of the two is visible: next after a success, cancel otherwise.
        EXPECT_EQ(p.end->NextLabel->activeSelf(), c.over > 0);
        EXPECT_EQ(p.end->CancelLabels->activeSelf(), c.over <= 0);
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressDescrLabels, 0), "OUTCOME");
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressValLabels, 0), c.outcome);
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressDescrLabels, 1), "LEVEL TIME");
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressDescrLabels, 3), "CHECKPOINTS MISSED");
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressDescrLabels, 4), "EARNINGS");
        EXPECT_EQ(PauseEndScene::Text(p.end->ProgressValLabels, 4), c.earned);
        EXPECT_EQ(PauseEndScene::Text(p.end->RewardsValLabels, 0),
                  c.reward0 ? std::string(c.reward0) : p.mission->Rewards[0].GetRewardText());
        EXPECT_EQ(p.s.ui->RewardedAds.Menu(), p.end) << "the rewarded-ads box sits beside it";
        p.end->SetActive(false);
        // Hiding the menu must also release the ads box, or it would still point at a menu no
        // longer shown.
        EXPECT_EQ(p.s.ui->RewardedAds.Menu(), nullptr);
    }
}

}  // namespace
