// Moving between the menus and missions: starts, pauses, restarts, the speed slider, unlocking and
// quitting; and one whole run of the game on the fixture scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Platform.h"
#include "engine/ui/UIButton.h"
#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"
#include "shell/MenuCoins.h"
#include "shell/MenuEndMission.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;
using Type = Mission::TypeGameplay;

namespace {

// A fatal assertion needs a function that returns void, and it leaves just this helper: the
// calling test goes on after a failure here.
void ToMainScreen(ShellScene& s) {
    s.FramesUntilFadeInEnds();
    ASSERT_TRUE(s.AtMainScreen());
}

// Chooses the mission as the menu would, presses start and runs frames until the fade-in is over,
// so that callers find the start stages done. The code must name a mission, since otherwise the
// start is refused and the menus stay.
void StartSelected(ShellScene& s, const char* code) {
    s.ui->MissionsMenu->SelectedMissionCode = code;
    s.ui->OnStart();
    s.FramesUntilFadeInEnds();
}

// Positions of lines in the log, to compare their order.
int IndexOf(const LogCapture& log, const std::string& part, int from = 0) {
    // Returns the first entry at or after the given index that contains the text, or -1 when there
    // is none. As indexes start at 0, -1 fails any "not before" comparison in the callers.
    for (size_t i = static_cast<size_t>(from); i < log.entries().size(); ++i)
        if (log.entries()[i].text.find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}

TEST(MissionFlowTest, TheStartStepsRunInOrderBetweenTheMissionsStages) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    // The capture begins after the main screen is reached, so the menu mission's own start is not
    // in this log.
    LogCapture log;
    StartSelected(s, "T-01");
    // The UI manager's steps are interleaved with the mission's stages: stages 2 and 3 follow each
    // other with no step between, and the game view comes after stage 4. A change to either side's
    // sequence shows up here.
    const char* order[] = {"T-01' start: stage 0", "UIManager step 0",     "T-01' start: stage 1",
                           "UIManager step 1",     "T-01' start: stage 2", "T-01' start: stage 3",
                           "UIManager step 2",     "T-01' start: stage 4", "UIManager step 3: game view"};
    int at = 0;
    for (const char* line : order) {
        int i = IndexOf(log, line, at);
        EXPECT_GE(i, at) << line;
        // A missing line gives -1, and taking the maximum keeps the search position, so one
        // missing line is reported once and the later ones are still compared properly.
        at = std::max(at, i);
    }
    // Stage 4 of a regular mission: the game view at time scale 1.
    EXPECT_TRUE(s.GameShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(s.ui->CrtGroup(), nullptr);
}

TEST(MissionFlowTest, AMenuMissionEndsInTheMenusOnTheGroupAskedFor) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    StartSelected(s, "T-01");
    s.ui->OnGoToMainDirect();
    // The group asked for is remembered in NextGroup() while the menu mission starts. It becomes
    // the current group at the end of that start, and the request is then cleared.
    EXPECT_EQ(s.ui->NextGroup(), s.ui->MainBttns.get());
    s.FramesUntilFadeInEnds();
    EXPECT_FALSE(s.GameShown());
    EXPECT_EQ(s.ui->CrtGroup(), s.ui->MainBttns.get());
    EXPECT_EQ(s.ui->NextGroup(), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the menu flight runs behind the menus";
    EXPECT_TRUE(s.ui->VersionUpdateInfo->activeSelf());
}

TEST(MissionFlowTest, AStartFromTheBriefingPlaysOneClickWithOrWithoutAGroupOpen) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    // The click sound has to be in place before the clicks are counted.
    auto click = GiveClickSound(*s.ui);
    struct Case {
        const char* name;
        bool groupOpen;
    } cases[] = {{"with the list open", true}, {"with no group", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.groupOpen)
            s.ui->GoToGroup(s.ui->SelectMissionBttns.get());
        else
            s.ui->GoToGroup(nullptr);
        // Counted after the move between groups, so that a click from that move is not taken for
        // one from the start.
        int before = s.Clicks();
        s.ui->OnStart();
        // Starting also closes the open group, yet the two together must make one click. With no
        // group open the start still has to make that click by itself.
        EXPECT_EQ(s.Clicks(), before + 1);
        EXPECT_EQ(s.ui->CrtGroup(), nullptr);
        s.FramesUntilFadeInEnds();
        // Going back to the main screen gives the second case the same starting point as the
        // first; both share one scene so that the start counter can be checked over the two.
        s.ui->OnGoToMainDirect();
        s.FramesUntilFadeInEnds();
    }
    EXPECT_EQ(s.ui->AnalyticsNumStarts(), 2);
    EXPECT_EQ(s.ui->AnalyticsLastMission(), "T-01");
}

TEST(MissionFlowTest, PausingDependsOnTheKindOfMissionAndItsOutcome) {
    struct Case {
        const char* name;
        Type type;
        int missionOver;
        const char* group;  // the group expected after the pause, or none
        bool ratingPrompt;
    } cases[] = {
        {"running", Type::Route, 0, "PauseMission", false},
        {"failed", Type::Route, -1, "EndMission", false},
        {"passed: the rating prompt comes", Type::Route, 1, "EndMission", true},
        {"generic flight: the edition opens its group", Type::Generic, 0, "PauseGeneric", false},
        {"free flight: the edition opens its group", Type::FreeFlight, 0, "PauseFreeFlight", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder store;
        ShellScene s(store);
        ToMainScreen(s);
        // The type is changed before the start, so that the whole run of the mission, including
        // its start, sees the type under test.
        s.Find("T-01")->TypeOfMission = c.type;
        StartSelected(s, "T-01");
        UISlider* speed = s.ui->TimeScaleSlider.get();
        // A value other than 0 is needed here, because the last check of the loop tells from it
        // that the pause returns the slider to 0 in free flight and leaves it alone otherwise.
        speed->SetValue(0.8f);
        s.manager->MissionOver = c.missionOver;
        s.ui->OnPause();
        s.Frames(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        EXPECT_FALSE(s.GameShown());
        GameObject* expected =
            c.group ? s.Object((std::string("UI/Menus/Groups/") + c.group).c_str()) : nullptr;
        // Comparing game objects lets the null case work too: no current group must match no
        // expected group.
        EXPECT_EQ(s.ui->CrtGroup() ? s.ui->CrtGroup()->gameObject() : nullptr, expected);
        EXPECT_EQ(s.ui->MessageRate->activeSelf(), c.ratingPrompt);
        EXPECT_EQ(speed->value() == 0, c.type == Type::FreeFlight);
        // The prompt is recorded in the settings as soon as it is shown, since nothing has
        // answered it at this point.
        if (c.ratingPrompt) {
            EXPECT_EQ(Settings::GetInt(UIManager::GameRatedKey), -3);
        }
    }
}

TEST(MissionFlowTest, TheRatingPromptComesAgainOnTheThirdSuccessAfterAPromptLeftUnanswered) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    StartSelected(s, "T-01");  // index 1: the prompt may come
    s.manager->MissionOver = 1;
    std::vector<bool> prompts;
    // The first success prompts, the next two are passed over and the third after the prompt
    // brings it back, which gives true, false, false, true.
    for (int i = 0; i < 4; ++i) prompts.push_back(s.ui->TryRate(true));
    EXPECT_EQ(prompts, (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(s.ui->TryRate(false));
    s.manager->CrtMission = s.Find("MENU");  // index 0: before the first index that rates
    // Three successes are as many as brought the prompt back in the loop above, so here it is the
    // mission's index and not the waiting that keeps it away.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.ui->TryRate(true));
}

TEST(MissionFlowTest, ResumingRestoresTheGameAndThePressedButtonsAreForgottenOnPause) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    StartSelected(s, "T-01");
    GameObject* brakes = s.world.Create("Brakes");
    brakes->AddComponent<UIButtonMessage>();
    // Records the button as pressed with no release after it, the state a player leaves when the
    // pause comes with a finger still on the button.
    UIButtonMessage::AddPressAndReleaseRecord(brakes, true);
    s.ui->OnPause();
    EXPECT_EQ(UIButtonMessage::NumPressAndReleaseRecords(), 0);
    // With its record gone the button answers Unknown and not the press recorded above, so an old
    // press cannot carry over into the resumed game.
    EXPECT_EQ(UIButtonMessage::GetPressAndReleaseState(brakes, Useful::PressAndReleaseIdBrakes),
              UIButtonMessage::Trigger::Unknown);
    s.ui->OnResume();
    s.Frames(1);
    EXPECT_TRUE(s.GameShown());
    EXPECT_EQ(s.ui->CrtGroup(), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// A success queues an advert on either path. A failure does so only with the end menu as the
// current one, and a mission still running, with outcome 0, queues none even there.
TEST(MissionFlowTest, ARestartQueuesAnAdvertAfterASuccessOrAFailureSeenOnTheEndMenu) {
    struct Case {
        int missionOver;
        bool onEndMenu;
        bool queued;
    } cases[] = {{1, false, true},   {1, true, true},  {-1, true, true},
                 {-1, false, false}, {0, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.missionOver) + (c.onEndMenu ? " on the end menu" : ""));
        StoreFolder store;
        ShellScene s(store);
        ToMainScreen(s);
        StartSelected(s, "T-01");
        s.manager->MissionOver = c.missionOver;
        // No frame runs between this call and the restart, so the end menu counts from the moment
        // it is made current, before its object is switched on at the frame's end.
        if (c.onEndMenu) s.ui->GoToMenu(s.ui->EndMissionMenu.get());
        s.ui->OnRestart();
        EXPECT_EQ(s.ui->ToShowAds(), c.queued ? 1 : 0);
        EXPECT_EQ(s.ui->AnalyticsNumRestarts(), 1);
    }
}

TEST(MissionFlowTest, TheSpeedSliderSkipsItsFirstEventThenStopsOrRunsDoubleOrTriple) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    // Free flight is the type whose pause group carries the speed slider in this test, and the
    // type must be set before the start.
    s.Find("T-01")->TypeOfMission = Type::FreeFlight;
    StartSelected(s, "T-01");
    UISlider* speed = s.ui->TimeScaleSlider.get();
    // While the slider is hidden its events change nothing and do not use up the skip.
    speed->SetValue(0.9f);
    speed->SetValue(0.9f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    s.ui->OnPause();
    GameObject* group = s.Object("UI/Menus/Groups");
    // The group is switched on directly, so that the slider can start and take events in the next
    // frame.
    group->transform()->Find("PauseFreeFlight")->gameObject()->SetActive(true);
    s.Frames(1);  // the slider starts and notifies once: skipped
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    // Below 0.1 the game stands still, from 0.1 to just under 0.6 it runs at double speed, and
    // from 0.6 up at triple. Values on both sides of each limit show that the limit itself belongs
    // to the faster range. The final 0 checks that the game can be stopped again after running.
    struct Step {
        float value, scale;
    } steps[] = {{0.0999f, 0}, {0.1f, 2}, {0.59f, 2}, {0.6f, 3}, {1, 3}, {0, 0}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.value);
        speed->SetValue(st.value);
        EXPECT_FLOAT_EQ(Time::timeScale(), st.scale);
    }
}

TEST(MissionFlowTest, UnlockingOrSkippingPaysWithCoinsAndOpensTheCoinsMenuWhenTheyLack) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    auto click = GiveClickSound(*s.ui);
    s.ui->GoToGroup(s.ui->SelectMissionBttns.get());
    Mission* locked = s.Find("T-02");
    MenuCoins* coins = s.ui->CoinsMenu.get();

    // 200 coins do not cover the price of 300, so the attempt must change neither the lock nor the
    // purse.
    s.manager->ResetInitialW(200, 200, 0);  // the entry costs 300
    s.ui->MissionsMenu->SelectedMissionCode = "T-02";
    s.ui->OnUnlockOrSkip();
    EXPECT_EQ(locked->LockStatus, LockState::Locked);
    EXPECT_EQ(s.manager->GetCrtNumW(), 200);
    // The coins menu has no tick box in this scene: it does not open, but its note waits for it.
    EXPECT_TRUE(coins->EnableNotEnoughFunds);

    // With 450 coins the same call succeeds and leaves 450 - 300 = 150.
    s.manager->ResetInitialW(450, 450, 0);
    int before = s.Clicks();
    s.ui->OnUnlockOrSkip();
    EXPECT_EQ(locked->LockStatus, LockState::Unlocked);
    EXPECT_EQ(s.manager->GetCrtNumW(), 150);
    // The sale is recorded in two places, the mission's lock state and the unlock entry, and both
    // have to change together.
    EXPECT_EQ(s.manager->FindUnlock("T-02-ENTRY")->LockStatus, LockState::Unlocked);
    EXPECT_EQ(s.Clicks(), before + 1);

    // A playable mission is skipped for the fee.
    s.ui->OnUnlockOrSkip();
    EXPECT_EQ(locked->LockStatus, LockState::CanGoNext);
    EXPECT_EQ(s.manager->GetCrtNumW(), 50);
    s.ui->MissionsMenu->SelectedMissionCode = "T-01";
    // The first attempt left this flag set, as the menu never opened to use it up. It is cleared
    // so that the check below proves that this second shortage sets it again.
    coins->EnableNotEnoughFunds = false;
    s.ui->OnUnlockOrSkip();
    EXPECT_EQ(s.Find("T-01")->LockStatus, LockState::Unlocked) << "50 coins are not the fee of 100";
    EXPECT_TRUE(coins->EnableNotEnoughFunds);
    s.ui->MissionsMenu->SelectedMissionCode = "T-09";
    s.ui->OnUnlockOrSkip();  // no such mission: nothing
    EXPECT_EQ(s.manager->GetCrtNumW(), 50);
}

TEST(MissionFlowTest, ConfirmingQuitSendsTheAppToTheBackgroundAndEndsNothing) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    s.ui->OnQuit();
    EXPECT_TRUE(s.ui->MessageQuit->activeSelf());
    EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageQuit.get());
    s.ui->OnConfirmQuit();
    EXPECT_FALSE(s.ui->MessageQuit->activeSelf());
    // Confirming asks the platform once to put the task in the background. The engine's own quit
    // must stay unrequested, which the ten frames that follow give it time to show.
    EXPECT_EQ(Platform::System().moveTaskToBackRequests(), 1);
    s.Frames(10);
    EXPECT_FALSE(s.world.quitRequested());
    EXPECT_TRUE(s.AtMainScreen()) << "back in the app, the main screen is as it was";
}

