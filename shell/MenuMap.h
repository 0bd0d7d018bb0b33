// The map menu: the world map runs only while its menu shows.
#pragma once
#include "engine/ui/UIButton.h"
#include "shell/MenuBaseMain.h"

class MapDisplay;

class MenuMap : public MenuBaseMain {
public:
    engine::Ref<engine::UICheckbox> MenuCheckbox;
    engine::Ref<MapDisplay> Map;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("Map", Map);
    }

    void SetActive(bool value) override;
    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
};
