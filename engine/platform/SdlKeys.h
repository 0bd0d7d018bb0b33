// Engine-internal: SDL's key and game-controller codes against the engine's.
#pragma once
#include <cstdint>

#include "engine/input/KeyCode.h"

namespace engine::sdl {

// KeyCode::None for keys the engine does not name. `sym` is an SDL_Keycode (the key as the layout
// labels it, so P pauses wherever the layout puts it).
KeyCode KeyFromSym(int32_t sym);
// The SDL_Keycode of an engine key; 0 for mouse and pad codes.
int32_t SymFromKey(KeyCode key);

// Pad buttons in the usual order of the key map (A 0, B 1, X 2, Y 3, shoulders 4 and 5, back 6, start 7,
// stick presses 8 and 9, guide 10, the pad's cross 11..14); -1 for others. `button` is an
// SDL_GameControllerButton.
int PadButtonIndex(int button);
// The input system's axis for an SDL_GameControllerAxis: left stick 0 and 1, left trigger 2, right
// stick 3 and 4, right trigger 5; -1 for others.
int PadAxisIndex(int axis);

}  // namespace engine::sdl
