// The settings menu. Its settings come later; the UI manager already initialises it at start-up and asks
// it to store the camera settings on every pause.
#pragma once
#include "shell/MenuBase.h"

class UIManager;

class MenuSettings : public MenuBase {
public:
    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    void OneTimeInit(UIManager* uiManager, int osVersion);
    // The camera viewpoint last used in an aircraft.
    void StoreOtherSettings();

private:
    engine::Ref<UIManager> manager;
    int osVersion = 0;
};
