#include "combat/MissilePhysics.h"

ENGINE_COMPONENT(MissilePhysics);
