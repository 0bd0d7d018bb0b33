// The aircraft viewer: the showcased aircraft of the viewer mission one at a time, with their figures, an
// orbiting camera, gear and flaps (or tilting wings), doors, interior and liveries. Nothing here flies: the
// aircraft stand still as showcase objects.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "shell/MenuBaseMain.h"

class AircraftPhysics;
class ButtonGeneric;
class CamViews;
class Interior;
class MatIllumOcc;
class Mission;
class MissionsManager;
class UIManager;

class MenuAircraft : public MenuBaseMain {
public:
    // One showcased aircraft: its texts and button from the scene, its parts while the menu shows.
    struct AircraftData {
        std::string Name;  // also the key of its preparation parameters
        std::string Description;
        engine::Ref<ButtonGeneric> Button;

        engine::Ref<AircraftPhysics> Aircraft;
        engine::Ref<CamViews> AircraftCamViews;
        engine::Ref<::Interior> AircraftInterior;
        engine::Ref<MatIllumOcc> AircraftMat;

        template <class V>
        void Fields(V& v) {
            v("Name", Name);
            v("Description", Description);
            v("Button", Button);
        }
        // Whether the aircraft's object is on; false too when the mission has no such aircraft.
        bool Fill(Mission* crtMission, int id);
        void Release();
    };

    static constexpr int IdxLndGearBttn = 0;
    static constexpr int IdxDoorsBttn = 1;
    static constexpr int IdxInteriorBttn = 2;
    static constexpr int IdxLiveryBttn = 3;
    static constexpr int NumButtons = 4;
    // What GetDoorsStates answers when the doors disagree.
    static constexpr int DoorsMixed = 12;

    engine::Ref<engine::UICheckbox> MenuCheckbox;
    std::vector<AircraftData> Data;  // in the order of the viewer mission's object identifiers
    engine::Ref<engine::UILabel> Name, Description, Length, Width, Height, MaxSpeed, CriticalSpeed,
        StallSpeed, TakeoffSpeed, LandingSpeed, TakeoffDist, LandingDist, GLimits, TWRatio, LandingGearTitle;
    std::vector<engine::Ref<ButtonGeneric>> Buttons;
    float DefaultCamDist = 61;
    float DefaultCamXDeg = 135;
    float DefaultCamYDeg = 13;
    float DefaultCamFOV = 40;

    template <class V>
    void Fields(V& v) {
        MenuBaseMain::Fields(v);
        v("MenuCheckbox", MenuCheckbox);
        v("Data", Data);
        v("Name", Name);
        v("Description", Description);
        v("Length", Length);
        v("Width", Width);
        v("Height", Height);
        v("MaxSpeed", MaxSpeed);
        v("CriticalSpeed", CriticalSpeed);
        v("StallSpeed", StallSpeed);
        v("TakeoffSpeed", TakeoffSpeed);
        v("LandingSpeed", LandingSpeed);
        v("TakeoffDist", TakeoffDist);
        v("LandingDist", LandingDist);
        v("GLimits", GLimits);
        v("TWRatio", TWRatio);
        v("LandingGearTitle", LandingGearTitle);
        v("Buttons", Buttons);
        v("DefaultCamDist", DefaultCamDist);
        v("DefaultCamXDeg", DefaultCamXDeg);
        v("DefaultCamYDeg", DefaultCamYDeg);
        v("DefaultCamFOV", DefaultCamFOV);
    }
    static void Messages(engine::MessageTable<MenuAircraft>& m);

    engine::UICheckbox* GetMenuCheckbox() override { return MenuCheckbox.get(); }
    void OneTimeInit(UIManager* uiManager);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- Button handlers.
    void OnSelectAircraft(engine::GameObject* buttonSender);
    void OnLandingGear();
    void OnDoors();
    void OnInterior();
    void OnLivery();

    void SelectAircraft(int idx);
    // The flag is kept for callers; the figures do not depend on it.
    void SetVariableInfo(AircraftPhysics* aircraft, bool refreshLndGearLabel);
    // The selected aircraft's doors: the first one's state, or DoorsMixed when a taking-part one differs.
    int GetDoorsStates() const;
    static std::string GetDistString(float distM, bool shortDist);
    static std::string GetSpeedString(float speedMS);

    int SelectedAircraft() const { return idxSelectedAircraft; }
    bool AtStart() const { return atStart; }

private:
    AircraftData* Selected();
    const AircraftData* Selected() const;
    ButtonGeneric* Button(int idx) const;
    void ShowLivery(const AircraftData& d);

    engine::Ref<UIManager> manager;
    engine::Ref<MissionsManager> missionsMng;
    int idxSelectedAircraft = -1;
    bool atStart = false;
    bool zoomCloseIn = true;
};
