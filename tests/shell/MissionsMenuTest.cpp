// The missions chart: stored progress laid over the defaults at start-up, where the chart opens and
// scrolls, the lead on to the next missions after a success, the information panel by lock state, and
// what the level buttons show.
#include <gtest/gtest.h>

#include "engine/store/Settings.h"
#include "foundation/StoredArrays.h"
#include "tests/shell/LevelsFixture.h"

using namespace levelstest;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kPassed = 3;  // a passed mission's byte without won rewards

// Progress is stored as one byte per mission in the order of the list, the menu mission first. A
// stored array may be shorter or longer than the list, and after start-up what is stored has the
// length of the list again.
TEST(MissionsStatsTest, StoredBytesAreLaidOverTheDefaultsAndRewrittenAtFullLength) {
    // Past the menu mission: L-01 Unlocked, L-02 Locked, L-03 LockedAway.
    const Bytes defaults = {0, 2, 1, 0};
    struct Case {
        const char* name;
        bool stored;
        Bytes bytes;
        LockState l1, l3;
        Bytes after;
    } cases[] = {
        {"missing key: all defaults", false, {}, LockState::Unlocked, LockState::LockedAway, defaults},
        {"shorter: the new missions keep theirs",
         true,
         {0, kPassed},
         LockState::CanGoNext,
         LockState::LockedAway,
         {0, kPassed, 1, 0}},
        {"longer: cut to the list",
         true,
         {0, kPassed, 1, kPassed, 3, 3},
         LockState::CanGoNext,
         LockState::CanGoNext,
         {0, kPassed, 1, kPassed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are written in the callback, before the manager starts, because it reads them
        // once at start-up.
        LevelsScene s({0, 300, 600}, [&](LevelsScene&) {
            if (c.stored) StoredArrays::SetByteArray(MissionsManager::MissionsStatsKey, c.bytes);
        });
        // The third case has six bytes for four missions: the first four are used, which makes
        // L-03 passed, and the last two are dropped.
        EXPECT_EQ(s.Find("L-01")->LockStatus, c.l1);
        EXPECT_EQ(s.Find("L-03")->LockStatus, c.l3);
        Bytes stored = StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey);
        // L-01 passed opens L-02's sale again: what is stored is what the manager ends up with.
        ASSERT_EQ(stored.size(), c.after.size());
        // Bytes 1 and 3 belong to L-01 and L-03, whose states come straight from the case. Byte 2,
        // for L-02, also depends on L-01 having been passed, so it is not compared.
        EXPECT_EQ(stored[1], c.after[1]);
        EXPECT_EQ(stored[3], c.after[3]);
    }
}

// An unreadable text must not be replaced merely because the game was started. It gives way when
// progress changes for the first time, and the array then written has its four bytes, one for the
// menu mission and three for the levels.
TEST(MissionsStatsTest, AStoredTextThatDoesNotReadIsAFreshGameAndStaysStoredUntilProgressChanges) {
    LogCapture log;
    LevelsScene s({0, 300, 600}, [](LevelsScene&) {
        Settings::SetString(MissionsManager::MissionsStatsKey, "not base64 at all!");
    });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "starting as a fresh game"));
    EXPECT_EQ(s.Find("L-01")->LockStatus, LockState::Unlocked);
    EXPECT_EQ(s.Find("L-03")->LockStatus, LockState::LockedAway) << "not every mission passed";
    EXPECT_EQ(Settings::GetString(MissionsManager::MissionsStatsKey), "not base64 at all!");
    s.manager->ChangeMissionLockStatus(s.Find("L-01"), MissionsManager::LockChangePassed);
    EXPECT_EQ(StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey).size(), 4u);
}

