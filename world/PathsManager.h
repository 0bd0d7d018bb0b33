#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UsePathsManager when it is created.
class PathsManager : public engine::Behaviour {
public:
    void Awake() override;
};
