/*
 * Holds just the component line, since ScreenPLAN adds no behaviour.
 */
#include "displays/ScreenPLAN.h"

ENGINE_COMPONENT(ScreenPLAN);
