// A lesson's instruction boxes: how their condition lists join and latch, the skipped box, the slow motion
// while a box waits for its button, Enter on a desktop, and what the boxes do to the panel's blocks and
// to the controls when the tutorial goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "displays/WarningsDisplay.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Animation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITweener.h"
#include "flight/AircraftPhysics.h"
#include "flight/AircraftUserInput.h"
#include "foundation/RealDTUpdate.h"
#include "gameui/UIButtonMessage.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/modules/ModTraining.h"
#include "missions/modules/Tutorial.h"
#include "tests/flight/WarningsPanel.h"
#include "tests/support/PlayerSeat.h"
#include "tests/support/UsefulSettingsGuard.h"

using namespace engine;
using T = Tutorial;
using CT = Tutorial::ConditionType;
using Cmp = Tutorial::ComparisonType;
using Op = Tutorial::OperatorType;
using Block = PanelGame::UIBlock;

// A lesson's module that only records what its tutorial tells it.
class ProbeTraining : public ModTraining {
public:
    static void Messages(MessageTable<ProbeTraining>& m) { m.On("OnBoxDone", &ProbeTraining::OnBoxDone); }
    void ExecuteButtonEvent(int idx) override { buttonEvents.push_back(idx); }
    void ExecuteAnimationEvent(int idx) override { animEvents.push_back(idx); }
    void OnBoxDone() { ++boxesDone; }
    std::vector<int> buttonEvents, animEvents;
    int boxesDone = 0;
};
// Beside the probe: counts only the box messages that carry their box.
class ProbeBoxArgument : public Behaviour {
public:
    // Shares its object with ProbeTraining and listens to the same message, but its handler takes
    // the box. A message sent without one reaches the other probe alone, so comparing the two
    // counts tells both ways of sending apart.
    static void Messages(MessageTable<ProbeBoxArgument>& m) {
        m.On("OnBoxDone", &ProbeBoxArgument::OnBoxDone);
    }
    void OnBoxDone(T::TutorialBox* box) { boxes.push_back(box); }
    std::vector<T::TutorialBox*> boxes;
};
ENGINE_COMPONENT(ProbeTraining);
ENGINE_COMPONENT(ProbeBoxArgument);

namespace {

constexpr float kDt = 0.02f;

// The last argument joins this condition to the one after it. The forms ending in ToAlways also
// make the condition stay true once it has held.
T::Condition C(CT type, Cmp comp, int value, Op next = Op::And) {
    return {type, comp, value, next};
}

class TutorialTest : public ::testing::Test {
protected:
    TutorialTest() {
        world.MakeCurrent();
        world.Create("Time")->AddComponent<RealDTUpdate>();
        for (int i = 0; i < PanelGame::UIBlockCount; ++i)
            panel.panel->UIBlocks.emplace_back(world.Create("Block" + std::to_string(i)));
        manager = world.Create("Missions")->AddComponent<MissionsManager>();
        mission = world.Create("T-09", manager->transform())->AddComponent<Mission>();
        mission->MissionCode = "T-09";
        mission->OneTimeInit(manager, nullptr);
        GameObject* plane = world.Create("Plane");
        plane->SetActive(false);  // only the values the conditions read
        aircraft = plane->AddComponent<AircraftPhysics>();
        input = plane->AddComponent<AircraftUserInput>();
        input->ExplicitInit();
        // Both probes sit on the module's object, which Init gives to the boxes as the receiver of
        // their message.
        GameObject* modObj = world.Create("Module");
        probe = modObj->AddComponent<ProbeTraining>();
        withArgument = modObj->AddComponent<ProbeBoxArgument>();
        tutorial = world.Create("Tutorial")->AddComponent<Tutorial>();
        tutorial->SequenceBoxes.reserve(16);  // the references AddBox returns stay valid
    }
    // The time scale is global and would carry over to the next test: one here ends with the game
    // paused. It is put back while the world still exists, as the members go after this body.
    ~TutorialTest() override { Time::SetTimeScale(1); }

