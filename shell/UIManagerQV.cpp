/*
 * Adds free flight, an aircraft viewer and a generic flight to the UI manager, and routes pause
 * and restart by the type of the current mission. Most overrides run the base version first and
 * then handle what belongs to this edition. crtGenericMissionCode ties the generic flight
 * together: a message switches it to the partial code, starts and restarts read it, and starting
 * the menu mission puts back the full one. A group of buttons meant to appear after a start is
 * queued with SetNextGroup before the mission is started.
 */
#include "shell/UIManagerQV.h"

#include "freeflight/MenuFreeFlightEx.h"
#include "gameui/ButtonsGroup.h"
#include "missions/Mission.h"
#include "missions/MissionsManager.h"
#include "shell/MenuAircraft.h"
#include "shell/MenuMainQV.h"

ENGINE_COMPONENT(UIManagerQV);

using Type = Mission::TypeGameplay;

template <class V>
void UIManagerQV::Fields(V& v) {
    UIManager::Fields(v);
    v("MainMenuQV", MainMenuQV);
    v("AircraftViewerMenu", AircraftViewerMenu);
    v("AircraftViewerBttns", AircraftViewerBttns);
    v("FreeFlightExMenu", FreeFlightExMenu);
    v("PauseFreeFlightMenu", PauseFreeFlightMenu);
    v("SelectFreeFlightExBttns", SelectFreeFlightExBttns);
    v("PauseFreeFlightBttns", PauseFreeFlightBttns);
    v("GenericFlightBttn", GenericFlightBttn);
    v("PauseGenericFlightMenu", PauseGenericFlightMenu);
    v("PauseGenericFlightBttns", PauseGenericFlightBttns);
    v("MissionCodeInteractFull", MissionCodeInteractFull);
    v("MissionCodeInteractPartial", MissionCodeInteractPartial);
}
// The template's body is in this source file, so other sources can link only to the instantiation
// made here. A visitor of another type needs a line of its own.
template void UIManagerQV::Fields(engine::FieldVisitor&);

void UIManagerQV::Messages(engine::MessageTable<UIManagerQV>& m) {
    UIManager::Messages(m);
    m.On("OnActivateMain", &UIManagerQV::OnActivateMain);
    m.On("OnActivateViewer", &UIManagerQV::OnActivateViewer);
    m.On("OnActivateFreeFlightEx", &UIManagerQV::OnActivateFreeFlightEx);
    m.On("OnActivatePauseFreeFlight", &UIManagerQV::OnActivatePauseFreeFlight);
    m.On("OnActivatePauseGenericFlight", &UIManagerQV::OnActivatePauseGenericFlight);
    m.On("OnPlayFreeFlightEx", &UIManagerQV::OnPlayFreeFlightEx);
    m.On("OnGoToFreeFlight", &UIManagerQV::OnGoToFreeFlight);
    m.On("OnStartFreeFlight", &UIManagerQV::OnStartFreeFlight);
    m.On("OnAircraftViewer", &UIManagerQV::OnAircraftViewer);
    m.On("OnStartGenericLevel", &UIManagerQV::OnStartGenericLevel);
    m.On("OnUnlockFFItem", &UIManagerQV::OnUnlockFFItem);
    m.On("OnEnableInteractiveMenuMission", &UIManagerQV::OnEnableInteractiveMenuMission);
    m.On("OnSwitchToPartInteractMenuMission", &UIManagerQV::OnSwitchToPartInteractMenuMission);
}

void UIManagerQV::OneTimeInitMenus(const std::string& prevVersion, int osVersion) {
    UIManager::OneTimeInitMenus(prevVersion, osVersion);
    if (MenuAircraft* viewer = AircraftViewerMenu.get()) viewer->OneTimeInit(this);
    if (MenuFreeFlightEx* config = FreeFlightExMenu.get()) config->OneTimeInit(this);
    if (MenuMainQV* main = MainMenuQV.get()) main->OneTimeInit(this);
}

