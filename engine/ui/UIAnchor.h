// Places its object on a side or corner of the screen (or of a widget) at start and when the screen
// changes; the game moves anchored items itself in between.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class UIWidget;

class UIAnchor : public Behaviour {
public:
    enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

    Side side = Side::Center;
    Ref<UIWidget> widgetContainer;  // anchor to this widget instead of the screen
    Vector2 relativeOffset{0, 0};   // in shares of the container's size
    Vector2 pixelOffset{0, 0};      // screen pixels
    bool useSafeArea = false;

    template <class V>
    void Fields(V& v) {
        v("side", side);
        v("widgetContainer", widgetContainer);
        v("relativeOffset", relativeOffset);
        v("pixelOffset", pixelOffset);
        v("useSafeArea", useSafeArea);
    }

    void Reposition();
    void Start() override;
    void Update() override;

private:
    unsigned screenVersion_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::UIAnchor::Side, {"BottomLeft", 0}, {"Left", 1}, {"TopLeft", 2}, {"Top", 3},
            {"TopRight", 4}, {"Right", 5}, {"BottomRight", 6}, {"Bottom", 7}, {"Center", 8});
