/*
 * Translates SDL keycodes to the engine's KeyCode and back, and SDL pad buttons and axes to the
 * engine's indices. Keys share one table of pairs that both directions scan, while pads use arrays
 * indexed by SDL's own enum values. Compile-time checks tie the size of each table to its enum, so
 * a new code stops the build until its table follows. The functions keep no state and can be
 * called in any order.
 */
#include "engine/platform/SdlKeys.h"

#include <SDL.h>

#include <iterator>
#include <utility>

namespace engine::sdl {

namespace {

// The first matching row wins in both directions, so each SDL key and each KeyCode should appear
// once. Row order affects only how long a scan takes.
const std::pair<SDL_Keycode, KeyCode> kKeys[] = {
    {SDLK_a, KeyCode::A},
    {SDLK_b, KeyCode::B},
    {SDLK_c, KeyCode::C},
    {SDLK_d, KeyCode::D},
    {SDLK_e, KeyCode::E},
    {SDLK_f, KeyCode::F},
    {SDLK_g, KeyCode::G},
    {SDLK_h, KeyCode::H},
    {SDLK_i, KeyCode::I},
    {SDLK_j, KeyCode::J},
    {SDLK_k, KeyCode::K},
    {SDLK_l, KeyCode::L},
    {SDLK_m, KeyCode::M},
    {SDLK_n, KeyCode::N},
    {SDLK_o, KeyCode::O},
    {SDLK_p, KeyCode::P},
    {SDLK_q, KeyCode::Q},
    {SDLK_r, KeyCode::R},
    {SDLK_s, KeyCode::S},
    {SDLK_t, KeyCode::T},
    {SDLK_u, KeyCode::U},
    {SDLK_v, KeyCode::V},
    {SDLK_w, KeyCode::W},
    {SDLK_x, KeyCode::X},
    {SDLK_y, KeyCode::Y},
    {SDLK_z, KeyCode::Z},
    {SDLK_0, KeyCode::Alpha0},
    {SDLK_1, KeyCode::Alpha1},
    {SDLK_2, KeyCode::Alpha2},
    {SDLK_3, KeyCode::Alpha3},
    {SDLK_4, KeyCode::Alpha4},
    {SDLK_5, KeyCode::Alpha5},
    {SDLK_6, KeyCode::Alpha6},
    {SDLK_7, KeyCode::Alpha7},
    {SDLK_8, KeyCode::Alpha8},
    {SDLK_9, KeyCode::Alpha9},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_MINUS, KeyCode::Minus},
    {SDLK_EQUALS, KeyCode::Equals},
    {SDLK_COMMA, KeyCode::Comma},
    {SDLK_PERIOD, KeyCode::Period},
    {SDLK_SLASH, KeyCode::Slash},
    {SDLK_BACKSLASH, KeyCode::Backslash},
    {SDLK_SEMICOLON, KeyCode::Semicolon},
    {SDLK_QUOTE, KeyCode::Quote},
    {SDLK_BACKQUOTE, KeyCode::BackQuote},
    {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
    {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_1, KeyCode::Keypad1},
    {SDLK_KP_2, KeyCode::Keypad2},
    {SDLK_KP_3, KeyCode::Keypad3},
    {SDLK_KP_4, KeyCode::Keypad4},
    {SDLK_KP_5, KeyCode::Keypad5},
    {SDLK_KP_6, KeyCode::Keypad6},
    {SDLK_KP_7, KeyCode::Keypad7},
    {SDLK_KP_8, KeyCode::Keypad8},
    {SDLK_KP_9, KeyCode::Keypad9},
    {SDLK_KP_PLUS, KeyCode::KeypadPlus},
    {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDLK_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
};
// Every keyboard code of the engine has its SDL key: mouse and pad codes (and None) are the rest.
constexpr size_t kNonKeyboardCodes = 1 + 3 + 16;
// The 96 rows and 20 other codes must add up to the enum's 116. Only counts are compared, so a new
// row must still name a KeyCode of its own.
static_assert(std::size(kKeys) + kNonKeyboardCodes == kKeyCodeCount, "a keyboard KeyCode lacks its SDL key");

// Indexed by SDL_GameControllerButton.
constexpr int kPadButtons[] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    6,   // back
    10,  // guide
    7,   // start
    8,   // left stick
    9,   // right stick
    4,   // left shoulder
    5,   // right shoulder
    11,  // up
    12,  // down
    13,  // left
    14,  // right
};
// SDL numbers these buttons from A = 0 to the pad's right = 14, so the entries must stay in SDL's
// order. Buttons SDL numbers higher, such as paddles, fall past the end and come out as -1.
static_assert(std::size(kPadButtons) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, "one entry per SDL pad button");

// Indexed by SDL_GameControllerAxis.
constexpr int kPadAxes[] = {0, 1, 3, 4, 2, 5};  // left x, left y, right x, right y, triggers
// SDL puts both sticks before the triggers: its axis 2 (right x) becomes 3 and its axis 4 (left
// trigger) becomes 2.
static_assert(std::size(kPadAxes) == SDL_CONTROLLER_AXIS_MAX, "one entry per SDL pad axis");

}  // namespace

// Compares the keycode, not the scancode, so the result follows the keyboard layout.
// SdlInput::Handle drops a None result without writing any key.
KeyCode KeyFromSym(int32_t sym) {
    for (const auto& [s, k] : kKeys)
        if (s == sym) return k;
    return KeyCode::None;
}

// Inverse of KeyFromSym for each code in the table: KeyCode::Return gives SDLK_RETURN, which leads
// back to Return.
int32_t SymFromKey(KeyCode key) {
    for (const auto& [s, k] : kKeys)
        if (k == key) return s;
    // Zero is SDLK_UNKNOWN, which no row uses, so it cannot be mistaken for a real key. None ends
    // here as well.
    return 0;
}

// Both bounds are tested before indexing, as SDL's invalid button is -1. SDL's back button, 4,
// gives 6.
int PadButtonIndex(int button) {
    return button >= 0 && button < static_cast<int>(std::size(kPadButtons)) ? kPadButtons[button] : -1;
}

// Same bounds rule as for buttons. Callers must test for a negative result before using it as an
// axis.
int PadAxisIndex(int axis) {
    return axis >= 0 && axis < static_cast<int>(std::size(kPadAxes)) ? kPadAxes[axis] : -1;
}

}  // namespace engine::sdl
