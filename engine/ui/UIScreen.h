// The screen the widget toolkit lays itself out on, in pixels (origin bottom-left).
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
    // Bumped whenever the size changes, so anchors know to move.
    static unsigned version();

    // Headless runs and tests set the screen here.
    static void SetSize(float width, float height);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
};

}  // namespace engine
