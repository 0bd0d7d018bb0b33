// A runway on a map: a strip along the runway whose length follows the map's scale.
#pragma once
#include "displays/MapItem.h"

class Runway;

class MapItemRunway : public MapItem {
public:
    engine::Ref<::Runway> Runway;

    MapItemRunway(::Runway* runway, const engine::GameObject* prefab, engine::Transform* parent,
                  float scaleFactor);

    bool UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                           const engine::Vector3& refFlatRight, float refHeading, float scaleFactor,
                           float offsetY) override;
    void SetRunwayMarkerLength(float scaleFactor);
};
