/*
 * Registers the two shared test components with the engine.
 */
#include "tests/flight/AssistTestSupport.h"

using namespace flighttest;

ENGINE_COMPONENT(WarnRecorder);
ENGINE_COMPONENT(PlayerSeat);
