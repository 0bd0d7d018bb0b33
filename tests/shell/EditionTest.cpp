// This edition's free flight, viewer and generic flight around the common menus, and the sibling
// edition that keeps the common pause and restart.
#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "freeflight/MenuFreeFlightEx.h"
#include "shell/MenuCoins.h"
#include "shell/MenuMainQZ.h"
#include "shell/MenuPauseMission.h"
#include "shell/UIManagerQV.h"
#include "shell/UIManagerQZ.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;
using Type = Mission::TypeGameplay;

namespace {

class EditionTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use ui without
    // checking it. The cast gives null if the scene was built with another edition's manager.
    void SetUp() override {
        ui = dynamic_cast<UIManagerQV*>(s.ui);
        ASSERT_NE(ui, nullptr);
        s.FramesUntilFadeInEnds();
        ASSERT_TRUE(s.AtMainScreen());
        click = GiveClickSound(*s.ui);
    }
    std::string Current() const { return s.ui->GetCrtMissionCode(); }
    // Starting a mission takes several frames. Waiting for the fade-in to end makes the checks
    // that follow see the new mission and not the one being left.
    void StartAndSettle(const std::function<void()>& start) {
        start();
        s.FramesUntilFadeInEnds();
    }
    ButtonsGroup* Group(const char* name) const {
        return s.Object((std::string("UI/Menus/Groups/") + name).c_str())->GetComponent<ButtonsGroup>();
    }

    // The scene is built from the store and must be destroyed before it, hence this order.
    StoreFolder store;
    ShellScene s{store};
    UIManagerQV* ui = nullptr;
    std::unique_ptr<AudioClip> click;
};

TEST_F(EditionTest, TheConfiguratorOpensAtOnceFromTheMenusAndAfterARestartOfThemFromAFlight) {
    ui->OnPlayFreeFlightEx();
    // No frame has run since the press: from the menus the configurator must open within the call
    // itself, unlike the return from a flight below.
    EXPECT_EQ(s.ui->CrtGroup(), ui->SelectFreeFlightExBttns.get());
    EXPECT_EQ(s.ui->ToShowAds(), 0) << "no advert between menus";
    EXPECT_FALSE(s.ui->VersionUpdateInfo->activeSelf());

    StartAndSettle([&] { ui->OnStartFreeFlight(); });
    ASSERT_EQ(Current(), "FREE-FLIGHT");
    EXPECT_EQ(ui->FreeFlightExMenu->PreparedMissions(), 1) << "the choices were written in first";
    EXPECT_TRUE(s.GameShown());

    ui->OnGoToFreeFlight();
    EXPECT_EQ(s.ui->ToShowAds(), 1) << "a video advert is queued";
    // From a flight the group can't open yet. It is kept as the next group while the menu mission
    // starts again, and becomes the current one once the fade-in has ended.
    EXPECT_EQ(s.ui->NextGroup(), ui->SelectFreeFlightExBttns.get());
    s.FramesUntilFadeInEnds();
    EXPECT_EQ(Current(), "MENU") << "the menu mission started again";
    EXPECT_EQ(s.ui->CrtGroup(), ui->SelectFreeFlightExBttns.get());
}

