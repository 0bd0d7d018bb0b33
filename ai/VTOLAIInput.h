#pragma once
#include "ai/AircraftAIInput.h"

// The AI pilot of a VTOL aircraft: hover flight and the vertical landing and take-off on top of the
// autopilot's paths.
class VTOLAIInput : public AircraftAIInput {
public:
    bool IsInHoverFlightMode = false;
    bool IsInVerticalLanding() const { return verticalLanding; }
    // True when a vertical landing starts; false when it was under way and stops (or cannot start).
    bool ToggleVerticalLanding();
    void ToggleVerticalTakeoff(float normalizedThrustAng);
    bool IsInVerticalTakeoff() const { return verticalTakeoff; }

private:
    bool verticalLanding = false;
    bool verticalTakeoff = false;
};
