// What a change of an unlock did: refused for want of coins, put on sale, still for sale, owned, or bought
// just now.
#pragma once
#include "engine/core/Fields.h"

enum class ActionUnlock : int {
    LockedCantAfford = -1,
    LockedFromAway = 0,  // moved from LockedAway to Locked
    Locked = 1,
    Unlocked = 2,
    UnlockedForCost = 3,  // bought now
};

ENGINE_ENUM(ActionUnlock, {"LockedCantAfford", -1}, {"LockedFromAway", 0}, {"Locked", 1}, {"Unlocked", 2},
            {"UnlockedForCost", 3});