// The reset wins over both kinds of stored state: the progress bytes go back to the defaults, and
// the last played mission is not used to open the chart.
TEST(MissionsStatsTest, ResetStoresTheDefaultsOverTheProgressAndOpensOnNoMission) {
    LevelsScene s({0, 300, 600}, [](LevelsScene& sc) {
        StoredArrays::SetByteArray(MissionsManager::MissionsStatsKey, Bytes{0, kPassed, kPassed, kPassed});
        Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-02");
        sc.manager->ResetMissionsStats = true;
    });
    EXPECT_EQ(s.Find("L-01")->LockStatus, LockState::Unlocked);
    Bytes stored = StoredArrays::GetByteArray(MissionsManager::MissionsStatsKey);
    // The comparison starts at byte 1, past the menu mission. What remains is the defaults of
    // L-01, L-02 and L-03.
    EXPECT_EQ(Bytes(stored.begin() + 1, stored.end()), (Bytes{2, 1, 0}));
    EXPECT_EQ(s.menu->StartMissionCode, "");
    // With no code to open on, the chart comes up without a selection, and so without a highlight.
    s.Show();
    EXPECT_EQ(s.menu->SelectedMissionCode, "");
    EXPECT_FALSE(s.On(s.menu->HighlightSelected));
}

// The code to open on is settled at start-up. A missing key and a code that names no mission both
// lead to L-01, but only the first counts as the first start ever and only the second is worth a
// warning.
TEST(LastPlayedMissionTest, TheListOpensOnTheLastMissionStartedOrOnTheFirstOne) {
    struct Case {
        const char* name;
        const char* stored;  // null: never stored
        const char* opensOn;
        bool firstStartEver;
        bool warned;
    } cases[] = {
        {"never stored: the first start ever", nullptr, "L-01", true, false},
        {"a mission", "L-02", "L-02", false, false},
        {"a code of no mission", "X-99", "L-01", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        LevelsScene s({0, 300, 600}, [&](LevelsScene&) {
            if (c.stored) Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, c.stored);
        });
        EXPECT_EQ(s.menu->StartMissionCode, c.opensOn);
        EXPECT_EQ(s.menu->IsFirstStartEver(), c.firstStartEver);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "is no mission"), c.warned);
        s.Show();
        EXPECT_EQ(s.menu->SelectedMissionCode, c.opensOn);
        // The start code is emptied by the opening, so closing and showing the menu again is not
        // forced back to this mission.
        EXPECT_EQ(s.menu->StartMissionCode, "") << "used once";
        // Only the start button stores it.
        EXPECT_EQ(Settings::HasKey(MenuBaseMissions::LastPlayedMissionKey), c.stored != nullptr);
        // Called with false it stores the selected code, which the opening above has just set.
        s.menu->SaveLoadLastPlayedMission(false);
        EXPECT_EQ(Settings::GetString(MenuBaseMissions::LastPlayedMissionKey), c.opensOn);
    }
}

