#include "cargo/CargoItem.h"

ENGINE_COMPONENT(CargoItem);
