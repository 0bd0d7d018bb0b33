/*
 * Turns button, toggle and drag messages and the mouse wheel into calls on the map display, and
 * keeps the buttons in step with the mission's route. The toggles only choose a mode in setItem;
 * the object itself is placed later, when a brief press on the map reaches OnPaning. The selected
 * route point is the index crtIdxCP, -1 for none. After a point is added, removed or stepped over,
 * RefreshCrtPointElements brings that index back into range and updates buttons, label and
 * highlight. ResetThis has to come first, since it supplies the mission whose points are counted.
 */
#include "displays/MapInteract.h"

#include <algorithm>
#include <cmath>

#include "displays/MapDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScreen.h"
#include "flight/Controllable.h"
#include "foundation/PhysSystem.h"
#include "foundation/Useful.h"
#include "gameui/ButtonGeneric.h"
#include "missions/Mission.h"

ENGINE_COMPONENT(MapInteract);

using Flag = VoSimpleDrag::DragFlag;

namespace {

// Looked up anew on each call, so nothing here has to be told when the player changes bodies; null
// when nothing is controlled.
PhysSystem* ControlledBody() {
    Controllable* c = Useful::UseCrtControllable().get();
    return c ? c->GetPhysSystem() : nullptr;
}

void Enable(const engine::Ref<ButtonGeneric>& b, bool enable) {
    if (ButtonGeneric* button = b.get()) button->EnableDisableButton(enable);
}

// SetActive is called only on a real change of state, so the repeated calls during a drag do no
// extra work.
void Show(const engine::Ref<engine::UILabel>& l, bool show) {
    if (engine::UILabel* label = l.get(); label && label->gameObject()->activeSelf() != show)
        label->gameObject()->SetActive(show);
}

}  // namespace

// The mission, the placing mode and the indexes are left out: they are run-time state, not
// settings.
template <class V>
void MapInteract::Fields(V& v) {
    v("Map", Map);
    v("MinZoom", MinZoom);
    v("MaxZoom", MaxZoom);
    v("FocusZoom", FocusZoom);
    v("ZoomRate", ZoomRate);
    v("FocusPlayerLabel", FocusPlayerLabel);
    v("FocusMarkerBttn", FocusMarkerBttn);
    v("FocusOtherBttn", FocusOtherBttn);
    v("RemMarkerBttn", RemMarkerBttn);
    v("SetLndgRunwayBttn", SetLndgRunwayBttn);
    v("RemLndgRunwayBttn", RemLndgRunwayBttn);
    v("AddPointBttn", AddPointBttn);
    v("RemCrtPointBttn", RemCrtPointBttn);
    v("PrevCrtPointBttn", PrevCrtPointBttn);
    v("NextCrtPointBttn", NextCrtPointBttn);
    v("CrtPointLabel", CrtPointLabel);
    v("MoveCrtPointInfoLabel", MoveCrtPointInfoLabel);
}
// The template's body is in this source file alone, so another visitor type used elsewhere would
// need its own instantiation here to link.
template void MapInteract::Fields(engine::FieldVisitor&);

void MapInteract::Messages(engine::MessageTable<MapInteract>& m) {
    m.On("OnFocusControllable", &MapInteract::OnFocusControllable);
    m.On("OnFocusIsland", &MapInteract::OnFocusIsland);
    m.On("OnFocusMarker", &MapInteract::OnFocusMarker);
    m.On("OnFocusOther", &MapInteract::OnFocusOther);
    m.On("OnSetMarker", &MapInteract::OnSetMarker);
    m.On("OnSetLandingRunway", &MapInteract::OnSetLandingRunway);
    m.On("OnAddPoint", &MapInteract::OnAddPoint);
    m.On("OnRemoveMarker", &MapInteract::OnRemoveMarker);
    m.On("OnRemoveLandingRunway", &MapInteract::OnRemoveLandingRunway);
    m.On("OnRemoveCrtPoint", &MapInteract::OnRemoveCrtPoint);
    m.On("OnPrevCrtPoint", &MapInteract::OnPrevCrtPoint);
    m.On("OnNextCrtPoint", &MapInteract::OnNextCrtPoint);
    m.On("OnPaning", &MapInteract::OnPaning);
    m.On("OnCrtPointPaning", &MapInteract::OnCrtPointPaning);
}

void MapInteract::UncheckToggle(ButtonGeneric* button) {
    if (!button) return;
    if (auto* box = button->GetComponent<engine::UICheckbox>()) box->SetChecked(false);
}

