#include "ground/PersonPhysics.h"

ENGINE_COMPONENT(PersonPhysics);
