/*
 * Draws the mission's world as a map that can be moved and zoomed, and turns screen positions back
 * into world positions for editing checkpoints, the landing and the marker. ActivateDeactivate
 * rebuilds the item list at each showing, and Update then repositions the items and drops those
 * that report they are done. With an Interact object the player steers the view; without one the
 * map follows the controlled body and picks up edits through MapItemCheckpoint's shared counters.
 * The list owns the items, while the marker, runway arrow and highlight are also held as plain
 * pointers that must be cleared with them.
 */
#include "displays/MapDisplay.h"

#include <cmath>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/MapInteract.h"
#include "displays/MapItemCheckpoint.h"
#include "displays/MapItemFixed.h"
#include "displays/MapItemPathPoint.h"
#include "displays/MapItemTrafficItem.h"
#include "displays/MarkersDisplay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UISprite.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointFree.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "shell/UIManager.h"
#include "world/Airport.h"
#include "world/IslandGrid.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"
#include "world/paths/Path.h"
#include "world/paths/PathPoint.h"

ENGINE_COMPONENT(MapDisplay);

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

using Mode = MapItem::ProcessMapItemMode;

constexpr int MarkerFollowsCheckpoint = 10;
constexpr float CheckpointsAlphaOnShow = 0.5f;
constexpr float CheckpointsAlphaAfterEdit = 1;
constexpr float MinTimeScaleForCompass = 0.01f;
// Casts start this far above the given position and run twice as far, so they reach 5000 m below
// it.
constexpr float CastHeight = 5000, CastLength = 10000;  // m
constexpr float MinMarkerLineLength = 1;                // map units

// Null when nothing is controlled or it has no body, so callers must test the result.
PhysSystem* ControlledBody() {
    Controllable* c = Useful::UseCrtControllable().get();
    return c ? c->GetPhysSystem() : nullptr;
}

CheckpointTrigger* MarkerCheckpoint() {
    MissionsManager* mm = Useful::UseMissionsMng.get();
    return mm ? mm->MarkerCP.get() : nullptr;
}

}  // namespace

template <class V>
void MapDisplay::Fields(V& v) {
    v("ContainerZoom", ContainerZoom);
    v("ContainerMove", ContainerMove);
    v("ScaleFactor", ScaleFactor);
    v("PrefabAircraft", PrefabAircraft);
    v("PrefabVehicle", PrefabVehicle);
    v("PrefabShip", PrefabShip);
    v("PrefabMissile", PrefabMissile);
    v("PrefabPerson", PrefabPerson);
    v("PrefabCheckpoint", PrefabCheckpoint);
    v("PrefabRunwayDir", PrefabRunwayDir);
    v("PrefabHighlight", PrefabHighlight);
    v("PrefabExclZone", PrefabExclZone);
    v("Interact", Interact);
    v("Compass", Compass);
    v("Direction", Direction);
    v("DirToMarker", DirToMarker);
    v("DistScales", DistScales);
    v("widgetsDepthOffset", widgetsDepthOffset);
    v("SpeedZoomGraphAircraft", SpeedZoomGraphAircraft);
}
// The template's body is in this source file, so the instantiation other sources link against has
// to be made here.
template void MapDisplay::Fields(engine::FieldVisitor&);

// ---- Geometry.

float MapDisplay::CrtZoom() const {
    // Without a zoom container the map counts as unzoomed, which keeps the divisions by this value
    // valid.
    const Transform* z = ContainerZoom.get();
    return z ? z->localScale().x : 1;
}

// The distance from the screen's centre to its top edge in map units: a UI height of 1000 at zoom
// 2 gives 250. A zoom of 0 is taken as 1 to avoid dividing by it.
float MapDisplay::HalfHeightOverZoom() const {
    const float z = CrtZoom();
    return Useful::UseUIScreenHeight * 0.5f / (z != 0 ? z : 1);
}

// Uses the bound world if there is one, else the global one, so conversions also work before the
// first showing.
Vector3 MapDisplay::WorldOrigin() const {
    const WorldContainer* w = world ? world.get() : Useful::UseWorldContainer.get();
    return w ? w->Origin() : Vector3::zero;
}

