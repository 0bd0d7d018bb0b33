#include "world/Airport.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "foundation/Useful.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(Airport);

const engine::Color Airport::ColorTowerLights{1, 0, 0, 1};

void Airport::Start() {
    island = gameObject()->GetComponentInParent<IslandGrid>();
    for (const auto& ref : Runways) {
        Runway* r = ref.get();
        if (!r) continue;
        r->OneTimeInit(this);
        float toThreshold = Useful::LengthPlanar(r->ThresholdPosition() - transform()->position());
        maxExtent = std::max({maxExtent, r->Length * 0.5f, toThreshold});
    }
    float range = LightsRange + maxExtent;
    lightsRangeSq = range * range;
}

float Airport::LightsCloseFactor() const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::numeric_limits<float>::max();
    float sqDist = Useful::LengthPlanarSq(cam->transform()->position() - transform()->position());
    return sqDist - lightsRangeSq;
}

bool Airport::IsAccessible() const {
    IslandGrid* grid = island.get();
    return !grid || !grid->HasExclusionZone();
}

int Airport::GetTotalNumLights() const {
    int n = 1;
    for (const auto& r : Runways)
        if (r) n += r->NumTotalLights();
    return n;
}

void Airport::RefreshLights(WorldContainer& world) const {
    world.AddSignalLight(world.ConvertToWorldCont(transform()->TransformPoint(PosLightTower)),
                         SizeTowerLights, ColorTowerLights);
    for (const auto& r : Runways)
        if (r) r->TurnLightsOn(world);
}

void Airport::Reset() {
    // The traffic schedule comes with the traffic; there is nothing to empty yet.
}
