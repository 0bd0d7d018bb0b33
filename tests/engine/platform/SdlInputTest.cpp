// SDL's events as the window receives them, turned into the engine's raw input and sampled by a frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlKeys.h"

using namespace engine;

namespace {

// Tests pass hand-made SDL events to sdl, then call Frame so the world samples them, and read the
// result from input. Nothing is polled from SDL's own event queue.
class SdlInputTest : public ::testing::Test {
protected:
    // The members are built in the order of their declaration, so world must stay above input, and
    // input above sdl. The height of 600 is what the expected touch positions are flipped against.
    SdlInputTest() : input(world.GetSystem<InputSystem>()), sdl(input) { sdl.SetWindowSize(800, 600); }

    void Key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        // Handle has to accept every key sent through here, even one without an engine key code.
        EXPECT_TRUE(sdl.Handle(e));
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events lie in different members of the SDL_Event union, so the
        // coordinates must go into the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        sdl.Handle(e);
    }
    void Frame() { world.Frame(0.02); }

    World world;
    InputSystem& input;
    SdlInput sdl;
};

}  // namespace

TEST_F(SdlInputTest, KeysReachTheKeyMapsInputs) {
    Key(SDLK_PAGEUP, true);
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::PageUp));
    EXPECT_GT(input.GetAxisRaw("Throttle"), 0);
    Key(SDLK_PAGEUP, false);
    // The release and this press arrive between two frames, and the next frame has to report both.
    Key(SDLK_p, true);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::PageUp));
    EXPECT_TRUE(input.GetButtonDown("Pause"));

    // A key the engine does not name is still input, and changes nothing.
    Key(SDLK_F13, true);
    Frame();
    // P is still held here, but it went down in an earlier frame, so it no longer counts.
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(SdlInputTest, MouseIsTouchZeroCountedFromTheBottom) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // SDL counts y from the top and the engine from the bottom: 600 - 50 = 550.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(100, 550));
    EXPECT_TRUE(input.GetKey(KeyCode::Mouse0));
    Mouse(SDL_MOUSEMOTION, 130, 50);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(30, 0));
    Mouse(SDL_MOUSEBUTTONUP, 130, 50);
    Frame();
    // A lifted finger is still reported for one frame as Ended, and is gone in the next.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    // Moving without a button is the mouse alone.
    Mouse(SDL_MOUSEMOTION, 10, 20);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.mousePosition(), Vector2(10, 580));
}

TEST_F(SdlInputTest, ControlGivesAMirroredSecondTouchForPinches) {
    // The modifier is SDL's global state, not part of the mouse event. It is cleared right after
    // the press, so the second touch must last through the drag without Control, and later tests
    // don't inherit it.
    SDL_SetModState(KMOD_LCTRL);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    SDL_SetModState(KMOD_NONE);
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, Vector2(500, 300));  // about the centre (400, 300)
    // Dragging outward spreads both fingers: a pinch opening.
    Mouse(SDL_MOUSEMOTION, 250, 300);
    Frame();
    float spread = (input.GetTouch(0).position - input.GetTouch(1).position).magnitude();
    // The finger at 250 is mirrored to 2 * 400 - 250 = 550, so the gap grows from 200 to 300.
    EXPECT_FLOAT_EQ(spread, 300);
    Mouse(SDL_MOUSEBUTTONUP, 250, 300);
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, WheelScrollsAwayFromTheUserPositive) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    sdl.Handle(e);
    Frame();
    // Two wheel steps give 0.2, so each is worth 0.1.
    EXPECT_NEAR(input.GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6);
    // The event still carries y = 2; only the direction flag changes, and that alone must turn the
    // sign.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    sdl.Handle(e);
    Frame();
    EXPECT_NEAR(input.GetAxis("Mouse ScrollWheel"), -0.2f, 1e-6);
}

