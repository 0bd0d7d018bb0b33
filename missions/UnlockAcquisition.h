// Something the player can buy with coins: an aircraft, a location, a feature, the entry to a mission.
// The prices and the buying itself belong to the coins and unlocks; here is the authored record.
#pragma once
#include <string>

#include "missions/LockState.h"

struct UnlockAcquisition {
    std::string Description;  // the name shown for the unlock
    std::string UniqueId;     // also the settings key under which a purchase is stored
    int Cost = 0;             // coins
    std::string DependOnId;   // an unlock that must be owned first
    LockState LockStatus = LockState::LockedAway;

    template <class V>
    void Fields(V& v) {
        v("Description", Description);
        v("UniqueId", UniqueId);
        v("Cost", Cost);
        v("DependOnId", DependOnId);
        v("LockStatus", LockStatus);
    }
};
