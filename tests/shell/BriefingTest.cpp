// The briefing: the title by the code's first letter, the conditions block, and the three lists rebuilt
// from the row templates (plan steps, unlocks, rewards) with their overflow lines.
#include <gtest/gtest.h>

#include "engine/data/Resources.h"
#include "shell/ItemPlanStep.h"
#include "shell/ItemReqUnlock.h"
#include "shell/ItemReward.h"
#include "shell/MenuBriefing.h"
#include "tests/shell/LevelsFixture.h"

using namespace levelstest;

namespace {

// Builds a briefing by hand inside a levels scene: labels, three clipped panels, the overflow
// lines and the row templates from Resources. Mission L-02 is then filled so that one Populate
// call gives an example of each kind of row. The constructor does not call Populate, so a test can
// change the mission first.
class BriefingScene {
public:
    // Clip heights of the plan, requirements and rewards panels.
    explicit BriefingScene(float planClip = 1000, float reqClip = 1000, float rewardsClip = 1000) {
        World& w = s.world;
        UnlockAcquisition owned;
        owned.UniqueId = "U-OWNED";
        owned.Cost = 120;
        owned.LockStatus = LockState::Unlocked;
        s.manager->Unlocks.push_back(owned);
        GameObject* obj = w.Create("Briefing");
        briefing = obj->AddComponent<MenuBriefing>();
        briefing->TitleLabel = Widget<UILabel>(w, "Title", obj);
        briefing->BriefText = Widget<UILabel>(w, "Brief", obj);
        briefing->CondText = Widget<UILabel>(w, "Conditions", obj);
        briefing->PlanPanel = Panel(obj, "Plan", planClip);
        briefing->ReqPanel = Panel(obj, "Requirements", reqClip);
        briefing->RewardsPanel = Panel(obj, "Rewards", rewardsClip);
        briefing->LinePlanPanel = w.Create("PlanLine", obj->transform());
        briefing->LineReqPanel = w.Create("ReqLine", obj->transform());
        briefing->LineRewardsPanel = w.Create("RewardsLine", obj->transform());
        briefing->PrefabItemPlan = Resources::Load<GameObject>("Templates/UI/BriefingPlanRow");
        briefing->PrefabItemReq = Resources::Load<GameObject>("Templates/UI/BriefingReqRow");
        briefing->PrefabItemRewards = Resources::Load<GameObject>("Templates/UI/BriefingRewardRow");
        // Hidden from the start, so every Populate in these tests lays its rows out under an
        // inactive object.
        obj->SetActive(false);

        mission = s.Find("L-02");
        mission->MissionCode = "C-07";
        mission->MissionTitle = "HARBOUR RUN";
        for (const char* step : {"Take off", "Turn north", "Pass the gate", "Climb", "Land"})
            mission->MissionPlan.push_back({step});
        // One id for each outcome: unlocked (added above), unknown to the manager, and still
        // locked at a cost of 300.
        mission->UnlocksIds = {"U-OWNED", "NO-SUCH-UNLOCK", "L-02-ENTRY"};
        // The first reward is marked won below. The second stays pending and holds, in one text
        // separated by semicolons, an amount of 100 and two other things it opens.
        mission->Rewards = {
            MakeReward("Flown", TC::Complete_Mission, "", "150"),
            MakeReward("Every gate", TC::Reach_All_Checkpoints, "8", "100; L-03; FREE_FLIGHT_KEYS")};
        mission->Rewards[0].SetIsWon(true);
    }

    UIDraggablePanel* Panel(GameObject* parent, const char* name, float clipHeight) {
        GameObject* p = s.world.Create(name, parent->transform());
        auto* clip = p->AddComponent<UIPanel>();
        clip->clipping = UIPanel::Clipping::SoftClip;
        // The clip range holds the centre, then the size. With the centre half a height down, the
        // window's top edge is at 0 and it reaches to -clipHeight: for 1000, from 0 to -1000. Rows
        // are placed downwards from that edge.
        clip->clipRange = Vector4(0, -clipHeight / 2, 400, clipHeight);
        auto* drag = p->AddComponent<UIDraggablePanel>();
        drag->scale = Vector3(0, 1, 0);
        return drag;
    }
    template <class T>
    std::vector<T*> Rows(UIDraggablePanel* panel) const {
        std::vector<T*> out;
        Transform* t = panel->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (T* row = t->GetChild(i)->GetComponent<T>()) out.push_back(row);
        return out;
    }
    // Asks activeSelf because the briefing itself is hidden, and a line switched on beneath it is
    // still not active in the hierarchy.
    bool LineShown(const Ref<GameObject>& line) const { return line->activeSelf(); }

