/*
 * Shows or hides the group, ticking the start box only once the object is active.
 */
#include "gameui/ButtonsGroup.h"

ENGINE_COMPONENT(ButtonsGroup);

void ButtonsGroup::SetActive(bool value) {
    gameObject()->SetActive(value);
    if (value)
        if (engine::UICheckbox* start = StartCheckbox.get()) start->SetChecked(true);
}
