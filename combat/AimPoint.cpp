/*
 * Carries the ENGINE_COMPONENT line for AimPoint, which has no out-of-line code.
 */
#include "combat/AimPoint.h"

ENGINE_COMPONENT(AimPoint);
