// The developer tools: the hidden tap sequence, the coins menu's developer buttons, the menus that open by
// themselves after start-up, the bare test coins menu and the object panel.
#include <gtest/gtest.h>

#include "combat/MissilePhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/text/Format.h"
#include "flight/Damageable.h"
#include "missions/UnlockAcquisition.h"
#include "shell/DebugInGame.h"
#include "shell/MenuCoins.h"
#include "shell/MenuTestCoins.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// A coins menu with its developer box and an advert log, both hidden as the scene has them.
struct DevScene {
    // The store is declared before the scene because the scene is built from it. Members are
    // destroyed in reverse order, so the store outlives the scene. The click sound comes after the
    // scene because its initializer dereferences s.ui.
    StoreFolder store;
    ShellScene s{store};
    std::unique_ptr<AudioClip> click = GiveClickSound(*s.ui);
    MenuCoins* coins = s.ui->CoinsMenu.get();
    GameObject* log = nullptr;

    // Start-up runs to the main screen before the two objects are added. Both are left inactive,
    // so a later activeSelf() of true has to come from the tap handling under test.
    DevScene() {
        s.FramesUntil([this] { return s.AtMainScreen(); });
        coins->DevContainer = s.world.Create("Dev", coins->transform());
        coins->DevContainer->SetActive(false);
        log = s.world.Create("AdsLog");
        log->SetActive(false);
        s.ui->RewardedAds.LogAdNetwork = log;
    }
    // Hot spots 2 and 3 go through the logo and side click handlers, so a code containing them
    // also checks which number each handler enters. The other numbers are entered directly.
    void Tap(int hotSpot) {
        if (hotSpot == 2)
            s.ui->OnLogoClick();
        else if (hotSpot == 3)
            s.ui->OnSideClick();
        else
            s.ui->AddDevSequenceItem(hotSpot);
    }
};

