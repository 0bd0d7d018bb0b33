/*
 * Fills the briefing screen from one mission. Populate keeps the mission, sets the title, text and
 * conditions labels, then runs PopulateGeneric for each list. That method clears the old rows, has
 * AddRow copy a template for each entry and stacks the copies downwards. The kept mission is the
 * shared state: the list methods read it and do nothing without one, so a single list can also be
 * rebuilt after Populate.
 */
#include "shell/MenuBriefing.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/UIDraggablePanel.h"
#include "engine/ui/UILabel.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/ItemPlanStep.h"
#include "shell/ItemReqUnlock.h"
#include "shell/ItemReward.h"
#include "world/TimeWeatherManager.h"

ENGINE_COMPONENT(MenuBriefing);

namespace {

constexpr size_t kBuilderCapacity = 256;

// The enumerators' names, as the conditions block prints them.
const char* NameOf(TimeWeatherManager::VisibilityDescr v) {
    using V = TimeWeatherManager::VisibilityDescr;
    switch (v) {
        case V::Low:
            return "Low";
        case V::Limited:
            return "Limited";
        case V::Moderate:
            return "Moderate";
        case V::Optimal:
            return "Optimal";
    }
    // Reached only by a value outside the enumeration; the text matches the one ConditionsFor uses
    // without a weather manager.
    return "Optimal";
}

const char* NameOf(TimeWeatherManager::TimeOfDayDescr t) {
    using T = TimeWeatherManager::TimeOfDayDescr;
    switch (t) {
        case T::Sunrise:
            return "Sunrise";
        case T::Morning:
            return "Morning";
        case T::Noon:
            return "Noon";
        case T::Day:
            return "Day";
        case T::Evening:
            return "Evening";
        case T::Sunset:
            return "Sunset";
        case T::Night:
            return "Night";
    }
    return "Day";
}

const char* NameOf(Mission::EnemyThreatDescr e) {
    using E = Mission::EnemyThreatDescr;
    switch (e) {
        case E::None:
            return "None";
        case E::Low:
            return "Low";
        case E::Moderate:
            return "Moderate";
        case E::Significant:
            return "Significant";
        case E::Severe:
            return "Severe";
    }
    return "None";
}

// A flags value: each of its flags by name, as a flags enumeration prints ("Rain, Heavy"); none is "Clear".
std::string NameOf(TimeWeatherManager::WeatherDescr w) {
    // Each entry pairs one bit with its name, in printing order. The value 33 is 1 + 32 and gives
    // "Rain, Heavy"; 0 matches no entry and gives "Clear".
    static constexpr std::pair<int, const char*> kFlags[] = {{1, "Rain"},      {2, "Snow"},    {4, "Wind"},
                                                             {8, "Lightning"}, {16, "Light"},  {32, "Heavy"},
                                                             {64, "Mild"},     {128, "Strong"}};
    std::string out;
    for (const auto& [flag, name] : kFlags)
        if ((static_cast<int>(w) & flag) != 0) out += (out.empty() ? "" : ", ") + std::string(name);
    return out.empty() ? "Clear" : out;
}

}  // namespace

