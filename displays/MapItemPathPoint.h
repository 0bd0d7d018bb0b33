// A path point on a map: an arrow along the approach it starts (the landing arrow of a free flight).
#pragma once
#include "displays/MapItem.h"

class PathPoint;

class MapItemPathPoint : public MapItem {
public:
    engine::Ref<::PathPoint> PathPoint;

    MapItemPathPoint(::PathPoint* point, const engine::GameObject* prefab, engine::Transform* parent);

    bool UpdatePos(float scaleFactor, float zoomFactorInv, const engine::Vector3& worldOrigin) override;
};
