#include "shell/MenuSettings.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuSettings);

void MenuSettings::OneTimeInit(UIManager* uiManager, int os) {
    manager = uiManager;
    osVersion = os;
}

void MenuSettings::StoreOtherSettings() {}