    // A box with its own message box, label and one button sending `buttonFunc` to the tutorial.
    T::TutorialBox& AddBox(T::InteractionType interaction, std::vector<T::Condition> enter,
                           std::vector<T::Condition> exit, const char* buttonFunc = "OnButtonPress") {
        // Numbered by position, so the first box is Box0, the name its animation must carry.
        // Because the label is created first and the button second, tests find the button as child
        // 1.
        const std::string n = "Box" + std::to_string(tutorial->SequenceBoxes.size());
        GameObject* box = world.Create(n, tutorial->transform());
        world.Create(T::NameInfoTextLabel, box->transform())
            ->AddComponent<UILabel>()
            ->SetText("Cruise at 360 km/h");
        world.Create("Button", box->transform())->AddComponent<UIButtonMessage>()->functionName = buttonFunc;
        T::TutorialBox b;
        b.MessageBox = box;
        b.Interaction = interaction;
        // The receiving object is left unset: Init fills it in.
        b.EventReceiver.CallbackFunction = "OnBoxDone";
        b.EnterConditions = std::move(enter);
        b.ExitConditions = std::move(exit);
        tutorial->SequenceBoxes.push_back(std::move(b));
        return tutorial->SequenceBoxes.back();
    }
    // Called after the boxes are added, since Init goes through them: it hides those authored as
    // shown and sets their receivers.
    void Start() { tutorial->Init(probe, panel.panel, input); }
    void Frame() { world.Frame(kDt); }
    // Presses the button of the current box as the player would: through its message.
    void Press(int boxIdx) {
        GameObject* box = tutorial->SequenceBoxes[static_cast<size_t>(boxIdx)].MessageBox.get();
        box->GetComponentInChildren<UIButtonMessage>()->Click();
    }
    bool Shown(Block b) const { return panel.panel->UIBlocks[static_cast<size_t>(b)]->activeSelf(); }

    World world;
    testsupport::UsefulSettingsGuard guard;
    flighttest::WarningsPanel panel{world};
    MissionsManager* manager = nullptr;
    Mission* mission = nullptr;
    AircraftPhysics* aircraft = nullptr;
    AircraftUserInput* input = nullptr;
    ProbeTraining* probe = nullptr;
    ProbeBoxArgument* withArgument = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, ConditionListsJoinInOrderWithTheOperatorOfThePreviousCondition) {
    const T::Condition yes = C(CT::TimeWait_ms, Cmp::Always, 0);
    // A wait of 1000000 ms is a thousand seconds, which this test does not come near, so this
    // condition is false for its whole length.
    const T::Condition no = C(CT::TimeWait_ms, Cmp::Bigger, 1000000);
    // Takes the condition by value, so yes and no stay as they are for the next case.
    auto with = [](T::Condition c, Op next) {
        c.ToNext = next;
        return c;
    };
    struct Case {
        const char* name;
        std::vector<T::Condition> list;
        bool expected;
    };
    const Case cases[] = {
        {"an empty list", {}, true},
        {"true And false", {with(yes, Op::And), no}, false},
        {"true AndToAlways false", {with(yes, Op::AndToAlways), no}, false},
        {"false Or true", {with(no, Op::Or), yes}, true},
        {"false OrToAlways true", {with(no, Op::OrToAlways), yes}, true},
        {"false Or false", {with(no, Op::Or), no}, false},
        {"true And true", {with(yes, Op::And), yes}, true},
        // No precedence: (false Or true) And false.
        {"false Or true And false", {with(no, Op::Or), with(yes, Op::And), no}, false},
        {"a lone false", {no}, false},
    };
    AddBox(T::InteractionType::NoSlowdown, {}, {});
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box for each case, since evaluating can rewrite a condition: the ToAlways forms
        // turn it into Always once it holds.
        T::TutorialBox box;
        box.EnterConditions = c.list;
        // The second argument picks the list: true for the enter conditions, false for the exit
        // ones.
        EXPECT_EQ(tutorial->EvaluateConditions(box, true), c.expected);
    }
}

