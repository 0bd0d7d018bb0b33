// A fixed place on a map (an island's exclusion zone): put once, then left where it is.
#pragma once
#include "displays/MapItem.h"

class MapItemFixed : public MapItem {
public:
    using MapItem::MapItem;

    bool UpdatePos(float, float, const engine::Vector3&) override { return true; }
};