// Starts the menu again for a mission, which may be null. A free flight enables the route tools
// and selects a point by the mission's progress; otherwise the tools are switched off. In a free
// flight setItem is not touched, so a mode chosen earlier stays in force.
void MapInteract::ResetThis(Mission* m, int numOther) {
    mission = m;
    crtIdxCP = -1;
    idxFocusIsland = 0;
    idxFocusOther = 0;
    const PhysSystem* body = ControlledBody();
    std::string_view who = FocusVehicle;
    if (body && body->PhysType() == PhysTypeSystem::Person)
        who = FocusPerson;
    else if (body && body->PhysType() == PhysTypeSystem::Aircraft)
        who = FocusAircraft;
    if (engine::UILabel* l = FocusPlayerLabel.get()) {
        l->text.assign(FocusOn);
        l->text.append(who);
    }
    // The player's own body is among the traffic on the map.
    if (!body || body->PhysType() != PhysTypeSystem::Person) --numOther;
    Enable(FocusOtherBttn, numOther > 0);
    if (m && m->IsFreeFlightMission()) {
        Enable(SetLndgRunwayBttn, true);
        Enable(AddPointBttn, true);
        Enable(RemLndgRunwayBttn, m->GetCheckpointByType(Checkpoint::CheckType::Landing, false) != nullptr);
        RefreshCrtPointElements(true);
        return;
    }
    // Disabling the buttons is not enough: with the mode left at SetPoint or SetLanding, a tap on
    // the map would still ask for a route change.
    setItem = SetNothing;
    UncheckToggle(SetLndgRunwayBttn.get());
    UncheckToggle(AddPointBttn.get());
    for (auto* b : {&SetLndgRunwayBttn, &RemLndgRunwayBttn, &AddPointBttn, &RemCrtPointBttn,
                    &PrevCrtPointBttn, &NextCrtPointBttn})
        Enable(*b, false);
    Show(CrtPointLabel, false);
    Show(MoveCrtPointInfoLabel, false);
}

