// One camera position of a viewable body: a viewpoint of a fixed flavour on a child object, with the
// category that decides how the rig places the camera and the group it is cycled with.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

class CamPivot : public engine::Behaviour {
public:
    enum class Category : int {
        Undefined = 0,
        Floating = 1,
        Attached = 2,
        Near = 3,
        Interior = 4,
        Cinematic = 5,
        Special = 6
    };

    enum class Grouping : int {
        AircraftDefault = 0,
        AirCargoTransfer = 1,
        AirCargoAirdrop = 2,
        AirCargoHook = 3,
        AirSearchCam = 4,
        AirIncoming = 5,
        AirBrakkor = 20,
        AirWeapon = 21,
        VehicleBase = 40,
        ShipBase = 80,
        RemoteDefault = 190,
        RemoteAirdrop = 192,
        RemoteHook = 193,
        RemoteIncoming = 194,
        PersonBase = 200,
        Any = 255
    };

    enum class Customize : int { None = 0, SetDefault = 1, SetZoomMode = 2, SetLookAtPoint = 3 };

    // The numbers are stored in the player's settings: never renumber.
    enum class Flavour : int {
        Forward_Floating = 0,
        Rearward_Floating = 1,
        Downward_Floating = 2,
        Track_Dir_Floating = 8,
        Forward_Attached_Wide = 10,
        Forward_Attached = 11,
        Rearward_Attached = 12,
        Downward_Attached = 13,
        Front_HUD = 20,
        Front_Top_Attached = 21,
        Tail_Attached = 22,
        Left_Attached = 30,
        Right_Attached = 31,
        Left_Top_Attached = 32,
        Right_Top_Attached = 33,
        Left_Rear_Attached = 34,
        Right_Rear_Attached = 35,
        Underside_Front = 50,
        Underside_Rear = 51,
        Tail_Near = 59,
        Cockpit_Captain = 60,
        Cockpit_Copilot = 61,
        Cockpit_Close_Captain = 62,
        Cockpit_Close_Copilot = 63,
        Cockpit_Instruments = 64,
        Cockpit_Center = 65,
        Cinematic_Static = 80,
        Cinematic_Follow = 81,
        Free_Orbit = 99,
        Special = 100,
        Search_Outside_Far = 110,
        Search_Outside_Close = 111,
        Search_Underside = 112,
        Search_Camera = 113,
        Incoming_Missile = 115,
        Brakkor_Outside_Far = 120,
        Brakkor_Outside_Close = 121,
        Brakkor_Gun_View = 122,
        Brakkor_Cannon1_View = 123,
        Brakkor_Cannon2_View = 124,
        Brakkor_Underside = 125,
        Brakkor_Camera = 126,
        Weapon_Top = 140,
        Weapon_Near = 141,
        Weapon_Behind = 142,
        Cargo_Load = 160,
        Cargo_Drop_Behind = 164,
        Cargo_Hook_Behind = 168,
        Remote_HUD = 220,
        Remote_Drop = 224,
        Remote_Hook = 228,
        Remote_Incoming = 230,
        Person_Attached = 250,
        Invalid = 255  // also ends the active part of a flavour list
    };
    static constexpr int FlavourCount = 54;

    static constexpr float DefaultFieldOfView = 60;

    // Authored. Params: floating [fov, distance, height]; attached and interior [fov, elasticity,
    // lateral turn deviation]; fixed [fov, distance back, height up].
    Flavour Flavo = Flavour::Forward_Floating;
    Category Categ = Category::Undefined;
    Grouping Group = Grouping::AircraftDefault;
    std::vector<float> Params;
    bool IsNear = false;
    bool IsFloating = false;
    bool IsAttached = false;
    bool IsZoomable = false;
    bool CanShowVectorIcon = false;
    bool VariableClipPlanes = false;

    template <class V>
    void Fields(V& v) {
        v("Flavo", Flavo);
        v("Categ", Categ);
        v("Group", Group);
        v("Params", Params);
        v("IsNear", IsNear);
        v("IsFloating", IsFloating);
        v("IsAttached", IsAttached);
        v("IsZoomable", IsZoomable);
        v("CanShowVectorIcon", CanShowVectorIcon);
        v("VariableClipPlanes", VariableClipPlanes);
    }

    void Awake() override;
    // Fills an empty Params and raises the flags the flavour, category and group imply; a flag set by
    // the author stays set. Reports parameters the pivot's kind reads but Params lacks.
    void DeriveFlags();

    float FieldOfView() const;
    // Missing elements read 0 (reported once when the pivot is created).
    float PrmDistance() const;
    float PrmHeight() const;
    float PrmElasticity() const;
    float PrmLateralTurnDev() const;
    // Moved back by element 1 along the forward axis (with useDist) and up by element 2; the plain
    // position with fewer than three elements.
    engine::Vector3 GetPositionWithDistHeight(bool useDist) const;

    engine::Vector3 Position() const;
    engine::Quaternion Rotation() const;
    engine::Vector3 EulerAngles() const;
    engine::Quaternion ParentRotation() const;
    engine::Vector3 ForwardAxis() const;
    engine::Vector3 LateralAxis() const;
    engine::Vector3 UpwardAxis() const;

    // Whether the 2D head-up item of that index shows in this view.
    bool CanShowUIHUD(int index) const;

    // "Cockpit_Close_Captain" gives "Cockpit Close Captain", upper case with caps.
    static std::string GetCamPivotNameFromFlavour(Flavour flavour, bool caps);

private:
    float Param(int index) const;
};

ENGINE_ENUM(CamPivot::Category, {"Undefined", 0}, {"Floating", 1}, {"Attached", 2}, {"Near", 3},
            {"Interior", 4}, {"Cinematic", 5}, {"Special", 6});
ENGINE_ENUM(CamPivot::Grouping, {"AircraftDefault", 0}, {"AirCargoTransfer", 1}, {"AirCargoAirdrop", 2},
            {"AirCargoHook", 3}, {"AirSearchCam", 4}, {"AirIncoming", 5}, {"AirBrakkor", 20},
            {"AirWeapon", 21}, {"VehicleBase", 40}, {"ShipBase", 80}, {"RemoteDefault", 190},
            {"RemoteAirdrop", 192}, {"RemoteHook", 193}, {"RemoteIncoming", 194}, {"PersonBase", 200},
            {"Any", 255});
ENGINE_ENUM(CamPivot::Customize, {"None", 0}, {"SetDefault", 1}, {"SetZoomMode", 2}, {"SetLookAtPoint", 3});

// The flavour names live in one table in CamPivot.cpp, shared with the display names.
template <>
struct engine::EnumNames<CamPivot::Flavour> {
    static const engine::EnumInfo* Get();
};
