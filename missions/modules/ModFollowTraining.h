// The formation lesson: the player follows another aircraft along its route; the share of the route flown
// close enough decides the outcome.
#pragma once
#include "missions/modules/ModTraining.h"

class AircraftPhysics;
class MarkersDisplay;
class Path;

class ModFollowTraining : public ModTraining {
public:
    // Data: own aircraft id, other aircraft id, maximum distance (m), route path object id, minimum share
    // (%).
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;
    void OnDestroy() override;

    float RouteLength() const { return routeLength; }
    float RouteTraveled() const { return routeTraveled; }
    int MarkerId() const { return marker; }

    static constexpr const char* MsgSuccess = "You managed to follow the other aircraft";
    static constexpr const char* MsgShort =
        "CAUSE: Not flown close to the other aircraft for the minimum required length of the route";
    static constexpr const char* MsgDestroyed = "CAUSE: Aircraft destroyed";

private:
    void End(bool success, const char* msg, bool sound);

    engine::Ref<AircraftPhysics> ownAircraft, otherAircraft;
    float maxDistance = 0;
    engine::Ref<Path> route;
    float routeLength = -1;  // until the first frame
    float routeTraveled = 0;
    float minPercentageNormalized = 0;
    engine::Ref<MarkersDisplay> markersDisplay;
    int marker = -1;
};
