// An airport: its runways, the tower light and the kinds of traffic it serves. The least of it for now:
// stands, special locations, taxiway links, the perimeter and the traffic schedule come with their own
// work, and the camera's distance is measured to the airport's own node until the island's detail grid
// measures it to the airport's grid object.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "world/Runway.h"
#include "world/Venue.h"

class IslandGrid;
class WorldContainer;

class Airport : public Venue {
public:
    // Authored.
    std::vector<engine::Ref<Runway>> Runways;
    engine::Vector3 PosLightTower;   // local position of the tower's light
    float LightsRange = 4000;        // metres
    int FlagTrafficRoutes = 1;       // bit 0 local flights, bit 1 longer flights
    float TimeAddedTaxiTraffic = 0;  // seconds

    template <class V>
    void Fields(V& v) {
        Venue::Fields(v);
        v("Runways", Runways);
        v("PosLightTower", PosLightTower);
        v("LightsRange", LightsRange);
        v("FlagTrafficRoutes", FlagTrafficRoutes);
        v("TimeAddedTaxiTraffic", TimeAddedTaxiTraffic);
    }

    static constexpr float SizeTowerLights = 4;
    static const engine::Color ColorTowerLights;

    // Negative while the camera is within range of the lights.
    float LightsCloseFactor() const;
    // Open to traffic and the player unless its island has an exclusion zone.
    bool IsAccessible() const;
    bool HasTrafficRoutes() const { return FlagTrafficRoutes != 0; }
    bool HasLocalTrafficRoutes() const { return (FlagTrafficRoutes | 2) == 3; }
    bool HasLongerTrafficRoutes() const { return FlagTrafficRoutes > 2; }
    bool HasTrafficRoutesOfType(int flags) const { return (flags & FlagTrafficRoutes) != 0; }
    // The airport's radius for lights and ranges.
    float MaxExtent() const { return maxExtent; }

    // 1 for the tower plus every runway's lights.
    int GetTotalNumLights() const;
    // The tower light, then every runway's lights, through the world container's signal lights.
    void RefreshLights(WorldContainer& world) const;
    // At mission clean-up: empties the traffic schedule.
    void Reset();

    // The set-up, once every object of the scene exists.
    void Start() override;

private:
    engine::Ref<IslandGrid> island;
    float maxExtent = 0;
    float lightsRangeSq = 0;
};
