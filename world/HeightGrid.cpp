#include "world/HeightGrid.h"

#include "foundation/Useful.h"

ENGINE_COMPONENT(HeightGrid);

void HeightGrid::Awake() {
    Useful::UseHeightGrid = this;
}
