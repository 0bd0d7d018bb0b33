// The spawnable weapons. So far the kinds of weapon, which give a missile its guidance.
#pragma once
#include "engine/core/Fields.h"

class WeaponsConfig {
public:
    enum class Kind : int { None = 0, SAMHeatSeeking = 1, SAMRadarGuided = 2 };
};

ENGINE_ENUM(WeaponsConfig::Kind, {"None", 0}, {"SAMHeatSeeking", 1}, {"SAMRadarGuided", 2});
