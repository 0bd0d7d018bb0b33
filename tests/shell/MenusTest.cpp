// The menu bases, the button groups and the menus panel as the UI manager drives them.
#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "foundation/Useful.h"
#include "gameui/PanelMenus.h"
#include "gameui/UIButtonMessage.h"
#include "shell/MenuCoins.h"
#include "shell/MenuEndMission.h"
#include "shell/MenuPauseMission.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// The menu's own flag only is what counts, whatever its parents.
TEST(MenusTest, AMenuSwitchedOnUnderASwitchedOffParentIsActiveItself) {
    // The parent is switched off after the menu was created under it, so the menu keeps its own
    // flag, and ActiveSelf() must report that flag and not the state of the hierarchy.
    World world;
    GameObject* parent = world.Create("Menus");
    auto* menu = world.Create("Pause", parent->transform())->AddComponent<MenuPauseMission>();
    parent->SetActive(false);
    EXPECT_TRUE(menu->ActiveSelf());
    menu->SetActive(false);
    EXPECT_FALSE(menu->ActiveSelf());
    menu->SetActive(true);
    // The parent is still off, so the object stays inactive in the hierarchy although the menu's
    // own flag is on again. Code that asks whether a menu is open must therefore choose between
    // the two questions.
    EXPECT_FALSE(menu->gameObject()->activeInHierarchy());
    EXPECT_TRUE(menu->ActiveSelf());
}

// GoToMenu() returns whether the current menu changed. Switching the new menu on waits for the
// frame's end, so a test has to run one frame before it looks at ActiveSelf().
TEST(MenusTest, AMenuOpensAtTheFrameEndAndOpeningTheCurrentOneAgainChangesNothing) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    auto click = GiveClickSound(*s.ui);
    MenuBase* pause = s.ui->PauseMissionMenu.get();
    MenuBase* end = s.ui->EndMissionMenu.get();
    EXPECT_TRUE(s.ui->GoToMenu(pause));
    EXPECT_FALSE(pause->ActiveSelf()) << "not before the frame ends";
    s.Frames(1);
    EXPECT_TRUE(pause->ActiveSelf());
    EXPECT_TRUE(s.ui->GoToMenu(end));
    s.Frames(1);
    EXPECT_TRUE(end->ActiveSelf());
    EXPECT_FALSE(pause->ActiveSelf());
    // The count is taken after both real moves, so a click caused by the repeated request alone
    // would show.
    int clicks = s.Clicks();
    EXPECT_FALSE(s.ui->GoToMenu(end));
    // After the repeated request the previous menu reads as the current one, no longer as the
    // pause menu that was left before.
    EXPECT_EQ(s.ui->PrevMenu(), end);
    EXPECT_EQ(s.Clicks(), clicks);
    // Moving to no menu has nothing to switch on later, so the open menu closes within the call
    // and no frame is run before the check.
    EXPECT_TRUE(s.ui->GoToMenu(nullptr));
    EXPECT_FALSE(end->ActiveSelf()) << "no menu: closed at once";
}

// The back button takes its function and both texts from the menu within GoToMenu() itself, so
// they are checked before any frame has switched the menu on.
TEST(MenusTest, TheBackButtonFollowsTheMenuAndClosesOneWithoutAFallback) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    MenuPauseMission* pause = s.ui->PauseMissionMenu.get();
    pause->BackFunction = "OnResume";
    pause->BackButtonTextLarge = "RESUME";
    pause->BackButtonTextSmall = "FLIGHT";
    s.ui->GoToMenu(pause);
    EXPECT_EQ(s.ui->BackButton->functionName, "OnResume");
    EXPECT_EQ(s.ui->BackLabelLarge->text, "RESUME");
    EXPECT_EQ(s.ui->BackLabelSmall->text, "FLIGHT");
    EXPECT_EQ(s.ui->BackLabelLarge->color, s.ui->ImportantColor)
        << "the pause menu shows in the important colour";

    s.ui->GoToGroup(s.ui->SelectMissionBttns.get());  // related menu: the mission chooser
    // This test gives the end menu no back function or texts of its own, so the defaults appear.
    // The small text depends on the open group, which is why the mission chooser is opened first.
    s.ui->GoToMenu(s.ui->EndMissionMenu.get());
    EXPECT_EQ(s.ui->BackButton->functionName, "OnReturnToRelatedMenu");
    EXPECT_EQ(s.ui->BackLabelLarge->text, "BACK");
    EXPECT_EQ(s.ui->BackLabelSmall->text, "TO LEVELS");
    // This frame lets the end menu really open. Without it the last check would pass on a menu
    // that had never been switched on.
    s.Frames(1);
    // The chooser has no tick box in this scene: back closes the current menu.
    s.ui->OnReturnToRelatedMenu();
    EXPECT_EQ(s.ui->CrtMenu(), nullptr);
    EXPECT_FALSE(s.ui->EndMissionMenu->ActiveSelf());
}

