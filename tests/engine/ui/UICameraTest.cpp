/*
 * Drives scripted touches and mouse input through a UI camera and checks which widget receives
 * which events, and in what order. A test builds widgets with hit areas, attaches an EventLog to
 * the ones it watches, then moves the input and steps the world; the log shows what the camera
 * dispatched. Input set by a helper takes effect when the next frame runs, so a press and its
 * release need a frame each. The last test checks that these hit areas stay invisible to physics
 * raycasts.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace uitest {
namespace {

using Events = std::vector<std::string>;

class UICameraTest : public UIFixture {};

// Both widgets are centred on the origin: Front reaches 50 units out and Back 100. A tap at the
// centre therefore lies in both and goes to depth 5, while (80, 80) lies in Back alone.
TEST_F(UICameraTest, TheFrontMostWidgetByPanelThenWidgetDepthTakesTheTouch) {
    GameObject* back = AddWidget("Back", {0, 0}, {200, 200}, 1);
    GameObject* front = AddWidget("Front", {0, 0}, {100, 100}, 5);
    auto* backLog = back->AddComponent<EventLog>();
    auto* frontLog = front->AddComponent<EventLog>();
    Frame();
    Tap(1, {0, 0});
    EXPECT_TRUE(backLog->events.empty());
    EXPECT_EQ(frontLog->events, (Events{"Press+", "Press-", "Click"}));
    // Outside the front widget the back one is hit.
    Tap(1, {80, 80});
    EXPECT_EQ(backLog->events, (Events{"Press+", "Press-", "Click"}));

    // A panel in front wins over a deeper widget in a panel behind.
    GameObject* panelObject = world.Create("Panel", rootObject->transform());
    // InPanel has widget depth 0 against Front's 5, so it can win the tap only if panel depth is
    // compared before widget depth.
    panelObject->AddComponent<UIPanel>()->depth = 2;
    GameObject* inPanel = AddWidget("InPanel", {0, 0}, {100, 100}, 0, true, panelObject->transform());
    auto* panelLog = inPanel->AddComponent<EventLog>();
    frontLog->events.clear();
    Tap(1, {0, 0});
    EXPECT_TRUE(frontLog->events.empty());
    EXPECT_EQ(panelLog->events.size(), 3u);
}

// The log is never cleared, so the counts add up: a plain tap adds Press+, Press- and Click,
// giving 3, 6 and 9. A double click would add a fourth event and upset them, hence the waits.
TEST_F(UICameraTest, DisabledOrInactiveOrOtherLayerHitAreasAreSkipped) {
    GameObject* back = AddWidget("Back", {0, 0}, {200, 200}, 1);
    GameObject* front = AddWidget("Front", {0, 0}, {100, 100}, 5);
    auto* backLog = back->AddComponent<EventLog>();
    Frame();
    front->GetComponent<BoxCollider>()->SetEnabled(false);
    Tap(1, {0, 0});
    EXPECT_EQ(backLog->events.size(), 3u);
    front->GetComponent<BoxCollider>()->SetEnabled(true);
    front->SetActive(false);
    Frame(0.3);  // not a double click
    Tap(1, {0, 0});
    EXPECT_EQ(backLog->events.size(), 6u);
    front->SetActive(true);
    front->SetLayer(8);
    // Front is active with its collider on again, so the cleared bit 8 in the mask is the one
    // thing that lets the tap through to Back.
    camera->eventReceiverMask = ~(1 << 8);
    Frame(0.3);
    Tap(1, {0, 0});
    EXPECT_EQ(backLog->events.size(), 9u);
}

// Blocker has a collider but no EventLog. It still takes the touch, so a hit area is chosen by
// depth and not by whether something on it listens.
TEST_F(UICameraTest, AnEnabledHitAreaWithoutHandlersSwallowsTouchesBehindIt) {
    GameObject* button = AddWidget("Button", {0, 0}, {100, 100}, 1);
    auto* log = button->AddComponent<EventLog>();
    GameObject* blocker = AddWidget("Blocker", {0, 0}, {400, 400}, 10);
    Frame();
    Tap(1, {0, 0});
    EXPECT_TRUE(log->events.empty());
    blocker->GetComponent<BoxCollider>()->SetEnabled(false);
    Tap(1, {0, 0});
    EXPECT_EQ(log->events.size(), 3u);
}

// Touch state is kept per id. The ids 3 and 7 are neither consecutive nor zero-based, so they
// can't pass for list positions, and the second finger stays down while the first completes its
// click.
TEST_F(UICameraTest, TwoTouchesOnTwoButtonsAreIndependent) {
    GameObject* a = AddWidget("A", {-200, 0}, {100, 100}, 1);
    GameObject* b = AddWidget("B", {200, 0}, {100, 100}, 1);
    auto* la = a->AddComponent<EventLog>();
    auto* lb = b->AddComponent<EventLog>();
    Frame();
    Down(3, {-200, 0});
    Frame();
    Down(7, {200, 0});
    Frame();
    // Stops the test here if the touch is missing, because the next line dereferences it.
    ASSERT_NE(UICamera::GetTouch(3), nullptr);
    EXPECT_EQ(UICamera::GetTouch(3)->pressed.get(), a);
    EXPECT_EQ(UICamera::GetTouch(7)->pressed.get(), b);
    Up(3);
    Frame();
    EXPECT_EQ(la->events, (Events{"Press+", "Press-", "Click"}));
    EXPECT_EQ(la->touchIds, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(lb->events, (Events{"Press+"}));
    // A touch can no longer be looked up once the frame that handled its release has run, so a
    // pointer from GetTouch should not be kept across frames.
    EXPECT_EQ(UICamera::GetTouch(3), nullptr);
    Up(7);
    Frame();
    EXPECT_EQ(lb->events, (Events{"Press+", "Press-", "Click"}));
    EXPECT_EQ(lb->touchIds, (std::vector<int>{7, 7, 7}));
}

// A tap lasts two 0.02 s frames, so back-to-back taps click 0.04 s apart, well inside the
// double-click window. The third tap is just as close to the second, yet gives a plain click: a
// double click uses up its pair.
TEST_F(UICameraTest, TapDoubleTapAndDragSequences) {
    GameObject* w = AddWidget("W", {0, 0}, {600, 600}, 1);
    auto* log = w->AddComponent<EventLog>();
    Frame();
    Tap(1, {0, 0});
    EXPECT_EQ(log->events, (Events{"Press+", "Press-", "Click"}));

    // A second tap within 0.25 s of real time is also a double click; a third is a plain click again.
    log->events.clear();
    Tap(1, {0, 0});
    EXPECT_EQ(log->events, (Events{"Press+", "Press-", "Click", "DoubleClick"}));
    log->events.clear();
    Tap(1, {0, 0});
    EXPECT_EQ(log->events, (Events{"Press+", "Press-", "Click"}));
    log->events.clear();
    Frame(0.3);
    Tap(1, {0, 0});
    EXPECT_EQ(log->events, (Events{"Press+", "Press-", "Click"}));

    // Touch drag: nothing until past 40 px, then the frame's delta; the release past the start is no click
    // only when the click notification asks for it.
    log->events.clear();
    // At one pixel per unit, 30 stays under the threshold and 50 passes it. The first Drag then
    // carries 50 - 30 = 20, the movement since the last frame and not the whole 50; the step to 70
    // gives 20 again. DragEnd comes before Press-, and the default notification still lets the
    // click through.
    Down(2, {0, 0});
    Frame();
    Down(2, {30, 0});
    Frame();
    EXPECT_EQ(log->events, (Events{"Press+"}));
    Down(2, {50, 0});
    Frame();
    Down(2, {50, 0});
    Frame();  // no movement: no drag event
    Down(2, {70, 0});
    Frame();
    Up(2);
    Frame();
    EXPECT_EQ(log->events, (Events{"Press+", "DragStart", "Drag", "Drag", "DragEnd", "Press-", "Click"}));
    ASSERT_EQ(log->drags.size(), 2u);
    EXPECT_NEAR(log->drags[0].x, 20, 1e-3);
    EXPECT_NEAR(log->drags[1].x, 20, 1e-3);
}

// Sets the touch's click notification from its drag handler, as drag controls do.
class DeltaClicker : public Behaviour {
public:
    static void Messages(MessageTable<DeltaClicker>& m) { m.On("OnDrag", &DeltaClicker::OnDrag); }
    void OnDrag(Vector2) {
        // currentTouch is dereferenced without a check, so this handler depends on being called
        // while the camera dispatches a touch.
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    }
};

// The single 60-unit step passes the 40-pixel threshold, so OnDrag runs and switches the
// notification before the release is handled. The release then ends with Press- and no Click after
// it.
TEST_F(UICameraTest, ClickBasedOnDeltaDropsTheClickPastTheThreshold) {
    ENGINE_COMPONENT(DeltaClicker);
    GameObject* w = AddWidget("W", {0, 0}, {600, 600}, 1);
    auto* log = w->AddComponent<EventLog>();
    w->AddComponent<DeltaClicker>();
    Frame();
    Down(1, {0, 0});
    Frame();
    Down(1, {60, 0});
    Frame();
    Up(1);
    Frame();
    EXPECT_EQ(log->events.back(), "Press-");
}

TEST_F(UICameraTest, DragWithZeroDeltaSendsEveryHeldFrame) {
    GameObject* w = AddWidget("W", {0, 0}, {600, 600}, 1);
    auto* log = w->AddComponent<EventLog>();
    Frame();
    Down(1, {0, 0});
    Frame();
    // The touch exists only after the press frame has run, so the flag can't be set any earlier.
    UICamera::GetTouch(1)->dragWithZeroDelta = true;
    Frame();
    Frame();
    Down(1, {2, 0});
    Frame();
    // Two still frames give two zero deltas and the 2-unit move gives the third Drag. There is no
    // DragStart, since 2 units stay below the threshold: the flag sends deltas without starting a
    // drag.
    EXPECT_EQ(log->events, (Events{"Press+", "Drag", "Drag", "Drag"}));
    EXPECT_EQ(log->drags[0], Vector2(0, 0));
    EXPECT_NEAR(log->drags[2].x, 2, 1e-3);
}

TEST_F(UICameraTest, EventsRunWhileTheTimeScaleIsZeroAndExposeTheHitPoint) {
    GameObject* w = AddWidget("W", {100, 50}, {100, 100}, 1);
    auto* log = w->AddComponent<EventLog>();
    Time::SetTimeScale(0);
    Frame();
    // The point is inside the widget but 10 units off its centre on both axes, so a hit point
    // taken from the widget's own position would fail the check.
    Down(1, {110, 40});
    Frame();
    EXPECT_EQ(log->events, (Events{"Press+"}));
    // The hit point is in world space, so the expected value has to go through the root's
    // transform, which carries the UI scale.
    Vector3 expected = rootObject->transform()->TransformPoint({110, 40, 0});
    EXPECT_NEAR(UICamera::lastHit.point.x, expected.x, 1e-4);
    EXPECT_NEAR(UICamera::lastHit.point.y, expected.y, 1e-4);
    EXPECT_EQ(UICamera::hoveredObject(), w);
    Up(1);
    Frame();
    EXPECT_EQ(log->events.size(), 3u);
}

// The mouse moves, presses, releases and leaves in separate frames. Hover+ arrives before any
// button is down, and Hover- only after x = 300 takes the pointer outside the widget's 50-unit
// half width.
TEST_F(UICameraTest, TheMouseIsTouchZeroAndHovers) {
    GameObject* w = AddWidget("W", {0, 0}, {100, 100}, 1);
    auto* log = w->AddComponent<EventLog>();
    Frame();
    input.Mouse(Px({0, 0}));
    Frame();
    EXPECT_EQ(log->events, (Events{"Hover+"}));
    EXPECT_EQ(UICamera::hoveredObject(), w);
    input.MouseButton(0, true);
    Frame();
    input.MouseButton(0, false);
    Frame();
    input.Mouse(Px({300, 0}));
    Frame();
    EXPECT_EQ(log->events, (Events{"Hover+", "Press+", "Press-", "Click", "Hover-"}));
    // Index 1 is Press+, as index 0 holds the hover event.
    EXPECT_EQ(log->touchIds[1], 0);
    EXPECT_EQ(UICamera::hoveredObject(), nullptr);
}

}  // namespace
}  // namespace uitest

namespace uitest {

// The ray starts 10 units in front of the button and runs forward to a crate at z = 50. If the
// button's box were in the physics world, it would be met first.
TEST_F(UIFixture, HitAreasStayOutOfThePhysicsWorld) {
    GameObject* button = AddWidget("Button", {0, 0}, {100, 40}, 1);
    GameObject* crate = world.Create("Crate");
    crate->AddComponent<BoxCollider>();
    crate->transform()->SetPosition({0, 0, 50});
    world.Frame(0.02);
    RaycastHit hit;
    // A ray through the button's box and on to the crate hits only the crate.
    ASSERT_TRUE(
        Physics::Raycast(button->transform()->position() + Vector3(0, 0, -10), Vector3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject(), crate);
}

}  // namespace uitest