// World x and z become map x and y, and height is dropped. With the origin at 0 and a ScaleFactor
// of 0.1, a point at x = 500, z = 200 lands on (50, 20).
Vector2 MapDisplay::MapCoords(const Vector3& posWS) const {
    const Vector3 d = posWS - WorldOrigin();
    return {d.x * ScaleFactor, d.z * ScaleFactor};
}

// Shifts the map by the negated map position so that the point comes to the screen's centre. The
// container's depth is kept, and a newZoom of 0 or less leaves the zoom alone.
void MapDisplay::Focus(const Vector3& posWS, float newZoom) {
    const Vector2 q = MapCoords(posWS);
    if (Transform* m = ContainerMove.get()) {
        Vector3 p = m->localPosition();
        p.x = -q.x;
        p.y = -q.y;
        m->SetLocalPosition(p);
    }
    if (newZoom > 0)
        if (Transform* z = ContainerZoom.get()) z->SetLocalScale({newZoom, newZoom, newZoom});
}

// Keeps the map point under (ox, oy) still while the zoom changes; the offsets are in half screen
// heights from the centre. With a half height of 500, going from zoom 1 to 2 at ox = 0.5 moves the
// map by 500 x (0.25 - 0.5) = -125. The point read there was 250 and is still 125 + 125 = 250.
void MapDisplay::Zoom(float ox, float oy, float crtZoom, float nextZoom) {
    if (crtZoom == 0 || nextZoom == 0) return;
    const float h = Useful::UseUIScreenHeight * 0.5f / crtZoom;
    const float k = crtZoom / nextZoom;
    if (Transform* m = ContainerMove.get()) {
        Vector3 p = m->localPosition();
        p.x += h * (ox * k - ox);
        p.y += h * (oy * k - oy);
        m->SetLocalPosition(p);
    }
    if (Transform* z = ContainerZoom.get()) z->SetLocalScale({nextZoom, nextZoom, nextZoom});
}

void MapDisplay::ZoomBy(float ox, float oy, float ratio, float minZoom, float maxZoom) {
    const float crt = CrtZoom();
    // The clamp comes before the shift is computed, so at a limit both zooms are equal and the map
    // does not creep.
    Zoom(ox, oy, crt, engine::Mathf::Clamp(crt * ratio, minZoom, maxZoom));
}

void MapDisplay::MoveWith(float dx, float dy) {
    Transform* m = ContainerMove.get();
    if (!m) return;
    // The deltas are fractions of the full screen height on both axes, unlike Zoom's half heights:
    // 0.1 of a height of 1000 at zoom 2 moves the map by 50 units.
    const float k = Useful::UseUIScreenHeight / CrtZoom();
    Vector3 p = m->localPosition();
    p.x += k * dx;
    p.y += k * dy;
    m->SetLocalPosition(p);
}

void MapDisplay::ResetScalePos() {
    if (Transform* z = ContainerZoom.get()) z->SetLocalScale(Vector3::one);
    // Only x and y return to the centre; z is the container's depth and is kept.
    if (Transform* m = ContainerMove.get()) m->SetLocalPosition({0, 0, m->localPosition().z});
}

void MapDisplay::FocusIsland(int& idxIsland) {
    const WorldContainer* w = world ? world.get() : Useful::UseWorldContainer.get();
    const int n = w ? static_cast<int>(w->Islands.size()) : 0;
    // A world without islands has nothing to cycle through (and no modulo by zero).
    if (n == 0) return;
    // The caller's index may be stale or unset, so one out of range restarts the cycle.
    if (idxIsland < 0 || idxIsland >= n) idxIsland = 0;
    if (const IslandGrid* island = w->Islands[static_cast<size_t>(idxIsland)].get())
        Focus(island->Centroid(), 1);
    // Advances even past an empty entry, so one missing island cannot stall the cycle: with three
    // islands the index runs 0, 1, 2, 0.
    idxIsland = (idxIsland + 1) % n;
}

