// An island of the world: its centre, name and unlock, its exclusion zone and its terrain materials.
// The least of it for now: the detail grid (levels of detail by camera distance), the unlocks behind
// exclusion zones and the seasonal materials come with their own work; until then every island is
// open and a material request is only remembered.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

class IslandGrid : public engine::Behaviour {
public:
    // Authored.
    std::string UnlockId;                // the unlock that opens the island
    std::string DefaultAirportUnlockId;  // the unlock of the island's default airport
    std::string NameForUI;
    engine::Vector3 CentroidOffset;  // the island's centre relative to its transform
    float ApproxTotalRadius = 0;     // metres around that centre

    template <class V>
    void Fields(V& v) {
        v("UnlockId", UnlockId);
        v("DefaultAirportUnlockId", DefaultAirportUnlockId);
        v("NameForUI", NameForUI);
        v("CentroidOffset", CentroidOffset);
        v("ApproxTotalRadius", ApproxTotalRadius);
    }

    // World position of the island's centre.
    engine::Vector3 Centroid() const;
    bool HasExclusionZone() const { return sqRadiusExclStop > 0; }
    // Squared stop radius of the exclusion zone: above 0 only while the island is locked.
    float SqRadiusExclStop() const { return sqRadiusExclStop > 0 ? sqRadiusExclStop : 0; }

    // Decides the exclusion zone at every mission start.
    void InitOnMissionStart();
    // Swaps the terrain materials for a bump quality, splat count and season.
    void SetMaterialsQuality(bool bump, int numSplats, int season);
    // The material request last made (season -1 until one is).
    int RequestedSeason() const { return toSetSeason; }

private:
    float sqRadiusExclStop = 0;  // 0 not decided yet, -1 no zone
    bool toSetBump = false;
    int toSetNumSplats = 0;
    int toSetSeason = -1;
};
