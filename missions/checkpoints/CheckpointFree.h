// The free-flight waypoint: a flag-like marker placed at run time that the aircraft reaches by passing near
// it at any height; until then it eases toward the height of the aircraft's flight path.
#pragma once
#include "missions/checkpoints/CheckpointFlag.h"

class Mission;
class MissionsManager;

class CheckpointFree : public CheckpointFlag {
public:
    static constexpr float HeightEasing = 0.1f;  // of the way to the target height, per test
    static constexpr float MinFlatAlignment = 0.01f;

    float MinLocalSpaceY = 0;  // the lowest height in the mission's frame it may sink to

    CheckpointFree() { TypeCheckpoint = CheckType::Free; }

    template <class V>
    void Fields(V& v) {
        CheckpointFlag::Fields(v);
        v("MinLocalSpaceY", MinLocalSpaceY);
    }

    // The same limit as a world height.
    float MinWorldSpaceY() const {
        return MinLocalSpaceY + (transform()->position().y - transform()->localPosition().y);
    }

    Collected CheckCollected(std::span<PhysSystem* const> physSystems, int layerMask) override;
    // Hiding always works; showing only while active, so it is never shown a step ahead.
    void ChangeVisibility(bool trySetVisible) override;

    // A waypoint from the manager's template under the mission, named "CpFree" and the id; a null manager
    // means at run time (the mission's manager is used).
    static CheckpointFree* Create(int id, const engine::Vector3& position, const engine::Quaternion& rotation,
                                  Checkpoint* prevCheckpoint, Mission& mission, float scale,
                                  MissionsManager* manager);
};
