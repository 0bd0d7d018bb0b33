/*
 * Keeps a list of map items and places them around the aircraft by its position, flat axes and
 * heading. Enabling the screen builds the list and disabling it destroys the markers. In between,
 * UpdateItems compares stored counters with the mission's and the checkpoints' counters, and
 * refreshes the list only when one has grown. It then picks the zoom from the speed and moves each
 * item, dropping those that report they are finished.
 */
#include "displays/ScreenNAV.h"

#include <cmath>

#include "ai/MovableBaseTrafficItem.h"
#include "displays/InstrumentTapes.h"
#include "displays/MapItemCheckpoint.h"
#include "displays/MapItemRunway.h"
#include "displays/MapItemTrafficItem.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISprite.h"
#include "flight/AircraftPhysics.h"
#include "foundation/Useful.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "missions/checkpoints/CheckpointTrigger.h"
#include "world/Airport.h"
#include "world/Runway.h"
#include "world/WorldContainer.h"

ENGINE_COMPONENT(ScreenNAV);

namespace {

using Mode = MapItem::ProcessMapItemMode;

// The map marker's item follows its checkpoint both ways.
constexpr int MarkerFollowsCheckpoint = 10;
constexpr float MarkerCheckpointsAlpha = 0.5f;

}  // namespace

bool ScreenNAV::SuitsBody(PhysSystem* body) const {
    return dynamic_cast<AircraftPhysics*>(body) != nullptr;
}

void ScreenNAV::ExplicitInit(PhysSystem* body) {
    ScreenCockpit::ExplicitInit(body);
    aircraft = dynamic_cast<AircraftPhysics*>(body);
    maxValHeadingTape = HeadingScaleMaxMoveIntervals * static_cast<float>(HeadingScaleValPerInterval);
    // A scale of no travel would divide by zero: it stays still.
    factorHeadingTape = maxValHeadingTape != 0 ? maxValHeadingTape * AngleMultipleOf / maxValHeadingTape : 0;
    mission = Useful::UseCrtMission();
    items.clear();
    items.reserve(8);
    // The list carries no kind, only position, so the order aircraft, vehicle, ship must be kept.
    prefabs = {PrefabAircraft.get(), PrefabVehicle.get(), PrefabShip.get()};
}

void ScreenNAV::ExecuteOnEnable() {
    // The list comes first: it also sets the counters UpdateItems compares with, and its items are
    // then placed at once.
    BuildItems();
    UpdateHeading();
    UpdateItems();
}

void ScreenNAV::ExecuteOnDisable() {
    for (auto& item : items) item->DestroyMarker();
    items.clear();
}

void ScreenNAV::Update() {
    if (initialized != StateReady || !aircraft) return;
    UpdateHeading();
    UpdateItems();
}

void ScreenNAV::BuildItems() {
    engine::Transform* screen = transform();
    Mission* m = mission.get();
    if (m)
        for (MovableBaseTrafficItem* t : m->GetComponentsOfMissionObjects<MovableBaseTrafficItem>())
            MapItemTrafficItem::AddTrafficMapItem(t, items, prefabs, screen, Mode::EnemiesExclude);
    // Recording the counters right after building makes UpdateItems react only to later changes.
    prevLastSpawnRefreshIdx = Mission::LastSpawnRefreshIdx();
    MapItemCheckpoint::Refresh(items, m, PrefabCheckpoint.get(), screen, MarkerCheckpointsAlpha);
    prevOperationRefreshRemCP = MapItemCheckpoint::OperationRefreshRemCP;
    prevOperationRefreshSetCP = MapItemCheckpoint::OperationRefreshSetCP;

    const MissionsManager* mm = Useful::UseMissionsMng.get();
    if (CheckpointTrigger* marker = mm ? mm->MarkerCP.get() : nullptr) {
        // The marker starts opaque or fully transparent depending on whether it is visible now, so
        // a hidden one still has its item and can appear later.
        auto item = std::make_unique<MapItemCheckpoint>(marker, PrefabCheckpoint.get(), screen,
                                                        marker->IsVisibleNow() ? 1.0f : 0.0f);
        if (item->Marker) {
            item->Marker->SetColor(Useful::UseColorWarningStandard(), true);
            item->SetVisible = MarkerFollowsCheckpoint;
            items.push_back(std::move(item));
        } else {
            item->DestroyMarker();
        }
    }

    if (const WorldContainer* world = Useful::UseWorldContainer.get())
        for (const auto& airport : world->Airports)
            if (airport)
                for (const auto& runway : airport->Runways)
                    if (auto item = MapItem::Create(runway.get(), PrefabRunway.get(), screen, ItemsScale))
                        items.push_back(std::move(item));
}