void MapDisplay::FocusMarker(float zoom) {
    if (const CheckpointTrigger* marker = MarkerCheckpoint())
        if (const Transform* t = marker->FocalTrans()) Focus(t->position(), zoom);
}

// Steps through the mechanical traffic on the map other than the player's own. The list is
// gathered anew at each call, so after items come or go the same index may mean another target.
void MapDisplay::FocusOther(int& idxOther, float zoom) {
    const PhysSystem* body = ControlledBody();
    const engine::GameObject* own = body ? body->gameObject() : nullptr;
    std::vector<const MapItemTrafficItem*> others;
    for (const auto& item : items)
        if (const auto* t = dynamic_cast<const MapItemTrafficItem*>(item.get()))
            if (const MovableBaseTrafficItem* traffic = t->MovableTrafficItem.get();
                traffic && traffic->IsMechanical() && traffic->gameObject() != own && t->TargetTrans)
                others.push_back(t);
    if (others.empty()) return;
    if (idxOther < 0 || idxOther >= static_cast<int>(others.size())) idxOther = 0;
    Focus(others[static_cast<size_t>(idxOther)]->TargetTrans->position(), zoom);
    // May now equal the list's size; the range check of the next call wraps it.
    ++idxOther;
}

// Reverses the map projection for a screen point given in half screen heights from the centre.
// With h = 250, scrX = 0.4, a container x of -50 and a ScaleFactor of 0.1, the point lies (100 +
// 50) / 0.1 = 1500 m from the origin. A negative radius skips the ground cast and leaves the
// origin's height; 0 casts a ray and a positive one a sphere.
Vector3 MapDisplay::ConvertToWS(float scrX, float scrY, float raycastRad) const {
    const float h = HalfHeightOverZoom();
    const Transform* m = ContainerMove.get();
    const Vector3 mp = m ? m->localPosition() : Vector3::zero;
    Vector3 p = WorldOrigin() + Vector3((h * scrX - mp.x) / ScaleFactor, 0, (h * scrY - mp.y) / ScaleFactor);
    return raycastRad >= 0 ? IntersectEnviro(p, raycastRad) : p;
}

// Here the screen values are a displacement from posWS, so the container's own position plays no
// part.
Vector3 MapDisplay::ConvertToWS(Vector3 posWS, float scrDeltaX, float scrDeltaY, float raycastRad) const {
    const float d = HalfHeightOverZoom() / ScaleFactor;
    posWS.x += d * scrDeltaX;
    posWS.z += d * scrDeltaY;
    return raycastRad >= 0 ? IntersectEnviro(posWS, raycastRad) : posWS;
}

// Replaces only the height. A sphere may touch ground beside the vertical line, but x and z stay
// as given, and without a hit the old height remains.
Vector3 MapDisplay::IntersectEnviro(Vector3 posWS, float raycastRad) {
    engine::RaycastHit hit;
    const Vector3 from = posWS + Vector3::up * CastHeight;
    const bool found = raycastRad != 0 ? engine::Physics::SphereCast(from, raycastRad, Vector3::down, hit,
                                                                     CastLength, Useful::MaskEnviro())
                                       : engine::Physics::Raycast(from, Vector3::down, hit, CastLength,
                                                                  Useful::MaskEnviro());
    if (found) posWS.y = hit.point.y;
    return posWS;
}

// ---- Items.

Mission* MapDisplay::ShownMission() const {
    return mission.get();
}

void MapDisplay::InitTrafficMapItemPrefabs() {
    // Filled on first use, so callers may ask for it before each use of the list.
    if (!prefabs.empty()) return;
    prefabs = {PrefabAircraft.get(), PrefabVehicle.get(), PrefabShip.get(), PrefabMissile.get(),
               PrefabPerson.get()};
}

// Must run before the item is destroyed, or the special pointers would dangle.
void MapDisplay::ForgetItem(const MapItem* item) {
    if (item == markerItem) markerItem = nullptr;
    if (item == runwayDirItem) runwayDirItem = nullptr;
    if (item == cpHighlightItem) cpHighlightItem = nullptr;
}

