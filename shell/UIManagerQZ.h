// The sibling edition's UI manager: its own main menu beside the common ones, the base pause and restart.
#pragma once
#include "shell/UIManager.h"

class MenuMainQZ;

class UIManagerQZ : public UIManager {
public:
    engine::Ref<MenuMainQZ> MainMenuQZ;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<UIManagerQZ>& m);

    void OneTimeInitMenus(const std::string& prevVersion, int osVersion) override;
    std::string GetBackToMenuName() override;
    void OnActivateMain(int state);
};