void ScreenNAV::UpdateHeading() {
    const float h = aircraft->Heading();
    engine::StringBuilder& b = Builder();
    b.Clear().Append(h, "F1");
    SetLabelFromBuilder(CrtHeadingLabel.get());
    // The tape counts in tens of degrees. With the default range of 1, heading 123.4 gives t =
    // 12.34 and r = 0.34, and the scale turns 0.34 * 10 = 3.4 degrees; the labels carry the whole
    // steps.
    const float t = h * AngleMultipleOfInv;
    // The test keeps a zero range away from fmod, which would return NaN.
    const float r = maxValHeadingTape > 0 ? std::fmod(t, maxValHeadingTape) : 0;
    if (HeadingScale) HeadingScale->SetLocalEulerAngles({0, 0, r * factorHeadingTape});
    const int n = static_cast<int>(HeadingValLabels.size());
    for (int i = 0; i < n; ++i) {
        b.Clear().Append(
            InstrumentTapes::HeadingTapeLabel(t, maxValHeadingTape, HeadingScaleValPerInterval, i, n), "00");
        SetLabelFromBuilder(HeadingValLabels[static_cast<size_t>(i)].get());
    }
}

float ScreenNAV::NextZoom(float crtZoom, float kmh) {
    for (const ZoomStep& s : ZoomSteps) {
        if (kmh >= s.UpToKmh) continue;
        // Zooming out is immediate, zooming in waits for the lower limit, so a speed hovering at a
        // band's edge does not make the map flicker. At zoom 2, 95 km/h falls in the first band
        // but is not below 90, so 2 stays; 89 gives 4. Back at 100 the second band returns 2 at
        // once. Comparing floats exactly works because the current zoom starts at 1, a table
        // value, and later ones come from the table.
        if (s.Zoom != crtZoom && (s.Zoom < crtZoom || kmh < s.ZoomInBelowKmh)) return s.Zoom;
        return crtZoom;
    }
    return crtZoom;
}

void ScreenNAV::UpdateItems() {
    engine::Transform* screen = transform();
    Mission* m = mission.get();
    const int spawned = Mission::LastSpawnRefreshIdx();
    if (spawned > prevLastSpawnRefreshIdx) {
        // The old counter is passed on as the starting point, so it may be advanced only after
        // this call.
        MapItemTrafficItem::Refresh(items, m, prevLastSpawnRefreshIdx, prefabs, screen, Mode::EnemiesExclude);
        prevLastSpawnRefreshIdx = spawned;
    }
    if (MapItemCheckpoint::OperationRefreshRemCP > prevOperationRefreshRemCP) {
        // This pass hands over no prefab and no parent, unlike the one below that follows newly
        // set checkpoints.
        MapItemCheckpoint::Refresh(items, m, nullptr, nullptr, MarkerCheckpointsAlpha);
        prevOperationRefreshRemCP = MapItemCheckpoint::OperationRefreshRemCP;
    }
    if (MapItemCheckpoint::OperationRefreshSetCP > prevOperationRefreshSetCP) {
        MapItemCheckpoint::Refresh(items, m, PrefabCheckpoint.get(), screen, 1);
        prevOperationRefreshSetCP = MapItemCheckpoint::OperationRefreshSetCP;
    }
    // Until the flight model's first step the flat forward is still the up vector.
    if (aircraft->FlatForward.y > 0.5f) return;

    // Metres per second become km/h: 25 m/s is 90, which is not yet below the first band's limit
    // for zooming in.
    const float zoom = NextZoom(crtZoom, aircraft->ForwardSpeed() * 3.6f);
    if (zoom != crtZoom) {
        crtZoom = zoom;
        if (engine::Transform* lines = HeadingDashedLines.get()) {
            lines->SetLocalScale({zoom, zoom, zoom});
            // The dashed lines are hidden at the closest zoom, 4, and shown at the other three.
            const bool show = zoom != ZoomSteps[0].Zoom;
            if (lines->gameObject()->activeSelf() != show) lines->gameObject()->SetActive(show);
        }
    }
    const engine::Vector3 pos = aircraft->transform()->position();
    const float heading = aircraft->Heading();
    // Going backward keeps the indexes still to be visited valid when RemoveAt takes an item out.
    for (size_t i = items.size(); i-- > 0;)
        if (!items[i]->UpdatePosRelative(pos, aircraft->FlatForward, aircraft->FlatRight, heading,
                                         crtZoom * ItemsScale, ItemsOffsetY))
            MapItem::RemoveAt(items, i);
}
