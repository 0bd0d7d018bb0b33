// This edition's UI manager: the free-flight configurator, the aircraft viewer and the generic flight
// beside the common menus, with their own pause and restart.
#pragma once
#include <string>

#include "shell/UIManager.h"

class MenuAircraft;
class MenuFreeFlightEx;
class MenuMainQV;

class UIManagerQV : public UIManager {
public:
    engine::Ref<MenuMainQV> MainMenuQV;
    engine::Ref<MenuAircraft> AircraftViewerMenu;
    engine::Ref<ButtonsGroup> AircraftViewerBttns;
    engine::Ref<MenuFreeFlightEx> FreeFlightExMenu;
    engine::Ref<MenuBaseMain> PauseFreeFlightMenu;  // holds the speed slider
    engine::Ref<ButtonsGroup> SelectFreeFlightExBttns;
    engine::Ref<ButtonsGroup> PauseFreeFlightBttns;
    engine::Ref<engine::GameObject> GenericFlightBttn;  // hidden until the menu mission enables it
    engine::Ref<MenuBaseMain> PauseGenericFlightMenu;
    engine::Ref<ButtonsGroup> PauseGenericFlightBttns;
    std::string MissionCodeInteractFull;
    std::string MissionCodeInteractPartial;

    template <class V>
    void Fields(V& v);
    static void Messages(engine::MessageTable<UIManagerQV>& m);

    void OneTimeInitMenus(const std::string& prevVersion, int osVersion) override;
    void UnlockFreeFlight() override;
    bool UseCustomItem(FFParamType itemType, const std::string* controllableName) override;
    void ExecuteStartMenuMission() override;
    void OnPause() override;
    void OnRestart() override;
    void OnReimburse() override;
    std::string GetBackToMenuName() override;
    engine::Color GetBackToMenuColor() override;

    bool IsFreeFlightUnlockedEx() const;
    void OnActivateMain(int state);
    void OnActivateViewer(int state);
    void OnActivateFreeFlightEx(int state);
    void OnActivatePauseFreeFlight(int state);
    void OnActivatePauseGenericFlight(int state);
    void OnPlayFreeFlightEx();
    void OnGoToFreeFlight();
    void OnStartFreeFlight();
    void OnAircraftViewer();
    void OnStartGenericLevel();
    void OnUnlockFFItem();
    void OnEnableInteractiveMenuMission();
    void OnSwitchToPartInteractMenuMission();

    // The generic flight that the generic-flight button starts.
    const std::string& CrtGenericMissionCode() const { return crtGenericMissionCode; }

private:
    std::string crtGenericMissionCode;
};
