// The menus with no logic beyond showing: the information menu's sections and name, the privacy policy's
// text and the main menu's free-flight lock.
#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "engine/ui/UISprite.h"
#include "missions/LockState.h"
#include "shell/MenuInfo.h"
#include "shell/MenuMainQV.h"
#include "shell/MenuPrivacyPolicy.h"
#include "shell/UIManagerQV.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// The information menu with its three sections, their tick boxes and the name's logo.
class InfoMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start and its fade-in are left to finish first, so that what the tests count and
        // look at later comes from their own actions.
        s.FramesUntilFadeInEnds();
        // The UI manager is given only the raw pointer of the clip, so the fixture has to keep the
        // returned owner for the whole test.
        click = GiveClickSound(*s.ui);
        info = s.ui->InfoMenu.get();
        // The order matters: box i calls handlers[i], and the tests expect section i to show, so
        // section 0 belongs to OnInfoHowTo.
        const char* handlers[] = {"OnInfoHowTo", "OnInfoWhatsNew", "OnInfoHotTopics"};
        for (int i = 0; i < MenuInfo::NumSections; ++i) {
            GameObject* section = s.world.Create("Section", info->transform());
            // Sections start hidden, so one that shows later was turned on by the menu.
            section->SetActive(false);
            info->InfoSections.emplace_back(section);
            auto* box = s.world.Create("Box", info->transform())->AddComponent<UICheckbox>();
            box->group = 9100;  // one section at a time
            // The box reports to the menu by method name, so the strings above must match the
            // names of the menu's handlers.
            box->eventReceiver = info->gameObject();
            box->functionName = handlers[i];
            // Called once the group, receiver and function name are set, so the box is initialised
            // with them in place.
            box->ForceInit();
            boxes[i] = box;
        }
        info->FirstSectionCheckbox = boxes[0];
        logo = s.world.Create("Name", info->transform())->AddComponent<UISprite>();
        // Starting on the logo's own sprite name makes the first press on the name lead to the
        // picture.
        logo->spriteName = info->NameProfileLogo;
        info->LogoSprite = logo;
    }
    bool Shows(int i) const { return info->InfoSections[static_cast<size_t>(i)]->activeSelf(); }

    // Declared before the scene because members are built in order and the scene opens its
    // settings in this folder. Destruction runs backwards, so the world shuts down before the
    // folder object goes.
    StoreFolder store;
    ShellScene s{store};
    std::unique_ptr<AudioClip> click;
    MenuInfo* info = nullptr;
    UICheckbox* boxes[MenuInfo::NumSections] = {};
    UISprite* logo = nullptr;
};

TEST_F(InfoMenuTest, TheFirstShowingSelectsHowToSilentlyAndLaterSectionsClick) {
    // Later counts are compared with this one, so sounds played earlier do not matter.
    int clicks = s.Clicks();
    info->SetActive(true);
    EXPECT_TRUE(Shows(0));
    EXPECT_FALSE(Shows(1));
    EXPECT_EQ(info->MenuActivatedAlready(), 2);
    EXPECT_EQ(s.Clicks(), clicks) << "the automatic first selection is silent";

    boxes[2]->OnClick();
    EXPECT_TRUE(Shows(2));
    EXPECT_FALSE(Shows(0));
    // One press adds one click, although two boxes change: the one ticked and the one its group
    // unticks.
    EXPECT_EQ(s.Clicks(), clicks + 1);
    boxes[1]->OnClick();
    EXPECT_TRUE(Shows(1));
    EXPECT_FALSE(Shows(2)) << "the unticked box shows nothing";
    EXPECT_EQ(s.Clicks(), clicks + 2);

    // Hiding and showing again must neither go back to section 0 nor play a sound.
    info->SetActive(false);
    info->SetActive(true);
    EXPECT_TRUE(Shows(1)) << "later showings keep the section last chosen";
    EXPECT_EQ(s.Clicks(), clicks + 2);
}

TEST_F(InfoMenuTest, EverySecondPressOnTheNameFeedsTheHiddenSequence) {
    // Each row is one press, with the sprite and the sequence length expected after it. Going to
    // the picture adds an item and going back to the logo adds none, so four presses give the
    // lengths 1, 1, 2, 2.
    struct Press {
        const char* sprite;
        int sequence;
    } presses[] = {{"ProfilePic", 1}, {"ProfileLogo", 1}, {"ProfilePic", 2}, {"ProfileLogo", 2}};
    for (const Press& p : presses) {
        info->OnNamePress();
        EXPECT_EQ(logo->spriteName, p.sprite);
        EXPECT_EQ(s.ui->DevSequenceLength(), p.sequence);
    }
    EXPECT_EQ(s.ui->DevSequence()[0], MenuInfo::NameHotSpot);
    EXPECT_EQ(s.ui->DevSequence()[1], MenuInfo::NameHotSpot);
    logo->spriteName = "Something";
    info->OnNamePress();
    EXPECT_EQ(logo->spriteName, "ProfileLogo") << "any other sprite goes back to the logo";
    EXPECT_EQ(s.ui->DevSequenceLength(), 2);
}

