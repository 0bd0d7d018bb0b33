#include "world/IslandGrid.h"

#include "engine/core/Transform.h"

ENGINE_COMPONENT(IslandGrid);

engine::Vector3 IslandGrid::Centroid() const {
    return transform()->position() + CentroidOffset;
}

void IslandGrid::InitOnMissionStart() {
    // No unlocks yet: every island is open.
    sqRadiusExclStop = -1;
}

void IslandGrid::SetMaterialsQuality(bool bump, int numSplats, int season) {
    toSetBump = bump;
    toSetNumSplats = numSplats;
    toSetSeason = season;
}
