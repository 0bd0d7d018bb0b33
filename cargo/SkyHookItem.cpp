#include "cargo/SkyHookItem.h"

ENGINE_COMPONENT(SkyHookItem);