void MapInteract::OnFocusControllable() {
    MapDisplay* map = Map.get();
    // A body that isn't mechanical gets the closest view, MaxZoom. With no body the map stays
    // where it is, but the click is still heard.
    if (PhysSystem* body = ControlledBody(); map && body)
        map->Focus(body->transform()->position(), body->IsMechanical() ? FocusZoom : MaxZoom);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnFocusIsland() {
    // The index goes by reference, so the map can step it from one press to the next; ResetThis
    // puts it back to 0.
    if (MapDisplay* map = Map.get()) map->FocusIsland(idxFocusIsland);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnFocusMarker() {
    if (MapDisplay* map = Map.get()) map->FocusMarker(FocusZoom);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnFocusOther() {
    if (MapDisplay* map = Map.get()) map->FocusOther(idxFocusOther, FocusZoom);
    Useful::PlayClickButtonSound();
}

// Values other than the two of a player's tap change nothing and make no sound. For example, 2
// from the point toggle sets the mode to SetPoint, while -2 sets SetNothing whatever the item.
void MapInteract::Toggle(int val, int item) {
    if (val != ToggleOn && val != ToggleOff) return;
    setItem = val == ToggleOn ? item : SetNothing;
    Useful::PlayClickButtonSound();
}

void MapInteract::OnSetMarker(int val) {
    Toggle(val, SetMarker);
}
void MapInteract::OnSetLandingRunway(int val) {
    Toggle(val, SetLanding);
}
void MapInteract::OnAddPoint(int val) {
    Toggle(val, SetPoint);
}

void MapInteract::OnRemoveMarker() {
    if (MapDisplay* map = Map.get()) map->RefreshMarker(false);
    Enable(RemMarkerBttn, false);
    Enable(FocusMarkerBttn, false);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnRemoveLandingRunway() {
    if (MapDisplay* map = Map.get()) map->RefreshLanding(false);
    Enable(RemLndgRunwayBttn, false);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnRemoveCrtPoint() {
    if (crtIdxCP >= 0)
        if (MapDisplay* map = Map.get()) {
            // The index is left to the refresh, which must come after the removal to see the new
            // count: when that drops from 3 to 2, index 2 becomes 1 and index 1 stays.
            map->RefreshCP(crtIdxCP, MapDisplay::Remove);
            RefreshCrtPointElements(false);
        }
    Useful::PlayClickButtonSound();
}

void MapInteract::OnPrevCrtPoint() {
    // The step may leave the range, because the refresh clamps the index before using it.
    --crtIdxCP;
    RefreshCrtPointElements(false);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnNextCrtPoint() {
    ++crtIdxCP;
    RefreshCrtPointElements(false);
    Useful::PlayClickButtonSound();
}

void MapInteract::OnPaning(VoSimpleDrag::DragData d) {
    MapDisplay* map = Map.get();
    if (!map) return;
    switch (d.Flag) {
        case Flag::EndedBrief:
            if (setItem == SetPoint) {
                // The new point goes in after the selected one, or at 0 when none is selected. If
                // the map refuses it, the selection stays and there is no click; otherwise the new
                // point becomes the selected one, so a run of taps extends the route in order.
                if (!map->RefreshCP(crtIdxCP + 1, MapDisplay::Set, d.OffsetX, d.OffsetY)) return;
                ++crtIdxCP;
                RefreshCrtPointElements(false);
                Useful::PlayClickButtonSound();
            } else if (setItem == SetLanding) {
                const bool set = map->RefreshLanding(true, d.OffsetX, d.OffsetY);
                Enable(RemLndgRunwayBttn, set);
                if (set) Useful::PlayClickButtonSound();
            } else if (setItem == SetMarker) {
                map->RefreshMarker(true, d.OffsetX, d.OffsetY);
                Enable(RemMarkerBttn, true);
                Enable(FocusMarkerBttn, true);
                Useful::PlayClickButtonSound();
            }
            return;
        case Flag::EndedReset:
            map->ResetScalePos();
            return;
        case Flag::Normal:
            map->MoveWith(d.DeltaX, d.DeltaY);
            return;
        case Flag::Pinch: {
            // Two fingers that start on one point give no ratio: an infinite or NaN zoom would spoil the
            // map's scale and position for good.
            if (!(std::fabs(d.DeltaX) > MinPinchDist)) return;
            // A DeltaX of 0.4 and a DeltaY of 0.6 give 1.5. The test above is a negated comparison
            // so that a NaN distance is turned away as well.
            const float ratio = d.DeltaY / d.DeltaX;
            if (!std::isfinite(ratio)) return;
            map->ZoomBy(d.OffsetX, d.OffsetY, ratio, MinZoom, MaxZoom);
            return;
        }
        default:
            return;
    }
}

// Moves the selected point by the drag's displacement, whereas a tap in OnPaning places by screen
// offset. The hint is hidden while the point moves and returns when the drag ends.
void MapInteract::OnCrtPointPaning(VoSimpleDrag::DragData d) {
    if (crtIdxCP < 0) return;
    if (d.Flag == Flag::Ended) {
        Show(MoveCrtPointInfoLabel, true);
    } else if (d.Flag == Flag::Normal) {
        Show(MoveCrtPointInfoLabel, false);
        if (MapDisplay* map = Map.get()) map->RefreshCP(crtIdxCP, MapDisplay::Move, d.DeltaX, d.DeltaY);
    }
}

void MapInteract::UpdateMouseZoom() {
    if (Useful::UseTouchControls) return;
    MapDisplay* map = Map.get();
    const float a = engine::Input::GetAxis("Mouse ScrollWheel");
    if (!map || a == 0) return;
    const float crt = map->CrtZoom();
    // Unscaled time keeps the wheel independent of the game's time scale. With 0.1 from the wheel,
    // a frame of 0.02 s and the default rate of 100, zoom 4 becomes 4.2.
    const float next =
        engine::Mathf::Clamp(crt + a * engine::Time::unscaledDeltaTime() * ZoomRate, MinZoom, MaxZoom);
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const float w = engine::UIScreen::width(), h = engine::UIScreen::height();
    if (w <= 0 || h <= 0) return;
    // Pixels become offsets from the screen's centre, with y from -1 to 1 and x widened by the
    // aspect. On 1600 by 1000 with an aspect of 1.6, pixel (1200, 250) gives (0.8, -0.5).
    const float x = (mouse.x * 2 / w - 1) * Useful::UseScreenAspect;
    const float y = mouse.y * 2 / h - 1;
    map->Zoom(x, y, crt, next);
}

// With reset the selection is chosen afresh from the mission's progress; without it the present
// index is only clamped. An empty route gives -1 either way, as the clamp's bounds are then both
// -1.
void MapInteract::RefreshCrtPointElements(bool reset) {
    const Mission* m = mission.get();
    const int n = m ? m->NumCheckpointsNoLanding() : 0;
    Enable(RemCrtPointBttn, n > 0);
    if (!reset) {
        crtIdxCP = std::clamp(crtIdxCP, -1, n - 1);
    } else if (n == 0) {
        crtIdxCP = -1;
    } else {
        // The last point is the fallback when all are collected. With four points and the first
        // two collected, the loop stops at index 2 and the label reads "3 / 4".
        crtIdxCP = n - 1;
        const auto& cps = m->AllCheckpoints();
        for (int i = 0; i < n && i < cps.Count(); ++i)
            if (const Checkpoint* cp = cps[i].get(); cp && cp->IsCollected() != Checkpoint::Collected::Yes) {
                crtIdxCP = i;
                break;
            }
    }
    Enable(PrevCrtPointBttn, crtIdxCP > 0);
    Enable(NextCrtPointBttn, n > 0 && crtIdxCP < n - 1);
    Show(CrtPointLabel, n > 0);
    Show(MoveCrtPointInfoLabel, n > 0);
    if (engine::UILabel* l = CrtPointLabel.get(); l && n > 0)
        l->text = std::to_string(crtIdxCP + 1) + " / " + std::to_string(n);
    // Called for -1 too, so the map also learns that no point is selected.
    if (MapDisplay* map = Map.get()) map->RefreshCrtCPHighlight(crtIdxCP);
}
