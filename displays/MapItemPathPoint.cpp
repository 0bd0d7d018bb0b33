/*
 * Places a path point's marker through the base class, then turns it by the point's world heading
 * with the sign reversed, so a heading of 90 gives a z angle of -90.
 */
#include "displays/MapItemPathPoint.h"

#include "engine/core/Transform.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

MapItemPathPoint::MapItemPathPoint(::PathPoint* point, const engine::GameObject* prefab,
                                   engine::Transform* parent)
    : MapItem(point ? point->transform() : nullptr, prefab, parent), PathPoint(point) {}

bool MapItemPathPoint::UpdatePos(float scaleFactor, float zoomFactorInv, const engine::Vector3& worldOrigin) {
    if (!MapItem::UpdatePos(scaleFactor, zoomFactorInv, worldOrigin)) return false;
    MarkerTrans->SetLocalEulerAngles({0, 0, -TargetTrans->eulerAngles().y});
    return true;
}
