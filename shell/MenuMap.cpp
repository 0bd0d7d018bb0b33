/*
 * Passes each showing and hiding on to the map.
 */
#include "shell/MenuMap.h"

#include "displays/MapDisplay.h"

ENGINE_COMPONENT(MenuMap);

void MenuMap::SetActive(bool value) {
    MenuBase::SetActive(value);
    if (MapDisplay* map = Map.get()) map->ActivateDeactivate(value);
}
