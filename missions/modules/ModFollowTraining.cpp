/*
 * Each frame adds the distance the other aircraft flew to routeTraveled, and adds the same step,
 * as a share of the route, to Param02Mission if the player was close. Param01Mission carries the
 * progress; once the route's length is covered, the collected share is compared with the required
 * one and End reports the result. The marker on the other aircraft lives from preparation until
 * that aircraft is destroyed or the module goes.
 */
#include "missions/modules/ModFollowTraining.h"

#include <algorithm>

#include "displays/MarkersDisplay.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "engine/ui/UILabel.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "world/paths/Path.h"

ENGINE_COMPONENT(ModFollowTraining);

void ModFollowTraining::PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) {
    ModTraining::PrepareBeforeMission(mission, record);
    const Mission::MsParam* data = ModData(record);
    const std::vector<float> v = data ? data->ParseMultipleFloatValues() : std::vector<float>{};
    // Indices up to v[4] are read below, so shorter data switches the lesson off first.
    if (v.size() < 5 || !mission) {
        SwitchOff();
        return;
    }
    ownAircraft = mission->GetComponentOfMissionObject<AircraftPhysics>(static_cast<int>(v[0]));
    otherAircraft = mission->GetComponentOfMissionObject<AircraftPhysics>(static_cast<int>(v[1]));
    maxDistance = v[2];
    route = mission->GetComponentOfMissionObject<Path>(static_cast<int>(v[3]));
    // A percentage becomes a share: 80 gives 0.8, comparable with Param02Mission.
    minPercentageNormalized = v[4] * 0.01f;
    if (!ownAircraft || !otherAircraft || !route) {
        SwitchOff();
        return;
    }
    markersDisplay = Useful::UseMarkDisplay();
    if (MarkersDisplay* markers = markersDisplay.get())
        marker = markers->AddMarker(otherAircraft.get(), 1, MarkersDisplay::Relation::Own);
}

void ModFollowTraining::OnDestroy() {
    ModTraining::OnDestroy();
    // A marker of -1 means none is held, either because no display was found or because Update has
    // already removed it.
    if (MarkersDisplay* markers = markersDisplay.get(); markers && marker >= 0) markers->RemoveMarker(marker);
    marker = -1;
}

void ModFollowTraining::End(bool success, const char* msg, bool sound) {
    if (MissionsManager* manager = Useful::UseMissionsMng.get())
        manager->OnMissionOver(success, msg, sound, false);
    SwitchOff();
}

void ModFollowTraining::Update() {
    AircraftPhysics* own = ownAircraft.get();
    AircraftPhysics* other = otherAircraft.get();
    MissionsManager* manager = Useful::UseMissionsMng.get();
    if (!own || !other || !route || !manager) return;
    if (other->IsMostlyDestroyed) {
        if (MarkersDisplay* markers = markersDisplay.get(); markers && marker >= 0)
            markers->RemoveMarker(marker);
        // Cleared before the end so that OnDestroy does not remove the same marker again.
        marker = -1;
        End(false, MsgDestroyed, false);
        return;
    }
    // The negative start value makes this run on the first frame that has everything it needs, not
    // during preparation.
    if (routeLength < 0) routeLength = route->CalculateTotalLength();
    // The distance includes the height difference, so flying far above the other aircraft also
    // counts as away.
    const float d = (own->Position() - other->Position()).magnitude();
    const bool close = d <= maxDistance;
    if (MarkersDisplay* markers = markersDisplay.get())
        if (MarkersDisplay::Marker* m = markers->GetMarker(marker))
            if (engine::UILabel* label = m->Label.get()) {
                label->color = close ? Useful::UseColorSelectedStandard() : Useful::UseColorWarningStandard();
                const std::string dist =
                    engine::Format("{0:F0} {1}", d * Useful::GetDistanceConversion(true),
                                   Useful::GetDistanceUnitString(true, Useful::UnitsStandard::None));
                label->SetText(engine::Format("{0}\n[00FF00]{1:F0} {2}", dist,
                                              other->ForwardSpeed() * Useful::GetSpeedConversion(),
                                              Useful::GetSpeedUnitString(Useful::UnitsStandard::None)));
            }
    // Progress comes from speed and time, not from a position on the path: 100 m/s over 0.02 s
    // adds 2 m.
    const float step = other->ForwardSpeed() * engine::Time::deltaTime();
    routeTraveled += step;
    // On a route of 10000 m those 2 m add 0.0002 to the share. The length test keeps a zero out of
    // the division, and the cap absorbs rounding above 1.
    if (close && routeLength > 0)
        manager->Param02Mission = std::min(1.0f, manager->Param02Mission + step / routeLength);
    // Tested after this frame's step has joined the share, so the last stretch counts towards the
    // result.
    if (routeTraveled >= routeLength) {
        // Set to exactly 1, since the last step can carry the travelled length past the route's
        // end.
        manager->Param01Mission = 1;
        if (manager->Param02Mission >= minPercentageNormalized)
            End(true, MsgSuccess, true);
        else
            End(false, MsgShort, false);
        return;
    }
    manager->Param01Mission = routeTraveled / routeLength;
}
