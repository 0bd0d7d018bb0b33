// The missions chart of the main scene as authored: the player taps Play, C-01's level and Start, and the
// course starts through the shell; the next start of the game, on the same stored data, opens on it.
#include <gtest/gtest.h>

#include "engine/data/SceneManager.h"
#include "engine/ui/UILabel.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"
#include "shell/MenuBriefing.h"
#include "shell/MenuLevelsQV.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// One run of the game on a store folder, from opening the data to shutdown. Two of these in turn
// on the same folder stand for two starts by the same player.
class MainSceneStart {
public:
    explicit MainSceneStart(const StoreFolder& store) {
        // The store is opened first, so that the consent goes into this folder and is in place
        // when the scene loads.
        store.OpenIn(world);
        Settings::SetInt(AdsSystem::GDPRConsentKey, 3);
        loaded = world.GetSystem<SceneSystem>().LoadScene("Main");
        // Both pointers stay null when the scene brings no UI manager or its missions menu is of
        // another type. The test checks `loaded` and `levels` before it uses them.
        ui = Useful::UseUIManager.get();
        if (ui) levels = dynamic_cast<MenuLevelsQV*>(ui->MissionsMenu.get());
    }
    ~MainSceneStart() { world.Shutdown(); }

    // Runs a frame before each look at the condition, so even one that already holds costs a
    // frame. The default limit is 400 frames of 0.05 s, or 20 s of game time.
    bool FramesUntil(const std::function<bool()>& condition, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            world.Frame(0.05);
            if (condition()) return true;
        }
        return false;
    }
    bool AtMainScreen() const { return ui->FadeOutTime() == 0 && ui->CrtGroup() == ui->MainBttns.get(); }
    void Tap(const char* pathBelowUI) {
        Transform* t = ui->transform()->Find(pathBelowUI);
        // A failed ASSERT leaves only this method and the test runs on, and it compiles only in a
        // function that returns void.
        ASSERT_NE(t, nullptr) << pathBelowUI;
        auto* button = t->GetComponent<UIButtonMessage>();
        ASSERT_NE(button, nullptr) << pathBelowUI;
        button->Click();
        world.Frame(0.05);
    }
    // Play on the main screen, then the frame in which the chart shows.
    void OpenChart() {
        ASSERT_TRUE(FramesUntil([&] { return AtMainScreen(); }));
        Tap("Menus/Groups/Main/PlayBttn");
        // Five frames are 0.25 s: the chart has to open at once, with no mission start in between.
        ASSERT_TRUE(FramesUntil([&] { return levels->ActiveSelf(); }, 5)) << "the chart never showed";
    }

    // Declared before the world and so destroyed after it, which lets it also catch what the
    // shutdown logs.
    LogCapture log;
    World world;
    bool loaded = false;
    UIManager* ui = nullptr;
    MenuLevelsQV* levels = nullptr;
};

TEST(MainSceneMissionsTest, TappingALevelAndStartStartsItAndTheNextStartOpensOnIt) {
    StoreFolder store;
    {
        MainSceneStart s(store);
        ASSERT_TRUE(s.loaded);
        ASSERT_NE(s.levels, nullptr) << "the scene's missions menu is the chart";
        s.world.Frame(0.05);  // the start-up
        EXPECT_TRUE(s.levels->IsFirstStartEver());
        EXPECT_EQ(s.levels->StartMissionCode, "T-01");
        s.OpenChart();
        EXPECT_EQ(s.levels->SelectedMissionCode, "") << "no level of T-01 on this chart";
        EXPECT_EQ(s.ui->CrtMenu(), s.levels);

        s.Tap("Menus/Missions/ChartView/Chart/C-01");
        EXPECT_EQ(s.levels->SelectedMissionCode, "C-01");
        Mission* c01 = s.ui->MissionsMng->FindMission("C-01", true);
        EXPECT_EQ(s.levels->GeneralInfoLabel->text, c01->MissionBriefing);
        // C-01 can already be played, as the enabled Start button shows, so the second button
        // offers to skip it.
        EXPECT_EQ(s.levels->UnlockSkipLevelTitle->text, "SKIP");
        ASSERT_TRUE(s.levels->StartLevelBttn->isEnabled());

        s.Tap("Menus/Missions/Info/Start");
        // Waits for the mission, the game panel and the end of the fade together, as any one of
        // them alone could hold before the course is playable.
        ASSERT_TRUE(s.FramesUntil([&] {
            return s.ui->MissionsMng->CrtMission.get() == c01 && s.ui->GamePanel->ActiveSelf() &&
                   s.ui->FadeOutTime() == 0;
        }));
        // This stored code is what the second start reads: StartMissionCode was "T-01" on the
        // empty store and is "C-01" below.
        EXPECT_EQ(Settings::GetString(MenuBaseMissions::LastPlayedMissionKey), "C-01");
        EXPECT_EQ(s.log.Count(LogLevel::Error), 0);
    }
    // The block above has closed, so the first world is shut down before the same folder is opened
    // again.
    MainSceneStart again(store);
    ASSERT_TRUE(again.loaded);
    again.world.Frame(0.05);
    EXPECT_FALSE(again.levels->IsFirstStartEver());
    EXPECT_EQ(again.levels->StartMissionCode, "C-01");
    again.OpenChart();
    // Nothing was tapped on the chart this time; the selection comes from the stored code alone.
    EXPECT_EQ(again.levels->SelectedMissionCode, "C-01");
    EXPECT_TRUE(again.levels->HighlightSelected->activeSelf());
    EXPECT_FALSE(again.levels->GeneralInfoLabel->text.empty());

    // The briefing of the same course, with the world's own time of day and weather.
    Mission* c01 = again.ui->MissionsMng->FindMission("C-01", true);
    again.ui->ActivateBriefing(c01, true);
    MenuBriefing* briefing = again.ui->BriefingMenu.get();
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->TitleLabel->text, "CHALLENGE C-01 - " + c01->MissionTitle);
    EXPECT_NE(briefing->CondText->text.find("Enemy Threat: None"), std::string::npos);
    // The panel holds one child for each reward of the mission.
    EXPECT_EQ(briefing->RewardsPanel->transform()->childCount(), static_cast<int>(c01->Rewards.size()));
    // The call fills in the texts and the rewards without showing the menu.
    EXPECT_FALSE(briefing->ActiveSelf());
    EXPECT_EQ(again.log.Count(LogLevel::Error), 0);
}

}  // namespace
