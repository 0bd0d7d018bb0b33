#include "ai/AircraftAIInput.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "flight/AircraftPhysics.h"

ENGINE_COMPONENT(AircraftAIInput);

void AircraftAIInput::SetMonotonePath(bool /*destroyTransitData*/) {
    const AircraftPhysics* ap = GetComponent<AircraftPhysics>();
    if (!ap) {
        engine::Log::Debug("AircraftAIInput on {} has no aircraft for a path", name());
        return;
    }
    APSpeed = std::max(ap->ForwardSpeed(), ap->FullLiftSpeed);
    APAltitude = ap->Altitude;
    APHeading = ap->Heading();
}

bool AircraftAIInput::CanOverrideNow() {
    if (!active) return true;
    if (OverrideOnlyWhenStopped) {
        const AircraftPhysics* aircraft = gameObject()->GetComponent<AircraftPhysics>();
        if (aircraft && aircraft->FwdAndBackSpeedAbs > FullStopSpeed) return false;
        OverrideOnlyWhenStopped = false;
        OnScriptedRoute = false;
        return true;
    }
    return !OnScriptedRoute || ScriptedRouteFullStop;
}
