// The briefing of one mission before it starts: a title line, the briefing text, the conditions (visibility,
// time of day, weather, enemy threat) and three scrolling lists built from row templates: the plan steps,
// the unlocks it needs with their costs, and the rewards with their conditions.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class Mission;

#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"

class MenuBriefing : public MenuBaseMain {
public:
    std::vector<engine::Ref<engine::UICheckbox>> MenuCheckboxes;  // the layout in use shows one
    engine::Ref<engine::UILabel> TitleLabel, BriefText, CondText;
    float DistBetweenItems = 3;  // above the first row and between rows
    engine::Ref<engine::UIDraggablePanel> PlanPanel;
    engine::Ref<engine::GameObject> PrefabItemPlan, LinePlanPanel;
    engine::Ref<engine::UIDraggablePanel> ReqPanel;
    engine::Ref<engine::GameObject> PrefabItemReq, LineReqPanel;
    engine::Ref<engine::UIDraggablePanel> RewardsPanel;
    engine::Ref<engine::GameObject> PrefabItemRewards, LineRewardsPanel;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckboxes", MenuCheckboxes);
        v("TitleLabel", TitleLabel);
        v("BriefText", BriefText);
        v("CondText", CondText);
        v("DistBetweenItems", DistBetweenItems);
        v("PlanPanel", PlanPanel);
        v("PrefabItemPlan", PrefabItemPlan);
        v("LinePlanPanel", LinePlanPanel);
        v("ReqPanel", ReqPanel);
        v("PrefabItemReq", PrefabItemReq);
        v("LineReqPanel", LineReqPanel);
        v("RewardsPanel", RewardsPanel);
        v("PrefabItemRewards", PrefabItemRewards);
        v("LineRewardsPanel", LineRewardsPanel);
    }

    enum class ListKind : int { Plan = 1, Requirements = 2, Rewards = 3 };

    // The first box whose object is active in the hierarchy.
    engine::UICheckbox* GetMenuCheckbox() override;
    void Populate(Mission* shown);
    void PopulatePlanSteps() { PopulateGeneric(1); }
    void PopulateRequirements() { PopulateGeneric(2); }
    void PopulateRewards() { PopulateGeneric(3); }
    void PopulateGeneric(int plan1Req2Rew3);
    Mission* ShownMission() const;

    // "MISSION ", "CHALLENGE " or "TUTORIAL " by the code's first letter, then "code - title".
    static std::string TitleFor(const Mission& mission);
    // The conditions block: visibility and time of day, weather, enemy threat, a line each.
    static std::string ConditionsFor(const Mission& mission);

private:
    // Places one row of the kind under the panel at yPos; its height, or a negative value for no row.
    float AddRow(ListKind kind, int idx, engine::Transform* parent, float yPos);

    engine::Ref<Mission> mission;
    std::string strBuilder;  // reused between fills, empty between them
};
