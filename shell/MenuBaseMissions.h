// Base of the mission choosers: the stored progress of every mission (laid over the authored defaults at
// start-up and stored after each change), the mission the list opens on, and which mission is selected.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class Mission;
class UIManager;

class MenuBaseMissions : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    std::string CodeFirstMission = "T-01";  // where a first start ever begins

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("CodeFirstMission", CodeFirstMission);
    }

    static constexpr const char* LastPlayedMissionKey = "LastPlayedMission";

    // While the chooser shows.
    engine::UICheckbox* GetMenuCheckbox() override;
    // Once at start-up: the stored progress over the defaults, handed to the missions manager; false when
    // the menu was initialised already.
    virtual bool OneTimeInit(UIManager* uiManager);
    virtual void OnMissionSelect(engine::GameObject* bttnSender) = 0;
    virtual void RefreshMissionStatusInfo(Mission* mission, bool includingButton) = 0;

    // At start: where the list opens; otherwise the selected mission is stored as the last played one.
    void SaveLoadLastPlayedMission(bool atStart);
    // Stores the status bytes ("MissionsStats") and returns them; at start the stored bytes are laid over
    // the given defaults first (missions added since keep theirs, bytes past the list are dropped).
    virtual std::vector<std::uint8_t> SaveMissionsStats(const std::vector<std::uint8_t>& missionsStats,
                                                        bool atStart);

    std::string SelectedMissionCode;
    // The mission the list should open on. One chooser serves a scene, so it keeps this itself rather
    // than in a process-wide value that would outlive its world.
    std::string StartMissionCode;
    bool TowardNextMission = false;  // back to the list after a success: lead on to the next missions
    bool IsFirstStartEver() const { return isFirstStartEver; }

    engine::Color RewardPendingColor() const;
    engine::Color RewardWonColor() const;

protected:
    UIManager* Manager() const;
    engine::Ref<UIManager> manager;
    bool isFirstStartEver = false;
};
