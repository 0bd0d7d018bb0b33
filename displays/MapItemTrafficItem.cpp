/*
 * Puts moving bodies on a map and fades their markers by when they were last visible. Refresh
 * walks the mission's newly spawned objects and hands the traffic ones to AddTrafficMapItem, which
 * picks a template by kind and appends the item to the owner's list. From then on the owner calls
 * one of the two placements, which answer false once the body is gone or mostly destroyed.
 */
#include "displays/MapItemTrafficItem.h"

#include <algorithm>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "gameui/PanelGame.h"
#include "missions/Mission.h"

using Relation = MarkersDisplay::Relation;

namespace {

// Which of the templates given marks each kind of body; other kinds get no marker.
struct KindTemplate {
    PhysTypeSystem Type;
    int Index;
};
// Index is a position in the prefabs list that callers pass, so that list has to be in this order.
constexpr KindTemplate KindTemplates[] = {{PhysTypeSystem::Aircraft, 0},
                                          {PhysTypeSystem::Vehicle, 1},
                                          {PhysTypeSystem::Ship, 2},
                                          {PhysTypeSystem::Missile, 3},
                                          {PhysTypeSystem::Person, 4}};

}  // namespace

MapItemTrafficItem::MapItemTrafficItem(MovableBaseTrafficItem* item, const engine::GameObject* prefab,
                                       engine::Transform* parent)
    : MapItem(item ? item->transform() : nullptr, prefab, parent), MovableTrafficItem(item) {
    engine::UISprite* sprite = Marker.get();
    if (!sprite || !item) return;
    if (item->Relation == Relation::Own) {
        // The player's own bodies stay readable over the traffic around them.
        ++sprite->depth;
        return;
    }
    // The display is asked for only while the game panel exists. Without it, or without a colour
    // for the relation, the sprite keeps the template's colour.
    MarkersDisplay* markers = Useful::UseGamePanel ? Useful::UseMarkDisplay().get() : nullptr;
    if (const engine::Color* c = markers ? markers->RelationColor(item->Relation) : nullptr)
        sprite->SetColor(*c, true);
}

bool MapItemTrafficItem::UpdatePos(float scaleFactor, float zoomFactorInv,
                                   const engine::Vector3& worldOrigin) {
    if (!MapItem::UpdatePos(scaleFactor, zoomFactorInv, worldOrigin)) return false;
    const MovableBaseTrafficItem* item = MovableTrafficItem.get();
    // False here even though the base placement succeeded, so a wreck leaves the map while its
    // transform still exists.
    if (!item || item->IsMostlyDestroyed()) return false;
    MarkerTrans->SetLocalEulerAngles({0, 0, -item->Heading()});
    if (!item->IsAlwaysVisibleOnMap()) UpdateVisibility();
    return true;
}

bool MapItemTrafficItem::UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                                           const engine::Vector3& refFlatRight, float refHeading,
                                           float scaleFactor, float offsetY) {
    if (!MapItem::UpdatePosRelative(refPos, refFlatFwd, refFlatRight, refHeading, scaleFactor, offsetY))
        return false;
    const MovableBaseTrafficItem* item = MovableTrafficItem.get();
    if (!item || item->IsMostlyDestroyed()) return false;
    // The screen's own aircraft sits at the centre already.
    if (item->IsCrtControllable())
        Marker->SetAlpha(0);
    else
        UpdateVisibility();
    return true;
}

void MapItemTrafficItem::UpdateVisibility() {
    const MovableBaseTrafficItem* item = MovableTrafficItem.get();
    engine::UISprite* sprite = Marker.get();
    if (!item || !sprite) return;
    if (item->IsNowFullyVisibleOnMap()) {
        if (sprite->alpha() != 1) sprite->SetAlpha(1);
        return;
    }
    // A marker that has faded out stays out until the body is fully visible again, which sets the
    // alpha back to 1.
    if (sprite->alpha() <= 0) return;
    const float since = engine::Time::time() - item->TimeVisibleOnMap;
    // Two seconds after TimeVisibleOnMap the sum is 1.4 - 0.4 = 1, at 4.5 s it is 0.5 and at 7 s
    // it is 0. The clamp holds the first two seconds at 1.
    sprite->SetAlpha(std::clamp(FadeStartAlpha - FadePerSecond * since, 0.0f, 1.0f));
}

MapItem* MapItemTrafficItem::AddTrafficMapItem(MovableBaseTrafficItem* item, Items& items,
                                               const std::vector<const engine::GameObject*>& prefabs,
                                               engine::Transform* parent, ProcessMapItemMode mode) {
    if (!item) return nullptr;
    if (mode == ProcessMapItemMode::EnemiesExclude && item->IsEnemy()) return nullptr;
    int index = -1;
    for (const KindTemplate& k : KindTemplates)
        if (k.Type == item->PhysType()) index = k.Index;
    if (index < 0) return nullptr;
    if (index >= static_cast<int>(prefabs.size())) return nullptr;
    auto made = MapItem::Create(item, prefabs[static_cast<size_t>(index)], parent, 0);
    if (!made) return nullptr;
    items.push_back(std::move(made));
    // The list owns the item. The pointer survives growth of the vector, which moves only the
    // unique_ptrs, but not the removal of the item.
    return items.back().get();
}

void MapItemTrafficItem::Refresh(Items& items, Mission* mission, int prevLastSpawnRefreshIdx,
                                 const std::vector<const engine::GameObject*>& prefabs,
                                 engine::Transform* parent, ProcessMapItemMode mode) {
    if (!mission) return;
    for (int i = mission->MissionObjects.Count(); i-- > 0;) {
        const Mission::MsObj& rec = mission->MissionObjects[i];
        // Stopping here relies on SpawnRefreshIdx not falling along the list. With 5, 7, 8, 9 in
        // the list and 7 passed in, 9 and 8 are added and the walk ends at 7. The caller has to
        // move its index on between calls, since items already in the list are not looked for.
        if (rec.SpawnRefreshIdx <= prevLastSpawnRefreshIdx) break;
        engine::GameObject* go = rec.GameObjReference.get();
        if (auto* traffic = go ? go->GetComponent<MovableBaseTrafficItem>() : nullptr)
            AddTrafficMapItem(traffic, items, prefabs, parent, mode);
    }
}
