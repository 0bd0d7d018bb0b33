/*
 * Applies the engine's component macro to FakeAircraft outside the header.
 */
#include "FakeAircraft.h"

namespace flighttest {
ENGINE_COMPONENT(FakeAircraft);
}
