/*
 * Applies only the component macro, since the class adds nothing to BaseAIInput.
 */
#include "ai/VehicleAIInput.h"

ENGINE_COMPONENT(VehicleAIInput);