TEST(MissionFlowTest, OnAFirstStartTheConsentBoxComesAndEscapeRecordsNoConsent) {
    StoreFolder store;
    // The callback changes the settings before the scene starts, so the UI finds no stored answer
    // and treats this as a first start.
    ShellScene s(store, [](ShellScene&) { Settings::DeleteKey(AdsSystem::GDPRConsentKey); });
    s.FramesUntilFadeInEnds();
    EXPECT_EQ(s.ui->CrtMessage(), s.ui->MessageGDPR.get());
    EXPECT_TRUE(s.ui->MessageGDPR->activeSelf());
    s.Press(KeyCode::Escape);
    EXPECT_FALSE(s.ui->MessageGDPR->activeSelf());
    // Closing without a choice is no consent given.
    EXPECT_EQ(s.ui->AdsSystem->Consent, 1);
    // The answer is also stored under the very key whose absence brought the box up, and not just
    // held in memory.
    EXPECT_EQ(Settings::GetInt(AdsSystem::GDPRConsentKey), 1);
}

TEST(MissionFlowTest, AStartOfACodeThatNamesNoMissionLeavesTheMenusAsTheyAre) {
    StoreFolder store;
    ShellScene s(store);
    ToMainScreen(s);
    LogCapture log;
    // The refusal must come before anything is closed or faded: after ten frames the main screen
    // still shows and the menu mission is still the current one.
    s.ui->MissionsMenu->SelectedMissionCode = "T-9";
    s.ui->OnStart();
    s.Frames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UIManager: no mission 'T-9' to start; the menus stay"));
    EXPECT_TRUE(s.AtMainScreen());
    EXPECT_EQ(s.manager->CrtMission.get(), s.Find("MENU"));
}

