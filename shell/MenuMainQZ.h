// The sibling edition's main menu: nothing to set up.
#pragma once
#include "shell/MenuMain.h"

class MenuMainQZ : public MenuMain {
public:
    void OneTimeInit(UIManager*) override {}
};
