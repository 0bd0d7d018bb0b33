// A row of menu buttons shown and hidden as one; opening it ticks its start tick box, which opens its
// first menu.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIButton.h"
#include "shell/MenuBase.h"

class ButtonsGroup : public engine::Behaviour {
public:
    engine::Ref<engine::UICheckbox> StartCheckbox;  // optional
    engine::Ref<MenuBase> RelatedMenu;              // where the back button returns from this group

    template <class V>
    void Fields(V& v) {
        v("StartCheckbox", StartCheckbox);
        v("RelatedMenu", RelatedMenu);
    }

    bool ActiveSelf() const { return gameObject()->activeSelf(); }
    void SetActive(bool value);
};
