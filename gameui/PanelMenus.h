// The panel that holds the menus' side and bottom items and fits them to the screen and the player's side
// offset.
#pragma once
#include <vector>

#include "engine/core/Transform.h"
#include "shell/MenuBase.h"

class PanelMenus : public MenuBase {
public:
    std::vector<engine::Ref<engine::Transform>> ItemsLeftAnchor;
    std::vector<engine::Ref<engine::Transform>> ItemsRightAnchor;
    std::vector<engine::Ref<engine::Transform>> ItemsBottomAnchor;

    template <class V>
    void Fields(V& v) {
        v("ItemsLeftAnchor", ItemsLeftAnchor);
        v("ItemsRightAnchor", ItemsRightAnchor);
        v("ItemsBottomAnchor", ItemsBottomAnchor);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    // Once at start-up: the side items move from the edges of a 4:3 area to the screen's edges.
    void OneTimeInit();
    void AdjustAnchors(float newSidesOffset);

private:
    std::vector<float> xPosItemsLeftAnchor;
    std::vector<float> xPosItemsRightAnchor;
};
