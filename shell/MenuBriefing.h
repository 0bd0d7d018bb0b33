// The briefing of one mission before it starts. So far it knows which mission it shows and which tick
// box of the menus bar stands for it; its title, texts and lists come with the briefing itself.
#pragma once
#include <vector>

#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class Mission;

class MenuBriefing : public MenuBaseMain {
public:
    std::vector<engine::Ref<engine::UICheckbox>> MenuCheckboxes;  // the layout in use shows one

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckboxes", MenuCheckboxes);
    }

    // The first box whose object is active in the hierarchy.
    engine::UICheckbox* GetMenuCheckbox() override;
    void Populate(Mission* shown);
    Mission* ShownMission() const;

private:
    engine::Ref<Mission> mission;
};
