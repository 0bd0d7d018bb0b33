// Base of every menu and of the game panel: the UI manager opens and closes them through these two
// operations and reaches a menu through the tick box that stands for it in the menus bar.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class UICheckbox;
}

class MenuBase : public engine::Behaviour {
public:
    // The menu's own flag, whatever its parents.
    bool ActiveSelf() const { return gameObject()->activeSelf(); }

    // Switches the menu's object; every override calls this first, then does its own work.
    virtual void SetActive(bool value);
    // The menus-bar tick box of this menu; none when the bar does not open it.
    virtual engine::UICheckbox* GetMenuCheckbox() = 0;

protected:
    // Ticks or unticks a box as code does (its handler hears +-1). A box that has not started yet would
    // take its authored state over it at its start, so it takes that state first.
    static void TickByCode(engine::UICheckbox* box, bool value);
};
