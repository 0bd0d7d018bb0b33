// The controls menu. Its presets come later; the UI manager already initialises it at start-up with the
// version the player had before (older versions' stored keys are migrated then).
#pragma once
#include <string>

#include "shell/MenuBase.h"

class UIManager;

class MenuControls : public MenuBase {
public:
    engine::UICheckbox* GetMenuCheckbox() override { return nullptr; }
    void OneTimeInit(UIManager* uiManager, const std::string& prevVersion);

private:
    engine::Ref<UIManager> manager;
    std::string previousVersion;
};