// The whole road: start-up to the main screen, a regular mission, a pause with Escape, resume, a restart
// with Backspace and back to the main screen, every start in its stages.
TEST(MissionFlowTest, TheGameRunsHeadlessFromStartUpThroughAMissionAndBackToTheMainScreen) {
    StoreFolder store;
    // Unlike in the tests above, the capture is made before the scene, because the first start
    // expected below is the menu mission's at start-up.
    LogCapture log;
    ShellScene s(store);
    ASSERT_GT(s.FramesUntil([&] { return s.AtMainScreen(); }), 0);

    s.ui->MissionsMenu->SelectedMissionCode = "T-01";
    s.ui->GoToGroup(s.ui->SelectMissionBttns.get());
    s.ui->OnStart();
    // The fade-out time falling to 0 marks the end of the start; the game view is checked only
    // after that.
    ASSERT_GT(s.FramesUntil([&] { return s.ui->FadeOutTime() == 0; }), 0);
    ASSERT_TRUE(s.GameShown());
    EXPECT_EQ(s.manager->CrtMission.get(), s.Find("T-01"));
    // Starting a mission stores its code, which is what the missions menu opens on the next time.
    EXPECT_EQ(Settings::GetString(MenuBaseMissions::LastPlayedMissionKey), "T-01");

    s.Press(KeyCode::Escape);
    s.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(s.ui->CrtGroup(), s.ui->PauseMissionBttns.get());
    // The message is sent by name to the UI object, the way a button delivers it, so the test also
    // covers the handler being found under that name.
    s.world.Find("UI")->SendMessage("OnResume");  // the pause group's resume button
    s.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(s.GameShown());

    // Backspace restarts the current mission, so the log must now get a second full set of stages
    // for T-01.
    s.Press(KeyCode::Backspace);
    ASSERT_GT(s.FramesUntilFadeInEnds(), 0);
    EXPECT_TRUE(s.GameShown());
    s.world.Find("UI")->SendMessage("OnPause");
    s.world.Find("UI")->SendMessage("OnGoToMainDirect");
    ASSERT_GT(
        s.FramesUntil([&] { return s.AtMainScreen() && s.manager->CrtMission.get() == s.Find("MENU"); }), 0);
    EXPECT_FALSE(s.GameShown());

    const char* starts[] = {"Mission 'MENU' start", "Mission 'T-01' start", "Mission 'T-01' start",
                            "Mission 'MENU' start"};
    int at = 0;
    for (const char* code : starts) {
        for (int stage = 0; stage < 5; ++stage) {
            int i = IndexOf(log, std::string(code) + ": stage " + std::to_string(stage), at);
            ASSERT_GE(i, at) << code << " stage " << stage;
            // The search goes on after the line just found, so no line counts twice. The two
            // starts of T-01 therefore need ten lines of their own, and the restart cannot pass on
            // the lines of the first start.
            at = i + 1;
        }
    }
    // The capture covers the start-up as well, so an error logged while the scene was being built
    // also fails the test.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
