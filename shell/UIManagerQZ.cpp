/*
 * Adds this edition's main menu to the shared UI manager: each override runs the base version
 * first, then deals with that one menu.
 */
#include "shell/UIManagerQZ.h"

#include "gameui/ButtonsGroup.h"
#include "shell/MenuMainQZ.h"

ENGINE_COMPONENT(UIManagerQZ);

template <class V>
void UIManagerQZ::Fields(V& v) {
    UIManager::Fields(v);
    v("MainMenuQZ", MainMenuQZ);
}
template void UIManagerQZ::Fields(engine::FieldVisitor&);

void UIManagerQZ::Messages(engine::MessageTable<UIManagerQZ>& m) {
    UIManager::Messages(m);
    m.On("OnActivateMain", &UIManagerQZ::OnActivateMain);
}

void UIManagerQZ::OneTimeInitMenus(const std::string& prevVersion, int osVersion) {
    UIManager::OneTimeInitMenus(prevVersion, osVersion);
    if (MenuMainQZ* main = MainMenuQZ.get()) main->OneTimeInit(this);
}

std::string UIManagerQZ::GetBackToMenuName() {
    std::string name = UIManager::GetBackToMenuName();
    // The base's answer wins; the main menu is tried only when it is empty.
    if (!name.empty()) return name;
    MenuBase* related = RelatedMenu();
    // Without the null test, no related menu would match an unset MainMenuQZ.
    if (related && related == static_cast<MenuBase*>(MainMenuQZ.get())) return "TO MAIN";
    return {};
}

void UIManagerQZ::OnActivateMain(int state) {
    GenericMenuActivation(state, MainMenuQZ.get(), nullptr);
}
