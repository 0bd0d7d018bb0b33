/*
 * Switches the assigned map on and off with the screen; an unset map is skipped.
 */
#include "displays/ScreenMAP.h"

#include "displays/MapDisplay.h"

ENGINE_COMPONENT(ScreenMAP);

void ScreenMAP::ExecuteOnEnable() {
    if (MapDisplay* m = Map.get()) m->ActivateDeactivate(true);
}

void ScreenMAP::ExecuteOnDisable() {
    if (MapDisplay* m = Map.get()) m->ActivateDeactivate(false);
}
