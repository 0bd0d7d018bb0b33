/*
 * Answers screen queries from the current world's input system, falling back to 1280x720 when
 * there is no world. Setters write the same device profile, and do nothing without a world.
 */
#include "engine/ui/UIScreen.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
InputSystem* Sys() {
    World* w = World::CurrentOrNull();
    return w ? &w->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

Vector2 UIScreen::size() {
    InputSystem* s = Sys();
    if (!s) return {1280, 720};
    const DeviceProfile& d = s->device();
    // Unset or negative dimensions count as 1 pixel, which lets aspect() divide by the height.
    return {static_cast<float>(d.screenWidth > 0 ? d.screenWidth : 1),
            static_cast<float>(d.screenHeight > 0 ? d.screenHeight : 1)};
}

float UIScreen::aspect() {
    Vector2 s = size();
    return s.x / s.y;
}

Rect UIScreen::safeArea() {
    InputSystem* s = Sys();
    return s ? s->safeArea() : Rect(0, 0, 1280, 720);
}

// Compares against the values seen by the previous call, so a change undone between two calls goes
// unnoticed. The first call makes the counter 1.
unsigned UIScreen::version() {
    // Derived from what is read, since the window writes the profile directly.
    static Vector2 lastSize;
    static Rect lastSafe;
    static unsigned version = 0;
    Vector2 s = size();
    Rect a = safeArea();
    if (version == 0 || s.x != lastSize.x || s.y != lastSize.y || a != lastSafe) {
        ++version;
        lastSize = s;
        lastSafe = a;
    }
    return version;
}

void UIScreen::SetSize(int width, int height) {
    if (InputSystem* s = Sys()) {
        s->device().screenWidth = width;
        s->device().screenHeight = height;
    }
}

void UIScreen::SetSafeArea(const Rect& area) {
    if (InputSystem* s = Sys()) s->device().safeArea = area;
}

}  // namespace engine
