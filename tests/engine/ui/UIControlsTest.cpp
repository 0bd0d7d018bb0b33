/*
 * Checks what tick boxes, sliders and buttons report to a receiver, and how their own state and
 * visuals follow. Controls are built inactive, wired to the shared Receiver by object and function
 * name, then activated, so their first start already finds its settings. Changes come either from
 * simulated taps and drags or from direct calls, and the Receiver's lists show the messages in
 * order. The slider tests extend the tick-box fixture to reuse its receiver.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/UIButton.h"

namespace uitest {
namespace {

// Receives tick-box and slider notifications in both forms.
class Receiver : public Behaviour {
public:
    std::vector<int> states;
    std::vector<bool> flags;
    std::vector<float> values;
    std::vector<UICheckbox*> senders;
    // These strings are what a control's functionName has to match: OnState takes the signed form,
    // OnFlag the bool form and OnValue slider values.
    static void Messages(MessageTable<Receiver>& m) {
        m.On("OnState", &Receiver::OnState);
        m.On("OnFlag", &Receiver::OnFlag);
        m.On("OnValue", &Receiver::OnValue);
    }
    void OnState(int s) {
        states.push_back(s);
        // UICheckbox::current names the sender only while the notification runs and is null
        // afterwards, so it has to be saved here.
        senders.push_back(UICheckbox::current);
    }
    void OnFlag(bool b) { flags.push_back(b); }
    void OnValue(float v) { values.push_back(v); }
};
ENGINE_COMPONENT(Receiver);

class UIControlsTest : public UIFixture {
protected:
    UIControlsTest() { receiver = world.Create("Receiver")->AddComponent<Receiver>(); }

    // Builds a tick box that reports signed states to the shared receiver. The object is inactive
    // while its fields are filled in, so activation sees the final group and start state. With the
    // default group 0 a tap can untick the box again.
    UICheckbox* AddBox(const std::string& name, Vector2 pos, int group = 0, bool startsChecked = false) {
        GameObject* go = AddWidget(name, pos, {60, 60}, 1);
        go->SetActive(false);
        auto* box = go->AddComponent<UICheckbox>();
        box->group = group;
        box->startsChecked = startsChecked;
        box->signedNotification = true;
        box->eventReceiver = receiver->gameObject();
        box->functionName = "OnState";
        go->SetActive(true);
        return box;
    }

    Receiver* receiver = nullptr;
};

// The sign gives the new state and the size gives the origin: 2 for the player or a flagged set, 1
// for plain code. Unticking by code is thus -1 and by tap -2. A set to the state the box already
// has sends nothing, flagged or not.
TEST_F(UIControlsTest, SignedTickBoxStatesForEveryKindOfChange) {
    struct Case {
        const char* what;
        bool start;
        int action;  // 0 tap, 1 code set true, 2 code set false, 3 flagged set true, 4 flagged set false
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"player ticks", false, 0, {2}},      {"player unticks", true, 0, {-2}},
        {"code ticks", false, 1, {1}},        {"code unticks", true, 2, {-1}},
        {"flagged tick", false, 3, {2}},      {"flagged untick", true, 4, {-2}},
        {"code set, no change", true, 1, {}}, {"flagged set, no change", false, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver->states.clear();
        UICheckbox* box = AddBox(c.what, {0, 0}, 0, c.start);
        Frame();  // first start: startsChecked taken silently
        EXPECT_EQ(box->isChecked(), c.start);
        EXPECT_TRUE(receiver->states.empty());
        switch (c.action) {
            case 0:
                Tap(1, {0, 0});
                break;
            case 1:
                box->SetChecked(true);
                break;
            case 2:
                box->SetChecked(false);
                break;
            case 3:
                box->SetChecked(true, true);
                break;
            case 4:
                box->SetChecked(false, true);
                break;
        }
        EXPECT_EQ(receiver->states, c.expected);
        // back() on an empty vector is undefined, and the cases without a change record no sender.
        if (!c.expected.empty()) {
            EXPECT_EQ(receiver->senders.back(), box);
        }
        EXPECT_EQ(UICheckbox::current, nullptr);
        // The next case puts its box on the same spot, so this one must stop taking taps. The 0.3
        // s wait outlasts the double-click window.
        box->gameObject()->SetActive(false);
        Frame(0.3);
    }
}

TEST_F(UIControlsTest, BoolFormAndCheckSprite) {
    UICheckbox* box = AddBox("Box", {0, 0});
    box->signedNotification = false;
    box->functionName = "OnFlag";
    // Mark lies above the box in depth, so it is made without a hit area; with one it would take
    // the tap meant for the box.
    GameObject* mark = AddWidget("Mark", {0, 0}, {10, 10}, 2, false, box->transform());
    box->checkSprite = mark->GetComponent<UIWidget>();
    Frame();
    Tap(1, {0, 0});
    box->SetChecked(false);
    // The bool form carries just the new state, so the tap and the code set can't be told apart as
    // they can in the signed form.
    EXPECT_EQ(receiver->flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(mark->GetComponent<UIWidget>()->alpha(), 0.0f);
}

// Ticking one member first unticks the ticked one as a change by code, then reports itself.
// Tapping B therefore gives -1 from A and then 2 from B. Other is in group 6 and keeps its tick.
TEST_F(UIControlsTest, RadioGroupsUntickOthersByCodeFirstAndKeepOneTicked) {
    UICheckbox* a = AddBox("A", {-200, 0}, 5, true);
    UICheckbox* b = AddBox("B", {0, 0}, 5);
    UICheckbox* c = AddBox("C", {200, 0}, 5);
    UICheckbox* other = AddBox("Other", {0, 200}, 6, true);
    c->gameObject()->SetActive(false);  // hidden members still belong to the group
    Frame();
    Tap(1, {0, 0});
    EXPECT_EQ(receiver->states, (std::vector<int>{-1, 2}));
    EXPECT_EQ(receiver->senders, (std::vector<UICheckbox*>{a, b}));
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(other->isChecked());

    // Tapping the ticked one does nothing.
    receiver->states.clear();
    Frame(0.3);
    Tap(1, {0, 0});
    EXPECT_TRUE(receiver->states.empty());
    EXPECT_TRUE(b->isChecked());

    // C is still inactive, yet setting it unticks B and both messages are sent: -1 from B, then 1
    // from C.
    c->SetChecked(true);
    EXPECT_EQ(receiver->states, (std::vector<int>{-1, 1}));
    EXPECT_FALSE(b->isChecked());

    // With optionCanBeNone, the tap unticks.
    receiver->states.clear();
    b->optionCanBeNone = true;
    // B takes the tick back from C, which gives -1 and 1. The tap then sends -2 and leaves the
    // group with nothing ticked.
    b->SetChecked(true);
    Frame(0.3);
    Tap(1, {0, 0});
    EXPECT_EQ(receiver->states, (std::vector<int>{-1, 1, -2}));
    EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(b->isChecked());
}

// Before its first start a box is unticked whatever startsChecked says. Setting Plain to false is
// therefore no change and sends nothing, and the first frame then ticks it silently. ForceInit
// applies the start state at once, so Forced really changes, sends -1 and is not initialised again
// by the frame.
TEST_F(UIControlsTest, StartsCheckedOverwritesEarlierSetsUnlessForcedFirst) {
    UICheckbox* plain = AddBox("Plain", {0, 0}, 0, true);
    UICheckbox* forced = AddBox("Forced", {200, 0}, 0, true);
    forced->ForceInit();
    plain->SetChecked(false);
    forced->SetChecked(false);
    EXPECT_EQ(receiver->states, (std::vector<int>{-1}));  // the forced box was ticked, so it changed
    Frame();
    EXPECT_TRUE(plain->isChecked());
    EXPECT_FALSE(forced->isChecked());
    EXPECT_EQ(receiver->states, (std::vector<int>{-1}));
}

class UISliderTest : public UIControlsTest {
protected:
    // Builds a slider whose origin is the left end of its track, at x = -100 under the root. A
    // touch at root x thus stands for (x + 100) / 200, so x = 50 means 0.75. The object stays
    // inactive until the fill, thumb and receiver are connected, since the first start already
    // sends a value.
    UISlider* AddSlider(int steps) {
        GameObject* go = world.Create("Slider", rootObject->transform());
        go->SetActive(false);
        go->transform()->SetLocalPosition({-100, 0, 0});
        // The hit area covers the 200 x 20 track from the slider's origin.
        auto* box = go->AddComponent<BoxCollider>();
        box->SetCenter({100, 0, 0});
        box->SetSize({200, 20, 0});
        auto* s = go->AddComponent<UISlider>();
        s->fullSize = {200, 20};
        s->numberOfSteps = steps;
        s->rawValue = 0.5f;
        s->eventReceiver = receiver->gameObject();
        s->functionName = "OnValue";
        GameObject* fg = AddWidget("Fill", {0, 0}, {200, 20}, 1, false, go->transform());
        // With the pivot at the left, the fill grows rightwards from the slider's origin as its
        // width scale follows the value: 0.5 of 200 is 100.
        fg->GetComponent<UIWidget>()->pivot = UIPivot::Left;
        s->foreground = fg->transform();
        GameObject* thumb = AddWidget("Thumb", {0, 0}, {20, 20}, 2, true, go->transform());
        thumb->AddComponent<UISliderThumb>();
        s->thumb = thumb->transform();
        go->SetActive(true);
        return s;
    }
};

TEST_F(UISliderTest, NotifiesOnFirstStartOnEveryCodeSetAndOnPlayerChanges) {
    UISlider* s = AddSlider(0);
    EXPECT_TRUE(receiver->values.empty());
    Frame();
    EXPECT_EQ(receiver->values, (std::vector<float>{0.5f}));
    EXPECT_NEAR(s->foreground->localScale().x, 100, 1e-3);

    // Code sets notify once each, changed or not, even while inactive.
    s->SetValue(0.5f);
    s->gameObject()->SetActive(false);
    s->SetValue(0.25f);
    s->gameObject()->SetActive(true);
    // The values are the first start, the unchanged set and the set while inactive. Activating the
    // slider again adds no fourth.
    EXPECT_EQ(receiver->values, (std::vector<float>{0.5f, 0.5f, 0.25f}));

    // The player presses at 3/4 of the track, drags the thumb to the end, then holds still.
    receiver->values.clear();
    Down(1, {50, 0});
    Frame();
    EXPECT_NEAR(s->value(), 0.75f, 1e-4);
    // This is 250 units along a 200-unit track, a raw 1.25, which is clamped to 1. The repeated
    // touch leaves the value at 1, so only two player notifications arrive.
    Down(1, {150, 0});
    Frame();
    Down(1, {150, 0});
    Frame();
    Up(1);
    Frame();
    ASSERT_EQ(receiver->values.size(), 2u);
    EXPECT_NEAR(receiver->values[0], 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(receiver->values[1], 1.0f);
    EXPECT_NEAR(s->thumb->localPosition().x, 200, 1e-3);

    // A receiver set at run time; none sends nothing.
    s->SetReceiver(nullptr, "");
    s->SetValue(0);
    EXPECT_EQ(receiver->values.size(), 2u);
}

// Five steps put the stops at 0, 0.25, 0.5, 0.75 and 1, so 0.3 snaps to 0.25. The touches at -45
// and -40 stand for 0.275 and 0.3 of the track and both snap to that same stop.
TEST_F(UISliderTest, StepsSnapTheValue) {
    UISlider* s = AddSlider(5);
    Frame();
    s->SetValue(0.3f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    receiver->values.clear();
    // A drag within one step does not change the value: no notification.
    Down(1, {-45, 0});
    Frame();
    Down(1, {-40, 0});
    Frame();
    Up(1);
    Frame();
    EXPECT_EQ(receiver->values, (std::vector<float>{}));
}

TEST_F(UIControlsTest, DisabledButtonTurnsItsHitAreaOffAndTintsOverRealTime) {
    GameObject* go = AddWidget("Button", {0, 0}, {100, 100}, 1);
    auto* button = go->AddComponent<UIButton>();
    auto* widget = go->GetComponent<UIWidget>();
    button->eventReceiver = receiver->gameObject();
    Frame();
    EXPECT_TRUE(button->isEnabled());
    button->SetEnabledState(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(go->GetComponent<BoxCollider>()->enabled());
    // The tint is still on its way after 0.1 s and has reached 0.5 after 0.21 s. The hit area went
    // off at once, with no frame in between.
    Frame(0.1);
    EXPECT_GT(widget->color.r, 0.5f);
    Frame(0.1);
    Frame(0.01);
    EXPECT_NEAR(widget->color.r, 0.5f, 1e-4);
    button->SetEnabledState(true);
    Frame(0.3);
    EXPECT_NEAR(widget->color.r, 1.0f, 1e-4);
}

}  // namespace
}  // namespace uitest
