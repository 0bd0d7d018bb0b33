// The glide missions: the checkpoints the aircraft sees keep its height in the world container, never
// sinking below their clearance over the ground; landing and stopping anywhere ends the mission well.
#pragma once
#include <vector>

#include "engine/physics/LayerMask.h"
#include "missions/modules/ModMission.h"

class AircraftPhysics;
class Checkpoint;

class ModCheckpointsGlide : public ModMission {
public:
    struct GlideCheckpoint {
        static constexpr float VerticalDist = 5000;  // the ground probe falls from this high, this far

        engine::Ref<::Checkpoint> Checkpoint;
        float MinHeight = -1;  // container-space clearance, found the first time it shows
    };

    // Authored: terrain and structures, what the clearance is measured against.
    engine::LayerMask StationaryLayers;

    template <class V>
    void Fields(V& v) {
        v("StationaryLayers", StationaryLayers.value);
    }

    // No data: every checkpoint of the mission glides with the mission's first aircraft.
    void PrepareBeforeMission(Mission* mission, const Mission::MsObj& record) override;
    void Update() override;

    const std::vector<GlideCheckpoint>& GlideCheckpoints() const { return glideCps; }

private:
    float FindMinHeight(const Checkpoint& cp) const;

    engine::Ref<AircraftPhysics> aircraft;
    std::vector<GlideCheckpoint> glideCps;
    int layersMask = 0;
};
