#include "world/Water.h"

ENGINE_COMPONENT(Water);
