/*
 * Scrolls a clipped panel by moving its transform one way and its clip region the other, so the
 * window stays put on screen while the content slides. Presses and drags arrive directly or
 * through UIDragPanelContents; Drag moves the content and builds momentum, and LateUpdate plays
 * out the glide and the spring back once the press ends. Position changes go through MoveRelative,
 * which also refreshes the scroll bars. UIGrid is separate and places child objects in rows or
 * columns.
 */
#include "engine/ui/UIDraggablePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

namespace engine {

ENGINE_COMPONENT(UIScrollBar);
ENGINE_COMPONENT(UIDraggablePanel);
ENGINE_COMPONENT(UIDragPanelContents);
ENGINE_COMPONENT(UIGrid);

void UIDraggablePanel::Messages(MessageTable<UIDraggablePanel>& m) {
    m.On("OnPress", &UIDraggablePanel::OnPress);
    m.On("OnDrag", &UIDraggablePanel::OnDrag);
}

UIPanel* UIDraggablePanel::panel() const {
    return GetComponent<UIPanel>();
}

Bounds UIDraggablePanel::bounds() const {
    return UIMath::CalculateRelativeWidgetBounds(*transform(), *transform());
}

namespace {
// clipRange holds the centre in x and y and the size in z and w: (10, 0, 200, 100) becomes a
// rectangle starting at (-90, -50). Without a panel the result is an empty rectangle.
Rect ClipOf(const UIPanel* p) {
    if (!p) return {};
    const Vector4& c = p->clipRange;
    return {c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w};
}

// Content larger than the view only has to leave no gap: content 0..100 in a view of -20..60 gives
// -20, which closes the gap at the low end. Content that fits is lined up with one edge instead,
// the high one when alignMax is set.
float AxisOffset(float bmin, float bmax, float cmin, float cmax, bool alignMax) {
    if (bmax - bmin > cmax - cmin) {
        if (bmin > cmin) return cmin - bmin;
        if (bmax < cmax) return cmax - bmax;
        return 0;
    }
    return alignMax ? cmax - bmax : cmin - bmin;
}
}  // namespace

bool UIDraggablePanel::shouldMove() const {
    if (!disableDragIfFits) return true;
    Bounds b = bounds();
    Rect clip = ClipOf(panel());
    return (scale.x != 0 && b.size().x > clip.width) || (scale.y != 0 && b.size().y > clip.height);
}

Vector3 UIDraggablePanel::ConstrainOffset() const {
    Bounds b = bounds();
    Rect clip = ClipOf(panel());
    Vector3 off;
    // Content that fits rests at the left horizontally and at the top vertically, hence the
    // different last arguments.
    if (scale.x != 0) off.x = AxisOffset(b.min().x, b.max().x, clip.xMin(), clip.xMax(), false);
    if (scale.y != 0) off.y = AxisOffset(b.min().y, b.max().y, clip.yMin(), clip.yMax(), true);
    return off;
}

// Returns true when the content was out of place. The non-instant form only sets the flag;
// LateUpdate does the moving.
bool UIDraggablePanel::RestrictWithinBounds(bool instant) {
    Vector3 off = ConstrainOffset();
    if (off.sqrMagnitude() < 1e-6f) {
        springing_ = false;
        return false;
    }
    if (instant) {
        MoveRelative(off);
        momentum_ = Vector3();
        springing_ = false;
    } else {
        springing_ = true;
    }
    return true;
}

void UIDraggablePanel::MoveRelative(const Vector3& delta) {
    Transform* t = transform();
    t->SetLocalPosition(t->localPosition() + delta);
    if (UIPanel* p = panel()) {
        Vector3 s = t->localScale();
        // The delta is in the parent's units but the clip region is in the panel's own, so it is
        // divided by the scale: a move of 50 at scale 2 shifts the clip by 25.
        p->clipRange.x -= s.x != 0 ? delta.x / s.x : 0;
        p->clipRange.y -= s.y != 0 ? delta.y / s.y : 0;
    }
    UpdateScrollbars(false);
}

void UIDraggablePanel::MoveAbsolute(const Vector3& absolute) {
    Transform* t = transform();
    Vector3 local = t->parent() ? t->parent()->InverseTransformVector(absolute) : absolute;
    MoveRelative(local);
}

// 0 shows the left or top end, 1 the right or bottom. With content -50..350 and a clip of
// -100..100, travel is 200, so x = 0.5 gives an offset of -100 - 50 = -150. Content that fits has
// no travel and goes to the left or top edge.
void UIDraggablePanel::SetDragAmount(float x, float y) {
    Bounds b = bounds();
    Rect clip = ClipOf(panel());
    Vector3 off;
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    if (scale.x != 0) {
        float travel = std::max(0.0f, b.size().x - clip.width);
        off.x = clip.xMin() - (b.min().x + travel * x);
    }
    if (scale.y != 0) {
        float travel = std::max(0.0f, b.size().y - clip.height);
        off.y = clip.yMax() - (b.max().y - travel * y);
    }
    MoveRelative(off);
}

void UIDraggablePanel::ResetPosition() {
    momentum_ = Vector3();
    springing_ = false;
    SetDragAmount(0, 0);
}

void UIDraggablePanel::UpdateScrollbars(bool) {
    Bounds b = bounds();
    Rect clip = ClipOf(panel());
    auto apply = [](UIScrollBar* bar, float content, float view, float past) {
        if (!bar) return;
        // Content of 400 in a view of 100 gives a bar size of 0.25; with 150 scrolled past, the
        // value is 150 / 300 = 0.5. Past the ends the value is clamped. The test also keeps the
        // divisor above zero.
        if (content > view && content > 0) {
            bar->barSize = view / content;
            bar->scrollValue = std::clamp(past / (content - view), 0.0f, 1.0f);
        } else {
            bar->barSize = 1;
            bar->scrollValue = 0;
        }
    };
    apply(horizontalScrollBar.get(), b.size().x, clip.width, clip.xMin() - b.min().x);
    apply(verticalScrollBar.get(), b.size().y, clip.height, b.max().y - clip.yMax());
}

void UIDraggablePanel::Press(bool pressed) {
    if (!enabled() || !gameObject()->activeInHierarchy()) return;
    // A refused press leaves pressed_ false, so the drags that follow are ignored. Releases skip
    // this test, so a drag under way can still end.
    if (pressed && !shouldMove()) return;
    pressed_ = pressed;
    if (pressed) {
        momentum_ = Vector3();
        springing_ = false;
    } else if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
        RestrictWithinBounds(false);
    } else if (restrictWithinPanel && dragEffect == DragEffect::None) {
        RestrictWithinBounds(true);
    }
}

