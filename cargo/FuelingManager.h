#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseFuelingManager when it is created.
class FuelingManager : public engine::Behaviour {
public:
    void Awake() override;
};
