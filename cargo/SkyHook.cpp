#include "cargo/SkyHook.h"

ENGINE_COMPONENT(SkyHook);
