#include "shell/MenuPauseMission.h"

#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuPauseMission);

void MenuPauseMission::SetManager(UIManager* uiManager) {
    manager = uiManager;
}

UIManager* MenuPauseMission::Manager() const {
    return manager.get();
}
