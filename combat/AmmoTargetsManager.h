#pragma once
#include <vector>

#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseAmmoTargetsMng when it is created. So far it keeps the projectile
// system's targets by slot; projectiles, blasts and the hits come with the combat work.
class AmmoTargetsManager : public engine::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    // Forgets the targets, projectiles and blasts of the mission.
    void Clear();

    // The slot of the new target (the first free one); -1 when the projectile system is not running or
    // there is no object.
    int AddTarget(engine::GameObject* objTarget, float maxSpeedKmh);
    // Frees the slot; nothing for a negative or unknown index.
    void RemTarget(int idxTarget);

    engine::GameObject* Target(int idxTarget) const;
    int TargetCount() const;

private:
    struct TargetSlot {
        engine::Ref<engine::GameObject> Obj;
        float MaxSpeedKmh = 0;
    };
    std::vector<TargetSlot> targets;
};
