/*
 * Contains nothing but the ENGINE_COMPONENT line for HoistSystem.
 */
#include "cargo/HoistSystem.h"

ENGINE_COMPONENT(HoistSystem);
