/*
 * Carries the ENGINE_COMPONENT line for FuelStation, whose members are defined inline.
 */
#include "cargo/FuelStation.h"

ENGINE_COMPONENT(FuelStation);
