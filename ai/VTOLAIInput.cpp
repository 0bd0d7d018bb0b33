/*
 * Flips the vertical landing and take-off flags; starting a landing also sets hover mode, and
 * stopping leaves it set.
 */
#include "ai/VTOLAIInput.h"

#include "engine/core/TypeInfo.h"

ENGINE_COMPONENT(VTOLAIInput);

bool VTOLAIInput::ToggleVerticalLanding() {
    verticalLanding = !verticalLanding;
    if (verticalLanding) IsInHoverFlightMode = true;
    return verticalLanding;
}

void VTOLAIInput::ToggleVerticalTakeoff(float /*normalizedThrustAng*/) {
    verticalTakeoff = !verticalTakeoff;
}
