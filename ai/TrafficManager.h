#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseTrafficManager when it is created.
class TrafficManager : public engine::Behaviour {
public:
    void Awake() override;
};
