// Flight emergencies and minimums callouts come with the warnings code; the step already calls here.
#include "flight/AircraftPhysics.h"

void AircraftPhysics::CheckForEmergencies(float) {}
