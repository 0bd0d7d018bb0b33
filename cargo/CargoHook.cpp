#include "cargo/CargoHook.h"

ENGINE_COMPONENT(CargoHook);
