// The game as it starts: from the loader into the main scene, then the player taps through the info, map
// and privacy-policy menus of the main screen and back each time.
#include <gtest/gtest.h>

#include "displays/MapDisplay.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "gameui/UIButtonMessage.h"
#include "shell/MenuAircraft.h"
#include "shell/MenuInfo.h"
#include "shell/MenuMainQV.h"
#include "shell/MenuMap.h"
#include "shell/MenuPrivacyPolicy.h"
#include "shell/UIManagerQV.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// Starts the game from its loader for each test, on a fresh store folder and world. A test body
// begins with the main menu showing and the fade over, and moves on only through taps, each of
// which runs one frame.
class MainScreenMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the consent is written and the loader runs, since both work on the
        // opened store.
        store.OpenIn(world);
        // Consent given at an earlier start: no box over the main screen.
        Settings::SetInt(AdsSystem::GDPRConsentKey, 3);
        ASSERT_TRUE(world.GetSystem<SceneSystem>().LoadScene("Loader"));
        // FramesUntil gives a frame count from 1 up, or -1 at the limit, so a result above 0 means
        // success. The 600 frames are 30 s of game time.
        ASSERT_GT(FramesUntil([] { return SceneManager::GetActiveScene().name == "Main"; }, 600), 0)
            << "the loader never brought in the main scene";
        // Looked up only once the main scene is active, as this pointer has to be the manager of
        // that scene and not of the loader.
        ui = dynamic_cast<UIManagerQV*>(Useful::UseUIManager.get());
        ASSERT_NE(ui, nullptr);
        ASSERT_GT(FramesUntil([&] { return ui->FadeOutTime() == 0 && ui->CrtMenu() == MainMenu(); }, 600), 0)
            << "the main screen never showed its main menu";
    }
    // Runs even when an ASSERT in SetUp failed, so the world is shut down on that path too.
    void TearDown() override { world.Shutdown(); }

    int FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.Frame(0.05);
            if (done()) return i;
        }
        return -1;
    }
    // The player's tap on a tick box or a button, then the frame in which the menus change.
    void TapBox(const char* path) {
        // A tick box changes the menu through its own OnClick, while the plain buttons of
        // TapButton send a message. The path has to name an object with the matching component.
        auto* box = Obj(path)->GetComponent<UICheckbox>();
        ASSERT_NE(box, nullptr) << path;
        box->OnClick();
        world.Frame(0.05);
    }
    void TapButton(const char* path) {
        auto* button = Obj(path)->GetComponent<UIButtonMessage>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
        world.Frame(0.05);
    }
    void Back() {
        // Clicks whatever handler the open menu has given the shared back button, so a wrong
        // target or function name shows up as a wrong menu afterwards.
        ui->BackButton->Click();
        world.Frame(0.05);
    }
    // Active or not, below the user interface's root.
    GameObject* Obj(const char* pathBelowUI) const {
        // Gives null for a path that doesn't exist, which a test has to check if it wants a
        // readable failure.
        Transform* t = ui->transform()->Find(pathBelowUI);
        return t ? t->gameObject() : nullptr;
    }
    // Null until SetUp has found the manager.
    MenuBase* MainMenu() const { return ui ? ui->MainMenuQV.get() : nullptr; }
    std::string BackSmall() const { return ui->BackLabelSmall->text; }

    StoreFolder store;
    World world;
    UIManagerQV* ui = nullptr;
};

