// Moving between menus through their tick boxes, the back button's texts, the click counters and the
// message boxes of unlocking and reimbursement.
#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "freeflight/MenuFreeFlightEx.h"
#include "gameui/UIButtonMessage.h"
#include "shell/MenuAircraft.h"
#include "shell/MenuBriefing.h"
#include "shell/MenuCoins.h"
#include "shell/MenuControls.h"
#include "shell/MenuEndMission.h"
#include "shell/MenuInfo.h"
#include "shell/MenuMainQV.h"
#include "shell/MenuMap.h"
#include "shell/MenuPauseMission.h"
#include "shell/MenuPrivacyPolicy.h"
#include "shell/MenuSettings.h"
#include "shell/UIManagerQV.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// The shell scene at its main screen, the map menu with a tick box of the menus bar that reports to the
// UI manager, as the scene's boxes do.
class NavigationTest : public ::testing::Test {
protected:
    // Each test starts at the main screen with the fade-in over, so a menu that becomes current
    // later was opened by the test itself. The assertion stops a test at once if the scene settled
    // elsewhere.
    void SetUp() override {
        s.FramesUntilFadeInEnds();
        ASSERT_TRUE(s.AtMainScreen());
        click = GiveClickSound(*s.ui);
        // The box sits under the UI manager and names it as receiver. Ticking it from code or by a
        // click therefore ends in OnActivateMap, the same entry point the tests also call
        // directly.
        mapBox = s.world.Create("MapBox", s.ui->transform())->AddComponent<UICheckbox>();
        mapBox->signedNotification = true;
        mapBox->eventReceiver = s.ui->gameObject();
        mapBox->functionName = "OnActivateMap";
        mapBox->ForceInit();  // not reset by its first start
        // With this link, a request from code to open the map goes through the box. The
        // information menu gets no such link and serves as the counter-example.
        s.ui->MapMenu->MenuCheckbox = mapBox;
    }
    // The cast is unchecked: it holds only while the fixture's scene is built with a UIManagerQV.
    UIManagerQV* QV() const { return static_cast<UIManagerQV*>(s.ui); }
    // The frame in which a chosen menu opens.
    void EndFrame() { s.Frames(1); }

    // Members are built in the order of their declaration, and the scene's constructor takes the
    // store, so the store must stay above it.
    StoreFolder store;
    ShellScene s{store};
    std::unique_ptr<AudioClip> click;
    UICheckbox* mapBox = nullptr;
};

