// The plain mission list. Its buttons and information panel come later; it already selects, stores and
// reports what the UI manager asks of a chooser.
#pragma once
#include "shell/MenuBaseMissions.h"

class MenuMissions : public MenuBaseMissions {
public:
    // Until the list has buttons, the mission it starts at is the one selected.
    bool OneTimeInit(UIManager* uiManager) override;
    void OnMissionSelect(engine::GameObject* bttnSender) override;
    void RefreshMissionStatusInfo(Mission* mission, bool includingButton) override;
};
