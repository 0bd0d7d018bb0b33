// An aircraft's fuel: the tanks a mission may add and whether it takes fuel from a tanker in flight.
#pragma once
#include "flight/FuelSystem.h"

class AircraftFuelSystem : public FuelSystem {
public:
    bool HasAuxFuelTanks = false;
    bool CanRefuelInMidAir = false;

    template <class V>
    void Fields(V& v) {
        FuelSystem::Fields(v);
        v("HasAuxFuelTanks", HasAuxFuelTanks);
        v("CanRefuelInMidAir", CanRefuelInMidAir);
    }
};
