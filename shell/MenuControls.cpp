#include "shell/MenuControls.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuControls);

void MenuControls::OneTimeInit(UIManager* uiManager, const std::string& prevVersion) {
    manager = uiManager;
    previousVersion = prevVersion;
}