// The value is cut before it is compared: 100.9 becomes 100, so it passes SmallerEqual 100 but not
// Bigger 100, while 99.99 becomes 99 and fails BiggerEqual 100. A comparison outside the list,
// such as 7, is false.
TEST_F(TutorialTest, ComparisonsCutTheFlightValueTowardZeroAndToAlwaysLatchesACondition) {
    struct Case {
        Cmp comp;
        int value;
        float speedKmh;
        bool expected;
    };
    const Case cases[] = {
        {Cmp::Smaller, 100, 99.9f, true},       {Cmp::Smaller, 100, 100.0f, false},
        {Cmp::SmallerEqual, 100, 100.9f, true}, {Cmp::Equal, 100, 100.7f, true},
        {Cmp::Equal, 100, 101.0f, false},       {Cmp::BiggerEqual, 100, 99.99f, false},
        {Cmp::Bigger, 100, 100.9f, false},      {Cmp::Bigger, 100, 101.0f, true},
        {Cmp::Always, 100, 0.0f, true},         {static_cast<Cmp>(7), 100, 100.0f, false},
    };
    AddBox(T::InteractionType::NoSlowdown, {}, {});
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.comp)) + " at " + std::to_string(c.speedKmh));
        aircraft->SetForwardSpeed(c.speedKmh / 3.6f);
        T::TutorialBox box;
        box.EnterConditions = {C(CT::SpeedFwd_kmh, c.comp, c.value)};
        EXPECT_EQ(tutorial->EvaluateConditions(box, true), c.expected);
    }
    // Once above 2000 m it stays true, whatever the height does later; a plain And follows the height.
    T::TutorialBox latched, plain;
    // The latch is kept in the box itself: evaluating at 2100 m changes this condition's Comp to
    // Always, so the later 1500 m no longer counts. The earlier false result leaves it unlatched.
    latched.EnterConditions = {C(CT::Altitude_m, Cmp::Bigger, 2000, Op::AndToAlways)};
    plain.EnterConditions = {C(CT::Altitude_m, Cmp::Bigger, 2000)};
    aircraft->Altitude = 1500;
    EXPECT_FALSE(tutorial->EvaluateConditions(latched, true));
    aircraft->Altitude = 2100;
    EXPECT_TRUE(tutorial->EvaluateConditions(latched, true));
    EXPECT_TRUE(tutorial->EvaluateConditions(plain, true));
    aircraft->Altitude = 1500;
    EXPECT_TRUE(tutorial->EvaluateConditions(latched, true));
    EXPECT_EQ(latched.EnterConditions[0].Comp, Cmp::Always);
    EXPECT_FALSE(tutorial->EvaluateConditions(plain, true));
    // A body that is no aircraft has no height, throttle or gear: those conditions are false.
    GameObject* other = world.Create("Seat");
    other->SetActive(false);
    auto* seat = other->AddComponent<testsupport::PlayerSeat>();
    tutorial->Init(probe, panel.panel, seat);
    T::TutorialBox noAircraft;
    // The limit of -1000 would be met by a throttle reading of 0 as well, so false here means that
    // no value was read.
    noAircraft.EnterConditions = {C(CT::Throttle_percent, Cmp::BiggerEqual, -1000)};
    EXPECT_FALSE(tutorial->EvaluateConditions(noAircraft, true));
}

TEST_F(TutorialTest, ACountdownOnTheDistanceFlownHoldsAfter500MetresAndIsThenUsedUp) {
    // Enter at once; leave after 500 m flown at 100 m/s: 250 frames of 2 m.
    T::TutorialBox& box =
        AddBox(T::InteractionType::NoSlowdown, {}, {C(CT::DistTraveled_mm, Cmp::Countdown, 500000)});
    Start();
    // 100 m/s for 0.02 s is 2 m, or 2000 mm, taken off the condition's Value in each frame; 500000
    // mm last 250 frames. The count is kept in the box, which is why it stays at or below 0
    // afterwards and holds again at once.
    aircraft->SetVelo(100);
    int frames = 0;
    for (; frames < 400 && tutorial->CurrentBoxIdx() == 0; ++frames) Frame();
    // The first frame shows the box; each later one flies 2 m (the frame of leaving included).
    EXPECT_NEAR((frames - 1) * 2.0f, 500, 2.5f);
    EXPECT_EQ(tutorial->CurrentBoxIdx(), -1);
    EXPECT_LE(box.ExitConditions[0].Value, 0);
    EXPECT_TRUE(tutorial->EvaluateConditions(box, false)) << "a second use is true at once";
}

