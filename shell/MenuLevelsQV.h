// The missions chart: one level button per mission on a horizontally draggable panel, an information panel
// for the selected level (briefing, rewards, unlock or skip, start), and highlights that lead the player on
// to the next missions after a success.
#pragma once
#include <string>
#include <vector>

#include "shell/MenuBaseMissions.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "shell/ButtonLevel.h"

class MenuLevelsQV : public MenuBaseMissions {
public:
    engine::Ref<engine::GameObject> Chart;  // holds the level buttons, inside a draggable panel
    float ChartXBegin = 400;                // the chart's scroll range
    float ChartXEnd = -2800;
    float ChartXSpace = 200;  // the extra scroll toward the next missions
    engine::Ref<engine::UIButton> StartLevelBttn, UnlockSkipLevelBttn;
    engine::Ref<engine::UILabel> UnlockSkipLevelTitle, UnlockSkipCostLabel;
    engine::Ref<engine::UISprite> UnlockSkipDisplay;  // the coin beside the cost
    engine::Ref<engine::UILabel> GeneralInfoLabel;
    std::vector<engine::Ref<engine::UILabel>> RewardsDescrLabels, RewardsValLabels;
    engine::Ref<engine::GameObject> HighlightSelected;
    std::vector<engine::Ref<engine::GameObject>> BlinkingHiglights;
    engine::Ref<engine::GameObject> UnlockArrow, GetWingsArrow;
    std::string CodeMissionFirstUnlock;  // selected while locked, it shows the unlock arrow
    engine::Ref<engine::GameObject> PressToSelect;
    engine::Ref<engine::GameObject> InPersonInfo;
    std::string CodeMissionFirstInPerson;

    template <class V>
    void Fields(V& v) {
        MenuBaseMissions::Fields(v);
        v("Chart", Chart);
        v("ChartXBegin", ChartXBegin);
        v("ChartXEnd", ChartXEnd);
        v("ChartXSpace", ChartXSpace);
        v("StartLevelBttn", StartLevelBttn);
        v("UnlockSkipLevelBttn", UnlockSkipLevelBttn);
        v("UnlockSkipLevelTitle", UnlockSkipLevelTitle);
        v("UnlockSkipCostLabel", UnlockSkipCostLabel);
        v("UnlockSkipDisplay", UnlockSkipDisplay);
        v("GeneralInfoLabel", GeneralInfoLabel);
        v("RewardsDescrLabels", RewardsDescrLabels);
        v("RewardsValLabels", RewardsValLabels);
        v("HighlightSelected", HighlightSelected);
        v("BlinkingHiglights", BlinkingHiglights);
        v("UnlockArrow", UnlockArrow);
        v("GetWingsArrow", GetWingsArrow);
        v("CodeMissionFirstUnlock", CodeMissionFirstUnlock);
        v("PressToSelect", PressToSelect);
        v("InPersonInfo", InPersonInfo);
        v("CodeMissionFirstInPerson", CodeMissionFirstInPerson);
    }
    static void Messages(engine::MessageTable<MenuLevelsQV>& m);

    bool OneTimeInit(UIManager* uiManager) override;
    void SetActive(bool value) override;
    void OnMissionSelect(engine::GameObject* bttnSender) override;
    void RefreshMissionStatusInfo(Mission* mission, bool includingButton) override;
    // Places one highlight on the button of each next mission of prevMission (none: all off); whether any
    // was placed.
    bool SetBlinkingHighlights(Mission* prevMission);

    // Developer handlers: the rewards up to the index won, the selected mission passed.
    void OnTestProgress01() { TestProgress(0); }
    void OnTestProgress02() { TestProgress(1); }
    void OnTestProgress03() { TestProgress(2); }
    void TestProgress(int idxReward);

    const std::vector<engine::Ref<ButtonLevel>>& LevelsBttns() const { return levelsBttns; }
    ButtonLevel* FindButton(const std::string& missionCode) const;
    engine::UIDraggablePanel* ChartPanel() const;

private:
    void OnShown();
    void BlankInformation();
    void SetRewardRows(Mission* mission, int& numWon);

    std::vector<engine::Ref<ButtonLevel>> levelsBttns;
};
