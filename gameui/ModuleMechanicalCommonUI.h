// The control module every machine shares (aircraft, ground vehicle, ship): a drawer of buttons for its
// engines, lights and doors, the aircraft's engine lamps, and in cockpit views the buttons that switch the
// head-up display and cycle the cockpit's screen layouts.
#pragma once
#include <vector>

#include "gameui/ModuleGameUI.h"

namespace engine {
class TweenPosition;
class UIDraggablePanel;
class UILabel;
class UISprite;
}  // namespace engine

class AircraftPhysics;
class ButtonGeneric;
class Cockpit;
class PhysSystem;
class UIButtonMessage;

class ModuleMechanicalCommonUI : public ModuleGameUI {
public:
    static constexpr float MiscDrawerTravel = 98;  // how far up the drawer opens

    engine::Ref<engine::TweenPosition> MiscDrawer;
    std::vector<engine::Ref<engine::Transform>> MiscArrows;
    engine::Ref<engine::UIDraggablePanel> MiscItemsPanel;
    std::vector<engine::Ref<ButtonGeneric>> MiscButtons;  // for lights and doors
    std::vector<engine::Ref<UIButtonMessage>> EnginesButtons;
    std::vector<engine::Ref<engine::UISprite>> EnginesLightsON;
    std::vector<engine::Ref<engine::UISprite>> EnginesLightsOFF;
    engine::Ref<engine::Transform> HiddenMiscButtonsParent;
    float FirstMiscBttnXPos = -160;
    float MiscBttnsXDist = 90;
    engine::Ref<UIButtonMessage> ToggleHUDButton;
    engine::Ref<engine::UISprite> ToggleHUDLight;
    engine::Ref<UIButtonMessage> CycleScreensButton;
    engine::Ref<engine::UILabel> CycleScreensLabel;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<ModuleMechanicalCommonUI>& m);

    // What an engine's lamps show.
    struct EngineLamps {
        bool on = false, onBlinking = false;
        bool off = false, offBlinking = false;
    };
    static EngineLamps LampsOf(float malfunction, float rpm, float idleRPM, bool shuttingDown);
    // Which cockpit buttons a view shows.
    static bool ViewShowsHUDButton(CamPivot::Flavour flavour);
    static bool ViewShowsCycleButton(CamPivot::Flavour flavour);

    void OneTimeInit(PanelGame* panel) override;
    void LinkTo(engine::Component* mechanism, bool missionOver) override;
    void UpdateUI() override;
    void ResetOnLinkOrCamChanged() override;

    void RefreshCycleScreensLabel();
    void OnExtendRetractMisc();
    void OnCycleCockpitScreens();

    PhysSystem* Machine() const { return mechanicalPhys.get(); }
    // Buttons placed in the drawer at the last rebuild.
    int PlacedButtons() const { return placedButtons; }

private:
    void RebuildDrawer(PhysSystem* body);

    engine::Ref<PhysSystem> mechanicalPhys;
    engine::Ref<AircraftPhysics> aircraftPhys;
    engine::Ref<Cockpit> cockpit;
    int placedButtons = 0;
};
