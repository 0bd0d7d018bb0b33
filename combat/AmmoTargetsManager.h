#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseAmmoTargetsMng when it is created.
class AmmoTargetsManager : public engine::Behaviour {
public:
    void Awake() override;
    // Forgets the targets, projectiles and blasts of the mission.
    void Clear();
};
