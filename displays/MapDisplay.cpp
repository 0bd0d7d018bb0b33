#include "displays/MapDisplay.h"

#include "engine/core/GameObject.h"

ENGINE_COMPONENT(MapDisplay);

void MapDisplay::ActivateDeactivate(bool activate) {
    shown = activate;
    gameObject()->SetActive(activate);
}
