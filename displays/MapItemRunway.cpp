/*
 * Draws a runway as a strip whose y scale is the runway's length times the map's scale. The
 * constructor sets the length and heading, and each successful relative placement sets the length
 * again for the current scale.
 */
#include "displays/MapItemRunway.h"

#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"
#include "world/Runway.h"

MapItemRunway::MapItemRunway(::Runway* runway, const engine::GameObject* prefab, engine::Transform* parent,
                             float scaleFactor)
    : MapItem(runway ? runway->transform() : nullptr, prefab, parent), Runway(runway) {
    SetRunwayMarkerLength(scaleFactor);
    if (MarkerTrans && runway)
        MarkerTrans->SetLocalEulerAngles({0, 0, -runway->transform()->eulerAngles().y});
}

bool MapItemRunway::UpdatePosRelative(const engine::Vector3& refPos, const engine::Vector3& refFlatFwd,
                                      const engine::Vector3& refFlatRight, float refHeading,
                                      float scaleFactor, float offsetY) {
    if (!MapItem::UpdatePosRelative(refPos, refFlatFwd, refFlatRight, refHeading, scaleFactor, offsetY))
        return false;
    // The moving map zooms by its scale: the strip keeps the runway's length on the map.
    SetRunwayMarkerLength(scaleFactor);
    return true;
}

void MapItemRunway::SetRunwayMarkerLength(float scaleFactor) {
    engine::UISprite* sprite = Marker.get();
    const ::Runway* runway = Runway.get();
    if (!sprite || !runway) return;
    engine::Transform* t = sprite->transform();
    engine::Vector3 s = t->localScale();
    // A Length of 2000 at a scale of 0.05 gives a y scale of 100; x and z stay as they were.
    const float length = runway->Length * scaleFactor;
    // The same inputs give exactly the same product, so an unchanged map scale costs no write.
    if (s.y == length) return;
    s.y = length;
    t->SetLocalScale(s);
}
