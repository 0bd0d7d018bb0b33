// Keys, mouse buttons and gamepad buttons, one code each, with the names the key map uses.
#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// clang-format off
#define ENGINE_KEYCODES(X)                                                                                \
    X(None)                                                                                               \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                                      \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                      \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)   \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                            \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                                    \
    X(Space) X(Escape) X(Backspace) X(Return) X(KeypadEnter) X(Tab)                                       \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                      \
    X(Insert) X(Delete) X(Home) X(End) X(PageUp) X(PageDown)                                              \
    X(Minus) X(Equals) X(Comma) X(Period) X(Slash) X(Backslash) X(Semicolon) X(Quote) X(BackQuote)        \
    X(LeftBracket) X(RightBracket)                                                                        \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8)   \
    X(Keypad9) X(KeypadPlus) X(KeypadMinus) X(KeypadMultiply) X(KeypadDivide) X(KeypadPeriod)             \
    X(Mouse0) X(Mouse1) X(Mouse2)                                                                         \
    X(JoystickButton0) X(JoystickButton1) X(JoystickButton2) X(JoystickButton3) X(JoystickButton4)        \
    X(JoystickButton5) X(JoystickButton6) X(JoystickButton7) X(JoystickButton8) X(JoystickButton9)        \
    X(JoystickButton10) X(JoystickButton11) X(JoystickButton12) X(JoystickButton13) X(JoystickButton14)   \
    X(JoystickButton15)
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
