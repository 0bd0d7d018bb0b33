#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseWarManager when it is created.
class WarManager : public engine::Behaviour {
public:
    void Awake() override;
    // Empties the enemy units and missiles of the mission.
    void Clear();
};
