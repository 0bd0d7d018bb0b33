// The world map on an instrument screen: shown while the screen is.
#pragma once
#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"

class MapDisplay;

class ScreenMAP : public ScreenCockpit {
public:
    engine::Ref<MapDisplay> Map;

    template <class V>
    void Fields(V& v) {
        v("Map", Map);
    }

    void ExecuteOnEnable() override;
    void ExecuteOnDisable() override;
};
