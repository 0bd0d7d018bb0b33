#pragma once
#include "engine/core/Behaviour.h"

// Registers itself in Useful::UseTimeWeatherMng when it is created.
class TimeWeatherManager : public engine::Behaviour {
public:
    void Awake() override;
};
