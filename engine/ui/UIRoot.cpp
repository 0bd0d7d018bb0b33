/*
 * Keeps the root's transform scaled so that activeHeight units span 2 world units, and converts
 * points between pixels and those units. Conversions read activeHeight and the live screen size
 * directly, so they don't depend on the transform being up to date.
 */
#include "engine/ui/UIRoot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIScreen.h"

namespace engine {

ENGINE_COMPONENT(UIRoot);

float UIRoot::pixelSizeAdjustment() const {
    float h = UIScreen::height();
    return h > 0 ? static_cast<float>(activeHeight) / h : 1.0f;
}

Rect UIRoot::screenRect() const {
    float h = static_cast<float>(activeHeight);
    float w = h * UIScreen::aspect();
    return {-w * 0.5f, -h * 0.5f, w, h};
}

float UIRoot::scale() const {
    return activeHeight > 0 ? 2.0f / static_cast<float>(activeHeight) : 1.0f;
}

Vector2 UIRoot::ScreenToUI(const Vector2& pixels) const {
    Vector2 s = UIScreen::size();
    float k = pixelSizeAdjustment();
    return {(pixels.x - s.x * 0.5f) * k, (pixels.y - s.y * 0.5f) * k};
}

// Inverse of ScreenToUI: at 1280x720 with activeHeight 360, k is 0.5, so (320, 180) gives pixel
// (1280, 720).
Vector2 UIRoot::UIToScreen(const Vector2& ui) const {
    Vector2 s = UIScreen::size();
    float k = pixelSizeAdjustment();
    return {ui.x / k + s.x * 0.5f, ui.y / k + s.y * 0.5f};
}

UIRoot* UIRoot::Of(const GameObject& go) {
    return go.GetComponentInParent<UIRoot>();
}

void UIRoot::Awake() {
    UpdateScale();
}
void UIRoot::Update() {
    UpdateScale();
}

void UIRoot::UpdateScale() {
    // Corrects the stored field before scale() reads it, so the applied scale is at most 1.
    if (activeHeight < 2) activeHeight = 2;
    float s = scale();
    Vector3 want(s, s, s);
    if (transform()->localScale() != want) transform()->SetLocalScale(want);
}

}  // namespace engine
