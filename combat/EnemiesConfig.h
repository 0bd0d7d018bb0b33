// The enemy configuration tables. So far the tracking quality of an enemy's missiles.
#pragma once
#include "engine/core/Fields.h"

class EnemiesConfig {
public:
    // How well an enemy battery's missiles track: handicaps and table rows follow it.
    enum class EnemyMissileTracking : int { Poor = 0, Fair = 1, Good = 2, Best = 3 };
};

ENGINE_ENUM(EnemiesConfig::EnemyMissileTracking, {"Poor", 0}, {"Fair", 1}, {"Good", 2}, {"Best", 3});