// Without a main menu, free flight counts as locked.
bool UIManagerQV::IsFreeFlightUnlockedEx() const {
    MenuMainQV* main = MainMenuQV.get();
    return main && main->IsFreeFlightUnlocked();
}

void UIManagerQV::UnlockFreeFlight() {
    if (MenuMainQV* main = MainMenuQV.get()) main->UnlockFreeFlight();
}

// Answers false when there is no configurator, so a caller cannot tell that from an item that is
// not in use.
bool UIManagerQV::UseCustomItem(FFParamType itemType, const std::string* controllableName) {
    MenuFreeFlightEx* config = FreeFlightExMenu.get();
    return config && config->IsCustomItemInUse(itemType, controllableName);
}

void UIManagerQV::ExecuteStartMenuMission() {
    // The partial generic flight holds only until the menu mission starts again.
    crtGenericMissionCode = MissionCodeInteractFull;
    UIManager::ExecuteStartMenuMission();
}

// ---- The menus bar of this edition.

void UIManagerQV::OnActivateMain(int state) {
    GenericMenuActivation(state, MainMenuQV.get(), nullptr);
}

void UIManagerQV::OnActivateViewer(int state) {
    GenericMenuActivation(state, AircraftViewerMenu.get(), nullptr);
}

void UIManagerQV::OnActivateFreeFlightEx(int state) {
    GenericMenuActivation(state, FreeFlightExMenu.get(), nullptr);
}

void UIManagerQV::OnActivatePauseFreeFlight(int state) {
    GenericMenuActivation(state, PauseFreeFlightMenu.get(), nullptr);
}

void UIManagerQV::OnActivatePauseGenericFlight(int state) {
    GenericMenuActivation(state, PauseGenericFlightMenu.get(), nullptr);
}

// ---- Free flight, the viewer and the generic flight.

void UIManagerQV::OnPlayFreeFlightEx() {
    OnGoToFreeFlight();
    // The version note is hidden here and not in OnGoToFreeFlight, because OnPause uses that
    // method too, after a finished flight.
    if (engine::GameObject* info = VersionUpdateInfo.get()) info->SetActive(false);
}

void UIManagerQV::OnGoToFreeFlight() {
    // With the menu mission already running, the configurator can open at once: no advert is
    // queued and nothing restarts.
    if (IsMissionOfType(static_cast<int>(Type::Menu))) {
        GoToGroup(SelectFreeFlightExBttns.get());
        return;
    }
    // From a flight, the configurator opens at the end of a fresh start of the menu mission.
    QueueVideoAdvert();
    // Must come before the start, so that the group is already waiting when the menu mission is
    // ready.
    SetNextGroup(SelectFreeFlightExBttns.get());
    ExecuteStartMenuMission();
}

// The configurator writes its choices into the mission object before the start by id, so this
// order must hold. OnRestart comes here as well, which applies the choices again on each restart.
void UIManagerQV::OnStartFreeFlight() {
    MissionsManager* m = MissionsMng.get();
    Mission* mission = m ? m->FindMission(Mission::UniqueIdFreeFlight, true) : nullptr;
    if (MenuFreeFlightEx* config = FreeFlightExMenu.get(); config && mission)
        config->PrepareFreeFlightMission(mission);
    ExecuteStartMission(Mission::UniqueIdFreeFlight, true);
}

void UIManagerQV::OnAircraftViewer() {
    SetNextGroup(AircraftViewerBttns.get());
    ExecuteStartMission(Mission::UniqueIdViewer, false);
    if (engine::GameObject* info = VersionUpdateInfo.get()) info->SetActive(false);
}

void UIManagerQV::OnStartGenericLevel() {
    // Starts the full flight after a fresh menu mission, or the partial one if the switch message
    // has arrived since.
    ExecuteStartMission(crtGenericMissionCode, true);
}

void UIManagerQV::OnEnableInteractiveMenuMission() {
    if (engine::GameObject* bttn = GenericFlightBttn.get()) bttn->SetActive(true);
}

