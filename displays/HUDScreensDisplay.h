// The flat instrument screens of the game panel: the screens that suit the controlled body, one shown at
// a time, changed by tap or swipe, marked by a row of dots, brought forward by type for a while or for
// good, and the chosen one remembered per kind of body.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "displays/ScreenCockpit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "flight/VoSimpleDrag.h"

namespace engine {
class Transform;
class UIWidget;
}  // namespace engine

class PanelGame;
class PhysSystem;

class HUDScreensDisplay : public engine::Behaviour {
public:
    // Body kinds, each with its own remembered screen.
    static constexpr int KindAircraft = 0, KindVehicle = 1, KindOther = 2, KindCount = 3;

    std::vector<std::string> AircraftScreensPrefabsNames;
    std::vector<std::string> VehicleScreensPrefabsNames;
    std::vector<std::string> PersonScreensPrefabsNames;
    engine::Ref<engine::Transform> Pivot;
    std::vector<engine::Ref<engine::UIWidget>> ScreensMarkers;
    int ScreensDragIncrementSize = 50;

    // The screens of the current body; an entry whose screen could not be made stays empty.
    std::vector<engine::Ref<ScreenCockpit>> Screens;

    template <class V>
    void Fields(V& v) {
        v("AircraftScreensPrefabsNames", AircraftScreensPrefabsNames);
        v("VehicleScreensPrefabsNames", VehicleScreensPrefabsNames);
        v("PersonScreensPrefabsNames", PersonScreensPrefabsNames);
        v("Pivot", Pivot);
        v("ScreensMarkers", ScreensMarkers);
        v("ScreensDragIncrementSize", ScreensDragIncrementSize);
        v("Screens", Screens);
    }
    static void Messages(engine::MessageTable<HUDScreensDisplay>& m) {
        m.On("OnChooseScreen", &HUDScreensDisplay::OnChooseScreen);
    }

    int NumScreens() const { return static_cast<int>(Screens.size()); }
    int CrtScreenIdx() const { return crtScreensIndices[crtPhysSystemIdx]; }
    void SetCrtScreenIdx(int idx) { crtScreensIndices[crtPhysSystemIdx] = idx; }
    ScreenCockpit* CrtScreen() const;
    float TimerSwitch() const { return timerSwitch; }
    float DragDxPile() const { return dragDxPile; }
    int CrtPhysSystemIdx() const { return crtPhysSystemIdx; }

    // Rebuilds the screens for a body; none leaves the row empty.
    void LinkToPhysSystem(PhysSystem* physSystem, PanelGame* gamePanel);
    // Shows one screen; an index at or past the count is the next one (cyclically), a negative one
    // refreshes the current screen.
    void SwitchToScreen(int idx);
    // The aircraft kind's screen for the next link, with any timed switch cancelled.
    void PrepSwitchToScreen(int idx);

    template <class T>
    T* FindScreen() const {
        for (const auto& s : Screens)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T>
    int FindScreenIdx() const {
        for (int i = 0; i < NumScreens(); ++i)
            if (dynamic_cast<T*>(Screens[i].get())) return i;
        return -1;
    }
    // To the first screen of that kind unless it shows already; with a time above 0 the previous screen
    // returns after that many seconds.
    template <class T>
    void SwitchToScreen(float time) {
        const int idx = FindScreenIdx<T>();
        if (idx < 0 || idx == CrtScreenIdx()) return;
        if (time > 0) {
            timerSwitch = time;
            prevScreenIdx = CrtScreenIdx();
        }
        SwitchToScreen(idx);
    }

    void OnChooseScreen(VoSimpleDrag::DragData dragData);

    void Update() override;

private:
    void DestroyScreens();

    std::array<int, KindCount> crtScreensIndices{0, 0, 0};
    int prevScreenIdx = 0;
    float timerSwitch = 0;
    int crtPhysSystemIdx = KindAircraft;
    float dragDxPile = 0;
};
