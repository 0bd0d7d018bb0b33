/*
 * Registers the VTOL engine page's component, which adds no behaviour.
 */
#include "displays/ScreenECAMVTOL.h"

ENGINE_COMPONENT(ScreenECAMVTOL);
