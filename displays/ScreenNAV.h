// The cockpit's moving map: centred on the aircraft and turned with its heading, the mission's traffic
// (enemies left out), its checkpoints, the map marker and every runway under a turning heading scale,
// zooming in four steps with the speed. Its markers exist only while it shows.
#pragma once
#include <vector>

#include "displays/MapItem.h"
#include "displays/ScreenCockpit.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"

class AircraftPhysics;
class Mission;

class ScreenNAV : public ScreenCockpit {
public:
    static constexpr float AngleMultipleOf = 10, AngleMultipleOfInv = 0.1f;

    // One speed band of the zoom: below UpToKmh, with zooming in allowed only below ZoomInBelowKmh.
    struct ZoomStep {
        float UpToKmh, Zoom, ZoomInBelowKmh;
    };
    static constexpr ZoomStep ZoomSteps[] = {
        {100, 4, 90}, {200, 2, 190}, {300, 1.333333f, 290}, {std::numeric_limits<float>::max(), 1, 990}};

    engine::Ref<engine::Transform> HeadingScale;
    engine::Ref<engine::Transform> HeadingDashedLines;
    std::vector<engine::Ref<engine::UILabel>> HeadingValLabels;
    float HeadingScaleMaxMoveIntervals = 1;
    int HeadingScaleValPerInterval = 1;
    engine::Ref<engine::UILabel> CrtHeadingLabel;
    float ItemsScale = 0.1f;
    float ItemsOffsetY = 0;
    engine::Ref<engine::GameObject> PrefabAircraft, PrefabVehicle, PrefabShip;
    engine::Ref<engine::GameObject> PrefabCheckpoint, PrefabRunway;

    template <class V>
    void Fields(V& v) {
        v("HeadingScale", HeadingScale);
        v("HeadingDashedLines", HeadingDashedLines);
        v("HeadingValLabels", HeadingValLabels);
        v("HeadingScaleMaxMoveIntervals", HeadingScaleMaxMoveIntervals);
        v("HeadingScaleValPerInterval", HeadingScaleValPerInterval);
        v("CrtHeadingLabel", CrtHeadingLabel);
        v("ItemsScale", ItemsScale);
        v("ItemsOffsetY", ItemsOffsetY);
        v("PrefabAircraft", PrefabAircraft);
        v("PrefabVehicle", PrefabVehicle);
        v("PrefabShip", PrefabShip);
        v("PrefabCheckpoint", PrefabCheckpoint);
        v("PrefabRunway", PrefabRunway);
    }

    void ExplicitInit(PhysSystem* body) override;
    bool SuitsBody(PhysSystem* body) const override;
    void ExecuteOnEnable() override;
    void ExecuteOnDisable() override;
    void Update() override;

    void UpdateHeading();
    void UpdateItems();
    // The zoom for a speed from the current one: out at once, in only below the band's limit.
    static float NextZoom(float crtZoom, float speedKmh);

    float CrtZoom() const { return crtZoom; }
    const MapItem::Items& ItemsShown() const { return items; }

private:
    void BuildItems();

    engine::Ref<AircraftPhysics> aircraft;
    engine::Ref<Mission> mission;
    float maxValHeadingTape = 0, factorHeadingTape = 0;
    std::vector<const engine::GameObject*> prefabs;
    MapItem::Items items;
    float crtZoom = 1;
    int prevLastSpawnRefreshIdx = 0;
    int prevOperationRefreshRemCP = 0, prevOperationRefreshSetCP = 0;
};
