// A small game with a missions chart built in code: three levels (the first open, the second for sale,
// the third out of reach), their buttons on a draggable chart, and the information panel of the chart.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "shell/ButtonLevel.h"
#include "shell/MenuLevelsQV.h"
#include "tests/missions/MissionsFixture.h"

namespace levelstest {

using namespace engine;
using missionstest::MissionsScene;
using Type = Mission::TypeGameplay;
using TC = Mission::Reward::TypeCondition;

// Both parameter strings are stored as text, just as a mission would carry them. For example,
// "150; L-02" is a number and then the code of another mission, and an empty condParams goes with
// a condition that needs no number.
inline Mission::Reward MakeReward(const char* description, TC conditions, const char* condParams,
                                  const char* rewardParams) {
    Mission::Reward r;
    r.Description = description;
    r.Conditions = conditions;
    r.CondParams = condParams;
    r.RewardParams = rewardParams;
    return r;
}

// Creates a child object under the parent and puts one component of type W on it. The caller gets
// the component and can reach the object through it.
template <class W>
W* Widget(World& world, const char* name, GameObject* parent) {
    return world.Create(name, parent->transform())->AddComponent<W>();
}

// A button with its hit area, which is what it enables and disables.
inline UIButton* AddButton(GameObject* obj) {
    obj->AddComponent<BoxCollider>();
    return obj->AddComponent<UIButton>();
}

// Inside LevelsScene this function and AddButton are hidden by members of the same names, so calls
// from there need the levelstest:: prefix.
inline UIButton* Button(World& world, const char* name, GameObject* parent) {
    return AddButton(world.Create(name, parent->transform()));
}

// The menus' root, so that their hit areas are the toolkit's and not the physics'.
inline GameObject* UIRootObject(World& world, const char* name) {
    GameObject* root = world.Create(name);
    root->AddComponent<UIRoot>();
    return root;
}

// Wires by hand what an authored scene would hold, then runs the game to its fade-in with the
// chart still hidden. A test calls Show() and reads the labels, the chart's position and the click
// count through the public pointers.
class LevelsScene : public MissionsScene {
public:
    // `xs`: the chart positions of the three level buttons. `before` runs before the game starts: the
    // place for what an earlier start stored.
    explicit LevelsScene(std::vector<float> xs = {0, 300, 600},
                         const std::function<void(LevelsScene&)>& before = {})
        : MissionsScene(
              {{"MENU", Type::Menu}, {"L-01", Type::Route}, {"L-02", Type::Route}, {"L-03", Type::Route}}) {
        // The sale of L-02 has two halves: this entry with its price, and the same id in the
        // level's UnlocksIds below. If the ids differ, the level has no price to show.
        UnlockAcquisition entry;
        entry.UniqueId = "L-02-ENTRY";
        entry.Cost = 300;
        entry.LockStatus = LockState::Locked;
        manager->Unlocks = {entry};
        Mission* l1 = Find("L-01");
        l1->LockStatus = LockState::Unlocked;
        l1->MissionTitle = "FIRST";
        l1->MissionBriefing = "Fly the first.";
        // The first reward names L-02 and L-02's reward names L-03, so the levels form a chain.
        // The second reward has a condition parameter, "300", and gives the panel a second row to
        // fill.
        l1->Rewards = {MakeReward("Flown", TC::Complete_Mission, "", "150; L-02"),
                       MakeReward("Fast", TC::Complete_In, "300", "100")};
        Mission* l2 = Find("L-02");
        l2->LockStatus = LockState::Locked;
        l2->UnlocksIds = {"L-02-ENTRY"};
        l2->MissionBriefing = "Fly the second.";
        l2->Rewards = {MakeReward("Flown", TC::Complete_Mission, "", "200; L-03")};
        // L-03 gets a reward but no unlock entry, so there is nothing to buy, and its reward names
        // no further level.
        Find("L-03")->Rewards = {MakeReward("Flown", TC::Complete_Mission, "", "50")};

        GameObject* obj = world.Create("Levels", UIRootObject(world, "LevelsRoot")->transform());
        menu = obj->AddComponent<MenuLevelsQV>();
        menu->CodeFirstMission = "L-01";
        // The draggable panel sits on View and the chart hangs below it, so moving View carries
        // all level buttons along. ChartX() therefore reads the position of View and not that of
        // Chart.
        GameObject* view = world.Create("View", obj->transform());
        view->AddComponent<UIPanel>();
        chartPanel = view->AddComponent<UIDraggablePanel>();
        GameObject* chart = world.Create("Chart", view->transform());
        menu->Chart = chart;
        // The first mission in the list is MENU, which has no button, hence the shift by one: i =
        // 0 puts L-01 at xs[0]. The positions are indexed without a check, so `xs` must hold at
        // least three values.
        for (int i = 0; i < 3; ++i)
            AddButton(chart, missions[static_cast<size_t>(i + 1)], xs[static_cast<size_t>(i)]);
        menu->HighlightSelected = world.Create("Selected", chart->transform());
        for (const char* n : {"Next0", "Next1"})
            menu->BlinkingHiglights.emplace_back(world.Create(n, chart->transform()));
        GameObject* info = world.Create("Info", obj->transform());
        menu->GeneralInfoLabel = Widget<UILabel>(world, "General", info);
        // Description and value labels are added in pairs, so the same index in both lists means
        // the same row.
        for (int i = 0; i < 3; ++i) {
            menu->RewardsDescrLabels.emplace_back(Widget<UILabel>(world, "Descr", info));
            menu->RewardsValLabels.emplace_back(Widget<UILabel>(world, "Val", info));
        }
        menu->StartLevelBttn = levelstest::Button(world, "Start", info);
        menu->UnlockSkipLevelBttn = levelstest::Button(world, "UnlockSkip", info);
        menu->UnlockSkipLevelTitle = Widget<UILabel>(world, "Title", info);
        menu->UnlockSkipCostLabel = Widget<UILabel>(world, "Cost", info);
        menu->UnlockSkipDisplay = Widget<UISprite>(world, "Coin", info);
        menu->UnlockArrow = world.Create("UnlockArrow", info->transform());
        menu->GetWingsArrow = world.Create("GetWingsArrow", info->transform());
        menu->PressToSelect = world.Create("PressToSelect", info->transform());
        // The arrows and highlights start hidden, so one that a test finds active was switched on
        // by the menu.
        for (GameObject* o : {menu->UnlockArrow.get(), menu->GetWingsArrow.get(), menu->PressToSelect.get(),
                              menu->HighlightSelected.get(), menu->BlinkingHiglights[0].get(),
                              menu->BlinkingHiglights[1].get()})
            o->SetActive(false);
        // The menu is complete but hidden while the game starts; Show() is what opens it.
        obj->SetActive(false);
        // Must be set before the first frame, so that the start-up already finds the chart as the
        // missions menu.
        ui->MissionsMenu = menu;
        // The fixture owns the clip and the UI manager is handed its plain pointer, so `click`
        // must stay set while the UI may play it.
        click = std::make_unique<AudioClip>("Click", 1000.0f);
        ui->ButtonSound = click.get();
        // Comes after all wiring and before the first frame, so the callback may change missions,
        // menu or stored settings and the start still sees it.
        if (before) before(*this);
        FramesUntilFadeIn();
    }

