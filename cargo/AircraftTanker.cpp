#include "cargo/AircraftTanker.h"

#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(AircraftTanker);

AircraftPhysics* AircraftTanker::AircraftPhys() const {
    return GetComponent<AircraftPhysics>();
}
