/*
 * Registers the click and warning counter as an engine component.
 */
#include "tests/flight/AircraftInputFixture.h"

namespace flighttest {
ENGINE_COMPONENT(ClickAndWarningCounter);
}