    // Builds one level button, with the object named after the mission code and placed at x along
    // the chart. The coin and the price hang under Lock, so hiding that one object hides both.
    // Buttons are appended in the order of the calls, which is the order of the levels.
    void AddButton(GameObject* chart, Mission* mission, float x) {
        GameObject* b = world.Create(mission->MissionCode, chart->transform());
        b->transform()->SetLocalPosition(Vector3(x, 0, 0));
        levelstest::AddButton(b);
        auto* level = b->AddComponent<ButtonLevel>();
        level->Mission = mission;
        level->TitleLabel = Widget<UILabel>(world, "Title", b);
        level->RewardLabel = Widget<UILabel>(world, "Reward", b);
        level->WingsRewardBack = Widget<UISprite>(world, "Back", b);
        level->WingsRewardFront = Widget<UISprite>(world, "Front", b);
        GameObject* lock = world.Create("Lock", b->transform());
        level->Lock = lock;
        level->WingsUnlock = Widget<UISprite>(world, "Coin", lock);
        level->CostUnlockLabel = Widget<UILabel>(world, "Cost", lock);
        level->Arrows.emplace_back(Widget<UISprite>(world, "Arrow", b));
        buttons.push_back(level);
    }

    // The menu shown as the UI manager shows it, then one frame.
    void Show() {
        menu->SetActive(true);
        Frames(1);
    }
    // Zero while the UI has no audio source yet. The count only grows and covers whatever
    // one-shots that source played, so compare it before and after an action.
    int Clicks() const { return ui->AudioSrc() ? ui->AudioSrc()->oneShotCount() : 0; }
    float ChartX() const { return chartPanel->transform()->localPosition().x; }
    // Goes through the menu's own lookup, not through `buttons`, so it gives what the menu itself
    // would find for the code.
    ButtonLevel* Button(const char* code) const { return menu->FindButton(code); }
    // An unset reference counts as off. Only the object's own flag is read, so an object can be on
    // while a parent is hidden.
    bool On(const Ref<GameObject>& o) const { return o && o->activeSelf(); }

    MenuLevelsQV* menu = nullptr;
    UIDraggablePanel* chartPanel = nullptr;
    std::vector<ButtonLevel*> buttons;
    std::unique_ptr<AudioClip> click;
};

}  // namespace levelstest