void UIManagerQV::OnSwitchToPartInteractMenuMission() {
    // Changes only which mission the next generic start or restart picks; the running mission is
    // not touched.
    crtGenericMissionCode = MissionCodeInteractPartial;
}

void UIManagerQV::OnUnlockFFItem() {
    HideCrtMessage();
    MenuFreeFlightEx* config = FreeFlightExMenu.get();
    // A failed unlock and a missing configurator both lead to the coins menu. The message box is
    // closed beforehand in either case.
    if (config && config->UnlockCurrentItem())
        PlayClickButtonSound();
    else
        ActivateCoins(true);
}

// ---- Pause, restart and reimbursement.

void UIManagerQV::OnPause() {
    UIManager::OnPause();
    MissionsManager* m = MissionsMng.get();
    Mission* crt = m ? m->CrtMission.get() : nullptr;
    if (!crt) return;
    // Pausing a flight that is already over leaves it instead of opening a pause menu: free flight
    // goes back to its configurator, the generic flight to the main menu. Other mission types are
    // left to the base call above.
    bool ended = m->MissionOver != 0;
    ButtonsGroup* group = nullptr;
    if (crt->TypeOfMission == Type::FreeFlight) {
        if (ended) {
            OnGoToFreeFlight();
            return;
        }
        group = PauseFreeFlightBttns.get();
    } else if (crt->TypeOfMission == Type::Generic) {
        if (ended) {
            OnGoToMainDirect();
            return;
        }
        group = PauseGenericFlightBttns.get();
    } else {
        return;
    }
    // The click sounds here only if the group could not be opened.
    if (!GoToGroup(group)) PlayClickButtonSound();
}

void UIManagerQV::OnRestart() {
    UIManager::OnRestart();
    // The current mission is looked up after the base restart, so the branches go by what that
    // call left in place. Types other than free flight and generic get nothing further.
    MissionsManager* m = MissionsMng.get();
    Mission* crt = m ? m->CrtMission.get() : nullptr;
    if (!crt) return;
    if (crt->TypeOfMission == Type::FreeFlight)
        OnStartFreeFlight();
    else if (crt->TypeOfMission == Type::Generic)
        ExecuteStartMission(crtGenericMissionCode, true);
}

void UIManagerQV::OnReimburse() {
    UIManager::OnReimburse();
    // Runs whether or not the base call paid anything, since that call returns no result; the
    // configurator leaves its reimbursement even after an unreadable amount.
    if (MenuFreeFlightEx* config = FreeFlightExMenu.get()) config->EndReimbursement();
}

// ---- The back button.

std::string UIManagerQV::GetBackToMenuName() {
    std::string name = UIManager::GetBackToMenuName();
    // The base names take precedence; the menus of this edition are tried only when the base has
    // no name to give.
    if (!name.empty()) return name;
    MenuBase* related = RelatedMenu();
    // This return also protects the comparisons below: an unset menu casts to null, so a null
    // related menu would match the first unset one and could be labelled "TO MAIN".
    if (!related) return {};
    if (related == static_cast<MenuBase*>(MainMenuQV.get())) return "TO MAIN";
    if (related == static_cast<MenuBase*>(AircraftViewerMenu.get())) return "TO VIEWER";
    if (related == static_cast<MenuBase*>(PauseFreeFlightMenu.get())) return "TO PAUSE";
    if (related == static_cast<MenuBase*>(FreeFlightExMenu.get())) return "TO F-F";
    return {};
}

engine::Color UIManagerQV::GetBackToMenuColor() {
    MenuBase* crt = CrtMenu();
    // Looks at the current menu, unlike the name, which goes by the related one. The null check
    // keeps an unset pause menu from matching when no menu is open.
    if (crt && crt == static_cast<MenuBase*>(PauseFreeFlightMenu.get())) return ImportantColor;
    return UIManager::GetBackToMenuColor();
}
