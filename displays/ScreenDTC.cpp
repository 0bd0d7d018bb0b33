#include "displays/ScreenDTC.h"

ENGINE_COMPONENT(ScreenDTC);
