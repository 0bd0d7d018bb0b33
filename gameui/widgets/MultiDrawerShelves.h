// A stack of drawers at the screen's edge, one per kind of content; the control modules show only the
// shelves the controlled body needs.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

class MultiDrawerShelves : public engine::Behaviour {
public:
    enum class ShelfType : int {
        Cargo = 1,
        Devices = 2,
        Modes = 3,
        Hook = 4,
        Jato = 5,
        Decoys = 6,
        Skyhook = 7,
        ForwardGuns = 10,
        Remote = 20
    };
};

ENGINE_ENUM(MultiDrawerShelves::ShelfType, {"Cargo", 1}, {"Devices", 2}, {"Modes", 3}, {"Hook", 4},
            {"Jato", 5}, {"Decoys", 6}, {"Skyhook", 7}, {"ForwardGuns", 10}, {"Remote", 20});
