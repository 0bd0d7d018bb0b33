/*
 * Keeps the ENGINE_COMPONENT line for the header-only TestPilot in one source file.
 */
#include "tests/support/FlightTestRig.h"

using namespace flighttest;

ENGINE_COMPONENT(TestPilot);
