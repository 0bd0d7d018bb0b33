#include "tests/flight/FlightTestRig.h"

using namespace flighttest;

ENGINE_COMPONENT(FlightBody);
ENGINE_COMPONENT(TestWheel);
ENGINE_COMPONENT(TestPilot);
