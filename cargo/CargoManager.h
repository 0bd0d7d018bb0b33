#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseCargoManager when it is created.
class CargoManager : public engine::Behaviour {
public:
    // Written by a mission: the world's own cargo items are to be populated.
    bool ToPopulateGlobalCargoItems = false;

    void Awake() override;
    // At a mission's clean-up.
    void Clear();
};