// The chart moves opposite to the level, so a level at 300 puts it at -300. After a success it
// goes 200 further, to -500. The result is kept between -2800 and 400: a level at 3000 would need
// -3000 and stops at -2800, one at -900 would need 900 and stops at 400. The last case, -2700 -
// 200 = -2900, shows that the limit applies after the extra step.
TEST(LevelChartTest, TheChartScrollsToTheLevelWithinItsRange) {
    struct Case {
        const char* name;
        float x;  // L-02's place on the chart
        bool towardNext;
        float chartX;
    } cases[] = {
        {"opening on the level", 300, false, -300},          {"after a success, further on", 300, true, -500},
        {"never past the end", 3000, false, -2800},          {"never before the start", -900, false, 400},
        {"after a success, clamped too", 2700, true, -2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsScene s({0, c.x, 900}, [](LevelsScene&) {
            Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-02");
        });
        if (c.towardNext) {
            // The first opening uses up the start code and selects L-02. After it the menu is
            // closed and opened again with the flag set, as happens on the way back from a
            // mission.
            s.Show();
            s.menu->SetActive(false);
            s.menu->TowardNextMission = true;
        }
        s.Show();
        EXPECT_FLOAT_EQ(s.ChartX(), c.chartX);
    }
}

// Plays a success through by hand: L-01 is selected, its reward won and its state changed, and the
// menu is then reopened with the flag that leads on to the next missions.
TEST(LevelChartTest, AfterASuccessTheNextMissionsBlinkAndThePanelStaysEmptyUntilThePlayerPicks) {
    LevelsScene s({0, 300, 600},
                  [](LevelsScene&) { Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-01"); });
    s.Show();
    ASSERT_EQ(s.menu->SelectedMissionCode, "L-01");
    EXPECT_EQ(s.menu->GeneralInfoLabel->text, "Fly the first.");
    s.Find("L-01")->Rewards[0].SetIsWon(true);
    s.manager->ChangeMissionLockStatus(s.Find("L-01"), MissionsManager::LockChangePassed);
    s.menu->SetActive(false);

    s.menu->TowardNextMission = true;
    s.Show();
    // L-01 lies at 0, so the chart stands at 0 - 200 = -200, already moved towards L-02.
    EXPECT_FLOAT_EQ(s.ChartX(), -200);
    EXPECT_TRUE(s.On(s.menu->BlinkingHiglights[0]));
    EXPECT_EQ(s.menu->BlinkingHiglights[0]->transform()->localPosition().x, 300) << "on L-02";
    EXPECT_FALSE(s.On(s.menu->BlinkingHiglights[1])) << "one next mission";
    EXPECT_TRUE(s.On(s.menu->PressToSelect)) << "the first mission was passed";
    // The old selection is dropped, and with it go the texts and both buttons of the panel, so
    // that nothing can be started before a new pick.
    EXPECT_EQ(s.menu->SelectedMissionCode, "");
    EXPECT_EQ(s.menu->GeneralInfoLabel->text, "");
    EXPECT_EQ(s.menu->RewardsDescrLabels[0]->text, "");
    EXPECT_FALSE(s.menu->StartLevelBttn->isEnabled());
    EXPECT_FALSE(s.menu->UnlockSkipLevelBttn->isEnabled());
    EXPECT_FALSE(s.On(s.menu->HighlightSelected));
    // The flag is used up by this opening; the next one behaves normally unless it is set again.
    EXPECT_FALSE(s.menu->TowardNextMission);

    int clicks = s.Clicks();
    s.menu->OnMissionSelect(s.Button("L-02")->gameObject());
    EXPECT_EQ(s.Clicks(), clicks + 1) << "the player's pick clicks";
    EXPECT_EQ(s.menu->SelectedMissionCode, "L-02");
    // The pick ends the lead: the hint and the blinking marks go, and the steady highlight takes
    // over.
    EXPECT_FALSE(s.On(s.menu->PressToSelect));
    EXPECT_FALSE(s.On(s.menu->BlinkingHiglights[0]));
    EXPECT_TRUE(s.On(s.menu->HighlightSelected));
}

TEST(LevelChartTest, TheHintToPickComesOnlyAfterTheFirstMission) {
    LevelsScene s({0, 300, 600},
                  [](LevelsScene&) { Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-02"); });
    s.Show();
    // The state is written directly, which is enough for the menu to treat L-02 as passed and to
    // look for what follows it.
    s.Find("L-02")->LockStatus = LockState::CanGoNext;
    s.menu->SetActive(false);
    s.menu->TowardNextMission = true;
    s.Show();
    EXPECT_TRUE(s.On(s.menu->BlinkingHiglights[0])) << "L-03 follows";
    // The blinking marks come after any passed mission here, but the text hint is kept for the
    // first mission of the game.
    EXPECT_FALSE(s.On(s.menu->PressToSelect));
}

// Passed and skipped missions share one lock state, and it is the won reward that tells them
// apart. A locked mission offers the unlock whether it is for sale or still out of reach, so the
// panel looks the same for both, apart from the arrow to the coins.
TEST(LevelChartTest, TheInformationPanelFollowsTheLockState) {
    struct Case {
        const char* name;
        LockState state;
        bool rewardWon;
        bool start, unlockSkip;
        const char* title;
        const char* cost;  // null: hidden
    } cases[] = {
        {"locked away", LockState::LockedAway, false, false, true, "UNLOCK", "-300"},
        {"for sale", LockState::Locked, false, false, true, "UNLOCK", "-300"},
        {"open: skip for the fee", LockState::Unlocked, false, true, true, "SKIP", "-100"},
        {"passed", LockState::CanGoNext, true, true, false, "PASSED", nullptr},
        {"skipped", LockState::CanGoNext, false, true, false, "SKIPPED", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsScene s({0, 300, 600}, [](LevelsScene&) {
            Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-01");
        });
        Mission* l2 = s.Find("L-02");
        // The state is set before the menu opens, and the menu opens on L-01, so that the tap on
        // L-02 below is a real change of selection.
        l2->LockStatus = c.state;
        l2->Rewards[0].SetIsWon(c.rewardWon);
        s.Show();
        s.menu->OnMissionSelect(s.Button("L-02")->gameObject());
        EXPECT_EQ(s.menu->StartLevelBttn->isEnabled(), c.start);
        EXPECT_EQ(s.menu->UnlockSkipLevelBttn->isEnabled(), c.unlockSkip);
        EXPECT_EQ(s.menu->UnlockSkipLevelTitle->text, c.title);
        EXPECT_EQ(s.menu->UnlockSkipCostLabel->gameObject()->activeSelf(), c.cost != nullptr);
        EXPECT_EQ(s.menu->UnlockSkipDisplay->gameObject()->activeSelf(), c.cost != nullptr);
        if (c.cost) {
            EXPECT_EQ(s.menu->UnlockSkipCostLabel->text, c.cost);
        }
        EXPECT_EQ(s.menu->RewardsDescrLabels[0]->text, "Flown");
        EXPECT_EQ(s.menu->RewardsDescrLabels[0]->color,
                  c.rewardWon ? s.ui->ImportantColor : s.ui->WarningColor);
        EXPECT_EQ(s.menu->RewardsDescrLabels[1]->text, "") << "rows past the rewards are emptied";
        // With 200 coins a sale of 300 points at the coins.
        EXPECT_EQ(s.On(s.menu->GetWingsArrow), c.state == LockState::Locked);
    }
}

TEST(LevelChartTest, TheOpeningSelectionIsSilentAndATapOnTheSelectedLevelChangesNothing) {
    LevelsScene s({0, 300, 600},
                  [](LevelsScene&) { Settings::SetString(MenuBaseMissions::LastPlayedMissionKey, "L-02"); });
    // Counted before the opening, so that a click made by the menu's own selection would show.
    int clicks = s.Clicks();
    s.Show();
    EXPECT_EQ(s.menu->SelectedMissionCode, "L-02");
    EXPECT_EQ(s.Clicks(), clicks);
    EXPECT_FALSE(s.On(s.menu->UnlockArrow)) << "L-02 is not the mission of the unlock hint";
    EXPECT_TRUE(s.On(s.menu->GetWingsArrow)) << "L-02 costs more than the coins";
    // L-02 is already selected, so the tap must not click again or start the selection anew.
    s.menu->OnMissionSelect(s.Button("L-02")->gameObject());
    EXPECT_EQ(s.Clicks(), clicks);
    s.menu->SetActive(false);
    // Closing the menu takes the arrow with it; it would otherwise stay on when the chart is gone.
    EXPECT_FALSE(s.On(s.menu->GetWingsArrow));
}

// With 150 of 250 coins won the label shows "+100" and the fill is 150 / 250 = 0.6. A reward with
// negative coins is left out of both sums, so winning the 150 already makes FULL. Where the
// rewards bring 0 coins, FULL waits until they are all won, unlike on the plain list's button,
// where one is enough.
TEST(ButtonLevelTest, TheButtonShowsTheCoinsLeftOrTheLockWithItsPrice) {
    struct Case {
        const char* name;
        const char* params0;
        const char* params1;
        bool won0, won1;
        LockState state;
        const char* reward;  // null: the lock shows
        float fill;
        const char* cost;
    } cases[] = {
        {"nothing won", "150", "100", false, false, LockState::Unlocked, "+250", 0, nullptr},
        {"part won", "150", "100", true, false, LockState::Unlocked, "+100", 0.6f, nullptr},
        {"all won", "150", "100", true, true, LockState::CanGoNext, "FULL", 1, nullptr},
        {"a reward of negative coins does not count", "150", "-1; L-03", true, false, LockState::CanGoNext,
         "FULL", 1, nullptr},
        {"rewards of 0 coins, one to win", "0", "0", true, false, LockState::Unlocked, "+0", 0, nullptr},
        {"rewards of 0 coins, all won", "0", "0", true, true, LockState::Unlocked, "FULL", 1, nullptr},
        {"for sale", "150", "100", false, false, LockState::Locked, nullptr, 0, "-300"},
        {"out of reach", "150", "100", false, false, LockState::LockedAway, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsScene s;
        Mission* l2 = s.Find("L-02");
        l2->Rewards = {MakeReward("A", TC::Complete_Mission, "", c.params0),
                       MakeReward("B", TC::Complete_Mission, "", c.params1)};
        l2->Rewards[0].SetIsWon(c.won0);
        l2->Rewards[1].SetIsWon(c.won1);
        l2->LockStatus = c.state;
        ButtonLevel* b = s.Button("L-02");
        // The second argument resets the arrows, so they follow the state of this case and not one
        // shown earlier.
        b->RefreshStatus(s.menu, true);
        EXPECT_EQ(b->TitleLabel->text, l2->MissionTitle);
        EXPECT_EQ(b->Button()->isEnabled(), c.state != LockState::LockedAway);
        EXPECT_FLOAT_EQ(b->TitleLabel->alpha(), c.state == LockState::LockedAway ? 100 / 255.0f : 1.0f);
        // The lock and the coins exclude each other: a case has either a reward text or a lock,
        // and for a locked case the cost is never null, so it can be read in the branch below.
        EXPECT_EQ(b->Lock->activeSelf(), c.reward == nullptr);
        EXPECT_EQ(b->RewardLabel->gameObject()->activeSelf(), c.reward != nullptr);
        if (c.reward) {
            EXPECT_EQ(b->RewardLabel->text, c.reward);
            EXPECT_EQ(b->RewardLabel->color,
                      std::string(c.reward) == "FULL" ? s.ui->ImportantColor : s.ui->WarningColor);
            EXPECT_FLOAT_EQ(b->WingsRewardFront->fillAmount, c.fill);
        } else {
            // An empty cost stands for a hidden price label, the case of a mission that is out of
            // reach.
            EXPECT_EQ(b->CostUnlockLabel->gameObject()->activeSelf(), *c.cost != '\0');
            if (*c.cost) {
                EXPECT_EQ(b->CostUnlockLabel->text, c.cost);
            }
        }
        // The arrows follow the lock state and not the coins: the case with all its 0-coin rewards
        // won is still just Unlocked, so its arrow stays dim.
        EXPECT_FLOAT_EQ(b->Arrows[0]->alpha(),
                        c.state == LockState::CanGoNext ? ButtonLevel::LitArrowAlpha : ButtonLevel::DimAlpha);
    }
}

// A refresh without the reset can light an arrow but not dim it again, so the reset has to be
// asked for when a mission's state may have gone back.
TEST(ButtonLevelTest, ALitArrowStaysLitUnlessReset) {
    LevelsScene s;
    ButtonLevel* b = s.Button("L-02");
    s.Find("L-02")->LockStatus = LockState::CanGoNext;
    b->RefreshStatus(s.menu, false);
    ASSERT_FLOAT_EQ(b->Arrows[0]->alpha(), ButtonLevel::LitArrowAlpha);
    s.Find("L-02")->LockStatus = LockState::Unlocked;
    b->RefreshStatus(s.menu, false);
    EXPECT_FLOAT_EQ(b->Arrows[0]->alpha(), ButtonLevel::LitArrowAlpha);
    b->RefreshStatus(s.menu, true);
    EXPECT_FLOAT_EQ(b->Arrows[0]->alpha(), ButtonLevel::DimAlpha);
}

// Nothing is refreshed by hand here, so the texts and lock states prove that the menu found the
// three buttons and filled them during its own start.
TEST(ButtonLevelTest, AtStartUpEveryButtonUnderTheChartIsCollectedAndShowsItsState) {
    LevelsScene s;
    ASSERT_EQ(s.menu->LevelsBttns().size(), 3u);
    EXPECT_EQ(s.Button("L-01")->RewardLabel->text, "+250");
    EXPECT_TRUE(s.Button("L-02")->Lock->activeSelf());
    EXPECT_EQ(s.Button("L-02")->CostUnlockLabel->text, "-300");
    EXPECT_FALSE(s.Button("L-03")->Button()->isEnabled());
}

}  // namespace
