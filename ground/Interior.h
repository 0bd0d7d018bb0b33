#pragma once
#include "engine/core/Behaviour.h"

// The inside of a vehicle with its doors.
class Interior : public engine::Behaviour {
public:
    enum class DoorState : int {
        Closed = 0,
        Closing = 1,
        Open = 10,
        Opening = 11,
        ToOpen = 12,
        JammedClosed = 20,
        JammedOpen = 21,
        Removed = 30,
    };
};