    LevelsScene s;
    MenuBriefing* briefing = nullptr;
    Mission* mission = nullptr;
};

// T, M and C each have a word; another letter leaves the code without one. Case counts, so "t-01"
// is not a tutorial. One scene serves all the cases, as each Populate replaces the title.
TEST(BriefingTest, TheTitleIsPrefixedByTheCodesFirstLetter) {
    struct Case {
        const char* code;
        const char* title;
    } cases[] = {
        {"T-01", "TUTORIAL T-01 - HARBOUR RUN"},  {"M-03", "MISSION M-03 - HARBOUR RUN"},
        {"C-07", "CHALLENGE C-07 - HARBOUR RUN"}, {"F-01", "F-01 - HARBOUR RUN"},
        {"t-01", "t-01 - HARBOUR RUN"},
    };
    BriefingScene b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        b.mission->MissionCode = c.code;
        b.briefing->Populate(b.mission);
        EXPECT_EQ(b.briefing->TitleLabel->text, c.title);
    }
}

TEST(BriefingTest, TheConditionsBlockEndsWithNoEnemyThreat) {
    BriefingScene b;
    b.briefing->Populate(b.mission);
    EXPECT_EQ(b.briefing->BriefText->text, b.mission->MissionBriefing);
    const std::string& cond = b.briefing->CondText->text;
    EXPECT_EQ(cond.rfind("Visibility: ", 0), 0u) << cond;
    EXPECT_NE(cond.find(", "), std::string::npos);
    EXPECT_NE(cond.find("\nWeather: "), std::string::npos);
    const std::string end = "\nEnemy Threat: None\n";
    // Without this, a shorter text would make the unsigned subtraction below wrap round and substr
    // throw.
    ASSERT_GE(cond.size(), end.size());
    EXPECT_EQ(cond.substr(cond.size() - end.size()), end);
}

// PlanUpdateFromIdx cuts the plan when it lies inside it: 3 shows steps 0 to 2 of the five. With
// 0, a negative number or one past the end the whole plan is shown.
TEST(BriefingTest, ThePlanListsItsLeadingStepsOrAll) {
    struct Case {
        int fromIdx;
        size_t rows;
    } cases[] = {{3, 3}, {0, 5}, {-1, 5}, {9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromIdx);
        BriefingScene b;
        b.mission->PlanUpdateFromIdx = c.fromIdx;
        b.briefing->Populate(b.mission);
        std::vector<ItemPlanStep*> rows = b.Rows<ItemPlanStep>(b.briefing->PlanPanel.get());
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0]->Label->text, "Take off");
        // Each row below the one before, a gap apart; each as tall as its text plus its margin.
        float y = -b.briefing->DistBetweenItems;
        for (ItemPlanStep* row : rows) {
            EXPECT_FLOAT_EQ(row->transform()->localPosition().y, y);
            EXPECT_FLOAT_EQ(row->transform()->localPosition().z, -1);
            // The expected height is worked out from the label: its relative height times its
            // scale, plus 20. `y` then moves down by that and one gap.
            float h = row->Label->relativeSize().y * row->Label->transform()->localScale().y + 20;
            EXPECT_FLOAT_EQ(row->Frame->localScale().y, h);
            y -= h + b.briefing->DistBetweenItems;
        }
    }
}

