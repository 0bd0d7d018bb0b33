// Keys, mouse buttons and gamepad buttons, one code each, with the names the key map uses.
#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// The parameter is not named X: the letter key X would expand into it.
// clang-format off
#define ENGINE_KEYCODES(KEY)                                                                            \
    KEY(None) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L)       \
    KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y)          \
    KEY(Z) KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6)          \
    KEY(Alpha7) KEY(Alpha8) KEY(Alpha9) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7)         \
    KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow)               \
    KEY(RightArrow) KEY(Space) KEY(Escape) KEY(Backspace) KEY(Return) KEY(KeypadEnter) KEY(Tab)         \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt)        \
    KEY(Insert) KEY(Delete) KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(Minus) KEY(Equals)         \
    KEY(Comma) KEY(Period) KEY(Slash) KEY(Backslash) KEY(Semicolon) KEY(Quote) KEY(BackQuote)           \
    KEY(LeftBracket) KEY(RightBracket) KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3)              \
    KEY(Keypad4) KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9) KEY(KeypadPlus)       \
    KEY(KeypadMinus) KEY(KeypadMultiply) KEY(KeypadDivide) KEY(KeypadPeriod) KEY(Mouse0)                \
    KEY(Mouse1) KEY(Mouse2) KEY(JoystickButton0) KEY(JoystickButton1) KEY(JoystickButton2)              \
    KEY(JoystickButton3) KEY(JoystickButton4) KEY(JoystickButton5) KEY(JoystickButton6)                 \
    KEY(JoystickButton7) KEY(JoystickButton8) KEY(JoystickButton9) KEY(JoystickButton10)                \
    KEY(JoystickButton11) KEY(JoystickButton12) KEY(JoystickButton13) KEY(JoystickButton14)             \
    KEY(JoystickButton15)
// clang-format on

// Escape is also the phone's back key.
enum class KeyCode : int {
#define ENGINE_KEYCODE_ENUM(name) name,
    ENGINE_KEYCODES(ENGINE_KEYCODE_ENUM)
#undef ENGINE_KEYCODE_ENUM
        Count
};

constexpr size_t kKeyCodeCount = static_cast<size_t>(KeyCode::Count);

// "LeftArrow", "Mouse0"...; "None" for out-of-range codes.
std::string_view KeyCodeName(KeyCode key);
// Case-insensitive; false for an unknown name.
bool KeyCodeFromName(std::string_view name, KeyCode& key);

inline KeyCode MouseButtonKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
inline KeyCode JoystickButtonKey(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
}

}  // namespace engine
