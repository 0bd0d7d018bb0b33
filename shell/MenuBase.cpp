#include "shell/MenuBase.h"

ENGINE_COMPONENT(MenuBase);

void MenuBase::SetActive(bool value) {
    gameObject()->SetActive(value);
}
