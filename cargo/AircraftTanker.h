#pragma once
#include "engine/core/Behaviour.h"

class AircraftPhysics;

// An aircraft that refuels others in flight. So far only its kind and its aircraft are known.
class AircraftTanker : public engine::Behaviour {
public:
    // None when the body is no aircraft.
    AircraftPhysics* AircraftPhys() const;
};
