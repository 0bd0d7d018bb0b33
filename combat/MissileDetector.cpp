#include "combat/MissileDetector.h"

ENGINE_COMPONENT(MissileDetector);
