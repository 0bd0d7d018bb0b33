#include "displays/ScreenNAV.h"

ENGINE_COMPONENT(ScreenNAV);
