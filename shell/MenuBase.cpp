/*
 * Switches a menu's object on or off and sets tick boxes from code.
 */
#include "shell/MenuBase.h"

#include "engine/ui/UIButton.h"

ENGINE_COMPONENT(MenuBase);

void MenuBase::SetActive(bool value) {
    gameObject()->SetActive(value);
}

void MenuBase::TickByCode(engine::UICheckbox* box, bool value) {
    if (!box) return;
    box->ForceInit();
    box->SetChecked(value);
}
