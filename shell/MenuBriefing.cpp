#include "shell/MenuBriefing.h"

#include "missions/Mission.h"

ENGINE_COMPONENT(MenuBriefing);

engine::UICheckbox* MenuBriefing::GetMenuCheckbox() {
    for (const engine::Ref<engine::UICheckbox>& box : MenuCheckboxes)
        if (engine::UICheckbox* b = box.get(); b && b->gameObject()->activeInHierarchy()) return b;
    return nullptr;
}

void MenuBriefing::Populate(Mission* shown) {
    mission = shown;
}

Mission* MenuBriefing::ShownMission() const {
    return mission.get();
}
