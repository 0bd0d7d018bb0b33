#include "engine/ui/UIScreen.h"

namespace engine {

namespace {
struct ScreenState {
    Vector2 size{1280, 720};
    Rect safe;
    bool hasSafe = false;
    unsigned version = 1;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

Vector2 UIScreen::size() {
    return State().size;
}

float UIScreen::aspect() {
    Vector2 s = size();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Rect UIScreen::safeArea() {
    const ScreenState& s = State();
    return s.hasSafe ? s.safe : Rect(0, 0, s.size.x, s.size.y);
}

unsigned UIScreen::version() {
    return State().version;
}

void UIScreen::SetSize(float width, float height) {
    ScreenState& s = State();
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (s.size.x == width && s.size.y == height) return;
    s.size = {width, height};
    ++s.version;
}

void UIScreen::SetSafeArea(const Rect& area) {
    State().safe = area;
    State().hasSafe = true;
    ++State().version;
}

void UIScreen::ClearSafeArea() {
    State().hasSafe = false;
    ++State().version;
}

}  // namespace engine
