// The editions' main menus: the screen the game opens on.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class UIManager;

class MenuMain : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    // Once at start-up, after the common menus.
    virtual void OneTimeInit(UIManager* manager) = 0;
};