TEST_F(MainScreenMenusTest, TapsThroughInfoMapAndPolicyAndBackToTheMainScreen) {
    EXPECT_EQ(ui->CrtGroup(), ui->MainBttns.get());
    EXPECT_TRUE(MainMenu()->ActiveSelf());

    TapBox("Menus/Groups/Main/InfoBox");
    MenuInfo* info = ui->InfoMenu.get();
    EXPECT_EQ(ui->CrtMenu(), info);
    EXPECT_TRUE(info->ActiveSelf());
    EXPECT_FALSE(MainMenu()->ActiveSelf());
    EXPECT_TRUE(Obj("Menus/Info/HowTo")->activeSelf()) << "the first showing opens how-to";
    EXPECT_EQ(BackSmall(), "TO MAIN");
    TapBox("Menus/Info/HotTopicsBox");
    EXPECT_TRUE(Obj("Menus/Info/HotTopics")->activeSelf());
    // The two topics exclude each other: ticking one box has to close the page that was open.
    EXPECT_FALSE(Obj("Menus/Info/HowTo")->activeSelf());
    Back();
    EXPECT_EQ(ui->CrtMenu(), MainMenu());
    EXPECT_TRUE(MainMenu()->ActiveSelf());
    EXPECT_FALSE(info->ActiveSelf());

    TapBox("Menus/Groups/Main/MapBox");
    MenuMap* map = ui->MapMenu.get();
    EXPECT_EQ(ui->CrtMenu(), map);
    EXPECT_TRUE(map->Map->IsShown()) << "the map runs while its menu shows";
    // The back label is shared by the menus, so the colour set for the map has to be put back on
    // leaving. The check after Back() covers that.
    EXPECT_EQ(ui->BackLabelLarge->color, ui->ImportantColor);
    Back();
    EXPECT_EQ(ui->CrtMenu(), MainMenu());
    EXPECT_FALSE(map->Map->IsShown());
    EXPECT_EQ(ui->BackLabelLarge->color, ui->WarningColor);

    // The policy has a button group of its own, so group and menu both change here, and both must
    // return after Back().
    TapButton("Menus/Groups/Main/PolicyBttn");
    MenuPrivacyPolicy* policy = ui->PrivacyPolicyMenu.get();
    EXPECT_EQ(ui->CrtGroup(), ui->PrivacyPolicyBttns.get());
    EXPECT_EQ(ui->CrtMenu(), policy);
    // Stops the test on null, because the next line goes through this pointer.
    ASSERT_NE(policy->PolicyText(), nullptr) << "the text is built while the menu shows";
    EXPECT_EQ(policy->PolicyText()->transform()->parent(), Obj("Menus/PrivacyPolicy/Text")->transform());
    EXPECT_FALSE(ui->VersionUpdateInfo->activeSelf());
    // This name is the message that the click in Back() sends.
    EXPECT_EQ(ui->BackButton->functionName, "OnGoToMain");
    EXPECT_EQ(BackSmall(), "TO MAIN");
    Back();
    EXPECT_EQ(ui->CrtGroup(), ui->MainBttns.get());
    EXPECT_EQ(ui->CrtMenu(), MainMenu());
    EXPECT_TRUE(MainMenu()->ActiveSelf());
    EXPECT_FALSE(policy->ActiveSelf());
    EXPECT_EQ(policy->PolicyText(), nullptr) << "and goes when it hides";
    EXPECT_TRUE(ui->VersionUpdateInfo->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(MainScreenMenusTest, TheViewerOpensFromTheMainScreenAndTheBackButtonReturns) {
    TapButton("Menus/Groups/Main/ViewerBttn");
    MenuAircraft* viewer = ui->AircraftViewerMenu.get();
    // The viewer runs as a mission of its own, so opening it goes through a whole mission start.
    // Waiting for the menu alone could end while the cover is still fading.
    ASSERT_GT(FramesUntil([&] { return viewer->ActiveSelf() && ui->FadeOutTime() == 0; }, 600), 0)
        << "the viewer mission never came up behind its menu";
    EXPECT_EQ(ui->GetCrtMissionCode(), "VIEWER");
    EXPECT_EQ(ui->CrtGroup(), ui->AircraftViewerBttns.get());
    EXPECT_EQ(viewer->SelectedAircraft(), 0);
    EXPECT_FALSE(viewer->AtStart()) << "the other aircraft go once the fade is over";
    // Data is indexed like SelectedAircraft(): entry 0 is the one on show, and entry 1 must be
    // hidden by now.
    AircraftPhysics* twin = viewer->Data[0].Aircraft.get();
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->ShowcasedInViewer);
    EXPECT_FALSE(viewer->Data[1].Aircraft->gameObject()->activeSelf());
    EXPECT_EQ(viewer->Name->text, "TwinTurboprop");

    ButtonGeneric* livery = viewer->Buttons[MenuAircraft::IdxLiveryBttn].get();
    EXPECT_EQ(livery->LabelText(), "DEFAULT");
    livery->BttnMessage->Click();
    // The label is read after a frame, once the click has moved the livery from "DEFAULT" to "1ST
    // ALT.".
    world.Frame(0.05);
    EXPECT_EQ(livery->LabelText(), "1ST ALT.");
    // Standing on the apron the aircraft refuses its gear: the menu stays as it was.
    int flaps = twin->FlapsIndex();
    viewer->Buttons[MenuAircraft::IdxLndGearBttn]->BttnMessage->Click();
    world.Frame(0.05);
    EXPECT_TRUE(twin->GearDownOrLowering());
    EXPECT_EQ(twin->FlapsIndex(), flaps);

    EXPECT_EQ(BackSmall(), "TO MAIN");
    Back();
    // Going back starts the MENU mission again, so this too needs a long wait and not the single
    // frame of Back().
    ASSERT_GT(FramesUntil([&] { return ui->FadeOutTime() == 0 && ui->CrtMenu() == MainMenu(); }, 600), 0);
    EXPECT_EQ(ui->GetCrtMissionCode(), "MENU");
    EXPECT_FALSE(viewer->ActiveSelf());
    // With the viewer closed no aircraft is selected, and the index says so with -1.
    EXPECT_EQ(viewer->SelectedAircraft(), -1);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(MainScreenMenusTest, TheHotSpotsOfTheMainScreenRevealTheCoinsMenusDeveloperButtons) {
    GameObject* dev = Obj("Menus/Coins/Dev");
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->activeSelf());
    // The information menu's name is hot spot 1; here it is recorded from code.
    for (int spot : ui->DevSequenceCode) {
        // Follows the manager's own sequence in its order, so the test holds if the sequence
        // changes. Spots 2 and 3 are tapped on the main screen, and other numbers are recorded
        // directly.
        if (spot == 2)
            TapButton("Menus/Groups/Main/LogoHotSpot");
        else if (spot == 3)
            TapButton("Menus/Groups/Main/SideHotSpot");
        else
            ui->AddDevSequenceItem(spot);
    }
    EXPECT_TRUE(dev->activeSelf());
    TapBox("Menus/Groups/Main/CoinsBox");
    // Read before the tap, so the check is on the gain of 100000 and doesn't depend on what a new
    // player starts with.
    int coins = ui->MissionsMng->GetCrtNumW();
    TapButton("Menus/Coins/Dev/Currency");
    EXPECT_EQ(ui->MissionsMng->GetCrtNumW(), coins + 100000);
    TapButton("Menus/Coins/Dev/SampleAds");
    // The switch has to show in the menu and also be stored, and the two lines check one each.
    EXPECT_TRUE(Obj("Menus/Coins/Dev/SampleAds/On")->activeSelf());
    EXPECT_EQ(Settings::GetInt(AdsSystem::SampleAdsKey, 0), 1);
}

}  // namespace
