/*
 * Drives two joysticks and a drag area with scripted finger touches and checks the messages they
 * send. A fixture builds a world with a UI root, a camera and a receiver object; derived fixtures
 * or helpers add the control under test. A test places or lifts a finger, runs a frame so the
 * control can react, then reads what the receiver recorded along with the thumb, arrow or pressed
 * state. The recorded lists keep growing until a test clears them, so a check on the whole list
 * covers everything sent since the last clear.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIHitAreas.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "flight/VoFloatingJoystick.h"
#include "flight/VoJoystick.h"
#include "flight/VoSimpleDrag.h"
#include "tests/support/CaseNames.h"

namespace flighttest {
namespace {

using namespace engine;

class Received : public Behaviour {
public:
    std::vector<Vector2> values;
    std::vector<VoSimpleDrag::DragData> drags;
    // Binds messages by name. The tests give the joysticks a receiver object but no message name,
    // so the first string has to equal the one they send by themselves; the second is named by the
    // drag tests when they set their receiver.
    static void Messages(MessageTable<Received>& m) {
        m.On("OnJoystickChange", &Received::OnValue);
        m.On("OnDragData", &Received::OnDragData);
    }
    void OnValue(Vector2 v) { values.push_back(v); }
    void OnDragData(VoSimpleDrag::DragData d) { drags.push_back(d); }
    // Strips the offsets so a test can compare the order of events in one assertion.
    std::vector<VoSimpleDrag::DragFlag> Flags() const {
        std::vector<VoSimpleDrag::DragFlag> f;
        for (auto& d : drags) f.push_back(d.Flag);
        return f;
    }
};
ENGINE_COMPONENT(Received);

// A 720-unit root on a 1280 x 720 screen: one UI unit is one pixel, the centre at (640, 360).
class TouchControlsTest : public ::testing::Test {
protected:
    // The active height equals the screen height, which is what makes one unit one pixel; changing
    // one without the other would break the positions passed to Px.
    TouchControlsTest() : input(world) {
        UIScreen::SetSize(1280, 720);
        rootObject = world.Create("UI Root");
        root = rootObject->AddComponent<UIRoot>();
        root->activeHeight = 720;
        root->UpdateScale();
        world.Create("Camera", rootObject->transform())->AddComponent<UICamera>();
        receiver = world.Create("Receiver")->AddComponent<Received>();
    }
    // The size goes into the local scale, so the unit collider covers the whole sprite. A null
    // parent puts the sprite directly under the UI root.
    GameObject* AddSprite(const char* name, Vector2 pos, Vector2 size, Transform* parent, bool hit) {
        GameObject* go = world.Create(name, parent ? parent : rootObject->transform());
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        go->transform()->SetLocalScale({size.x, size.y, 1});
        go->AddComponent<UISprite>();
        if (hit) go->AddComponent<BoxCollider>()->SetSize({1, 1, 0});
        return go;
    }

    // A 200 x 200 stick at the centre with a 40 x 40 thumb: the thumb travels 80 units each way.
    VoJoystick* AddStick(float exponent, VoJoystick::ResetOnRelease reset) {
        GameObject* control = world.Create("Stick", rootObject->transform());
        // Kept inactive while it is put together, so that the thumb, curve, release mode and
        // receiver are all set before the stick first becomes active.
        control->SetActive(false);
        AddSprite("Back", {0, 0}, {200, 200}, control->transform(), false);
        // The hit area is on the stick itself, as the authored controls have it.
        control->AddComponent<BoxCollider>()->SetSize({200, 200, 0});
        // Half the back less half the thumb, 100 - 20, gives the 80 units of travel, so a touch at
        // 40 is half deflection.
        GameObject* thumb = AddSprite("Thumb", {0, 0}, {40, 40}, control->transform(), false);
        auto* stick = control->AddComponent<VoJoystick>();
        stick->thumb = thumb->transform();
        stick->exponentialCoef = exponent;
        stick->resetOnRelease = reset;
        stick->eventReceiver = receiver->gameObject();
        control->SetActive(true);
        return stick;
    }

    // Touches set on the input take effect when a frame runs, so each change of finger position
    // needs its own call before anything is checked.
    void Frame() { world.Frame(0.02); }
    Vector2 Px(Vector2 ui) const { return {ui.x + 640, ui.y + 360}; }
    // World position divided by the root's scale gives UI units. It equals the thumb's offset
    // within the stick because the stick sits at the centre.
    float ThumbUIx(VoJoystick* s) const { return s->thumb->position().x / root->scale(); }

    // Declared before the input, which is constructed from it; members are initialised in this
    // order.
    World world;
    ScriptedInput input;
    GameObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    Received* receiver = nullptr;
};

struct CurveCase {
    float exponent;
    float expected;  // at half deflection to the right
};

class JoystickCurveTest : public TouchControlsTest, public ::testing::WithParamInterface<CurveCase> {};

// The value sent is the deflection raised to the exponent with its sign kept: at 40 of 80 units,
// exponent 2 gives 0.25 to the right and -0.25 to the left, where a plain square would lose the
// sign.
TEST_P(JoystickCurveTest, OddCurveAndItsInverseThroughTheThumb) {
    const CurveCase& c = GetParam();
    VoJoystick* stick = AddStick(c.exponent, VoJoystick::ResetOnRelease::None);
    Frame();
    for (float side : {1.0f, -1.0f}) {
        // Dropped so that a value left from the right side cannot satisfy the check for the left.
        receiver->values.clear();
        input.TouchAt(1, Px({40 * side, 0}));
        Frame();
        ASSERT_FALSE(receiver->values.empty());
        EXPECT_NEAR(receiver->values.back().x, side * c.expected, 1e-4);
        EXPECT_NEAR(receiver->values.back().y, 0, 1e-4);
        float shownAt = ThumbUIx(stick);
        input.Lift(1);
        Frame();
        // Put elsewhere, then back by the value it sent.
        stick->CalculateAndSetThumbPos(0, 0, false);
        // The inverse of the curve: with exponent 2, 0.25 has to go back to a deflection of 0.5,
        // which is 40 units. Moving to zero first proves that this call placed the thumb.
        stick->CalculateAndSetThumbPos(side * c.expected, 0, false);
        EXPECT_NEAR(ThumbUIx(stick), shownAt, 1e-2);
    }
}

INSTANTIATE_TEST_SUITE_P(Exponents, JoystickCurveTest,
                         ::testing::Values(CurveCase{1, 0.5f}, CurveCase{2, 0.25f}, CurveCase{3, 0.125f}),
                         [](const auto& info) {
                             // Test names allow no dots, and converting the float directly would
                             // give "1.000000"; the cast is exact because the exponents are whole
                             // numbers.
                             return "Exponent" + std::to_string(static_cast<int>(info.param.exponent));
                         });

// The second finger presses, moves and lifts while the first holds still at 40, so each of its
// events has a chance to disturb the value of 0.5.
TEST_F(TouchControlsTest, ReleaseModesAndASecondFingerIgnored) {
    VoJoystick* slider = AddStick(1, VoJoystick::ResetOnRelease::None);
    Frame();
    input.TouchAt(1, Px({40, 0}));
    Frame();
    // A second finger on the same control neither takes over nor moves the thumb.
    input.TouchAt(2, Px({-60, 0}));
    Frame();
    input.TouchAt(2, Px({-70, 10}));
    Frame();
    input.Lift(2);
    Frame();
    EXPECT_TRUE(slider->IsPressed());
    EXPECT_NEAR(receiver->values.back().x, 0.5f, 1e-4);
    // Counted before the lift, so that even a repeat of the same value would be noticed.
    size_t sent = receiver->values.size();
    input.Lift(1);
    Frame();
    EXPECT_EQ(receiver->values.size(), sent);  // a slider keeps its value and sends nothing
    EXPECT_NEAR(ThumbUIx(slider), 40, 1e-2);

    // The mode is switched on the live stick, and the next release has to follow it. The thumb is
    // first pulled to full left, so its return to zero is a real move.
    slider->resetOnRelease = VoJoystick::ResetOnRelease::Both;
    input.TouchAt(1, Px({-80, 0}));
    Frame();
    input.Lift(1);
    Frame();
    EXPECT_EQ(receiver->values.back(), Vector2(0, 0));
    EXPECT_NEAR(ThumbUIx(slider), 0, 1e-2);
}

TEST_F(TouchControlsTest, AnOffCentreThumbNormalisesByTheLongerSide) {
    VoJoystick* stick = AddStick(1, VoJoystick::ResetOnRelease::Both);
    stick->thumb->SetLocalPosition({40, 0, 0});  // rests 40 right: 120 left, 40 right
    Frame();
    // Past the 80 units of travel but still inside the 200-unit hit area, which ends at 100.
    input.TouchAt(1, Px({95, 0}));  // beyond the thumb's travel
    Frame();
    ASSERT_FALSE(receiver->values.empty());
    // Clamped 40 units right of rest: 40 / 120.
    EXPECT_NEAR(receiver->values.back().x, 1.0f / 3, 1e-4);
    input.Lift(1);
    Frame();
    // Clamped to -80, which is 120 left of rest: -120 / 120 = -1. Full deflection is thus reached
    // on the longer side alone.
    input.TouchAt(1, Px({-95, 0}));
    Frame();
    EXPECT_NEAR(receiver->values.back().x, -1, 1e-4);
}

// A floating stick over a 600 x 600 area: 100 units of drag give full deflection; the arrow hides its
// first 40 units under the thumb and shows only from 10 units on.
class FloatingJoystickTest : public TouchControlsTest {
protected:
    // The control is again activated after its parts are wired, and one frame runs before a test
    // touches it.
    void SetUp() override {
        GameObject* control = world.Create("Floating", rootObject->transform());
        control->SetActive(false);
        control->AddComponent<BoxCollider>()->SetSize({600, 600, 0});
        thumb = AddSprite("Thumb", {0, 0}, {40, 40}, control->transform(), false);
        arrowBox = world.Create("ArrowBox", control->transform());
        // One unit wide, so the local x scale can be read directly as the arrow's length.
        arrow = AddSprite("Arrow", {0, 0}, {1, 8}, arrowBox->transform(), false);
        stick = control->AddComponent<VoFloatingJoystick>();
        stick->maxDisplacement = {100, 100};
        stick->thumbSprite = thumb->transform();
        stick->arrowSprite = arrow->transform();
        stick->eventReceiver = receiver->gameObject();
        control->SetActive(true);
        Frame();
    }
    // Compares rotations rather than Euler angles, so -90 and 270 count as the same direction.
    float ArrowAngleTo(float degrees) const {
        return Quaternion::Angle(arrow->transform()->localRotation(), Quaternion::Euler(0, 0, degrees));
    }
    VoFloatingJoystick* stick = nullptr;
    GameObject* thumb = nullptr;
    GameObject* arrowBox = nullptr;
    GameObject* arrow = nullptr;
};

// The arrow's angle and length are checked only when it is expected to be shown; otherwise they
// are placeholders.
struct FloatingCase {
    const char* name;
    Vector2 drag;  // UI units from the press point
    Vector2 value;
    bool arrowShown;
    float arrowAngle;
    float arrowLength;
};

class FloatingArrowTest : public FloatingJoystickTest, public ::testing::WithParamInterface<FloatingCase> {};

TEST_P(FloatingArrowTest, MeasuresFromThePressPointAndDrawsTheArrow) {
    const FloatingCase& c = GetParam();
    // Away from the centre, so a stick that measured from its own middle instead of the press
    // point would fail.
    const Vector2 press{100, 50};
    input.TouchAt(1, Px(press));
    Frame();
    ASSERT_TRUE(stick->IsPressed());
    EXPECT_EQ(receiver->values.back(), Vector2(0, 0));  // touching down is no deflection
    EXPECT_TRUE(thumb->activeSelf());
    EXPECT_FALSE(arrowBox->activeSelf());
    input.TouchAt(1, Px(press + c.drag));
    Frame();
    ASSERT_FALSE(receiver->values.empty());
    EXPECT_NEAR(receiver->values.back().x, c.value.x, 1e-4);
    EXPECT_NEAR(receiver->values.back().y, c.value.y, 1e-4);
    EXPECT_EQ(arrowBox->activeSelf(), c.arrowShown);
    if (c.arrowShown) {
        EXPECT_LT(ArrowAngleTo(c.arrowAngle), 0.1f);
        EXPECT_NEAR(arrow->transform()->localScale().x, c.arrowLength, 1e-2);
        // The arrow starts where the finger went down.
        EXPECT_NEAR(arrowBox->transform()->position().x / root->scale(), press.x, 1e-2);
    }
    // The thumb follows the finger, clamped to the largest drag.
    Vector2 shown{c.value.x * 100, c.value.y * 100};
    // Value times 100 gives back the drag because the curve is linear here: 0.6 is 60 units,
    // putting the thumb at 160. A drag of 250 is held at 100, so the thumb stops at 200.
    EXPECT_NEAR(thumb->transform()->position().x / root->scale(), press.x + shown.x, 1e-2);
    EXPECT_NEAR(thumb->transform()->position().y / root->scale(), press.y + shown.y, 1e-2);

    input.Lift(1);
    Frame();
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(receiver->values.back(), Vector2(0, 0));
    EXPECT_FALSE(thumb->activeSelf());
    EXPECT_FALSE(arrowBox->activeSelf());
}

// Arrow length is the drag less the 40 hidden units: 80 gives 40, and the 250 drag counts as 100
// and gives 60. A drag of 45 leaves 5, under the minimum of 10, so no arrow. The clamped case also
// carries the finger to x = 350, outside the area's edge at 300, and the stick still follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingArrowTest,
    ::testing::Values(FloatingCase{"Right", {60, 0}, {0.6f, 0}, true, 0, 20},
                      FloatingCase{"Down", {0, -80}, {0, -0.8f}, true, -90, 40},
                      FloatingCase{"UpLeft", {-60, 60}, {-0.6f, 0.6f}, true, 135, 60 * 1.4142136f - 40},
                      FloatingCase{"ClampedToTheLargestDrag", {250, 0}, {1, 0}, true, 0, 60},
                      FloatingCase{"ShorterThanTheThumbAndMinimum", {45, 0}, {0.45f, 0}, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Half deflection to the left with exponent 2 gives -0.25. The press position staying at 0 shows
// that the second finger did not restart the stick, and its lift must not release it.
TEST_F(FloatingJoystickTest, ASecondFingerIsIgnoredAndTheCurveIsOdd) {
    stick->exponentialCoef = 2;
    input.TouchAt(1, Px({0, 0}));
    Frame();
    input.TouchAt(2, Px({-200, -200}));
    Frame();
    input.TouchAt(1, Px({-50, 0}));
    Frame();
    EXPECT_NEAR(receiver->values.back().x, -0.25f, 1e-4);
    EXPECT_NEAR(stick->PressPos().x, 0, 1e-4);
    input.Lift(2);
    Frame();
    EXPECT_TRUE(stick->IsPressed());
}

class DragAreaTest : public TouchControlsTest {
protected:
    // The area fills the screen, so a touch anywhere in these tests lands on it.
    void SetUp() override {
        GameObject* area = AddSprite("Area", {0, 0}, {1280, 720}, nullptr, true);
        drag = area->AddComponent<VoSimpleDrag>();
        drag->Receiver.SetObjectAndFunc(receiver->gameObject(), "OnDragData");
        Frame();
    }
    VoSimpleDrag* drag = nullptr;
};

using Flag = VoSimpleDrag::DragFlag;
using Flags = std::vector<Flag>;

// The tap is 320 of 640 units right of centre, so its offset is half the aspect ratio, about
// 0.889. The second tap follows at once in the same place, which makes it a double tap.
TEST_F(DragAreaTest, TapGivesEndedThenEndedBriefAndADoubleTapAddsEndedReset) {
    drag->SendPressedEvent = true;
    input.TouchAt(1, Px({320, 0}));
    Frame();
    input.Lift(1);
    Frame();
    EXPECT_EQ(receiver->Flags(), (Flags{Flag::Pressed, Flag::Ended, Flag::EndedBrief}));
    // Normalised: x across the aspect, y across +-1.
    EXPECT_NEAR(receiver->drags.back().OffsetX, 1280.0f / 720 * 0.5f, 1e-4);
    EXPECT_NEAR(receiver->drags.back().OffsetY, 0, 1e-4);

    receiver->drags.clear();
    input.TouchAt(1, Px({320, 0}));
    Frame();
    input.Lift(1);
    Frame();
    EXPECT_EQ(receiver->Flags(), (Flags{Flag::Pressed, Flag::Ended, Flag::EndedBrief, Flag::EndedReset}));
}

// Offset runs from the press point and delta from the previous event: 144 / 720 = 0.2 overall, of
// which the last 72 units are 0.1. Without the pressed event enabled, touching down sends nothing.
TEST_F(DragAreaTest, DragOffsetsAreInScreenHeights) {
    input.TouchAt(1, Px({0, 0}));
    Frame();
    input.TouchAt(1, Px({72, 0}));
    Frame();
    input.TouchAt(1, Px({144, 36}));
    Frame();
    ASSERT_EQ(receiver->Flags(), (Flags{Flag::Normal, Flag::Normal}));
    EXPECT_NEAR(receiver->drags[1].OffsetX, 0.2f, 1e-4);
    EXPECT_NEAR(receiver->drags[1].OffsetY, 0.05f, 1e-4);
    EXPECT_NEAR(receiver->drags[1].DeltaX, 0.1f, 1e-4);
    input.Lift(1);
    Frame();
    // Moved too far for a tap: no EndedBrief.
    EXPECT_EQ(receiver->Flags().back(), Flag::Ended);
    EXPECT_EQ(receiver->drags.size(), 3u);
}

TEST_F(DragAreaTest, PinchOnEverySecondDragEventAndLiftingAFingerGoesOnWithoutAJump) {
    input.TouchAt(1, Px({-100, 0}));
    Frame();
    input.TouchAt(2, Px({100, 0}));
    Frame();
    EXPECT_TRUE(drag->IsPinched());
    // Both fingers send a drag event each frame (zero deltas too): one pinch per two events.
    input.TouchAt(1, Px({-150, 0})).TouchAt(2, Px({150, 0}));
    Frame();
    Frame();
    std::vector<VoSimpleDrag::DragData> pinches;
    for (auto& d : receiver->drags) {
        // The list has not been cleared since the test began, so this also shows that placing the
        // two fingers sent no ordinary drag.
        EXPECT_EQ(d.Flag, Flag::Pinch);
        if (d.Flag == Flag::Pinch) pinches.push_back(d);
    }
    ASSERT_EQ(pinches.size(), 1u);  // the second evaluation sees no change
    // DeltaX carries the finger spacing before the move, 200 units, and DeltaY the spacing after
    // it, 300.
    EXPECT_NEAR(pinches[0].DeltaX, 200.0f / 720, 1e-4);
    EXPECT_NEAR(pinches[0].DeltaY, 300.0f / 720, 1e-4);
    EXPECT_NEAR(pinches[0].OffsetX, 0, 1e-4);

    // The dragging finger lifts first: no Ended, and the other finger drags on from where it is.
    receiver->drags.clear();
    input.Lift(1);
    Frame();
    EXPECT_FALSE(drag->IsPinched());
    EXPECT_TRUE(receiver->drags.empty());
    input.TouchAt(2, Px({186, 0}));
    Frame();
    ASSERT_EQ(receiver->Flags(), (Flags{Flag::Normal}));
    // Measured from 150, where the finger was when the other lifted: 186 - 150 = 36. Counting from
    // its own press at 100 would give 86 and make the view jump.
    EXPECT_NEAR(receiver->drags[0].OffsetX, 36.0f / 720, 1e-4);
    input.Lift(2);
    Frame();
    // Ended comes once the last finger is up.
    EXPECT_EQ(receiver->Flags().back(), Flag::Ended);
}

}  // namespace
}  // namespace flighttest
