#pragma once
#include "cargo/FuelSupplier.h"

class AircraftPhysics;

// An aircraft that refuels others in flight. So far a supplier that takes one receiver at a time; its
// pods, drogues and the lateral limit come with the refuelling work.
class AircraftTanker : public FuelSupplier {
public:
    // None when the body is no aircraft.
    AircraftPhysics* AircraftPhys() const;

    void PrepTransferFuelToNearest() override;
    bool PrepTransferFuelTo(::FuelSystem* fuelReceiver) override;
    void StopFuelTransfer(bool immediate) override;
};
