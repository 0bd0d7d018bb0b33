// The aircraft viewer as the UI manager sees it: a full-screen menu set up once at start-up. Its turntable
// and liveries come with the viewer itself.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class UIManager;

class MenuAircraft : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    void OneTimeInit(UIManager* uiManager);

private:
    engine::Ref<UIManager> manager;
};