void UIDraggablePanel::Drag(Vector2 pixelDelta) {
    if (!enabled() || !pressed_) return;
    // Makes the click depend on distance, so a small wobble still clicks the item under the finger
    // but a real scroll does not.
    if (UICamera::currentTouch)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    UICamera* cam = UICamera::current ? UICamera::current : UICamera::main();
    float k = (cam ? cam->orthographicSize : 1.0f) * 2.0f / UIScreen::height();
    Vector3 world = cam ? cam->transform()->rotation() * Vector3(pixelDelta.x * k, pixelDelta.y * k, 0)
                        : Vector3(pixelDelta.x * k, pixelDelta.y * k, 0);
    Transform* parent = transform()->parent();
    Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    // A zero in scale locks that axis, and other values scale the drag speed.
    Vector3 off(local.x * scale.x, local.y * scale.y, local.z * scale.z);
    MoveRelative(off);
    if (dragEffect != DragEffect::None)
        momentum_ = Vector3::Lerp(momentum_, momentum_ + off * (0.01f * momentumAmount), 0.67f);
    if (restrictWithinPanel && dragEffect == DragEffect::None) RestrictWithinBounds(true);
}

void UIDraggablePanel::LateUpdate() {
    if (pressed_) return;
    float dt = realTimeDelta();
    if (dt <= 0) return;
    if (momentum_.sqrMagnitude() > 1e-8f) {
        // momentum_ is the distance still to glide. Each frame spends the share 1 - exp(-9 dt) and
        // keeps the rest, so the total glide is the same at any frame rate.
        float keep = std::exp(-9.0f * dt);
        Vector3 step = momentum_ * (1 - keep);
        momentum_ = momentum_ * keep;
        MoveRelative(step);
        // On passing an edge the glide stops at once; the content then springs back or, with the
        // plain Momentum effect, snaps back.
        if (restrictWithinPanel && ConstrainOffset().sqrMagnitude() > 1e-6f) {
            momentum_ = Vector3();
            springing_ = dragEffect == DragEffect::MomentumAndSpring;
            if (!springing_) RestrictWithinBounds(true);
        }
    }
    if (springing_) {
        Vector3 off = ConstrainOffset();
        // The spring covers a share of what is left each frame, about 48% at dt = 0.05, and would
        // never quite arrive, so the last hundredth of a unit is taken in one step.
        if (off.sqrMagnitude() < 1e-4f) {
            MoveRelative(off);
            springing_ = false;
        } else {
            MoveRelative(off * (1 - std::exp(-13.0f * dt)));
        }
    }
}

void UIDragPanelContents::Messages(MessageTable<UIDragPanelContents>& m) {
    m.On("OnPress", &UIDragPanelContents::OnPress);
    m.On("OnDrag", &UIDragPanelContents::OnDrag);
}

// The search starts at the parent and its result is kept, so later events skip it until the
// reference becomes empty.
UIDraggablePanel* UIDragPanelContents::target() {
    if (!draggablePanel) {
        Transform* p = transform()->parent();
        if (p) draggablePanel = p->gameObject()->GetComponentInParent<UIDraggablePanel>();
    }
    return draggablePanel.get();
}

void UIDragPanelContents::OnPress(bool pressed) {
    if (!enabled()) return;
    if (UIDraggablePanel* d = target()) d->Press(pressed);
}

void UIDragPanelContents::OnDrag(Vector2 delta) {
    if (!enabled()) return;
    if (UIDraggablePanel* d = target()) d->Drag(delta);
}

void UIGrid::Start() {
    Reposition();
}

void UIGrid::Update() {
    if (repositionNow) {
        repositionNow = false;
        Reposition();
    }
}

void UIGrid::Reposition() {
    std::vector<Transform*> items;
    for (Transform* c : transform()->children())
        if (!hideInactive || c->gameObject()->activeSelf()) items.push_back(c);
    // The stable sort keeps children with equal names in child order.
    if (sorted)
        std::stable_sort(items.begin(), items.end(), [](Transform* a, Transform* b) {
            return a->gameObject()->name() < b->gameObject()->name();
        });
    int x = 0, y = 0;
    for (Transform* t : items) {
        float z = t->localPosition().z;
        // x counts along a line and y counts lines, so Vertical swaps their roles. With maxPerLine
        // 3 and cells of 200, the fourth child goes to (0, -200) when Horizontal and (200, 0) when
        // Vertical. Each child keeps its own z.
        t->SetLocalPosition(arrangement == Arrangement::Horizontal
                                ? Vector3(cellWidth * x, -cellHeight * y, z)
                                : Vector3(cellWidth * y, -cellHeight * x, z));
        // A maxPerLine of 0 never wraps and gives a single line.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
}

}  // namespace engine
