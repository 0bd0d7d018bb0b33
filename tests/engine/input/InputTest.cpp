/*
 * Plays scripted keys, pad, wheel, mouse and touches into a world and checks what game code reads
 * back through Input, Screen, Device and SystemInfo. The path is the same throughout for input:
 * the test changes the script, world.Frame() takes the change up, and the static calls then answer
 * for that frame. Named inputs go through the small key map above the fixture, where several
 * entries may share one name. Values such as a key's ramp carry over from frame to frame, so the
 * rows of a step table depend on the rows before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {

// A small map of its own, so that the rules are tested apart from the shipped bindings.
const char* kTestMap = R"({"axes": [
    {"name": "Roll", "negative": ["LeftArrow"], "positive": ["RightArrow"]},
    {"name": "Roll", "source": "PadAxis", "axis": 0, "deadZone": 0.2},
    {"name": "Fire", "positive": ["Space", "Mouse0"]},
    {"name": "Mouse ScrollWheel", "source": "MouseWheel", "sensitivity": 0.1}
]})";

// The script is built on the world, so the world is declared first and outlives it. The key entry
// for Roll names no rates and takes the default of 3 per second in both directions, which the
// expected ramps below rely on.
class InputTest : public ::testing::Test {
protected:
    InputTest() : input(world) { input.system().SetKeyMap(ParseKeyMap(kTestMap)); }
    World world;
    ScriptedInput input;
};

// The three flags are independent: a key tapped between two frames is down and up in the same
// frame without being held.
struct Edges {
    bool held, down, up;
};
Edges Read(KeyCode k) {
    return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)};
}
void ExpectEdges(KeyCode k, Edges e, const std::string& where) {
    Edges got = Read(k);
    EXPECT_EQ(got.held, e.held) << where;
    EXPECT_EQ(got.down, e.down) << where;
    EXPECT_EQ(got.up, e.up) << where;
}

}  // namespace

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    world.Frame(0.02);
    ExpectEdges(KeyCode::Escape, {false, false, false}, "idle");
    EXPECT_FALSE(Input::anyKeyDown());

    input.Hold(KeyCode::Escape);
    world.Frame(0.02);
    ExpectEdges(KeyCode::Escape, {true, true, false}, "pressed");
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());

    world.Frame(0.02);
    ExpectEdges(KeyCode::Escape, {true, false, false}, "still held");
    // anyKeyDown follows the press edge and lasts one frame, while anyKey stays true for as long
    // as the key is held.
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());

    input.Release(KeyCode::Escape);
    world.Frame(0.02);
    ExpectEdges(KeyCode::Escape, {false, false, true}, "released");

    world.Frame(0.02);
    ExpectEdges(KeyCode::Escape, {false, false, false}, "after");
    EXPECT_FALSE(Input::anyKey());

    // Down and up between two frames: both edges, not held.
    input.Tap(KeyCode::KeypadEnter);
    world.Frame(0.02);
    ExpectEdges(KeyCode::KeypadEnter, {false, true, true}, "tapped");
    EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputTest, InputChangedDuringAFrameWaitsForTheNextOne) {
    world.Frame(0.02);
    input.Hold(KeyCode::Return);
    // What Input reports is fixed when the frame begins. A change made afterwards stays hidden
    // until the next frame, so code running at different points of one frame gets the same answer.
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    world.Frame(0.02);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
}

namespace {
// Writes one mark per call, F for a fixed step and U for an update, with a plus if the press edge
// was visible. The list thus shows both how often each ran and in what order.
struct EdgeWatcher : Behaviour {
    std::vector<std::string> seen;
    void FixedUpdate() override { seen.push_back(Input::GetKeyDown(KeyCode::Backspace) ? "F+" : "F-"); }
    void Update() override { seen.push_back(Input::GetKeyDown(KeyCode::Backspace) ? "U+" : "U-"); }
};
ENGINE_COMPONENT(EdgeWatcher);
}  // namespace

TEST_F(InputTest, EdgesHoldThroughEveryFixedStepOfTheFrame) {
    auto* w = world.Create("W")->AddComponent<EdgeWatcher>();
    world.Frame(0.02);
    // Drops the marks of the first frame, which ran before the key was pressed.
    w->seen.clear();
    input.Hold(KeyCode::Backspace);
    world.Frame(0.06);  // three fixed steps
    EXPECT_EQ(w->seen, (std::vector<std::string>{"F+", "F+", "F+", "U+"}));
    w->seen.clear();
    // The fixed step is 0.02, so 0.06 gave three steps and 0.04 gives two. Backspace is still held
    // here, yet all marks are minus because the edge belonged to the frame before.
    world.Frame(0.04);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"F-", "F-", "U-"}));
}

TEST_F(InputTest, KeyAxisRampsOnRealTimeAndSnapsThroughZero) {
    struct Step {
        std::vector<KeyCode> held;
        double dt;
        float axis, raw;
    };
    // Each row starts from the value the last one left, so rows cannot be reordered. Raw goes
    // straight to -1, 0 or 1 while the axis moves 0.3 in 0.1 s. The third row would reach 0.6 +
    // 0.6 = 1.2 without the cap. In the fifth, 0.7 drops to 0 at once and then moves to -0.3; with
    // both keys held, the sixth brings that back to 0.
    const std::vector<Step> steps = {
        {{KeyCode::RightArrow}, 0.1, 0.3f, 1},  // 3 per second toward +1
        {{KeyCode::RightArrow}, 0.1, 0.6f, 1},
        {{KeyCode::RightArrow}, 0.2, 1.0f, 1},                      // capped at 1
        {{}, 0.1, 0.7f, 0},                                         // back at 3 per second
        {{KeyCode::LeftArrow}, 0.1, -0.3f, -1},                     // reversal jumps to 0 first
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0.1, 0.0f, 0},  // both cancel: falls back
        {{}, 0.1, 0.0f, 0},
    };
    Time::SetTimeScale(0);  // real time drives it, not game time
    world.Frame(0.0);
    for (size_t i = 0; i < steps.size(); ++i) {
        input.ReleaseAll();
        for (KeyCode k : steps[i].held) input.Hold(k);
        world.Frame(steps[i].dt);
        EXPECT_NEAR(Input::GetAxis("Roll"), steps[i].axis, 1e-5f) << "step " << i;
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Roll"), steps[i].raw) << "step " << i;
    }
}

TEST_F(InputTest, AHeldKeyStaysWithinOneWhateverRatesTheMapGives) {
    LogCapture log;
    // A rate of -3 would drive the value away from its target. The map reader replaces it with the
    // default of 3, so the key ramps as usual.
    input.system().SetKeyMap(ParseKeyMap(R"({"axes": [
        {"name": "Roll", "negative": ["LeftArrow"], "positive": ["RightArrow"], "sensitivity": -3, "gravity": -3}
    ]})"));
    Time::SetTimeScale(0);
    float peak = 0;
    input.Hold(KeyCode::RightArrow);
    // Twenty frames of 0.1 s are 2 s, far more than the third of a second a full ramp takes.
    for (int i = 0; i < 20; ++i) {
        world.Frame(0.1);
        // The peak is followed through both loops, since the resting values alone would not show
        // an overshoot that came back.
        peak = std::max(peak, std::fabs(Input::GetAxis("Roll")));
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Roll"), 1.0f);
    input.ReleaseAll();
    for (int i = 0; i < 20; ++i) {
        world.Frame(0.1);
        peak = std::max(peak, std::fabs(Input::GetAxis("Roll")));
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("Roll"), 0.0f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(InputTest, GamepadAxisIsRawBeyondItsDeadZoneAndTheStrongestEntryWins) {
    struct Case {
        float pad;
        bool rightKey;
        float axis, raw;
    };
    // A pad value past the dead zone of 0.2 is passed on unchanged: 0.25 reads as 0.25 and is not
    // rescaled from the edge of the zone. The last two rows belong together, because the key
    // pressed in the first of them goes on ramping in the second.
    const Case cases[] = {
        {0.1f, false, 0, 0},
        {-0.19f, false, 0, 0},
        {0.25f, false, 0.25f, 0.25f},
        {-0.8f, false, -0.8f, -0.8f},
        {1.0f, false, 1.0f, 1.0f},
        {-0.5f, true, -0.5f, 1.0f},  // the key has ramped to 0.3 only: the pad is stronger, raw the key
        {0.1f, true, 0.6f, 1.0f},    // pad in its dead zone: the key (held two frames) drives it
    };
    for (const Case& c : cases) {
        input.PadAxis(0, c.pad).Set(KeyCode::RightArrow, c.rightKey);
        world.Frame(0.1);
        // The strongest entry is chosen separately for the two readings. With the pad at -0.5 and
        // the key just pressed, the axis compares 0.5 with 0.3 and takes the pad, while raw
        // compares 0.5 with 1 and takes the key.
        EXPECT_NEAR(Input::GetAxis("Roll"), c.axis, 1e-5f) << "pad " << c.pad << " key " << c.rightKey;
        EXPECT_NEAR(Input::GetAxisRaw("Roll"), c.raw, 1e-5f) << "pad " << c.pad << " key " << c.rightKey;
    }
}

TEST_F(InputTest, NamedButtonsMakeOneEdgeAcrossTheirKeys) {
    struct Step {
        std::vector<KeyCode> held;
        bool button, down, up;
    };
    const std::vector<Step> steps = {
        {{KeyCode::Space}, true, true, false},
        {{KeyCode::Space, KeyCode::Mouse0}, true, false, false},  // second key: no new press
        {{KeyCode::Mouse0}, true, false, false},                  // one still held: no release
        {{}, false, false, true},
        {{}, false, false, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // The script is emptied and refilled between frames. Only the state at the next frame
        // counts here, so Space, held in the first two rows, makes no new press in the second.
        input.HoldOnly({});
        for (KeyCode k : steps[i].held) input.Hold(k);
        world.Frame(0.02);
        EXPECT_EQ(Input::GetButton("Fire"), steps[i].button) << "step " << i;
        EXPECT_EQ(Input::GetButtonDown("Fire"), steps[i].down) << "step " << i;
        EXPECT_EQ(Input::GetButtonUp("Fire"), steps[i].up) << "step " << i;
    }
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, WheelGivesATenthPerNotchForOneFrame) {
    // Scrolls made between two frames add up: 1 + 2 = 3 notches, times the map's sensitivity of
    // 0.1, gives 0.3. mouseScrollDelta keeps the plain 3.
    input.Scroll(1).Scroll(2);
    world.Frame(0.02);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 3);
    input.Scroll(-1);
    world.Frame(0.02);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), -0.1f, 1e-6f);
    // Without a new scroll the axis is back at 0 after a single frame; the wheel does not ramp
    // down as a key does.
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
}

// Frames with nothing pressed, released or moved keep every named input as it came to rest, and the first
// change after them is seen at once.
TEST_F(InputTest, QuietFramesKeepTheNamedInputsAndTheNextChangeCounts) {
    input.Hold(KeyCode::RightArrow);
    // Thirty frames of 0.02 s make 0.6 s, enough for the key to ramp fully to 1 and then rest
    // there.
    for (int i = 0; i < 30; ++i) world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxis("Roll"), 1);
    // A name meant as an axis can be read as a button too, and counts as held while its key is.
    EXPECT_TRUE(Input::GetButton("Roll"));
    EXPECT_FALSE(Input::GetButtonDown("Roll"));
    input.Hold(KeyCode::Space);
    world.Frame(0.02);
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    world.Frame(0.02);
    EXPECT_FALSE(Input::GetButtonDown("Fire"));
    EXPECT_TRUE(Input::GetButton("Fire"));
    input.PadAxis(0, -0.5f);
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Roll"), 1) << "the key is the stronger entry";
    input.Release(KeyCode::RightArrow);
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Roll"), -0.5f);
    // Raw turned to the pad in the frame of the release, but the smoothed key value still has to
    // fall from 1 at 3 per second. Until it drops below 0.5 it remains the stronger entry, so the
    // axis needs these frames to settle on the pad.
    for (int i = 0; i < 30; ++i) world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxis("Roll"), -0.5f);
    input.PadAxis(0, 0);
    // One frame is enough this time, as pad values are not ramped.
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxis("Roll"), 0);
}

TEST_F(InputTest, UnknownNameReadsZeroAndIsLoggedOnce) {
    LogCapture log;
    world.Frame(0.02);
    EXPECT_FLOAT_EQ(Input::GetAxis("Warp"), 0);
    // The same unknown name is read once as an axis and once as a button, and the two reads share
    // one warning.
    EXPECT_FALSE(Input::GetButtonDown("Warp"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(InputTest, TwoTouchesAtOnce) {
    struct Expect {
        int finger;
        TouchPhase phase;
        Vector2 position, delta;
    };
    // The count is asserted before the loop so that GetTouch is not asked for an index past the
    // end. A failed ASSERT leaves only this lambda, and the test goes on to its next check.
    auto check = [](const std::vector<Expect>& want, const char* where) {
        ASSERT_EQ(Input::touchCount(), static_cast<int>(want.size())) << where;
        for (size_t i = 0; i < want.size(); ++i) {
            const Touch& t = Input::GetTouch(static_cast<int>(i));
            EXPECT_EQ(t.fingerId, want[i].finger) << where << " #" << i;
            EXPECT_EQ(t.phase, want[i].phase) << where << " #" << i;
            EXPECT_EQ(t.position, want[i].position) << where << " #" << i;
            EXPECT_EQ(t.deltaPosition, want[i].delta) << where << " #" << i;
        }
    };
    input.TouchAt(0, {100, 100});
    world.Frame(0.02);
    check({{0, TouchPhase::Began, {100, 100}, {}}}, "first down");

    // The first TouchAt for a finger begins its touch and later ones move it. The delta is taken
    // from the last frame's position: 110 - 100 = 10 and 95 - 100 = -5.
    input.TouchAt(0, {110, 95}).TouchAt(3, {300, 200});
    world.Frame(0.02);
    check({{0, TouchPhase::Moved, {110, 95}, {10, -5}}, {3, TouchPhase::Began, {300, 200}, {}}},
          "second down");

    // Nothing is scripted here, and both fingers stay down with a zero delta.
    world.Frame(0.02);
    check({{0, TouchPhase::Stationary, {110, 95}, {}}, {3, TouchPhase::Stationary, {300, 200}, {}}},
          "both held");

    // A lifted finger is listed for one more frame as Ended, at its last position. After that the
    // list closes up, so finger 3 moves from index 1 to index 0: the index is not the finger's id.
    input.Lift(0).TouchAt(3, {320, 200});
    world.Frame(0.02);
    check({{0, TouchPhase::Ended, {110, 95}, {}}, {3, TouchPhase::Moved, {320, 200}, {20, 0}}}, "first up");

    input.Cancel(3);
    world.Frame(0.02);
    check({{3, TouchPhase::Canceled, {320, 200}, {}}}, "second cancelled");

    world.Frame(0.02);
    check({}, "none");
    LogCapture log;
    // With no touches left, index 0 gives a touch whose fingerId is -1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST_F(InputTest, QuickTapsNearEachOtherCountUp) {
    std::vector<int> counts;
    for (int tap = 0; tap < 3; ++tap) {
        // Each tap lands 5 units from the last and lasts 0.05 s, with 0.05 s before the next, so
        // the count grows to 3.
        input.TouchAt(0, {50.0f + tap * 5, 50});
        world.Frame(0.05);
        counts.push_back(Input::GetTouch(0).tapCount);
        input.Lift(0);
        world.Frame(0.05);
    }
    world.Frame(1.0);  // too late for the next to follow
    input.TouchAt(0, {50, 50});
    world.Frame(0.05);
    counts.push_back(Input::GetTouch(0).tapCount);
    input.Lift(0);
    world.Frame(0.05);
    // Finger 1 is read below at index 0, because finger 0 has already left the list. Landing 350
    // units away starts the count again at 1.
    input.TouchAt(1, {400, 50});  // quick but far away
    world.Frame(0.05);
    counts.push_back(Input::GetTouch(0).tapCount);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(InputTest, MouseAccelerometerAndDeviceProfile) {
    world.Frame(0.02);
    EXPECT_EQ(Input::acceleration(), Vector3::zero);  // no accelerometer: zero, not garbage
    EXPECT_EQ(Screen::safeArea().width, static_cast<float>(Screen::width()));
    EXPECT_EQ(Screen::safeArea().height, static_cast<float>(Screen::height()));
    EXPECT_TRUE(Device::isDesktop());
    EXPECT_EQ(SystemInfo::operatingSystem().find("API"), std::string::npos);

    input.Mouse({640, 12}).MouseButton(1, true).Accelerometer({0, -1, 0});
    // This is a reference to the script's own profile, so later writes through it reach the script
    // directly.
    DeviceProfile& d = input.device();
    d.screenWidth = 2340;
    d.screenHeight = 1080;
    d.safeArea = Rect(80, 0, 2180, 1080);
    d.isDesktop = false;
    d.touchSupported = true;
    d.operatingSystem = "Android OS 9 / API-28";
    d.appVersion = "PrevVer";
    world.Frame(0.02);
    EXPECT_EQ(Input::mousePosition(), Vector3(640, 12, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // A mouse button is also a key, so button 1 can be read as Mouse1.
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
    EXPECT_EQ(Screen::width(), 2340);
    EXPECT_EQ(Screen::safeArea().x, 80);
    EXPECT_FALSE(Device::isDesktop());
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_EQ(SystemInfo::operatingSystem(), "Android OS 9 / API-28");
    EXPECT_EQ(Device::appVersion(), "PrevVer");

    std::string os;
    EXPECT_TRUE(SystemInfo::TryGetOperatingSystem(os));
    EXPECT_EQ(os, "Android OS 9 / API-28");
    // This takes effect without another frame. The failed read also empties the string, so the
    // name from the earlier successful read does not linger.
    d.operatingSystemUnreadable = true;
    EXPECT_FALSE(SystemInfo::TryGetOperatingSystem(os));
    EXPECT_EQ(os, "");
}
