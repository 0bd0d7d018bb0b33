/*
 * Spreads the menu's side items out to the real screen edges and lifts the bottom ones.
 * OneTimeInit must run first, because it records the side positions from which AdjustAnchors later
 * works.
 */
#include "gameui/PanelMenus.h"

#include <algorithm>

#include "foundation/Useful.h"

ENGINE_COMPONENT(PanelMenus);

namespace {

void SetLocalX(engine::Transform* t, float x) {
    engine::Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

}  // namespace

void PanelMenus::OneTimeInit() {
    // With a height of 600 and an aspect of 2, half the screen is 600 wide and half a 4:3 area is
    // 400, so the shift is 200. At 4:3 or narrower it is 0.
    const float h = Useful::UseUIScreenHeight;
    // From the edge of a 4:3 area to the edge of the screen.
    const float shift = std::max(0.0f, h * Useful::UseScreenAspect / 2 - h * 2 / 3);
    xPosItemsLeftAnchor.clear();
    xPosItemsRightAnchor.clear();
    for (auto& item : ItemsLeftAnchor) {
        // An empty slot still stores a 0, which keeps the stored positions at the same indices as
        // the items.
        float x = item ? item->localPosition().x - shift : 0;
        xPosItemsLeftAnchor.push_back(x);
        if (item) SetLocalX(item.get(), x);
    }
    for (auto& item : ItemsRightAnchor) {
        float x = item ? item->localPosition().x + shift : 0;
        xPosItemsRightAnchor.push_back(x);
        if (item) SetLocalX(item.get(), x);
    }
    for (auto& item : ItemsBottomAnchor) {
        if (!item) continue;
        engine::Vector3 p = item->localPosition();
        p.y += Useful::UseUIBottomOffsetMenu;
        item->SetLocalPosition(p);
    }
}

// Starts from the stored positions, so repeated calls replace the offset and do not add up. A
// positive offset moves both sides inwards: with 30, -600 becomes -570 and 600 becomes 570.
void PanelMenus::AdjustAnchors(float newSidesOffset) {
    for (size_t i = 0; i < ItemsLeftAnchor.size() && i < xPosItemsLeftAnchor.size(); ++i)
        if (ItemsLeftAnchor[i]) SetLocalX(ItemsLeftAnchor[i].get(), xPosItemsLeftAnchor[i] + newSidesOffset);
    for (size_t i = 0; i < ItemsRightAnchor.size() && i < xPosItemsRightAnchor.size(); ++i)
        if (ItemsRightAnchor[i])
            SetLocalX(ItemsRightAnchor[i].get(), xPosItemsRightAnchor[i] - newSidesOffset);
}