TEST(DevSequenceTest, SevenMatchingTapsShowTheDeveloperButtonsOnceUntilTheNextStart) {
    std::vector<int> code;
    {
        // A throwaway scene, gone at the end of the block, supplies the code. The cases rely on
        // each new scene starting with the same one.
        DevScene d;
        code = d.s.ui->DevSequenceCode;
    }
    ASSERT_EQ(code.size(), static_cast<size_t>(UIManager::SizeSequence));
    std::vector<int> wrong = code;
    // Changes only the seventh tap and always to a different number: a last number of 1 becomes 2,
    // and any other becomes 1. Six right taps are therefore not enough.
    wrong[6] = code[6] == 1 ? 2 : 1;
    // Each case plays its runs in order on one scene. The eighth tap must not toggle the buttons
    // off again, and seven wrong taps use up the attempt, so the right sequence after them shows
    // nothing.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> taps;
        bool shown;
    } cases[] = {
        {"the sequence", {code}, true},
        {"the sequence, then an eighth tap", {code, {code[0]}}, true},
        {"seven wrong taps, then the sequence", {wrong, code}, false},
        {"six taps", {std::vector<int>(code.begin(), code.end() - 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, because the taps already counted last until the next start.
        DevScene d;
        for (const std::vector<int>& run : c.taps)
            for (int t : run) d.Tap(t);
        EXPECT_EQ(d.coins->DevContainer->activeSelf(), c.shown);
        EXPECT_EQ(d.log->activeSelf(), c.shown) << "the advert log toggles with it, and only once";
        EXPECT_EQ(d.s.ui->DevModeShown(), c.shown);
    }
}

TEST(DevButtonsTest, CoinsSampleAdvertsForTheNextStartAPackEndedAndTheEssentialsUnlocked) {
    DevScene d;
    MissionsManager* m = d.s.manager;
    // The balance is read first so that the check depends on the 100000 added and not on the
    // scene's starting funds.
    int before = m->GetCrtNumW();
    d.coins->OnDevGiveCurrency();
    EXPECT_EQ(m->GetCrtNumW(), before + 100000);

    bool testMode = d.s.ui->AdsSystem->TestMode;
    d.coins->OnDevUseSampleAdsNextTime();
    // The default of -1 tells a missing key from a stored 0, which matters below, where the second
    // press turns the stored 1 back into 0.
    EXPECT_EQ(Settings::GetInt(AdsSystem::SampleAdsKey, -1), 1);
    EXPECT_EQ(d.s.ui->AdsSystem->TestMode, testMode) << "the running adverts keep their mode";
    d.coins->OnDevUseSampleAdsNextTime();
    EXPECT_EQ(Settings::GetInt(AdsSystem::SampleAdsKey, -1), 0);

    // Capturing starts only here, so the completed banner has to come from ending the pack and not
    // from an earlier step.
    LogCapture log;
    d.coins->OnDevFinishPack();
    EXPECT_FALSE(d.s.ui->AdsSystem->MustShowPackAds());
    EXPECT_EQ(Settings::GetInt(AdsSystem::NumRamaseKey, -1), 0);
    EXPECT_TRUE(log.Contains("Reward banner: ADS-PACK / COMPLETED"));

    // The mission is looked up by its old code before it is renamed to T-03. With InPersonUnlockId
    // pointed at FF-SMOKE, both things the button unlocks then exist in this scene.
    Mission* lesson = m->FindMission("T-01", true);
    lesson->MissionCode = "T-03";
    m->InPersonUnlockId = "FF-SMOKE";
    // Counted just before the press: one click is expected although two separate items are
    // unlocked.
    int clicks = d.s.Clicks();
    d.coins->OnDevUnlockEssentials();
    EXPECT_EQ(lesson->LockStatus, LockState::CanGoNext);
    EXPECT_EQ(m->FindUnlock("FF-SMOKE")->LockStatus, LockState::Unlocked);
    EXPECT_EQ(d.s.Clicks(), clicks + 1);
}

TEST(DevButtonsTest, TheSampleAdvertsChoiceTakesEffectAtTheNextStart) {
    StoreFolder store;
    {
        // The inner block destroys the first scene before the second is built on the same store,
        // so the choice can reach the second only as a saved setting, not through a live object.
        ShellScene s(store);
        s.Frames(1);
        EXPECT_FALSE(s.ui->AdsSystem->TestMode);
        s.ui->CoinsMenu->OnDevUseSampleAdsNextTime();
        EXPECT_FALSE(s.ui->AdsSystem->TestMode);
    }
    ShellScene again(store);
    again.Frames(1);
    EXPECT_TRUE(again.ui->AdsSystem->TestMode);
}

TEST(DevRefreshCacheTest, TheSwitchLogsItsStateAndClicksOnlyForThePlayer) {
    DevScene d;
    // The sign gives the state and the size tells who asked: 2 and -2 click, while 1 and -1 stay
    // silent. The second case turns the switch on while it is already on, and the log line is
    // still expected.
    struct Case {
        int val;
        bool on;
        int clicks;
    } cases[] = {{2, true, 1}, {1, true, 0}, {-1, false, 0}, {-2, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val);
        // A fresh capture for each case, otherwise the ON line of the first case would satisfy the
        // second.
        LogCapture log;
        int clicks = d.s.Clicks();
        d.s.ui->AdsSystem->OnToggleRefreshCache(c.val);
        EXPECT_EQ(d.s.ui->AdsSystem->RefreshCacheAds, c.on);
        EXPECT_TRUE(log.Contains(c.on ? "Refresh Cache ON" : "Refresh Cache OFF"));
        EXPECT_EQ(d.s.Clicks() - clicks, c.clicks);
    }
}

TEST(DevDelaysTest, TheMissionListThenTheCoinsMenuOpenAfterTheirDelaysOfGameTime) {
    StoreFolder store;
    // Declared before the scene and captured by reference, since the set-up callback creates the
    // box and the test reads it afterwards.
    UICheckbox* coinsBox = nullptr;
    ShellScene s(store, [&](ShellScene& sc) {
        sc.ui->TestOpenLevelsMenu = 3;
        sc.ui->TestOpenCoinsMenu = 0.5f;
        GameObject* box = sc.world.Create("CoinsBox");
        box->SetActive(false);  // no handler: only what the code ticks is seen
        coinsBox = box->AddComponent<UICheckbox>();
        sc.ui->CoinsMenu->MenuCheckbox = coinsBox;
    });
    // The delays run from the first fade-in's end; the main screen shows a little later.
    ASSERT_GT(s.FramesUntil([&] { return s.AtMainScreen(); }), 0);
    // Time held: nothing opens however long the player waits.
    Time::SetTimeScale(0);
    // With the time scale at 0 a hundred frames add no game time, so neither delay may advance. A
    // delay counted in real time or in frames would open the list here.
    s.Frames(100);
    EXPECT_TRUE(s.AtMainScreen());
    Time::SetTimeScale(1);
    int frames = s.FramesUntil([&] { return s.ui->CrtGroup() == s.ui->SelectMissionBttns.get(); });
    // The 0.5 s delay below takes about 10 frames, so a frame is about 0.05 s and 3 s about 60
    // frames. The window lies lower because part of the delay has passed before the main screen
    // shows.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 50);
    // The coins delay starts when the mission list opens. Run side by side, the 0.5 s would have
    // ended long before the 3 s and the box would be ticked already.
    EXPECT_FALSE(coinsBox->isChecked());
    frames = s.FramesUntil([&] { return coinsBox->isChecked(); });
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 11);
}

TEST(DevDelaysTest, WithoutDelaysNothingOpensByItself) {
    StoreFolder store;
    ShellScene s(store);
    ASSERT_GT(s.FramesUntil([&] { return s.AtMainScreen(); }), 0);
    // At about 0.05 s a frame this is some 5 s, longer than the 3 s and 0.5 s of the previous test
    // together.
    s.Frames(100);
    EXPECT_TRUE(s.AtMainScreen());
    EXPECT_FALSE(s.ui->CoinsMenu->ActiveSelf());
}

TEST(MenuTestCoinsTest, ItOnlyCarriesTheRewardedAdsBox) {
    DevScene d;
    d.s.ui->RewardedAds.Container = d.s.world.Create("RewardedBox");
    d.s.ui->RewardedAds.Container->SetActive(false);
    GameObject* box = d.s.world.Create("TestCoins");
    box->SetActive(false);
    auto* test = box->AddComponent<MenuTestCoins>();
    // The label is assigned so that the coins menu's set-up, if it ran by mistake, would have
    // somewhere to write and be noticed.
    test->FundsLabel = d.s.world.Create("Funds", box->transform())->AddComponent<UILabel>();
    test->OneTimeInit(d.s.ui);
    EXPECT_EQ(test->FundsLabel->text, "") << "none of the coins menu's set-up runs";
    // One call has to switch two objects, the menu's own box and the rewarded adverts' container,
    // which is not its child.
    test->SetActive(true);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(d.s.ui->RewardedAds.Container->activeSelf());
    test->SetActive(false);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(d.s.ui->RewardedAds.Container->activeSelf());
}

// ---- The object panel.

class DebugPanelTest : public ::testing::Test {
protected:
    StoreFolder store;
    ShellScene s{store};
    DebugInGame* panel = nullptr;
    Mission* mission = nullptr;
    GameObject* crate = nullptr;
    MissilePhysics* missile = nullptr;

    // Builds a mission with three records, at index 0 the crate, 1 the ghost and 2 the missile.
    // The tests step by position, so changing the order of the Add calls changes what they select.
    void SetUp() override {
        s.FramesUntil([this] { return s.AtMainScreen(); });
        mission = s.world.Create("Objects", s.manager->transform())->AddComponent<Mission>();
        crate = s.world.Create("Crate");
        // Only the crate gets a rigid body. The missile goes without, so the body state row is
        // tested both with a value and as "NA".
        crate->AddComponent<Rigidbody>();
        GameObject* m = s.world.Create("Missile");
        m->transform()->SetRotation(Quaternion::Euler(-30, 0, 0));  // nose 30 degrees up
        missile = m->AddComponent<MissilePhysics>();
        Add(4, "Crate", crate);
        Add(7, "Ghost", nullptr);  // a record whose object is gone
        Add(9, "Missile", m);
        s.manager->CrtMission = mission;
        GameObject* p = s.world.Create("Panel");
        // The panel stays inactive until its labels are assigned, because it empties them when it
        // starts.
        p->SetActive(false);
        panel = p->AddComponent<DebugInGame>();
        auto label = [&](const char* n) {
            return s.world.Create(n, p->transform())->AddComponent<UILabel>();
        };
        panel->IdxUIdValLabel = label("Idx");
        panel->NameValLabel = label("Name");
        panel->ContPosValLabel = label("Pos");
        panel->RotValLabel = label("Rot");
        // Eight rows: row 0 holds the rigid body's state and rows 1 to 7 the missile's fields. The
        // "old" text makes it visible that starting the panel clears the values.
        for (int i = 0; i < 8; ++i) {
            panel->FieldDescrLabels.emplace_back(label("Descr"));
            panel->FieldValLabels.emplace_back(label("Val"));
            panel->FieldValLabels.back()->SetText("old");
        }
        p->SetActive(true);
        s.Frames(1);
    }
    void Add(int id, const char* description, GameObject* obj) {
        Mission::MsObj rec(id, description);
        rec.GameObjReference = obj;
        mission->MissionObjects.Add(rec);
    }
    std::string Descr(int i) const { return panel->FieldDescrLabels[static_cast<size_t>(i)]->text; }
    std::string Val(int i) const { return panel->FieldValLabels[static_cast<size_t>(i)]->text; }
};

TEST_F(DebugPanelTest, ItStartsEmptyAndStepsThroughTheRecordsWrappingAtBothEnds) {
    EXPECT_EQ(Val(0), "") << "emptied when it starts";
    // The label reads index, then record id. Nothing is selected at first, so the first step lands
    // on index 0, and the fourth wraps from 2 back to 0.
    const char* forward[] = {"0 | 4", "1 | 7", "2 | 9", "0 | 4"};
    for (const char* expected : forward) {
        panel->OnDebugNextItem();
        EXPECT_EQ(panel->IdxUIdValLabel->text, expected);
    }
    panel->OnDebugPrevItem();
    EXPECT_EQ(panel->IdxUIdValLabel->text, "2 | 9") << "before the first comes the last";
}

TEST_F(DebugPanelTest, ARecordWithoutAnObjectShowsItsIndexAndNameButNoFields) {
    panel->OnDebugNextItem();
    panel->OnDebugNextItem();
    EXPECT_EQ(panel->NameValLabel->text, "Ghost");
    EXPECT_EQ(panel->CrtGameObject(), nullptr);
    // The panel refreshes during a frame, so this also checks that the refresh copes with a
    // selected record whose object is null.
    s.Frames(1);
    EXPECT_EQ(Descr(0), "");
    EXPECT_EQ(Val(0), "");
    EXPECT_EQ(panel->ContPosValLabel->text, "");
}

TEST_F(DebugPanelTest, ABodyShowsItsSleepStateAndPosition) {
    crate->transform()->SetPosition({1.234f, 5, -6});
    crate->GetComponent<Rigidbody>()->isKinematic = true;
    panel->OnDebugNextItem();
    // Checked before a frame has run: selecting the record must already write the row's name,
    // while the values are read after the next frame.
    EXPECT_EQ(Descr(0), "Rigidbody");
    EXPECT_EQ(Val(1), "") << "no missile rows for a crate";
    s.Frames(1);
    EXPECT_TRUE(Val(0) == "Sleeping" || Val(0) == "Awake") << Val(0);
    EXPECT_EQ(Val(0), crate->GetComponent<Rigidbody>()->IsSleeping() ? "Sleeping" : "Awake");
    // The expected text uses the panel's own location, not the position set above, so this fixes
    // the format of two decimals per axis and not the coordinate frame.
    Vector3 p = panel->GetLocationCont();
    EXPECT_EQ(panel->ContPosValLabel->text, Format("({0:F2}, {1:F2}, {2:F2})", p.x, p.y, p.z));
}

TEST_F(DebugPanelTest, AMissileShowsItsFlightWithThePitchFromTheUpDirection) {
    // Stepping back with nothing selected goes straight to the last record, index 2.
    panel->OnDebugPrevItem();
    EXPECT_EQ(panel->NameValLabel->text, "Missile");
    const char* names[] = {"State",        "Type",       "ETA [s]",    "Velo [m/s]",
                           "Altitude [m]", "Dist Flown", "Pitch Angle"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Descr(i + 1), names[i]);
    s.Frames(1);
    EXPECT_EQ(Val(0), "NA") << "a missile without a rigid body";
    EXPECT_EQ(Val(1), "None");
    EXPECT_EQ(Val(2), "SAMHeatSeeking");
    EXPECT_EQ(Val(3), "NA") << "no interception";
    EXPECT_EQ(Val(6), "0");
    // The nose stands 60 degrees from straight up, and 90 - 60 gives 30.0. The raw Euler angle
    // would have the opposite sign.
    EXPECT_EQ(Val(7), "30.0");
    // A move along one axis keeps the sum plain: the distance was 0 after the first frame and must
    // be 120 after this one.
    missile->transform()->SetPosition(missile->transform()->position() + Vector3(0, 0, 120));
    s.Frames(1);
    EXPECT_EQ(Val(6), "120");
}

TEST_F(DebugPanelTest, ClosingHidesThePanelAndClearsTheSelection) {
    panel->OnDebugNextItem();
    // The frame fills the state row, so finding it empty after closing proves that closing cleared
    // it.
    s.Frames(1);
    panel->OnCloseDebug();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->CrtGameObject(), nullptr);
    EXPECT_EQ(Val(0), "");
}

TEST_F(DebugPanelTest, BackDamageGoesOnlyToASelectedObjectThatCanTakeIt) {
    auto* damage = crate->AddComponent<Damageable>();
    damage->Model = crate;
    Damageable::WreckDetails back;
    back.Name = "back";
    back.DamageType = Damageable::DamageType::Back;
    back.ImpactMinSpeed = 1000;  // far above the crate's speed: only a hit regardless of speed applies
    // The list holds a copy of back, so the applied flag must be read from WreckTypes[0] and not
    // from the local variable.
    damage->WreckTypes = {back};
    panel->OnDebugApplyBackDamage();  // nothing selected
    EXPECT_FALSE(damage->WreckTypes[0].IsAppliedAlready);
    panel->OnDebugNextItem();
    panel->OnDebugApplyBackDamage();
    EXPECT_TRUE(damage->WreckTypes[0].IsAppliedAlready);
    panel->OnDebugPrevItem();  // the missile has no damage component
    // No expectation follows: the step passes if the call returns normally for an object without a
    // Damageable.
    panel->OnDebugApplyBackDamage();
}

}  // namespace
