/*
 * Holds only the component macro, as Turret has no method bodies.
 */
#include "combat/Turret.h"

ENGINE_COMPONENT(Turret);
