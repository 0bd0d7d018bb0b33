#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseWarManager when it is created.
class WarManager : public engine::Behaviour {
public:
    void Awake() override;
};
