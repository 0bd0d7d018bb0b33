// The touch and button front-end of the map menu's world map: focus buttons, panning and pinch zoom, the
// mouse wheel on the desktop, dropping the map marker, and in a free flight setting the landing runway
// and adding, selecting, moving and removing route points.
#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/ui/UILabel.h"
#include "flight/VoSimpleDrag.h"

class ButtonGeneric;
class MapDisplay;
class Mission;

class MapInteract : public engine::Behaviour {
public:
    // What a tap on the map places.
    static constexpr int SetNothing = 0, SetMarker = 1, SetLanding = 2, SetPoint = 3;
    static constexpr int ToggleOn = 2, ToggleOff = -2;  // a player's tap on a toggle
    static constexpr float MinPinchDist = 1e-4f;        // screen heights: two fingers on one point
    static constexpr std::string_view FocusOn = "FOCUS ON\n", FocusAircraft = "AIRCRAFT",
                                      FocusVehicle = "VEHICLE", FocusPerson = "PLAYER";

    engine::Ref<MapDisplay> Map;
    float MinZoom = 0.5f, MaxZoom = 8, FocusZoom = 4, ZoomRate = 100;
    engine::Ref<engine::UILabel> FocusPlayerLabel;
    engine::Ref<ButtonGeneric> FocusMarkerBttn, FocusOtherBttn, RemMarkerBttn, SetLndgRunwayBttn,
        RemLndgRunwayBttn, AddPointBttn, RemCrtPointBttn, PrevCrtPointBttn, NextCrtPointBttn;
    engine::Ref<engine::UILabel> CrtPointLabel, MoveCrtPointInfoLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<MapInteract>& m);

    void ResetThis(Mission* mission, int numOther);
    void OnFocusControllable();
    void OnFocusIsland();
    void OnFocusMarker();
    void OnFocusOther();
    void OnSetMarker(int val);
    void OnSetLandingRunway(int val);
    void OnAddPoint(int val);
    void OnRemoveMarker();
    void OnRemoveLandingRunway();
    void OnRemoveCrtPoint();
    void OnPrevCrtPoint();
    void OnNextCrtPoint();
    void OnPaning(VoSimpleDrag::DragData dragData);
    void OnCrtPointPaning(VoSimpleDrag::DragData dragData);
    void UpdateMouseZoom();
    void RefreshCrtPointElements(bool reset);

    int SetItem() const { return setItem; }
    int CrtIdxCP() const { return crtIdxCP; }

private:
    void Toggle(int val, int item);
    void UncheckToggle(ButtonGeneric* button);

    engine::Ref<Mission> mission;
    int setItem = SetNothing;
    int crtIdxCP = -1;
    int idxFocusIsland = 0;
    int idxFocusOther = 0;
};
