/*
 * Computes a world position from a side, a relative offset and a pixel offset, and moves the
 * object there. The side becomes a fraction of the container's width and height, applied either to
 * a widget's world corners or to a screen rectangle that the main camera maps into the world. This
 * happens at start and again when the screen's version number differs from the stored one.
 */
#include "engine/ui/UIAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

namespace engine {

ENGINE_COMPONENT(UIAnchor);

namespace {
// Fractions count from the bottom-left corner, so TopRight is (1, 1).
Vector2 SideFraction(UIAnchor::Side s) {
    switch (s) {
        case UIAnchor::Side::BottomLeft:
            return {0, 0};
        case UIAnchor::Side::Left:
            return {0, 0.5f};
        case UIAnchor::Side::TopLeft:
            return {0, 1};
        case UIAnchor::Side::Top:
            return {0.5f, 1};
        case UIAnchor::Side::TopRight:
            return {1, 1};
        case UIAnchor::Side::Right:
            return {1, 0.5f};
        case UIAnchor::Side::BottomRight:
            return {1, 0};
        case UIAnchor::Side::Bottom:
            return {0.5f, 0};
        case UIAnchor::Side::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}
}  // namespace

void UIAnchor::Start() {
    screenVersion_ = UIScreen::version();
    Reposition();
}

void UIAnchor::Update() {
    unsigned v = UIScreen::version();
    if (v == screenVersion_) return;
    screenVersion_ = v;
    Reposition();
}

void UIAnchor::Reposition() {
    Vector2 f = SideFraction(side);
    UICamera* cam = UICamera::main();
    Vector3 target;
    if (widgetContainer) {
        auto c = widgetContainer->worldCorners();  // bl, tl, tr, br
        // The relative offset adds to the side's fraction: Right with -0.1 lands at 0.9 of the
        // width.
        Vector3 x = c[0] + (c[3] - c[0]) * (f.x + relativeOffset.x);
        target = x + (c[1] - c[0]) * (f.y + relativeOffset.y);
        // Subtracting the world point of pixel (0, 0) leaves only the displacement that the offset
        // stands for.
        if (cam && (pixelOffset.x != 0 || pixelOffset.y != 0))
            target += cam->ScreenToWorldPoint(pixelOffset) - cam->ScreenToWorldPoint({0, 0});
    } else {
        if (!cam) return;
        Rect area = useSafeArea ? UIScreen::safeArea() : Rect(0, 0, UIScreen::width(), UIScreen::height());
        Vector2 p(area.x + area.width * (f.x + relativeOffset.x) + pixelOffset.x,
                  area.y + area.height * (f.y + relativeOffset.y) + pixelOffset.y);
        target = cam->ScreenToWorldPoint(p);
    }
    Vector3 now = transform()->position();
    // Depth is kept, so anchoring does not alter the object's z.
    transform()->SetPosition({target.x, target.y, now.z});
}

}  // namespace engine