// The first box waits to enter for a button nobody presses, yet its exit already holds, and the
// exit is what counts. It still has its effects: blocks listed before _Switch_ are shown, those
// after it hidden, and the message goes out.
TEST_F(TutorialTest, ABoxWhoseExitAlreadyHoldsIsSkippedUnseenWithItsBlocksAndItsMessageWithoutArgument) {
    T::TutorialBox& skipped = AddBox(T::InteractionType::ContinueAndExit, {C(CT::Button, Cmp::Equal, 1)},
                                     {C(CT::TimeWait_ms, Cmp::Always, 0)});
    skipped.ShowHideCtrls = {Block::Yaw, Block::_Switch_, Block::Throttle};
    T::TutorialBox& next = AddBox(T::InteractionType::NoSlowdown, {}, {C(CT::Button, Cmp::Equal, 1)});
    Start();
    // Hidden beforehand, so that finding it shown proves the skipped box switched it on.
    panel.panel->UIBlocks[static_cast<size_t>(Block::Yaw)]->SetActive(false);
    Frame();
    EXPECT_FALSE(skipped.MessageBox->activeSelf()) << "never shown";
    EXPECT_TRUE(Shown(Block::Yaw));
    EXPECT_FALSE(Shown(Block::Throttle));
    EXPECT_EQ(probe->boxesDone, 1);
    EXPECT_TRUE(withArgument->boxes.empty()) << "sent without its box";
    EXPECT_EQ(tutorial->CurrentBoxIdx(), 1);
    // The skip uses up a frame: the next box is current after it but shows in this one.
    Frame();
    ASSERT_TRUE(next.MessageBox->activeSelf());
    EXPECT_EQ(next.GetMessageLabel()->text, "Cruise at 360 km/h");
    Press(1);
    Frame();
    EXPECT_EQ(probe->boxesDone, 2);
    ASSERT_EQ(withArgument->boxes.size(), 1u) << "a shown box sends itself";
    // Compares addresses, which works because the vector has not grown past its reserve.
    EXPECT_EQ(withArgument->boxes[0], &tutorial->SequenceBoxes[1]);
    EXPECT_FALSE(next.MessageBox->activeSelf());
    EXPECT_EQ(tutorial->CurrentBoxIdx(), -1) << "the sequence runs once";
}

TEST_F(TutorialTest, AWaitingBoxSlowsTheGameAfterAFifthOfASecondAndItsButtonRestoresNormalSpeedAtOnce) {
    AddBox(T::InteractionType::ContinueAndExit, {}, {C(CT::Button, Cmp::Equal, 1)});
    // The box's animation, named like its message box, is played at real speed.
    auto* anim = tutorial->gameObject()->AddComponent<Animation>();
    AnimationClip clip("Box0");
    // Far longer than the 50 frames run below, so the animation cannot end by itself and the last
    // check on it is down to the box.
    clip.SetLength(100);
    anim->AddClip(&clip, "Box0");
    Start();
    Frame();  // shown
    ASSERT_TRUE(tutorial->CurrentBoxOn());
    std::vector<float> scales;
    // Entry i is the scale i + 1 frames after the box showed. Entry 8 is at 0.18 s, before the
    // slowing starts at 0.2 s, and entry 12 at 0.26 s, after it.
    for (int i = 0; i < 50; ++i) {
        Frame();
        scales.push_back(Time::timeScale());
    }
    // The counter runs from 1 to 1.2 (10 frames of real time), then the scale falls by 2 per second.
    EXPECT_FLOAT_EQ(scales[8], 1);
    EXPECT_LT(scales[12], 1);
    int reachedAt = -1;
    for (int i = 0; i < 50 && reachedAt < 0; ++i)
        if (scales[static_cast<size_t>(i)] <= T::SlowedDownTimeScale + 1e-6f) reachedAt = i;
    ASSERT_GE(reachedAt, 0);
    // 0.2 s of waiting, then 0.4 s in which 2 per second takes 0.8 off the scale. The tolerance is
    // two and a half frames.
    EXPECT_NEAR((reachedAt + 1) * kDt, 0.2f + 0.4f, 2.5f * kDt);
    EXPECT_FLOAT_EQ(scales.back(), T::SlowedDownTimeScale) << "held there";
    AnimationState* state = anim->GetState("Box0");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(anim->IsPlaying("Box0"));
    // Speed times time scale gives 1, so the animation keeps its real pace while the game is
    // slowed.
    EXPECT_NEAR(state->speed, 1 / T::SlowedDownTimeScale, 1e-4f);
    Press(0);
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "on the frame of the press";
    EXPECT_FALSE(anim->IsPlaying("Box0")) << "the box's animation stops with it";
    ASSERT_EQ(probe->buttonEvents.size(), 0u) << "a plain press is no numbered event";
}