engine::UICheckbox* MenuBriefing::GetMenuCheckbox() {
    for (const engine::Ref<engine::UICheckbox>& box : MenuCheckboxes)
        if (engine::UICheckbox* b = box.get(); b && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

Mission* MenuBriefing::ShownMission() const {
    return mission.get();
}

std::string MenuBriefing::TitleFor(const Mission& m) {
    const char* prefix = "";
    // front() is undefined on an empty string, so an empty code is turned into '\0' and gets no
    // prefix. Code "T-01" with the title "Start" gives "TUTORIAL T-01 - Start".
    switch (m.MissionCode.empty() ? '\0' : m.MissionCode.front()) {
        case 'M':
            prefix = "MISSION ";
            break;
        case 'C':
            prefix = "CHALLENGE ";
            break;
        case 'T':
            prefix = "TUTORIAL ";
            break;
        default:
            break;
    }
    return prefix + m.MissionCode + " - " + m.MissionTitle;
}

std::string MenuBriefing::ConditionsFor(const Mission& m) {
    using TWM = TimeWeatherManager;
    TWM* tw = Useful::UseTimeWeatherMng.get();
    // Without the manager the descriptions of its first presets stand in.
    TWM::VisibilityDescr vis =
        tw ? tw->GetVisibilityDescription(m.WeatherPreset) : TWM::VisibilityDescr::Optimal;
    TWM::TimeOfDayDescr tod = tw ? tw->GetTimeOfDayDescription(m.TimeOfDayPreset) : TWM::TimeOfDayDescr::Day;
    TWM::WeatherDescr weather = tw ? tw->GetWeatherDescription(m.WeatherPreset) : TWM::WeatherDescr::Clear;
    // No mission names a threat level: the line always shows level 0.
    Mission::EnemyThreatDescr threat = Mission::EnemyThreatDescr::None;
    // The leading std::string makes the whole chain a string concatenation; two plain character
    // pointers cannot be added.
    return std::string("Visibility: ") + NameOf(vis) + ", " + NameOf(tod) + "\n" +
           "Weather: " + NameOf(weather) + "\n" + "Enemy Threat: " + NameOf(threat) + "\n";
}

void MenuBriefing::Populate(Mission* shown) {
    // Set before the null test, so Populate(nullptr) forgets the mission while the labels and rows
    // keep their last content.
    mission = shown;
    if (strBuilder.capacity() < kBuilderCapacity) strBuilder.reserve(kBuilderCapacity);
    if (!shown) return;
    if (TitleLabel) TitleLabel->SetText(TitleFor(*shown));
    if (BriefText) BriefText->SetText(shown->MissionBriefing);
    strBuilder = ConditionsFor(*shown);
    if (CondText) CondText->SetText(strBuilder);
    strBuilder.clear();
    // The three list calls read the kept mission, not the argument, so it has to be set by now.
    PopulatePlanSteps();
    PopulateRequirements();
    PopulateRewards();
}

float MenuBriefing::AddRow(ListKind kind, int idx, engine::Transform* parent, float yPos) {
    // Dereferenced without a test: PopulateGeneric has checked the mission and keeps idx below the
    // size of the list in question.
    Mission& m = *mission;
    auto copyOf = [&](engine::GameObject* tpl) -> engine::GameObject* {
        return tpl ? world().Instantiate(*tpl) : nullptr;
    };
    switch (kind) {
        case ListKind::Plan: {
            engine::GameObject* row = copyOf(PrefabItemPlan.get());
            auto* item = row ? row->GetComponent<ItemPlanStep>() : nullptr;
            return item ? item->Init(parent, m.MissionPlan[static_cast<size_t>(idx)].Text, yPos) : -1;
        }
        case ListKind::Requirements: {
            // Looked up before the template is copied, so an index that leads to no unlock leaves
            // no stray row in the world.
            UnlockAcquisition* unlock = m.GetUnlock(idx);
            if (!unlock) return -1;
            engine::GameObject* row = copyOf(PrefabItemReq.get());
            auto* item = row ? row->GetComponent<ItemReqUnlock>() : nullptr;
            return item ? item->Init(parent, *unlock, m.GetUnlockCost(unlock), yPos) : -1;
        }
        case ListKind::Rewards: {
            engine::GameObject* row = copyOf(PrefabItemRewards.get());
            auto* item = row ? row->GetComponent<ItemReward>() : nullptr;
            return item ? item->Init(parent, m.Rewards[static_cast<size_t>(idx)], yPos) : -1;
        }
    }
    return -1;
}

void MenuBriefing::PopulateGeneric(int plan1Req2Rew3) {
    Mission* m = mission.get();
    // The range test keeps the cast below within the three list kinds.
    if (!m || plan1Req2Rew3 < 1 || plan1Req2Rew3 > 3) return;
    ListKind kind = static_cast<ListKind>(plan1Req2Rew3);
    engine::UIDraggablePanel* panel = kind == ListKind::Plan           ? PlanPanel.get()
                                      : kind == ListKind::Requirements ? ReqPanel.get()
                                                                       : RewardsPanel.get();
    engine::GameObject* line = kind == ListKind::Plan           ? LinePlanPanel.get()
                               : kind == ListKind::Requirements ? LineReqPanel.get()
                                                                : LineRewardsPanel.get();
    if (!panel) return;
    engine::Transform* parent = panel->transform();
    // Detached at once, so the new rows are the only children before the old ones are gone.
    for (int i = 0; i < parent->childCount(); ++i) world().Destroy(parent->GetChild(i)->gameObject());
    parent->DetachChildren();

    int count = 0;
    switch (kind) {
        case ListKind::Plan:
            // A positive PlanUpdateFromIdx leaves out the steps from that index on: 3 with five
            // steps shows steps 0 to 2, and 9 with five steps is capped at 5. Zero or less shows
            // the whole plan.
            count = m->PlanUpdateFromIdx > 0
                        ? std::min<int>(m->PlanUpdateFromIdx, static_cast<int>(m->MissionPlan.size()))
                        : static_cast<int>(m->MissionPlan.size());
            break;
        case ListKind::Requirements:
            count = static_cast<int>(m->UnlocksIds.size());
            break;
        case ListKind::Rewards:
            count = static_cast<int>(m->Rewards.size());
            break;
    }
    // Rows run downwards, so y is negative. With a gap of 3 the first row sits at -3; if it is 20
    // high, the next one goes to -26. After the loop -y is the height used, with a gap below the
    // last row.
    float y = -DistBetweenItems;
    for (int i = 0; i < count; ++i) {
        float height = AddRow(kind, i, parent, y);
        // No row was placed, so y stays and the list shows no hole.
        if (height < 0) continue;
        y -= height + DistBetweenItems;
    }

    // A hidden panel is laid out as it will show: the menu goes on for the refresh, then off again.
    bool shown = gameObject()->activeSelf();
    // Switches the object directly rather than through the menu's virtual SetActive, so the work
    // of an override does not run for this short moment.
    if (!shown) gameObject()->SetActive(true);
    panel->UpdateScrollbars(true);
    panel->RestrictWithinBounds(true);
    if (!shown) gameObject()->SetActive(false);

    engine::UIPanel* clip = panel->panel();
    float visible = clip ? clip->clipHeight() : 0;
    // The line shows when the rows need more height than the panel displays: with 26 used, a clip
    // height of 20 shows it and 40 hides it. Without a clip panel the height counts as 0.
    if (line) line->SetActive(visible < -y);
}
