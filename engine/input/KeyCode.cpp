/*
 * Maps key codes to names and back through one table built from the ENGINE_KEYCODES list, the same
 * list that makes the enum, so a code is its own index into the table.
 */
#include "engine/input/KeyCode.h"

#include <cctype>

namespace engine {

namespace {
constexpr std::string_view kNames[] = {
#define ENGINE_KEYCODE_NAME(name) #name,
    ENGINE_KEYCODES(ENGINE_KEYCODE_NAME)
#undef ENGINE_KEYCODE_NAME
};
static_assert(std::size(kNames) == kKeyCodeCount);

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyCodeCount ? kNames[i] : kNames[0];
}

// On failure key keeps its old value, so the result must be checked first.
bool KeyCodeFromName(std::string_view name, KeyCode& key) {
    for (size_t i = 0; i < kKeyCodeCount; ++i)
        if (SameIgnoringCase(kNames[i], name)) {
            key = static_cast<KeyCode>(i);
            return true;
        }
    return false;
}

}  // namespace engine
