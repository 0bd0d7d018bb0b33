// Scroll views: a clipped panel whose contents the player drags, and a grid that lays out children.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/UIRealTime.h"

namespace engine {

class UIPanel;

// A bar showing where a scroll view is: value 0..1 along its travel, barSize the visible share.
class UIScrollBar : public Behaviour {
public:
    float scrollValue = 0;
    float barSize = 1;
    template <class V>
    void Fields(V& v) {
        v("scrollValue", scrollValue);
        v("barSize", barSize);
    }
};

class UIDraggablePanel : public UIRealTimeBehaviour {
public:
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    Vector3 scale{1, 0, 0};  // which axes drag: (1, 0, 0) horizontal, (0, 1, 0) vertical
    float momentumAmount = 35;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    Ref<UIScrollBar> horizontalScrollBar;
    Ref<UIScrollBar> verticalScrollBar;

    template <class V>
    void Fields(V& v) {
        v("dragEffect", dragEffect);
        v("scale", scale);
        v("momentumAmount", momentumAmount);
        v("restrictWithinPanel", restrictWithinPanel);
        v("disableDragIfFits", disableDragIfFits);
        v("horizontalScrollBar", horizontalScrollBar);
        v("verticalScrollBar", verticalScrollBar);
    }
    static void Messages(MessageTable<UIDraggablePanel>& m);

    UIPanel* panel() const;
    // Content bounds in the panel's local space, from the widgets that are active relative to it.
    Bounds bounds() const;
    bool shouldMove() const;
    // How far the content has to move to sit within the clip region.
    Vector3 ConstrainOffset() const;
    bool RestrictWithinBounds(bool instant);
    // Moves the content: the transform by `delta`, the clip region the opposite way.
    void MoveRelative(const Vector3& delta);
    void MoveAbsolute(const Vector3& absolute);
    // Back to the top-left of the content.
    void ResetPosition();
    void UpdateScrollbars(bool recalculateBounds);
    void SetDragAmount(float x, float y);
    bool isDragging() const { return pressed_; }
    Vector3 momentum() const { return momentum_; }

    void Press(bool pressed);
    void Drag(Vector2 pixelDelta);
    void OnPress(bool pressed) { Press(pressed); }
    void OnDrag(Vector2 delta) { Drag(delta); }

    void LateUpdate() override;

private:
    Vector3 momentum_;
    bool pressed_ = false;
    bool springing_ = false;
};

// On a child with a hit area: forwards its presses and drags to the scroll view above it.
class UIDragPanelContents : public Behaviour {
public:
    Ref<UIDraggablePanel> draggablePanel;
    template <class V>
    void Fields(V& v) {
        v("draggablePanel", draggablePanel);
    }
    static void Messages(MessageTable<UIDragPanelContents>& m);
    UIDraggablePanel* target();
    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);
};

// Lays out its children in cells, in child order (or by name when sorted).
class UIGrid : public Behaviour {
public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    int maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;
    bool sorted = false;
    bool hideInactive = true;
    bool repositionNow = false;

    template <class V>
    void Fields(V& v) {
        v("arrangement", arrangement);
        v("maxPerLine", maxPerLine);
        v("cellWidth", cellWidth);
        v("cellHeight", cellHeight);
        v("sorted", sorted);
        v("hideInactive", hideInactive);
        v("repositionNow", repositionNow);
    }

    void Reposition();
    void Start() override;
    void Update() override;
};

}  // namespace engine

ENGINE_ENUM(engine::UIDraggablePanel::DragEffect, {"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2});
ENGINE_ENUM(engine::UIGrid::Arrangement, {"Horizontal", 0}, {"Vertical", 1});
