// A checkpoint on a map: shown once it has first been visible, or, for the map marker, following its
// checkpoint both ways. The world map's checkpoint edits reach the other maps through two counters.
#pragma once
#include "displays/MapItem.h"

class Checkpoint;
class Mission;

class MapItemCheckpoint : public MapItem {
public:
    // Visibility states: waiting to be seen once; shown for good; following the checkpoint.
    static constexpr int WaitFirstShow = 0, ShownForGood = 1, Follows = 10, FollowsShown = 8,
                         FollowsHidden = 4;

    engine::Ref<::Checkpoint> Checkpoint;
    int SetVisible = WaitFirstShow;

    // Raised by the world map each time it removes or rebuilds its checkpoint items after an edit.
    static inline int OperationRefreshRemCP = 0;
    static inline int OperationRefreshSetCP = 0;

    MapItemCheckpoint(::Checkpoint* checkpoint, const engine::GameObject* prefab, engine::Transform* parent,
                      float alpha);

    bool UpdatePos(float scaleFactor, float zoomFactorInv, const engine::Vector3& worldOrigin) override;
    bool UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                           const engine::Vector3& refFlatRight, float refHeading, float scaleFactor,
                           float offsetY) override;
    // False once collected; otherwise shows or hides the marker by its state.
    bool UpdateVisibility();

    // Without a template: drops every checkpoint item but the map marker's. With one: an item for every
    // checkpoint of the mission, at alpha (0 below 1 when the mission hides inactive checkpoints).
    static void Refresh(Items& items, const Mission* mission, const engine::GameObject* prefab,
                        engine::Transform* parent, float alpha);
};
