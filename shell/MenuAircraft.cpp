#include "shell/MenuAircraft.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuAircraft);

void MenuAircraft::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
}
