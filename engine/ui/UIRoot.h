// The top of a widget hierarchy: maps the screen height to activeHeight UI units.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

class UIRoot : public Behaviour {
public:
    int activeHeight = 720;

    template <class V>
    void Fields(V& v) {
        v("activeHeight", activeHeight);
    }

    // UI units per screen pixel.
    float pixelSizeAdjustment() const;
    // The screen as a rectangle in UI units, centred on the origin.
    Rect screenRect() const;
    // World units per UI unit (the root's scale, 2 / activeHeight under an orthographic size of 1).
    float scale() const;
    // Converts between screen pixels and the root's local UI units.
    Vector2 ScreenToUI(const Vector2& pixels) const;
    Vector2 UIToScreen(const Vector2& ui) const;

    // The root an object sits under, or null.
    static UIRoot* Of(const GameObject& go);

    void Awake() override;
    void Update() override;
    // Applies the scale now (also done each frame).
    void UpdateScale();
};

}  // namespace engine
