// A place the player can be sent to on an island: base of the airports.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class Venue : public engine::Behaviour {
public:
    // Authored.
    std::string NameAsIslandGrid;  // name of the venue's grid object in its island
    std::string UnlockId;          // the unlock that opens the venue to the player
    std::string NameForUI;         // the name shown in menus

    template <class V>
    void Fields(V& v) {
        v("NameAsIslandGrid", NameAsIslandGrid);
        v("UnlockId", UnlockId);
        v("NameForUI", NameForUI);
    }
};
