#include "shell/MenuMissions.h"

#include "missions/Mission.h"

ENGINE_COMPONENT(MenuMissions);

bool MenuMissions::OneTimeInit(UIManager* uiManager) {
    MenuBaseMissions::OneTimeInit(uiManager);
    SelectedMissionCode = StartMissionCode;
    return true;
}

// The list's buttons come later: nothing sends a selection yet.
void MenuMissions::OnMissionSelect(engine::GameObject*) {}

void MenuMissions::RefreshMissionStatusInfo(Mission*, bool) {}