void MapDisplay::RemoveItemAt(size_t i) {
    ForgetItem(items[i].get());
    MapItem::RemoveAt(items, i);
}

void MapDisplay::RemoveCheckpointItems() {
    // The marker's item stays; the others go with their checkpoints.
    MapItemCheckpoint::Refresh(items, mission.get(), nullptr, nullptr, CheckpointsAlphaAfterEdit);
}

void MapDisplay::RebuildCheckpointItems(float alpha) {
    // The same Refresh call without prefab and parent only removes, which is how
    // RemoveCheckpointItems uses it.
    MapItemCheckpoint::Refresh(items, mission.get(), PrefabCheckpoint.get(), ContainerMove.get(), alpha);
}

void MapDisplay::ClearItems() {
    // The markers are destroyed explicitly while their items still exist; clearing the list comes
    // second.
    for (auto& item : items) item->DestroyMarker();
    items.clear();
    markerItem = nullptr;
    runwayDirItem = nullptr;
    cpHighlightItem = nullptr;
}

// Shows the map with freshly built items or hides it. Traffic comes first so that it can be
// counted for Interact, then the marker, the checkpoints, the runway arrow and the exclusion
// zones.
void MapDisplay::ActivateDeactivate(bool activate) {
    // A second showing without a hiding between starts afresh rather than doubling every item.
    ClearItems();
    if (!activate) {
        shown = false;
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    shown = true;
    // The world and the marker display are looked up at the first showing only and kept for later
    // ones.
    if (!bound) {
        world = Useful::UseWorldContainer;
        markDisplay = Useful::UseMarkDisplay();
        bound = true;
    }
    Mission* crt = Useful::UseCrtMission();
    // Compared before the mission is replaced. A new mission makes the next interactive Update
    // centre on the player and forgets the old mission's runway arrow.
    firstFocusOnNewMission = crt != mission.get();
    if (firstFocusOnNewMission) {
        mission = crt;
        hadRunwayDir = false;
    }
    Mission* m = mission.get();
    Transform* parent = ContainerMove.get();
    const Vector3 o = WorldOrigin();

    InitTrafficMapItemPrefabs();
    const size_t before = items.size();
    if (m)
        for (MovableBaseTrafficItem* t : m->GetComponentsOfMissionObjects<MovableBaseTrafficItem>())
            MapItemTrafficItem::AddTrafficMapItem(t, items, prefabs, parent, Mode::None);
    const int numOther = static_cast<int>(items.size() - before);
    // Traffic present now is already listed, so Update only has to add what spawns after this
    // index.
    prevLastSpawnRefreshIdx = Mission::LastSpawnRefreshIdx();

    CheckpointTrigger* marker = MarkerCheckpoint();
    if (marker) {
        auto item = std::make_unique<MapItemCheckpoint>(marker, PrefabCheckpoint.get(), parent,
                                                        marker->IsVisibleNow() ? 1.0f : 0.0f);
        if (item->Marker) {
            const UIManager* ui = Useful::UseUIManager.get();
            item->Marker->SetColor(ui ? ui->WarningColor : UIManager::DefaultWarningColor, true);
            item->SetVisible = MarkerFollowsCheckpoint;
            // Taken before the move empties the local pointer; the item itself keeps its address
            // in the list.
            markerItem = item.get();
            items.push_back(std::move(item));
        } else {
            item->DestroyMarker();
        }
    }

    if (MapInteract* interact = Interact.get()) {
        const bool freeFlight = m && m->IsFreeFlightMission();
        if (freeFlight && m->RemoveAllCollectedCheckpointInFreeFlightMission()) {
            RemoveCheckpointItems();
            RebuildCheckpointItems(CheckpointsAlphaOnShow);
            // Raising the shared counters tells maps without Interact, which compare them in
            // Update, to rebuild their checkpoints too.
            ++MapItemCheckpoint::OperationRefreshRemCP;
            ++MapItemCheckpoint::OperationRefreshSetCP;
        } else {
            RebuildCheckpointItems(CheckpointsAlphaOnShow);
        }
        prevOperationRefreshRemCP = MapItemCheckpoint::OperationRefreshRemCP;
        prevOperationRefreshSetCP = MapItemCheckpoint::OperationRefreshSetCP;
        // The compass has to be placed first, because RefreshMarker draws its line from the
        // compass position.
        RefreshCompass();
        if (marker && marker->IsVisibleNow()) RefreshMarker(true);
        // ClearItems dropped the arrow, so it is put back as long as the mission still has a
        // landing checkpoint.
        if (freeFlight && hadRunwayDir && runwayDirPoint &&
            m->GetCheckpointByType(Checkpoint::CheckType::Landing, true))
            PlaceRunwayDir(runwayDirPoint.get());
        interact->ResetThis(m, numOther);
    } else {
        RebuildCheckpointItems(CheckpointsAlphaOnShow);
        prevOperationRefreshRemCP = MapItemCheckpoint::OperationRefreshRemCP;
        prevOperationRefreshSetCP = MapItemCheckpoint::OperationRefreshSetCP;
    }

    if (const WorldContainer* w = world.get())
        for (const auto& island : w->Islands)
            if (const IslandGrid* g = island.get(); g && g->SqRadiusExclStop() > 0) {
                auto zone = std::make_unique<MapItemFixed>(g->transform(), PrefabExclZone.get(), parent);
                if (!zone->Marker) {
                    zone->DestroyMarker();
                    continue;
                }
                zone->SetPosOnly(g->Centroid(), ScaleFactor, o);
                items.push_back(std::move(zone));
            }

    // Runs after the items above are in the list so that one pass covers them. They are new at
    // each showing, so the offset does not add up.
    if (widgetsDepthOffset != 0)
        for (auto& item : items)
            if (engine::UISprite* s = item->Marker.get()) s->depth += widgetsDepthOffset;
}

void MapDisplay::Update() {
    if (!shown) return;
    Mission* m = mission.get();
    Transform* parent = ContainerMove.get();
    const int spawned = Mission::LastSpawnRefreshIdx();
    // Refresh needs the old index to know where the new spawns begin, so the index is stored only
    // afterwards.
    if (spawned > prevLastSpawnRefreshIdx) {
        InitTrafficMapItemPrefabs();
        MapItemTrafficItem::Refresh(items, m, prevLastSpawnRefreshIdx, prefabs, parent, Mode::None);
        prevLastSpawnRefreshIdx = spawned;
    }
    const float z = CrtZoom();
    const Vector3 o = WorldOrigin();
    // Runs from the end so that removing an item does not disturb the indices still to be visited.
    for (size_t i = items.size(); i-- > 0;)
        if (!items[i]->UpdatePos(ScaleFactor, 1 / z, o)) RemoveItemAt(i);

    MapInteract* interact = Interact.get();
    if (!interact) {
        if (PhysSystem* body = ControlledBody()) {
            float zoom = ScreenZoom;
            // Aircraft zoom by speed: 3.6 turns m/s into km/h, so 100 m/s looks up 360 in the
            // graph. Other bodies use the fixed ScreenZoom.
            if (body->PhysType() == PhysTypeSystem::Aircraft)
                zoom = Useful::GetOutputFromGraph(body->ForwardSpeed() * 3.6f, SpeedZoomGraphAircraft);
            // Passing 0 for an unchanged zoom makes Focus move the map without setting the scale
            // again.
            Focus(body->transform()->position(), zoom != z ? zoom : 0);
        }
        if (MapItemCheckpoint::OperationRefreshRemCP > prevOperationRefreshRemCP) {
            RemoveCheckpointItems();
            prevOperationRefreshRemCP = MapItemCheckpoint::OperationRefreshRemCP;
        }
        // The old items are removed here as well, because this counter can rise without the
        // removal counter and a plain rebuild must start without them.
        if (MapItemCheckpoint::OperationRefreshSetCP > prevOperationRefreshSetCP) {
            RemoveCheckpointItems();
            RebuildCheckpointItems(CheckpointsAlphaAfterEdit);
            prevOperationRefreshSetCP = MapItemCheckpoint::OperationRefreshSetCP;
        }
        return;
    }

    // While time is stopped the compass stays where it was last placed.
    if (engine::Time::timeScale() > MinTimeScaleForCompass) RefreshCompass();
    // Cancels the map's zoom so the compass keeps its size: at zoom 4 it is scaled by 0.25.
    if (Transform* c = Compass.get()) c->SetLocalScale({1 / z, 1 / z, 1 / z});
    // RefreshMarker measured the length in map units; only the zoom is reapplied here, so 30 units
    // at zoom 2 give 60.
    if (dirToMarkerLength > MinMarkerLineLength)
        if (Transform* line = DirToMarker.get()) {
            Vector3 s = line->localScale();
            s.y = dirToMarkerLength * z;
            line->SetLocalScale(s);
        }
    // The bars come in pairs, entries 2k and 2k + 1 for length k, the second twice as long.
    // Missing entries are skipped, so a shorter list is allowed.
    for (size_t k = 0; k < std::size(DistScaleLengths); ++k)
        for (size_t j = 0; j < 2; ++j)
            if (Transform* bar = 2 * k + j < DistScales.size() ? DistScales[2 * k + j].get() : nullptr) {
                Vector3 s = bar->localScale();
                s.x = ScaleFactor * z * DistScaleLengths[k] * static_cast<float>(j + 1);
                bar->SetLocalScale(s);
            }
    // Cleared even when no body is controlled, so the centring is tried once and later leaves the
    // player's view alone.
    if (firstFocusOnNewMission) {
        if (PhysSystem* body = ControlledBody()) Focus(body->transform()->position(), 1);
        firstFocusOnNewMission = false;
    }
    interact->UpdateMouseZoom();
}

// ---- The player, the marker, the landing and the route.

void MapDisplay::RefreshCompass() {
    PhysSystem* body = ControlledBody();
    if (!body) return;
    if (Transform* c = Compass.get()) {
        // Placed in map coordinates like the items, keeping the depth. The heading is negated for
        // the rotation about z.
        const Vector2 q = MapCoords(body->transform()->position());
        c->SetLocalPosition({q.x, q.y, c->localPosition().z});
    }
    if (Transform* d = Direction.get()) d->SetLocalEulerAngles({0, 0, -body->Heading()});
}

// Shows or hides the marker checkpoint together with its line on the map and its entry in the
// marker display.
void MapDisplay::RefreshMarker(bool visible, float scrX, float scrY) {
    CheckpointTrigger* marker = MarkerCheckpoint();
    if (!marker) return;
    marker->ChangeVisibility(visible);
    MarkersDisplay* markers = markDisplay.get();
    // The marker display may have dropped the entry meanwhile; resetting the id lets a new one be
    // added below.
    if (markerUniqueId >= 0 && (!markers || !markers->GetMarker(markerUniqueId))) markerUniqueId = -1;
    Transform* line = DirToMarker.get();
    if (!visible) {
        if (line) line->gameObject()->SetActive(false);
        if (markerUniqueId >= 0 && markers) markers->RemoveMarker(markerUniqueId);
        markerUniqueId = -1;
        dirToMarkerLength = 0;
        return;
    }
    // NoPos keeps the marker where it is; otherwise it moves to the screen point, set on the
    // ground by a ray.
    if (scrX != NoPos) marker->transform()->SetPosition(ConvertToWS(scrX, scrY, 0));
    if (markerItem) {
        // Brings the item to the checkpoint's new place first, or the line would be measured to
        // the old one.
        markerItem->UpdatePos(ScaleFactor, 1, WorldOrigin());
        const Transform* c = Compass.get();
        const Vector3 from = c ? c->localPosition() : Vector3::zero;
        const Vector3 to = markerItem->MarkerTrans ? markerItem->MarkerTrans->localPosition() : from;
        const Vector2 v(to.x - from.x, to.y - from.y);
        dirToMarkerLength = std::sqrt(v.x * v.x + v.y * v.y);
        if (line) {
            const bool show = dirToMarkerLength > MinMarkerLineLength;
            line->gameObject()->SetActive(show);
            if (show) {
                // From map-up toward the marker: negative when it lies to the right.
                line->SetLocalEulerAngles({0, 0, std::atan2(-v.x, v.y) * engine::Mathf::Rad2Deg});
                Vector3 s = line->localScale();
                s.y = dirToMarkerLength * CrtZoom();
                line->SetLocalScale(s);
            }
        }
    }
    // Added only without a live id, so repeated refreshes do not pile up entries.
    if (markerUniqueId < 0 && markers)
        markerUniqueId = markers->AddMarker(marker, 0, MarkersDisplay::Relation::Own);
}

void MapDisplay::PlaceRunwayDir(PathPoint* point) {
    if (!point) return;
    // Remembered even if no arrow can be made, since the next showing uses both values to place it
    // again.
    runwayDirPoint = point;
    hadRunwayDir = true;
    // An existing arrow is redirected instead of adding a second one; the cast yields null when
    // there is none.
    if (auto* arrow = dynamic_cast<MapItemPathPoint*>(runwayDirItem)) {
        arrow->PathPoint = point;
        arrow->TargetTrans = point->transform();
        return;
    }
    auto item = std::make_unique<MapItemPathPoint>(point, PrefabRunwayDir.get(), ContainerMove.get());
    if (!item->Marker) {
        item->DestroyMarker();
        return;
    }
    runwayDirItem = item.get();
    items.push_back(std::move(item));
}

// Sets the free-flight landing at the runway end nearest the screen point, or removes it when set
// is false or no end is close enough. Returns true only if a landing was set. Old checkpoint items
// and markers go first, and the items are rebuilt on both paths.
bool MapDisplay::RefreshLanding(bool set, float scrX, float scrY) {
    Mission* m = mission.get();
    RemoveCheckpointItems();
    ++MapItemCheckpoint::OperationRefreshRemCP;
    if (MarkersDisplay* markers = markDisplay.get())
        markers->RemoveAllMarkersOfType(MarkersDisplay::TargetType::Checkpoint);
    bool landed = false;
    if (set && m) {
        // No ground cast is needed, because only the horizontal distance is compared below.
        const Vector3 p = ConvertToWS(scrX, scrY, -1);
        Runway* best = nullptr;
        bool bestMain = true;
        // Starting from the limit instead of infinity makes ends at or beyond that distance count
        // as not found.
        float bestSq = MaxSqDistRunwayEnd;
        if (const WorldContainer* w = world.get())
            for (const auto& airport : w->Airports) {
                if (!airport) continue;
                for (const auto& runway : airport->Runways)
                    for (bool main : {true, false}) {
                        const Path* path =
                            runway ? (main ? runway->MainDir : runway->BackDir).get() : nullptr;
                        const PathPoint* end = path ? path->FirstPoint.get() : nullptr;
                        if (!end) continue;
                        const Vector3 d = end->Position() - p;
                        // Strictly nearer: on equal distances the earlier runway and its main direction win.
                        if (const float sq = d.x * d.x + d.z * d.z; sq < bestSq) {
                            bestSq = sq;
                            best = runway.get();
                            bestMain = main;
                        }
                    }
            }
        if (best) {
            m->SetLandingInFreeFlightMission(best, bestMain);
            PlaceRunwayDir((bestMain ? best->MainDir : best->BackDir)->FirstPoint.get());
            landed = true;
        }
    }
    if (!landed) {
        if (m) m->RemoveCheckpointInFreeFlightMission(-1);
        // Only an arrow that exists is taken away.
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].get() == runwayDirItem) RemoveItemAt(i);
        hadRunwayDir = false;
    }
    RebuildCheckpointItems(CheckpointsAlphaAfterEdit);
    ++MapItemCheckpoint::OperationRefreshSetCP;
    return landed;
}

