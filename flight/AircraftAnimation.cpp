// Control-surface and wheel animation come with the animation code; the step already calls here.
#include "flight/AircraftPhysics.h"

void AircraftPhysics::UpdateControlSurfaces(float) {}
