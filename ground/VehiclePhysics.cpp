#include "ground/VehiclePhysics.h"

ENGINE_COMPONENT(VehiclePhysics);
