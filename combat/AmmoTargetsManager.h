#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

// Registers itself in Useful::UseAmmoTargetsMng when it is created.
class AmmoTargetsManager : public engine::Behaviour {
public:
    void Awake() override;
    // Forgets the targets, projectiles and blasts of the mission.
    void Clear();
    // A possible target of the weapons, with its top speed; nothing while the manager is off.
    void AddTarget(engine::GameObject* objTarget, float maxSpeedKmh);

    struct Target {
        engine::Ref<engine::GameObject> Object;
        float MaxSpeedKmh = 0;
    };
    const std::vector<Target>& Targets() const { return targets; }

private:
    std::vector<Target> targets;
};
