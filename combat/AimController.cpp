#include "combat/AimController.h"

ENGINE_COMPONENT(AimController);
