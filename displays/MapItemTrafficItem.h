// A traffic body on a map: coloured by its relation (the player's own drawn above the rest), turned with
// its heading and fading some seconds after it was last seen.
#pragma once
#include <vector>

#include "displays/MapItem.h"

class Mission;
class MovableBaseTrafficItem;

class MapItemTrafficItem : public MapItem {
public:
    // Full for 2 s after the visible-until time, then gone over 5 s.
    static constexpr float FadeStartAlpha = 1.4f, FadePerSecond = 0.2f;

    engine::Ref<MovableBaseTrafficItem> MovableTrafficItem;

    MapItemTrafficItem(MovableBaseTrafficItem* item, const engine::GameObject* prefab,
                       engine::Transform* parent);

    bool UpdatePos(float scaleFactor, float zoomFactorInv, const engine::Vector3& worldOrigin) override;
    bool UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                           const engine::Vector3& refFlatRight, float refHeading, float scaleFactor,
                           float offsetY) override;
    void UpdateVisibility();

    // Adds the body's item with the template of its kind (aircraft, vehicle, ship, missile, person);
    // none for enemies when they are excluded, or for a kind past the templates given.
    static MapItem* AddTrafficMapItem(MovableBaseTrafficItem* item, Items& items,
                                      const std::vector<const engine::GameObject*>& prefabs,
                                      engine::Transform* parent, ProcessMapItemMode mode);
    // Items for the mission's objects spawned after prevLastSpawnRefreshIdx.
    static void Refresh(Items& items, Mission* mission, int prevLastSpawnRefreshIdx,
                        const std::vector<const engine::GameObject*>& prefabs, engine::Transform* parent,
                        ProcessMapItemMode mode);
};