TEST(BriefingTest, UnlocksShowTheirStateAndAnUnknownOneGivesNoRow) {
    BriefingScene b;
    b.briefing->Populate(b.mission);
    std::vector<ItemReqUnlock*> rows = b.Rows<ItemReqUnlock>(b.briefing->ReqPanel.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->ReqLabel->text, "U-OWNED Unlocked");
    EXPECT_EQ(rows[0]->ReqLabel->color, ItemReqUnlock::UnlockedColor);
    EXPECT_EQ(rows[0]->Frame->color, ItemReqUnlock::UnlockedColor);
    EXPECT_TRUE(rows[0]->Checked->activeSelf());
    // The label's parent is checked, because the whole cost block is switched off, not the label
    // alone.
    EXPECT_FALSE(rows[0]->WingsCostLabel->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(rows[1]->ReqLabel->text, "L-02-ENTRY Unlock Cost");
    EXPECT_EQ(rows[1]->LineVertical->color, ItemReqUnlock::LockedColor);
    EXPECT_EQ(rows[1]->WingsCostLabel->text, "-300");
    EXPECT_FALSE(rows[1]->Checked->activeSelf());
    EXPECT_TRUE(rows[1]->WingsCostLabel->transform()->parent()->gameObject()->activeSelf());
}

TEST(BriefingTest, AWonRewardKeepsItsHeightAPendingOneListsWhatElseItOpens) {
    BriefingScene b;
    b.briefing->Populate(b.mission);
    std::vector<ItemReward*> rows = b.Rows<ItemReward>(b.briefing->RewardsPanel.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0]->Frame->localScale().y, ItemReward::DefaultHeight);
    EXPECT_TRUE(rows[0]->Checked->activeSelf()) << "as the template has it";
    EXPECT_EQ(rows[0]->ConditionsLabel->text, "Complete Mission");

    ItemReward* pending = rows[1];
    EXPECT_FALSE(pending->Checked->activeSelf());
    EXPECT_TRUE(pending->WingsRewardLabel->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(pending->WingsRewardLabel->text, "+100");
    EXPECT_TRUE(pending->LineHorizontal->activeSelf());
    // Each opened item goes on its own line with a plus, and underscores become spaces. The 100 is
    // not repeated here; it has its own label.
    EXPECT_EQ(pending->OtherRewardsLabel->text, "+L-03\n+FREE FLIGHT KEYS");
    EXPECT_EQ(pending->OtherRewardsLabel->lineCount(), 2);
    float h = pending->Frame->localScale().y;
    EXPECT_GT(h, 70);
    // Two lines of text at the label's scale, plus 10, plus the 60 of a plain row. The box is 10
    // taller than the frame and centred half the frame's height below the row's origin.
    EXPECT_FLOAT_EQ(h, 2 * pending->OtherRewardsLabel->transform()->localScale().y + 10 + 60);
    EXPECT_FLOAT_EQ(pending->Box->size().y, h + 10);
    EXPECT_FLOAT_EQ(pending->Box->center().y, -h / 2);
    // The row starts below a gap of 3, the won row's 60 and another gap of 3, so at -66.
    EXPECT_FLOAT_EQ(pending->transform()->localPosition().y, -3 - 60 - 3);
}

TEST(BriefingTest, TheOverflowLineShowsExactlyWhenTheRowsAreTallerThanThePanel) {
    // One won reward row: 3 + 60 + 3 = 66 of height.
    struct Case {
        const char* name;
        float clip;
        bool line;
    } cases[] = {{"taller panel", 67, false}, {"shorter panel", 65, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BriefingScene b(1000, 1000, c.clip);
        // Only the won reward stays, whose height is fixed, so clips of 67 and 65 lie one unit
        // either side of the 66.
        b.mission->Rewards.resize(1);
        b.briefing->Populate(b.mission);
        EXPECT_EQ(b.LineShown(b.briefing->LineRewardsPanel), c.line);
        EXPECT_FALSE(b.LineShown(b.briefing->LinePlanPanel));
    }
}

TEST(BriefingTest, ARebuildLeavesOnlyTheNewRowsAndAHiddenBriefingStaysHidden) {
    BriefingScene b;
    b.briefing->Populate(b.mission);
    ASSERT_FALSE(b.briefing->ActiveSelf());
    b.mission->PlanUpdateFromIdx = 2;
    // The second Populate must take the old rows off the panel at once, although they are
    // destroyed later; otherwise they would be counted beside the two new ones.
    b.briefing->Populate(b.mission);
    EXPECT_EQ(b.briefing->PlanPanel->transform()->childCount(), 2) << "before the old rows are destroyed";
    EXPECT_FALSE(b.briefing->ActiveSelf());
    b.s.Frames(1);
    EXPECT_EQ(b.briefing->PlanPanel->transform()->childCount(), 2);
    EXPECT_EQ(b.briefing->ShownMission(), b.mission);
    // Shown, the list lies where it was laid out while hidden.
    float first = b.Rows<ItemPlanStep>(b.briefing->PlanPanel.get())[0]->transform()->localPosition().y;
    b.briefing->SetActive(true);
    b.s.Frames(1);
    EXPECT_FLOAT_EQ(b.Rows<ItemPlanStep>(b.briefing->PlanPanel.get())[0]->transform()->localPosition().y,
                    first);
}

}  // namespace