TEST(DevSequenceTest, OnlyTheFirstSevenTapsAreRecorded) {
    StoreFolder store;
    ShellScene s(store);
    // Ten taps give 1, 2, 3, 1, 2, 3, 1, 2, 3, 1. The first seven stay and the last 2, 3, 1 are
    // dropped; nothing already recorded is overwritten.
    for (int i = 0; i < 10; ++i) s.ui->AddDevSequenceItem(1 + i % 3);
    EXPECT_EQ(s.ui->DevSequenceLength(), UIManager::SizeSequence);
    EXPECT_EQ(s.ui->DevSequence(), (std::array<int, 7>{1, 2, 3, 1, 2, 3, 1}));
}

TEST(PrivacyPolicyMenuTest, TheTextExistsOnlyWhileTheMenuShowsAndIsBuiltOnce) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    MenuPrivacyPolicy* policy = s.ui->PrivacyPolicyMenu.get();
    // A parent scale other than 1 shows whether the text takes its local scale of 1 under the
    // parent or makes up for the parent's scale.
    policy->TextParent->SetLocalScale(Vector3(2, 2, 2));
    policy->SetActive(true);
    GameObject* text = policy->PolicyText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform()->parent(), policy->TextParent.get());
    EXPECT_EQ(text->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(text->transform()->localPosition(), Vector3(0, 120, 0)) << "its own place under the parent";
    policy->SetActive(true);
    EXPECT_EQ(policy->PolicyText(), text) << "a second opening builds no second text";
    EXPECT_EQ(policy->TextParent->childCount(), 1);
    // The reference follows the object's life. The menu lets go of the text at once on hiding, but
    // the object itself is checked only after a frame, when its destruction has taken effect.
    Ref<GameObject> gone = text;
    policy->SetActive(false);
    EXPECT_EQ(policy->PolicyText(), nullptr);
    s.Frames(1);
    EXPECT_FALSE(gone);
}

TEST(PrivacyPolicyMenuTest, WithoutItsTemplateTheMenuStillShowsTextlessAndSaysSoOnce) {
    StoreFolder store;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    MenuPrivacyPolicy* policy = s.ui->PrivacyPolicyMenu.get();
    // Set before the first opening, since the menu looks for its template when it shows.
    policy->NamePrivacyPolicyPrefab = "Templates/UI/NoSuchPolicy";
    LogCapture log;
    // Going to the information menu between the rounds makes the second opening a real one, which
    // would log the message again if the menu did not remember it.
    for (int i = 0; i < 2; ++i) {
        s.ui->GoToMenu(policy);
        s.Frames(1);
        EXPECT_EQ(s.ui->CrtMenu(), policy);
        EXPECT_TRUE(policy->ActiveSelf()) << "the menu stays current";
        EXPECT_EQ(policy->PolicyText(), nullptr);
        s.ui->GoToMenu(s.ui->InfoMenu.get());
        s.Frames(1);
    }
    EXPECT_EQ(LinesWith(log, "no text template 'Templates/UI/NoSuchPolicy'").size(), 1u);
}

TEST(FreeFlightLockTest, TheLockOpensOnlyWhenFreeFlightIsOpen) {
    // The last row has an unlocked state but no mission with the expected code, and must count as
    // locked.
    struct Case {
        const char* name;
        LockState state;
        bool missionExists;
        bool unlocked;
    } cases[] = {
        {"locked away", LockState::LockedAway, true, false},
        {"locked", LockState::Locked, true, false},
        {"unlocked", LockState::Unlocked, true, true},
        {"can go next", LockState::CanGoNext, true, true},
        {"no free-flight mission", LockState::Unlocked, false, false},
    };
    StoreFolder store;
    ShellScene s(store);
    s.Frames(1);  // started: the missions hold their stored states
    // The rows share one scene, so their order matters: the last one renames the mission, and a
    // row after it would no longer find FREE-FLIGHT.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission* ff = s.Find("FREE-FLIGHT");
        ff->LockStatus = c.state;
        if (!c.missionExists) ff->MissionCode = "FREE-FLIGHT-OLD";
        // The cast holds because ShellScene loads the UIManagerQV edition unless told otherwise.
        auto* ui = static_cast<UIManagerQV*>(s.ui);
        MenuMainQV* main = ui->MainMenuQV.get();
        // The lock object is switched on first, so in the unlocked rows it is OneTimeInit that
        // must hide it.
        main->FreeFlightLock->SetActive(true);
        main->OneTimeInit(ui);
        EXPECT_EQ(main->IsFreeFlightUnlocked(), c.unlocked);
        EXPECT_EQ(ui->IsFreeFlightUnlockedEx(), c.unlocked);
        EXPECT_EQ(main->FreeFlightLock->activeSelf(), !c.unlocked);
        ui->UnlockFreeFlight();
        EXPECT_TRUE(ui->IsFreeFlightUnlockedEx()) << "the missions manager's unlock opens it";
    }
}

}  // namespace
