// Base of the mission choosers: which mission is selected, where the list starts at start-up and whether
// the player ever played. The lists themselves come with the editions' level menus.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class Mission;
class UIManager;

class MenuBaseMissions : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    std::string CodeFirstMission;  // where a first start ever begins

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("CodeFirstMission", CodeFirstMission);
    }

    static constexpr const char* LastPlayedMissionKey = "LastPlayedMission";

    // While the chooser shows.
    engine::UICheckbox* GetMenuCheckbox() override;
    virtual bool OneTimeInit(UIManager* uiManager);
    virtual void OnMissionSelect(engine::GameObject* bttnSender) = 0;
    virtual void RefreshMissionStatusInfo(Mission* mission, bool includingButton) = 0;

    // At start: where the list begins; otherwise the selected mission is stored as the last played one.
    void SaveLoadLastPlayedMission(bool atStart);
    // Stores the missions' status bytes ("MissionsStats"); at start the lists take them as they are.
    virtual void SaveMissionsStats(const std::vector<std::uint8_t>& bytes, bool atStart);
    // At start: the stored status bytes, fitted to the missions, are applied; a fresh game applies none.
    void LoadMissionsStats();

    std::string SelectedMissionCode;
    std::string StartMissionCode;
    bool TowardNextMission = false;
    bool IsFirstStartEver() const { return isFirstStartEver; }

protected:
    engine::Ref<UIManager> manager;
    bool isFirstStartEver = false;
};
