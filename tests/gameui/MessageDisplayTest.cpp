// The in-game message box: how long a message stays, how it fades, persistent messages and game time.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameui/MessageDisplay.h"

namespace gameuitest {
namespace {

using namespace engine;

// Builds one message box with its widgets in a world of its own and drives it frame by frame,
// reading back its visibility, alphas, texts and timer. A test calls the box directly to show,
// hide or clear a message, lets RunFor advance the game clock, then checks the widgets. GoogleTest
// makes a new fixture for each test, so no message carries over from one to the next.
class MessageDisplayTest : public ::testing::Test {
protected:
    // A value other than 1 tells a back scaled from its own alpha apart from one simply set to the
    // fade: at a fade of 0.5 it must read 0.4, not 0.5.
    static constexpr float kBackAlpha = 0.8f;
    static constexpr double kFrame = 0.1;

    // The object stays inactive until its references are filled. Container must be set before the
    // first Widget call, which parents the new widget to it, and OneTimeInit comes last, once Back
    // has its own alpha.
    MessageDisplayTest() {
        GameObject* go = world.Create("Messages");
        go->SetActive(false);
        box = go->AddComponent<MessageDisplay>();
        box->Container = world.Create("Box", go->transform());
        box->Title = Widget<UILabel>("Title");
        box->Msg = Widget<UILabel>("Msg");
        box->Back = Widget<UISprite>("Back");
        box->Back->SetAlpha(kBackAlpha);
        box->Frame = Widget<UISprite>("Frame");
        box->Shadow = Widget<UISprite>("Shadow");
        box->Container->SetActive(false);
        go->SetActive(true);
        box->OneTimeInit();
    }
    template <class T>
    T* Widget(const char* name) {
        return world.Create(name, box->Container->transform())->AddComponent<T>();
    }
    // Frames of 0.1 s until `seconds` have passed on the game clock.
    void RunFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame count: 0.3 / 0.1 lands just under 3 in floating
        // point and would otherwise be cut to 2 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Frame(kFrame);
    }
    bool Shown() const { return box->Container->activeSelf(); }

    World world;
    MessageDisplay* box = nullptr;
};

TEST_F(MessageDisplayTest, ATimeOfZeroShowsThreeSecondsOpaqueForTwoThenFading) {
    box->ShowMessage("CHECKPOINT", "3 left", 0);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(box->MessageTimer(), 3);
    struct Sample {
        double at;  // s after the show
        float alpha;
    } samples[] = {{0.5, 1}, {1.9, 1}, {2.5, 0.5f}, {2.8, 0.2f}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Sample times count from the show, so only the difference is run. Within the last second
        // alpha equals the time left: at 2.5 s, 3 - 2.5 = 0.5.
        RunFor(s.at - now);
        now = s.at;
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(box->Title->alpha(), s.alpha, 1e-4);
        EXPECT_NEAR(box->Msg->alpha(), s.alpha, 1e-4);
        EXPECT_NEAR(box->Frame->alpha(), s.alpha, 1e-4);
        EXPECT_NEAR(box->Shadow->alpha(), s.alpha, 1e-4);
        EXPECT_NEAR(box->Back->alpha(), s.alpha * kBackAlpha, 1e-4) << "the back fades from its own alpha";
    }
    // Reaches 3.1 s, just past the 3 s end.
    RunFor(0.3);
    EXPECT_FALSE(Shown());
}

TEST_F(MessageDisplayTest, APausedGameKeepsItsMessage) {
    box->ShowMessage("", "Stall!", 1.5f);
    world.Frame(kFrame);
    Time::SetTimeScale(0);
    // A hundred frames run without game time, so the timer stays at 1.5 - 0.1 = 1.4.
    RunFor(10);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(box->MessageTimer(), 1.4f, 1e-4);
    Time::SetTimeScale(1);
    RunFor(2);
    EXPECT_FALSE(Shown());
}

TEST_F(MessageDisplayTest, APersistentMessageIgnoresOthersUntilItIsHiddenWithAFade) {
    box->ShowMessage("MISSION PASSED", "Well flown", std::numeric_limits<float>::max());
    box->ShowMessage("CHECKPOINT", "missed", 0);
    EXPECT_EQ(box->Title->text, "MISSION PASSED");
    RunFor(60);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(box->Title->alpha(), 1);
    // This fade takes one second: alpha is 0.5 after 0.5 s, and the box is gone by 1.1 s.
    box->HideMessage(true);
    RunFor(0.5);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(box->Title->alpha(), 0.5f, 1e-4);
    RunFor(0.6);
    EXPECT_FALSE(Shown());
    box->ShowMessage("CHECKPOINT", "", 0);
    EXPECT_TRUE(Shown()) << "once it is gone, messages show again";
    EXPECT_EQ(box->Msg->text, "");
}

TEST_F(MessageDisplayTest, TitlesTextsHidingAndClearing) {
    struct Case {
        const char* name;
        const char* title;
        const char* msg;
        bool shown;
        const char* titleAfter;
        const char* msgAfter;
    } cases[] = {
        {"both", "T", "M", true, "T", "M"},
        {"a title alone empties the text", "T", "", true, "T", ""},
        {"a text alone empties the title", "", "M", true, "", "M"},
        {"neither is ignored", "", "", false, "old", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the message of the previous case; without it the last row, which shows nothing,
        // would still find the box visible.
        box->Clear();
        box->Title->SetText("old");
        box->Msg->SetText("old");
        box->ShowMessage(c.title, c.msg, 2);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(box->Title->text, c.titleAfter);
        EXPECT_EQ(box->Msg->text, c.msgAfter);
    }
    // Clearing hides at once and keeps the texts; hiding without a fade empties them.
    box->ShowMessage("T", "M", 0);
    box->Clear();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(box->Title->text, "T");
    box->ShowMessage("T", "M", 0);
    box->HideMessage(false);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(box->Title->text, "");
    EXPECT_EQ(box->Msg->text, "");
    EXPECT_FLOAT_EQ(box->MessageTimer(), 0);
}

}  // namespace
}  // namespace gameuitest
