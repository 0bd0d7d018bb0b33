// A full-screen menu with no content of its own: for screens whose content lies entirely in the scene.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class MenuEmpty : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
};