TEST(MenusTest, GroupsOpenTickTheirStartBoxAndMovingToNoGroupUnticksIt) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    ButtonsGroup* main = s.ui->MainBttns.get();
    auto* box = main->gameObject()->AddComponent<UICheckbox>();
    main->StartCheckbox = box;
    // Leaving the main group first makes the next call a real change; asking for the group that is
    // already current returns false and would tick nothing.
    s.ui->GoToGroup(s.ui->SelectMissionBttns.get());
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_TRUE(s.ui->GoToGroup(main));
    EXPECT_TRUE(main->ActiveSelf());
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(s.ui->GoToGroup(main)) << "already current";
    EXPECT_TRUE(s.ui->GoToGroup(nullptr));
    EXPECT_FALSE(main->ActiveSelf());
    EXPECT_FALSE(box->isChecked());
}

// ActivateCoins(true) leaves a request for the "not enough funds" note on the coins menu even when
// the menu cannot open. The note appears when the menu is next opened by another way.
TEST(MenusTest, CodeOpensAMenuThroughItsTickBoxAndTheCoinsNoteWaitsForTheMenu) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    MenuCoins* coins = s.ui->CoinsMenu.get();
    s.ui->ActivateCoins(true);
    EXPECT_FALSE(coins->ActiveSelf()) << "no tick box: code cannot open it";
    EXPECT_TRUE(coins->EnableNotEnoughFunds);
    s.ui->GenericMenuActivation(2, coins, nullptr);  // the player's tap on its box
    s.Frames(1);
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_TRUE(coins->NotEnoughFundsShown());
    // Opening the menu uses the request up, so a later opening does not show the note again by
    // itself.
    EXPECT_FALSE(coins->EnableNotEnoughFunds);
    EXPECT_EQ(s.ui->AnalyticsClicks(), "0001000000-E");
    // One click is already counted, so twelve more would make 13. The counter holds at 9, which
    // keeps it to one digit and leaves the other digits of the text in their places.
    for (int i = 0; i < 12; ++i) s.ui->RecordClickForAnalytics(UIManager::TypeAnalyticsClicks::Coins);
    EXPECT_EQ(s.ui->AnalyticsClicks(), "0009000000-E") << "each counter stops at 9";
}

TEST(MenusTest, TheMenusPanelMovesItsSideItemsToTheScreenEdgesAndBySideOffsets) {
    World world;
    auto* panel = world.Create("Menus")->AddComponent<PanelMenus>();
    Transform* left = world.Create("Left", panel->transform())->transform();
    Transform* right = world.Create("Right", panel->transform())->transform();
    Transform* bottom = world.Create("Bottom", panel->transform())->transform();
    left->SetLocalPosition({-400, 0, 0});
    right->SetLocalPosition({400, 0, 0});
    bottom->SetLocalPosition({0, -340, 0});
    panel->ItemsLeftAnchor.emplace_back(left);
    panel->ItemsRightAnchor.emplace_back(right);
    panel->ItemsBottomAnchor.emplace_back(bottom);
    Useful::UseUIScreenHeight = 720;
    Useful::UseScreenAspect = 16.0f / 9;  // the screen is 1280 wide, a 4:3 area 960: 160 to each side
    Useful::UseUIBottomOffsetMenu = 12;
    panel->OneTimeInit();
    // The side shift is (1280 - 960) / 2 = 160, so -400 becomes -560 on the left and 400 becomes
    // 560 on the right. The bottom item rises by the offset: -340 + 12 = -328.
    EXPECT_NEAR(left->localPosition().x, -560, 1e-3);
    EXPECT_NEAR(right->localPosition().x, 560, 1e-3);
    EXPECT_NEAR(bottom->localPosition().y, -328, 1e-3);
    // The offset moves both sides inward from where they now stand: -560 + 30 = -530 and 560 - 30
    // = 530.
    panel->AdjustAnchors(30);
    EXPECT_NEAR(left->localPosition().x, -530, 1e-3);
    EXPECT_NEAR(right->localPosition().x, 530, 1e-3);
    // The values in Useful are static and outlive the test, so the bottom offset is put back to 0
    // for the tests that follow.
    Useful::UseUIBottomOffsetMenu = 0;
}

TEST(MenusTest, TheMenusPanelShiftsItsSideItemsOnlyBeyondAFourByThreeArea) {
    struct Case {
        const char* name;
        float aspect, shift;
    };
    // At 5:4 the screen is 720 * 5 / 4 = 900 wide, narrower than the 960 of a 4:3 area. The plain
    // formula would give -30, so this case proves that the shift stops at 0 and does not pull the
    // items inward.
    for (const Case c : {Case{"4:3", 4.0f / 3, 0}, Case{"16:9", 16.0f / 9, 160}, Case{"5:4", 5.0f / 4, 0}}) {
        SCOPED_TRACE(c.name);
        // A new world and panel per case keep the shift of one case from adding to the next.
        World world;
        auto* panel = world.Create("Menus")->AddComponent<PanelMenus>();
        Transform* left = world.Create("Left", panel->transform())->transform();
        left->SetLocalPosition({-400, 0, 0});
        panel->ItemsLeftAnchor.emplace_back(left);
        Useful::UseUIScreenHeight = 720;
        Useful::UseScreenAspect = c.aspect;
        panel->OneTimeInit();
        EXPECT_NEAR(left->localPosition().x, -400 - c.shift, 1e-3);
    }
}

}  // namespace