TEST_F(SdlInputTest, PadSticksTriggersAndButtons) {
    // SDL's stick y grows downward, so pushing up is negative: Pitch keeps that sign and Throttle
    // turns it. The half-way yaw, 16384 / 32767, must come out as 0.5, while 3000 / 32767, about
    // 0.09, must read as 0.
    struct Case {
        const char* name;
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* input;
        float expected;
    } cases[] = {
        {"left stick right rolls right", SDL_CONTROLLER_AXIS_LEFTX, 32767, "Roll", 1},
        {"left stick pushed up pitches down", SDL_CONTROLLER_AXIS_LEFTY, -32767, "Pitch", -1},
        {"right stick sideways yaws", SDL_CONTROLLER_AXIS_RIGHTX, 16384, "Yaw", 0.5f},
        {"right stick pushed up opens the throttle", SDL_CONTROLLER_AXIS_RIGHTY, -32767, "Throttle", 1},
        {"left trigger brakes", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Brakes", 1},
        {"inside the dead zone", SDL_CONTROLLER_AXIS_LEFTX, 3000, "Roll", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(c.axis);
        e.caxis.value = c.value;
        sdl.Handle(e);
        Frame();
        EXPECT_NEAR(input.GetAxisRaw(c.input), c.expected, 1e-3);
        // The axis is centred again so that its value can't leak into the next case; the next
        // Frame picks this up.
        e.caxis.value = 0;
        sdl.Handle(e);
    }
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    sdl.Handle(b);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("NextWeapon"));
}

TEST_F(SdlInputTest, TiltKeysEmulateTheAccelerometer) {
    // An update with no tilt key held is enough to post the resting acceleration.
    sdl.Update(0);
    Frame();
    EXPECT_NEAR(input.acceleration().z, -1, 1e-6);  // lying flat, face up
    Key(SDLK_l, true);
    for (int i = 0; i < 10; ++i) sdl.Update(0.1);  // past the full tilt
    Frame();
    EXPECT_NEAR(sdl.tiltDegrees().x, SdlInput::kMaxTiltDegrees, 1e-4);
    // The factor turns degrees into radians. Tilting moves gravity from z towards x, so x is the
    // sine of the angle.
    EXPECT_NEAR(input.acceleration().x, std::sin(SdlInput::kMaxTiltDegrees * 0.0174533f), 1e-4);
    EXPECT_NEAR(input.acceleration().magnitude(), 1, 1e-5);  // still one g
    Key(SDLK_l, false);
    // One second without the key must bring the tilt back to level. The angle is read from sdl
    // directly, so no frame is needed.
    for (int i = 0; i < 10; ++i) sdl.Update(0.1);
    EXPECT_NEAR(sdl.tiltDegrees().x, 0, 1e-4);
}

TEST_F(SdlInputTest, LosingFocusLetsEverythingGo) {
    Key(SDLK_w, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    Frame();
    // No key-up or button-up event is sent: ReleaseAll has to end the held key and the touch by
    // itself, and the touch still passes through Ended.
    sdl.ReleaseAll();
    Frame();
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(SdlKeysTest, EveryKeyboardCodeHasItsSdlKeyBothWays) {
    int keyboard = 0;
    // Index 0 is KeyCode::None, which has no key.
    for (size_t i = 1; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        int32_t sym = sdl::SymFromKey(key);
        // Codes from Mouse0 upward are not keyboard keys and must map to 0.
        if (key >= KeyCode::Mouse0) {
            EXPECT_EQ(sym, 0) << KeyCodeName(key);
            continue;
        }
        ASSERT_NE(sym, 0) << KeyCodeName(key);
        // The way back also catches two codes that share one SDL key, since that key can return
        // only one of them.
        EXPECT_EQ(sdl::KeyFromSym(sym), key) << KeyCodeName(key);
        ++keyboard;
    }
    // Guards against the loop passing because it skipped nearly everything.
    EXPECT_GT(keyboard, 90);
    EXPECT_EQ(sdl::KeyFromSym(SDLK_F13), KeyCode::None);
    EXPECT_EQ(sdl::PadButtonIndex(SDL_CONTROLLER_BUTTON_A), 0);
    EXPECT_EQ(sdl::PadButtonIndex(SDL_CONTROLLER_BUTTON_START), 7);
    // Buttons and axes the engine has no index for give -1, not 0, because 0 is a real button.
    EXPECT_EQ(sdl::PadButtonIndex(SDL_CONTROLLER_BUTTON_MISC1), -1);
    EXPECT_EQ(sdl::PadAxisIndex(SDL_CONTROLLER_AXIS_MAX), -1);
}