// 60 frames are 1.2 s, twice the time a waiting box takes to slow the game fully. In the pause the
// exit wait must stand still too, or the box could leave while nothing moves.
TEST_F(TutorialTest, ANoSlowdownBoxNeverSlowsAndAPausedGameStopsTheTutorial) {
    AddBox(T::InteractionType::NoSlowdown, {}, {C(CT::Button, Cmp::Equal, 1)});
    Start();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    Time::SetTimeScale(0);
    const float waited = tutorial->TimeWaitExit();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(tutorial->TimeWaitExit(), waited);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "a pause is left alone";
}

// The round for mobiles comes first, and there Enter leaves box 0 in place. clear() empties the
// sequence but keeps its capacity, so the reserve still holds and the new box is Box0 again.
TEST_F(TutorialTest, EnterPressesTheButtonOnlyOnADesktopTutorial) {
    for (bool forMobiles : {true, false}) {
        SCOPED_TRACE(forMobiles ? "for mobiles" : "desktop");
        tutorial->SequenceBoxes.clear();
        AddBox(T::InteractionType::ContinueAndExit, {}, {C(CT::Button, Cmp::Equal, 1)});
        tutorial->ForMobiles = forMobiles;
        Start();
        Frame();
        ASSERT_TRUE(tutorial->CurrentBoxOn());
        auto& keys = world.GetSystem<InputSystem>();
        keys.SetKey(KeyCode::Return, true);
        Frame();
        keys.SetKey(KeyCode::Return, false);
        Frame();
        EXPECT_EQ(tutorial->CurrentBoxIdx(), forMobiles ? 0 : -1);
    }
}

// Button number n arrives as event n, since the functions are listed in order, and the finish
// button as its own constant. Each box needs a frame to show, a press, and a frame to leave.
TEST_F(TutorialTest, NumberedButtonsReachTheModuleAndTheFinishButtonSendsItsOwnEvent) {
    const char* funcs[] = {"OnButtonPress01", "OnButtonPress02",    "OnButtonPress03", "OnButtonPress04",
                           "OnButtonPress05", "OnButtonPress06",    "OnButtonPress07", "OnButtonPress08",
                           "OnButtonPress09", "OnButtonPressFinish"};
    for (const char* f : funcs) AddBox(T::InteractionType::NoSlowdown, {}, {C(CT::Button, Cmp::Equal, 1)}, f);
    Start();
    for (int i = 0; i < 10; ++i) {
        Frame();
        ASSERT_EQ(tutorial->CurrentBoxIdx(), i);
        Press(i);
        EXPECT_EQ(tutorial->LastButtonPressed(), tutorial->SequenceBoxes[static_cast<size_t>(i)]
                                                     .MessageBox->transform()
                                                     ->children()[1]
                                                     ->gameObject());
        Frame();
    }
    EXPECT_EQ(probe->buttonEvents,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, T::IdxBttnEventFinishTutorial}));
    tutorial->OnAnimationEvent(2);
    EXPECT_EQ(probe->animEvents, std::vector<int>{2});
}

