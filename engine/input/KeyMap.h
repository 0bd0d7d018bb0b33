// Named axes and buttons, authored in content/Input/KeyMap.json. Several entries may share a name: the
// one with the largest magnitude wins, so keys and a gamepad can drive the same axis.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

// Gamepad axes the input system reads (sticks and triggers); an entry naming another is skipped.
constexpr int kPadAxisCount = 8;

enum class AxisSource { Keys, PadAxis, MouseX, MouseY, MouseWheel };

struct AxisEntry {
    std::string name;
    AxisSource source = AxisSource::Keys;
    std::vector<KeyCode> negative, positive;
    float sensitivity = 3;  // per second toward ±1 while a key is held (keys); scale (mouse, pad)
    float gravity = 3;      // per second back to 0 once released
    bool snap = true;       // reversing jumps through 0 at once
    float deadZone = 0.001f;
    bool invert = false;
    int axis = 0;  // gamepad axis index
};

struct KeyMap {
    std::vector<AxisEntry> entries;
};

// Parses the key map text (comments allowed). Errors are logged and give what could be read (possibly
// nothing); `origin` names the source in those lines.
KeyMap ParseKeyMap(std::string_view text, std::string_view origin = "KeyMap.json");
// Reads Input/KeyMap.json under the content root; a missing or broken file is logged and gives an empty map.
KeyMap LoadKeyMap();

}  // namespace engine
