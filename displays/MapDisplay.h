// The world map seen from above, north up: the player's symbol and heading, mission traffic,
// checkpoints, the map marker with its line and on-screen marker, the exclusion zones of locked islands
// and the distance bars. With a MapInteract beside it (the map menu) it pans, zooms and edits the free
// flight's landing and route; without one (the MAP screen) it follows the controlled body with a zoom
// chosen from the speed. It works only while shown, and all its items are rebuilt on every showing.
#pragma once
#include <limits>
#include <vector>

#include "displays/MapItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

class MapInteract;
class MapItemCheckpoint;
class MarkersDisplay;
class Mission;
class PathPoint;
class WorldContainer;

class MapDisplay : public engine::Behaviour {
public:
    static constexpr float DefaultScaleFactor = 0.0205f;         // map units per metre
    static constexpr float IntersectRadiusCheckpoint = 1000;     // m: the highest ground near a route point
    static constexpr float MinYAboveGndCheckpoint = 100;         // m
    static constexpr float MinSqDistBetweenCheckpoints = 62500;  // m², 250 m
    static constexpr float MaxSqDistRunwayEnd = 9000000;         // m², 3000 m
    static constexpr float ScreenZoom = 6;                       // the MAP screen on anything but an aircraft
    // A screen offset of this value means no position.
    static constexpr float NoPos = std::numeric_limits<float>::lowest();
    // Lengths of the 1-unit distance bars: km, nmi, mi.
    static constexpr float DistScaleLengths[] = {1000, 1852, 1609.3f};
    // What RefreshCP does with the route point.
    static constexpr int Remove = 0, Set = 1, Move = 2;

    engine::Ref<engine::Transform> ContainerZoom;
    engine::Ref<engine::Transform> ContainerMove;
    float ScaleFactor = DefaultScaleFactor;
    engine::Ref<engine::GameObject> PrefabAircraft, PrefabVehicle, PrefabShip, PrefabMissile, PrefabPerson;
    engine::Ref<engine::GameObject> PrefabCheckpoint, PrefabRunwayDir, PrefabHighlight, PrefabExclZone;
    engine::Ref<MapInteract> Interact;
    engine::Ref<engine::Transform> Compass, Direction, DirToMarker;
    std::vector<engine::Ref<engine::Transform>> DistScales;  // 1 km, 2 km, 1 nmi, 2 nmi, 1 mi, 2 mi
    int widgetsDepthOffset = 0;
    // Zoom of the MAP screen by an aircraft's forward speed (km/h, zoom).
    std::vector<engine::Vector2> SpeedZoomGraphAircraft = {
        {0, 4.158f},   {50, 3.101f},  {100, 2.384f}, {150, 1.883f}, {200, 1.524f}, {250, 1.261f},
        {300, 1.065f}, {350, 0.917f}, {400, 0.805f}, {450, 0.718f}, {500, 0.651f}, {550, 0.6f},
        {600, 0.562f}, {650, 0.534f}, {700, 0.515f}, {750, 0.504f}, {800, 0.5f}};

    template <class V>
    void Fields(V& v);

    void ActivateDeactivate(bool activate);
    bool IsShown() const { return shown; }
    float CrtZoom() const;
    void Update() override;

    // Centres the map on a world point; a zoom above 0 is taken too.
    void Focus(const engine::Vector3& posWS, float newZoom);
    // Zooms about a screen offset, keeping the map point under it in place.
    void Zoom(float ox, float oy, float crtZoom, float nextZoom);
    void ZoomBy(float ox, float oy, float ratio, float minZoom, float maxZoom);
    void MoveWith(float dx, float dy);
    void ResetScalePos();
    void FocusIsland(int& idxIsland);
    void FocusMarker(float zoom);
    void FocusOther(int& idxOther, float zoom);
    // The world point under a screen offset; its height from the ground when raycastRad >= 0.
    engine::Vector3 ConvertToWS(float scrX, float scrY, float raycastRad) const;
    // A world point moved by a screen displacement.
    engine::Vector3 ConvertToWS(engine::Vector3 posWS, float scrDeltaX, float scrDeltaY,
                                float raycastRad) const;
    // The point's height from the environment below it: a ray, or a sphere of that radius.
    static engine::Vector3 IntersectEnviro(engine::Vector3 posWS, float raycastRad);

    void RefreshCompass();
    void RefreshMarker(bool visible, float scrX = NoPos, float scrY = NoPos);
    bool RefreshLanding(bool set, float scrX = NoPos, float scrY = NoPos);
    bool RefreshCP(int idxCP, int rem0Set1Mov2, float scrX = NoPos, float scrY = NoPos);
    bool ValidCPLocation(const engine::Vector3& loc, const engine::Transform* transCP) const;
    void RefreshCrtCPHighlight(int idxCP);
    void InitTrafficMapItemPrefabs();

    const MapItem::Items& Items() const { return items; }
    MapItemCheckpoint* MarkerItem() const { return markerItem; }
    MapItem* RunwayDirItem() const { return runwayDirItem; }
    MapItem* HighlightItem() const { return cpHighlightItem; }
    float DirToMarkerLength() const { return dirToMarkerLength; }
    int MarkerUniqueId() const { return markerUniqueId; }
    Mission* ShownMission() const;
    engine::Vector3 WorldOrigin() const;
    // Map coordinates of a world point (before the container's pan and zoom).
    engine::Vector2 MapCoords(const engine::Vector3& posWS) const;

private:
    void ClearItems();
    void RemoveItemAt(size_t i);
    void ForgetItem(const MapItem* item);
    void RemoveCheckpointItems();
    void RebuildCheckpointItems(float alpha);
    void PlaceRunwayDir(PathPoint* point);
    float HalfHeightOverZoom() const;

    bool shown = false;
    bool bound = false;
    engine::Ref<WorldContainer> world;
    engine::Ref<Mission> mission;
    std::vector<const engine::GameObject*> prefabs;
    MapItem::Items items;
    MapItemCheckpoint* markerItem = nullptr;  // these three point into items, or at nothing
    MapItem* runwayDirItem = nullptr;
    MapItem* cpHighlightItem = nullptr;
    engine::Ref<PathPoint> runwayDirPoint;  // kept across showings: the landing arrow comes back there
    bool hadRunwayDir = false;
    float dirToMarkerLength = 0;
    engine::Ref<MarkersDisplay> markDisplay;
    int markerUniqueId = -1;
    int prevLastSpawnRefreshIdx = 0;
    int prevOperationRefreshRemCP = 0, prevOperationRefreshSetCP = 0;
    bool firstFocusOnNewMission = false;
};
