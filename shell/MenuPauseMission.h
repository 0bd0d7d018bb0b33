// The pause menu. Its rows (progress, rewards, outcome) come later; the UI manager already opens it and
// hands it its manager.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class UIManager;

class MenuPauseMission : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
    }

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    void SetManager(UIManager* uiManager);
    UIManager* Manager() const;

protected:
    engine::Ref<UIManager> manager;
};
