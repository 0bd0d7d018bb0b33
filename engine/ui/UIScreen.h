// The screen the widget toolkit lays itself out on, in pixels (origin bottom-left), read from the current
// world's device profile.
#pragma once
#include "engine/math/Math.h"

namespace engine {

class UIScreen {
public:
    static Vector2 size();
    static float width() { return size().x; }
    static float height() { return size().y; }
    static float aspect();
    // Safe area in pixels, bottom-left origin; the whole screen when nothing narrows it.
    static Rect safeArea();
    // Changes whenever the size or the safe area changes, so anchors know to move.
    static unsigned version();

    // Writes the device profile (tests and the headless runner).
    static void SetSize(int width, int height);
    static void SetSafeArea(const Rect& area);
};

}  // namespace engine
