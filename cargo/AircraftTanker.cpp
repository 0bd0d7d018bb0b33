/*
 * Keeps a tanker's refuelling status and its one receiver. Preparing and starting a transfer each
 * set the status, and stopping resets both; AirDestroyed is final here, as all three calls leave
 * it untouched.
 */
#include "cargo/AircraftTanker.h"

#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(AircraftTanker);

using RefuelState = FuelSystem::RefuelState;

AircraftPhysics* AircraftTanker::AircraftPhys() const {
    return GetComponent<AircraftPhysics>();
}

void AircraftTanker::PrepTransferFuelToNearest() {
    if (refuelStatus == RefuelState::AirDestroyed) return;
    refuelStatus = RefuelState::AirPreparing;
}

bool AircraftTanker::PrepTransferFuelTo(::FuelSystem* fuelReceiver) {
    if (!fuelReceiver || refuelStatus == RefuelState::AirDestroyed) return false;
    // A further call simply replaces the receiver, without a stop in between.
    receiver = fuelReceiver;
    refuelStatus = RefuelState::AirTransferring;
    return true;
}

void AircraftTanker::StopFuelTransfer(bool) {
    // A destroyed tanker has nothing left to stow.
    if (refuelStatus == RefuelState::AirDestroyed) return;
    refuelStatus = RefuelState::None;
    receiver = nullptr;
}
