// The back and restart keys, and the shared blink.
#include <gtest/gtest.h>

#include "foundation/Useful.h"
#include "gameui/UIButtonMessage.h"
#include "tests/shell/ShellFixture.h"

using namespace engine;
using namespace shelltest;

namespace {

// Whatever the back button is pointed at records its presses here.
class BackRecorder : public Behaviour {
public:
    // Maps the message name to the method. A button reaches OnBack only when its target is this
    // component's object and its functionName is exactly "OnBack", as the pause test below sets
    // them.
    static void Messages(MessageTable<BackRecorder>& m) { m.On("OnBack", &BackRecorder::OnBack); }
    void OnBack() { ++presses; }
    int presses = 0;
};
ENGINE_COMPONENT(BackRecorder);

// In the regular mission T-01, its fade-in over.
void InMission(ShellScene& s) {
    // The start-up fade-in has to be over before OnStart. The second wait covers the mission's own
    // fade-in, since keys pressed earlier would be ignored.
    s.FramesUntilFadeInEnds();
    s.ui->OnStart();
    s.FramesUntilFadeInEnds();
}

TEST(KeysTest, KeysAreIgnoredWhileTheCoverIsHeldOrFading) {
    StoreFolder store;
    LogCapture log;
    ShellScene s(store);
    s.Frames(1);
    // Proves that the first Escape falls in the held phase, where the time is the FadeHeld mark
    // and not a countdown.
    ASSERT_FLOAT_EQ(s.ui->FadeOutTime(), UIManager::FadeHeld);
    s.Press(KeyCode::Escape);
    s.FramesUntilFadeInEnds();
    s.ui->OnStart();
    // A positive time means that the fade-in is running, so the next two presses fall in the other
    // phase that ignores keys.
    s.FramesUntil([&] { return s.ui->FadeOutTime() > 0; });
    s.Press(KeyCode::Backspace);
    s.Press(KeyCode::Escape);
    // Each start of the mission logs its stage 0 once, so a restart by Backspace would leave two
    // lines.
    EXPECT_EQ(LinesWith(log, "Mission 'T-01' start: stage 0").size(), 1u) << "no restart";
    EXPECT_TRUE(s.GameShown()) << "no pause";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(KeysTest, BackspaceRestartsTheMissionInGameOnly) {
    StoreFolder store;
    LogCapture log;
    ShellScene s(store);
    s.FramesUntilFadeInEnds();
    s.Press(KeyCode::Backspace);  // the menus show: nothing to restart
    EXPECT_TRUE(LinesWith(log, "Mission 'T-01' start").empty());
    InMission(s);
    s.Press(KeyCode::Backspace);
    // One line from the start in InMission and one from the restart.
    EXPECT_EQ(LinesWith(log, "Mission 'T-01' start: stage 0").size(), 2u);
    EXPECT_FLOAT_EQ(s.ui->FadeOutTime(), UIManager::FadeHeld);
}

TEST(KeysTest, EscapeClosesOnlyAnOpenMessageBox) {
    StoreFolder store;
    ShellScene s(store);
    InMission(s);
    s.ui->OnQuit();
    ASSERT_TRUE(s.ui->MessageQuit->activeSelf());
    s.Press(KeyCode::Escape);
    EXPECT_FALSE(s.ui->MessageQuit->activeSelf());
    EXPECT_EQ(s.ui->CrtMessage(), nullptr);
    EXPECT_TRUE(s.GameShown());
    // With no box open the same key pauses the game, so a running clock and a visible game panel
    // show that the press was used up by the box.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(KeysTest, EscapePausesInGameAndPressesTheBackButtonInTheMenus) {
    StoreFolder store;
    ShellScene s(store);
    InMission(s);
    s.Press(KeyCode::Escape);
    EXPECT_FALSE(s.GameShown());
    EXPECT_EQ(s.ui->CrtGroup(), s.ui->PauseMissionBttns.get());
    // The clock is read one frame after the key, so the pause need not stop time in the very frame
    // of the press.
    s.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    // Points the back button at the recorder, so that the second Escape is counted and the usual
    // handler doesn't run and change the group.
    auto* recorder = s.world.Create("Recorder")->AddComponent<BackRecorder>();
    s.ui->BackButton->target = recorder->gameObject();
    s.ui->BackButton->functionName = "OnBack";
    s.Press(KeyCode::Escape);
    EXPECT_EQ(recorder->presses, 1);
    EXPECT_EQ(s.ui->CrtGroup(), s.ui->PauseMissionBttns.get()) << "the back button's own handler decides";
}

TEST(KeysTest, EveryBlinkingLampIsOnForAQuarterSecondThenOffForOne) {
    StoreFolder store;
    ShellScene s(store);
    // A state of 0.25 s spans 8 or 9 of these frames, which measures as 0.24 or 0.27 s, within the
    // tolerance of one frame.
    s.frameDt = 0.03;
    s.Frames(2);
    // The length of each run of equal states, in seconds of real time.
    std::vector<double> runs;
    bool last = Useful::FlickerOn;
    int run = 0;
    for (int i = 0; i < 120; ++i) {
        s.Frames(1);
        if (Useful::FlickerOn == last) {
            ++run;
            continue;
        }
        runs.push_back(run * s.frameDt);
        // The frame that shows the change is already the first of the new run.
        run = 1;
        last = Useful::FlickerOn;
    }
    ASSERT_GE(runs.size(), 6u);
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_NEAR(runs[i], 0.25, s.frameDt) << i;  // the first is cut
    Time::SetTimeScale(0);  // and while the game stands
    bool before = Useful::FlickerOn;
    // Nine frames are 0.27 s, longer than one state and shorter than two, so the lamp has changed
    // exactly once.
    s.Frames(9);
    EXPECT_NE(Useful::FlickerOn, before);
}

}  // namespace
