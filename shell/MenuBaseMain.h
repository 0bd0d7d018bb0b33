// Base of the full-screen menus: what the shared back button does while the menu is current.
#pragma once
#include <string>

#include "shell/MenuBase.h"

class MenuBaseMain : public MenuBase {
public:
    std::string BackFunction;  // the handler the back button sends; empty: the default return
    std::string BackButtonTextLarge;
    std::string BackButtonTextSmall;

    template <class V>
    void Fields(V& v) {
        v("BackFunction", BackFunction);
        v("BackButtonTextLarge", BackButtonTextLarge);
        v("BackButtonTextSmall", BackButtonTextSmall);
    }
};
