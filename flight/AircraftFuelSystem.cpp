#include "flight/AircraftFuelSystem.h"

#include "foundation/PhysSystem.h"

ENGINE_COMPONENT(AircraftFuelSystem);
