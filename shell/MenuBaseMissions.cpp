#include "shell/MenuBaseMissions.h"

#include "engine/store/Settings.h"
#include "shell/UIManager.h"

ENGINE_COMPONENT(MenuBaseMissions);

engine::UICheckbox* MenuBaseMissions::GetMenuCheckbox() {
    return gameObject()->activeInHierarchy() ? MenuCheckbox.get() : nullptr;
}

bool MenuBaseMissions::OneTimeInit(UIManager* uiManager) {
    manager = uiManager;
    SaveLoadLastPlayedMission(true);
    return true;
}

void MenuBaseMissions::SaveLoadLastPlayedMission(bool atStart) {
    if (atStart) {
        if (engine::Settings::HasKey(LastPlayedMissionKey)) {
            StartMissionCode = engine::Settings::GetString(LastPlayedMissionKey);
        } else {
            StartMissionCode = CodeFirstMission;
            isFirstStartEver = true;
        }
    } else if (!SelectedMissionCode.empty()) {
        engine::Settings::SetString(LastPlayedMissionKey, SelectedMissionCode);
    }
}
