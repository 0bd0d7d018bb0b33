#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseHeightGrid when it is created.
class HeightGrid : public engine::Behaviour {
public:
    void Awake() override;
};
