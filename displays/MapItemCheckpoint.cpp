/*
 * Keeps checkpoint markers placed and shown or hidden on a map. Both placements run the base
 * placement first and then one visibility step, which reads the checkpoint and moves the state
 * held in SetVisible. False from either step reaches the owner, which then drops the item. Refresh
 * works on the owner's whole list: it prunes checkpoint items or adds new ones.
 */
#include "displays/MapItemCheckpoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"

MapItemCheckpoint::MapItemCheckpoint(::Checkpoint* checkpoint, const engine::GameObject* prefab,
                                     engine::Transform* parent, float alpha)
    : MapItem(checkpoint ? checkpoint->FocalTrans() : nullptr, prefab, parent), Checkpoint(checkpoint) {
    if (MarkerTrans && prefab) MarkerTrans->SetLocalRotation(prefab->transform()->localRotation());
    if (Marker) Marker->SetAlpha(alpha);
}

bool MapItemCheckpoint::UpdatePos(float scaleFactor, float zoomFactorInv,
                                  const engine::Vector3& worldOrigin) {
    if (!MapItem::UpdatePos(scaleFactor, zoomFactorInv, worldOrigin)) return false;
    return UpdateVisibility();
}

bool MapItemCheckpoint::UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                                          const engine::Vector3& refFlatRight, float, float scaleFactor,
                                          float offsetY) {
    // Checkpoints are not turned.
    if (!MapItem::UpdatePosRelative(refPos, refFlatFwd, refFlatRight, NoHeading, scaleFactor, offsetY))
        return false;
    return UpdateVisibility();
}

bool MapItemCheckpoint::UpdateVisibility() {
    const ::Checkpoint* cp = Checkpoint.get();
    if (!cp || cp->IsCollected() == ::Checkpoint::Collected::Yes) return false;
    engine::UISprite* sprite = Marker.get();
    // The state changes once here, from 0 to 1; after that neither branch runs and the marker
    // keeps its alpha.
    if (SetVisible == WaitFirstShow) {
        if (cp->IsVisibleNow()) {
            sprite->SetAlpha(1);
            SetVisible = ShownForGood;
        }
    } else if (SetVisible > ShownForGood) {
        // A state of 10 matches neither 8 nor 4, so the first update sets the alpha whichever way
        // the checkpoint stands. Later updates touch the sprite only when the visibility flips.
        if (cp->IsVisibleNow() && SetVisible != FollowsShown) {
            sprite->SetAlpha(1);
            SetVisible = FollowsShown;
        } else if (!cp->IsVisibleNow() && SetVisible != FollowsHidden) {
            sprite->SetAlpha(0);
            SetVisible = FollowsHidden;
        }
    }
    return true;
}

void MapItemCheckpoint::Refresh(Items& items, const Mission* mission, const engine::GameObject* prefab,
                                engine::Transform* parent, float alpha) {
    if (!prefab) {
        const MissionsManager* mm = Useful::UseMissionsMng.get();
        const ::Checkpoint* marker = mm ? static_cast<const ::Checkpoint*>(mm->MarkerCP.get()) : nullptr;
        // RemoveAt moves the last item into slot i. Going backwards, that item has been looked at
        // already, so none is passed over.
        for (size_t i = items.size(); i-- > 0;) {
            const auto* item = dynamic_cast<const MapItemCheckpoint*>(items[i].get());
            if (item && (!marker || item->Checkpoint.get() != marker)) RemoveAt(items, i);
        }
        return;
    }
    if (!mission) return;
    // With the mission's flag set, an alpha of 0.5 becomes 0, while 1 stays 1.
    if (alpha < 1 && mission->MapHideInactiveCheckpoints) alpha = 0;
    const auto& checkpoints = mission->AllCheckpoints();
    for (int i = 0; i < checkpoints.Count(); ++i)
        if (auto item = MapItem::Create(checkpoints[i].get(), prefab, parent, alpha))
            items.push_back(std::move(item));
}
