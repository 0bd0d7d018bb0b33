/*
 * Applies the engine's component macro to TestPilot outside the header.
 */
#include "tests/flight/FlightTestRig.h"

using namespace flighttest;

ENGINE_COMPONENT(TestPilot);