// Moves, sets or removes a free-flight checkpoint, returning false without a mission or when the
// place or index is refused. For a move scrX and scrY are a displacement from the checkpoint, for
// setting they are a screen position.
bool MapDisplay::RefreshCP(int idxCP, int rem0Set1Mov2, float scrX, float scrY) {
    Mission* m = mission.get();
    if (!m) return false;
    if (rem0Set1Mov2 == Move) {
        const auto& cps = m->AllCheckpoints();
        Checkpoint* cp = idxCP >= 0 && idxCP < cps.Count() ? cps[idxCP].get() : nullptr;
        if (!cp) return false;
        Vector3 p = ConvertToWS(cp->transform()->position(), scrX, scrY, -1);
        // Passes the checkpoint's own transform so that its old place does not block a short move.
        // A refusal leaves it untouched.
        if (!ValidCPLocation(p, cp->transform())) return false;
        // Snapped to the ground first and then raised, so the clearance is measured from the new
        // ground and not from the old height.
        p = IntersectEnviro(p, IntersectRadiusCheckpoint);
        p.y += MinYAboveGndCheckpoint;
        cp->transform()->SetPosition(p);
        // Read after the move, because the lower limit has to follow the new local height.
        if (auto* free = dynamic_cast<CheckpointFree*>(cp))
            free->MinLocalSpaceY = cp->transform()->localPosition().y;
        return true;
    }
    RemoveCheckpointItems();
    ++MapItemCheckpoint::OperationRefreshRemCP;
    bool done = true;
    // With Move handled above, a value other than Set takes the removal branch, which reports
    // success.
    if (rem0Set1Mov2 == Set) {
        Vector3 p = ConvertToWS(scrX, scrY, -1);
        // A refused place adds nothing but still runs on to the rebuild, since the checkpoint
        // items were already taken off the map.
        done = ValidCPLocation(p, nullptr);
        if (done) {
            p = IntersectEnviro(p, IntersectRadiusCheckpoint);
            p.y += MinYAboveGndCheckpoint;
            m->AddCheckpointInFreeFlightMission(idxCP, p);
        }
    } else {
        if (MarkersDisplay* markers = markDisplay.get())
            markers->RemoveAllMarkersOfType(MarkersDisplay::TargetType::Checkpoint);
        m->RemoveCheckpointInFreeFlightMission(idxCP);
    }
    RebuildCheckpointItems(CheckpointsAlphaAfterEdit);
    ++MapItemCheckpoint::OperationRefreshSetCP;
    return done;
}

