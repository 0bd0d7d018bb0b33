// Widgets: 2D elements sized by their transform's local scale, drawn by depth under panels.
#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace engine {

class UIPanel;

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The widget's unit rectangle offset for a pivot: the fraction of its size left of and below the origin.
Vector2 PivotFraction(UIPivot pivot);

class UIWidget : public Behaviour {
public:
    Color color = Color::white;
    UIPivot pivot = UIPivot::Center;
    int depth = 0;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("pivot", pivot);
        v("depth", depth);
    }

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // The game recolours widgets while their fade goes on: keepAlpha leaves the alpha as it is.
    void SetColor(const Color& c, bool keepAlpha = false);
    // Own alpha times every panel above.
    float finalAlpha() const;
    Color finalColor() const;

    // The nearest panel on this object or above, whatever its activity.
    UIPanel* panel() const;

    // Size of the drawn content in local units before scaling: 1 x 1 for sprites, lines for labels.
    virtual Vector2 relativeSize() const { return {1, 1}; }
    // Local scale times relative size: the printed size in the parent's units.
    Vector2 localSize() const;
    // The drawn rectangle in the widget's own local space.
    Rect localRect() const;
    // Bottom-left, top-left, top-right, bottom-right in world space.
    std::array<Vector3, 4> worldCorners() const;

    // Whether the widget shows: enabled and active.
    bool visible() const { return isActiveAndEnabled(); }
};

class UIPanel : public Behaviour {
public:
    enum class Clipping { None, AlphaClip, SoftClip };

    float alpha = 1;
    int depth = 0;
    Clipping clipping = Clipping::None;
    // Clip region in the panel's local space: centre x, centre y, width, height.
    Vector4 clipRange{0, 0, 0, 0};
    Vector2 clipSoftness{0, 0};

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("depth", depth);
        v("clipping", clipping);
        v("clipRange", clipRange);
        v("clipSoftness", clipSoftness);
    }

    // Alpha times every panel above (inactive ones count too).
    float finalAlpha() const;
    UIPanel* parentPanel() const;
    // Sets the alpha of this panel and of every panel below it, inactive ones included.
    void SetAlphaRecursive(float a);

    // The clip region as a rectangle in local space; the whole screen of the root when not clipping.
    Rect clipRect() const;
    float clipHeight() const { return clipRange.w; }
    bool IsVisible(const Vector3& worldPoint) const;
};

// Bounds helpers over the widgets below an object.
class UIMath {
public:
    // World-space bounds of every active widget at or below `root`.
    static Bounds CalculateAbsoluteWidgetBounds(const Transform& root);
    // Bounds of the widgets below `child` in the local space of `relativeTo`. Widgets count when they are
    // active relative to `relativeTo` (their own and their ancestors' flags up to it), so a hidden
    // panel measures what it will show.
    static Bounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& child);
    static Bounds CalculateRelativeWidgetBounds(const Transform& t) {
        return CalculateRelativeWidgetBounds(t, t);
    }
    // Widgets below `root` that are active relative to it, in hierarchy order.
    static std::vector<UIWidget*> WidgetsActiveRelativeTo(const Transform& relativeTo, const Transform& root);
};

}  // namespace engine

ENGINE_ENUM(engine::UIPivot, {"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4},
            {"Right", 5}, {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8});
ENGINE_ENUM(engine::UIPanel::Clipping, {"None", 0}, {"AlphaClip", 1}, {"SoftClip", 2});