// Both exit conditions have to hold, joined by And. The press counts from then on, so the box
// slides aside and stays until the altitude passes 3000 m, without a second press.
TEST_F(TutorialTest, ALingeringBoxSlidesAsideOnItsButtonAndLeavesOnItsOtherCondition) {
    T::TutorialBox& box = AddBox(T::InteractionType::ContinueAndLinger, {},
                                 {C(CT::Button, Cmp::Equal, 1), C(CT::Altitude_m, Cmp::Bigger, 3000)});
    auto* tween = box.MessageBox->AddComponent<TweenPosition>();
    tween->to = {300, 0, 0};
    // Switched off at the start, so that being enabled later shows the button set it going.
    tween->SetEnabled(false);
    Start();
    Frame();
    Press(0);
    Frame();
    GameObject* button = box.MessageBox->transform()->children()[1]->gameObject();
    EXPECT_FALSE(button->activeSelf()) << "its button is switched off";
    EXPECT_TRUE(tween->enabled()) << "and the box slides aside";
    EXPECT_TRUE(tutorial->CurrentBoxOn()) << "the button alone does not end it";
    aircraft->Altitude = 3100;
    Frame();
    EXPECT_EQ(tutorial->CurrentBoxIdx(), -1);
}

TEST_F(TutorialTest, InitHandsTheBlocksToTheTutorialAndItsDestructionRestoresThem) {
    T::TutorialBox& box = AddBox(T::InteractionType::ContinueAndExit, {}, {C(CT::Button, Cmp::Equal, 1)});
    // Nothing stands before _Switch_, so this box shows no block and hides both that follow.
    box.ShowHideCtrls = {Block::_Switch_, Block::RollPitch, Block::Throttle};
    T::TutorialBox& forced = AddBox(T::InteractionType::ContinueAndExit, {C(CT::Button, Cmp::Equal, 1)},
                                    {C(CT::Button, Cmp::Equal, 1)});
    box.MessageBox->SetActive(true);  // authored shown: Init hides it
    Start();
    EXPECT_EQ(input->StateUI(), ControlStatusUI::Managed);
    EXPECT_FALSE(box.MessageBox->activeSelf());
    EXPECT_EQ(box.EventReceiver.ReceiverObject.get(), probe->gameObject());
    EXPECT_TRUE(tutorial->IsOn);
    Frame();
    EXPECT_FALSE(Shown(Block::RollPitch));
    EXPECT_FALSE(Shown(Block::Throttle));
    Press(0);
    Frame();
    EXPECT_EQ(tutorial->CurrentBoxIdx(), 1);
    // Its enter condition wants a button that is not pressed; forcing the exit takes the box out
    // before it is ever shown.
    forced.ForceExitConditions();
    Frame();
    EXPECT_EQ(tutorial->CurrentBoxIdx(), -1) << "forced out unseen";
    EXPECT_FALSE(Shown(Block::RollPitch)) << "a box done leaves its blocks as they are";
    // The tutorial object goes, not the box: the blocks stay hidden from box to box, and the end
    // of the tutorial brings them back.
    world.DestroyImmediate(tutorial->gameObject());
    EXPECT_TRUE(Shown(Block::RollPitch));
    EXPECT_TRUE(Shown(Block::Throttle));
}

TEST_F(TutorialTest, TheMessageShowsInThePlayersUnitsAndTheSuccessSoundPlaysWhenAsked) {
    T::TutorialBox& box =
        AddBox(T::InteractionType::NoSlowdown, {}, {C(CT::TimeWait_ms, Cmp::BiggerEqual, 100)});
    box.InteractionParam = T::InteractParamPlaySound;
    // Set before the box shows, so that its label, written in km/h, appears in kn.
    Useful::UnitsMeasureStandard = Useful::UnitsStandard::Aviation;
    Start();
    Frame();
    EXPECT_EQ(box.GetMessageLabel()->text.find("km/h"), std::string::npos) << box.GetMessageLabel()->text;
    EXPECT_NE(box.GetMessageLabel()->text.find("kn"), std::string::npos) << box.GetMessageLabel()->text;
    // Ten frames are 200 ms, past the 100 ms the exit waits for.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(tutorial->CurrentBoxIdx(), -1);
    const std::vector<WarningsDisplay::WarnType> shown = panel.Shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), WarningsDisplay::WarnType::Success), shown.end());
}

}  // namespace