// True when no other uncollected checkpoint is too close horizontally; height is ignored, and a
// distance of exactly the minimum is accepted. Without a mission there is nothing to collide with.
bool MapDisplay::ValidCPLocation(const Vector3& loc, const Transform* transCP) const {
    const Mission* m = mission.get();
    if (!m) return true;
    const auto& cps = m->AllCheckpoints();
    for (int i = 0; i < cps.Count(); ++i) {
        const Checkpoint* cp = cps[i].get();
        if (!cp || cp->transform() == transCP || cp->IsCollected() == Checkpoint::Collected::Yes) continue;
        const Vector3 d = cp->transform()->position() - loc;
        if (d.x * d.x + d.z * d.z < MinSqDistBetweenCheckpoints) return false;
    }
    return true;
}

// Keeps at most one highlight: an invalid index removes it, a valid one redirects it or creates it
// on first use.
void MapDisplay::RefreshCrtCPHighlight(int idxCP) {
    const Mission* m = mission.get();
    const auto* cps = m ? &m->AllCheckpoints() : nullptr;
    Checkpoint* cp = cps && idxCP >= 0 && idxCP < cps->Count() ? (*cps)[idxCP].get() : nullptr;
    if (!cp) {
        // RemoveItemAt also clears cpHighlightItem, so the remaining passes find no further match.
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].get() == cpHighlightItem) RemoveItemAt(i);
        return;
    }
    if (cpHighlightItem) {
        cpHighlightItem->TargetTrans = cp->transform();
        return;
    }
    auto item = std::make_unique<MapItem>(cp->transform(), PrefabHighlight.get(), ContainerMove.get());
    if (!item->Marker) {
        item->DestroyMarker();
        return;
    }
    // Stored before the move, as the list then owns the item and the local pointer is empty.
    cpHighlightItem = item.get();
    items.push_back(std::move(item));
}
