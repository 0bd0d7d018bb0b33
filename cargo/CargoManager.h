#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseCargoManager when it is created.
class CargoManager : public engine::Behaviour {
public:
    void Awake() override;
};
