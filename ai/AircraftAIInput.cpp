#include "ai/AircraftAIInput.h"

#include "engine/core/TypeInfo.h"

ENGINE_COMPONENT(AircraftAIInput);
