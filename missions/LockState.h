// How far a mission or an unlock is open to the player.
#pragma once
#include "engine/core/Fields.h"

enum class LockState : int {
    LockedAway = 0,  // not offered yet
    Locked = 1,      // offered for its cost
    Unlocked = 2,    // playable, or owned
    CanGoNext = 3,   // a mission passed: what it opens is open
};

ENGINE_ENUM(LockState, {"LockedAway", 0}, {"Locked", 1}, {"Unlocked", 2}, {"CanGoNext", 3});
