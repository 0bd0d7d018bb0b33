/*
 * Places widgets in space, combines their opacity with that of the panels above them, and measures
 * groups of them. A widget's rectangle comes from its relative size and pivot, and the transform's
 * scale then gives it real dimensions. Corners in world space feed both bounds functions. Panels
 * form a chain through the transform hierarchy, looked up afresh on each call, so reparenting
 * needs no notification.
 */
#include "engine/ui/UIWidget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace engine {

ENGINE_COMPONENT(UIWidget);
ENGINE_COMPONENT(UIPanel);

// Pivot position as a fraction of the widget's size, measured from the bottom-left corner.
Vector2 PivotFraction(UIPivot pivot) {
    switch (pivot) {
        case UIPivot::TopLeft:
            return {0, 1};
        case UIPivot::Top:
            return {0.5f, 1};
        case UIPivot::TopRight:
            return {1, 1};
        case UIPivot::Left:
            return {0, 0.5f};
        case UIPivot::Center:
            return {0.5f, 0.5f};
        case UIPivot::Right:
            return {1, 0.5f};
        case UIPivot::BottomLeft:
            return {0, 0};
        case UIPivot::Bottom:
            return {0.5f, 0};
        case UIPivot::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}

void UIWidget::SetColor(const Color& c, bool keepAlpha) {
    float a = color.a;
    color = c;
    if (keepAlpha) color.a = a;
}

UIPanel* UIWidget::panel() const {
    return gameObject()->GetComponentInParent<UIPanel>();
}

float UIWidget::finalAlpha() const {
    // A widget at 0.8 in a panel at 0.5, itself inside another at 0.5, ends at 0.2.
    UIPanel* p = panel();
    return color.a * (p ? p->finalAlpha() : 1.0f);
}

Color UIWidget::finalColor() const {
    Color c = color;
    c.a = finalAlpha();
    return c;
}

Vector2 UIWidget::localSize() const {
    Vector2 r = relativeSize();
    const Vector3& s = transform()->localScale();
    return {r.x * s.x, r.y * s.y};
}

Rect UIWidget::localRect() const {
    Vector2 r = relativeSize();
    Vector2 f = PivotFraction(pivot);
    // The pivot sits at the local origin: a centred 1 by 1 widget gives (-0.5, -0.5, 1, 1). Scale
    // is left out because TransformPoint applies it in worldCorners.
    return {-f.x * r.x, -f.y * r.y, r.x, r.y};
}

std::array<Vector3, 4> UIWidget::worldCorners() const {
    Rect r = localRect();
    const Transform* t = transform();
    // Order is bottom-left, top-left, top-right, bottom-right in local terms.
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

UIPanel* UIPanel::parentPanel() const {
    // Starts from the parent, since a search from this object would find this panel itself.
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponentInParent<UIPanel>() : nullptr;
}

float UIPanel::finalAlpha() const {
    float a = alpha;
    // Multiplies each ancestor's own alpha; using their finalAlpha would count the higher ones
    // repeatedly.
    for (UIPanel* p = parentPanel(); p; p = p->parentPanel()) a *= p->alpha;
    return a;
}

void UIPanel::SetAlphaRecursive(float a) {
    // Nested panels still multiply: setting 0.5 on a panel and one inside it leaves the inner at
    // 0.25.
    for (UIPanel* p : gameObject()->GetComponentsInChildren<UIPanel>(true)) p->alpha = a;
}

Rect UIPanel::clipRect() const {
    if (clipping == Clipping::None) {
        if (UIRoot* root = UIRoot::Of(*gameObject())) {
            // Whole screen, brought into this panel's space.
            Rect s = root->screenRect();
            Vector3 lo = transform()->InverseTransformPoint(
                root->transform()->TransformPoint({s.xMin(), s.yMin(), 0}));
            Vector3 hi = transform()->InverseTransformPoint(
                root->transform()->TransformPoint({s.xMax(), s.yMax(), 0}));
            return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        }
        // With no root to give a screen size, a huge square stands for no limit.
        return {-1e6f, -1e6f, 2e6f, 2e6f};
    }
    // clipRange holds centre then size: (10, 0, 200, 100) gives a rectangle from (-90, -50) to
    // (110, 50).
    return {clipRange.x - clipRange.z * 0.5f, clipRange.y - clipRange.w * 0.5f, clipRange.z, clipRange.w};
}

bool UIPanel::IsVisible(const Vector3& worldPoint) const {
    if (clipping == Clipping::None) return true;
    // Tests in local space, ignoring depth, with edges counted as inside. Clipping by parent
    // panels is not considered.
    Vector3 p = transform()->InverseTransformPoint(worldPoint);
    Rect r = clipRect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

namespace {
void Collect(const Transform& t, bool activeSoFar, std::vector<UIWidget*>& out) {
    // An inactive object cuts off its whole subtree, so each child needs only its own flag
    // checked.
    if (!activeSoFar) return;
    std::vector<UIWidget*> own;
    t.gameObject()->GetComponents(own);
    for (UIWidget* w : own)
        if (w->enabled()) out.push_back(w);
    for (Transform* c : t.children()) Collect(*c, c->gameObject()->activeSelf(), out);
}
}  // namespace

std::vector<UIWidget*> UIMath::WidgetsActiveRelativeTo(const Transform& relativeTo, const Transform& root) {
    // The path from `relativeTo` down to `root` must be active too.
    bool active = true;
    // Stops before relativeTo, whose own state is ignored, so a layout can be measured while it or
    // its ancestors are inactive. If root is relativeTo, nothing is checked.
    for (const Transform* t = &root; t && t != &relativeTo; t = t->parent())
        if (!t->gameObject()->activeSelf()) active = false;
    std::vector<UIWidget*> out;
    Collect(root, active, out);
    return out;
}

Bounds UIMath::CalculateAbsoluteWidgetBounds(const Transform& root) {
    std::vector<UIWidget*> widgets = root.gameObject()->GetComponentsInChildren<UIWidget>();
    Bounds b;
    bool any = false;
    for (UIWidget* w : widgets) {
        if (!w->enabled()) continue;
        for (const Vector3& c : w->worldCorners()) {
            if (!any) {
                // The first corner replaces the default bounds, which would otherwise be merged
                // into the result. With no enabled widgets the default is returned.
                b = Bounds(c, Vector3::zero);
                any = true;
            } else {
                b.Encapsulate(c);
            }
        }
    }
    return b;
}

Bounds UIMath::CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& child) {
    Bounds b;
    bool any = false;
    Matrix4x4 toLocal = relativeTo.worldToLocalMatrix();
    for (UIWidget* w : WidgetsActiveRelativeTo(relativeTo, child)) {
        for (const Vector3& c : w->worldCorners()) {
            // Corners are converted before being merged, so the box is aligned to relativeTo's
            // axes; converting a finished world box would loosen it under rotation.
            Vector3 p = toLocal.MultiplyPoint3x4(c);
            if (!any) {
                b = Bounds(p, Vector3::zero);
                any = true;
            } else {
                b.Encapsulate(p);
            }
        }
    }
    return b;
}

}  // namespace engine
