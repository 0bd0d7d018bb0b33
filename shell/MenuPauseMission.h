// The pause menu: the current mission's title and briefing, one row per reward with its state, and the
// progress figures of the missions manager. Everything is recomputed whenever it shows or hides.
#pragma once
#include <vector>

#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class Mission;
class MissionsManager;
class UIManager;

#include "engine/ui/UILabel.h"

class MenuPauseMission : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    engine::Ref<engine::UILabel> LevelTitle, GeneralInfoLabel;
    std::vector<engine::Ref<engine::UILabel>> RewardsDescrLabels, RewardsValLabels;  // a row per reward
    std::vector<engine::Ref<engine::UILabel>> ProgressDescrLabels,
        ProgressValLabels;  // 3 rows, 5 on the end menu

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("LevelTitle", LevelTitle);
        v("GeneralInfoLabel", GeneralInfoLabel);
        v("RewardsDescrLabels", RewardsDescrLabels);
        v("RewardsValLabels", RewardsValLabels);
        v("ProgressDescrLabels", ProgressDescrLabels);
        v("ProgressValLabels", ProgressValLabels);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    // Refilled on every call, hiding included.
    void SetActive(bool value) override;
    void OneTimeInit(UIManager* uiManager) { SetManager(uiManager); }
    void SetManager(UIManager* uiManager);
    UIManager* Manager() const;

    virtual void PopulateOnActivate(MissionsManager* missionsMng, Mission* mission);
    virtual void FillGeneralInfo(MissionsManager* missionsMng, Mission* mission);
    virtual void FillLevelProgress(MissionsManager* missionsMng, Mission* mission);
    void FillRewards(MissionsManager* missionsMng, Mission* mission);
    // Rows idxFirst to idxFirst + 2: the running labels (timer) or the end ones, and the values.
    void FillProgressItems(int idxFirst, bool timer, MissionsManager* missionsMng);

protected:
    // The progress row's two labels, when the menu has that row.
    void SetProgressRow(int idx, const std::string& descr, const std::string& val);
    MissionsManager* MissionsMng() const;

    engine::Ref<UIManager> manager;
};
