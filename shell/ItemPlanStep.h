// One plan step of the briefing: its text in a frame as tall as the text.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/UILabel.h"

class ItemPlanStep : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Frame;  // scaled to the row's height
    engine::Ref<engine::UILabel> Label;
    engine::Ref<engine::BoxCollider> Box;

    template <class V>
    void Fields(V& v) {
        v("Frame", Frame);
        v("Label", Label);
        v("Box", Box);
    }

    static constexpr float AddedHeight = 20;
    static constexpr float ZOffset = -1;
    static constexpr float ColliderBorder = 10;

    // Placed under parent at yPos; the row's height.
    float Init(engine::Transform* parent, const std::string& text, float yPos);

    // Shared by the briefing's rows: placed at (0, yPos, ZOffset), unrotated, unscaled.
    static void PlaceRow(engine::Transform& row, engine::Transform* parent, float yPos);
    // The frame takes the height, the collider its centre and size with the border.
    static void FitRow(engine::Transform* frame, engine::BoxCollider* box, float height, float border);
};
