/*
 * Stores the grouping and markers the aiming shows in, and marks the controller broken when a
 * listed kind of damage arrives.
 */
#include "combat/AimController.h"

#include <algorithm>

#include "displays/MarkersDisplay.h"

ENGINE_COMPONENT(AimController);

void AimController::SetCurrentAimMode(CamPivot::Grouping group, MarkersDisplay* markersDisplay) {
    modeGroup = group;
    markers = markersDisplay;
}

bool AimController::HasReceivedDamage(const Damageable::DamageData& dmgData) {
    // With an empty BrokenBy no damage can break it.
    if (std::find(BrokenBy.begin(), BrokenBy.end(), dmgData.DamageType) == BrokenBy.end()) return false;
    IsBroken = true;
    return true;
}
