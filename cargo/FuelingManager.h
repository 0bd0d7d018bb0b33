#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseFuelingManager when it is created.
class FuelingManager : public engine::Behaviour {
public:
    void Awake() override;
    // Stops every transfer and forgets the tankers and hoses of the mission.
    void Clear();
};