// Each case opens the pause menu, sends one activation state and lets one frame pass. It then
// compares the current menu, the clicks and the counters. The sign tells ticked from unticked. A
// size of 1 means the change came from code, 2 that it came from the player, so -1 does nothing
// while -2 goes back.
TEST_F(NavigationTest, EachActivationStateDoesWhatItsSourceMeans) {
    // These three pointers belong to the fixture's scene and serve only as keys in the table. Each
    // case runs in a scene of its own, where the menus have other addresses.
    MenuBase* pause = s.ui->PauseMissionMenu.get();
    MenuBase* map = s.ui->MapMenu.get();
    MenuBase* info = s.ui->InfoMenu.get();  // no tick box
    struct Case {
        const char* name;
        int state;
        MenuBase* menu;
        MenuBase* fallback;
        // Null means that no menu is current after the frame.
        MenuBase* current;  // after the frame
        int clicks;
        // The third digit belongs to the information menu. Opening the map leaves the string at
        // zeros, because the map has no counter.
        const char* counters;
    } cases[] = {
        {"no change", 0, map, nullptr, pause, 0, "0000000000-E"},
        {"unticked by code", -1, map, nullptr, pause, 0, "0000000000-E"},
        {"back to a fallback with a tick box: it is ticked and opens", -2, info, map, map, 1, "0000000000-E"},
        {"back without a fallback's tick box: closed with a click", -2, info, info, nullptr, 1,
         "0000000000-E"},
        {"the back button's state", -100, info, nullptr, nullptr, 1, "0000000000-E"},
        {"from code: the tick box is ticked and opens", UIManager::StateMenuExternal, map, nullptr, map, 1,
         "0000000000-E"},
        {"from code without a tick box: nothing opens", UIManager::StateMenuExternal, info, nullptr, pause, 0,
         "0000000000-E"},
        {"ticked by the player: opened, clicked, counted", 2, info, nullptr, info, 1, "0010000000-E"},
        {"ticked by code", 1, info, nullptr, info, 1, "0010000000-E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A store and scene for each case keep the counters at zero and the boxes unticked. In a
        // shared scene, a map box left ticked by one case would send nothing in the next.
        StoreFolder own;
        ShellScene t(own);
        t.FramesUntilFadeInEnds();
        auto sound = GiveClickSound(*t.ui);
        auto* box = t.world.Create("MapBox", t.ui->transform())->AddComponent<UICheckbox>();
        box->signedNotification = true;
        box->eventReceiver = t.ui->gameObject();
        box->functionName = "OnActivateMap";
        box->ForceInit();
        t.ui->MapMenu->MenuCheckbox = box;
        // Translates a menu of the fixture's scene into its counterpart in this case's scene.
        // Null, or a pointer not listed here, becomes null, so a new menu in the table needs a
        // line here too.
        auto same = [&](MenuBase* m) -> MenuBase* {
            if (m == pause) return t.ui->PauseMissionMenu.get();
            if (m == map) return t.ui->MapMenu.get();
            if (m == info) return t.ui->InfoMenu.get();
            return nullptr;
        };
        // Starting from an open menu lets a case tell "nothing happened" (pause stays) from
        // "closed" (no menu).
        t.ui->GoToMenu(t.ui->PauseMissionMenu.get());
        t.Frames(1);
        // Taken after the pause menu has opened, so only clicks caused by the activation are
        // counted.
        int clicks = t.Clicks();
        t.ui->GenericMenuActivation(c.state, same(c.menu), same(c.fallback));
        t.Frames(1);
        EXPECT_EQ(t.ui->CrtMenu(), same(c.current));
        if (MenuBase* crt = same(c.current)) {
            EXPECT_TRUE(crt->ActiveSelf());
        }
        // The menu left behind must be hidden too: pause may be active only in the cases that end
        // on it.
        EXPECT_EQ(t.ui->PauseMissionMenu->ActiveSelf(), same(c.current) == t.ui->PauseMissionMenu.get());
        EXPECT_EQ(t.Clicks() - clicks, c.clicks);
        EXPECT_EQ(t.ui->AnalyticsClicks(), c.counters);
    }
}

// Opening from code works by ticking the box, and a box reports only a change. The first call
// ticks it and the map opens. GoToMenu then switches to pause without touching the box, so the
// second call finds it ticked already and no notification reaches the manager.
TEST_F(NavigationTest, CodeOpeningAMenuWhoseBoxIsTickedChangesNothing) {
    s.ui->OnActivateMap(UIManager::StateMenuExternal);
    EndFrame();
    ASSERT_EQ(s.ui->CrtMenu(), s.ui->MapMenu.get());
    s.ui->GoToMenu(s.ui->PauseMissionMenu.get());
    EndFrame();
    s.ui->OnActivateMap(UIManager::StateMenuExternal);
    EndFrame();
    EXPECT_EQ(s.ui->CrtMenu(), s.ui->PauseMissionMenu.get()) << "the box sent nothing";
}

// GoToMenu only notes the choice and the end of the frame applies it. With x shown and a, then b,
// chosen in one frame, x is hidden, b is shown and a never stays active.
TEST_F(NavigationTest, MenusChosenInOneFrameLeaveOnlyTheLastShown) {
    MenuBase* x = s.ui->PauseMissionMenu.get();
    MenuBase* a = s.ui->EndMissionMenu.get();
    MenuBase* b = s.ui->InfoMenu.get();
    s.ui->GoToMenu(x);
    EndFrame();
    s.ui->GoToMenu(a);
    s.ui->GoToMenu(b);
    EXPECT_TRUE(x->ActiveSelf()) << "nothing changes before the frame ends";
    EndFrame();
    EXPECT_FALSE(x->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(s.ui->CrtMenu(), b);
}

// Entering a group ticks its start box, whose notification opens the pause menu. Leaving for no
// group unticks that box and clears the calibration flag. The unticking comes from code, so it
// arrives as -1 and the menu stays current.
TEST_F(NavigationTest, LeavingForNoGroupUnticksTheStartBoxAndForgetsTheCalibration) {
    ButtonsGroup* pauseGroup = s.ui->PauseMissionBttns.get();
    auto* start = pauseGroup->gameObject()->AddComponent<UICheckbox>();
    start->signedNotification = true;
    start->eventReceiver = s.ui->gameObject();
    start->functionName = "OnActivatePauseMission";
    start->ForceInit();
    // Linked before GoToGroup, which reads the start box as it enters the group.
    pauseGroup->StartCheckbox = start;
    s.ui->GoToGroup(pauseGroup);
    EndFrame();
    ASSERT_EQ(s.ui->CrtMenu(), s.ui->PauseMissionMenu.get()) << "the start box opened the pause menu";
    s.ui->OnCalibrate();
    ASSERT_TRUE(s.ui->RecentCalibrated());
    EXPECT_TRUE(s.ui->GoToGroup(nullptr));
    EndFrame();
    EXPECT_FALSE(start->isChecked());
    EXPECT_FALSE(s.ui->RecentCalibrated());
    EXPECT_EQ(s.ui->CrtMenu(), s.ui->PauseMissionMenu.get()) << "the -1 of the unticking does nothing";
}

// The small label is chosen by the current group's RelatedMenu, not by the menu being opened: that
// is the information menu in each case. A related menu without a text of its own, and no related
// menu, both give "TO MENU".
TEST_F(NavigationTest, TheBackButtonNamesTheMenuItReturnsTo) {
    ButtonsGroup* group = QV()->PauseGenericFlightBttns.get();  // a group to give any related menu
    struct Case {
        const char* name;
        MenuBase* related;
        const char* small;
    } cases[] = {
        {"pause", s.ui->PauseMissionMenu.get(), "TO PAUSE"},
        {"mission chooser", s.ui->MissionsMenu.get(), "TO LEVELS"},
        {"privacy policy", s.ui->PrivacyPolicyMenu.get(), "TO POLICY"},
        {"main menu", QV()->MainMenuQV.get(), "TO MAIN"},
        {"viewer", QV()->AircraftViewerMenu.get(), "TO VIEWER"},
        {"free-flight pause", QV()->PauseFreeFlightMenu.get(), "TO PAUSE"},
        {"configurator", QV()->FreeFlightExMenu.get(), "TO F-F"},
        {"another menu", s.ui->CoinsMenu.get(), "TO MENU"},
        {"none", nullptr, "TO MENU"},
    };
    s.ui->GoToGroup(group);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->RelatedMenu = c.related;
        // Leaves the information menu first, so that each case enters it anew with the related
        // menu just set. No frame is awaited before the checks: GoToMenu sets the texts at once,
        // although the menu itself is shown later.
        s.ui->GoToMenu(nullptr);
        s.ui->GoToMenu(s.ui->InfoMenu.get());
        EXPECT_EQ(s.ui->BackButton->functionName, "OnReturnToRelatedMenu");
        EXPECT_EQ(s.ui->BackLabelLarge->text, "BACK");
        EXPECT_EQ(s.ui->BackLabelSmall->text, c.small);
    }
}

// Here the menu being opened decides, unlike the small label's text, which depends on the group.
// Both labels take the same colour, again before the frame ends.
TEST_F(NavigationTest, TheBackButtonsColourFollowsTheCurrentMenu) {
    struct Case {
        const char* name;
        MenuBase* menu;
        bool important;
    } cases[] = {
        {"pause", s.ui->PauseMissionMenu.get(), true},
        {"map", s.ui->MapMenu.get(), true},
        {"free-flight pause", QV()->PauseFreeFlightMenu.get(), true},
        {"information", s.ui->InfoMenu.get(), false},
        {"end of mission", s.ui->EndMissionMenu.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ui->GoToMenu(c.menu);
        Color expected = c.important ? s.ui->ImportantColor : s.ui->WarningColor;
        EXPECT_EQ(s.ui->BackLabelLarge->color, expected);
        EXPECT_EQ(s.ui->BackLabelSmall->color, expected);
    }
}

// Each counter is one digit, so it stops at 9 and the string keeps its length. The information
// menu is clicked once in the first loop and 20 times in the second; 21 clicks read as 9, and the
// other digits keep their values.
TEST_F(NavigationTest, ClickCountersCountTheirMenusUpToNineAndNoneNever) {
    EXPECT_EQ(s.ui->AnalyticsClicks(), "0000000000-E");
    MenuBase* menus[] = {s.ui->ControlsMenu.get(),
                         s.ui->SettingsMenu.get(),
                         s.ui->InfoMenu.get(),
                         s.ui->CoinsMenu.get(),
                         s.ui->MissionsMenu.get(),
                         s.ui->MapMenu.get(),
                         nullptr};
    for (MenuBase* m : menus) s.ui->RecordClickForAnalytics(m);
    EXPECT_EQ(s.ui->AnalyticsClicks(), "1111010000-E") << "the map and no menu count as None";
    for (int i = 0; i < 20; ++i) s.ui->RecordClickForAnalytics(UIManager::TypeAnalyticsClicks::Info);
    s.ui->RecordClickForAnalytics(UIManager::TypeAnalyticsClicks::None);
    EXPECT_EQ(s.ui->AnalyticsClicks(), "1191010000-E");
}

// The second argument of ActivateBriefing decides whether the box is left alone: true fills the
// menu with the mission only, false also ticks the box, which opens it.
TEST_F(NavigationTest, TheBriefingOpensThroughTheBoxOfTheLayoutInUseAndReturnsToTheChooser) {
    MenuBriefing* briefing = s.ui->BriefingMenu.get();
    Mission* t01 = s.Find("T-01");
    EXPECT_EQ(briefing->GetMenuCheckbox(), s.Object("UI/Menus/BriefBox")->GetComponent<UICheckbox>())
        << "the first box that shows";
    s.ui->ActivateBriefing(t01, true);
    EndFrame();
    EXPECT_EQ(briefing->ShownMission(), t01);
    EXPECT_FALSE(briefing->ActiveSelf()) << "only filled";
    s.ui->ActivateBriefing(s.Find("T-02"), false);
    EndFrame();
    EXPECT_EQ(briefing->ShownMission(), s.Find("T-02"));
    EXPECT_EQ(s.ui->CrtMenu(), briefing);
    EXPECT_TRUE(briefing->ActiveSelf());
    // The chooser has no tick box in this scene: unticking the briefing's closes it.
    briefing->GetMenuCheckbox()->OnClick();
    EndFrame();
    EXPECT_EQ(s.ui->CrtMenu(), nullptr);
    EXPECT_FALSE(briefing->ActiveSelf());
}

// ---- Message boxes.

TEST_F(NavigationTest, TheUnlockBoxesNameTheItemItsCostOrWhyNot) {
    // The cost is passed as a positive number and shown as a deduction: 1200 reads "-1200". The
    // box appears at once, without waiting for a frame as menus do.
    s.ui->ShowMessageUnlock("AIRCRAFT", "SEAPLANE", 1200);
    EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageUnlock.get());
    EXPECT_TRUE(s.ui->MessageUnlock->activeSelf());
    EXPECT_EQ(s.ui->TitleMessageUnlock->text, "UNLOCK AIRCRAFT\n'SEAPLANE'");
    EXPECT_EQ(s.ui->CostMessageUnlock->text, "-1200");
    s.ui->OnCloseMsg();
    EXPECT_FALSE(s.ui->MessageUnlock->activeSelf());

    struct Case {
        const char* name;
        // Both messages take just a text, so one loop can call either through a member pointer.
        // They share one box and differ in its title.
        void (UIManager::*show)(const std::string&);
        const char* title;
    } cases[] = {{"cannot unlock", &UIManager::ShowMessageCantUnlock, "CAN'T UNLOCK YET"},
                 {"dependency", &UIManager::ShowMessageUseDependency, "FEATURE DEPENDENCY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (s.ui->*c.show)("FINISH THE FIRST CIRCUIT");
        EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageCantUnlock.get());
        EXPECT_TRUE(s.ui->MessageCantUnlock->activeSelf());
        EXPECT_EQ(s.ui->TitleMessageCantUnlock->text, c.title);
        EXPECT_EQ(s.ui->LabelMessageCantUnlock->text, "FINISH THE FIRST CIRCUIT");
        s.ui->OnCloseMsg();
        EXPECT_EQ(s.ui->CrtMessage(), nullptr);
    }
}

// The amount is read back from the label on confirming. Values from 0 to 99999 with at most one
// plus sign are paid in full. Anything else pays nothing rather than being cut to the limit:
// "+99999" pays 99999, "+100000" pays 0.
TEST_F(NavigationTest, AReimbursementPaysOnlyWhatTheBoxShowsWithinRange) {
    struct Case {
        const char* name;
        const char* shown;  // what the box's value reads when confirmed
        int paid;
    } cases[] = {
        {"as shown", "+250", 250}, {"the largest", "+99999", 99999}, {"no sign", "40", 40},
        {"nothing", "+0", 0},      {"too much", "+100000", 0},       {"not a number", "abc", 0},
        {"negative", "-5", 0},     {"two signs", "++5", 0},          {"past any int", "+99999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ui->ShowMessageReimburse(7);
        EXPECT_EQ(s.ui->ValueMessageReimburse->text, "+7");
        // Overwrites the "+7" just shown. If the payment came from the 7 passed in, no case would
        // match.
        s.ui->ValueMessageReimburse->SetText(c.shown);
        // The cases share one scene and the balance grows from case to case, so differences are
        // compared.
        int before = s.manager->GetCrtNumW();
        int clicks = s.Clicks();
        s.ui->OnReimburse();
        EXPECT_EQ(s.manager->GetCrtNumW() - before, c.paid);
        EXPECT_FALSE(s.ui->MessageReimburse->activeSelf());
        EXPECT_EQ(s.ui->CrtMessage(), nullptr);
        EXPECT_EQ(s.Clicks() - clicks, 1) << "closed with a click either way";
        EXPECT_EQ(Settings::GetInt(MenuFreeFlightEx::ReimbursedKey, 0), 1) << "the edition marks it done";
    }
}

// Without a tick box the request from code opens nothing, but the flag for the note stays set. The
// later opening, sent as a player's tick (2), then shows the note.
TEST_F(NavigationTest, CoinsAskedForWithoutATickBoxKeepTheNoteForTheirNextOpening) {
    MenuCoins* coins = s.ui->CoinsMenu.get();
    s.ui->ActivateCoins(true);
    EndFrame();
    EXPECT_FALSE(coins->ActiveSelf());
    EXPECT_TRUE(coins->EnableNotEnoughFunds);
    s.ui->OnActivateCoins(2);
    EndFrame();
    EXPECT_TRUE(coins->NotEnoughFundsShown());
}

}  // namespace
