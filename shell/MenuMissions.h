// The plain mission list: one mission button per mission and a bar for the selection; selecting a mission
// fills the briefing, and a tap of the player's also opens it.
#pragma once
#include <vector>

#include "shell/MenuBaseMissions.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "shell/ButtonMission.h"

class MenuMissions : public MenuBaseMissions {
public:
    engine::Ref<engine::GameObject> ParentMissionBttns;
    engine::Ref<engine::UIButton> StartMissionBttn;
    std::vector<engine::Ref<engine::GameObject>> BarSelectedItems;  // shown while a mission is selected
    engine::Ref<engine::UILabel> BarSelectedLabel;
    engine::Ref<engine::GameObject> BarNothingSelected;
    engine::Ref<engine::Transform> HighlightSelected;

    template <class V>
    void Fields(V& v) {
        MenuBaseMissions::Fields(v);
        v("ParentMissionBttns", ParentMissionBttns);
        v("StartMissionBttn", StartMissionBttn);
        v("BarSelectedItems", BarSelectedItems);
        v("BarSelectedLabel", BarSelectedLabel);
        v("BarNothingSelected", BarNothingSelected);
        v("HighlightSelected", HighlightSelected);
    }
    static void Messages(engine::MessageTable<MenuMissions>& m);

    bool OneTimeInit(UIManager* uiManager) override;
    void SetActive(bool value) override;
    void OnMissionSelect(engine::GameObject* bttnSender) override;
    void RefreshMissionStatusInfo(Mission* mission, bool includingButton) override;
    // At start the selection is the mission the list opens on; otherwise none.
    void ResetBar(bool atStart);

    const std::vector<engine::Ref<ButtonMission>>& MissionBttns() const { return missionBttns; }

private:
    std::vector<engine::Ref<ButtonMission>> missionBttns;
};