TEST_F(EditionTest, PausingAnEndedFlightLeavesItForTheConfiguratorOrTheMainScreen) {
    // Any nonzero missionOver counts as ended, so both 1 and -1 appear. A running flight gets its
    // pause group, while an ended one returns to the menus, and only the free flight queues an
    // advert on the way.
    struct Case {
        const char* name;
        bool freeFlight;
        int missionOver;
        const char* mission;  // after the pause has done its work
        const char* group;
        int advert;
    } cases[] = {
        {"free flight running", true, 0, "FREE-FLIGHT", "PauseFreeFlight", 0},
        {"free flight ended", true, 1, "MENU", "SelectFreeFlightEx", 1},
        {"generic flight running", false, 0, "G-FULL", "PauseGeneric", 0},
        {"generic flight ended", false, -1, "MENU", "Main", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder own;
        ShellScene t(own);
        t.FramesUntilFadeInEnds();
        auto* qv = static_cast<UIManagerQV*>(t.ui);
        if (c.freeFlight)
            qv->OnStartFreeFlight();
        else
            qv->OnStartGenericLevel();
        t.FramesUntilFadeInEnds();
        // Written directly, which ends the flight without having to fly it.
        t.manager->MissionOver = c.missionOver;
        qv->OnPause();
        // Read straight after the pause, before the frames that restart the menus can change the
        // queued advert.
        int advert = t.ui->ToShowAds();
        // Only the ended flights start a mission and so have a fade-in to wait for. The running
        // ones stay paused where they are.
        if (std::string(c.mission) == "MENU") t.FramesUntilFadeInEnds();
        t.Frames(1);
        EXPECT_EQ(t.ui->GetCrtMissionCode(), c.mission);
        EXPECT_EQ(
            t.ui->CrtGroup(),
            t.Object((std::string("UI/Menus/Groups/") + c.group).c_str())->GetComponent<ButtonsGroup>());
        EXPECT_EQ(advert, c.advert) << "a video advert before the menus start again";
    }
}

TEST_F(EditionTest, RestartsTakeTheConfiguratorsChoicesOrTheGenericFlightInUse) {
    StartAndSettle([&] { ui->OnStartFreeFlight(); });
    s.ui->OnPause();
    StartAndSettle([&] { s.ui->OnRestart(); });
    EXPECT_EQ(Current(), "FREE-FLIGHT");
    // One preparation for the first start and one for the restart. A count of 1 would mean the
    // restart reused the old choices.
    EXPECT_EQ(ui->FreeFlightExMenu->PreparedMissions(), 2) << "prepared again from the configurator";
    EXPECT_EQ(s.ui->AnalyticsNumRestarts(), 1);

    // The scene switches the menu mission to the partial generic flight; a restart keeps it.
    StartAndSettle([&] { s.ui->OnGoToMainDirect(); });
    // The switch has to follow the return to the main screen, because each start of the menu
    // mission resets the generic flight to G-FULL, as the last part of this test shows.
    ui->OnSwitchToPartInteractMenuMission();
    StartAndSettle([&] { ui->OnStartGenericLevel(); });
    EXPECT_EQ(Current(), "G-PART");
    s.ui->OnPause();
    StartAndSettle([&] { s.ui->OnRestart(); });
    EXPECT_EQ(Current(), "G-PART");

    // Every start of the menu mission goes back to the full one.
    StartAndSettle([&] { s.ui->OnGoToMainDirect(); });
    // The reset is checked twice, in the stored code and then by starting the flight, so a stale
    // copy of the code elsewhere would show.
    EXPECT_EQ(ui->CrtGenericMissionCode(), "G-FULL");
    StartAndSettle([&] { ui->OnStartGenericLevel(); });
    EXPECT_EQ(Current(), "G-FULL");
}

TEST_F(EditionTest, TheViewerStartsItsMissionBehindTheMenusAndTheGenericButtonWaitsForTheMenuMission) {
    // The generic flight button stays hidden until the menu mission reports that it can be
    // interacted with, which the test does by hand.
    EXPECT_FALSE(ui->GenericFlightBttn->activeSelf());
    ui->OnEnableInteractiveMenuMission();
    EXPECT_TRUE(ui->GenericFlightBttn->activeSelf());
    // The scene has no viewer mission: the start is refused and the menus stay.
    LogCapture log;
    ui->OnAircraftViewer();
    // The frames give a wrongly accepted start the time to replace the menu mission before the
    // code is compared.
    s.Frames(2);
    EXPECT_EQ(Current(), "MENU");
    EXPECT_FALSE(s.ui->VersionUpdateInfo->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no mission 'VIEWER'"));
}

TEST_F(EditionTest, AnItemUnlockPaysOrSendsThePlayerToTheCoinsWithItsNote) {
    MenuFreeFlightEx* config = ui->FreeFlightExMenu.get();
    MenuCoins* coins = s.ui->CoinsMenu.get();
    // The item costs 400: with 100 coins the unlock is refused and 100 remain, with 500 it is paid
    // and 100 remain. The refused case runs first, so the paid one also shows that a refusal
    // leaves the item open to a later try.
    struct Case {
        const char* name;
        int coins;
        bool unlocked;
    } cases[] = {{"short of coins", 100, false}, {"enough", 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.manager->ResetInitialW(c.coins, c.coins, 0);
        // Cleared by hand because the cases share one menu and the refused case leaves the flag
        // set.
        coins->EnableNotEnoughFunds = false;
        config->AskUnlockItem("FF-SMOKE", "ITEM", "SMOKE TRAIL");
        EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageUnlock.get());
        EXPECT_EQ(s.ui->TitleMessageUnlock->text, "UNLOCK ITEM\n'SMOKE TRAIL'");
        EXPECT_EQ(s.ui->CostMessageUnlock->text, "-400");
        // Counted after the question is asked, so only the confirmation's own click is measured. A
        // refusal adds none.
        int clicks = s.Clicks();
        ui->OnUnlockFFItem();
        EXPECT_EQ(s.ui->CrtMessage(), nullptr);
        EXPECT_FALSE(s.ui->MessageUnlock->activeSelf());
        EXPECT_TRUE(config->PendingUnlockId().empty()) << "the item is forgotten either way";
        EXPECT_EQ(s.manager->GetCrtNumW(), c.unlocked ? c.coins - 400 : c.coins);
        EXPECT_EQ(coins->EnableNotEnoughFunds, !c.unlocked) << "the coins menu's note waits for it";
        EXPECT_EQ(s.Clicks() - clicks, c.unlocked ? 1 : 0);
    }
    // True here means only that nothing was refused. A caller can't take it as proof that an item
    // was bought.
    EXPECT_TRUE(config->UnlockCurrentItem()) << "nothing pending";
}

// The sibling edition: its own main menu, and a free flight or a generic flight paused or restarted only
// as the common code does it.
TEST(SiblingEditionTest, KeepsTheCommonPauseAndRestart) {
    StoreFolder store;
    LogCapture log;
    // The last argument names the manager class to build, and the cast below confirms that the
    // scene really got it.
    ShellScene s(store, {}, "UIManagerQZ");
    auto* qz = dynamic_cast<UIManagerQZ*>(s.ui);
    ASSERT_NE(qz, nullptr);
    s.FramesUntilFadeInEnds();
    s.ui->ExecuteStartMission("FREE-FLIGHT", true);
    s.FramesUntilFadeInEnds();
    ASSERT_EQ(s.ui->GetCrtMissionCode(), "FREE-FLIGHT");
    s.ui->OnPause();
    s.Frames(1);
    // The common pause only holds the time at 0. The other edition opens its PauseFreeFlight group
    // at this point.
    EXPECT_EQ(s.ui->CrtGroup(), nullptr) << "no edition group opens";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // The same ended state sends the other edition back to the menu mission. Here the second pause
    // must leave the flight loaded.
    s.manager->MissionOver = 1;
    s.ui->OnPause();
    s.Frames(1);
    EXPECT_EQ(s.ui->GetCrtMissionCode(), "FREE-FLIGHT") << "an ended flight is not left for a configurator";
    s.ui->OnRestart();
    // The restart is asked for while the flight is paused, so it has to finish within these frames
    // without relying on running game time.
    s.Frames(3);
    EXPECT_EQ(s.ui->GetCrtMissionCode(), "FREE-FLIGHT");
    EXPECT_EQ(s.ui->AnalyticsNumRestarts(), 1);
    EXPECT_FALSE(s.ui->IsStarting());
}

TEST(SiblingEditionTest, NamesItsMainMenuOnTheBackButton) {
    StoreFolder store;
    ShellScene s(store, {}, "UIManagerQZ");
    auto* qz = dynamic_cast<UIManagerQZ*>(s.ui);
    ASSERT_NE(qz, nullptr);
    s.FramesUntilFadeInEnds();
    auto* main = s.world.Create("MainQZ", s.ui->transform())->AddComponent<MenuMainQZ>();
    qz->MainMenuQZ = main;
    ButtonsGroup* group = s.ui->PauseMissionBttns.get();
    // The group must be current before a menu opens over it, because the back button's text comes
    // from that group's RelatedMenu.
    s.ui->GoToGroup(group);
    group->RelatedMenu = main;
    s.ui->GoToMenu(s.ui->CoinsMenu.get());
    EXPECT_EQ(s.ui->BackLabelSmall->text, "TO MAIN");
    group->RelatedMenu = s.ui->PauseMissionMenu.get();
    // Leaves the coins menu first, so that the next call opens it anew and works out the label
    // from the changed RelatedMenu.
    s.ui->GoToMenu(nullptr);
    s.ui->GoToMenu(s.ui->CoinsMenu.get());
    EXPECT_EQ(s.ui->BackLabelSmall->text, "TO PAUSE") << "the common name comes first";
    // Hidden first, so that the menu being active at the end can only be the work of
    // OnActivateMain.
    main->gameObject()->SetActive(false);
    qz->OnActivateMain(2);
    s.Frames(1);
    EXPECT_TRUE(main->ActiveSelf());
}

}  // namespace
